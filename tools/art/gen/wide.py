#!/usr/bin/env python3
"""Draws the full-screen pictures wider and taller than the design area.

The game's design area is 960 x 640 (3:2). On a screen of another shape it is shown
whole, in its own shape, in the middle, and each full-screen picture goes on into the
margins beside it from its wide copy, assets/wide/<name>: the same picture in the
middle, 232 units more on the left and on the right (a 20:9 phone: 640 x 20/9 = 1422)
and 40 more above and below (a 4:3 tablet: 960 x 3/4 = 720), 1424 x 720 in all. The
middle is the picture's own pixels, so at any shape the design area shows exactly
the 3:2 picture and the margins join it without a seam.

The margins continue what runs across the picture's edges, row by row and column by
column, as the table tools/art/wide/wide.tsv says for each picture:
  mirror   the outer strip folded outwards: fences, hills, floorboards, trees and
           grass carry on, each line meeting itself at the edge;
  stretch  the outermost pixels drawn on: a sky, a wall, a floor of one colour.
and rectangles, after, that a fold would otherwise fill with a second sun or a shelf
where nothing can be put (design units, y down, the wide picture's margins included:
x from -232 to 1192, y from -40 to 680):
  fill X0 Y0 X1 Y1 FROM_X     each row takes the colour of its pixel at FROM_X (a sky);
  clone X0 Y0 X1 Y1 DX DY     each pixel takes the one DX, DY away (a striped wall).

usage: wide.py ASSET_DIR [TABLE]
"""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ART = os.path.dirname(HERE)
sys.path.insert(0, os.path.join(ART, "lib"))
import pngfile  # noqa: E402

DESIGN_W, DESIGN_H = 960, 640
MARGIN_X, MARGIN_Y = 232, 40  # 1424 x 720: 20:9 one way (1422.2 x 640), 4:3 the other
WIDE_W, WIDE_H = DESIGN_W + 2 * MARGIN_X, DESIGN_H + 2 * MARGIN_Y


def widen_row(row, c, how):
    px = [row[i * c:(i + 1) * c] for i in range(DESIGN_W)]
    if how == "mirror":
        left = [px[MARGIN_X - 1 - i] for i in range(MARGIN_X)]
        right = [px[DESIGN_W - 1 - i] for i in range(MARGIN_X)]
    else:
        left = [px[0]] * MARGIN_X
        right = [px[-1]] * MARGIN_X
    return b"".join(left) + bytes(row) + b"".join(right)


def widen(image, across, updown):
    c = image.channels
    rows = [widen_row(r, c, across) for r in image.rows]
    if updown == "mirror":
        top = [rows[MARGIN_Y - 1 - i] for i in range(MARGIN_Y)]
        bottom = [rows[DESIGN_H - 1 - i] for i in range(MARGIN_Y)]
    else:
        top = [rows[0]] * MARGIN_Y
        bottom = [rows[-1]] * MARGIN_Y
    return top + rows + bottom


def cover(rows, c, how, x0, y0, x1, y1, *by):
    """Paints the rectangle over with what `how` takes from elsewhere in the picture."""
    a, b = max(0, x0 + MARGIN_X), min(WIDE_W, x1 + MARGIN_X)
    source = list(rows)  # clones read the picture as it was
    for y in range(max(0, y0 + MARGIN_Y), min(WIDE_H, y1 + MARGIN_Y)):
        row = bytearray(rows[y])
        if how == "fill":
            x = by[0] + MARGIN_X
            row[a * c:b * c] = bytes(row[x * c:(x + 1) * c]) * (b - a)
        else:
            dx, dy = by
            row[a * c:b * c] = source[y + dy][(a + dx) * c:(b + dx) * c]
        rows[y] = bytes(row)


def read_table(path):
    """{asset: (across, updown, [covers])} from wide.tsv."""
    table = {}
    with open(path) as f:
        for line in f:
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            words = line.split()
            if words[0] in ("fill", "clone"):
                table[last][2].append((words[0],) + tuple(int(w) for w in words[1:]))
                continue
            last = words[0]
            table[last] = (words[1], words[2], [])
    return table


def main():
    asset_dir = sys.argv[1]
    table_path = sys.argv[2] if len(sys.argv) > 2 else os.path.join(ART, "wide", "wide.tsv")
    for asset, (across, updown, covers) in read_table(table_path).items():
        image = pngfile.read(os.path.join(asset_dir, asset))
        if (image.width, image.height) != (DESIGN_W, DESIGN_H):
            raise SystemExit("%s is %d x %d, not the design area" % (asset, image.width, image.height))
        rows = widen(image, across, updown)
        for box in covers:
            cover(rows, image.channels, *box)
        out = os.path.join(asset_dir, "wide", asset)
        os.makedirs(os.path.dirname(out), exist_ok=True)
        pngfile.write(pngfile.Image(WIDE_W, WIDE_H, image.colour_type, rows), out)


if __name__ == "__main__":
    main()
