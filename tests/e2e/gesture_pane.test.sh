#!/usr/bin/env bash
# The gesture pane in the real app, driven with the real pointer (XTest): a circle drawn on the
# practice pad with the button held is judged by the core as the bound circle; a figure eight drawn
# three times on the recorder's pad and named is saved as custom-1 with three samples of 64 points;
# bound to the home folder, it opens that folder (the folder handler hears of it) when drawn
# anywhere with the gesture pair held;
# two clicks on its delete button take it and its binding out of the settings file again.
source "$(dirname "$0")/lib.sh"

install_folder_recorder
use_settings settings.json
settings_file=$XDG_CONFIG_HOME/org.gyrolune.GyroLune/settings.json
# The settings window opens on the gesture pane, and the page logs its verdicts and layout.
export GYROLUNE_DEBUG_PANE=gestureSection GYROLUNE_DEBUG_PRACTICE=1
start_ready app
bus=$(bus_name_of "$LAST_PID") || fail "the menu-bar item is not on the session bus"
click_menu "$bus" "设置…"
wait_visible "GyroLune 设置"
window=$(xdotool search --onlyvisible --name '^GyroLune 设置$' | head -n 1)
read -r wx wy < <(xwininfo -id "$window" | awk '/Absolute upper-left X/ {x = $NF} /Absolute upper-left Y/ {y = $NF} END {print x, y}')

# The latest "practice layout" line's box of `name` as "X Y W H" on the screen.
box_of() {
    grep -F "[ui] practice layout: " "$E2E_WORK/app.err" | tail -n 1 | grep -oE "(^| )$1=[-0-9,]+" |
        sed -E 's/.*=//; s/,/ /g' | awk -v wx="$wx" -v wy="$wy" '{print $1 + wx, $2 + wy, $3, $4}'
}
has_box() { [[ -n "$(box_of "$1")" ]]; }
layouts() { log_count app "[ui] practice layout: "; }
# Waits for a layout line after the `n`th that shows `name`.
wait_layout() {
    wait_until "a layout line with $2" bash -c "(( \$(grep -cF '[ui] practice layout: ' '$E2E_WORK/app.err') > $1 )) &&
        grep -F '[ui] practice layout: ' '$E2E_WORK/app.err' | tail -n 1 | grep -qE '(^| )$2='"
}
click_box() {
    read -r x y w h <<<"$(box_of "$1")"
    xdotool mousemove $((x + w / 2)) $((y + h / 2)) click 1
}

# A figure eight (a lemniscate) of half-width r around (cx, cy), from its middle.
eight_points() {
    awk -v cx="$1" -v cy="$2" -v r="$3" 'BEGIN {
        pi = atan2(0, -1)
        for (k = 0; k <= 48; k++) {
            a = 2 * pi * k / 48
            printf "%d %d\n", cx + r * sin(a), cy + r * sin(a) * cos(a)
        }
    }'
}
# Draws the points on standard input with the left button held.
drag_points() {
    local first
    read -r first
    xdotool mousemove $first mousedown 1
    trace_points
    xdotool mouseup 1
}

# The practice pad: a circle.
wait_layout 0 practicePad
read -r px py pw ph <<<"$(box_of practicePad)"
circle_points $((px + pw / 2)) $((py + ph / 2)) 70 40 | drag_points
wait_for_log app "[ui] practice verdict state=hit gesture=circle"

# The recorder, at the foot of the pane: scrolled to, opened, a figure eight three times, a name
# and Enter.
before=$(layouts)
xdotool mousemove $((px + pw / 2)) $((py + ph / 2)) click --repeat 30 --delay 20 5
wait_layout "$before" recordStart
before=$(layouts)
click_box recordStart
wait_layout "$before" recordPad
read -r rx ry rw rh <<<"$(box_of recordPad)"
for r in 70 64 76; do
    eight_points $((rx + rw / 2)) $((ry + rh / 2)) "$r" | drag_points
done
wait_for_log app "[ui] practice recorder check status=ok"
xdotool type --delay 40 eight
before=$(layouts)
xdotool key Return
wait_until "custom-1 in the settings file" grep -q '"custom-1"' "$settings_file"
python3 - "$settings_file" <<'PY' || fail "the saved gesture is not as recorded: $(cat "$settings_file")"
import json, sys
s = json.load(open(sys.argv[1]))
g = s["customGestures"]
assert [x["id"] for x in g] == ["custom-1"] and g[0]["name"] == "eight", g
assert [len(sample) for sample in g[0]["samples"]] == [64, 64, 64], g
PY

# Its picker has the focus: arrow keys step through the actions until the home folder is bound.
wait_layout "$before" custom-1.delete
bound() { python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["gestureBindings"].get("custom-1", ""))' "$settings_file"; }
for _ in $(seq 1 12); do
    [[ "$(bound)" == folder.home ]] && break
    previous=$(bound)
    xdotool key Down
    wait_until "the binding to change from \"$previous\"" bash -c "[[ \"\$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))[\"gestureBindings\"].get(\"custom-1\", \"\"))' '$settings_file')\" != '$previous' ]]"
done
[[ "$(bound)" == folder.home ]] || fail "custom-1 is bound to \"$(bound)\""

# Drawn anywhere with the gesture pair, it opens the home folder.
xdotool mousemove 300 500
hold_gesture_keys
eight_points 300 500 140 | trace_points
release_gesture_keys
# The home folder is the account's own (not $HOME), as the start-up report names it.
home=$(sed -nE 's/^debug run: home=([^ ]+) .*/\1/p' "$E2E_WORK/app.err" | head -n 1)
wait_until "the home folder $home to open" grep -qxF "$home" "$E2E_WORK/opened"
grep -E '^stroke end' "$E2E_WORK/app.err" | tail -n 1 | grep -q -- '-> custom-1' ||
    fail "the stroke was not custom-1: $(grep -E '^stroke end' "$E2E_WORK/app.err" | tail -n 1)"

# Two clicks on its delete button.
click_box custom-1.delete
click_box custom-1.delete
wait_until "custom-1 to leave the settings file" bash -c "! grep -q 'custom-1' '$settings_file'"
python3 - "$settings_file" <<'PY' || fail "the gesture or its binding stayed: $(cat "$settings_file")"
import json, sys
s = json.load(open(sys.argv[1]))
assert s["customGestures"] == [] and "custom-1" not in s["gestureBindings"], s
PY
echo "gesture pane: ok"
