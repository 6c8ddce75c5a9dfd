#!/usr/bin/env bash
# The command line. Without a display --help, -h, --version and an unknown option answer, and
# --quit says that nothing runs, without opening anything or writing a log. With nothing running,
# --settings starts GyroLune and shows its settings; from then on each call hands its request to
# that instance and ends at once with 0: --toggle-dial opens the dial at the pointer (the per-app
# dial of the application in front) and dismisses it again, --settings and --tutorial show their
# windows, a plain launch the settings, `gapplication action` reaches the same actions, and --quit
# ends the instance with 0. --toggle-dial with nothing running starts GyroLune and opens the dial.
source "$(dirname "$0")/lib.sh"

# Runs the program with no display and no session bus; its output in $E2E_WORK/bare.{out,err},
# its exit code in BARE_CODE.
bare() {
    BARE_CODE=0
    env -u DISPLAY -u WAYLAND_DISPLAY -u DBUS_SESSION_BUS_ADDRESS "$E2E_PROGRAM" "$@" \
        >"$E2E_WORK/bare.out" 2>"$E2E_WORK/bare.err" || BARE_CODE=$?
}
expect_bare() {  # code stdout-line stderr-line -- args...
    local code=$1 out=$2 err=$3
    shift 4
    bare "$@"
    [[ $BARE_CODE == "$code" ]] || fail "$* ended with $BARE_CODE, expected $code"
    if [[ -n "$out" ]]; then
        grep -qxF -- "$out" "$E2E_WORK/bare.out" || fail "$* printed: $(cat "$E2E_WORK/bare.out")"
    else
        [[ ! -s "$E2E_WORK/bare.out" ]] || fail "$* printed: $(cat "$E2E_WORK/bare.out")"
    fi
    if [[ -n "$err" ]]; then
        grep -qxF -- "$err" "$E2E_WORK/bare.err" || fail "$* said: $(cat "$E2E_WORK/bare.err")"
    else
        [[ ! -s "$E2E_WORK/bare.err" ]] || fail "$* said: $(cat "$E2E_WORK/bare.err")"
    fi
}

expect_bare 0 "用法：gyrolune [选项]" "" -- --help
for option in --toggle-dial --settings --tutorial --quit --version; do
    grep -qE -- "^  (-h, )?$option " "$E2E_WORK/bare.out" || fail "--help does not name $option"
done
expect_bare 0 "用法：gyrolune [选项]" "" -- -h
expect_bare 0 "GyroLune 0.1.0" "" -- --version
expect_bare 1 "" "未知选项：--no-such-option" -- --no-such-option
grep -qF -- "gyrolune --help" "$E2E_WORK/bare.err" || fail "the refusal does not point at --help"
expect_bare 1 "" "GyroLune 没有在运行" -- --quit
# Nothing of the user's was touched by any of them.
[[ -z "$(find "$XDG_STATE_HOME" "$XDG_CONFIG_HOME" -mindepth 1)" ]] ||
    fail "a printing run wrote: $(find "$XDG_STATE_HOME" "$XDG_CONFIG_HOME" -mindepth 1)"

# With the session bus but no instance, --quit still starts nothing.
"$E2E_PROGRAM" --quit 2>"$E2E_WORK/quit.err" && fail "--quit with nothing running ended with 0"
grep -qxF "GyroLune 没有在运行" "$E2E_WORK/quit.err" || fail "--quit said: $(cat "$E2E_WORK/quit.err")"

# Each call of a running instance hands its request over and ends, leaving nothing behind. It waits
# for no answer: a call that waited out a D-Bus reply (25 s) would end by the timeout, code 124.
call() {
    local code=0
    timeout 20 "$E2E_PROGRAM" "$@" >/dev/null 2>"$E2E_WORK/call.err" || code=$?
    [[ $code == 0 ]] || fail "gyrolune $* ended with $code: $(cat "$E2E_WORK/call.err")"
    log_has call "tray registered" && fail "gyrolune $* set itself up"
    return 0
}

install_folder_recorder
use_settings settings.json # four items; the tutorial completed
start_target_window 500x400+250+150
# With nothing running, --settings starts GyroLune and shows its settings.
start_gyrolune app --settings
app=$LAST_PID
wait_visible "GyroLune 设置"
# The launch notice plays and goes (a summon while it shows only dismisses it).
wait_for_log app "[ui] launch hud: playing"
wait_until "the launch notice on screen" find_overlay
wait_overlay_unmapped
xdotool windowactivate --sync "$(xdotool search --name '^e2e-target$' | head -n 1)"
wait_until "the test window to take the focus" focus_is e2e-target

xdotool mousemove 640 420
call --toggle-dial
read -r count cx cy <<<"$(dial_rendered app 1)"
[[ "$count $cx $cy" == "4 640 420" ]] || fail "the dial: $count items at $cx,$cy"
wait_until "the dial to take the focus" focus_is "$OVERLAY"
call --toggle-dial
wait_overlay_unmapped

# The application in front has a dial of its own: the next one is that dial, where the pointer is.
front=$(grep -F "dial summoned over: " "$E2E_WORK/app.err" | head -n 1 | sed 's/.*dial summoned over: //')
[[ -n "$front" && "$front" != "-" ]] || fail "the dial did not know the application in front"
call --quit
expect_exit "$app" 0
python3 - "$XDG_CONFIG_HOME/org.gyrolune.GyroLune/settings.json" "$front" <<'EOF'
import json, sys
path, front = sys.argv[1], sys.argv[2]
settings = json.load(open(path))
items = [dict(item, label=label) for item, label in zip(settings["dialMenu"], "子丑寅")]
settings["appDials"] = [{"bundleId": front, "name": "e2e", "menu": items}]
json.dump(settings, open(path, "w"), ensure_ascii=False)
EOF
start_ready app2
app=$LAST_PID
xdotool mousemove 900 500
call --toggle-dial
read -r count cx cy <<<"$(dial_rendered app2 1)"
[[ "$count $cx $cy" == "3 900 500" ]] || fail "the per-app dial: $count items at $cx,$cy"
call --toggle-dial
wait_overlay_unmapped

call --settings
wait_visible "GyroLune 设置"
call --tutorial
wait_visible "欢迎使用 GyroLune"
wait_hidden "GyroLune 设置"
call
wait_visible "GyroLune 设置"
wait_hidden "欢迎使用 GyroLune"
# The same actions, asked for by the desktop's own tool.
gapplication action org.gyrolune.GyroLune tutorial || fail "gapplication could not ask for the tutorial"
wait_visible "欢迎使用 GyroLune"

call --quit
expect_exit "$app" 0

# With nothing running, --toggle-dial starts GyroLune and then opens the dial at the pointer: the
# request waits until the overlay's page listens. The application in front has its dial.
xdotool windowactivate --sync "$(xdotool search --name '^e2e-target$' | head -n 1)"
wait_until "the test window to take the focus" focus_is e2e-target
xdotool mousemove 700 450
start_gyrolune first --toggle-dial
app=$LAST_PID
read -r count cx cy <<<"$(dial_rendered first 1)"
[[ "$count $cx $cy" == "3 700 450" ]] || fail "the dial of the first start: $count items at $cx,$cy"
wait_until "the dial of the first start on screen" find_overlay
log_has first "[ui] launch hud: playing" && fail "the launch notice played over the dial asked for"
log_has first "toggle-dial: waits for the overlay's page" ||
    fail "the request came after the page listened: the test shows nothing"
call --toggle-dial
wait_overlay_unmapped
call --quit
expect_exit "$app" 0
echo "command line: ok"
