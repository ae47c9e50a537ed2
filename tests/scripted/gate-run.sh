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
server=""
cleanup() {
    [ -n "$server" ] && kill "$server" 2>/dev/null || true
    rm -rf "$dir"
}
trap cleanup EXIT INT TERM

port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
host="http://127.0.0.1:$port"
mkdir -p "$dir/feed"
ln -s "$root/tools/sample-feed/pictures" "$dir/feed/pictures"
ln -s "$root/tools/sample-feed/sample-game.html" "$dir/feed/sample-game.html"
sh "$root/tools/sample-feed/build.sh" --feeds-only "$host" "$dir/feed" >/dev/null
# http.server's default backlog of 5 drops some of the game's parallel picture
# connections, which then wait a second to be retried: this one takes them all.
python3 - "$dir/feed" "$port" >"$dir/server.log" 2>&1 <<'PY' &
import functools, http.server, sys
class Server(http.server.ThreadingHTTPServer):
    request_queue_size = 64
handler = functools.partial(http.server.SimpleHTTPRequestHandler, directory=sys.argv[1])
Server(("127.0.0.1", int(sys.argv[2])), handler).serve_forever()
PY
server=$!
python3 - "$host" <<'PY'
import sys, time, urllib.request
for _ in range(100):
    try:
        urllib.request.urlopen(sys.argv[1] + "/mobileGameAd.xml", timeout=1).read()
        sys.exit(0)
    except OSError:
        time.sleep(0.05)
sys.exit("the sample feed server did not start")
PY

SNUGGLE_PARENTAL_GATE=1 SNUGGLE_FEED_HOST=$host "$game" --headless --fast --seed 1 --until 3010 \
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
