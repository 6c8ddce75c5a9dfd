#!/usr/bin/env bash
# e2e-compositors: none picom
# The tutorial shows no intermediate or old state, in every frame the rig reads:
# - leaving the splash, the footer's buttons stay away until they rise in with the first step's
#   copy (they showed unpainted first, at full opacity, then vanished again): the rig reads their
#   place while the splash leaves, before the stage's sliding edge comes by;
# - back from the real dial (summoned while the summon step's demo had its veil up), the stage
#   starts the demo over: no frame of the veil without its dial, with the key caps lit;
# - reopened from the tray after a step was reached, the splash starts clean: the text column's
#   place stays as empty as the first splash left it (no old step fading out over it).
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/frames.sh"

use_settings settings.json
sed -i 's/"tutorialCompleted": true/"tutorialCompleted": false/' \
    "$XDG_CONFIG_HOME/org.gyrolune.GyroLune/settings.json"
TUTORIAL="欢迎使用 GyroLune"
start_gyrolune app
wait_for_log app "[ui] tutorial: splash"
wait_visible "$TUTORIAL"
wait_until "the tutorial to take the focus" focus_is "$TUTORIAL"
read -r x y w h <<<"$(client_box "$TUTORIAL")"
# In the window: the text column's place (empty under the splash) and the footer buttons'.
column=(300 440 $((x + 20)) $((y + 80)))
footer=(150 44 $((x + 200)) $((y + 552)))
wait_box_settled "${column[@]}"
wait_box_settled "${footer[@]}"
frames splash <<EOF
box ${column[*]}
capture column
box ${footer[*]}
capture footer
EOF

frames leaving <<EOF
box ${footer[*]}
load footer $E2E_WORK/splash/footer.ppm
tolerance 10
must footer
arm
keys Return
sleep 260
EOF
wait_for_log app "[ui] tutorial: step summon"
echo "leaving the splash: ok"

# The stage's plain grey beside the key caps turns darker under the demo's veil.
veil_up() { pixel_near "$(screen_pixel $((x + 420)) $((y + 60)))" "#adadaf" 8; }
wait_until "the demo's veil" veil_up
xdotool key super+shift+d
dial_rendered app 1 >/dev/null
wait_until "the dial to take the focus" focus_is "$OVERLAY"
frames_start back <<EOF
named $TUTORIAL 20000
within 380 20 170 60
no-colour adadaf 100
watch 700
EOF
xdotool key Escape
frames_wait back
echo "back from the dial: ok"

xdotool key Escape
wait_hidden "$TUTORIAL"
TRAY_BUS=$(bus_name_of "$LAST_PID") || fail "the menu-bar item is not on the session bus"
frames_start reopened <<EOF
named $TUTORIAL 20000
within 20 80 300 440
load column $E2E_WORK/splash/column.ppm
must column
watch 900
EOF
click_menu "$TRAY_BUS" "教程"
frames_wait reopened
wait_for_nth_log app "[ui] tutorial: splash" 2
frames_done
echo "frames of the tutorial ($E2E_COMPOSITOR): ok"
