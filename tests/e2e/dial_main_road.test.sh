#!/usr/bin/env bash
# The main road: over another application's focused window, the summon shortcut opens the dial at
# the pointer; a click on an item, or its digit key, runs the item's action (here: opening a folder,
# seen by the folder handler), the overlay goes away and the focus is back on that window. Escape
# closes the dial without running anything, and gives the focus back the same way.
source "$(dirname "$0")/lib.sh"

install_folder_recorder
use_settings settings.json # four items "open:" folders one to four; default skin, dead zone 38
start_target_window 500x400+250+150
start_ready app

# Summons the dial with the pointer at (x, y) and checks that it opened there with four items.
open_dial_at() {
    local x=$1 y=$2 nth=$3 count cx cy
    xdotool mousemove "$x" "$y"
    summon_dial
    read -r count cx cy <<<"$(dial_rendered app "$nth")"
    [[ "$count $cx $cy" == "4 $x $y" ]] || fail "dial $nth rendered $count items at $cx,$cy"
    wait_until "the dial to take the focus" focus_is "$OVERLAY"
}

# After an item ran or the dial closed: the overlay is unmapped and the test window has the focus.
expect_dial_gone() {
    wait_overlay_unmapped
    wait_until "the focus back on the test window" focus_is e2e-target
}

# A click on item 2 ("乙", the second clockwise from the top), at the point the page draws it.
open_dial_at 700 500 1
read -r ox oy <<<"$(overlay_origin)"
read -r dx dy <<<"$(dial_item_offset liquid 4 1 38)"
xdotool mousemove $((ox + 700 + dx)) $((oy + 500 + dy))
xdotool click 1
wait_until "the folder of item 2 to be opened" opened_is "$E2E_WORK/folders/two"
expect_dial_gone
log_has app "dial summoned over: -" && fail "the dial did not know the application in front"

# The digit 3 picks the third item ("丙").
open_dial_at 1100 420 2
xdotool key 3
wait_until "the folder of item 3 to be opened" opened_is "$E2E_WORK/folders/two"$'\n'"$E2E_WORK/folders/three"
expect_dial_gone

# Escape runs nothing.
open_dial_at 600 600 3
xdotool key Escape
expect_dial_gone
opened_is "$E2E_WORK/folders/two"$'\n'"$E2E_WORK/folders/three" || fail "Escape ran an action: $(opened)"
echo "dial main road: ok"
