#!/usr/bin/env python3
"""Lays the same moments of the game on four screen shapes out on one sheet: one row
per moment, one column per screen (3:2 as designed, a 16:9 laptop, a 20:9 phone, a
4:3 tablet), every shot at one height, so the picture's shape and what goes on
beside it compare at a glance. The thin frame in each shot marks the design area.

usage: shape_sheet.py SHOT_ROOT OUT_SVG

SHOT_ROOT/<W>x<H>/<script>/<shot>.png are the shots of screen-shapes.sh.
"""

import os
import sys
from xml.sax.saxutils import escape

SHAPES = [("3:2, as designed", 960, 640), ("16:9 laptop", 1920, 1080),
          ("20:9 phone", 2400, 1080), ("4:3 tablet", 2048, 1536)]
MOMENTS = [("splash", "new-user/01-splash"), ("main menu", "new-user/03-menu"),
           ("selection", "new-user/07-selection"), ("exit dialog", "new-user/11-exit-dialog"),
           ("house cleaning", "enter-activity-1/scene"), ("grooming", "enter-activity-2/scene"),
           ("playground", "enter-activity-3/scene"), ("dress-up", "enter-activity-4/scene")]
SHOT_H = 180
GAP, LABEL, LEFT = 14, 24, 130
INK = "#6B4A3A"
PAPER = "#FCEBD3"


def main():
    root, out = sys.argv[1:3]
    widths = [round(SHOT_H * w / h) for _, w, h in SHAPES]
    width = LEFT + sum(widths) + (len(SHAPES) + 1) * GAP
    top = 50 + LABEL
    height = top + len(MOMENTS) * (SHOT_H + GAP) + GAP
    items = [f'<rect width="{width}" height="{height}" fill="{PAPER}"/>',
             f'<text x="{GAP}" y="34" class="h">The same moments on four screen shapes</text>']
    x = LEFT + GAP
    for (name, _, _), w in zip(SHAPES, widths):
        items.append(f'<text x="{x}" y="{top - 8}" class="l">{escape(name)}</text>')
        x += w + GAP
    for row, (moment, shot) in enumerate(MOMENTS):
        y = top + row * (SHOT_H + GAP)
        items.append(f'<text x="{GAP}" y="{y + SHOT_H // 2}" class="l">{escape(moment)}</text>')
        x = LEFT + GAP
        for (_, sw, sh), w in zip(SHAPES, widths):
            # By a path beside the sheet, not inlined: the full-size shots of four screens
            # inlined make an SVG larger than the SVG reader takes.
            picture = os.path.relpath("%s/%dx%d/%s.png" % (root, sw, sh, shot), os.path.dirname(out))
            items.append(f'<image x="{x}" y="{y}" width="{w}" height="{SHOT_H}" href="{escape(picture)}"/>')
            # the design area: the shot's height or width, whichever it fills
            scale = min(sw / 960, sh / 640) * SHOT_H / sh
            dw, dh = 960 * scale, 640 * scale
            items.append(f'<rect x="{x + (w - dw) / 2:.1f}" y="{y + (SHOT_H - dh) / 2:.1f}" width="{dw:.1f}" '
                         f'height="{dh:.1f}" fill="none" stroke="#FFFFFF" stroke-opacity="0.7" stroke-width="1"/>')
            items.append(f'<rect x="{x}" y="{y}" width="{w}" height="{SHOT_H}" fill="none" stroke="{INK}" stroke-width="2"/>')
            x += w + GAP
    with open(out, "w") as f:
        f.write(f'''<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" viewBox="0 0 {width} {height}">
<style>.h {{ font: bold 24px Andika; fill: {INK}; }} .l {{ font: 16px Andika; fill: {INK}; }}</style>
{chr(10).join(items)}
</svg>
''')


if __name__ == "__main__":
    main()
