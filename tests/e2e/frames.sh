# The frame rig (tools/frame_rig.cpp, built beside the program) for the tests of what each frame on
# the screen shows, sourced after lib.sh. Set E2E_FRAMES_DIR to keep every run's report and the
# frames that broke a rule there (the test's own folder goes when it ends). Set E2E_FRAMES_ALL to
# go on past a run with bad frames, so that every run of the test reports; the test then fails at
# its frames_done.

FRAME_RIG=$(dirname "$E2E_PROGRAM")/frame_rig
[[ -x "$FRAME_RIG" ]] || fail "no frame rig beside the program ($FRAME_RIG): build the target frame_rig"
FRAMES_RUN=0
FRAMES_FAILED=()

# Runs the rig on the script on standard input as run NAME; its report stays in
# $E2E_WORK/NAME.frames. Fails the test with the report when a frame broke a rule.
frames() {
    local name=$1 status=0
    FRAMES_RUN=$((FRAMES_RUN + 1))
    mkdir -p "$E2E_WORK/$name"
    "$FRAME_RIG" --keep "$E2E_WORK/$name" >"$E2E_WORK/$name.frames" || status=$?
    frames_keep "$name"
    ((status == 0)) || frames_failed "$name"
}

frames_failed() {
    local what="frames of $1 ($E2E_COMPOSITOR):"$'\n'"$(frames_report "$1")"
    [[ -n "${E2E_FRAMES_ALL:-}" ]] || fail "$what"
    echo "FAIL (going on): $what" >&2
    FRAMES_FAILED+=("$1")
}

# Fails the test when a run had bad frames (with E2E_FRAMES_ALL set; otherwise it failed there).
frames_done() {
    ((${#FRAMES_FAILED[@]} == 0)) || fail "bad frames in: ${FRAMES_FAILED[*]}"
}

# Starts the rig in the background on the script on standard input (for a showing that something
# other than the rig's own input causes); frames_wait NAME waits for it as frames does. The rig
# says "waiting for" once it watches for a window of its script's `named` step.
frames_start() {
    local name=$1
    FRAMES_RUN=$((FRAMES_RUN + 1))
    mkdir -p "$E2E_WORK/$name"
    # A job in the background reads /dev/null unless told otherwise.
    cat >"$E2E_WORK/$name.script"
    "$FRAME_RIG" --keep "$E2E_WORK/$name" <"$E2E_WORK/$name.script" >"$E2E_WORK/$name.frames" &
    FRAMES_PID=$!
    E2E_PIDS+=("$FRAMES_PID")
    wait_until "the frame rig to watch ($name)" grep -q '^waiting for' "$E2E_WORK/$name.frames"
}
frames_wait() {
    local name=$1 status=0
    wait "$FRAMES_PID" || status=$?
    frames_keep "$name"
    ((status == 0)) || frames_failed "$name"
}

# The rig's report of run NAME: its first 12 bad frames and its summary lines.
frames_report() {
    { grep '^bad' "$E2E_WORK/$1.frames" | head -n 12; grep -v '^bad' "$E2E_WORK/$1.frames"; } |
        sed 's/^/  /'
}

frames_keep() {
    [[ -n "${E2E_FRAMES_DIR:-}" ]] || return 0
    local to=$E2E_FRAMES_DIR/$(basename "$0" .test.sh)-$E2E_COMPOSITOR/$1
    mkdir -p "$to"
    cp -r "$E2E_WORK/$1.frames" "$E2E_WORK/$1/." "$to/" 2>/dev/null || true
    cp "$E2E_WORK"/*.err "$to/" 2>/dev/null || true
}

# The X window of our window titled TITLE (the client, not the window manager's frame).
window_id() { xdotool search --name "^$1\$" 2>/dev/null | head -n 1; }

# The screen position and size "X Y W H" of our window titled TITLE (its client area, without the
# window manager's frame).
client_box() {
    xwininfo -id "$(window_id "$1")" | awk '/Absolute upper-left X/ {x = $NF} /Absolute upper-left Y/ {y = $NF}
        /Width:/ {w = $NF} /Height:/ {h = $NF} END {print x, y, w, h}'
}
