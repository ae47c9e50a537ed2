#!/usr/bin/env python3
"""Lays one activity's shots out on one sheet, in the order its script takes them.

usage: stage_sheet.py SCRIPT SHOT_DIR TITLE OUT_SVG

SCRIPT is the activity script (tools/scripts/play-*.txt) whose "at T shot NAME"
lines named the PNGs in SHOT_DIR; each shot is shown at a third of its size
with its name and the moment of the script it was taken at.
"""

import base64
import re
import sys
from xml.sax.saxutils import escape

COLUMNS = 4
SHOT_W, SHOT_H = 320, 214  # a 960 x 640 shot at a third
GAP, LABEL = 16, 22
INK = "#6B4A3A"
PAPER = "#FCEBD3"


def shots(script):
    out = []
    with open(script) as f:
        for line in f:
            m = re.match(r"at\s+([\d.]+)\s+shot\s+(\S+)", line)
            if m:
                out.append((float(m.group(1)), m.group(2)))
    return out


def main():
    script, shot_dir, title, out = sys.argv[1:5]
    taken = shots(script)
    rows = (len(taken) + COLUMNS - 1) // COLUMNS
    width = COLUMNS * SHOT_W + (COLUMNS + 1) * GAP
    top = 56
    height = top + rows * (SHOT_H + LABEL + GAP) + GAP
    items = [f'<rect width="{width}" height="{height}" fill="{PAPER}"/>',
             f'<text x="{GAP}" y="38" class="h">{escape(title)}</text>']
    for i, (at, name) in enumerate(taken):
        x = GAP + (i % COLUMNS) * (SHOT_W + GAP)
        y = top + (i // COLUMNS) * (SHOT_H + LABEL + GAP)
        with open("%s/%s.png" % (shot_dir, name), "rb") as f:
            data = base64.b64encode(f.read()).decode()
        items.append(f'<image x="{x}" y="{y}" width="{SHOT_W}" height="{SHOT_H}" href="data:image/png;base64,{data}"/>')
        items.append(f'<rect x="{x}" y="{y}" width="{SHOT_W}" height="{SHOT_H}" fill="none" stroke="{INK}" stroke-width="2"/>')
        items.append(f'<text x="{x}" y="{y + SHOT_H + 17}" class="l">{i + 1}. {escape(name)} ({at:g} s)</text>')
    with open(out, "w") as f:
        f.write(f'''<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" viewBox="0 0 {width} {height}">
<style>.h {{ font: bold 26px Andika; fill: {INK}; }} .l {{ font: 15px Andika; fill: {INK}; }}</style>
{chr(10).join(items)}
</svg>
''')


if __name__ == "__main__":
    main()
