#!/usr/bin/env bash
# GyroLune in a Wayland session whose compositor, like GNOME's, offers no layer-shell, no virtual
# keyboard and no list of toplevels (weston with XWayland): it runs as an X11 client through
# XWayland and its log says why. `gyrolune --toggle-dial`, the command a user binds in the
# desktop's shortcut settings, opens the dial where the pointer is (learnt by the overlay as it
# maps under it: no X11 client sees the pointer over Wayland windows), on screen over the desktop
# and over a Wayland client's window; a digit key runs an item, Escape runs nothing, a second
# toggle closes it, and nothing of an old dial shows at the next. Every word the session gets is
# its own: the session's facts, standard error, the tray's title, the launch notice and the
# shortcut pane (how to bind the command), the permission rows (no keys posted, no global input),
# the gesture pane (strokes on the practice pad only, where a circle drawn is judged), the dial
# editor (the default dial always), a keys item's refusal; none blames an X extension.
# e2e-session: weston
source "$(dirname "$0")/lib.sh"

[[ -n "${WAYLAND_DISPLAY:-}" && -n "${DISPLAY:-}" && -n "${WESTON_SEAT_DISPLAY:-}" ]] ||
    fail "not in a weston session of its own"

# The seat's pointer and keyboard, for Wayland and XWayland clients alike (tools/with-weston).
seat() { DISPLAY=$WESTON_SEAT_DISPLAY "$@"; }
# The screen as weston shows it, and its pixel at (x, y) of the screenshot NAME as "R G B".
shot() { seat import -window root "$E2E_WORK/$1.png" || fail "no screenshot of weston's output"; }
shot_pixel() {
    convert "$E2E_WORK/$1.png" -crop "1x1+$2+$3" -depth 8 txt:- |
        sed -nE '2s/^[^(]*\(([0-9]+),([0-9]+),([0-9]+).*/\1 \2 \3/p'
}
# Whether the screenshot NAME shows at (x, y) what the screenshot $REFERENCE shows there.
REFERENCE=empty
background_at() { [[ "$(shot_pixel "$1" "$2" "$3")" == "$(shot_pixel "$REFERENCE" "$2" "$3")" ]]; }
# The pixels that differ (beyond 2% of the range) from the empty screen in the box W x H at (x, y)
# of the screenshot NAME.
differing_from_empty() {
    local name=$1 box="$2x$3+$4+$5"
    { compare -metric AE -fuzz 2% "$E2E_WORK/empty.png[$box]" "$E2E_WORK/$name.png[$box]" null: 2>&1 ||
        true; } | sed -E 's/[^0-9].*//'
}
# The launch notice's pill, across the top of the screen (weston's frame edges lie outside it).
notice_on_screen() { shot "$1" && (($(differing_from_empty "$1" 520 100 700 40) > 2000)); }
empty_again() { shot "$1" && (($(differing_from_empty "$1" 1920 1080 0 0) == 0)); }

start_stand_in tray
install_folder_recorder
use_settings settings.json # four items "open:" folders one to four; the fourth becomes keys
settings=$XDG_CONFIG_HOME/org.gyrolune.GyroLune/settings.json
sed -i "s|\"open:$E2E_WORK/folders/four\"|\"keys:control+c\"|" "$settings"
grep -qF '"keys:control+c"' "$settings" || fail "the fixture has no fourth item to change"
export GYROLUNE_DEBUG_PANE=gestureSection GYROLUNE_DEBUG_PRACTICE=1
# The empty screen, once weston has drawn its pointer away from the corner where it starts.
pointer_left_corner() { shot empty && [[ "$(shot_pixel empty 2 2)" == "$(shot_pixel empty 1900 1000)" ]]; }
seat xdotool mousemove 10 10
wait_until "the pointer to leave the corner" pointer_left_corner
start_gyrolune app
wait_for_log app "display: an X11 client through XWayland (the compositor offers no layer-shell)"
wait_for_log app "[ui] launch hud: playing"
wait_until "the launch notice on screen" notice_on_screen launch
# The notice names a command to run and stays a while; a summon meanwhile would only dismiss it.
wait_until "the launch notice to go" empty_again launch-gone

# What the session allows, as the page is told it: no keys posted, no application in front, and
# the summon key grabbed on XWayland (it fires only while an X11 window has the focus), so the
# launch notice points to the command to bind.
log_has app 'session facts: {"wayland":true,"keys":"none","frontApp":false,"shortcutRoute":"xwayland"' ||
    fail "session facts: $(grep -F 'session facts:' "$E2E_WORK/app.err")"
log_has app "[ui] launch hud hints: gyrolune --toggle-dial" || fail "the launch notice names no command to bind"
# Its keys are no promise for a Wayland window in front: the line says where they work.
grep -qE '\[ui\] launch hud line: .* · 按键只在 X11 窗口有焦点时有效' "$E2E_WORK/app.err" ||
    fail "the launch notice's keys have no qualifier: $(grep -F 'launch hud line:' "$E2E_WORK/app.err")"
# Standard error and the tray name the session, not a missing X extension.
log_has app "CGEventTap FAILED (a Wayland session gives no global input)" ||
    fail "the listener's refusal does not name the session"
log_has app "这是 Wayland 会话，不让任何应用读取全局输入" || fail "standard error does not name the session"
if grep -E "XInput|XTEST|扩展" "$E2E_WORK/app.err"; then fail "standard error blames an X extension"; fi
TRAY_BUS=$(bus_name_of "$LAST_PID") || fail "the menu-bar item is not on the session bus"
title=$(gdbus call --session --dest "$TRAY_BUS" --object-path /org/ayatana/NotificationItem/gyrolune_tray \
    --method org.freedesktop.DBus.Properties.Get org.kde.StatusNotifierItem Title)
[[ $title == *"Wayland 会话"* && $title != *"缺少授权"* ]] || fail "the tray's title: $title"

# Opens the dial by the bound command with the pointer at (x, y) and checks that it opened there,
# on screen. The overlay's page counts from the overlay's corner, which weston puts 32 pixels in.
open_dial_at() {
    local x=$1 y=$2 nth=$3 count cx cy ox oy
    seat xdotool mousemove "$x" "$y"
    "$E2E_PROGRAM" --toggle-dial || fail "gyrolune --toggle-dial failed"
    read -r count cx cy <<<"$(dial_rendered app "$nth")"
    find_overlay || fail "no overlay window on the XWayland display"
    read -r ox oy <<<"$(overlay_origin)"
    [[ "$count $((cx + ox)) $((cy + oy))" == "4 $x $y" ]] ||
        fail "dial $nth rendered $count items at $cx,$cy of an overlay at $ox,$oy"
    wait_until "dial $nth on screen at $x,$y" dial_on_screen "dial-$nth" "$x" "$y"
}
# Looked at up and left of the dial's centre, inside its hub: the pointer's image is drawn below
# and right of the point.
dial_on_screen() { shot "$1" && ! background_at "$1" $(($2 - 20)) $(($3 - 20)); }
gone_from() { shot "$1-gone" && background_at "$1-gone" $(($2 - 20)) $(($3 - 20)); }

open_dial_at 700 500 1
seat xdotool key 3
wait_until "the folder of item 3 to be opened" opened_is "$E2E_WORK/folders/three"
wait_until "dial 1 to leave the screen" gone_from dial-1 700 500

# Over a Wayland client's window (which the overlay, an X11 client, knows nothing of).
weston-terminal --maximized >"$E2E_WORK/terminal.out" 2>&1 &
E2E_PIDS+=("$!")
terminal_on_screen() { shot window && ! background_at window 1000 600 && ! background_at window 300 900; }
wait_until "the terminal window on screen" terminal_on_screen
REFERENCE=window
open_dial_at 1300 300 2
background_at dial-2 680 480 || fail "the first dial showed again at the second summon"
seat xdotool key Escape
wait_until "dial 2 to leave the screen" gone_from dial-2 1300 300
opened_is "$E2E_WORK/folders/three" || fail "Escape ran an action: $(opened)"

# No virtual keyboard and no remote desktop portal here: a keys item is refused, and says so.
open_dial_at 400 800 3
seat xdotool key 4
wait_for_log app "dial action failed: keys:control+c → 发送不了快捷键：这个 Wayland 桌面不让应用模拟按键（它既没有虚拟键盘协议，也没有远程桌面门户）"
if grep -E "XInput|XTEST|扩展" "$E2E_WORK/app.err"; then fail "the keys item's refusal blames an X extension"; fi
shot keys-refused
"$E2E_PROGRAM" --toggle-dial || fail "the second gyrolune --toggle-dial failed"
wait_until "dial 3 to leave the screen" gone_from dial-3 400 800

# The settings window's words, read as a screen reader reads them.
SETTINGS_WINDOW="GyroLune 设置"
page_text() { /usr/bin/python3 "$E2E_HERE/page_text.py" "$@"; }
says() { page_text text "$SETTINGS_WINDOW" >"$E2E_WORK/settings.txt" && grep -qF -- "$1" "$E2E_WORK/settings.txt"; }
blames_nothing_of_x() {
    if grep -E "XInput|XTEST|扩展|X 服务器" "$E2E_WORK/settings.txt"; then fail "the $1 pane blames X"; fi
}
click_menu "$TRAY_BUS" "设置…"
wait_visible "$SETTINGS_WINDOW"
wait_for_log app "[ui] settings shown: pane=gestureSection"
wait_until "the gesture pane to say where strokes can be drawn" says \
    "Wayland 会话里只能在下面的练习板和教程里画；在其他窗口上画用不了。"
blames_nothing_of_x gesture
shot gesture-pane

# The practice pad is the settings window's own: a circle drawn on it with the seat's pointer, the
# button held, is judged as the circle. (The page logs its pad's box in the window.)
wait_until "the practice pad's place" grep -qE '\[ui\] practice layout: .*practicePad=' "$E2E_WORK/app.err"
settings_id=$(xdotool search --onlyvisible --name "^$SETTINGS_WINDOW\$" | head -n 1)
read -r wx wy < <(xwininfo -id "$settings_id" |
    awk '/Absolute upper-left X/ {x = $NF} /Absolute upper-left Y/ {y = $NF} END {print x, y}')
read -r px py pw ph < <(grep -F "[ui] practice layout: " "$E2E_WORK/app.err" | tail -n 1 |
    grep -oE "practicePad=[-0-9,]+" | sed -E 's/.*=//; s/,/ /g')
first=1
while read -r x y; do
    seat xdotool mousemove $((wx + x)) $((wy + y))
    ((first)) && seat xdotool mousedown 1
    first=0
    sleep 0.01
done < <(circle_points $((px + pw / 2)) $((py + ph / 2)) 70 40)
seat xdotool mouseup 1
wait_for_log app "[ui] practice verdict state=hit gesture=circle"

page_text press "$SETTINGS_WINDOW" 启动 || fail "no 启动 entry to press"
wait_until "the shortcut pane to say why the keys do not summon everywhere" says \
    "Wayland 会话：这组按键只在 X11 窗口有焦点时有效，在其他窗口上按它召唤不出转盘。"
# The command is named once, in the sentence under that line, beside its copy button.
grep -qF "要在任何窗口上都能召唤转盘，请在桌面自己的键盘快捷键设置里，把一个键绑定到命令" "$E2E_WORK/settings.txt" ||
    fail "the shortcut pane does not say how to bind the command"
if grep -F "X11 窗口有焦点时有效" "$E2E_WORK/settings.txt" | grep -F "toggle-dial"; then
    fail "the shortcut pane's status line names the command as well"
fi
blames_nothing_of_x shortcut
shot shortcut-pane

page_text press "$SETTINGS_WINDOW" 权限 || fail "no 权限 entry to press"
wait_until "the permission rows of the session" says "Wayland 会话允许的功能"
for words in "这个桌面不让应用模拟按键" "全局输入（在其他窗口上画手势）" "Wayland 会话不提供"; do
    grep -qF -- "$words" "$E2E_WORK/settings.txt" || fail "the permission rows lack \"$words\""
done
blames_nothing_of_x permission
shot permission-pane

page_text press "$SETTINGS_WINDOW" 转盘内容 || fail "no 转盘内容 entry to press"
wait_until "the dial editor's note on the front application" says \
    "这个桌面不告诉应用哪个窗口在前面：各应用专属的转盘不会出现，总是显示默认转盘。"
blames_nothing_of_x "dial contents"
shot dial-editor
echo "weston session: ok"
