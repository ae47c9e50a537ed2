#!/bin/sh
# Plays a script headless and checks its trace with tools/privacy/check_trace.py:
# no device identifier, no path under the home directory, no opened address
# outside the allowlist. The game runs with a fresh HOME and its default data
# directory under it (~/.local/share/snugglevale), as on a desktop, so that a
# path the game writes into its trace shows as a home path.
#   privacy-run.sh GAME SCRIPT offline|online [KEEP_DIR]
# online: the sample feed (tools/sample-feed/serve.sh) is served on a free port
# of this machine and the game fetches the feeds and downloads every picture.
# With KEEP_DIR the trace is copied there.
set -eu
game=$1 script=$2 mode=$3 keep=${4:-}
root=$(cd "$(dirname "$0")/../.." && pwd)
dir=$(mktemp -d)
. "$root/tests/scripted/sample-feed.sh"
cleanup() {
    sample_feed_stop
    rm -rf "$dir"
}
trap cleanup EXIT INT TERM
mkdir -p "$dir/home"

network="--offline"
if [ "$mode" = online ]; then
    sample_feed_start
    network=""
    export SNUGGLE_FEED_HOST="$host"
elif [ "$mode" != offline ]; then
    echo "usage: $0 GAME SCRIPT offline|online [KEEP_DIR]" >&2
    exit 2
fi

# shellcheck disable=SC2086 # no option at all when online
env -u XDG_DATA_HOME HOME="$dir/home" "$game" --headless --fast $network --script "$script" \
    --trace "$dir/trace.jsonl" --shots "$dir/shots" >"$dir/log" 2>&1 || {
    echo "the run failed:"; tail -20 "$dir/log"; exit 1; }
[ -n "$keep" ] && mkdir -p "$keep" && cp "$dir/trace.jsonl" "$keep/"

if [ "$mode" = online ]; then
    downloads=$(grep -c '"kind":"download".*"ok":true' "$dir/trace.jsonl" || true)
    [ "$downloads" -gt 0 ] || { echo "no picture was downloaded from the sample feed"; exit 1; }
    echo "$downloads pictures downloaded from the sample feed"
fi
python3 "$root/tools/privacy/check_trace.py" --home "$dir/home" "$dir/trace.jsonl"
echo "ok: nothing in $(wc -l <"$dir/trace.jsonl") trace records must stay in the game"
