#!/usr/bin/env bash
# The summon shortcut as a Linux user reads it: with the stored default "CommandOrControl+Shift+D",
# the launch notice's keycaps and the dial's hint both read Super+Shift+D, and Super+Shift+D is the
# combination that opens the dial.
source "$(dirname "$0")/lib.sh"

use_settings settings.json # the default shortcut, as stored
start_ready app
log_has app "[ui] launch hud keys: Super+Shift+D" ||
    fail "the launch notice showed $(grep -F '[ui] launch hud keys: ' "$E2E_WORK/app.err")"

xdotool mousemove 700 500
summon_dial
dial_rendered app 1 >/dev/null
wait_until "the dial to take the focus" focus_is "$OVERLAY"
log_has app "[ui] dial hint: Super+Shift+D" ||
    fail "the dial hint showed $(grep -F '[ui] dial hint: ' "$E2E_WORK/app.err")"
xdotool key Escape
wait_overlay_unmapped
echo "key names: ok"
