#!/usr/bin/env bash
# The summon shortcut recorded with the keyboard in the real app: Alt+Super+K is saved, summons the
# dial, and Super+Shift+D is free again (it reaches the focused window); a preset that another X
# client holds is refused with the core's text, and the recorded shortcut keeps working.
source "$(dirname "$0")/lib.sh"

install_folder_recorder
use_settings settings.json # summon shortcut Super+Shift+D
SETTINGS_FILE=$XDG_CONFIG_HOME/org.gyrolune.GyroLune/settings.json
SETTINGS_WINDOW="GyroLune 设置"
open_settings_on app shortcutSection

stored() { grep -qF -- "$1" "$SETTINGS_FILE"; }

# The shortcut picker is the last Tab stop of the page, on its chosen keycap: one step back from
# the start; Left goes round to the recorder keycap, which it only focuses.
xdotool key --delay 80 shift+Tab Left Return
wait_for_log app "[ui] shortcut recorder: recording"
xdotool keydown alt keydown super key k keyup super keyup alt
wait_for_log app "[ui] settings save: ok"
wait_until "the recorded shortcut in the settings file" stored '"shortcut": "Option+Command+K",'

# The new shortcut summons the dial.
xdotool mousemove 900 560
xdotool keydown alt keydown super key k keyup super keyup alt
wait_for_nth_log app "dial summoned over: " 1
wait_overlay_mapped
xdotool key Escape
wait_overlay_unmapped

# The old one is nobody's now: it reaches the window in front.
stdbuf -oL xev -name e2e-keys -event keyboard >"$E2E_WORK/xev.out" 2>&1 &
E2E_PIDS+=("$!")
wait_until "the key window to show" window_visible e2e-keys
xdotool search --onlyvisible --name "^e2e-keys\$" windowactivate >/dev/null 2>&1 || true
wait_until "the key window to take the focus" focus_is e2e-keys
xdotool keydown super keydown shift key d keyup shift keyup super
wait_until "Super+Shift+D to reach the focused window" grep -q "(keysym 0x44, D)" "$E2E_WORK/xev.out"
[[ $(log_count app "dial summoned over: ") == 1 ]] || fail "Super+Shift+D still summons the dial"

# Another client holds Super+Shift+Space: picking that preset is refused and Alt+Super+K stays. (A
# key that another client grabs never reaches the page, so the recorder cannot be offered it.)
python3 "$E2E_HERE/hold_key.py" space super shift >"$E2E_WORK/hold.out" 2>&1 &
E2E_PIDS+=("$!")
wait_until "the other client to hold Super+Shift+Space" grep -q holding "$E2E_WORK/hold.out"
xdotool search --onlyvisible --name "^$SETTINGS_WINDOW\$" windowactivate >/dev/null 2>&1 || true
wait_until "the settings window to take the focus again" focus_is "$SETTINGS_WINDOW"
# The arrows choose as they move: from the recorder keycap, Left picks Super+Shift+Space.
xdotool key --delay 80 Left
wait_for_log app "[ui] settings save refused: 快捷键已被其他应用占用"
stored '"shortcut": "Option+Command+K",' || fail "the refused shortcut reached the settings file"

xdotool mousemove 700 500
xdotool keydown alt keydown super key k keyup super keyup alt
wait_for_nth_log app "dial summoned over: " 2
wait_overlay_mapped
echo "settings shortcut: ok"
