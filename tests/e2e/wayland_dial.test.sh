#!/usr/bin/env bash
# The dial in a Wayland session whose compositor offers layer-shell (sway, headless): GyroLune runs
# as the compositor's own client, and a key bound in sway to `gyrolune --toggle-dial` opens the
# dial where the pointer is (learnt by the overlay itself: no Wayland client is told where the
# pointer is over other windows), on screen over everything; a digit key picks an item and its
# action runs, Escape closes the dial without running anything, and nothing of an old dial shows
# at the next summon. SIGTERM ends it quietly.
# e2e-session: sway
source "$(dirname "$0")/lib.sh"

[[ -n "${WAYLAND_DISPLAY:-}" && -z "${DISPLAY:-}" ]] || fail "not in a Wayland session of its own"
rig=$(dirname "$E2E_PROGRAM")

# The seat's pointer: the rig's virtual pointer, moved by "move X Y".
coproc POINTER { "$rig/virtual_pointer" 1920 1080 2>&1; }
E2E_PIDS+=("$POINTER_PID")
read -r -t 10 answer <&"${POINTER[0]}" || fail "the virtual pointer did not start"
[[ $answer == ready ]] || fail "the virtual pointer said: $answer"
move_pointer() {
    echo "move $1 $2" >&"${POINTER[1]}"
    read -r -t 10 answer <&"${POINTER[0]}" || fail "the virtual pointer did not answer"
    [[ $answer == ok ]] || fail "the virtual pointer said: $answer"
}

# The seat's keyboard: with none, each wtype below brings one that goes with it, and the seat
# gives a surface the keyboard only while it has one. This wtype holds one for the whole test.
wtype -s 3600000 &
E2E_PIDS+=("$!")
# The summon key as a user binds it in sway, typed through sway's virtual keyboard.
swaymsg -q "bindsym Mod4+Shift+d exec $E2E_PROGRAM --toggle-dial" || fail "sway took no binding"
summon() { wtype -M logo -M shift d -m shift -m logo; }

# The screen's pixel at (x, y) of the screenshot NAME as "R G B"; the screenshot is kept for a look.
shot() { grim "$E2E_WORK/$1.png" || fail "grim took no screenshot"; }
shot_pixel() {
    convert "$E2E_WORK/$1.png" -crop "1x1+$2+$3" -depth 8 txt:- |
        sed -nE '2s/^[^(]*\(([0-9]+),([0-9]+),([0-9]+).*/\1 \2 \3/p'
}
# Whether the screenshot NAME shows the desktop's empty background at (x, y).
background_at() { [[ "$(shot_pixel "$1" "$2" "$3")" == "$(shot_pixel empty 5 5)" ]]; }

install_folder_recorder
use_settings settings.json # four items "open:" folders one to four
move_pointer 10 10
shot empty
start_gyrolune app
wait_for_log app "[ui] launch hud: playing"

# Opens the dial with the pointer at (x, y) and checks it opened there, on screen.
open_dial_at() {
    local x=$1 y=$2 nth=$3 count cx cy
    move_pointer "$x" "$y"
    summon
    read -r count cx cy <<<"$(dial_rendered app "$nth")"
    [[ "$count $cx $cy" == "4 $x $y" ]] || fail "dial $nth rendered $count items at $cx,$cy"
    wait_until "dial $nth on screen at $x,$y" dial_on_screen "dial-$nth" "$x" "$y"
}
# Looked at up and left of the dial's centre, inside its hub: the pointer's image is drawn below
# and right of the point.
dial_on_screen() { shot "$1" && ! background_at "$1" $(($2 - 20)) $(($3 - 20)); }
gone_from() { shot "$1-gone" && background_at "$1-gone" $(($2 - 20)) $(($3 - 20)); }

# The launch notice shows, and has gone once the screen is empty again (a summon while it shows
# only dismisses it).
differs_from_empty() {
    shot "$1"
    local differing
    differing=$({ compare -metric AE -fuzz 2% "$E2E_WORK/empty.png" "$E2E_WORK/$1.png" null: 2>&1 || true; } |
        sed -E 's/[^0-9].*//')
    ((differing > 0))
}
wait_until "the launch notice on screen" differs_from_empty launch
empty_again() { ! differs_from_empty "$1"; }
wait_until "the launch notice to go" empty_again launch-gone
open_dial_at 700 500 1
# The key bound in sway summons, not the stored shortcut: neither the hint nor the notice names it.
log_has app "[ui] dial hint: no keys" ||
    fail "the dial hint showed $(grep -F '[ui] dial hint: ' "$E2E_WORK/app.err")"
log_has app "[ui] launch hud keys:" && fail "the launch notice showed keys sway does not bind"
wtype 3
wait_until "the folder of item 3 to be opened" opened_is "$E2E_WORK/folders/three"
wait_until "dial 1 to leave the screen" gone_from dial-1 700 500

# Elsewhere, with no trace of the first dial; Escape runs nothing.
open_dial_at 1300 300 2
background_at dial-2 680 480 || fail "the first dial showed again at the second summon"
wtype -k Escape
wait_until "dial 2 to leave the screen" gone_from dial-2 1300 300
opened_is "$E2E_WORK/folders/three" || fail "Escape ran an action: $(opened)"

# The bound key toggles: a second press dismisses the dial.
open_dial_at 400 800 3
summon
wait_until "dial 3 to leave the screen" gone_from dial-3 400 800

# Stopped as a session ends it: with no tray host here the tray item has no status icon to take
# down (a Wayland display has none), so neither its start nor its end says anything of GTK's.
kill -TERM "$LAST_PID"
expect_exit "$LAST_PID" 0
! log_has app "Gtk-CRITICAL" || fail "$(grep -F Gtk-CRITICAL "$E2E_WORK/app.err")"
echo "wayland dial: ok"
