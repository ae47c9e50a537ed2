# Shared by the scripted runs that play against the sample promotion feed: serves
# it with tools/sample-feed/serve.sh on a free port of this machine.
#   root=...; dir=...; . "$root/tests/scripted/sample-feed.sh"
#   sample_feed_start       sets $host (http://127.0.0.1:PORT) once the feed answers
#   sample_feed_stop        stops the server (safe to call when none was started)
# The server's output goes to $dir/server.log.

sample_feed_server=""

sample_feed_start() {
    port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
    host="http://127.0.0.1:$port"
    # A session of its own, so that stopping it reaches serve.sh's server too; setsid
    # may fork, so the session leader writes its own pid.
    setsid sh -c 'echo $$ >"$1"; exec sh "$2" "$3"' _ "$dir/server.pid" \
        "$root/tools/sample-feed/serve.sh" "$port" >"$dir/server.log" 2>&1 &
    for _ in 1 2 3 4 5 6 7 8 9 10; do [ -s "$dir/server.pid" ] && break; sleep 0.1; done
    sample_feed_server=$(cat "$dir/server.pid")
    python3 - "$host" <<'PY' || { cat "$dir/server.log"; return 1; }
import sys, time, urllib.request
for _ in range(100):
    try:
        urllib.request.urlopen(sys.argv[1] + "/mobileGameAd.xml", timeout=1).read()
        sys.exit(0)
    except OSError:
        time.sleep(0.05)
sys.exit("the sample feed server did not start")
PY
}

sample_feed_stop() {
    # serve.sh runs its server as a child: the whole process group goes.
    [ -n "$sample_feed_server" ] && kill -s TERM -- "-$sample_feed_server" 2>/dev/null || true
}
