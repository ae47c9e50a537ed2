#!/bin/sh
# Draws docs/screen-shapes.png: the splash, the menus and each activity on a 3:2
# screen (as designed), a 16:9 laptop, a 20:9 phone and a 4:3 tablet, taken by
# headless runs of new-user.txt and enter-activity-N.txt at those window sizes.
# Run it after changing the wide pictures (tools/art/wide/wide.tsv) and look at it.
#
#   tools/art/screen-shapes.sh [SNUGGLEVALE]    default: build/release/bin/snugglevale
#
# Debian packages: librsvg2-bin (rsvg-convert), fonts-sil-andika, python3.
set -eu
export PYTHONDONTWRITEBYTECODE=1

ART=$(cd "$(dirname "$0")" && pwd)
ROOT=$(cd "$ART/../.." && pwd)
GAME=${1:-$ROOT/build/release/bin/snugglevale}
BUILD=${SNUGGLE_ART_BUILD:-$ROOT/build/art}/shapes
[ -x "$GAME" ] || { echo "no game at $GAME: build it first (cmake --preset release)" >&2; exit 1; }
rm -rf "$BUILD"

for size in 960x640 1920x1080 2400x1080 2048x1536; do
    for script in new-user enter-activity-1 enter-activity-2 enter-activity-3 enter-activity-4; do
        file="$ROOT/tools/scripts/$script.txt"
        until=$(sed -n 's/^# ctest-until: *//p' "$file")
        options=$(sed -n 's/^# ctest-options: *//p' "$file")
        out="$BUILD/$size/$script"
        mkdir -p "$out"
        # shellcheck disable=SC2086 # the options are words on purpose
        SDL_AUDIODRIVER=dummy "$GAME" --headless --fast --offline $options --window "$size" \
            --data-dir "$out/data" --script "$file" --shots "$out" --until "${until:-60}" \
            >"$out.log" 2>&1 || { echo "$script at $size failed, see $out.log" >&2; exit 1; }
    done
done
python3 "$ART/gen/shape_sheet.py" "$BUILD" "$BUILD/screen-shapes.svg"
rsvg-convert "$BUILD/screen-shapes.svg" -o "$ROOT/docs/screen-shapes.png"
echo "wrote docs/screen-shapes.png"
