#!/usr/bin/env bash
# The desktop portal that bound the summon key leaves the session bus (as when it crashes or is
# restarted): GyroLune says so in its log and its shortcut pane points to the toggle command,
# asking nothing of a portal that is not there; when the portal comes back it is asked once for a
# session and the binding again, the pane names the key the desktop chose, and its press opens the
# dial. A session the desktop closes later (its user took the shortcut back) is not asked for again.
# e2e-session: sway
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/lib_wayland.sh"

[[ -x "$E2E_STAND_IN" ]] || fail "no $E2E_STAND_IN: build the target desktop_stand_in"
start_portal_stand_in "$E2E_WORK/asked" Ctrl+Alt+G
asked() { paste -sd, "$E2E_WORK/asked"; }
# Shows the settings window again (a second launch), so that its pane reads the route anew.
show_settings() { "$E2E_PROGRAM" --settings >/dev/null 2>>"$E2E_WORK/second.err" || fail "--settings failed"; }

use_settings settings.json # summon shortcut Super+Shift+D
sed -i 's/"launchHud": true/"launchHud": false/' "$XDG_CONFIG_HOME/org.gyrolune.GyroLune/settings.json"
export GYROLUNE_DEBUG_PANE=shortcutSection
start_gyrolune app
wait_for_log app "global shortcuts portal: bound to Ctrl+Alt+G"
wait_for_log app "[ui] boot main: "
wait_for_log app "[ui] boot settings: "

portal_line="[ui] shortcut status: 按键由桌面决定，现在是 Ctrl+Alt+G"
shown_before=$(log_count app "$portal_line")
portal leave
wait_for_log app "global shortcuts portal: left the bus; the summon is the command gyrolune --toggle-dial until it returns"
show_settings
command_line="[ui] shortcut status: Wayland 会话里应用不能自己注册全局快捷键，这组按键不会生效。"
wait_for_log app "$command_line"
[[ $(asked) == "session,toggle-dial SHIFT+LOGO+d" ]] || fail "the portal was asked: $(asked)"

portal return
wait_for_log app "global shortcuts portal: back on the bus; asking it again"
wait_for_nth_log app "global shortcuts portal: bound to Ctrl+Alt+G" 2
show_settings
wait_for_nth_log app "$portal_line" $((shown_before + 1))
[[ $(asked) == "session,toggle-dial SHIFT+LOGO+d,session,toggle-dial SHIFT+LOGO+d" ]] ||
    fail "the portal was asked: $(asked)"

portal press toggle-dial
dial_rendered app 1 >/dev/null

portal close
wait_for_log app "global shortcuts portal: the desktop closed the session; the summon is the command gyrolune --toggle-dial"
show_settings
wait_for_nth_log app "$command_line" 2
[[ $(asked) == "session,toggle-dial SHIFT+LOGO+d,session,toggle-dial SHIFT+LOGO+d" ]] ||
    fail "the portal was asked again after it closed the session: $(asked)"
echo "portal leaving: ok"
