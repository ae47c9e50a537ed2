#!/usr/bin/env python3
"""Writes the table of generated assets into docs/art.md.

The table sits between the markers <!-- asset-table:begin --> and
<!-- asset-table:end -->; everything else in the document is left as it is.
It lists every file the art build writes, with its kind and its size (pixels)
or length (seconds, as decoded), and check-assets.sh holds assets/ to it.

usage: doc_table.py DOC ASSET_DIR
"""

import glob
import json
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ART = os.path.dirname(HERE)
sys.path.insert(0, os.path.join(ART, "lib"))
sys.path.insert(0, HERE)
import pngfile  # noqa: E402
import sounds  # noqa: E402
import wide  # noqa: E402

BEGIN = "<!-- asset-table:begin -->"
END = "<!-- asset-table:end -->"


def picture_rows(asset_dir):
    rows = []
    tables = [os.path.join(ART, "pictures.tsv")] + sorted(glob.glob(os.path.join(ART, "pictures", "*.tsv")))
    for table in tables:
        with open(table) as f:
            lines = f.readlines()
        for line in lines:
            if line.strip() and not line.startswith("#"):
                asset, source = line.split()[:2]
                w, h = pngfile.header(os.path.join(asset_dir, asset)) if asset.endswith(".png") else \
                    (int(line.split()[2]), int(line.split()[3]))
                rows.append((asset, "picture", "%d × %d" % (w, h), "tools/art/svg/" + source
                             if not source.startswith("buttons/") else "gen/buttons.py"))
    for asset in wide.read_table(os.path.join(ART, "wide", "wide.tsv")):
        picture = "wide/" + asset
        w, h = pngfile.header(os.path.join(asset_dir, picture))
        rows.append((picture, "picture", "%d × %d" % (w, h), "gen/wide.py from `%s`" % asset))
    for rig in ("puppy", "girl"):
        with open(os.path.join(ART, "rigs", rig + ".json")) as f:
            data = json.load(f)
        used = {}
        for part in data["parts"]:
            for picture in [part["picture"]] + part.get("alternates", []):
                used.setdefault(picture, []).append(part["part"])
        for picture, parts in used.items():
            w, h = pngfile.header(os.path.join(asset_dir, picture))
            rows.append((picture, "rig part", "%d × %d" % (w, h), "%s: %s" % (rig, ", ".join(parts))))
    return rows


def length(mp3):
    with tempfile.TemporaryDirectory() as tmp:
        wav = os.path.join(tmp, "d.wav")
        subprocess.run(["lame", "--quiet", "--decode", mp3, wav], check=True)
        out = subprocess.run(["soxi", "-D", wav], capture_output=True, text=True, check=True).stdout
    return float(out)


def sound_rows(asset_dir):
    rows = []
    for asset, (kind, _recipe, what) in sounds.SOUNDS.items():
        seconds = length(os.path.join(asset_dir, asset))
        rows.append((asset, kind, "%.2f s" % seconds, what))
    return rows


def table(asset_dir):
    lines = ["| File (under assets/) | Kind | Size / length | What it is |", "|---|---|---|---|"]
    for asset, kind, size, source in picture_rows(asset_dir) + sound_rows(asset_dir):
        lines.append("| `%s` | %s | %s | %s |" % (asset, kind, size, source))
    return "\n".join(lines)


def main():
    doc, asset_dir = sys.argv[1:3]
    with open(doc) as f:
        text = f.read()
    if BEGIN not in text or END not in text:
        raise SystemExit("%s has no asset table markers" % doc)
    head, rest = text.split(BEGIN, 1)
    _old, tail = rest.split(END, 1)
    with open(doc, "w") as f:
        f.write(head + BEGIN + "\n" + table(asset_dir) + "\n" + END + tail)


if __name__ == "__main__":
    main()
