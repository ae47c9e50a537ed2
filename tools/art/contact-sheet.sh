#!/bin/sh
# Draws docs/contact-sheet.png from the real files in assets/: every picture
# with its name and size, and both characters put together from their parts
# by their rig sidecars. Run it after build-assets.sh.
#
# Debian packages: librsvg2-bin (rsvg-convert), fonts-sil-andika, python3.
set -eu
# keep Python from leaving __pycache__ folders in the source tree
export PYTHONDONTWRITEBYTECODE=1

ART=$(cd "$(dirname "$0")" && pwd)
ROOT=$(cd "$ART/../.." && pwd)
BUILD=${SNUGGLE_ART_BUILD:-$ROOT/build/art}
mkdir -p "$BUILD"
python3 "$ART/gen/contact_sheet.py" "$ROOT/assets" "$BUILD/contact-sheet.svg"
rsvg-convert "$BUILD/contact-sheet.svg" -o "$ROOT/docs/contact-sheet.png"
echo "wrote docs/contact-sheet.png"
