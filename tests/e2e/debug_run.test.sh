#!/usr/bin/env bash
# GYROLUNE_DEBUG_RUN with a list of actions: after the environment report, each entry (trimmed;
# empty ones skipped) runs in order on the main thread with its "ok" or "FAILED" line, and the run
# ends with "debug run: done". The folders opened reach the folder handler in the same order.
source "$(dirname "$0")/lib.sh"

install_folder_recorder
use_settings settings.json # no tutorial: the test window stays in front
start_target_window
folders=$E2E_WORK/folders
export GYROLUNE_DEBUG_RUN=" open:$folders/one , ,no.such.action,open:$folders/gone,open:$folders/two"
start_gyrolune app
wait_for_log app "debug run: done"

home=$(getent passwd "$(id -u)" | cut -d: -f6)
report='debug run: home='$home' env_home='$HOME' sandboxed=false apps=[0-9]+ front=Some\("xmessage.desktop"\) post_events=true shortcuts=(Ok\([0-9]+\)|Err\(".*"\))'
expected=(
    "debug run: ok ok"
    "debug run: FAILED no.such.action: 未知动作：no.such.action"
    "debug run: FAILED open:$folders/gone: 找不到 $folders/gone（是不是被移走或删掉了？）"
    "debug run: ok ok"
    "debug run: done"
)
mapfile -t lines < <(grep -F "debug run: " "$E2E_WORK/app.err")
((${#lines[@]} == 6)) || fail "the run logged: $(printf '%s|' "${lines[@]}")"
[[ "${lines[0]}" =~ ^$report$ ]] || fail "the report is: ${lines[0]}"
for i in "${!expected[@]}"; do
    [[ "${lines[i + 1]}" == "${expected[i]}" ]] || fail "line $((i + 2)) is \"${lines[i + 1]}\", not \"${expected[i]}\""
done
wait_until "both folders opened" opened_is "$folders/one"$'\n'"$folders/two"
echo "debug run: ok"
