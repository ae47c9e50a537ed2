#!/bin/sh
# Draws docs/stages/: one sheet per activity with a shot of every stage, taken by
# playing the activity's script (tools/scripts/play-*.txt) in a headless run of the
# game and laid out in the order the script takes them; and one each for the
# grown-ups' corner and bedtime, from their scripts. Run it after any change to
# the art or an activity, and look at the sheets.
#
#   tools/art/stage-sheets.sh [SNUGGLEVALE]    default: build/release/bin/snugglevale
#
# Debian packages: librsvg2-bin (rsvg-convert), fonts-sil-andika, python3.
set -eu
export PYTHONDONTWRITEBYTECODE=1

ART=$(cd "$(dirname "$0")" && pwd)
ROOT=$(cd "$ART/../.." && pwd)
GAME=${1:-$ROOT/build/release/bin/snugglevale}
BUILD=${SNUGGLE_ART_BUILD:-$ROOT/build/art}/stages
OUT="$ROOT/docs/stages"
[ -x "$GAME" ] || { echo "no game at $GAME: build it first (cmake --preset release)" >&2; exit 1; }
mkdir -p "$OUT"

sheet() {
    activity=$1 title=$2
    script="$ROOT/tools/scripts/${3:-play-$activity}.txt"
    until=$(sed -n 's/^# ctest-until: *//p' "$script")
    rm -rf "$BUILD/$activity"
    mkdir -p "$BUILD/$activity"
    # A script's "# ctest-env:" lines are the settings it is played with.
    env $(sed -n 's/^# ctest-env: *//p' "$script") SDL_AUDIODRIVER=dummy "$GAME" --headless --fast --offline --data-dir "$BUILD/$activity/data" \
        --script "$script" --shots "$BUILD/$activity" --until "$until" >"$BUILD/$activity.log" 2>&1 ||
        { echo "the $activity script failed, see $BUILD/$activity.log" >&2; exit 1; }
    python3 "$ART/gen/stage_sheet.py" "$script" "$BUILD/$activity" "$title" "$BUILD/$activity.svg"
    rsvg-convert "$BUILD/$activity.svg" -o "$OUT/$activity.png"
    echo "wrote docs/stages/$activity.png"
}

sheet cleaning "House cleaning (level 1), every chore from the banner to the level-up card"
sheet grooming "Grooming (level 2), every care step, the feeding table and the level-up card"
sheet playground "Playground (level 3), every station, the dance and the level-up card"
sheet dressup "Dress-up (level 4), the wardrobe, the house and the puppy dressed, the photo"
sheet corner "The grown-ups' corner: the held padlock, the gate, the tiles, two settings changed" grown-up-corner
sheet bedtime "Bedtime: still playing after the time is up, the yawn, asleep, awake, the menu again" bedtime-evening
