#!/usr/bin/env bash
# A desktop without a tray (the window manager alone). With no notification server either, the
# launch notice names the commands that lead back, and --settings reaches the settings window; with
# one, a single notification says how to reach GyroLune and the notice only says it waits in the
# background. Either way the settings window offers "退出", which ends GyroLune with 0.
source "$(dirname "$0")/lib.sh"

use_settings settings.json # the tutorial completed, the summon shortcut free

# Clicks the settings window's "退出" at the box the page logged for it.
click_quit() {
    local name=$1 window box x y w h wx wy
    wait_for_log "$name" "[ui] settings reach: no tray, quit at "
    window=$(xdotool search --onlyvisible --name '^GyroLune 设置$' | head -n 1)
    read -r wx wy < <(xwininfo -id "$window" |
        awk '/Absolute upper-left X/ {x = $NF} /Absolute upper-left Y/ {y = $NF} END {print x, y}')
    box=$(grep -F "[ui] settings reach: no tray, quit at " "$E2E_WORK/$name.err" | tail -n 1)
    IFS=, read -r x y w h <<<"${box##* at }"
    ((w > 0 && h > 0)) || fail "the quit button is not laid out: $box"
    xdotool mousemove $((wx + x + w / 2)) $((wy + y + h / 2)) click 1
}

# Neither a tray nor a notification server: the notice is where the user learns the way back.
start_ready app
app=$LAST_PID
log_has app "tray registered: false (no StatusNotifierItem host" || fail "the log did not say why"
log_has app "no tray: no notification server" || fail "a notification server answered"
log_has app "[ui] launch hud hints: gyrolune --settings" || fail "the notice named no command"
log_has app "[ui] launch hud keys: Super+Shift+D" || fail "the notice showed no shortcut"
"$E2E_PROGRAM" --settings || fail "--settings did not reach the instance"
wait_visible "GyroLune 设置"
click_quit app
expect_exit "$app" 0

# A notification server answers: told once, by it; the notice names no command.
start_stand_in notifications "$E2E_WORK/notifications"
start_ready told
app=$LAST_PID
log_has told "no tray: told by a notification" || fail "no notification was sent"
[[ $(wc -l <"$E2E_WORK/notifications") == 1 ]] ||
    fail "notifications: $(cat "$E2E_WORK/notifications")"
grep -qF "GyroLune 在后台运行 | 这个桌面没有系统托盘" "$E2E_WORK/notifications" ||
    fail "the notification said: $(cat "$E2E_WORK/notifications")"
grep -qF "gyrolune --settings" "$E2E_WORK/notifications" || fail "the notification named no command"
log_has told "[ui] launch hud hints:" && fail "the notice repeated what the notification said"
"$E2E_PROGRAM" --settings || fail "--settings did not reach the instance"
wait_visible "GyroLune 设置"
click_quit told
expect_exit "$app" 0
echo "no tray: ok"
