#!/usr/bin/env bash
# The settings file as a dotfiles manager keeps it: settings.json a link into a folder of its own.
# An editor's save of the linked file (by rename, in that folder) is taken in, so the next save
# neither undoes it nor leaves a copy among the dotfiles; taking the file away keeps the running
# settings, which are written back at once. A save that replaces an edit it could not use keeps
# that file beside and says where in the settings window.
source "$(dirname "$0")/lib.sh"

start_stand_in tray # with a tray, as the slider is found by the Tab order the toast test uses
use_settings settings.json
dir=$XDG_CONFIG_HOME/org.gyrolune.GyroLune
dotfiles=$E2E_WORK/dotfiles/gyrolune
mkdir -p "$dotfiles"
mv "$dir/settings.json" "$dotfiles/settings.json"
ln -s "$dotfiles/settings.json" "$dir/settings.json"

open_settings_on app dialSection
grep -q '"deadZone": 38' "$dotfiles/settings.json" || fail "the fixture's dead zone is not 38"

# An editor's save: a new file renamed over the linked one.
sed 's/"deadZone": 38/"deadZone": 52/' "$dotfiles/settings.json" >"$dotfiles/.settings.json.swp"
mv "$dotfiles/.settings.json.swp" "$dotfiles/settings.json"
wait_for_log app "settings file changed by another program; read again"
[[ -L "$dir/settings.json" ]] || fail "the link was replaced"

# Taken away: the running settings stay, the edit included, and are written back.
rm "$dir/settings.json"
wait_for_log app "was removed by another program; the running settings stay"
wait_until "the settings written back" test -f "$dir/settings.json"
grep -q '"deadZone": 52' "$dir/settings.json" || fail "the written-back file lost the edit"
if log_has app "read again" && [[ $(grep -c "read again" "$E2E_WORK/app.err") -ne 1 ]]; then
    fail "the removal or the write-back was read as an edit"
fi
[[ -z $(ls "$dotfiles" | grep -v '^settings.json$') ]] || fail "copies left among the dotfiles: $(ls "$dotfiles")"

# An edit that cannot be used stays unread; the next save (the dead-zone slider one step) keeps it.
sed 's/"deadZone": 52/"deadZone": 100/' "$dir/settings.json" >"$dir/.edit" && mv "$dir/.edit" "$dir/settings.json"
wait_for_log app "could not be used"
xdotool key --delay 80 Tab Tab Tab Tab Tab Tab Tab Tab Tab
xdotool key Right
wait_for_log app "[ui] settings save: ok"
wait_for_log app "[ui] settings file kept aside: 原设置文件用不了，已另存为 $dir/settings.invalid-1.json"
grep -q '"deadZone": 100' "$dir/settings.invalid-1.json" || fail "the copy is not the edit"
if [[ -n ${E2E_SHOT:-} ]]; then import -window root "$E2E_SHOT"; fi
echo "PASS"
