#!/usr/bin/env bash
# A first start in a Wayland session without layer-shell (weston with XWayland, as GNOME's): the
# tutorial takes the seat's keys like any window, and its permission step says what the session
# allows (no keys posted, no global input, strokes on the practice pads only), blaming no X
# extension.
# e2e-session: weston
source "$(dirname "$0")/lib.sh"

[[ -n "${WAYLAND_DISPLAY:-}" && -n "${WESTON_SEAT_DISPLAY:-}" ]] || fail "not in a weston session of its own"
TUTORIAL="欢迎使用 GyroLune"
seat_key() { DISPLAY=$WESTON_SEAT_DISPLAY xdotool key "$1"; }

start_stand_in tray
start_gyrolune app
wait_for_log app "[ui] tutorial: splash"
wait_visible "$TUTORIAL"
wait_until "the tutorial to take the focus" focus_is "$TUTORIAL"
seat_key Return
wait_for_log app "[ui] tutorial: step summon"
for step in select gesture permission; do
    seat_key Right
    wait_for_log app "[ui] tutorial: step $step"
done

# The step's words, read as a screen reader reads them.
says() {
    /usr/bin/python3 "$E2E_HERE/page_text.py" text "$TUTORIAL" >"$E2E_WORK/tutorial.txt" &&
        grep -qF -- "$1" "$E2E_WORK/tutorial.txt"
}
wait_until "the permission step to name the session" says \
    "这是 Wayland 会话：这个桌面不让应用模拟按键，按键动作用不了；全局输入它不提供，所以手势只能在设置窗口和教程的练习板上画。"
for words in "这个桌面不让应用模拟按键" "Wayland 会话不提供"; do
    grep -qF -- "$words" "$E2E_WORK/tutorial.txt" || fail "the permission step lacks \"$words\""
done
if grep -E "XInput|XTEST|扩展|X 服务器" "$E2E_WORK/tutorial.txt"; then fail "the tutorial blames X"; fi
echo "weston tutorial: ok"
