#!/usr/bin/env bash
# e2e-compositors: none picom
# The settings window's save toast leaves no trace: once it has faded out and slid down, the place
# where it showed looks as it did before the save (a faint copy of it some 8 px lower, which no
# later frame repainted, stayed there).
source "$(dirname "$0")/lib.sh"
start_stand_in tray # a desktop with a tray: the settings window has no 退出 entry there
source "$(dirname "$0")/frames.sh"

use_settings settings.json
open_settings_on app dialSection
SETTINGS_WINDOW="GyroLune 设置"
# Below the pane's last card, over the content column: where the toast shows and where it goes.
read -r x y w h <<<"$(client_box "$SETTINGS_WINDOW")"
toast=(300 70 $((x + 430)) $((y + h - 70)))
wait_box_settled "${toast[@]}"
frames before <<<"box ${toast[*]}"$'\ncapture clean'
screen_box clean "${toast[@]}"

# The dead-zone slider one step to the right: a save, its toast, and the toast's going.
xdotool key --delay 80 Tab Tab Tab Tab Tab Tab Tab Tab Tab
xdotool key Right
wait_for_log app "[ui] settings save: ok"
wait_until "the toast on the screen" box_changed clean 300 "${toast[@]}"
frames after <<EOF
box ${toast[*]}
load clean $E2E_WORK/before/clean.ppm
tolerance 3
until clean 8000
must clean
watch 800
EOF
frames_done
echo "the save toast ($E2E_COMPOSITOR): ok"
