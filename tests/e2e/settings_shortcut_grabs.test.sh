#!/usr/bin/env bash
# The shortcut recorder and the X grabs in the real app: a combination another X client grabs ends
# the recording with a word; the current summon shortcut, whose grab is let go while recording, is
# recorded instead of opening the dial, and summons it again afterwards.
source "$(dirname "$0")/lib.sh"

use_settings settings.json # summon shortcut Super+Shift+D
SETTINGS_FILE=$XDG_CONFIG_HOME/org.gyrolune.GyroLune/settings.json
stored() { grep -qF -- "$1" "$SETTINGS_FILE"; }

# Another client holds Control+Alt+J before the window opens.
python3 "$E2E_HERE/hold_key.py" j control alt >"$E2E_WORK/hold.out" 2>&1 &
E2E_PIDS+=("$!")
wait_until "the other client to hold Control+Alt+J" grep -q holding "$E2E_WORK/hold.out"
open_settings_on app shortcutSection

# The shortcut picker is the last Tab stop of the page, on its chosen keycap: one step back from
# the start; Left goes round to the recorder keycap, which it only focuses. The held keys never
# reach the page; the focus-out their grab causes says why.
xdotool key --delay 80 shift+Tab Left Return
wait_for_log app "[ui] shortcut recorder: recording"
xdotool keydown control keydown alt key j keyup alt keyup control
wait_for_log app "[ui] shortcut recorder: stopped: 这组按键被别的程序占着，换一组"
stored '"shortcut": "CommandOrControl+Shift+D",' || fail "the held combination changed the shortcut"

# The keycap keeps the focus: Return records again, and the current shortcut's own keys arrive.
xdotool key Return
wait_for_nth_log app "[ui] shortcut recorder: recording" 2
xdotool keydown super keydown shift key d keyup shift keyup super
wait_for_log app "[ui] settings save: ok"
wait_until "the recorded shortcut in the settings file" stored '"shortcut": "Shift+Command+D",'
[[ $(log_count app "dial summoned over: ") == 0 ]] || fail "the recorded keys opened the dial"

# The grab is back: the same keys summon the dial.
xdotool mousemove 900 560
xdotool keydown super keydown shift key d keyup shift keyup super
wait_for_nth_log app "dial summoned over: " 1
wait_overlay_mapped
echo "settings shortcut grabs: ok"
