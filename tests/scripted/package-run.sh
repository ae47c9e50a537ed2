#!/bin/sh
# The desktop release as a user gets it: the launcher entry and the AppStream
# metainfo validate; `cpack -G DEB` builds the package; unpacked into a fresh
# root, it declares its library dependencies and the installed program plays the
# new player's script to the same trace as the build folder's (the golden one);
# --help and --version print their text and nothing else.
#   package-run.sh BUILD_DIR SOURCE_DIR
set -eu
build=$1 source=$2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "$*"; exit 1; }

desktop-file-validate "$source/linux/com.pebbleloom.snugglevale.desktop" ||
    fail "the desktop entry does not validate"
appstreamcli validate --no-net "$build/linux/com.pebbleloom.snugglevale.metainfo.xml" ||
    fail "the metainfo does not validate"

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$dir/pkg" >"$dir/cpack.log" 2>&1 || {
    tail -20 "$dir/cpack.log"; fail "cpack failed"; }
deb=$(ls "$dir"/pkg/*.deb)
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libsdl2 libsdl2-image libsdl2-mixer libsdl2-ttf libcurl libsqlite3 libbox2d fonts-sil-andika; do
    case "$depends" in *"$lib"*) ;; *) fail "the package does not depend on $lib: $depends" ;; esac
done
dpkg-deb -x "$deb" "$dir/root"
game="$dir/root/usr/bin/snugglevale"
for file in usr/share/applications/com.pebbleloom.snugglevale.desktop \
            usr/share/metainfo/com.pebbleloom.snugglevale.metainfo.xml \
            usr/share/icons/hicolor/256x256/apps/com.pebbleloom.snugglevale.png \
            usr/share/icons/hicolor/scalable/apps/com.pebbleloom.snugglevale.svg \
            usr/share/snugglevale/assets.manifest; do
    [ -f "$dir/root/$file" ] || fail "the package has no $file"
done

# The installed copy finds its assets in ../share/snugglevale and passes the
# start-up check against the installed manifest.
"$game" --headless --fast --offline --until 60 --script "$source/tools/scripts/new-user.txt" \
    --data-dir "$dir/data" --trace "$dir/trace.jsonl" --shots "$dir/shots" >"$dir/log" 2>&1 || {
    tail -20 "$dir/log"; fail "the installed game did not play the script"; }
cmp -s "$dir/trace.jsonl" "$source/tests/data/golden/new-user.jsonl" || {
    diff "$source/tests/data/golden/new-user.jsonl" "$dir/trace.jsonl" | head -20
    fail "the installed game's trace differs from the build folder's"; }

"$game" --help >"$dir/help" 2>"$dir/help.err" || fail "--help failed"
[ ! -s "$dir/help.err" ] || fail "--help wrote more than its text: $(cat "$dir/help.err")"
[ "$(tail -c 1 "$dir/help" | od -An -c | tr -d ' ')" = '\n' ] || fail "--help does not end with a newline"
"$game" --version >"$dir/version" 2>"$dir/version.err" || fail "--version failed"
[ ! -s "$dir/version.err" ] || fail "--version wrote more than its text"
grep -q '^Snugglevale [0-9][0-9.]* (commit [0-9a-f+a-z]*)$' "$dir/version" ||
    fail "--version says: $(cat "$dir/version")"
echo "package $(basename "$deb"): installs, validates and plays the new player's script"
