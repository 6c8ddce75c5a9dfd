#!/usr/bin/env bash
# A first start on a fresh home: the tutorial shows, the stroke listener runs, the menu-bar item is
# registered with its whole menu, Ctrl+, and the menu's "设置…" open the settings, "教程" the tutorial, and "退出" ends the
# program with 0. Nothing is written to the settings folder, and nothing is left in the temporary
# folder: neither "退出" nor SIGTERM leaves the menu-bar image's folder behind.
source "$(dirname "$0")/lib.sh"
start_stand_in tray # a desktop with a tray

# A temporary folder of this test's own, so that only our program's folders are in it.
export TMPDIR=$E2E_WORK/tmp
mkdir -p "$TMPDIR"
tray_folders() { find "$TMPDIR" -mindepth 1 -maxdepth 1 -name 'gyrolune-tray-*'; }
# The menu-bar image is in a folder of its own while the program runs.
tray_image_written() { [[ $(tray_folders | wc -l) == 1 ]] && compgen -G "$(tray_folders)/icon-*.png" >/dev/null; }

start_gyrolune first
app=$LAST_PID
wait_for_log first "tray registered: true"
wait_for_log first "preflight: accessibility=true input_monitoring=true"
# The stroke listener starts last and creates its tap on the display.
wait_for_log first "CGEventTap created OK"
wait_visible "欢迎使用 GyroLune"
window_visible "GyroLune 设置" && fail "the settings window showed at start"

bus=$(bus_name_of "$app") || fail "the menu-bar item is not on the session bus"
expected=$'手势监听中\n-\n打开转盘\n设置…\n教程\n-\n退出'
[[ "$(menu_labels "$bus")" == "$expected" ]] || fail "menu is: $(menu_labels "$bus" | tr '\n' '|')"
menu_item_properties "$bus" "设置…" | grep -qF "'shortcut': <[['Control', 'comma']]>" ||
    fail "\"设置…\" does not show its shortcut: $(menu_item_properties "$bus" "设置…")"

# The application menu's accelerator, on the focused tutorial window.
wait_until "the tutorial to take the focus" bash -c \
    '[[ "$(xdotool getwindowfocus getwindowname 2>/dev/null)" == "欢迎使用 GyroLune" ]]'
xdotool key --clearmodifiers ctrl+comma
wait_visible "GyroLune 设置"
wait_hidden "欢迎使用 GyroLune"

click_menu "$bus" "教程"
wait_visible "欢迎使用 GyroLune"
wait_hidden "GyroLune 设置"

click_menu "$bus" "设置…"
wait_visible "GyroLune 设置"
wait_hidden "欢迎使用 GyroLune"

wait_until "the menu-bar image in the temporary folder" tray_image_written
click_menu "$bus" "退出"
expect_exit "$app" 0
[[ -z "$(tray_folders)" ]] || fail "\"退出\" left behind: $(tray_folders)"

# Ended by a signal, as a session's end or kill does.
start_gyrolune second
wait_for_log second "tray registered: true"
wait_until "the menu-bar image in the temporary folder" tray_image_written
kill -TERM "$LAST_PID"
expect_exit "$LAST_PID" 0
[[ -z "$(tray_folders)" ]] || fail "SIGTERM left behind: $(tray_folders)"

[[ -e "$XDG_CONFIG_HOME/org.gyrolune.GyroLune/settings.json" ]] && fail "a first start wrote the settings file"
echo "tray menu: ok"
