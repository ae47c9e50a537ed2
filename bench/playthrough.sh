#!/bin/sh
# The whole playthrough (tools/scripts/play-all.txt) as one process, headless and
# --fast on one core: wall and CPU time against its simulated length, and the peak
# resident memory; then the start to the splash's first frame (--until 0.034, the
# asset manifest check included) with hyperfine when it is installed.
#   bench/playthrough.sh [BUILD_DIR] [RUNS]     (default build/ci, 5 runs)
# SNUGGLE_BENCH_CPU picks the core (default 0); pick an idle one on a busy machine.
# "shots" plays the script as it is (its 18 shots are drawn and written as PNG);
# "no shots" leaves the shot lines out, so nothing at all is drawn.
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build/ci}
runs=${2:-5}
cpu=${SNUGGLE_BENCH_CPU:-0}
game=$build/bin/snugglevale
script=$here/tools/scripts/play-all.txt
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
export SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=offscreen
grep -v ' shot ' "$script" >"$dir/noshots.txt"

# The simulated length: the time of the run's last trace record (the end).
play() { # SCRIPT → one line: wall user sys maxrss_kb simulated
    rm -rf "$dir/data" "$dir/shots"
    /usr/bin/time -f '%e %U %S %M' -o "$dir/time" taskset -c "$cpu" "$game" --headless --fast \
        --offline --script "$1" --data-dir "$dir/data" --shots "$dir/shots" \
        --trace "$dir/trace.jsonl" >/dev/null 2>&1
    end=$(tail -1 "$dir/trace.jsonl" | sed 's/^{"t":\([0-9.]*\),.*/\1/')
    echo "$(cat "$dir/time") $end"
}

for case in shots noshots; do
    [ $case = shots ] && s=$script || s=$dir/noshots.txt
    : >"$dir/$case.runs"
    i=0
    while [ $i -lt "$runs" ]; do play "$s" >>"$dir/$case.runs"; i=$((i + 1)); done
    sort -n "$dir/$case.runs" | awk -v name="$case" -v n="$runs" '
        { wall[NR] = $1; cpu[NR] = $2 + $3; rss = ($4 > rss ? $4 : rss); sim = $5 }
        END {
            m = int((n + 1) / 2)
            printf "%-8s simulated %.1f s, wall median %.3f s (min %.3f), CPU %.3f s: %.0f x real time; peak RSS %.1f MiB\n",
                name, sim, wall[m], wall[1], cpu[m], sim / wall[m], rss / 1024
        }'
done

if command -v hyperfine >/dev/null; then
    hyperfine --warmup 3 --runs 30 -N --export-json "$dir/start.json" \
        "$game --headless --offline --until 0.034 --data-dir $dir/start" >/dev/null 2>&1
    python3 -c "import json,sys; r=json.load(open(sys.argv[1]))['results'][0]; \
print('start to the splash first frame: median %.1f ms, mean %.1f ± %.1f ms, user %.1f ms, system %.1f ms (30 runs)' % \
(r['median']*1e3, r['mean']*1e3, r['stddev']*1e3, r['user']*1e3, r['system']*1e3))" "$dir/start.json"
fi
