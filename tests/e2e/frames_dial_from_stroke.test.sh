#!/usr/bin/env bash
# e2e-compositors: none
# A circle drawn with the gesture pair while the first-run tutorial shows: the ink overlay shows
# over the tutorial, then the circle opens the real dial, which hides the tutorial. Without a
# compositing manager the overlay paints a picture of the screen beneath it; taken when the ink
# showed, it holds the tutorial, and kept for the dial it would show the tutorial frozen where it
# no longer is. Once the tutorial is down and the window manager has taken its frame away too,
# every frame inside its place (away from the dial) must show the desktop.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/frames.sh"

use_settings settings.json # the circle opens the dial
# ... and the tutorial not yet done, so that it shows at the start.
sed -i 's/"tutorialCompleted": true/"tutorialCompleted": false/' \
    "$XDG_CONFIG_HOME/org.gyrolune.GyroLune/settings.json"
xsetroot -solid '#3a6ea5'
box="box 300 240 800 420" # inside the tutorial's place (900 x 600, centred)
frames desktop <<<"$box"$'\ncapture desktop'

start_gyrolune app
wait_for_log app "[ui] tutorial: splash"
wait_visible "欢迎使用 GyroLune"
wait_until "the tutorial to take the focus" focus_is "欢迎使用 GyroLune"
tutorial=$(window_id "欢迎使用 GyroLune")
wait_box_settled 300 240 800 420

# A circle of radius 90 around (250, 300), starting at the top, away from the box.
points=$(circle_points 250 300 90 40 | awk '{ printf "%s,%s ", $1, $2 }')
frames circle <<EOF
$box
load desktop $E2E_WORK/desktop/desktop.ppm
move 250 210
down ctrl
down alt
trace $points
sleep 120
up alt
up ctrl
unmapped $tutorial 5000
until desktop 150
must desktop
arm
sleep 1200
EOF
dial_rendered app 1 >/dev/null
find_overlay || fail "no overlay on the screen"
xdotool key Escape
wait_visible "欢迎使用 GyroLune"
frames_done
echo "the dial from a stroke over the tutorial ($E2E_COMPOSITOR): ok"
