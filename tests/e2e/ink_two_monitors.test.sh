#!/usr/bin/env bash
# A stroke drawn across the seam of two monitors: its ink shows on both, the overlay grown from the
# monitor where the stroke began over the one it crossed into.
source "$(dirname "$0")/lib.sh"

xrandr --setmonitor e2e-left 960/254x1080/286+0+0 none >/dev/null
xrandr --setmonitor e2e-right 960/254x1080/286+960+0 none >/dev/null
start_colour_window "#3a4a5a" 0 0 1920 1080
use_settings settings.json
start_ready app
screen_box left-before 200 60 700 510
screen_box right-before 200 60 1020 510

xdotool mousemove 650 540
hold_gesture_keys
awk 'BEGIN { for (x = 670; x <= 1260; x += 14) printf "%d 540\n", x }' | trace_points
wait_overlay_mapped
wait_until "the ink on the left monitor" box_changed left-before 40 200 60 700 510
wait_until "the ink on the right monitor" box_changed right-before 40 200 60 1020 510
read -r width < <(xwininfo -id "$OVERLAY_ID" | awk '/^ *Width:/ {print $NF}')
((width == 1920)) || fail "the overlay is $width px wide, not over both monitors"
release_gesture_keys
wait_overlay_unmapped
echo "ink across two monitors: ok"
