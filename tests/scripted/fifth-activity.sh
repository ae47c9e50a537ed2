#!/bin/sh
# Plays the tests' fifth activity in the program that has it (snugglevale_fifth), on a
# copy of the installed assets with the activity's trees laid in (and the selection
# screen with five cards in place of the game's four), its manifest written again:
# the selection screen offers it, it plays to its popup, and dress-up's next leads to it.
#   fifth-activity.sh GAME MANIFEST-TOOL SHIPPED-LIST TREES SCRIPTS
set -eu
game=$1 manifest=$2 list=$3 trees=$4 scripts=$5
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -R "$(dirname "$game")/assets" "$work/assets"
cp "$trees"/*.csb "$work/assets/"
"$manifest" --root "$work/assets" --list "$list"

# play NAME SCRIPT UNTIL [OPTIONS...]: one headless run with its own data and trace.
play() {
    name=$1 script=$2 until=$3
    shift 3
    "$game" --headless --fast --offline --assets "$work/assets" --until "$until" "$@" \
        --script "$scripts/$script" --data-dir "$work/data-$name" --trace "$work/$name.jsonl" \
        --shots "$work/shots" >"$work/$name.log" 2>&1 || {
        echo "the $name run failed:"; tail -20 "$work/$name.log"; exit 1; }
}

# in_order NAME PATTERN...: the trace holds a record for each pattern, in this order.
in_order() {
    name=$1
    shift
    from=1
    for pattern in "$@"; do
        at=$(tail -n "+$from" "$work/$name.jsonl" | grep -n -m 1 -F "$pattern" | cut -d: -f1) || true
        if [ -z "$at" ]; then
            echo "$name: no record $pattern after line $from; the scenes were:"
            grep '"kind":"scene"' "$work/$name.jsonl"
            exit 1
        fi
        from=$((from + at))
    done
}

play choose choose.txt 30
in_order choose '"class":"GamePlaySceneSelection"' '"class":"GamePlaySceneFetch"' \
    '"sounds/selection.mp3"' '"sounds/congratulation.mp3"' '"class":"GamePlaySceneFetch"'
play dressup from-dress-up.txt 8 --scene GamePlaySceneDressUp
in_order dressup '"class":"GamePlaySceneDressUp"' '"class":"GamePlaySceneFetch"'
[ -z "${SNUGGLE_FIFTH_SHOTS:-}" ] || cp -R "$work/shots/." "$SNUGGLE_FIFTH_SHOTS"
echo "the fifth activity: chosen, played to its popup, replayed; reached from dress-up's next"
