#!/usr/bin/env bash
# The main road with the program built with AddressSanitizer (leaks included) and
# UndefinedBehaviorSanitizer: start, the launch notice, the dial summoned and an item picked by its
# digit, a circle stroked with the gesture pair that opens the dial, the settings opened from the
# menu-bar item, and "退出". The program ends with 0 and neither sanitizer reports anything.
# e2e-sanitized: only
source "$(dirname "$0")/lib.sh"

# Every report goes to a file of its own here (the leak check runs as the program exits); the
# sanitizers' other options come from the caller (scripts/test).
reports=$E2E_WORK/sanitizer
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}log_path=$reports"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:+$UBSAN_OPTIONS:}log_path=$reports"
no_reports() {
    local f
    for f in "$reports".*; do
        [[ -e "$f" ]] || continue
        echo "--- $f" >&2
        head -n 60 "$f" >&2
        return 1
    done
}

install_folder_recorder
use_settings settings.json # four items "open:" folders one to four; the circle opens the dial
start_target_window 500x400+250+150
start_ready app
app=$LAST_PID

# The dial at the pointer; the digit 3 picks the third item.
xdotool mousemove 700 500
summon_dial
read -r count x y <<<"$(dial_rendered app 1)"
[[ "$count $x $y" == "4 700 500" ]] || fail "the dial rendered $count items at $x,$y"
wait_until "the dial to take the focus" focus_is "$OVERLAY"
xdotool key 3
wait_until "the folder of item 3 to be opened" opened_is "$E2E_WORK/folders/three"
wait_overlay_unmapped
wait_until "the focus back on the test window" focus_is e2e-target

# A circle of radius 120 around (900, 500): the ink, the recogniser, the dial at the centroid.
xdotool mousemove 900 380
hold_gesture_keys
circle_points 900 500 120 48 | trace_points
release_gesture_keys
wait_for_log app "stroke end pts="
grep -qE '^stroke end pts=[0-9]+ .*-> circle' "$E2E_WORK/app.err" ||
    fail "the circle was not recognised: $(grep -E '^stroke end' "$E2E_WORK/app.err")"
dial_rendered app 2 >/dev/null
wait_until "the dial to take the focus" focus_is "$OVERLAY"
xdotool key Escape
wait_overlay_unmapped

# The settings from the menu-bar item, then "退出".
bus=$(bus_name_of "$app") || fail "the menu-bar item is not on the session bus"
click_menu "$bus" "设置…"
wait_visible "GyroLune 设置"
click_menu "$bus" "退出"
# The leak check runs as the program ends: its reports first, then its exit code.
wait_until "the program to end" bash -c "! kill -0 $app 2>/dev/null || [[ \$(ps -o stat= -p $app) == Z* ]]"
no_reports || fail "the sanitizers reported the above"
expect_exit "$app" 0
echo "sanitized main road: ok"
