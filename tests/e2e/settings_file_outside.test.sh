#!/usr/bin/env bash
# The settings file as a dotfiles manager keeps it: settings.json a link into a folder of its own.
# An editor's save of the linked file (by rename, in that folder) is taken in, so the next save
# neither undoes it nor leaves a copy among the dotfiles; taking the file away keeps the running
# settings, which are written back at once.
source "$(dirname "$0")/lib.sh"

use_settings settings.json
dir=$XDG_CONFIG_HOME/org.gyrolune.GyroLune
dotfiles=$E2E_WORK/dotfiles/gyrolune
mkdir -p "$dotfiles"
mv "$dir/settings.json" "$dotfiles/settings.json"
ln -s "$dotfiles/settings.json" "$dir/settings.json"

start_ready app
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
echo "PASS"
