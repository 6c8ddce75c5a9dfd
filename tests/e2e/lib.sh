# Shared steps of the end-to-end tests, sourced by each test. A test runs on a display and a D-Bus
# session of its own (tests/e2e/run starts them) and gets the program as its first argument.
#
# Everything waits on something it can see: a line of the app log (mirrored to standard error
# because GYROLUNE_DEBUG_RUN is set), a window's map state, a process ending. Each wait polls with
# a deadline; none is a bare sleep.
set -euo pipefail

E2E_PROGRAM=${1:?usage: $0 PATH-TO-GYROLUNE}
E2E_WORK=$(mktemp -d "${TMPDIR:-/tmp}/gyrolune-e2e.XXXXXX")
E2E_TIMEOUT=${E2E_TIMEOUT:-30}
E2E_PIDS=()

e2e_cleanup() {
    local pid
    for pid in "${E2E_PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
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

# Starts the program with its standard error in $E2E_WORK/NAME.err; sets LAST_PID.
start_gyrolune() {
    local name=$1
    "$E2E_PROGRAM" 2>"$E2E_WORK/$name.err" >/dev/null &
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
