#!/usr/bin/env bash
# The dial in a Wayland session whose compositor offers layer-shell (sway, headless): GyroLune runs
# as the compositor's own client, and a key bound in sway to `gyrolune --toggle-dial` opens the
# dial where the pointer is (learnt by the overlay itself: no Wayland client is told where the
# pointer is over other windows), on screen over everything; a digit key picks an item and its
# action runs, Escape closes the dial without running anything, and nothing of an old dial shows
# at the next summon. SIGTERM ends it quietly.
# e2e-session: sway
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/lib_wayland.sh"

[[ -n "${WAYLAND_DISPLAY:-}" && -z "${DISPLAY:-}" ]] || fail "not in a Wayland session of its own"
# The seat's pointer and a keyboard held for the whole test.
start_virtual_pointer
hold_keyboard
# The summon key as a user binds it in sway, typed through sway's virtual keyboard.
swaymsg -q "bindsym Mod4+Shift+d exec $E2E_PROGRAM --toggle-dial" || fail "sway took no binding"
summon() { wtype -M logo -M shift d -m shift -m logo; }

install_folder_recorder
use_settings settings.json # four items "open:" folders one to four
move_pointer 10 10
shot empty
start_gyrolune app
wait_for_log app "[ui] launch hud: playing"

wait_launch_notice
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
