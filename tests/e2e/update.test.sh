#!/usr/bin/env bash
# An update end to end, on the test-only build of the program (it takes the test endpoint, key and
# certificate authority from its environment): installed in a prefix of its own, it finds 0.2.0 on
# a local HTTPS server, installs the signed archive (the same program and 32 random bytes) and
# comes back as the same process running the new file, with the menu-bar item and the summon
# shortcut working. Offered a tampered archive next, it refuses it and runs on unchanged.
source "$(dirname "$0")/lib.sh"

test_app=$(dirname "$E2E_PROGRAM")/gyrolune_update_test_app
[[ -x "$test_app" ]] || fail "no test-only program beside $E2E_PROGRAM"
serve_https=$E2E_HERE/../../native/tests/linux/updates/serve_https.py
platform=linux-$(uname -m)

# The installation: a prefix that is no build folder and not the package manager's.
prefix=$E2E_WORK/prefix
mkdir -p "$prefix/bin"
cp "$test_app" "$prefix/bin/gyrolune"
E2E_PROGRAM=$prefix/bin/gyrolune

# The release: the same program with 32 random bytes more, tarred with owner 0 and signed.
release=$E2E_WORK/release
mkdir -p "$release/stage"
cp "$test_app" "$release/stage/gyrolune"
head -c 32 /dev/urandom >>"$release/stage/gyrolune"
new_sha=$(sha256sum "$release/stage/gyrolune" | cut -d' ' -f1)
old_sha=$(sha256sum "$prefix/bin/gyrolune" | cut -d' ' -f1)
tar --owner=0 --group=0 -C "$release/stage" -czf "$release/gyrolune.tar.gz" gyrolune
minisign -G -W -p "$release/key.pub" -s "$release/key.sec" >/dev/null
minisign -S -s "$release/key.sec" -m "$release/gyrolune.tar.gz" -t "gyrolune 0.2.0 $platform" >/dev/null
# The tampered one: one byte of the signed archive changed, the signature kept.
cp "$release/gyrolune.tar.gz" "$release/tampered.tar.gz"
printf '\x00' | dd of="$release/tampered.tar.gz" bs=1 seek=200 conv=notrunc status=none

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
# The manifest offering 0.2.0 with ARCHIVE (a file in $release).
offer() {
    local sig
    sig=$(base64 -w0 "$release/gyrolune.tar.gz.minisig")
    printf '{"version":"0.2.0","notes":"测试更新","platforms":{"%s":{"url":"%s/%s","signature":"%s"}}}' \
        "$platform" "$base" "$1" "$sig" >"$E2E_WORK/manifest.json"
    printf '{"/gyrolune.json":{"status":200,"body_file":"%s"},"/%s":{"status":200,"body_file":"%s"}}' \
        "$E2E_WORK/manifest.json" "$1" "$release/$1" >"$routes"
}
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
E2E_TIMEOUT=60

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
[[ "$(sha256sum "/proc/$app/exe" | cut -d' ' -f1)" == "$new_sha" ]] || fail "the process does not run the new program"
[[ "$(sha256sum "$prefix/bin/gyrolune" | cut -d' ' -f1)" == "$new_sha" ]] || fail "the new program is not installed"
[[ "$new_sha" != "$old_sha" ]] || fail "the release is the installed program"
log_has app "test install:" && fail "the first install reported a failure"

# The new image registered the shortcut again: the dial opens.
wait_for_nth_log app "[ui] launch hud: playing" 2
wait_until "the launch notice on screen" find_overlay
wait_overlay_unmapped
summon_dial
dial_rendered app 1 >/dev/null
wait_until "the staging folder to be removed" bash -c "! ls -A '$prefix/bin' | grep -q '^\.gyrolune-update-'"

# The tampered archive: refused before a byte is unpacked; the same program runs on.
wait_for_nth_log app "installing update 0.2.0" 2
wait_for_log app "test install: 更新没装上：下载的文件与签名不符"
kill -0 "$app" || fail "the process ended after the refused update"
[[ "$(sha256sum "$prefix/bin/gyrolune" | cut -d' ' -f1)" == "$new_sha" ]] || fail "the refused update changed the program"
ls -A "$prefix/bin" | grep -q '^\.gyrolune-update-' && fail "the refused update left a staging folder"
xdotool key Escape
wait_overlay_unmapped
summon_dial
dial_rendered app 2 >/dev/null
echo "update: ok"
