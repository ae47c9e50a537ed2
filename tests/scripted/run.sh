#!/bin/sh
# Plays one of tools/scripts/ headless on a fresh data directory and checks that
# the run ends with status 0 and that its trace holds the expected record; with
# GOLDEN, that the whole trace is that file byte for byte (the same script on the
# same game gives the same trace, so any change of behaviour shows here).
#   run.sh GAME SCRIPT UNTIL EXPECTED [GOLDEN]
# SNUGGLE_RUN_OPTIONS may hold more options for the game (e.g. --scene NAME).
# After an intended change of behaviour, refresh the golden trace with
#   SNUGGLE_UPDATE_GOLDEN=1 ctest -R script_new_user
set -eu
game=$1 script=$2 until=$3 expected=$4 golden=${5:-}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
# shellcheck disable=SC2086 # the options are words on purpose
"$game" --headless --fast --offline ${SNUGGLE_RUN_OPTIONS:-} --until "$until" --script "$script" \
    --data-dir "$dir/data" --trace "$dir/trace.jsonl" --shots "$dir/shots" >"$dir/log" 2>&1 || {
    echo "the run failed:"; tail -20 "$dir/log"; exit 1; }
grep -q "$expected" "$dir/trace.jsonl" || {
    echo "no trace record matching: $expected"; grep '"kind":"scene"\|"kind":"end"' "$dir/trace.jsonl"; exit 1; }
[ -z "$golden" ] && exit 0
if [ "${SNUGGLE_UPDATE_GOLDEN:-}" = 1 ]; then
    cp "$dir/trace.jsonl" "$golden"
    echo "golden trace written: $golden"
    exit 0
fi
cmp -s "$dir/trace.jsonl" "$golden" || {
    echo "the trace differs from $golden (first differences below);"
    echo "if the change is intended: SNUGGLE_UPDATE_GOLDEN=1 ctest -R script_new_user"
    diff "$golden" "$dir/trace.jsonl" | head -20
    exit 1
}
