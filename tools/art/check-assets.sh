#!/bin/sh
# Checks the generated assets against the table in docs/art.md:
#  - every listed picture decodes completely (chunk CRCs, zlib stream, filters)
#    and has the listed size; a .jpg decodes with djpeg;
#  - every listed sound decodes with lame, is mono at the listed bit rate, and
#    keeps to its kind's length: effects and loops under 1.5 s, voices under
#    3 s, music at least 30 s;
#  - every sound's EBU R128 integrated loudness (ffmpeg's ebur128, a sound
#    shorter than one 400 ms block padded with silence to 1 s) is within
#    LOUDNESS_TOLERANCE LU of its kind's target: effects and voices -16 LUFS,
#    loops -19, music -23 (the targets tools/art/gen/sounds.py levels to);
#  - nothing under assets/ (except particles/, appicon.png and game.conf, which are not art) is
#    missing from the table, and no row names a missing file;
#  - the rig sidecars name existing pictures of the right size with anchors in 0..1;
#  - every colour written in the SVG sources and generators is in palette.json.
# Prints "N passed, N failed" and the total size of assets/; exits 1 on a failure.
#
# Needs python3, lame, sox (soxi), ffmpeg, file and, for JPEG, djpeg (libjpeg-turbo-progs).
set -eu
# keep Python from leaving __pycache__ folders in the source tree
export PYTHONDONTWRITEBYTECODE=1

ART=$(cd "$(dirname "$0")" && pwd)
ROOT=$(cd "$ART/../.." && pwd)
ASSETS="$ROOT/assets"
DOC="$ROOT/docs/art.md"
TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT

LOUDNESS_TOLERANCE=1.5
passed=0
failed=0
ok() { passed=$((passed + 1)); }
bad() { failed=$((failed + 1)); echo "FAIL: $*"; }

# "file|kind|size" per table row
sed -n '/<!-- asset-table:begin -->/,/<!-- asset-table:end -->/p' "$DOC" |
    grep '^| `' | sed 's/^| `\([^`]*\)` | \([^|]*\) | \([^|]*\) |.*/\1|\2|\3/' >"$TMP/rows"
[ -s "$TMP/rows" ] || { echo "FAIL: no asset table in $DOC"; exit 1; }

check_picture() {
    file=$1 size=$2
    want=$(echo "$size" | sed 's/ × / /')
    case "$file" in
    *.png) got=$(python3 "$ART/lib/pngtool.py" decode "$ASSETS/$file" 2>"$TMP/err") || { bad "$file: $(cat "$TMP/err")"; return; } ;;
    *.jpg)
        djpeg -outfile "$TMP/j.ppm" "$ASSETS/$file" 2>"$TMP/err" || { bad "$file: $(cat "$TMP/err")"; return; }
        got=$(head -c 64 "$TMP/j.ppm" | sed -n 2p) ;;
    *) bad "$file: not a PNG or JPEG name"; return ;;
    esac
    if [ "$got" = "$want" ]; then ok; else bad "$file is $got, docs/art.md says $want"; fi
}

check_sound() {
    file=$1 kind=$2
    if ! lame --quiet --decode "$ASSETS/$file" "$TMP/s.wav" 2>"$TMP/err"; then
        bad "$file does not decode: $(cat "$TMP/err")"
        return
    fi
    seconds=$(soxi -D "$TMP/s.wav")
    info=$(file -b "$ASSETS/$file")
    case "$kind" in
    music) rate=96 target=-23 verdict=$(awk -v s="$seconds" 'BEGIN { print (s >= 30) ? "ok" : "short" }') ;;
    voice) rate=64 target=-16 verdict=$(awk -v s="$seconds" 'BEGIN { print (s > 0.05 && s < 3.0) ? "ok" : "long" }') ;;
    effect) rate=64 target=-16 verdict=$(awk -v s="$seconds" 'BEGIN { print (s > 0.02 && s < 1.5) ? "ok" : "long" }') ;;
    loop) rate=64 target=-19 verdict=$(awk -v s="$seconds" 'BEGIN { print (s > 0.02 && s < 1.5) ? "ok" : "long" }') ;;
    *) bad "$file: unknown kind $kind"; return ;;
    esac
    case "$info" in
    *"$rate kbps"*Monaural*) ;;
    *) bad "$file: expected $rate kb/s mono, file says: $info"; return ;;
    esac
    if [ "$verdict" = ok ]; then ok; else bad "$file lasts $seconds s, wrong for a $kind"; return; fi
    lufs=$(ffmpeg -nostdin -hide_banner -nostats -i "$TMP/s.wav" -af apad=whole_dur=1,ebur128 -f null - 2>&1 |
        sed -n 's/^ *I: *\(-\{0,1\}[0-9.]*\) LUFS.*/\1/p' | tail -n 1)
    if awk -v l="$lufs" -v t="$target" -v tol="$LOUDNESS_TOLERANCE" \
        'BEGIN { d = l - t; if (d < 0) d = -d; exit !(l != "" && d <= tol) }'; then
        ok
    else
        bad "$file measures ${lufs:-no} LUFS, a $kind is held to $target +- $LOUDNESS_TOLERANCE"
    fi
}

while IFS='|' read -r file kind size; do
    if [ ! -f "$ASSETS/$file" ]; then
        bad "$file is in docs/art.md but not in assets/"
        continue
    fi
    case "$kind" in
    picture | "rig part") check_picture "$file" "$size" ;;
    *) check_sound "$file" "$kind" ;;
    esac
done <"$TMP/rows"

# Files nobody listed: a renamed or dropped source leaves its old output behind.
cut -d'|' -f1 "$TMP/rows" | sort >"$TMP/listed"
# particles/ and appicon.png (linux/make-icons.py) are made by other tools; game.conf is the settings
(cd "$ASSETS" && find . -type f ! -path './particles/*' ! -path './appicon.png' ! -path './game.conf' | sed 's|^\./||' | sort) >"$TMP/present"
for file in $(comm -13 "$TMP/listed" "$TMP/present"); do bad "assets/$file is not in the table of docs/art.md"; done
[ -z "$(comm -13 "$TMP/listed" "$TMP/present")" ] && ok

if python3 - "$ART" "$ASSETS" <<'EOF'; then ok; else bad "rig sidecars or palette (see above)"; fi
import glob, json, os, re, sys
art, assets = sys.argv[1:3]
sys.path.insert(0, os.path.join(art, "lib"))
import pngfile
faults = []
for path in sorted(glob.glob(os.path.join(art, "rigs", "*.json"))):
    rig = json.load(open(path))
    for part in rig["parts"]:
        for picture in [part["picture"]] + part.get("alternates", []):
            full = os.path.join(assets, picture)
            if not os.path.exists(full):
                faults.append("%s: %s names missing %s" % (os.path.basename(path), part["part"], picture))
            elif list(pngfile.header(full)) != part["size"]:
                faults.append("%s: %s is not %s" % (os.path.basename(path), picture, part["size"]))
        if not all(0 <= a <= 1 for a in part["anchor"]):
            faults.append("%s: %s has its pivot outside its picture" % (os.path.basename(path), part["part"]))
palette = {v.upper() for v in json.load(open(os.path.join(art, "palette.json")))["colours"].values()}
# the contact sheet's own paper and checkerboard are not game art
sources = glob.glob(os.path.join(art, "svg", "**", "*.svg"), recursive=True) + \
    [p for p in glob.glob(os.path.join(art, "gen", "*.py")) if not p.endswith("contact_sheet.py")]
for path in sorted(sources):
    for colour in set(re.findall(r"#[0-9A-Fa-f]{6}\b", open(path).read())):
        if colour.upper() not in palette:
            faults.append("%s uses %s, which is not in palette.json" % (os.path.relpath(path, art), colour))
for fault in faults:
    print("  " + fault)
sys.exit(1 if faults else 0)
EOF

echo "assets/ (without particles/): $(cat "$TMP/present" | wc -l) files, $(cd "$ASSETS" && cat $(cat "$TMP/present") | wc -c) bytes"
echo "assets/ total: $(find "$ASSETS" -type f -printf '%s\n' | awk '{ s += $1 } END { print s }') bytes in $(find "$ASSETS" -type f | wc -l) files"
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
