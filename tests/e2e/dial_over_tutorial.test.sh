#!/usr/bin/env bash
# e2e-compositors: none picom
# The dial summoned over the first-run tutorial: the tutorial goes while the dial shows, and the
# desktop shows where it was. Without a compositing manager the overlay paints a picture of the
# screen beneath the dial; taken before the window manager had taken down the hidden tutorial's
# frame, it once kept an empty frame there.
source "$(dirname "$0")/lib.sh"

xsetroot -solid '#3a6ea5'
# Inside the tutorial's place (900 x 600, centred) and away from the dial at (1300, 650).
points=("560 300" "1350 300" "560 800" "900 235")
desktop=()
for point in "${points[@]}"; do desktop+=("$(screen_pixel $point)"); done

start_gyrolune app
wait_for_log app "[ui] tutorial: splash"
wait_visible "欢迎使用 GyroLune"
wait_until "the tutorial to take the focus" focus_is "欢迎使用 GyroLune"
xdotool mousemove 1300 650
xdotool key super+shift+d # one quick chord, as a user presses it
dial_rendered app 1 >/dev/null
wait_box_settled 360 360 1120 470
for i in "${!points[@]}"; do
    shown=$(screen_pixel ${points[$i]})
    [[ "$shown" == "${desktop[$i]}" ]] ||
        fail "at ${points[$i]} the dial shows $shown where the tutorial was, not the desktop's ${desktop[$i]} ($E2E_COMPOSITOR)"
done
xdotool key Escape
wait_visible "欢迎使用 GyroLune"
echo "dial over the tutorial ($E2E_COMPOSITOR): ok"
