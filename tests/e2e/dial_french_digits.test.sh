#!/usr/bin/env bash
# On a French layout the number row types & é " … unshifted: those keys pick the dial's items by
# their place, as the digits do.
source "$(dirname "$0")/lib.sh"

install_folder_recorder
use_settings settings.json # four items "open:" folders one to four
setxkbmap fr
start_target_window 500x400+250+150
start_ready app

open_dial_at 900 500
xdotool key eacute # the second key of the number row
wait_until "the folder of item 2 to be opened" opened_is "$E2E_WORK/folders/two"
wait_overlay_unmapped
echo "french digits: ok"
