#!/usr/bin/env bash
# A desktop portal that will not take the summon key (tools/desktop_stand_in portal … REFUSAL): the
# user cancels the session or the binding, the desktop fails the session, or its portal has no
# global shortcuts at all (as sway's own has none). Each time GyroLune says in its log why, asks
# no more, its shortcut pane tells the user to bind `gyrolune --toggle-dial` in the desktop's
# settings, and that command opens the dial.
# e2e-session: sway
source "$(dirname "$0")/lib.sh"

[[ -x "$E2E_STAND_IN" ]] || fail "no $E2E_STAND_IN: build the target desktop_stand_in"
use_settings settings.json # summon shortcut Super+Shift+D
# No launch notice: a summon while it shows only dismisses it.
sed -i 's/"launchHud": true/"launchHud": false/' "$XDG_CONFIG_HOME/org.gyrolune.GyroLune/settings.json"
export GYROLUNE_DEBUG_PANE=shortcutSection
command_route="; the summon is the command gyrolune --toggle-dial"
pane_line="[ui] shortcut status: Wayland 会话里应用不能自己注册全局快捷键，这组按键不会生效。"

# refusal | the log's reason | what the portal was asked, one call a line
cases=(
    "session-cancelled|global shortcuts portal: no session (answer 1: cancelled)|session"
    "session-failed|global shortcuts portal: no session (answer 2: failed)|session"
    "bind-cancelled|global shortcuts portal: binding refused (answer 1: cancelled)|session,toggle-dial SHIFT+LOGO+d"
    "no-shortcuts|global shortcuts portal: none (|"
)
for case in "${cases[@]}"; do
    IFS='|' read -r refusal reason asked <<<"$case"
    name=app-$refusal
    record=$E2E_WORK/asked-$refusal
    : >"$record"
    "$E2E_STAND_IN" portal "$record" "Ctrl+Alt+G" "$refusal" >"$E2E_WORK/portal-$refusal.out" 2>&1 &
    portal_pid=$!
    E2E_PIDS+=("$portal_pid")
    wait_until "the $refusal portal on the bus" grep -qx ready "$E2E_WORK/portal-$refusal.out"

    start_gyrolune "$name"
    app_pid=$LAST_PID
    wait_for_log "$name" "$reason"
    grep -F -- "$reason" "$E2E_WORK/$name.err" | grep -qF -- "$command_route" ||
        fail "$refusal: the reason does not name the command: $(grep -F -- "$reason" "$E2E_WORK/$name.err")"
    wait_for_log "$name" "[ui] boot main: "
    wait_for_log "$name" "[ui] boot settings: "

    # The settings window, shown by a second launch, reads the session's route as it shows.
    "$E2E_PROGRAM" --settings 2>>"$E2E_WORK/$name-second.err" >/dev/null ||
        fail "$refusal: the second launch failed"
    wait_for_log "$name" "[ui] settings shown: pane=shortcutSection"
    wait_for_log "$name" "$pane_line"

    "$E2E_PROGRAM" --toggle-dial 2>>"$E2E_WORK/$name-second.err" >/dev/null ||
        fail "$refusal: --toggle-dial failed"
    dial_rendered "$name" 1 >/dev/null

    # Asked once, whatever came between: no retry after the refusal.
    [[ $(paste -sd, "$record") == "$asked" ]] ||
        fail "$refusal: the portal was asked: $(paste -sd, "$record")"
    [[ $(log_count "$name" "global shortcuts portal: ") == 1 ]] ||
        fail "$refusal: the log says: $(grep -F "global shortcuts portal: " "$E2E_WORK/$name.err")"

    kill "$app_pid" "$portal_pid"
    wait "$app_pid" "$portal_pid" 2>/dev/null || true
    # Without a tray host the tray item makes no status icon, which a Wayland display cannot show:
    # none at the start, none to take down at SIGTERM.
    ! log_has "$name" "Gtk-CRITICAL" || fail "$refusal: $(grep -F Gtk-CRITICAL "$E2E_WORK/$name.err")"
done
echo "portal refusal: ok"
