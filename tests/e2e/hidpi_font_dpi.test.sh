#!/usr/bin/env bash
# e2e-screen: 3840x2160x24
# A HiDPI screen scaled through the font resolution, which WebKit turns into a zoom of every page:
# Xft.dpi 192 alone draws a CSS pixel as 2 x 2 screen pixels; GDK_SCALE=2 with GDK_DPI_SCALE=0.5
# draws it as one. Either way the dial opens under the pointer and its item is hit where it is
# drawn, a stroke's ink lies under the stroke, and the settings window is made its page's size, so
# nothing of the page is cut off.
source "$(dirname "$0")/lib.sh"

install_folder_recorder
use_settings settings.json # four items "open:" folders one to four; default skin, dead zone 38
start_colour_window "#3a4a5a" 0 0 3840 2160

# Runs GyroLune as NAME with the environment ENV... (VAR=value) and checks the dial, the ink and
# the settings window where a CSS pixel is R screen pixels wide.
check_scaled() {  # name r env...
    local name=$1 r=$2 count cx cy ox oy dx dy id w h
    shift 2
    rm -f "$E2E_WORK/opened"
    env "$@" "$E2E_PROGRAM" 2>"$E2E_WORK/$name.err" >/dev/null &
    LAST_PID=$!
    E2E_PIDS+=("$LAST_PID")
    wait_for_log "$name" "[ui] launch hud: playing"
    wait_until "the launch notice on screen" find_overlay
    wait_overlay_unmapped

    # The dial: its centre, in the overlay's CSS pixels, is the pointer.
    xdotool mousemove 3000 1500
    summon_dial
    read -r count cx cy <<<"$(dial_rendered "$name" 1)"
    read -r ox oy <<<"$(overlay_origin)"
    ((count == 4 && ox + r * cx == 3000 && oy + r * cy == 1500)) ||
        fail "$name: the dial's centre is at $((ox + r * cx)),$((oy + r * cy)), the pointer at 3000,1500"
    wait_until "the dial to take the focus" focus_is "$OVERLAY"
    read -r dx dy <<<"$(dial_item_offset liquid 4 1 38)"
    xdotool mousemove $((3000 + r * dx)) $((1500 + r * dy))
    xdotool click 1
    wait_until "$name: the folder of item 2 to be opened" opened_is "$E2E_WORK/folders/two"
    wait_overlay_unmapped

    # The ink: a stroke along y = 1200 changes the screen there, and not at half or twice its
    # coordinates.
    screen_box ink-before 400 80 2300 1160
    screen_box half-before 400 80 1150 560
    xdotool mousemove 2200 1200
    hold_gesture_keys
    awk 'BEGIN { for (x = 2220; x <= 2800; x += 14) printf "%d 1200\n", x }' | trace_points
    wait_overlay_mapped
    wait_until "$name: the ink under the stroke" box_changed ink-before 40 400 80 2300 1160
    box_changed half-before 40 400 80 1150 560 && fail "$name: ink drawn at half the stroke's place"
    release_gesture_keys
    wait_overlay_unmapped

    # The settings window: 920 x 680 CSS pixels of page.
    timeout 10 env "$@" "$E2E_PROGRAM" --settings >/dev/null 2>&1 || fail "gyrolune --settings failed"
    wait_visible "GyroLune 设置"
    id=$(xdotool search --onlyvisible --name "^GyroLune 设置\$" | head -n 1)
    read -r w h < <(xwininfo -id "$id" | awk '/^ *Width:/ {w = $NF} /^ *Height:/ {h = $NF} END {print w, h}')
    ((w == 920 * r && h == 680 * r)) ||
        fail "$name: the settings window is ${w}x$h, its page wants $((920 * r))x$((680 * r))"

    timeout 10 "$E2E_PROGRAM" --quit >/dev/null 2>&1 || fail "gyrolune --quit failed"
    expect_exit "$LAST_PID" 0
}

echo "Xft.dpi: 192" | xrdb -merge
check_scaled font-dpi 2
xrdb -remove
check_scaled window-scale 1 GDK_SCALE=2 GDK_DPI_SCALE=0.5
echo "HiDPI through the font resolution: ok"
