#!/usr/bin/env bash
# e2e-compositors: none picom
# The tutorial and the settings window show only a painted page from their first frame on: the
# page's own frame, or its background colour (light here) until the page has drawn. Neither the
# dark backdrop the view had, nor an unpainted window (black), nor the desktop through a
# see-through body may show. The rig reads a part of each window's body that the page leaves
# plain, from the moment the window is on the screen. (KWin shows a new window only once it has
# drawn, over its black screen: a see-through body would look the same there.)
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/frames.sh"

use_settings settings.json
sed -i 's/"tutorialCompleted": true/"tutorialCompleted": false/' \
    "$XDG_CONFIG_HOME/org.gyrolune.GyroLune/settings.json"
desktop=3a6ea5
xsetroot -solid "#$desktop"

# The colours no frame of the body may hold: black, the old dark backdrop, the desktop.
wrong_colours() {
    printf 'no-colour 000000\nno-colour 1c1c1f\nno-colour %s\n' "$desktop"
}

# The tutorial at the first start: the text column's place, empty while the splash shows.
frames_start tutorial <<EOF
named 欢迎使用 GyroLune 60000
within 20 80 300 440
$(wrong_colours)
watch 3000 5
EOF
export GYROLUNE_DEBUG_PANE=dialSection
start_gyrolune app
frames_wait tutorial
wait_for_log app "[ui] tutorial: splash"
xdotool key Escape
wait_hidden "欢迎使用 GyroLune"

# The settings window from the tray, on a pane whose lower part is empty.
wait_for_log app "[ui] boot settings: pane=dialSection"
TRAY_BUS=$(bus_name_of "$LAST_PID") || fail "the menu-bar item is not on the session bus"
frames_start settings <<EOF
named GyroLune 设置 60000
within 240 480 640 120
$(wrong_colours)
watch 3000 5
EOF
click_menu "$TRAY_BUS" "设置…"
frames_wait settings
wait_for_log app "[ui] settings shown: pane=dialSection"
frames_done
echo "first showings ($E2E_COMPOSITOR): ok"
