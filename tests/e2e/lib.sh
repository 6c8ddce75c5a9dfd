# Shared steps of the end-to-end tests, sourced by each test. A test runs on a display and a D-Bus
# session of its own (tests/e2e/run starts them) and gets the program as its first argument.
#
# Everything waits on something it can see: a line of the app log (mirrored to standard error
# because GYROLUNE_DEBUG_RUN is set), a window's map state, a process ending. Each wait polls with
# a deadline; none is a bare sleep.
set -euo pipefail

E2E_PROGRAM=${1:?usage: $0 PATH-TO-GYROLUNE}
E2E_WORK=$(mktemp -d "${TMPDIR:-/tmp}/gyrolune-e2e.XXXXXX")
E2E_TIMEOUT=${E2E_TIMEOUT:-90}
E2E_PIDS=()

e2e_cleanup() {
    local pid
    for pid in "${E2E_PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${E2E_PIDS[@]}"; do wait "$pid" 2>/dev/null || true; done
    # The web process outlives the app by a moment and may still write its GL shader cache there.
    local try
    for try in 1 2 3 4 5 6 7 8 9 10; do
        rm -rf "$E2E_WORK" 2>/dev/null && return 0
        sleep 0.2
    done
    rm -rf "$E2E_WORK"
}
trap e2e_cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    local f
    for f in "$E2E_WORK"/*.err; do
        [[ -f "$f" ]] || continue
        echo "--- $f" >&2
        tail -n 40 "$f" >&2
    done
    exit 1
}

# A fresh home and XDG folders, as on a machine where GyroLune never ran.
export HOME=$E2E_WORK/home
export XDG_CONFIG_HOME=$E2E_WORK/config XDG_STATE_HOME=$E2E_WORK/state
export XDG_DATA_HOME=$E2E_WORK/data XDG_CACHE_HOME=$E2E_WORK/cache
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_STATE_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME"
export GYROLUNE_DEBUG_RUN=""
unset GYROLUNE_DEBUG_OPEN

# Polls `command...` until it succeeds; fails the test with `what` after the deadline.
wait_until() {
    local what=$1
    shift
    local deadline=$((SECONDS + E2E_TIMEOUT))
    until "$@"; do
        ((SECONDS < deadline)) || fail "timed out waiting for $what"
        sleep 0.1
    done
}

# Starts the program (with the arguments after NAME) with its standard error in $E2E_WORK/NAME.err;
# sets LAST_PID.
start_gyrolune() {
    local name=$1
    "$E2E_PROGRAM" "${@:2}" 2>"$E2E_WORK/$name.err" >/dev/null &
    LAST_PID=$!
    E2E_PIDS+=("$LAST_PID")
}

log_has() { grep -qF -- "$2" "$E2E_WORK/$1.err"; }
wait_for_log() { wait_until "\"$2\" in the log of $1" log_has "$1" "$2"; }

window_visible() { xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1; }
wait_visible() { wait_until "window \"$1\" mapped" window_visible "$1"; }
wait_hidden() { wait_until "window \"$1\" hidden" bash -c "! xdotool search --onlyvisible --name '^$1\$' >/dev/null 2>&1"; }

# Waits for `pid` to end and checks its exit code.
expect_exit() {
    local pid=$1 code=$2
    wait_until "process $pid to end" bash -c "! kill -0 $pid 2>/dev/null || [[ \$(ps -o stat= -p $pid) == Z* ]]"
    local got=0
    wait "$pid" || got=$?
    [[ $got == "$code" ]] || fail "process $pid ended with $got, expected $code"
}

# ---- what a desktop's panel offers on the session bus (tools/desktop_stand_in, beside the program)

E2E_STAND_IN=$(dirname "$E2E_PROGRAM")/desktop_stand_in
# Starts `desktop_stand_in tray` (a tray that shows the menu-bar item) or
# `desktop_stand_in notifications FILE` and waits until it owns its name.
start_stand_in() {
    [[ -x "$E2E_STAND_IN" ]] || fail "no $E2E_STAND_IN: build the target desktop_stand_in"
    "$E2E_STAND_IN" "$@" >"$E2E_WORK/stand-in-$1.out" 2>&1 &
    E2E_PIDS+=("$!")
    wait_until "the $1 stand-in on the bus" grep -qx ready "$E2E_WORK/stand-in-$1.out"
}

# ---- the menu-bar item over D-Bus (com.canonical.dbusmenu)

TRAY_MENU_PATH=/org/ayatana/NotificationItem/gyrolune_tray/Menu

# The unique bus name of the connection of process `pid`.
bus_name_of() {
    local pid=$1 name
    for name in $(gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
        --method org.freedesktop.DBus.ListNames | grep -oE "':[0-9.]+'" | tr -d "'"); do
        if gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
            --method org.freedesktop.DBus.GetConnectionUnixProcessID "$name" 2>/dev/null |
            grep -qE "\(uint32 $pid,\)"; then
            if gdbus introspect --session --dest "$name" --object-path "$TRAY_MENU_PATH" 2>/dev/null |
                grep -q com.canonical.dbusmenu; then
                echo "$name"
                return 0
            fi
        fi
    done
    return 1
}

menu_layout() {
    gdbus call --session --dest "$1" --object-path "$TRAY_MENU_PATH" \
        --method com.canonical.dbusmenu.GetLayout -- 0 -1 '@as []'
}

# The labels of the menu's items, one a line, separators as "-".
menu_labels() {
    menu_layout "$1" | grep -oP "<\(\d+, \{\K[^}]*" |
        sed -E "s/.*'label': <'([^']*)'>.*/\1/; s/.*'type': <'separator'>.*/-/"
}

# The properties of the item labelled `label`, as the dictionary text gdbus prints.
menu_item_properties() {
    menu_layout "$1" | grep -oP "<\(\d+, \{\K[^}]*" | grep -F "'label': <'$2'>"
}

# Clicks the item labelled `label`, as a desktop panel does.
click_menu() {
    local bus=$1 label=$2 id
    id=$(menu_layout "$bus" | grep -oP "\(\K\d+(?=, \{[^}]*'label': <'\Q$label\E'>)") ||
        fail "no menu item \"$label\""
    gdbus call --session --dest "$bus" --object-path "$TRAY_MENU_PATH" \
        --method com.canonical.dbusmenu.Event -- "$id" clicked '<"">' 0 >/dev/null
}

# ---- the overlay, the dial and strokes

E2E_FIXTURES=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/fixtures
E2E_HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
OVERLAY=GyroLune

# Folders the fixture dial opens, and a default handler for folders that records each folder it is
# asked to open in $E2E_WORK/opened, one a line.
install_folder_recorder() {
    mkdir -p "$E2E_WORK"/folders/{one,two,three,four} "$E2E_WORK/bin" "$XDG_DATA_HOME/applications"
    printf '#!/bin/sh\nprintf "%%s\\n" "$@" >>"%s/opened"\n' "$E2E_WORK" >"$E2E_WORK/bin/record"
    chmod +x "$E2E_WORK/bin/record"
    printf '[Desktop Entry]\nType=Application\nName=Recorder\nExec=%s %%f\nMimeType=inode/directory;\n' \
        "$E2E_WORK/bin/record" >"$XDG_DATA_HOME/applications/gyrolune-e2e-recorder.desktop"
    printf '[Default Applications]\ninode/directory=gyrolune-e2e-recorder.desktop\n' \
        >"$XDG_CONFIG_HOME/mimeapps.list"
    touch "$E2E_WORK/opened"
}
opened() { cat "$E2E_WORK/opened"; }
opened_is() { [[ "$(opened)" == "$1" ]]; }

# The settings file from tests/e2e/fixtures/NAME, its folders pointing into $E2E_WORK/folders.
use_settings() {
    local dir=$XDG_CONFIG_HOME/org.gyrolune.GyroLune
    mkdir -p "$dir"
    sed "s|@FOLDERS@|$E2E_WORK/folders|g" "$E2E_FIXTURES/$1" >"$dir/settings.json"
}

# A plain window of another application (WM_CLASS "e2e-target", "Xmessage") that has the focus.
start_target_window() {
    xmessage -name e2e-target -title e2e-target -geometry "${1:-400x300+300+200}" "GyroLune e2e" \
        >/dev/null 2>&1 &
    E2E_PIDS+=("$!")
    wait_until "the test window to take the focus" focus_is e2e-target
}
focus_is() { [[ "$(xdotool getwindowfocus getwindowname 2>/dev/null)" == "$1" ]]; }

# Starts the program and waits until its launch notice has played and the overlay is hidden again
# (a shortcut pressed while the notice shows only dismisses it). Sets OVERLAY_ID, the overlay's
# window, which the notice showed.
start_ready() {
    start_gyrolune "$1"
    wait_for_log "$1" "[ui] launch hud: playing"
    wait_until "the launch notice on screen" find_overlay
    wait_overlay_unmapped
}
# Starts GyroLune as NAME with its settings window booted on PANE, opens the window from the
# menu-bar item and waits until it has the focus. The item's bus name is left in TRAY_BUS.
open_settings_on() {  # name pane
    export GYROLUNE_DEBUG_PANE=$2
    start_ready "$1"
    wait_for_log "$1" "[ui] boot settings: pane=$2"
    TRAY_BUS=$(bus_name_of "$LAST_PID") || fail "the menu-bar item is not on the session bus"
    click_menu "$TRAY_BUS" "设置…"
    wait_visible "GyroLune 设置"
    wait_for_log "$1" "[ui] settings shown: pane=$2"
    wait_until "the settings window to take the focus" focus_is "GyroLune 设置"
}

find_overlay() { OVERLAY_ID=$(xdotool search --onlyvisible --name "^$OVERLAY\$" 2>/dev/null | head -n 1) && [[ -n "$OVERLAY_ID" ]]; }

# The overlay's map state, by its window: one cheap query, where a search by name asks the server
# about every window (and the server is busy while ink is drawn).
# Each listing is read whole: `| grep -q` under pipefail fails when grep leaves before the writer.
overlay_mapped() { [[ $(xwininfo -id "$OVERLAY_ID" 2>/dev/null) == *'Map State: IsViewable'* ]]; }
overlay_unmapped() { ! overlay_mapped; }
wait_overlay_mapped() { wait_until "the overlay mapped" overlay_mapped; }
wait_overlay_unmapped() { wait_until "the overlay unmapped" overlay_unmapped; }

summon_dial() { xdotool keydown Super_L keydown Shift_L key d keyup Shift_L keyup Super_L; }
# Moves the pointer to x,y, summons the dial and waits until the `n`th one (default the first) is
# drawn and has the keyboard.
open_dial_at() {
    xdotool mousemove "$1" "$2"
    summon_dial
    wait_for_nth_log app "[ui] dial rendered: " "${3:-1}"
    wait_until "the dial to take the focus" focus_is "$OVERLAY"
}

log_count() { grep -cF -- "$2" "$E2E_WORK/$1.err" || true; }
log_count_at_least() { (($(log_count "$1" "$2") >= $3)); }
# Waits for the `n`th line holding `text` in the log of `name`.
wait_for_nth_log() { wait_until "line $3 \"$2\" in the log of $1" log_count_at_least "$1" "$2" "$3"; }

# The `n`th "[ui] dial rendered" line of the log of `name`, as "COUNT X Y" (the centre in the
# overlay's viewport).
dial_rendered() {
    wait_for_nth_log "$1" "[ui] dial rendered: " "$2"
    grep -F "[ui] dial rendered: " "$E2E_WORK/$1.err" | sed -n "$2p" |
        sed -E 's/.*dial rendered: ([0-9]+) items( \(.*\))? at (-?[0-9]+),(-?[0-9]+).*/\1 \3 \4/'
}

# The screen position of the overlay's top-left corner, as "X Y".
overlay_origin() {
    xwininfo -id "$OVERLAY_ID" | awk '/Absolute upper-left X/ {x = $NF} /Absolute upper-left Y/ {y = $NF} END {print x, y}'
}

# The offset "DX DY" from the dial's centre of item `index` of `count`, by the page's own geometry.
dial_item_offset() { node "$E2E_HERE/dial_point.mjs" "$@"; }

# Strokes: the gesture pair (control+option: Control and Alt here) held through XTest, and pointer
# motion as XTest relative motion, the way a mouse moves it (a warp of the pointer is no motion).
hold_gesture_keys() { xdotool keydown Control_L keydown Alt_L; }
release_gesture_keys() { xdotool keyup Alt_L keyup Control_L; }

# Points "X Y" of a circle around (cx, cy) of radius r in n steps, clockwise from the top, steps
# `from` to `to` (0 to n: a closed circle).
circle_points() {
    awk -v cx="$1" -v cy="$2" -v r="$3" -v n="$4" -v from="${5:-0}" -v to="${6:-$4}" 'BEGIN {
        pi = atan2(0, -1)
        for (k = from; k <= to; k++) {
            a = -pi / 2 + 2 * pi * k / n
            printf "%d %d\n", int(cx + r * cos(a) + 1000.5) - 1000, int(cy + r * sin(a) + 1000.5) - 1000
        }
    }'
}

# The mean "X Y" of the points on standard input, rounded.
centroid() { awk '{ x += $1; y += $2; n++ } END { printf "%d %d\n", x / n + 0.5, y / n + 0.5 }'; }

# Moves the pointer through the points "X Y" on standard input, one XTest motion each. One run of
# xdotool a step: each step reaches the server before the next, and the listener, which reads the
# pointer's position as it handles a motion, sees every step where it happened.
trace_points() {
    local x y px py
    read -r px py < <(xdotool getmouselocation | sed -E 's/x:([0-9]+) y:([0-9]+).*/\1 \2/')
    while read -r x y; do
        xdotool mousemove_relative -- $((x - px)) $((y - py))
        px=$x py=$y
        sleep 0.01
    done
}

# ---- what the screen shows (the root window: with a compositing manager, its composited picture)

# The compositing manager of the test's display: "kwin", "picom" or "none" (tools/with-display says).
E2E_COMPOSITOR=${WITH_DISPLAY_COMPOSITOR:-none}

# A plain window filled with one colour ("#RRGGBB"), at geometry "+X+Y", W x H.
start_colour_window() {
    local colour=$1 x=$2 y=$3 w=$4 h=$5
    display -title e2e-colour -geometry "+$x+$y" -size "${w}x$h" "xc:$colour" >/dev/null 2>&1 &
    E2E_PIDS+=("$!")
    wait_visible e2e-colour
}

# The screen's pixel at (x, y) as "R G B".
screen_pixel() {
    import -window root -crop "1x1+$1+$2" -depth 8 txt:- |
        sed -nE '2s/^[^(]*\(([0-9]+),([0-9]+),([0-9]+).*/\1 \2 \3/p'
}

# Whether the pixel "R G B" is within `tolerance` of "#RRGGBB" in every channel.
pixel_near() {
    local r g b t=$3
    read -r r g b <<<"$1"
    local want=${2#\#}
    local wr=$((16#${want:0:2})) wg=$((16#${want:2:2})) wb=$((16#${want:4:2}))
    ((r - wr <= t && wr - r <= t && g - wg <= t && wg - g <= t && b - wb <= t && wb - b <= t))
}

# Saves the screen's box W x H at (x, y) as $E2E_WORK/NAME.png.
screen_box() {
    import -window root -crop "$2x$3+$4+$5" +repage "$E2E_WORK/$1.png"
}

# The number of pixels that differ (beyond 2% of the range) between the boxes A and B.
box_difference() {
    # compare exits 1 when the pictures differ; the count is what matters.
    { compare -metric AE -fuzz 2% "$E2E_WORK/$1.png" "$E2E_WORK/$2.png" null: 2>&1 || true; } |
        sed -E 's/[^0-9].*//'
}

# Waits until the box W x H at (x, y) looks the same twice in a row (an animation has ended).
box_settled() {
    screen_box settle-new "$@"
    if [[ -f "$E2E_WORK/settle-old.png" ]] && (($(box_difference settle-old settle-new) == 0)); then
        rm -f "$E2E_WORK/settle-old.png"
        return 0
    fi
    mv "$E2E_WORK/settle-new.png" "$E2E_WORK/settle-old.png"
    return 1
}
# Whether the box W x H at (x, y) now differs from the saved box NAME in more than `pixels` pixels.
box_changed() {
    local name=$1 pixels=$2
    shift 2
    screen_box changed-now "$@"
    (($(box_difference "$name" changed-now) > pixels))
}
wait_box_settled() { rm -f "$E2E_WORK/settle-old.png"; wait_until "the screen at $3,$4 to settle" box_settled "$@"; }
