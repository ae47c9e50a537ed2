#!/bin/sh
# Makes the sample promotion feed: renders the pictures of svg/ into
# pictures/*.jpg (the way tools/art/build-assets.sh makes a .jpg asset:
# rsvg-convert, laid on white, cjpeg) and writes the two feeds,
# mobileGameAd.xml (the big banner's games) and mobileGameAd2.xml (the
# more-apps games), with every picture and link address on HOST.
#
#   tools/sample-feed/build.sh [HOST]                       pictures and feeds
#   tools/sample-feed/build.sh --feeds-only HOST [OUT_DIR]  only the feeds, into OUT_DIR
#
# HOST is a scheme and host without a trailing slash; it defaults to
# http://127.0.0.1:8765, the address serve.sh uses by default. The results are
# committed, so trying the feed needs none of the tools (librsvg2-bin,
# libjpeg-turbo-progs, python3).
set -eu
# keep Python from leaving __pycache__ folders in the source tree
export PYTHONDONTWRITEBYTECODE=1

HERE=$(cd "$(dirname "$0")" && pwd)
ROOT=$(cd "$HERE/../.." && pwd)
PNGTOOL="$ROOT/tools/art/lib/pngtool.py"

FEEDS_ONLY=0
if [ "${1:-}" = "--feeds-only" ]; then
    FEEDS_ONLY=1
    shift
    [ $# -ge 1 ] || { echo "usage: $0 --feeds-only HOST [OUT_DIR]" >&2; exit 2; }
fi
HOST=${1:-http://127.0.0.1:8765}
HOST=${HOST%/}
OUT=${2:-$HERE}

# The games. Banner: slug|name (pictures: slug-portrait.jpg, slug-landscape.jpg).
# More-apps: slug|name (picture: slug.jpg). The game reads the first two banner
# names and the first banner's pictures and link; the more-apps feed carries
# twelve games, of which the game downloads the first eleven pictures.
BANNER_GAMES="kitten-garden|Kitten Garden
duckling-pond|Duckling Pond"
MORE_GAMES="sunny-day|Sunny Day
moon-night|Moon Night
star-catcher|Star Catcher
heart-hugs|Heart Hugs
flower-friends|Flower Friends
apple-orchard|Apple Orchard
cupcake-party|Cupcake Party
tiny-house|Tiny House
little-boat|Little Boat
kite-flyer|Kite Flyer
rainbow-paint|Rainbow Paint
kitten-garden|Kitten Garden"

render_pictures() {
    tmp=$(mktemp -d)
    trap 'rm -rf "$tmp"' EXIT
    mkdir -p "$HERE/pictures"
    for svg in "$HERE"/svg/*.svg; do
        name=$(basename "$svg" .svg)
        [ "$name" = lib ] && continue
        rsvg-convert "$svg" -o "$tmp/$name.png"
        python3 "$PNGTOOL" ppm "$tmp/$name.png" "$tmp/$name.ppm"
        cjpeg -quality 88 -optimize -outfile "$HERE/pictures/$name.jpg" "$tmp/$name.ppm"
    done
}

link() { echo "$HOST/sample-game.html?game=$1"; }

# Values go between the tags as they are: the game trims and decodes nothing.
write_banner_feed() {
    {
        echo '<?xml version="1.0" encoding="UTF-8"?>'
        echo '<!-- Sample big-banner feed for trying the game locally: see docs/promotion.md. -->'
        echo '<games>'
        echo "$BANNER_GAMES" | while IFS='|' read -r slug title; do
            echo '  <game>'
            echo "    <name>$title</name>"
            echo "    <portrait>$HOST/pictures/$slug-portrait.jpg</portrait>"
            echo "    <landscape>$HOST/pictures/$slug-landscape.jpg</landscape>"
            echo "    <link>$(link "$slug")</link>"
            echo '  </game>'
        done
        echo '</games>'
    } >"$OUT/mobileGameAd.xml"
}

write_more_apps_feed() {
    {
        echo '<?xml version="1.0" encoding="UTF-8"?>'
        echo '<!-- Sample more-apps feed for trying the game locally: see docs/promotion.md. -->'
        echo '<games>'
        echo "$MORE_GAMES" | while IFS='|' read -r slug title; do
            echo '  <game>'
            echo "    <name>$title</name>"
            echo "    <image>$HOST/pictures/$slug.jpg</image>"
            echo "    <link>$(link "$slug")</link>"
            echo '  </game>'
        done
        echo '</games>'
    } >"$OUT/mobileGameAd2.xml"
}

[ "$FEEDS_ONLY" -eq 1 ] || render_pictures
mkdir -p "$OUT"
write_banner_feed
write_more_apps_feed
echo "feeds for $HOST written to $OUT"
