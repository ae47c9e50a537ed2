#!/bin/sh
# Plays tools/scripts/grown-up-gate.txt headless with the grown-up gate on,
# against the sample feed served on a free port of this machine, and checks
# the trace: the store page, the banner's link and a tile's link each open
# once, each right after a "passed" gate record, and nothing opens otherwise.
#   gate-run.sh GAME SCRIPT [KEEP_DIR]
# With KEEP_DIR, the trace (trace.jsonl) and the shots are copied there.
set -eu
game=$1 script=$2 keep=${3:-}
root=$(cd "$(dirname "$0")/../.." && pwd)
dir=$(mktemp -d)
. "$root/tests/scripted/sample-feed.sh"
cleanup() {
    sample_feed_stop
    rm -rf "$dir"
}
trap cleanup EXIT INT TERM

sample_feed_start

# The sample feed's games live on this machine: its host is the one allowed for links.
SNUGGLE_PARENTAL_GATE=1 SNUGGLE_FEED_HOST=$host SNUGGLE_ALLOWED_HOSTS=127.0.0.1 "$game" --headless --fast --seed 1 --until 3010 \
    --script "$script" --data-dir "$dir/data" --trace "$dir/trace.jsonl" --shots "$dir/shots" \
    >"$dir/log" 2>&1 || { echo "the run failed:"; tail -20 "$dir/log"; exit 1; }
if [ -n "$keep" ]; then
    mkdir -p "$keep"
    cp -R "$dir/trace.jsonl" "$dir/shots" "$keep/"
fi

python3 - "$dir/trace.jsonl" "$host" <<'PY'
import json, sys
records = [json.loads(line) for line in open(sys.argv[1])]
host = sys.argv[2]
seen = [r for r in records if r["kind"] in ("gate", "open_url")]
got = [(r["kind"], r.get("event") or r.get("url"), r.get("reason")) for r in seen]
want = [
    ("gate", "shown", None), ("gate", "refused", "close"),
    ("gate", "shown", None), ("gate", "refused", "wrong"),
    ("gate", "shown", None), ("gate", "passed", None),
    ("open_url", "market://details?id=com.pebbleloom.snugglevale", None),
    ("gate", "shown", None), ("gate", "passed", None),
    ("open_url", host + "/sample-game.html?game=heart-hugs", None),
    ("gate", "shown", None), ("gate", "passed", None),
    ("open_url", host + "/sample-game.html?game=kitten-garden", None),
]
if got != want:
    downloads = sum(1 for r in records if r["kind"] == "download" and r["ok"])
    print("gate and open_url records differ from what the script should give")
    print("pictures downloaded: %d (the banner and tiles open nothing without them)" % downloads)
    for line in got:
        print("  got ", line)
    for line in want:
        print("  want", line)
    sys.exit(1)
print("ok: %d gate and open_url records in order" % len(got))
PY
