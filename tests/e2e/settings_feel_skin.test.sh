#!/usr/bin/env bash
# The settings window in the real app, with the keyboard alone: two Right presses on the dead-zone
# slider save 42, the arrow on the mode picker saves "marking"; Escape hides the window and the
# tray's "设置…" brings it back on the same pane; choosing the paper skin in the gallery with the
# arrows saves it, and the next summoned dial is drawn in it (an opaque white face where the glass
# skin shows none).
source "$(dirname "$0")/lib.sh"
start_stand_in tray # a desktop with a tray: the settings window has no 退出 entry there

install_folder_recorder
use_settings settings.json # default skin, dead zone 38, point-and-click
SETTINGS_FILE=$XDG_CONFIG_HOME/org.gyrolune.GyroLune/settings.json
SETTINGS_WINDOW="GyroLune 设置"
open_settings_on app dialSection
app=$LAST_PID
bus=$TRAY_BUS

stored() { grep -qF -- "$1" "$SETTINGS_FILE"; }
saves_at_least() { log_count_at_least app "[ui] settings save: ok" "$1"; }

# The sidebar's six items, the gesture status and the tutorial link come before the slider.
xdotool key --delay 80 Tab Tab Tab Tab Tab Tab Tab Tab Tab
xdotool key --delay 150 Right Right
wait_until "two saves of the dead zone" saves_at_least 2
wait_until "deadZone 42 in the settings file" stored '"deadZone": 42,'

xdotool key --delay 80 Tab Tab Right
wait_until "a save of the mode" saves_at_least 3
wait_until "interactionMode marking in the settings file" stored '"interactionMode": "marking",'

# The colour "R G B" of the nth summoned dial at 140 px from its centre, 30° right of the top:
# between the glass skin's beads, inside the paper skin's face.
dial_pixel() {
    local shot=$E2E_WORK/dial-$1.png x y
    x=$((DIAL_X + 70)) y=$((DIAL_Y - 121))
    import -window root "$shot"
    convert "$shot" -format "%[fx:int(255*p{$x,$y}.r)] %[fx:int(255*p{$x,$y}.g)] %[fx:int(255*p{$x,$y}.b)]" info:
}
white() { local r g b; read -r r g b <<<"$1"; ((r > 225 && g > 225 && b > 225)); }
face_is_white() { white "$(dial_pixel "$1")"; }
summon_at_centre() { # log name, nth summon
    local count cx cy ox oy
    # Left of the centred settings window, over the bare desktop.
    xdotool mousemove 250 540
    summon_dial
    read -r count cx cy <<<"$(dial_rendered "$1" "$2")"
    wait_until "the dial to take the focus" focus_is "$OVERLAY"
    read -r ox oy <<<"$(overlay_origin)"
    DIAL_X=$((ox + cx)) DIAL_Y=$((oy + cy))
}

# The glass skin draws no opaque face there.
summon_at_centre app 1
glass=$(dial_pixel 1)
white "$glass" && fail "the glass dial has a white face at the sample point: $glass"
xdotool key Escape
wait_overlay_unmapped

wait_visible "$SETTINGS_WINDOW"
wait_until "the settings window to take the focus again" focus_is "$SETTINGS_WINDOW"
xdotool key Escape
wait_hidden "$SETTINGS_WINDOW"
click_menu "$bus" "设置…"
wait_visible "$SETTINGS_WINDOW"
wait_for_nth_log app "[ui] settings shown: pane=dialSection" 2
click_menu "$bus" "退出"
expect_exit "$app" 0

# The gallery: past the sidebar, the try button and the three chips to its one Tab stop, the card
# in use (the first); the arrows choose as they move, the third Right the fourth card, paper.
open_settings_on skin skinSection
xdotool key --delay 80 Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab
xdotool key --delay 150 Right Right Right
wait_for_log skin "[ui] settings save: ok"
wait_until "skin paper in the settings file" stored '"skin": "paper",'

summon_at_centre skin 1
wait_until "the dial drawn with a white paper face" face_is_white 2
echo "settings feel and skin: ok"
