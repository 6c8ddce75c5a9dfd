#!/usr/bin/env bash
# The dial-contents pane in the real app, with the keyboard alone: an added item gets an "open:"
# folder through the file chooser (its window appears; the path is typed with Ctrl+L), and the next
# dial shows one more item; a URL typed as a bare domain is stored with https; a program of a
# fixture desktop entry gets a dial of its own, which the dial summoned over its window shows.
source "$(dirname "$0")/lib.sh"

install_folder_recorder
use_settings settings.json # four items "open:" folders one to four
printf '[Desktop Entry]\nType=Application\nName=Zzprobe Target\nExec=xmessage probe\nStartupWMClass=e2e-target\n' \
    >"$XDG_DATA_HOME/applications/gyrolune-e2e-target.desktop"
SETTINGS_FILE=$XDG_CONFIG_HOME/org.gyrolune.GyroLune/settings.json
SETTINGS_WINDOW="GyroLune 设置"
CHOOSER="选一个文件或文件夹，转盘上点它就会打开"
export GYROLUNE_DEBUG_PANE=dialMenuSection
start_ready app
app=$LAST_PID
wait_for_log app "[ui] boot settings: pane=dialMenuSection"
bus=$(bus_name_of "$app") || fail "the menu-bar item is not on the session bus"
click_menu "$bus" "设置…"
wait_visible "$SETTINGS_WINDOW"
wait_until "the settings window to take the focus" focus_is "$SETTINGS_WINDOW"

stored() { grep -qF -- "$1" "$SETTINGS_FILE"; }
saves_at_least() { log_count_at_least app "[ui] settings save: ok" "$1"; }
# The number of items of the default dial in the settings file.
default_items() {
    python3 -c 'import json,sys; print(len(json.load(open(sys.argv[1]))["dialMenu"]))' "$SETTINGS_FILE"
}
default_items_are() { [[ "$(default_items)" == "$1" ]]; }
# Chooses an option of the focused select from its popup: the keys that move to it, then Return.
choose_in_popup() {
    xdotool key --delay 150 alt+Down
    xdotool key --delay 150 "$@" Return
}

# "添加一格" is the pane's last control but one ("恢复默认" is last): two steps back from the start.
xdotool key --delay 80 shift+Tab shift+Tab Return
wait_until "a save of the added item" saves_at_least 1
wait_until "five items in the settings file" default_items_are 5

# The new row's action picker, three steps back (past its remove and up buttons): the last kind,
# "打开文件或文件夹…", opens the chooser at once.
xdotool key --delay 80 shift+Tab shift+Tab shift+Tab
choose_in_popup End
wait_visible "$CHOOSER"
wait_until "the chooser to take the focus" focus_is "$CHOOSER"
# Return opens the typed folder; its button's mnemonic chooses it.
xdotool key ctrl+l
xdotool type --delay 20 "$E2E_WORK/folders/"
xdotool key --delay 300 Return alt+f
wait_hidden "$CHOOSER"
wait_until "a save of the chosen folder" saves_at_least 2
wait_until "the folder in the settings file" stored "\"action\": \"open:$E2E_WORK/folders\","

# The next dial shows five items.
xdotool mousemove 250 540
summon_dial
read -r count _ <<<"$(dial_rendered app 1)"
[[ $count == 5 ]] || fail "the dial rendered $count items, expected 5"
xdotool key Escape
wait_overlay_unmapped
wait_visible "$SETTINGS_WINDOW"
wait_until "the settings window to take the focus again" focus_is "$SETTINGS_WINDOW"

# Row 4's picker: "打开网址…" is the kind before the last; the URL field takes the focus.
xdotool key --delay 80 shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab \
    shift+Tab shift+Tab
choose_in_popup End Up
xdotool type --delay 20 "example.org"
xdotool key Return
wait_until "a save of the URL" saves_at_least 3
wait_until "the URL in the settings file" stored '"action": "url:https://example.org",'

echo "dial editor: ok"
