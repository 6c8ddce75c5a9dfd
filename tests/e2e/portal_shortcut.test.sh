#!/usr/bin/env bash
# The summon shortcut through the desktop portal's global shortcuts, against a portal of the
# tests' own (tools/desktop_stand_in portal) on the session's bus: GyroLune binds the stored
# shortcut with it as the preferred trigger, takes the key the desktop chose (at binding and when
# the desktop changes it later), and the portal's Activated signal for its shortcut opens the dial
# as the summon key does; one for another shortcut does nothing.
# e2e-session: sway
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/lib_wayland.sh"

[[ -x "$E2E_STAND_IN" ]] || fail "no $E2E_STAND_IN: build the target desktop_stand_in"
start_portal_stand_in "$E2E_WORK/bound" Ctrl+Alt+G

use_settings settings.json # summon shortcut Super+Shift+D
# No launch notice: a summon while it shows only dismisses it.
sed -i 's/"launchHud": true/"launchHud": false/' "$XDG_CONFIG_HOME/org.gyrolune.GyroLune/settings.json"
start_gyrolune app
wait_for_log app "global shortcuts portal: bound to Ctrl+Alt+G"
[[ $(cat "$E2E_WORK/bound") == $'session\ntoggle-dial SHIFT+LOGO+d' ]] ||
    fail "bound as: $(cat "$E2E_WORK/bound")"
wait_for_log app "[ui] boot main: "

# The desktop's signals arrive in order: once its later change is seen, the foreign press was too.
portal press some-other-shortcut
portal change Super+F12
wait_for_log app "global shortcuts portal: now bound to Super+F12"
[[ $(log_count app "[ui] dial rendered: ") == 0 ]] || fail "another shortcut's press opened a dial"

portal press toggle-dial
dial_rendered app 1 >/dev/null
echo "portal shortcut: ok"
