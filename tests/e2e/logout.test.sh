#!/usr/bin/env bash
# The session ends under the running program, as at a logout: SIGTERM, and within 0.3 s the
# session bus, the window manager and the X server are gone. Run after run the program ends on its
# own with 0 (or with GDK's 1 when the display went before the program had finished), never with a
# crash or a sanitizer report; it leaves no menu-bar image folder in the temporary folder, does not
# try the display again and never blames a missing input extension.
source "$(dirname "$0")/lib.sh"

# Reports of the sanitized build, when the program is one, go to files of their own.
reports=$E2E_WORK/sanitizer
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}log_path=$reports"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:+$UBSAN_OPTIONS:}log_path=$reports"

runs=${LOGOUT_RUNS:-6}
for run in $(seq "$runs"); do
    session=$E2E_WORK/session-$run
    mkdir -p "$session/tmp"
    # A session of its own, which this test may end: X server, bus, window manager.
    Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp -noreset 3>"$session/display" \
        >"$session/xvfb.log" 2>&1 &
    xvfb=$!
    E2E_PIDS+=("$xvfb")
    wait_until "the session's X server" test -s "$session/display"
    dbus-daemon --session --fork --print-address=3 --print-pid=4 3>"$session/bus" 4>"$session/bus.pid"
    bus=$(cat "$session/bus.pid")
    E2E_PIDS+=("$bus")
    (
        export DISPLAY=":$(tr -d '[:space:]' <"$session/display")"
        export DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$session/bus")
        openbox --sm-disable >"$session/openbox.log" 2>&1 &
        echo $! >"$session/wm.pid"
        # A panel's tray on this session's bus, so that the program shows its item.
        "$E2E_STAND_IN" tray >"$session/tray.out" 2>&1 &
        echo $! >"$session/tray.pid"
        wait_until "the tray stand-in on the bus" grep -qx ready "$session/tray.out"
        TMPDIR=$session/tmp exec "$E2E_PROGRAM" 2>"$E2E_WORK/app-$run.err" >/dev/null
    ) &
    app=$!
    E2E_PIDS+=("$app")
    wait_until "the window manager" test -s "$session/wm.pid"
    wm=$(cat "$session/wm.pid")
    E2E_PIDS+=("$wm")
    wait_until "the tray stand-in" test -s "$session/tray.pid"
    E2E_PIDS+=("$(cat "$session/tray.pid")")
    wait_for_log "app-$run" "CGEventTap created OK"
    wait_for_log "app-$run" "tray registered: true"
    wait_until "the menu-bar image" bash -c "compgen -G '$session/tmp/gyrolune-tray-*/icon-*.png' >/dev/null"

    # The logout: the program is asked to end, and the session goes away under it.
    kill -TERM "$app"
    sleep 0.1
    kill -KILL "$bus" "$wm" 2>/dev/null || true
    sleep 0.1
    kill -KILL "$xvfb" 2>/dev/null || true

    wait_until "the program to end (run $run)" bash -c "! kill -0 $app 2>/dev/null || [[ \$(ps -o stat= -p $app) == Z* ]]"
    code=0
    wait "$app" || code=$?
    [[ $code == 0 || $code == 1 ]] || fail "run $run: the program ended with $code"
    for f in "$reports".*; do
        [[ -e "$f" ]] || continue
        head -n 40 "$f" >&2
        fail "run $run: the sanitizers reported the above"
    done
    ! grep -E "corrupted|runtime error|AddressSanitizer|XInput 2" "$E2E_WORK/app-$run.err" ||
        fail "run $run: the program said the above as it ended"
    ! grep -qF "CGEventTap created OK" <(grep -A100 -F "the display went away" "$E2E_WORK/app-$run.err") ||
        fail "run $run: the listener tried the display again after it went away"
    leftovers=$(ls "$session/tmp")
    [[ -z "$leftovers" ]] || fail "run $run: left in the temporary folder: $leftovers"
done
echo "logout: ok ($runs runs)"
