#!/usr/bin/env bash
# Runs the Wayland services' tests (the program given) in a sway of their own (tools/with-sway),
# with a key binding that leaves a mark: Super+Shift+K touches "$SWAY_MARKS/super-shift-k".
# Exit status: the program's; 77 (skipped) where sway is not installed.
set -euo pipefail
command -v sway >/dev/null 2>&1 || { echo "services.sh: sway is not installed" >&2; exit 77; }
here=$(cd "$(dirname "$0")/../.." && pwd)
marks=$(mktemp -d "${TMPDIR:-/tmp}/gyrolune-marks.XXXXXX")
trap 'rm -rf "$marks"' EXIT
chmod 777 "$marks"  # the binding's command runs as sway's user
echo "bindsym Mod4+Shift+k exec touch $marks/super-shift-k" >"$marks/config"
WITH_SWAY_CONFIG="$marks/config" SWAY_MARKS="$marks" "$here/tools/with-sway" "$@"
