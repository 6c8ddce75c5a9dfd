#!/usr/bin/env bash
# Locking where nothing can lock: xdg-screensaver alone on the search path (openbox, no screen
# saver) is no way to lock, so the dial refuses at once and says why in its toast; where a locker
# seems to run but the lock still fails, the overlay has already gone, and the failure comes back
# in the launch notice's place (no notification service runs here).
source "$(dirname "$0")/lib.sh"

mkdir -p "$E2E_WORK/bin"
printf '#!/bin/sh\necho "ERROR: Unknown command lock" >&2\nexit 3\n' >"$E2E_WORK/bin/xdg-screensaver"
chmod +x "$E2E_WORK/bin/xdg-screensaver"
export PATH="$E2E_WORK/bin:$PATH"
use_settings settings.json
sed -i "s|\"open:$E2E_WORK/folders/one\"|\"sys.lock\"|" "$XDG_CONFIG_HOME/org.gyrolune.GyroLune/settings.json"
start_target_window 500x400+250+150
start_ready app

open_dial_at 900 500
xdotool key 1
# An X11 session: what would lock here is named, not a Wayland locker.
wait_for_log app "[ui] dial action failed: sys.lock → 锁不了屏幕：找不到锁屏服务（X11 会话要有一个在运行的锁屏程序，比如 xscreensaver、light-locker 或 xss-lock）"
overlay_mapped || fail "the dial went before its toast could say why"
xdotool key Escape
wait_overlay_unmapped

# xautolock marks the root window while it runs; here the lock still fails.
printf '#!/bin/sh\nexit 0\n' >"$E2E_WORK/bin/xautolock"
chmod +x "$E2E_WORK/bin/xautolock"
xprop -root -f Xautolock_SEMAPHORE_PID 32c -set Xautolock_SEMAPHORE_PID 4242
screen_box top-before 700 70 610 40
open_dial_at 900 500 2
xdotool key 1
wait_for_log app "lock FAILED: "
wait_for_log app "[ui] overlay notice: playing: 锁不了屏幕"
wait_overlay_mapped
wait_until "the notice drawn at the top of the screen" box_changed top-before 400 700 70 610 40
[[ -z "${E2E_SHOT:-}" ]] || import -window root "$E2E_SHOT"
wait_overlay_unmapped
wait_until "the focus back on the test window" focus_is e2e-target
echo "lock failure: ok"
