#!/usr/bin/env bash
# Keys in a Wayland session without a virtual keyboard (weston, as GNOME and KDE Plasma are), through
# a remote desktop portal of the tests' own (tools/desktop_stand_in remote-desktop) on the session's
# bus: a dial item "keys:control+c", picked by its digit, reaches the portal as evdev key codes in
# order, the desktop asks for consent once, and the second pick goes through the same session. The
# restore token the portal handed back is kept, readable by the user alone.
# e2e-session: weston
source "$(dirname "$0")/lib.sh"

[[ -n "${WAYLAND_DISPLAY:-}" && -n "${WESTON_SEAT_DISPLAY:-}" ]] || fail "not in a weston session"
[[ -x "$E2E_STAND_IN" ]] || fail "no $E2E_STAND_IN: build the target desktop_stand_in"
record=$E2E_WORK/portal
coproc PORTAL { "$E2E_STAND_IN" remote-desktop "$record" grant 2>&1; }
E2E_PIDS+=("$PORTAL_PID")
read -r -t 10 answer <&"${PORTAL[0]}" || fail "the portal stand-in did not start"
[[ $answer == ready ]] || fail "the portal stand-in said: $answer"

use_settings settings.json # four items; the second becomes control+c
settings=$XDG_CONFIG_HOME/org.gyrolune.GyroLune/settings.json
sed -i "s|\"open:$E2E_WORK/folders/two\"|\"keys:control+c\"|; s/\"launchHud\": true/\"launchHud\": false/" "$settings"
grep -qF '"keys:control+c"' "$settings" || fail "the fixture has no second item to change"
start_gyrolune app
wait_for_log app "[ui] boot main: "

# The seat's keys, typed as a person types them: weston gives them to the dial's window.
seat_key() { DISPLAY=$WESTON_SEAT_DISPLAY xdotool key "$1"; }
combo="key 29 down
key 46 down
key 46 up
key 29 up"
keys_arrived() { [[ $(grep -c '^key ' "$record" 2>/dev/null) == "$1" ]]; }

DISPLAY=$WESTON_SEAT_DISPLAY xdotool mousemove 700 500
pick_second() {
    "$E2E_PROGRAM" --toggle-dial
    dial_rendered app "$1" >/dev/null
    seat_key 2
    wait_for_nth_log app "keys sent: control+c" "$1"
}
pick_second 1
wait_until "the keys at the portal" keys_arrived 4
expected="create
select types=1 persist=2 token=-
start asked
$combo"
[[ $(cat "$record") == "$expected" ]] || fail "the portal saw: $(tr '\n' '|' <"$record")"

pick_second 2
wait_until "the second keys at the portal" keys_arrived 8
[[ $(cat "$record") == "$expected
$combo" ]] || fail "the second pick did not use the open session: $(tr '\n' '|' <"$record")"

token=$XDG_STATE_HOME/gyrolune/remote-desktop.token
[[ $(cat "$token") == token-1 ]] || fail "the token kept is: $(cat "$token")"
[[ $(stat -c %a "$token") == 600 ]] || fail "the token file's mode is $(stat -c %a "$token")"
echo "remote desktop keys: ok"
