#!/usr/bin/env bash
# A desktop portal that is slow to come: one that D-Bus starts on GyroLune's first call and that
# takes seconds to be ready is waited for, not taken as absent; one that comes on the bus only after
# GyroLune was told there is none is asked once when its name appears. Either way the stored
# shortcut is bound as the preferred trigger, and the desktop's key opens the dial, whose hint
# names the key the desktop chose.
# e2e-session: sway
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/lib_wayland.sh"

[[ -x "$E2E_STAND_IN" ]] || fail "no $E2E_STAND_IN: build the target desktop_stand_in"
use_settings settings.json # summon shortcut Super+Shift+D
# No launch notice: a summon while it shows only dismisses it.
sed -i 's/"launchHud": true/"launchHud": false/' "$XDG_CONFIG_HOME/org.gyrolune.GyroLune/settings.json"

# A session bus of its own that starts the portal on first use, two seconds late.
mkdir -p "$E2E_WORK/services"
cat >"$E2E_WORK/activating.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path=$E2E_WORK/activating-bus</listen>
  <auth>EXTERNAL</auth>
  <servicedir>$E2E_WORK/services</servicedir>
  <policy context="default">
    <allow user="*"/>
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF
# The portal as D-Bus starts it: on its starter bus, ready two seconds later.
cat >"$E2E_WORK/slow-portal" <<PORTAL
#!/bin/sh
sleep 2
DBUS_SESSION_BUS_ADDRESS=\$DBUS_STARTER_ADDRESS exec "$(realpath "$E2E_STAND_IN")" portal "$E2E_WORK/asked-activated" Ctrl+Alt+H
PORTAL
chmod +x "$E2E_WORK/slow-portal"
printf '[D-BUS Service]\nName=org.freedesktop.portal.Desktop\nExec=%s\n' "$E2E_WORK/slow-portal" \
    >"$E2E_WORK/services/portal.service"
dbus-daemon --config-file="$E2E_WORK/activating.conf" --fork --print-pid=3 3>"$E2E_WORK/activating.pid" ||
    fail "the activating bus did not start"
E2E_PIDS+=("$(cat "$E2E_WORK/activating.pid")")
DBUS_SESSION_BUS_ADDRESS=unix:path=$E2E_WORK/activating-bus start_gyrolune activated
activated=$LAST_PID
wait_for_log activated "global shortcuts portal: bound to Ctrl+Alt+H"
log_has activated "global shortcuts portal: none" && fail "the starting portal was taken as absent"
[[ $(paste -sd, "$E2E_WORK/asked-activated") == "session,toggle-dial SHIFT+LOGO+d" ]] ||
    fail "the activated portal was asked: $(paste -sd, "$E2E_WORK/asked-activated")"
kill "$activated"
wait "$activated" 2>/dev/null || true

# No portal at the start; one comes later.
start_gyrolune app
wait_for_log app "global shortcuts portal: none ("
wait_for_log app "[ui] boot main: "

start_portal_stand_in "$E2E_WORK/asked" Ctrl+Alt+G

wait_for_log app "global shortcuts portal: came on the bus; asking it once more"
wait_for_log app "global shortcuts portal: bound to Ctrl+Alt+G"
[[ $(paste -sd, "$E2E_WORK/asked") == "session,toggle-dial SHIFT+LOGO+d" ]] ||
    fail "the portal was asked: $(paste -sd, "$E2E_WORK/asked")"

portal press toggle-dial
dial_rendered app 1 >/dev/null
log_has app "[ui] dial hint: Ctrl+Alt+G" ||
    fail "the dial hint showed $(grep -F '[ui] dial hint: ' "$E2E_WORK/app.err")"
echo "portal late: ok"
