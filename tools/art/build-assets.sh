#!/bin/sh
# Makes every picture and sound of the game from the sources in tools/art/ and
# writes them into assets/ under the names the code uses. One command, safe to
# run again: the same sources give the same bytes, and the results are
# committed, so running the game needs none of these tools.
#
#   tools/art/build-assets.sh            everything, then check-assets.sh
#   SNUGGLE_ART_BUILD=/tmp/x ...          put the intermediate files elsewhere
#
# Debian packages used (installed with apt-get when missing and run as root):
#   librsvg2-bin (rsvg-convert), libjpeg-turbo-progs (cjpeg), sox, lame,
#   festival and festvox-us-slt-hts (the spoken lines), ffmpeg (loudness
#   measurement and the limiter), fonts-sil-andika (the font of the splash
#   title), python3.
# Python is used with its standard library only.
#
# assets/particles/ is not made here and is never touched.
set -eu
# keep Python from leaving __pycache__ folders in the source tree
export PYTHONDONTWRITEBYTECODE=1

ART=$(cd "$(dirname "$0")" && pwd)
ROOT=$(cd "$ART/../.." && pwd)
ASSETS="$ROOT/assets"
BUILD=${SNUGGLE_ART_BUILD:-$ROOT/build/art}
STAGE="$BUILD/stage"

ART_PACKAGES="librsvg2-bin libjpeg-turbo-progs sox lame festival festvox-us-slt-hts ffmpeg fonts-sil-andika python3"

install_missing() {
    missing=""
    for p in $ART_PACKAGES; do
        case "$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)" in
        *"install ok installed"*) ;;
        *) missing="$missing $p" ;;
        esac
    done
    [ -z "$missing" ] && return 0
    if [ "$(id -u)" -eq 0 ]; then
        echo "Installing:$missing"
        apt-get update -q && DEBIAN_FRONTEND=noninteractive apt-get install -y -q $missing
    else
        echo "Missing Debian packages:$missing" >&2
        echo "Run as root: apt-get update && apt-get install -y$missing" >&2
        exit 1
    fi
}

stage_sources() {
    rm -rf "$STAGE"
    mkdir -p "$BUILD"
    cp -R "$ART/svg" "$STAGE"
    python3 "$ART/gen/buttons.py" "$STAGE/buttons"
}

build_rigs() {
    for rig in puppy girl; do
        rm -rf "$ASSETS/Armatures/$rig"
        python3 "$ART/gen/rig.py" "$STAGE/rigs/$rig.svg" "$ASSETS" "Armatures/$rig" \
            "$ART/rigs/$rig.json" "$BUILD/rig/$rig" "$STAGE"
    done
}

# One row of pictures.tsv: render, and for a .jpg lay it on white and encode it.
build_picture() {
    asset=$1 source=$2 width=$3 height=$4
    out="$ASSETS/$asset"
    mkdir -p "$(dirname "$out")"
    case "$asset" in
    *.jpg)
        tmp="$BUILD/jpg/$(echo "$asset" | tr '/' '_')"
        mkdir -p "$BUILD/jpg"
        rsvg-convert "$STAGE/$source" -o "$tmp.png"
        python3 "$ART/lib/pngtool.py" ppm "$tmp.png" "$tmp.ppm"
        cjpeg -quality 88 -optimize -outfile "$out" "$tmp.ppm"
        got=$(python3 "$ART/lib/pngtool.py" size "$tmp.png")
        ;;
    *)
        rsvg-convert "$STAGE/$source" -o "$out"
        got=$(python3 "$ART/lib/pngtool.py" size "$out")
        ;;
    esac
    if [ "$got" != "$width $height" ]; then
        echo "$asset came out $got, pictures.tsv says $width $height" >&2
        exit 1
    fi
}

# pictures.tsv holds the shared pictures; pictures/*.tsv one table per scene or activity.
build_pictures() {
    cat "$ART/pictures.tsv" "$ART"/pictures/*.tsv 2>/dev/null | grep -v '^#' | grep -v '^[[:space:]]*$' |
        while read -r asset source width height; do
        build_picture "$asset" "$source" "$width" "$height"
    done
}

install_missing
python3 "$ART/gen/dressup.py" # the dress-up catalogue's SVG sources and picture table
stage_sources
build_rigs
python3 "$ART/gen/characters.py" # the characters' node trees (tools/nodetree/trees/), from the rig sidecars
python3 "$ART/gen/cleaning_trees.py" # house cleaning's node trees (tools/nodetree/trees/Level1*.json)
python3 "$ART/gen/grooming_trees.py" # the grooming activity's node trees (tools/nodetree/trees/Level2*.json)
python3 "$ART/gen/playground_trees.py" # the playground's node trees (tools/nodetree/trees/Level3*.json)
build_pictures
python3 "$ART/gen/wide.py" "$ASSETS" # the full-screen pictures drawn on beside the design area (wide/)
python3 "$ART/gen/sounds.py" "$ASSETS" "$BUILD/sound"
python3 "$ART/gen/doc_table.py" "$ROOT/docs/art.md" "$ASSETS"
sh "$ART/check-assets.sh"
