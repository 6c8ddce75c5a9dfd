#!/usr/bin/env bash
# The dial on KDE Plasma's compositor (KWin, Wayland, with XWayland as a Plasma session has it):
# KWin offers layer-shell, so GyroLune is its own Wayland client and not an X11 one, although an
# X display is there too. A key bound in KWin's global shortcuts to `gyrolune --toggle-dial` (as
# System Settings binds a command) opens the dial where the pointer is, over another client's
# full-screen Wayland window on the first of two outputs and on the second where the pointer is
# there (both at 150 %, as Plasma scales; logical pixels throughout); a digit key or a click picks
# an item and its action runs, Escape closes the dial without running anything, nothing of an old
# dial shows at the next summon, and the key again dismisses it. The dial takes its click; once it
# has gone, clicks and keys reach the window below again.
# The session's facts are what KWin gives an ordinary client: no virtual keyboard, no list of
# other windows, the summon by a bound command (this session has no desktop portal, so neither
# RemoteDesktop nor GlobalShortcuts); glass stays opaque, KWin's blur effect running or not.
# e2e-session: kwin-wayland
# e2e-outputs: 2
# e2e-scale: 1.5
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/lib_wayland.sh"

[[ -n "${WAYLAND_DISPLAY:-}" && -n "${DISPLAY:-}" && -n "${KWIN_APPS:-}" ]] ||
    fail "not in a KWin Wayland session with XWayland (tools/with-kwin-wayland)"

# The seat's pointer and keyboard: KWin's fake input, through the rig's client of it.
start_talker INPUT "fake input" "$rig/kwin_fake_input"
input() { talk_to INPUT "fake input" "$@"; }
move_pointer() { input move "$1" "$2"; }
# Evdev key codes: Super 125, Shift 42, D 32, the digit 3 is 4, Escape 1.
summon() { input keys 125 42 32; }

# The summon key as System Settings binds a command: a desktop file that runs it, and a global
# shortcut for that file's launch action in KWin's shortcut service.
cat >"$KWIN_APPS/net.local.gyrolune-toggle.desktop" <<EOF
[Desktop Entry]
Type=Application
Name=GyroLune
Exec=$E2E_PROGRAM --toggle-dial
NoDisplay=true
EOF
action=array:string:net.local.gyrolune-toggle.desktop,_launch,GyroLune,GyroLune
accel() { dbus-send --session --print-reply --dest=org.kde.kglobalaccel /kglobalaccel "org.kde.KGlobalAccel.$1" "${@:2}"; }
accel doRegister "$action" >/dev/null || fail "KWin's shortcut service took no action"
# Meta+Shift+D as Qt writes it; flags: present, not read back from an older setting.
accel setShortcut "$action" array:int32:$((0x10000000 | 0x02000000 | 0x44)) uint32:6 >/dev/null ||
    fail "KWin's shortcut service took no key"

# The screenshot NAME, taken by KWin (it has no protocol for grim).
shot() { "$rig/kwin_screenshot" "$E2E_WORK/$1.png" || fail "KWin took no screenshot"; }
# The window below, another client's: a full-screen page of one colour on the first output,
# turned red by a click and green by the key A.
window_colour="40 110 190" clicked_colour="200 40 40" typed_colour="40 160 60"
window_at() { [[ "$(shot_pixel "$1" "$2" "$3")" == "$window_colour" ]]; }
# Whether the screenshot NAME shows at (x, y) what the screen showed before GyroLune started.
undrawn_at() { [[ "$(shot_pixel "$1" "$2" "$3")" == "$(shot_pixel empty "$2" "$3")" ]]; }

browser=$(ls /usr/lib/*/webkit2gtk-4.1/MiniBrowser | head -n 1)
paint() { echo "document.body.style.background='rgb(${1// /,})'"; }
page="<body style='background:rgb(${window_colour// /,})' onclick=\"$(paint "$clicked_colour")\""
page+=" onkeydown=\"if (event.key == 'a') $(paint "$typed_colour")\">"
GDK_BACKEND=wayland "$browser" --full-screen "data:text/html,$page" >/dev/null 2>&1 &
E2E_PIDS+=("$!")
move_pointer 10 10
window_shown() { shot empty && window_at empty 960 540 && window_at empty 5 1075 && ! window_at empty 2000 5; }
wait_until "the other client's window on screen" window_shown

# KWin's blur effect runs, as on a Plasma desktop with a GPU: glass must still be opaque, as it
# rests on the blur KWin gives X11 windows.
dbus-send --session --print-reply --dest=org.kde.KWin /Effects org.kde.kwin.Effects.loadEffect string:blur |
    grep -q 'boolean true' || fail "KWin loaded no blur effect"

install_folder_recorder
use_settings settings.json # four items "open:" folders one to four
start_gyrolune app
wait_for_log app "[ui] launch hud: playing"

# The launch notice shows over the window, and has gone once the window shows whole again.
wait_launch_notice

open_dial_at 700 500 1
# A Wayland client: XWayland holds no window of GyroLune's while its dial is on screen.
x_windows=$(xwininfo -root -tree) || fail "XWayland did not answer"
if grep -qi gyrolune <<<"$x_windows"; then
    fail "GyroLune has a window on XWayland: $(grep -i gyrolune <<<"$x_windows")"
fi
input keys 4
wait_until "the folder of item 3 to be opened" opened_is "$E2E_WORK/folders/three"
wait_until "dial 1 to leave the screen" gone_from dial-1 700 500

# On the other output, with no trace of the first dial; Escape runs nothing.
open_dial_at 3220 300 2 1920
window_at dial-2 680 480 || fail "the first dial showed again at the second summon"
input keys 1
wait_until "dial 2 to leave the screen" gone_from dial-2 3220 300
opened_is "$E2E_WORK/folders/three" || fail "Escape ran an action: $(opened)"

# The bound key toggles: a second press dismisses the dial.
open_dial_at 400 800 3
summon
wait_until "dial 3 to leave the screen" gone_from dial-3 400 800

# A click on an item runs it, and the window below hears nothing of it.
open_dial_at 1000 400 4
read -r dx dy <<<"$(dial_item_offset liquid 4 1 38)"
move_pointer $((1000 + dx)) $((400 + dy))
input click
wait_until "the folder of item 2 to be opened" opened_is "$E2E_WORK/folders/three"$'\n'"$E2E_WORK/folders/two"
wait_until "dial 4 to leave the screen" gone_from dial-4 1000 400
window_at dial-4-gone 1500 700 || fail "the click on the dial reached the window below"
# The blank overlay lets clicks through, and the keyboard is the window's again.
colour_at() { shot "$1" && [[ "$(shot_pixel "$1" 1500 700)" == "$2" ]]; }
move_pointer 1500 720
input click
wait_until "the click to reach the window below" colour_at clicked "$clicked_colour"
input keys 30
wait_until "the key A to reach the window below" colour_at typed "$typed_colour"

# What KWin gives an ordinary client, in the app's own words.
facts=$(grep -F 'session facts: ' "$E2E_WORK/app.err") || fail "the app named no session facts"
for fact in '"wayland":true' '"keys":"none"' '"frontApp":false' '"shortcutRoute":"command"'; do
    [[ $facts == *"$fact"* ]] || fail "the session's facts lack $fact: $facts"
done
log_has app "glass: no blur behind windows; the page paints its glass opaque" ||
    fail "glass was not opaque: $(grep -F 'glass:' "$E2E_WORK/app.err")"
echo "kwin wayland dial: ok"
