#!/bin/sh
# Starts the real game on damaged copies of its installed assets, as a player with a
# broken installation would: each start must end with status 1 and, after the game's own
# first debug line, exactly one line that names the damaged file, says what is wrong and
# asks for a reinstall, and never the place the game is installed in. The intact copy
# must still start.
#   damaged-assets.sh GAME
set -eu
game=$1
installed=$(dirname "$game")/assets
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# start NAME EXPECTED-STATUS EXPECTED-LINE [PACE]: runs the game on $work/NAME, --fast
# unless PACE says otherwise ("" draws every frame, so the GL driver loads beside the check).
start() {
    name=$1 status=$2 line=$3 pace=${4-"--fast"}
    set +e
    # shellcheck disable=SC2086 # an empty pace is no argument
    "$game" --headless --offline $pace --until 6 --assets "$work/$name" \
        --data-dir "$work/data-$name" >"$work/$name.out" 2>&1
    got=$?
    set -e
    last=$(tail -n 1 "$work/$name.out")
    problem=""
    [ "$got" = "$status" ] || problem="status $got, not $status"
    if [ "$status" = 1 ]; then
        [ "$last" = "$line" ] || problem="$problem; last line: $last"
        lines=$(grep -cv '^\[main\] native init' "$work/$name.out" || true)
        [ "$lines" = 1 ] || problem="$problem; $lines lines besides the first"
    fi
    ! grep -q "$work" "$work/$name.out" || problem="$problem; a line names where the game is"
    if [ -n "$problem" ]; then
        echo "FAIL $name: $problem"
        sed 's/^/    /' "$work/$name.out" | tail -5
        failures=$((failures + 1))
    else
        echo "ok   $name"
    fi
}

copy() { cp -R "$installed" "$work/$1"; }
cut_short() { head -c 100 "$installed/$2" >"$work/$1/$2"; }
scramble() { head -c "$(wc -c <"$installed/$2")" /dev/urandom >"$work/$1/$2"; }
damaged() { echo "snugglevale: the installation is damaged: \"$1\" $2; please reinstall the game"; }

copy intact
start intact 0 ""

start no-assets 1 "$(damaged assets.manifest "is missing")"

copy no-manifest
rm "$work/no-manifest/assets.manifest"
start no-manifest 1 "$(damaged assets.manifest "is missing")"
start no-manifest 1 "$(damaged assets.manifest "is missing")" ""

copy tree-deleted
rm "$work/tree-deleted/mainMenu.csb"
start tree-deleted 1 "$(damaged mainMenu.csb "is missing")"

size=$(wc -c <"$installed/mainMenu.csb" | tr -d ' ')
copy tree-cut
cut_short tree-cut mainMenu.csb
start tree-cut 1 "$(damaged mainMenu.csb "is cut short (100 of $size bytes)")"

copy tree-random
scramble tree-random mainMenu.csb
start tree-random 1 "$(damaged mainMenu.csb "has changed since it was installed")"

size=$(wc -c <"$installed/black.png" | tr -d ' ')
copy picture-cut
cut_short picture-cut black.png
start picture-cut 1 "$(damaged black.png "is cut short (100 of $size bytes)")"

copy sound-random
scramble sound-random bg.mp3
start sound-random 1 "$(damaged bg.mp3 "has changed since it was installed")"

[ "$failures" = 0 ]
