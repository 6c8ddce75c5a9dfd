#!/usr/bin/env bash
# e2e-compositors: none picom kwin
# The overlay never shows an old frame. A dial is summoned at A, an item highlighted and the dial
# dismissed (by Escape, the page's own exit, or by the shortcut again, which the core does without
# the page); then, soon or late, a dial is summoned at B or a stroke is drawn away from A. From the
# moment the overlay is down and the screen shows the desktop again at A (within 150 ms: a
# compositing manager takes a frame or two to draw it, and plays no closing of the old picture),
# every frame the rig reads there must show the desktop as it
# was before any dial: a frame of the old dial (its collapse, its old selection) kept
# by the window, the compositing manager, the web view or the painter would show there.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/frames.sh"

use_settings settings.json # the liquid skin: beads, no veil
xsetroot -solid '#3a6ea5'
start_ready app
read -r hx hy <<<"$(dial_item_offset liquid 4 1 38)"
box_a="box 360 360 320 220"
frames desktop <<<"$box_a"$'\ncapture desktop'
summons=0

# Summons a dial at A, highlights an item and waits until its entrance is over.
dial_at_a() {
    xdotool mousemove 500 400
    summon_dial
    summons=$((summons + 1))
    dial_rendered app "$summons" >/dev/null
    xdotool mousemove $((500 + hx)) $((400 + hy))
    wait_box_settled 360 360 320 220
}
# The rig's steps that dismiss the dial at A by `key` and wait `gap` ms once it is down; the
# screen shows the desktop at A again soon, and goes on showing it.
dismissed_after() {
    cat <<EOF
$box_a
load desktop $E2E_WORK/desktop/desktop.ppm
$(no_black)
arm
keys $1
unmapped $OVERLAY_ID 5000
until desktop 150
must desktop
sleep $2
EOF
}
# Nothing black shows at A meanwhile, not even as the overlay goes (a window manager's frame left
# for a moment where the overlay was). KWin's bare screen is black itself.
no_black() { [[ $E2E_COMPOSITOR == kwin ]] || echo "no-colour 000000 50"; }

for dismiss in escape super+shift+d; do
    for gap in 50 400 2000; do
        dial_at_a
        frames "dial-$dismiss-$gap" <<EOF
$(dismissed_after "$dismiss" "$gap")
move 1300 650
keys super+shift+d
sleep 900
EOF
        summons=$((summons + 1))
        dial_rendered app "$summons" >/dev/null
        wait_until "the dial at B to take the focus" focus_is "$OVERLAY"
        xdotool key Escape
        wait_overlay_unmapped
        echo "a dial at B $gap ms after $dismiss: ok"
    done
done

# A scribble away from A, 100 ms after the dial went; the ink goes by itself.
for dismiss in escape super+shift+d; do
    dial_at_a
    frames "stroke-$dismiss" <<EOF
$(dismissed_after "$dismiss" 100)
move 1200 500
down ctrl
down alt
trace 1260,520 1210,570 1300,530 1240,620 1350,560 1270,500 1330,640 1220,580
sleep 300
up alt
up ctrl
sleep 300
EOF
    wait_overlay_unmapped
    echo "a stroke 100 ms after $dismiss: ok"
done
frames_done
echo "frames of the overlay again ($E2E_COMPOSITOR): ok"
