#!/usr/bin/env bash
# Strokes drawn with the gesture pair held, through XTest: a scribble is not recognised and the
# page dismisses its ink itself, well before the core's watchdog (2.5 s after the end) would; a
# circle is recognised, the ink overlay lets a click through to the window below while it is drawn,
# and the circle's action opens the dial at the centroid of the stroke.
source "$(dirname "$0")/lib.sh"

use_settings settings.json # the default gesture bindings: the circle opens the dial
# The window below the strokes; it reports the clicks it receives.
xev -geometry 600x500+600+250 -name e2e-below >"$E2E_WORK/xev.out" 2>/dev/null &
E2E_PIDS+=("$!")
wait_until "the test window to take the focus" focus_is e2e-below
start_ready app

# A scribble.
xdotool mousemove 800 400
hold_gesture_keys
trace_points <<<$'860 420\n810 470\n900 430\n840 520\n950 460\n870 400\n930 540\n820 480'
wait_overlay_mapped
release_gesture_keys
wait_until "the page's dismissal of the unrecognised ink" overlay_unmapped
# The core's watchdog says so on standard error when it is the one that hid the ink.
log_has app "GyroLune: 笔迹浮层超时未收起，强制隐藏" && fail "the core's watchdog hid the ink, not the page"

# A circle of radius 120 around (900, 500), starting at the top.
circle=$(circle_points 900 500 120 48)
xdotool mousemove 900 380
hold_gesture_keys
circle_points 900 500 120 48 0 24 | trace_points # down to the bottom of the circle, (900, 620)
wait_overlay_mapped
xdotool click 1
wait_until "the click to reach the window below" grep -q 'root:(900,620), *$' "$E2E_WORK/xev.out"
overlay_mapped || fail "the click ended the ink overlay"
circle_points 900 500 120 48 24 48 | trace_points
release_gesture_keys

wait_for_nth_log app "stroke end pts=" 2
strokes=$(grep -E '^stroke (start|end|discarded)' "$E2E_WORK/app.err")
[[ "$strokes" =~ ^"stroke start (modifiers held)"$'\n'"stroke end pts="[0-9]+" len="[0-9]+"px -> 未识别 | "[^$'\n']+$'\n'"stroke start (modifiers held)"$'\n'"stroke end pts="[0-9]+" -> circle"$ ]] ||
    fail "the stroke lines are: $strokes"

# The ink points are the traced points (all more than 2.5 apart), so their centroid is the mean.
read -r count x y <<<"$(dial_rendered app 1)"
read -r ox oy <<<"$(overlay_origin)"
read -r cx cy <<<"$(centroid <<<"$circle")"
((count == 4 && (ox + x - cx) ** 2 <= 4 && (oy + y - cy) ** 2 <= 4)) ||
    fail "the dial opened at $x,$y (overlay at $ox,$oy), not at the stroke's centroid $cx,$cy"
wait_until "the dial to take the focus" focus_is "$OVERLAY"
xdotool key Escape
wait_overlay_unmapped
echo "strokes: ok"
