#!/bin/sh
# Serves the sample promotion feed on this machine only, and says how to point
# the game at it.
#
#   tools/sample-feed/serve.sh [PORT]      (default 8765; Ctrl-C stops it)
#
# The committed feeds name http://127.0.0.1:8765; for another port the feeds
# are rewritten into a temporary folder (beside links to the pictures) and that
# folder is served instead, so the committed files stay as they are.
set -eu

HERE=$(cd "$(dirname "$0")" && pwd)
PORT=${1:-8765}
HOST="http://127.0.0.1:$PORT"
DIR=$HERE

case "$PORT" in
'' | *[!0-9]*) echo "usage: $0 [PORT]" >&2; exit 2 ;;
esac

if ! grep -q "$HOST/" "$HERE/mobileGameAd.xml"; then
    DIR=$(mktemp -d)
    trap 'rm -rf "$DIR"' EXIT INT TERM
    ln -s "$HERE/pictures" "$DIR/pictures"
    ln -s "$HERE/sample-game.html" "$DIR/sample-game.html"
    sh "$HERE/build.sh" --feeds-only "$HOST" "$DIR" >/dev/null
fi

cat <<MSG
Serving the sample promotion feed at $HOST/
  $HOST/mobileGameAd.xml    (big banner: 2 games)
  $HOST/mobileGameAd2.xml   (more apps: 12 games)

Point the game at it (in another terminal, from the repository):
  SNUGGLE_FEED_HOST=$HOST build/<dir>/bin/snugglevale
or a headless run:
  SNUGGLE_FEED_HOST=$HOST build/<dir>/bin/snugglevale --headless --fast --until 20 --shots /tmp/shots --script FILE

Every launch fetches both feeds and downloads the pictures into the data
directory (--data-dir, or the default one). Ctrl-C stops the server.
MSG

# Not exec: the trap above has to run when the server stops. http.server's
# default backlog of 5 drops some of the game's parallel picture connections,
# which then wait a second for a retry: this server takes them all at once.
python3 - "$DIR" "$PORT" <<'PY'
import functools, http.server, sys
class Server(http.server.ThreadingHTTPServer):
    request_queue_size = 64
handler = functools.partial(http.server.SimpleHTTPRequestHandler, directory=sys.argv[1])
print("Serving on port %s" % sys.argv[2], flush=True)
Server(("127.0.0.1", int(sys.argv[2])), handler).serve_forever()
PY
