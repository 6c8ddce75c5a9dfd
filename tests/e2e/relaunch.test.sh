#!/usr/bin/env bash
# Opening the program again while it runs: the second launch hands over to the first and ends with
# 0 without starting anything of its own; the first shows its settings window.
source "$(dirname "$0")/lib.sh"
start_stand_in tray # a desktop with a tray

start_gyrolune first
app=$LAST_PID
wait_for_log first "tray registered: true"
wait_visible "欢迎使用 GyroLune"

start_gyrolune second
expect_exit "$LAST_PID" 0
log_has second "tray registered" && fail "the second launch set itself up"
wait_visible "GyroLune 设置"
wait_hidden "欢迎使用 GyroLune"
kill -0 "$app" || fail "the first instance ended"

bus=$(bus_name_of "$app") || fail "the menu-bar item is not on the session bus"
click_menu "$bus" "退出"
expect_exit "$app" 0
echo "relaunch: ok"
