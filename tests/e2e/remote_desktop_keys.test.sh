#!/usr/bin/env bash
# Keys in a Wayland session without a virtual keyboard (weston, as GNOME and KDE Plasma are), through
# a remote desktop portal of the tests' own (tools/desktop_stand_in remote-desktop) on the session's
# bus. The portal comes after the app has started and been told there is none: its name on the bus
# has the app ask again, and the settings window's keys row follows the answer. A dial item
# "keys:control+c", picked by its digit, reaches the portal as evdev key codes in order, the desktop
# asks for consent once, and the second pick goes through the same session. The restore token the
# portal handed back is kept, readable by the user alone. Then a portal whose desktop refuses takes
# its place: the pick's failure, which comes after the dial has gone, reaches the user by a desktop
# notification (the tests' own notification service).
# e2e-session: weston
source "$(dirname "$0")/lib.sh"

[[ -n "${WAYLAND_DISPLAY:-}" && -n "${WESTON_SEAT_DISPLAY:-}" ]] || fail "not in a weston session"
start_stand_in notifications "$E2E_WORK/notifications"

use_settings settings.json # four items; the second becomes control+c
settings=$XDG_CONFIG_HOME/org.gyrolune.GyroLune/settings.json
sed -i "s|\"open:$E2E_WORK/folders/two\"|\"keys:control+c\"|; s/\"launchHud\": true/\"launchHud\": false/" "$settings"
grep -qF '"keys:control+c"' "$settings" || fail "the fixture has no second item to change"
start_gyrolune app
wait_for_log app "[ui] boot main: "
wait_for_log app "remote desktop portal: none ("
log_has app 'session facts: {"wayland":true,"keys":"none"' ||
    fail "session facts: $(grep -F 'session facts:' "$E2E_WORK/app.err")"

# The permission rows, read as a screen reader reads them, follow the portal's late answer.
SETTINGS_WINDOW="GyroLune 设置"
page_text() { /usr/bin/python3 "$E2E_HERE/page_text.py" "$@"; }
says() { page_text text "$SETTINGS_WINDOW" >"$E2E_WORK/settings.txt" && grep -qF -- "$1" "$E2E_WORK/settings.txt"; }
"$E2E_PROGRAM" --settings
wait_visible "$SETTINGS_WINDOW"
wait_until "the permission entry" page_text press "$SETTINGS_WINDOW" 权限
wait_until "the keys row without a way" says "这个桌面不让应用模拟按键"

record=$E2E_WORK/portal
coproc PORTAL { exec "$E2E_STAND_IN" remote-desktop "$record" grant 2>&1; }
E2E_PIDS+=("$PORTAL_PID")
read -r -t 10 answer <&"${PORTAL[0]}" || fail "the portal stand-in did not start"
[[ $answer == ready ]] || fail "the portal stand-in said: $answer"
wait_for_log app "remote desktop portal: came on the bus; asking it again"
wait_for_log app "remote desktop portal: a keyboard offered"
wait_until "the keys row through the portal" says "模拟按键（远程桌面门户）"
grep -qF "这个桌面不让应用模拟按键" "$E2E_WORK/settings.txt" && fail "the keys row still says there is no way"

# The seat's keys, typed as a person types them: weston gives them to the dial's window.
seat_key() { DISPLAY=$WESTON_SEAT_DISPLAY xdotool key "$1"; }
combo="key 29 down
key 46 down
key 46 up
key 29 up"
keys_arrived() { [[ $(grep -c '^key ' "$record" 2>/dev/null) == "$1" ]]; }

DISPLAY=$WESTON_SEAT_DISPLAY xdotool mousemove 700 500
pick_second() {
    "$E2E_PROGRAM" --toggle-dial
    dial_rendered app "$1" >/dev/null
    seat_key 2
    wait_for_nth_log app "keys sent: control+c" "$1"
}
pick_second 1
wait_until "the keys at the portal" keys_arrived 4
expected="create
select types=1 persist=2 token=-
start asked
$combo"
[[ $(cat "$record") == "$expected" ]] || fail "the portal saw: $(tr '\n' '|' <"$record")"

pick_second 2
wait_until "the second keys at the portal" keys_arrived 8
[[ $(cat "$record") == "$expected
$combo" ]] || fail "the second pick did not use the open session: $(tr '\n' '|' <"$record")"

token=$XDG_STATE_HOME/gyrolune/remote-desktop.token
[[ $(cat "$token") == token-1 ]] || fail "the token kept is: $(cat "$token")"
[[ $(stat -c %a "$token") == 600 ]] || fail "the token file's mode is $(stat -c %a "$token")"
grep -qF "没有送出" "$E2E_WORK/notifications" && fail "keys that went out were told: $(cat "$E2E_WORK/notifications")"

# The desktop refuses this time: the dial has gone when the refusal comes, so a notification says it.
kill "$PORTAL_PID"
wait_for_log app "remote desktop portal: left the bus; asking again"
start_stand_in remote-desktop "$E2E_WORK/refusing" refuse
wait_for_nth_log app "remote desktop portal: a keyboard offered" 2
"$E2E_PROGRAM" --toggle-dial
dial_rendered app 3 >/dev/null
seat_key 2
wait_for_log app "keys FAILED: 桌面没有允许模拟按键（远程桌面门户被拒绝）"
told="快捷键 Ctrl+C 没有送出 | 桌面没有允许模拟按键（远程桌面门户被拒绝）"
wait_until "the refusal told" grep -qxF "$told" "$E2E_WORK/notifications"
wait_for_log app "failure told by a desktop notification: 快捷键 Ctrl+C 没有送出"
grep -q '^key ' "$E2E_WORK/refusing" && fail "keys reached a refusing portal: $(cat "$E2E_WORK/refusing")"
echo "remote desktop keys: ok"
