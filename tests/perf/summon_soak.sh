#!/usr/bin/env bash
# A soak of the summon shortcut under load, run on a display of its own:
#
#   DISPLAY= tools/with-display bash tests/perf/summon_soak.sh PATH-TO-GYROLUNE [ROUNDS] [LOAD]
#
# Starts GyroLune, then `stress-ng --cpu LOAD` (default 8) pinned, with the program, to two cores
# (SOAK_CPUS, default the last two), so the load the program meets is high while the machine's
# other cores stay free. Each round presses Super+Shift+D for a dial and closes it one of three
# ways: Escape and the next press at once (while the dial's exit still plays), the shortcut again,
# or Escape. A press is lost when no dial is drawn (or, for the closing press, the overlay stays)
# within 6 s. Prints the presses, the losses by kind and the load average; the log of every lost
# press's round is kept in the work folder it names. No test runs this: it measures.
E2E_TIMEOUT=60
source "$(dirname "$0")/../e2e/lib.sh"

rounds=${2:-60}
load=${3:-8}
cpus=${SOAK_CPUS:-$(($(nproc) - 2))-$(($(nproc) - 1))}

use_settings settings.json
start_target_window 500x400+250+150
start_ready app
taskset -pac "$cpus" "$LAST_PID" >/dev/null
stress-ng --cpu "$load" --taskset "$cpus" --timeout 3600 >/dev/null 2>&1 &
E2E_PIDS+=("$!")

rendered() { log_count app "[ui] dial rendered: "; }
# Polls `command...` for up to 6 s; false when it never held.
within() {
    local deadline=$((SECONDS + 6))
    until "$@"; do
        ((SECONDS < deadline)) || return 1
        sleep 0.05
    done
}
more_rendered() { (($(rendered) > $1)); }

presses=0
lost_open=0
lost_close=0
for ((i = 1; i <= rounds; i++)); do
    before=$(rendered)
    xdotool mousemove $((400 + RANDOM % 800)) $((300 + RANDOM % 400))
    summon_dial
    presses=$((presses + 1))
    if ! within more_rendered "$before"; then
        lost_open=$((lost_open + 1))
        echo "round $i: the press drew no dial (after a $((i > 1 ? (i - 1) % 3 : 3)) close)"
        xdotool key Escape
        within overlay_unmapped || true
        continue
    fi
    case $((i % 3)) in
    0) xdotool key Escape ;; # the next round's press lands during the exit
    1)
        summon_dial
        presses=$((presses + 1))
        if ! within overlay_unmapped; then
            lost_close=$((lost_close + 1))
            echo "round $i: the second press left the dial"
            xdotool key Escape
            within overlay_unmapped || true
        fi
        ;;
    2)
        xdotool key Escape
        within overlay_unmapped || true
        ;;
    esac
done
read -r load1 _ </proc/loadavg
echo "summon soak: $presses presses, $lost_open opening and $lost_close closing presses lost, load $load1"
cp "$E2E_WORK/app.err" "${SOAK_LOG:-/tmp/summon-soak.log}"
