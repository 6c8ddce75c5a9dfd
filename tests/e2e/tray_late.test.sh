#!/usr/bin/env bash
# A tray that comes after the start (a panel started later): GyroLune notices it, says so in the
# log, its item registers with it, and the settings window, open meanwhile, stops saying there is
# no tray and hides its own "退出".
source "$(dirname "$0")/lib.sh"

use_settings settings.json # the tutorial completed, the summon shortcut free

# The items the tray stand-in has been given.
registered_items() {
    gdbus call --session --dest org.kde.StatusNotifierWatcher --object-path /StatusNotifierWatcher \
        --method org.freedesktop.DBus.Properties.Get org.kde.StatusNotifierWatcher \
        RegisteredStatusNotifierItems 2>/dev/null
}
item_registered() { [[ "$(registered_items)" == *"$(bus_name_of "$app")"* ]]; }

start_ready app
app=$LAST_PID
log_has app "tray registered: false (no StatusNotifierItem host" || fail "the log did not say why"
"$E2E_PROGRAM" --settings || fail "--settings did not reach the instance"
wait_visible "GyroLune 设置"
wait_for_log app "[ui] settings reach: no tray, quit at "

start_stand_in tray
wait_for_log app "tray registered: true (a tray came after the start)"
wait_until "the item to register with the tray" item_registered
wait_for_log app "[ui] settings reach: a tray"
[[ $(log_count app "tray registered: true") == 1 ]] || fail "the arrival was logged more than once"
echo "tray late: ok"
