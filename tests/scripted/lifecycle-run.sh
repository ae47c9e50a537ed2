#!/bin/sh
# Plays a script with a trip to the background (and a lost GL context) and the same
# script without it, headless on fresh data directories, and checks that every shot of
# the run that stayed is byte for byte the shot of the same name from the trip, and
# that the trip held the sound and let it go on.
#   lifecycle-run.sh GAME TRIP-SCRIPT STAY-SCRIPT
set -eu
game=$1 trip=$2 stay=$3
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
for run in trip stay; do
    eval script=\$$run
    "$game" --headless --fast --offline --script "$script" \
        --data-dir "$dir/$run-data" --trace "$dir/$run.jsonl" --shots "$dir/$run" \
        >"$dir/$run.log" 2>&1 || { echo "the $run run failed:"; tail -20 "$dir/$run.log"; exit 1; }
done
failures=0
for shot in "$dir"/stay/*.png; do
    name=$(basename "$shot")
    if cmp -s "$shot" "$dir/trip/$name"; then
        echo "ok   $name"
    else
        echo "FAIL $name differs after the trip"
        failures=$((failures + 1))
    fi
done
for record in '"kind":"app","state":"background"' '"kind":"pause_sound"' \
    '"kind":"app","state":"foreground"' '"kind":"resume_sound"' '"kind":"device_reset"'; do
    grep -q "$record" "$dir/trip.jsonl" || { echo "FAIL no $record in the trace"; failures=$((failures + 1)); }
done
grep -q '"kind":"music"' "$dir/trip.jsonl" || { echo "FAIL no music was playing"; failures=$((failures + 1)); }
[ "$failures" = 0 ]
