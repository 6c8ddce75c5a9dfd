#!/usr/bin/env bash
# A first start on a fresh home shows the tutorial. Escape hides it and stores nothing, so the next
# start shows it again; walking it through with the keys (Return, Right three times, Return) hides
# it and stores "tutorialCompleted": true, and a start after that shows no tutorial.
source "$(dirname "$0")/lib.sh"

TUTORIAL="欢迎使用 GyroLune"
SETTINGS_FILE=$XDG_CONFIG_HOME/org.gyrolune.GyroLune/settings.json
tutorial_focused() { focus_is "$TUTORIAL"; }

# Starts a run that shows the tutorial and waits until its splash has the keyboard.
start_with_tutorial() {
    start_gyrolune "$1"
    wait_for_log "$1" "[ui] tutorial: splash"
    wait_visible "$TUTORIAL"
    wait_until "the tutorial to take the focus" tutorial_focused
}

quit() {
    local bus
    bus=$(bus_name_of "$1") || fail "the menu-bar item is not on the session bus"
    click_menu "$bus" "退出"
    expect_exit "$1" 0
}

start_with_tutorial closed
xdotool key Escape
wait_for_log closed "[ui] tutorial: closed"
wait_hidden "$TUTORIAL"
quit "$LAST_PID"
[[ -e "$SETTINGS_FILE" ]] && fail "closing the tutorial wrote the settings file"

start_with_tutorial walked
app=$LAST_PID
xdotool key Return
wait_for_log walked "[ui] tutorial: step summon"
for step in select gesture permission; do
    xdotool key Right
    wait_for_log walked "[ui] tutorial: step $step"
done
xdotool key Return
wait_for_log walked "[ui] tutorial: finished"
wait_hidden "$TUTORIAL"
grep -qF '"tutorialCompleted": true' "$SETTINGS_FILE" || fail "settings.json: $(cat "$SETTINGS_FILE")"
quit "$app"

start_gyrolune again
# The stroke listener starts after the place where setup shows the tutorial.
wait_for_log again "CGEventTap created OK"
wait_for_log again "[ui] launch hud: playing"
window_visible "$TUTORIAL" && fail "the tutorial window is mapped after it was finished"
quit "$LAST_PID"
echo "tutorial first run: ok"
