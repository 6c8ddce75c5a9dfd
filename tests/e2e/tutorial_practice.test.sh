#!/usr/bin/env bash
# The tutorial's practice in the real app. On the summon step the real shortcut opens the real
# dial, and after Escape the tutorial is back on that step with the task done. On the select step
# a click on a sector of the stage dial, and a digit, only show what would open: the folder handler
# sees nothing. On the gesture step a circle drawn on the pad (no modifiers held) is recognised
# and opens the stage dial, while the overlay stays unmapped; drawn with the gesture modifiers held
# it is the pad's alone: judged there, with no ink on the overlay and no action run for real.
source "$(dirname "$0")/lib.sh"

TUTORIAL="欢迎使用 GyroLune"
install_folder_recorder
use_settings settings.json # four folder items; the circle opens the dial
sed -i 's/"tutorialCompleted": true/"tutorialCompleted": false/' \
    "$XDG_CONFIG_HOME/org.gyrolune.GyroLune/settings.json"

start_gyrolune app
wait_visible "$TUTORIAL"
wait_for_log app "CGEventTap created OK"
wait_for_log app "[ui] tutorial: splash" # the page is mounted and listens to keys
wait_until "the tutorial to take the focus" focus_is "$TUTORIAL"
tutorial_id=$(xdotool search --onlyvisible --name "^$TUTORIAL\$" | head -n 1)
# The stage's centre on screen: the stage spans x 364..890 and y 10..590 of the window.
read -r wx wy < <(xwininfo -id "$tutorial_id" |
    awk '/Absolute upper-left X/ {x = $NF} /Absolute upper-left Y/ {y = $NF} END {print x, y}')
sx=$((wx + 627)) sy=$((wy + 300))

xdotool key Return
wait_for_log app "[ui] tutorial: step summon"

# The real dial over the tutorial, and back.
xdotool mousemove $((wx + 200)) $((wy + 300))
summon_dial
wait_for_log app "[ui] dial rendered: 4 items"
find_overlay || fail "the real dial is not on screen"
wait_hidden "$TUTORIAL"
# Escape reaches the dial once it has the keyboard (as in the main road).
wait_until "the dial to take the focus" focus_is "$OVERLAY"
xdotool key Escape
wait_overlay_unmapped
wait_visible "$TUTORIAL"
wait_for_log app "[ui] tutorial: resumed summon"

# Select: the stage dial sits at (0, -8) of the stage; its first item is straight up. The
# tutorial's page saw the shortcut's Super and Shift go down but not up; the first key after the
# window came back reaches it all the same.
wait_until "the tutorial to take the focus again" focus_is "$TUTORIAL"
xdotool key Right
wait_for_log app "[ui] tutorial: step select"
xdotool mousemove "$sx" $((sy - 8 - 98))
xdotool mousemove_relative 1 1
xdotool click 1
wait_for_log app "[ui] tutorial: select chose 1, nothing run"
wait_for_log app "[ui] tutorial: select dial back"
xdotool key 3
wait_for_log app "[ui] tutorial: select chose 3, nothing run"
[[ -z "$(opened)" ]] || fail "the tutorial ran an action: $(opened)"
log_count app "[ui] surface-opened received" | grep -qx 1 || fail "a real dial opened from the select step"

# Gesture: a circle on the pad, drawn with the button held and no modifier.
xdotool key Right
wait_for_log app "[ui] tutorial: step gesture"
xdotool mousemove "$sx" $((sy - 110))
xdotool mousedown 1
circle_points "$sx" "$sy" 110 48 0 48 | trace_points
xdotool mouseup 1
wait_for_log app "[ui] tutorial: pad circle"
wait_for_log app "[ui] tutorial: stage dial at"
overlay_unmapped || fail "the overlay showed for a stroke on the pad"
log_count app "[ui] surface-opened received" | grep -qx 1 || fail "a real dial opened from the pad"
[[ -z "$(opened)" ]] || fail "the pad ran an action: $(opened)"

# The same circle with Control and Alt held, as a user who learnt the gesture draws it: the pad
# judges it, and the stroke listener leaves it to the pad.
xdotool mousemove "$sx" $((sy - 110))
xdotool mousemove_relative 1 1
hold_gesture_keys
xdotool mousedown 1
circle_points "$sx" "$sy" 110 48 0 48 | trace_points
xdotool mouseup 1
release_gesture_keys
wait_for_nth_log app "[ui] tutorial: pad circle" 2
wait_for_log app "stroke on the tutorial's practice pad; left to the pad"
wait_for_nth_log app "[ui] tutorial: stage dial at" 2
log_has app "dispatching action" && fail "the pad's stroke also ran its action"
overlay_unmapped || fail "the overlay showed for the pad's stroke"
log_count app "[ui] surface-opened received" | grep -qx 1 || fail "a real dial opened from the pad"
echo "tutorial practice: ok"
