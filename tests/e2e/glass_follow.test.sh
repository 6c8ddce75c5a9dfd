#!/usr/bin/env bash
# e2e-compositors: kwin
# Glass follows the desktop while the app runs. KWin's compositing suspended on its bus: the core
# withdraws glass, the page switches to its opaque plates, and the next dial has plates (its beads
# cover the desktop) and no blur region; resumed, the next dial has its glass again. The blur
# effect unloaded with compositing on: the dial then open is redrawn with plates, and so is the
# next, until the effect is loaded again. A dial open when compositing stops loses its glass.
# With E2E_SHOTS set to a folder, the dial's pictures are kept there.
source "$(dirname "$0")/lib.sh"

use_settings settings.json # the liquid skin: glass beads around a glass hub
# KWin paints no root window: the desktop is a window of one colour under the dial.
start_colour_window '#3a6ea5' 0 0 1920 1080
start_ready app
log_has app "glass: the compositing manager blurs behind windows" ||
    fail "glass is not available under KWin"

kwin() { gdbus call --session -d org.kde.KWin -o "$1" -m "$2" "${@:3}" >/dev/null; }
compositing_is() {
    [[ $(gdbus call --session -d org.kde.KWin -o /Compositor \
        -m org.freedesktop.DBus.Properties.Get org.kde.kwin.Compositing active) == "(<$1>,)" ]]
}
# KWin may pass over a request that comes while a window is still going away: asked until it is so.
compositing_now() { # suspend|resume
    local want=false
    [[ $1 == resume ]] && want=true
    compositing_is "$want" || {
        kwin /Compositor "org.kde.kwin.Compositing.$1"
        false
    }
}
set_compositing() { wait_until "KWin's compositing to $1" compositing_now "$1"; }

blur_region() {
    xprop -id "$OVERLAY_ID" -notype 32c _KDE_NET_WM_BLUR_BEHIND_REGION 2>/dev/null |
        sed -nE 's/^_KDE_NET_WM_BLUR_BEHIND_REGION = //p' | tr -d ' ' | tr ',' '\n' | paste -d ' ' - - - -
}
no_blur_region() { [[ -z "$(blur_region)" ]]; }
blur_covers() {
    blur_region | awk -v x="$1" -v y="$2" '$1 <= x && x < $1 + $3 && $2 <= y && y < $2 + $4 { hit = 1 }
        END { exit !hit }'
}
keep_shot() { [[ -n "${E2E_SHOTS:-}" ]] && mkdir -p "$E2E_SHOTS" && cp "$E2E_WORK/$1.png" "$E2E_SHOTS/"; true; }

dials=0
# Opens the dial at (700, 500) and waits until it has settled; sets CX, CY (its centre).
open_dial() {
    dials=$((dials + 1))
    xdotool mousemove 700 500
    summon_dial
    read -r _ CX CY <<<"$(dial_rendered app "$dials")"
    # Found anew each time: the overlay's X window is made anew when compositing starts or stops.
    wait_until "the overlay mapped" find_overlay
    wait_box_settled 360 360 520 320
}
close_dial() {
    xdotool key Escape
    wait_overlay_unmapped
}
# The top bead, between its icon and its inner edge, is a plate: not the desktop's blue.
bead_is_plate() { ! pixel_near "$(screen_pixel 700 $((500 - 100 + 32)))" '#3a6ea5' 24; }
expect_plates() {
    open_dial
    no_blur_region || fail "a blur region without glass ($1): $(blur_region | head -n 3)"
    bead_is_plate || fail "the dial has no plates ($1): $(screen_pixel 700 432)"
    screen_box "plates-$1" 360 360 520 320
    keep_shot "plates-$1"
    close_dial
}
expect_glass() {
    open_dial
    wait_until "the dial's glass in the blur region ($1)" blur_covers "$CX" "$CY"
    wait_until "the top bead's glass in the blur region ($1)" blur_covers "$CX" $((CY - 100))
    screen_box "glass-$1" 360 360 520 320
    keep_shot "glass-$1"
    close_dial
    wait_until "the blur region gone with the dial ($1)" no_blur_region
}

expect_glass start

set_compositing suspend
wait_for_log app "glass: no blur behind windows; the page paints its glass opaque"
wait_for_log app "[ui] glass: opaque"
expect_plates suspended

set_compositing resume
wait_for_nth_log app "glass: the compositing manager blurs behind windows" 2
wait_for_log app "[ui] glass: native"
expect_glass resumed

kwin /Effects org.kde.kwin.Effects.unloadEffect blur
# KWin tells of no unloading (and may keep its announcement): the app asks when glass appears,
# so the dial that opens then loses its glass at once and is redrawn with plates.
open_dial
wait_for_nth_log app "glass: no blur behind windows; the page paints its glass opaque" 2
wait_for_nth_log app "[ui] glass: opaque" 2
wait_until "the blur region withdrawn from the open dial" no_blur_region
wait_until "the open dial redrawn with plates" bead_is_plate
close_dial
expect_plates unloaded

kwin /Effects org.kde.kwin.Effects.loadEffect blur
wait_for_nth_log app "[ui] glass: native" 2
expect_glass loaded

# The dial open when compositing stops loses its glass and takes its plates at once.
open_dial
wait_until "the dial's glass in the blur region" blur_covers "$CX" "$CY"
set_compositing suspend
wait_for_nth_log app "[ui] glass: opaque" 3
wait_until "the open dial's blur region withdrawn" no_blur_region
close_dial
set_compositing resume
echo "glass follows the desktop: ok"
