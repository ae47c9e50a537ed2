#!/bin/sh
# Full screen on a virtual X server with a window manager (full screen is the
# window manager's job on X, as on a real desktop): with --fullscreen, and with
# "fullscreen = on" through SNUGGLE_FULLSCREEN, the shot of the main menu is the
# 1280x800 screen's size and drawn all over (no black left where the 960x640
# window was); --windowed keeps the 960x640 window.
#   fullscreen-run.sh GAME     (runs itself again inside xvfb-run)
set -eu
game=$1
here=$(cd "$(dirname "$0")" && pwd)
if [ -z "${SNUGGLE_IN_XVFB:-}" ]; then
    SNUGGLE_IN_XVFB=1 exec xvfb-run -a -s "-screen 0 1280x800x24" "$0" "$@"
fi
dir=$(mktemp -d)
openbox >/dev/null 2>&1 &
wm=$!
trap 'kill $wm 2>/dev/null; rm -rf "$dir"' EXIT
sleep 1
# A real window on the X server, not the offscreen driver the other tests use.
export SDL_VIDEODRIVER=x11
printf 'at 5 shot screen\n' >"$dir/script.txt"

shot() { # OPTIONS... -> "WIDTHxHEIGHT BLACK_SHARE" of the shot
    rm -rf "$dir/shots" "$dir/data"
    "$game" --offline --until 5.5 --script "$dir/script.txt" --data-dir "$dir/data" \
        --shots "$dir/shots" "$@" >"$dir/log" 2>&1 || {
        tail -20 "$dir/log" >&2; echo "the game failed with $*" >&2; exit 1; }
    python3 "$here/png_black_share.py" "$dir/shots/screen.png"
}

check() { # NAME WANT_SIZE GOT
    size=${3% *} black=${3#* }
    [ "$size" = "$2" ] || { echo "$1: the shot is $size, not $2"; exit 1; }
    python3 -c "import sys; sys.exit(float('$black') > 0.01)" ||
        { echo "$1: $black of the shot is black: the picture does not fill it"; exit 1; }
}

check --fullscreen 1280x800 "$(shot --fullscreen)"
check --windowed 960x640 "$(shot --windowed)"
check SNUGGLE_FULLSCREEN=on 1280x800 "$(SNUGGLE_FULLSCREEN=on shot)"
echo "full screen fills the 1280x800 screen; the window stays 960x640"
