#!/usr/bin/env bash
# An update end to end, on the test-only build of the program (it takes the test endpoint, key and
# certificate authority from its environment, and after a refused install checks again every two
# seconds): installed in a prefix of its own under another name (gyrolune-0.1.0), it finds 0.2.0 on a
# local HTTPS server, installs the signed archive (the same program and 32 random bytes, as
# "gyrolune") and comes back as the same process running the new file, with the menu-bar item and
# the summon shortcut working. Offered next a tampered archive, a release that needs a missing
# library and one cut to its first 64 KiB, it refuses each and runs on unchanged. Offered last a
# release that passes the start probe and fails its real start, it installs it, and the guard puts
# the previous program back and starts it, which says so once; the dial works again.
source "$(dirname "$0")/lib.sh"
start_stand_in tray # a desktop with a tray

test_app=$(dirname "$E2E_PROGRAM")/gyrolune_update_test_app
[[ -x "$test_app" ]] || fail "no test-only program beside $E2E_PROGRAM"
serve_https=$E2E_HERE/../../native/tests/linux/updates/serve_https.py
platform=linux-$(uname -m)

fixtures=$(dirname "$E2E_PROGRAM")/update-fixtures
[[ -x "$fixtures/release_needs_missing_library" && -x "$fixtures/release_fails_after_probe" ]] ||
    fail "no update fixtures in $fixtures"

# The installation: a prefix that is no build folder and not the package manager's, and a file name
# that is not the release's.
prefix=$E2E_WORK/prefix
mkdir -p "$prefix/bin"
installed=$prefix/bin/gyrolune-0.1.0
cp "$test_app" "$installed"
E2E_PROGRAM=$installed

# The releases, tarred with owner 0 and signed; the good one is the same program with 32 random
# bytes more.
release=$E2E_WORK/release
mkdir -p "$release"
old_sha=$(sha256sum "$installed" | cut -d' ' -f1)
minisign -G -W -p "$release/key.pub" -s "$release/key.sec" >/dev/null
# NAME.tar.gz holding the file FROM as "gyrolune", signed for 0.2.0.
pack() {
    rm -rf "$release/stage" && mkdir -p "$release/stage"
    cp "$2" "$release/stage/gyrolune"
    tar --owner=0 --group=0 -C "$release/stage" -czf "$release/$1.tar.gz" gyrolune
    minisign -S -s "$release/key.sec" -m "$release/$1.tar.gz" -t "gyrolune 0.2.0 $platform" >/dev/null
}
cp "$test_app" "$release/new"
head -c 32 /dev/urandom >>"$release/new"
new_sha=$(sha256sum "$release/new" | cut -d' ' -f1)
pack gyrolune "$release/new"
# The tampered one: one byte of the signed archive changed, the signature kept.
cp "$release/gyrolune.tar.gz" "$release/tampered.tar.gz"
cp "$release/gyrolune.tar.gz.minisig" "$release/tampered.tar.gz.minisig"
printf '\x00' | dd of="$release/tampered.tar.gz" bs=1 seek=200 conv=notrunc status=none
# Releases that cannot start: one needs a library no machine has, one is cut short, one passes the
# start probe and fails every real start.
pack missing "$fixtures/release_needs_missing_library"
head -c 65536 "$test_app" >"$release/cut"
pack cut "$release/cut"
pack fails "$fixtures/release_fails_after_probe"

# The server: a test authority and a certificate for 127.0.0.1.
pki=$E2E_WORK/pki
mkdir -p "$pki"
ec=(-newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes)
openssl req -x509 "${ec[@]}" -keyout "$pki/ca.key" -out "$pki/ca.pem" -days 2 \
    -subj "/CN=GyroLune Test Authority" -addext basicConstraints=critical,CA:TRUE \
    -addext keyUsage=critical,keyCertSign,cRLSign 2>/dev/null
openssl req "${ec[@]}" -keyout "$pki/server.key" -out "$pki/server.csr" -subj /CN=127.0.0.1 2>/dev/null
printf 'subjectAltName=IP:127.0.0.1\nextendedKeyUsage=serverAuth\n' >"$pki/server.ext"
openssl x509 -req -in "$pki/server.csr" -CA "$pki/ca.pem" -CAkey "$pki/ca.key" -CAcreateserial \
    -days 2 -out "$pki/server.pem" -extfile "$pki/server.ext" 2>/dev/null

routes=$E2E_WORK/routes.json
# The manifest offering 0.2.0 with ARCHIVE (a file in $release, its signature beside it).
offer() {
    local sig
    sig=$(base64 -w0 "$release/$1.minisig")
    printf '{"version":"0.2.0","notes":"测试更新","platforms":{"%s":{"url":"%s/%s","signature":"%s"}}}' \
        "$platform" "$base" "$1" "$sig" >"$E2E_WORK/manifest.json"
    printf '{"/gyrolune.json":{"status":200,"body_file":"%s"},"/%s":{"status":200,"body_file":"%s"}}' \
        "$E2E_WORK/manifest.json" "$1" "$release/$1" >"$routes"
}
# No update on offer.
offer_nothing() { printf '{"/gyrolune.json":{"status":204}}' >"$routes"; }
# The one process running the installed program.
installed_pid() {
    local exe
    for exe in /proc/[0-9]*/exe; do
        [[ "$(readlink "$exe" 2>/dev/null)" == "$installed" ]] && { exe=${exe#/proc/}; echo "${exe%/exe}"; return 0; }
    done
    return 1
}
sha_of() { sha256sum "$1" | cut -d' ' -f1; }
nothing_beside() { [[ "$(ls -A "$prefix/bin")" == "gyrolune-0.1.0" ]]; }
guard_gone() { ! pgrep -f -- "--guard-update $prefix" >/dev/null; }
echo '{}' >"$routes"
python3 "$serve_https" "$routes" "$E2E_WORK/requests.log" "$pki/server.pem" "$pki/server.key" \
    >"$E2E_WORK/port" &
E2E_PIDS+=("$!")
wait_until "the test server's port" test -s "$E2E_WORK/port"
base=https://127.0.0.1:$(cat "$E2E_WORK/port")
offer gyrolune.tar.gz

export GYROLUNE_TEST_UPDATE_ENDPOINT=$base/gyrolune.json
export GYROLUNE_TEST_UPDATE_PUBKEY=$(cat "$release/key.pub")
export GYROLUNE_TEST_UPDATE_CA=$pki/ca.pem
export GYROLUNE_TEST_UPDATE_INSTALL=1
E2E_TIMEOUT=$((E2E_TIMEOUT * 2)) # twice the usual deadline: the download and the install come first

# Settings with the tutorial done, so the launch notice plays at each start; updates checked.
use_settings settings.json
sed -i 's/"checkUpdates": false/"checkUpdates": true/' "$XDG_CONFIG_HOME/org.gyrolune.GyroLune/settings.json"

start_gyrolune app
app=$LAST_PID
wait_for_log app "tray registered: true"
wait_for_log app "update available: 0.2.0"
wait_for_log app "installing update 0.2.0"
# Once the new image runs, the next offer is the tampered archive.
wait_for_nth_log app "tray registered: true" 2
offer tampered.tar.gz

kill -0 "$app" || fail "the process ended instead of restarting"
[[ "$(sha_of "/proc/$app/exe")" == "$new_sha" ]] || fail "the process does not run the new program"
[[ "$(sha_of "$installed")" == "$new_sha" ]] || fail "the new program is not installed under its own name"
[[ "$new_sha" != "$old_sha" ]] || fail "the release is the installed program"
log_has app "test install:" && fail "the first install reported a failure"

# The new image registered the shortcut again: the dial opens. Its start is confirmed: the staging
# folder goes, and the guard with it.
wait_for_nth_log app "[ui] launch hud: playing" 2
wait_until "the launch notice on screen" find_overlay
wait_overlay_unmapped
summon_dial
dial_rendered app 1 >/dev/null
wait_until "the staging folder to be removed" nothing_beside
wait_until "the guard to stand down" guard_gone
xdotool key Escape
wait_overlay_unmapped

# The tampered archive: refused before a byte is unpacked. The releases that cannot start: refused
# by the start probe. After each the same program runs on, and nothing is left beside it.
wait_for_log app "test install: 更新没装上：下载的文件与签名不符"
offer missing.tar.gz
wait_for_log app "test install: 新版本在这台电脑上启动不了：退出码 127（error while loading shared libraries: libgyrolune_missing.so.99"
log_has app "update probe FAILED: 退出码 127" || fail "the refused probe was not logged"
offer cut.tar.gz
# The kernel maps the cut file; the loader dies on the first page that is not there.
wait_for_log app "test install: 新版本在这台电脑上启动不了：被信号 SIG"
kill -0 "$app" || fail "the process ended after the refused updates"
[[ "$(sha_of "$installed")" == "$new_sha" ]] || fail "a refused update changed the program"
nothing_beside || fail "a refused update left something beside the program: $(ls -A "$prefix/bin")"
summon_dial
dial_rendered app 2 >/dev/null
xdotool key Escape
wait_overlay_unmapped

# The release that fails its real start: swapped in, exits, and the guard puts the previous program
# back and starts it, in a process of its own, which tells once.
offer fails.tar.gz
wait_for_log app "update rolled back: 新版本 0.2.0 没能在这台电脑上启动（启动到一半就退出了），已经换回 0.1.0"
offer_nothing
# The restored program's launch notice is on screen for about three seconds: seen first.
wait_for_nth_log app "[ui] launch hud: playing" 3
wait_until "the restored program's launch notice on screen" find_overlay
wait_overlay_unmapped
app_status=0
wait "$app" || app_status=$?
((app_status == 1)) || fail "the failing release should have ended the process with 1, not $app_status"
log_has app "GyroLune: 新版本 0.2.0 没能在这台电脑上启动（启动到一半就退出了），已经换回 0.1.0" ||
    fail "the rollback was not told on standard error"
wait_until "the restored program running" installed_pid
restored=$(installed_pid)
E2E_PIDS+=("$restored")
[[ "$(sha_of "$installed")" == "$new_sha" ]] || fail "the previous program is not back in place"
[[ "$(sha_of "/proc/$restored/exe")" == "$new_sha" ]] || fail "the restored process runs another file"
nothing_beside || fail "the rollback left something beside the program: $(ls -A "$prefix/bin")"
log_count_at_least app "tray registered: true" 3 || fail "the restored program has no menu-bar item"
summon_dial
dial_rendered app 3 >/dev/null
[[ $(log_count app "update rolled back:") -eq 1 ]] || fail "the rollback was told more than once"
echo "update: ok"
