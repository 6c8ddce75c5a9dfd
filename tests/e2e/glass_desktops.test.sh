#!/usr/bin/env bash
# e2e-compositors: kwin picom none
# The dial's glass on each desktop. Under KWin, whose blur blurs behind a window in the rectangles
# of its _KDE_NET_WM_BLUR_BEHIND_REGION property, the dial of a glass skin puts its glass there:
# the overlay carries the property while the dial shows, its rectangles cover the hub and not the
# monitor's corner, and it is gone once Escape closed the dial. Under picom (which ignores that
# property) and with no compositing manager there is no glass: the core answers that the page
# paints it opaque, and no property is ever set.
source "$(dirname "$0")/lib.sh"

use_settings settings.json # the liquid skin: glass beads around a glass hub
xsetroot -solid '#3a6ea5'
start_ready app
if [[ $E2E_COMPOSITOR == kwin ]]; then
    log_has app "glass: the compositing manager blurs behind windows" ||
        fail "glass is not available under KWin"
else
    log_has app "glass: no blur behind windows; the page paints its glass opaque" ||
        fail "the app did not say that glass is unavailable ($E2E_COMPOSITOR)"
    log_has app "glass: the compositing manager blurs" && fail "glass offered under $E2E_COMPOSITOR"
fi

# The overlay's blur region as "X Y W H" lines, nothing when it has no property.
blur_region() {
    xprop -id "$OVERLAY_ID" -notype 32c _KDE_NET_WM_BLUR_BEHIND_REGION 2>/dev/null |
        sed -nE 's/^_KDE_NET_WM_BLUR_BEHIND_REGION = //p' | tr -d ' ' | tr ',' '\n' | paste -d ' ' - - - -
}
has_blur_region() { [[ -n "$(blur_region)" ]]; }
no_blur_region() { ! has_blur_region; }
# Whether a rectangle of the region holds the point (x, y).
blur_covers() {
    blur_region | awk -v x="$1" -v y="$2" '$1 <= x && x < $1 + $3 && $2 <= y && y < $2 + $4 { hit = 1 }
        END { exit !hit }'
}

xdotool mousemove 700 500
summon_dial
read -r count cx cy <<<"$(dial_rendered app 1)"
wait_overlay_mapped
if [[ $E2E_COMPOSITOR == kwin ]]; then
    wait_until "the dial's glass in the overlay's blur region" blur_covers "$cx" "$cy"
    # The beads lie around the hub: 100 px out on a glass dial of this dead zone. The glass grows
    # out from the hub as the dial enters, so the hub's may be in the region before theirs.
    wait_until "the top bead's glass in the blur region" blur_covers "$cx" $((cy - 100))
    blur_covers 0 0 && fail "the blur region covers the monitor's corner: $(blur_region | head -n 3)"
    screen_box glass-dial 360 360 $((700 - 180)) $((500 - 180))
    xdotool key Escape
    wait_overlay_unmapped
    wait_until "the blur region gone with the dial" no_blur_region
else
    # The dial has grown and settled; no list ever reached the overlay.
    wait_box_settled 360 360 520 320
    has_blur_region && fail "a blur region under $E2E_COMPOSITOR: $(blur_region | head -n 3)"
    xdotool key Escape
    wait_overlay_unmapped
    has_blur_region && fail "a blur region after the dial under $E2E_COMPOSITOR"
fi
echo "glass desktops ($E2E_COMPOSITOR): ok"
