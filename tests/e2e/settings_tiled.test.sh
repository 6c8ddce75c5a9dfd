#!/usr/bin/env bash
# The settings window under a tiling compositor (sway, headless) beside two other windows: sway
# would tile it into a column of a third of the screen, narrower than its minimum of 780 pixels,
# and cut off the right part of every pane. It floats instead, whole on the screen at its own
# size, and floating it can still be resized (down to its minimum, no further), as at each showing.
# e2e-session: sway
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/lib_wayland.sh"

[[ -n "${WAYLAND_DISPLAY:-}" && -z "${DISPLAY:-}" ]] || fail "not in a Wayland session of its own"
command -v weston-terminal >/dev/null || fail "weston-terminal is missing (run scripts/setup --test)"
start_virtual_pointer
hold_keyboard

SETTINGS_WINDOW="GyroLune 设置"
# The sway node of the window titled $1, as one line of JSON ("" while there is none).
node_of() {
    swaymsg -t get_tree | jq -c --arg name "$1" \
        '[recurse(.nodes[]?, .floating_nodes[]?) | select(.name == $name)] | first // empty'
}
tiled_windows() {
    [[ "$(swaymsg -t get_tree | jq '[recurse(.nodes[]?) | select(.type == "con" and .pid != null)] | length')" -ge "$1" ]]
}
for n in 1 2; do
    weston-terminal >"$E2E_WORK/terminal-$n.out" 2>&1 &
    E2E_PIDS+=("$!")
done
wait_until "two windows tiled side by side" tiled_windows 2

install_folder_recorder
use_settings settings.json # the tutorial done: the launch notice plays, no window shows
start_gyrolune app
wait_for_log app "[ui] launch hud: playing"
"$E2E_PROGRAM" --settings || fail "gyrolune --settings failed"
settings_shown() { [[ -n "$(node_of "$SETTINGS_WINDOW")" ]]; }
wait_until "the settings window mapped" settings_shown
# Floating at its own size, inside the screen: every pane reachable.
floating_whole() {
    local node
    node=$(node_of "$SETTINGS_WINDOW")
    [[ "$(jq -r .type <<<"$node")" == floating_con ]] &&
        (($(jq .rect.width <<<"$node") >= 780)) &&
        (($(jq '.rect.x + .rect.width' <<<"$node") <= 1920))
}
wait_until "the settings window floating, whole" floating_whole
(($(swaymsg -t get_tree | jq '[recurse(.nodes[]?) | select(.type == "con" and .pid != null)] | length') == 2)) ||
    fail "the settings window was tiled: $(node_of "$SETTINGS_WINDOW")"

# The fixed size was only for the map: it follows a resize, down to its minimum and no further.
width_is() { [[ "$(node_of "$SETTINGS_WINDOW" | jq .rect.width)" == "$1" ]]; }
# sway's rect holds its border too: a few pixels beyond the window's own 780.
near_minimum() { (($(node_of "$SETTINGS_WINDOW" | jq '.rect.width - 780 | fabs') <= 8)); }
swaymsg -q "[title=\"^$SETTINGS_WINDOW\$\"] resize set width 1000 px" || fail "sway took no resize"
wait_until "the settings window 1000 pixels wide" width_is 1000
swaymsg -q "[title=\"^$SETTINGS_WINDOW\$\"] resize set width 500 px" || true
wait_until "the settings window back at its minimum" near_minimum
[[ -z "${E2E_SHOT:-}" ]] || shot "$(basename "$E2E_SHOT" .png)"
kill -TERM "$LAST_PID"
expect_exit "$LAST_PID" 0
echo "settings tiled: ok"
