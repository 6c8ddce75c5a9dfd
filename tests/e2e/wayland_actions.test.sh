#!/usr/bin/env bash
# Every kind of dial action in a Wayland session (sway, headless; GyroLune its native client), each
# picked from the dial by its number key and its effect looked for where it lands: applications,
# files, folders and URLs reach the handlers the desktop names, volume and mute the sound server's
# default output, brightness and a key combination reach sway's bindings as keys of the virtual
# keyboard, a Shortcuts shortcut runs, the settings window opens as a window of sway's; the
# screenshot lets the user drag a region with slurp and grim saves exactly that region (no X11
# tool: there is no X server; Escape there is a cancel, told to nobody; the desktop's screenshot
# portal, where one runs, comes first); the lock is swaylock's (sway has no screen saver of its
# own), on screen. With none of these tools, the screenshot and the lock are refused in words that
# say what is missing.
# e2e-session: sway
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/lib_wayland.sh"

[[ -n "${WAYLAND_DISPLAY:-}" && -z "${DISPLAY:-}" ]] || fail "not in a Wayland session of its own"
for tool in slurp swaylock pulseaudio pactl; do
    command -v "$tool" >/dev/null || fail "$tool is missing (run scripts/setup --test)"
done
# The seat's pointer (the rig's virtual pointer) and a keyboard held for the whole test (without
# one the seat gives no surface the keyboard between two wtype runs).
start_virtual_pointer
hold_keyboard

# What sway's own bindings run goes to a folder sway's user may write (sway runs as nobody when
# the test runs as root).
chmod 711 "$E2E_WORK"
notes=$E2E_WORK/sway-notes
mkdir -m 777 "$notes"
swaymsg -q "bindsym Mod4+Shift+d exec $E2E_PROGRAM --toggle-dial" || fail "sway took no binding"
for way in Up Down; do
    swaymsg -q "bindsym XF86MonBrightness$way exec echo $way >>$notes/brightness" ||
        fail "sway took no brightness binding"
done
swaymsg -q "bindsym Ctrl+Mod1+k exec echo ctrl-alt-k >>$notes/keys" || fail "sway took no key binding"
summon() { wtype -M logo -M shift d -m shift -m logo; }
# A number key, typed by a keyboard that stays: when the keyboard last typed with goes, sway leaves
# the seat with no keyboard's keymap to hand to the next client (and slurp, given none, crashes),
# which a desktop with a real keyboard never does.
type_digit() {
    wtype "$1" -s 3600000 &
    E2E_PIDS+=("$!")
}

# Handlers the desktop names: folders (install_folder_recorder), text files and https URLs, and an
# application's entry; each records what it was given in $E2E_WORK/opened.
install_folder_recorder
entry() {  # name, command line, MIME types
    printf '[Desktop Entry]\nType=Application\nName=%s\nExec=%s\nMimeType=%s\n' "$1" "$2" "$3" \
        >"$XDG_DATA_HOME/applications/gyrolune-e2e-$1.desktop"
}
entry files "$E2E_WORK/bin/record %f" "text/plain;"
entry web "$E2E_WORK/bin/record %u" "x-scheme-handler/https;"
entry app "$E2E_WORK/bin/record launched-app" ""
printf 'text/plain=gyrolune-e2e-files.desktop\nx-scheme-handler/https=gyrolune-e2e-web.desktop\n' \
    >>"$XDG_CONFIG_HOME/mimeapps.list"
echo "a note" >"$E2E_WORK/note.txt"
# A Shortcuts tool with one shortcut, which records its runs too.
printf '#!/bin/sh\ncase "$1" in list) echo 早安 ;; run) echo "shortcut $2" >>"%s/opened" ;; esac\n' \
    "$E2E_WORK" >"$E2E_WORK/bin/shortcuts"
chmod +x "$E2E_WORK/bin/shortcuts"
last_opened_is() { [[ "$(tail -n 1 "$E2E_WORK/opened")" == "$*" ]]; }

# A sound server of the test's own with a null sink as the default output, at half volume.
pulse=$E2E_WORK/pulse
mkdir -p "$pulse"
export PULSE_SERVER=unix:$pulse/native
env XDG_RUNTIME_DIR="$pulse" PULSE_RUNTIME_PATH="$pulse" HOME="$pulse" pulseaudio -n \
    --daemonize=no --exit-idle-time=-1 --disable-shm \
    --load="module-native-protocol-unix auth-anonymous=1" >"$E2E_WORK/pulse.log" 2>&1 &
E2E_PIDS+=("$!")
wait_until "the sound server" pactl info
pactl load-module module-null-sink sink_name=e2e >/dev/null
pactl set-default-sink e2e
pactl set-sink-volume e2e 32768
volume_is() { [[ "$(pactl get-sink-volume e2e | grep -oE '[0-9]+ /' | head -n 1)" == "$1 /" ]]; }
mute_is() { [[ "$(pactl get-sink-mute e2e)" == "Mute: $1" ]]; }

keys_reached_sway() { [[ "$(cat "$notes/keys" 2>/dev/null)" == ctrl-alt-k ]]; }
settings_window_shown() { [[ $(swaymsg -t get_tree) == *'"name": "GyroLune 设置"'* ]]; }
brightness_is() { [[ "$(paste -sd ' ' "$notes/brightness" 2>/dev/null)" == "$*" ]]; }

# swaylock in a colour of its own, to be seen on screen.
mkdir -p "$XDG_CONFIG_HOME/swaylock"
echo "color=ff00ff" >"$XDG_CONFIG_HOME/swaylock/config"

# Whether the dial's toast shows, in its band at the top of the screen.
toast_shown() {
    shot "$1"
    local band=1300x70+310+10 differing
    differing=$({ compare -metric AE -fuzz 2% "$E2E_WORK/empty.png[$band]" "$E2E_WORK/$1.png[$band]" null: 2>&1 || true; } |
        sed -E 's/[^0-9].*//')
    ((differing > 1000))
}

# The screenshot's region, dragged in slurp's selection once it lightens the screen (all of it, the
# corner too, where no dial reaches): (400,300) to (700,500), both corners in. The picture grim
# saved holds that region.
slurp_on_screen() { pgrep -x slurp >/dev/null && shot slurp && [[ "$(shot_pixel slurp 5 5)" != "$(shot_pixel empty 5 5)" ]]; }
drag_region() {
    wait_until "slurp's selection on screen" slurp_on_screen
    pointer move 400 300
    pointer press
    pointer move 550 400
    pointer move 700 500
    pointer release
    pointer move 960 540
}
# Where the user-dirs file puts the pictures (the home folder is the user database's, not $HOME).
pictures=$E2E_WORK/pictures
printf 'XDG_PICTURES_DIR="%s"\n' "$pictures" >"$XDG_CONFIG_HOME/user-dirs.dirs"
saved_region_is() {
    local picture
    picture=$(find "$pictures" -name '截图 *.png' 2>/dev/null | head -n 1)
    [[ -n "$picture" && "$(identify -format '%wx%h' "$picture")" == "$1" ]]
}
# Escape in slurp's selection: a cancel, which is only logged (no notice says it failed).
drop_region() {
    wait_until "slurp's selection on screen" slurp_on_screen
    wtype -k Escape -s 3600000 &
    E2E_PIDS+=("$!")
}
cancelled_quietly() { log_has app "screenshot cancelled: slurp: " && ! log_has app "screenshot FAILED"; }
# With the desktop's screenshot portal on the bus, it is asked first (and lets the user pick).
portal_took_it() {
    log_has app "screenshot saved: file://$E2E_WORK/portal-shot.png" &&
        [[ "$(cat "$E2E_WORK/portal.log")" == "screenshot interactive=true modal=true" ]]
}
locked() { shot locked && [[ "$(shot_pixel locked 960 540)" == "255 0 255" ]]; }

# The table: each row's action goes on the dial in row order (its number key picks it), then runs
# `then` (what the user does next, or "-") and waits until `check` holds.
rows=(
    "app:$XDG_DATA_HOME/applications/gyrolune-e2e-app.desktop|-|last_opened_is launched-app"
    "open:$E2E_WORK/note.txt|-|last_opened_is $E2E_WORK/note.txt"
    "open:$E2E_WORK/folders/two|-|last_opened_is $E2E_WORK/folders/two"
    "url:https://example.org/a?b=1|-|last_opened_is https://example.org/a?b=1"
    "sys.volume.up|-|volume_is 36864"
    "sys.volume.down|-|volume_is 32768"
    "sys.mute|-|mute_is yes"
    "sys.brightness.up|-|brightness_is Up"
    "sys.brightness.down|-|brightness_is Up Down"
    "sys.screenshot|drag_region|saved_region_is 301x201"
    "sys.screenshot|drop_region|cancelled_quietly"
    "sys.screenshot|-|portal_took_it"
    "keys:control+option+k|-|keys_reached_sway"
    "shortcuts:早安|-|last_opened_is shortcut 早安"
    "dial.settings|-|settings_window_shown"
    "sys.lock|-|locked"
)
# Two dials: the first ten rows, then the rest (a ring holds ten items at most).
write_dial() {  # first row, last row
    local actions=() i
    for ((i = $1; i <= $2; i++)); do actions+=("${rows[i]%%|*}"); done
    node - "$XDG_CONFIG_HOME/org.gyrolune.GyroLune/settings.json" "${actions[@]}" <<'EOF'
const fs = require("node:fs");
const [file, ...actions] = process.argv.slice(2);
const settings = JSON.parse(fs.readFileSync(file, "utf8"));
settings.dialMenu = actions.map((action, i) => ({ icon: "gear", label: `项${i + 1}`, action, items: [] }));
fs.writeFileSync(`${file}.new`, JSON.stringify(settings, null, 2));
fs.renameSync(`${file}.new`, file);
EOF
}

# Starts GyroLune as NAME (with PATH for its search path, when given) and waits until its launch
# notice has gone.
start_instance() {
    instance=$1 summons=0
    PATH=${2:-$PATH} start_gyrolune "$instance"
    wait_for_log "$instance" "[ui] launch hud: playing"
    wait_until "the launch notice on screen" differs_from_empty "launch-$instance"
    wait_until "the launch notice to go" screen_empty "launch-gone-$instance"
}
# Opens the dial at the screen's centre and types DIGIT.
pick() {
    local cx cy
    summons=$((summons + 1))
    pointer move 960 540
    summon
    read -r _ cx cy <<<"$(dial_rendered "$instance" "$summons")"
    [[ "$cx $cy" == "960 540" ]] || fail "dial $summons rendered at $cx,$cy"
    type_digit "$1"
}

use_settings settings.json
pointer move 960 540 # where every dial opens: the screen with the pointer there is "empty"
shot empty

# With no way to capture or lock (no portal, no screen saver of the desktop's own, nothing on the
# search path), both are refused while the dial shows, and its toast says what is missing; nothing
# claims a picture or a locked screen.
write_dial 10 15
start_instance bare "$E2E_WORK/bin"
# sway copies screens for grim: it and slurp are what this desktop needs.
for refusal in "1|sys.screenshot → 截不了图：找不到截图工具（这个桌面要有截图门户，或者装上 grim 和 slurp）" \
    "6|sys.lock → 锁不了屏幕：找不到锁屏服务（Wayland 桌面自己不带锁屏的，要装上 swaylock）"; do
    pick "${refusal%%|*}"
    wait_for_log bare "[ui] dial action failed: ${refusal#*|}"
    wait_until "the dial's toast to say why" toast_shown "toast-${refusal%%|*}"
    wtype -k Escape
    wait_until "the dial to leave the screen" screen_empty "refused-${refusal%%|*}"
done
log_has bare "screenshot FAILED" && fail "a screenshot was tried"
log_has bare "lock FAILED" && fail "a lock was tried"
"$E2E_PROGRAM" --quit
expect_exit "$LAST_PID" 0

write_dial 0 9
start_instance app "$E2E_WORK/bin:$PATH"
run_row() {  # row index, digit
    local action then check
    IFS='|' read -r action then check <<<"${rows[$1]}"
    pick "$2"
    [[ $then == - ]] || $then
    # shellcheck disable=SC2086 # the check is a command and its words
    wait_until "$action to take effect ($check)" $check
    log_has app "dial action failed: $action" && fail "$action failed: $(grep -F "dial action failed" "$E2E_WORK/app.err")"
    # The settings window (tiled over the whole output) and the lock cover the screen.
    [[ $action == sys.lock || $action == dial.settings ]] ||
        wait_until "the dial to leave the screen after $action" screen_empty "after-$summons"
    echo "ok: $action"
}
for i in 0 1 2 3 4 5 6 7 8 9; do run_row "$i" $(((i + 1) % 10)); done
grep -q "screenshot saved: $pictures/截图 " "$E2E_WORK/app.err" || fail "the screenshot was not saved by a tool"

write_dial 10 15
wait_for_log app "settings file changed by another program; read again"
run_row 10 1
start_stand_in screenshot "$E2E_WORK/portal.log" "file://$E2E_WORK/portal-shot.png"
for i in 11 12 13 14 15; do run_row "$i" $((i - 9)); done
log_has app "lock FAILED" && fail "the lock said it failed: $(grep -F "lock FAILED" "$E2E_WORK/app.err")"
echo "wayland actions: ok"
