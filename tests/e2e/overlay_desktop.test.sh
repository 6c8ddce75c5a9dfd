#!/usr/bin/env bash
# e2e-compositors: none picom kwin
# What the overlay leaves on the screen, with a compositing manager (under KWin with the glass
# skin's blur and material) and without one: a dial summoned at one place and dismissed leaves no
# pixel behind under a dial summoned elsewhere; the ink of a stroke is gone from the screen once
# the page dismissed it, also while the next stroke is drawn; and a coloured window away from the
# dial or the ink keeps its colour while they show (the fixture's skin draws no veil), so the
# overlay never hides the desktop.
source "$(dirname "$0")/lib.sh"

use_settings settings.json # the liquid skin: beads, no veil
xsetroot -solid '#3a6ea5'
colour='#20c040'
start_colour_window "$colour" 1500 80 300 200
start_ready app
log_has app "compositing manager: $([[ $E2E_COMPOSITOR == none ]] && echo none || echo running)" ||
    fail "the app did not see the display's compositing manager ($E2E_COMPOSITOR)"

# Boxes of 360 x 360 around the first dial's centre and around the first stroke, as the desktop
# shows them before either was drawn.
first_dial=(360 360 320 220) first_stroke=(360 360 240 560)
screen_box desktop-dial "${first_dial[@]}"
screen_box desktop-stroke "${first_stroke[@]}"
colour_kept() { pixel_near "$(screen_pixel 1650 180)" "$colour" 6; }

xdotool mousemove 500 400
summon_dial
dial_rendered app 1 >/dev/null
wait_until "the first dial on the screen" box_changed desktop-dial 1000 "${first_dial[@]}"
wait_box_settled "${first_dial[@]}"
colour_kept || fail "the coloured window changed under the dial: $(screen_pixel 1650 180)"
xdotool key Escape
wait_overlay_unmapped

xdotool mousemove 1300 650
summon_dial
dial_rendered app 2 >/dev/null
wait_box_settled 360 360 1120 470
screen_box after-dial "${first_dial[@]}"
left=$(box_difference desktop-dial after-dial)
((left == 0)) || fail "the first dial left $left pixels behind under the second ($E2E_COMPOSITOR)"
colour_kept || fail "the coloured window changed under the second dial: $(screen_pixel 1650 180)"
xdotool key Escape
wait_overlay_unmapped

# A scribble (not recognised): its ink shows, then the page dismisses it.
xdotool mousemove 400 700
hold_gesture_keys
trace_points <<<$'460 720\n410 770\n500 730\n440 820\n550 760\n470 700\n530 840\n420 780'
wait_overlay_mapped
wait_until "the first stroke's ink on the screen" box_changed desktop-stroke 200 "${first_stroke[@]}"
colour_kept || fail "the coloured window changed under the ink: $(screen_pixel 1650 180)"
release_gesture_keys
wait_overlay_unmapped

# The next stroke, elsewhere: while it is drawn, nothing of the first shows.
xdotool mousemove 1200 500
hold_gesture_keys
trace_points <<<$'1260 520\n1210 570\n1300 530\n1240 620\n1350 560'
wait_overlay_mapped
wait_box_settled 360 360 1100 400
screen_box after-ink "${first_stroke[@]}"
left=$(box_difference desktop-stroke after-ink)
((left == 0)) || fail "the first stroke left $left pixels behind under the second ($E2E_COMPOSITOR)"
colour_kept || fail "the coloured window changed while a stroke was drawn: $(screen_pixel 1650 180)"
release_gesture_keys
wait_overlay_unmapped
echo "overlay desktop ($E2E_COMPOSITOR): ok"
