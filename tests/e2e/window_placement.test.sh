#!/usr/bin/env bash
# e2e-compositors: none kwin
# The tutorial and the settings window are centred on the monitor, frame and all, at every showing:
# the first one lands where the later ones do. Centred before the window manager's frame was
# known, a first showing once sat half a title bar lower than the rest.
source "$(dirname "$0")/lib.sh"

TUTORIAL="欢迎使用 GyroLune"
SETTINGS="GyroLune 设置"
read -r SCREEN_W SCREEN_H < <(xdpyinfo | sed -nE 's/^ *dimensions: *([0-9]+)x([0-9]+) pixels.*/\1 \2/p')

# The frame of the visible window titled `title`, as "X Y W H": the client's place and size and
# the frame extents the window manager put on it.
frame_of() {
    local id x y w h left right top bottom
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1) || return 1
    [[ -n "$id" ]] || return 1
    read -r x y w h < <(xwininfo -id "$id" | awk '
        /Absolute upper-left X/ {x = $NF} /Absolute upper-left Y/ {y = $NF}
        /^ *Width:/ {w = $NF} /^ *Height:/ {h = $NF} END {print x, y, w, h}')
    IFS=', ' read -r left right top bottom < <(xprop -id "$id" -notype _NET_FRAME_EXTENTS |
        sed -nE 's/^_NET_FRAME_EXTENTS = //p')
    [[ -n "$bottom" ]] || return 1
    echo "$((x - left)) $((y - top)) $((w + left + right)) $((h + top + bottom))"
}

# Waits until the frame of `title` reads the same twice in a row; leaves it in FRAME.
settled_frame() {
    local now
    now=$(frame_of "$1") || return 1
    if [[ -n "${SETTLE_LAST:-}" && "$now" == "$SETTLE_LAST" ]]; then
        FRAME=$now
        return 0
    fi
    SETTLE_LAST=$now
    sleep 0.2
    return 1
}
wait_frame() {
    SETTLE_LAST=""
    wait_until "the frame of \"$1\" to settle" settled_frame "$1"
    echo "frame of \"$1\": $FRAME"
}

# Checks that FRAME is centred on the screen (to a pixel, for odd sizes); `what` names the showing.
expect_centred() {
    local what=$1 x y w h
    read -r x y w h <<<"$FRAME"
    local want_x=$(((SCREEN_W - w) / 2)) want_y=$(((SCREEN_H - h) / 2))
    ((x - want_x <= 1 && want_x - x <= 1 && y - want_y <= 1 && want_y - y <= 1)) ||
        fail "$what: frame at $x,$y (${w}x$h), centred would be $want_x,$want_y ($E2E_COMPOSITOR)"
}

# With E2E_SHOTS naming a folder, the screen at each showing goes there as NAME-COMPOSITOR.png.
shot() { [[ -z "${E2E_SHOTS:-}" ]] || import -window root "$E2E_SHOTS/$1-$E2E_COMPOSITOR.png"; }

show_from_menu() {  # label title
    click_menu "$TRAY_BUS" "$1"
    wait_visible "$2"
    wait_until "\"$2\" to take the focus" focus_is "$2"
    wait_frame "$2"
}

start_gyrolune app
wait_for_log app "[ui] tutorial: splash"
wait_visible "$TUTORIAL"
wait_frame "$TUTORIAL"
tutorial_first=$FRAME
shot tutorial-first
expect_centred "the tutorial's first showing"
app=$LAST_PID
tray_on_bus() { TRAY_BUS=$(bus_name_of "$app"); }
wait_until "the menu-bar item on the session bus" tray_on_bus

show_from_menu "设置…" "$SETTINGS"
settings_first=$FRAME
shot settings-first
expect_centred "the settings window's first showing"
window_visible "$TUTORIAL" && fail "the tutorial stayed on screen under the settings window"

show_from_menu "教程" "$TUTORIAL"
shot tutorial-again
[[ "$FRAME" == "$tutorial_first" ]] ||
    fail "the tutorial showed at $tutorial_first first and at $FRAME later ($E2E_COMPOSITOR)"
show_from_menu "设置…" "$SETTINGS"
shot settings-again
[[ "$FRAME" == "$settings_first" ]] ||
    fail "the settings window showed at $settings_first first and at $FRAME later ($E2E_COMPOSITOR)"

echo "window placement ($E2E_COMPOSITOR): ok"
