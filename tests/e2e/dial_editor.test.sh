#!/usr/bin/env bash
# The dial-contents pane in the real app, with the keyboard alone: an added item gets an "open:"
# folder through the file chooser (its window appears; the path is typed with Ctrl+L), and the next
# dial shows one more item; a URL typed as a bare domain is stored with https; a program of a
# fixture desktop entry gets a dial of its own, which the dial summoned over its window shows.
source "$(dirname "$0")/lib.sh"
start_stand_in tray # a desktop with a tray: the settings window has no 退出 entry there

install_folder_recorder
use_settings settings.json # four items "open:" folders one to four
printf '[Desktop Entry]\nType=Application\nName=Zzprobe Target\nExec=xmessage probe\nStartupWMClass=e2e-target\n' \
    >"$XDG_DATA_HOME/applications/gyrolune-e2e-target.desktop"
SETTINGS_FILE=$XDG_CONFIG_HOME/org.gyrolune.GyroLune/settings.json
SETTINGS_WINDOW="GyroLune 设置"
CHOOSER="选一个文件或文件夹，转盘上点它就会打开"
open_settings_on app dialMenuSection

stored() { grep -qF -- "$1" "$SETTINGS_FILE"; }
# The number of items of the default dial, or of the first app dial, in the settings file.
items_in() {
    python3 -c 'import json, sys; s = json.load(open(sys.argv[1])); print(len(eval(sys.argv[2])))' \
        "$SETTINGS_FILE" "$1" 2>/dev/null
}
default_items_are() { [[ "$(items_in 's["dialMenu"]')" == "$1" ]]; }
app_items_are() { [[ "$(items_in 's["appDials"][0]["menu"]')" == "$1" ]]; }
# Chooses an option of the focused select from its popup: the keys that move to it, then Return.
popup_shown() {
    local w
    for w in $(xdotool search --onlyvisible --classname gyrolune 2>/dev/null); do
        xprop -id "$w" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q _NET_WM_WINDOW_TYPE_COMBO && return 0
    done
    return 1
}
popup_gone() { ! popup_shown; }
choose_in_popup() {
    xdotool key space
    wait_until "the select's popup" popup_shown
    xdotool key --delay 100 "$@" Return
    wait_until "the select's popup to close" popup_gone
}

# Presses `key` `n` times.
press() { local i; for ((i = 0; i < $2; i++)); do xdotool key "$1"; done; }

# "添加一格" is the pane's last control but one ("恢复默认" is last): two steps back from the start.
# It keeps the focus.
xdotool key --delay 80 shift+Tab shift+Tab Return
wait_until "five items in the settings file" default_items_are 5

# The new row's action picker, three steps back (past its remove and up buttons): "打开网址…", the
# kind before the last, gives the URL field the focus. After each change the focus is back on the
# row's action picker.
press shift+Tab 3
choose_in_popup End Up
wait_for_log app "[ui] action picker: url editor"
xdotool type --delay 20 "example.org"
xdotool key Return
wait_until "the URL in the settings file" stored '"action": "url:https://example.org",'

# The last kind, "打开文件或文件夹…", opens the chooser at once: Return opens the typed folder and its
# button's mnemonic chooses it.
choose_in_popup End
wait_visible "$CHOOSER"
wait_until "the chooser to take the focus" focus_is "$CHOOSER"
xdotool key ctrl+l
xdotool type --delay 20 "$E2E_WORK/folders/"
xdotool key --delay 300 Return alt+f
wait_hidden "$CHOOSER"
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

# Back from the new row's picker to the target select, the pane's first control: past the rest of
# row 5 (label, icon), rows 4 to 2 (seven controls each: icon, label, picker, its folder, up, down,
# remove) and row 1 (no up). Its last option makes a dial for an application, picked by its name.
press shift+Tab 30
choose_in_popup End
xdotool key Tab
xdotool type --delay 40 "Zzprobe"
xdotool key --delay 80 Tab Tab Return
wait_until "the program's dial in the settings file" stored '"bundleId": "gyrolune-e2e-target.desktop",'
wait_until "five items in the program's dial" app_items_are 5

# The focus is back on the target select; row 1's remove button is six steps on.
press Tab 6
xdotool key Return
wait_until "four items in the program's dial" app_items_are 4
default_items_are 5 || fail "the default dial changed with the program's"

# Over the program's window the dial is its own.
start_target_window 500x400+250+150
xdotool mousemove 500 350
summon_dial
read -r count _ <<<"$(dial_rendered app 2)"
[[ $count == 4 ]] || fail "the program's dial rendered $count items, expected 4"
xdotool key Escape
wait_overlay_unmapped

# "恢复默认" asks first (a dialog of the desktop's, answered with Return) and then gives the
# program's dial the core's default dial of seven items. The focus is back on row 1's remove button:
# past rows 2 to 4 and "添加一格".
wait_until "the settings window to take the focus again" focus_is "$SETTINGS_WINDOW"
press Tab 22
xdotool key Return
wait_visible "请确认"
wait_until "the question to take the focus" focus_is "请确认"
xdotool key Return
wait_until "seven items in the program's dial" app_items_are 7
default_items_are 5 || fail "the reset changed the default dial"
echo "dial editor: ok"
