#!/bin/sh
# Plays one of tools/scripts/ headless on a fresh data directory and checks that
# the run ends with status 0 and that its trace holds the expected record.
#   run.sh GAME SCRIPT UNTIL EXPECTED
set -eu
game=$1 script=$2 until=$3 expected=$4
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
"$game" --headless --fast --offline --until "$until" --script "$script" \
    --data-dir "$dir/data" --trace "$dir/trace.jsonl" >"$dir/log" 2>&1 || {
    echo "the run failed:"; tail -20 "$dir/log"; exit 1; }
grep -q "$expected" "$dir/trace.jsonl" || {
    echo "no trace record matching: $expected"; grep '"kind":"scene"\|"kind":"end"' "$dir/trace.jsonl"; exit 1; }
