#!/usr/bin/env python3
"""Composes the contact sheet: every generated picture, named, on one SVG.

The pictures are embedded from assets/ as data URIs (librsvg only loads
outside files from below the SVG's own folder). Transparent pictures sit on a
light checkerboard. The two characters are also put together from their parts
exactly as their sidecar JSON says, which shows the sidecar is right.

usage: contact_sheet.py ASSET_DIR OUT_SVG
"""

import base64
import json
import os
import sys
from xml.sax.saxutils import escape

HERE = os.path.dirname(os.path.abspath(__file__))
ART = os.path.dirname(HERE)
sys.path.insert(0, os.path.join(ART, "lib"))
import pngfile  # noqa: E402

WIDTH = 1640
INK = "#6B4A3A"
PAPER = "#FCEBD3"


class Sheet:
    def __init__(self, assets):
        self.assets = assets
        self.items = []
        self.y = 20
        self.x = 20
        self.row_height = 0

    def data(self, picture):
        with open(os.path.join(self.assets, picture), "rb") as f:
            return "data:image/png;base64," + base64.b64encode(f.read()).decode()

    def heading(self, text):
        self.newline()
        self.items.append(f'<text x="20" y="{self.y + 30}" class="h">{escape(text)}</text>')
        self.y += 46

    def newline(self):
        if self.row_height:
            self.y += self.row_height + 40
        self.x, self.row_height = 20, 0

    def tile(self, picture, scale=1.0, label=None, over=None):
        w, h = pngfile.header(os.path.join(self.assets, picture))
        sw, sh = w * scale, h * scale
        box = max(sw, 120)
        if self.x + box > WIDTH - 20:
            self.newline()
        x, y = self.x + (box - sw) / 2, self.y
        self.items.append(f'<rect x="{x}" y="{y}" width="{sw}" height="{sh}" fill="url(#checks)"/>')
        if over:
            self.items.append(f'<image x="{x}" y="{y}" width="{sw}" height="{sh}" href="{self.data(over)}"/>')
        self.items.append(f'<image x="{x}" y="{y}" width="{sw}" height="{sh}" href="{self.data(picture)}"/>')
        self.items.append(f'<rect x="{x}" y="{y}" width="{sw}" height="{sh}" fill="none" stroke="{INK}" '
                          f'stroke-opacity="0.25" stroke-dasharray="4 4"/>')
        text = label or picture
        size = f"{w}×{h}" + ("" if scale == 1 else f" at {scale:g}×")
        self.items.append(f'<text x="{self.x + box / 2}" y="{y + sh + 16}" class="l">{escape(text)}</text>')
        self.items.append(f'<text x="{self.x + box / 2}" y="{y + sh + 31}" class="s">{size}</text>')
        self.x += box + 24
        self.row_height = max(self.row_height, sh)

    def waiting_bar(self, filled=0.6):
        """The strip with the bar centred on it, filled part way, as the overlay shows them."""
        sw, sh = pngfile.header(os.path.join(self.assets, "promotion/Adloading/strip.png"))
        bw, bh = pngfile.header(os.path.join(self.assets, "promotion/Adloading/bar.png"))
        if self.x + sw > WIDTH - 20:
            self.newline()
        x, y = self.x, self.y
        bx, by = x + (sw - bw) / 2, y + (sh - bh) / 2
        self.items.append(f'<clipPath id="fill"><rect x="{bx}" y="{by}" width="{bw * filled}" height="{bh}"/></clipPath>')
        self.items.append(f'<image x="{x}" y="{y}" width="{sw}" height="{sh}" href="{self.data("promotion/Adloading/strip.png")}"/>')
        self.items.append(f'<image x="{bx}" y="{by}" width="{bw}" height="{bh}" clip-path="url(#fill)" '
                          f'href="{self.data("promotion/Adloading/bar.png")}"/>')
        self.items.append(f'<text x="{x + sw / 2}" y="{y + sh + 16}" class="l">strip with the bar {filled:.0%} full</text>')
        self.x += sw + 24
        self.row_height = max(self.row_height, sh)

    def corner(self, label, region, buttons):
        """A 1:1 piece of the 960 x 640 screen with the frame's buttons where the code puts them."""
        rx, ry, rw, rh = region  # design space, y up
        if self.x + rw > WIDTH - 20:
            self.newline()
        x0, y0 = self.x, self.y
        self.items.append(f'<svg x="{x0}" y="{y0}" width="{rw}" height="{rh}" viewBox="{rx} {640 - ry - rh} {rw} {rh}">')
        self.items.append(f'<image width="960" height="640" href="{self.data("promotion/loading/bg.png")}"/>')
        for picture, (cx, cy) in buttons:
            w, h = pngfile.header(os.path.join(self.assets, picture))
            self.items.append(f'<image x="{cx - w / 2}" y="{640 - cy - h / 2}" width="{w}" height="{h}" '
                              f'href="{self.data(picture)}"/>')
        self.items.append("</svg>")
        self.items.append(f'<rect x="{x0}" y="{y0}" width="{rw}" height="{rh}" fill="none" stroke="{INK}" stroke-opacity="0.4"/>')
        self.items.append(f'<text x="{x0 + rw / 2}" y="{y0 + rh + 16}" class="l">{escape(label)}</text>')
        self.x += max(rw, 150) + 24
        self.row_height = max(self.row_height, rh)

    def assembled(self, rig_json, scale=1.0):
        with open(rig_json) as f:
            rig = json.load(f)
        fw, fh = rig["frame"]
        sw, sh = fw * scale, fh * scale
        if self.x + sw > WIDTH - 20:
            self.newline()
        x0, y0 = self.x, self.y
        self.items.append(f'<rect x="{x0}" y="{y0}" width="{sw}" height="{sh}" fill="#BFE4F7" opacity="0.6"/>')
        self.items.append(f'<g transform="translate({x0} {y0}) scale({scale})">')
        for part in sorted(rig["parts"], key=lambda p: p["z"]):
            w, h = part["size"]
            ax, ay = part["anchor"]
            px, py = part["position"]
            left = px - ax * w
            top = fh - py - (1 - ay) * h
            self.items.append(f'<image x="{left:.2f}" y="{top:.2f}" width="{w}" height="{h}" '
                              f'href="{self.data(part["picture"])}"/>')
        for part in rig["parts"]:
            px, py = part["position"]
            self.items.append(f'<circle cx="{px}" cy="{fh - py}" r="2.5" fill="#EC6F6F"/>')
        self.items.append("</g>")
        self.items.append(f'<text x="{x0 + sw / 2}" y="{y0 + sh + 16}" class="l">{rig["character"]}, '
                          f'put together from {os.path.basename(rig_json)}</text>')
        self.items.append(f'<text x="{x0 + sw / 2}" y="{y0 + sh + 31}" class="s">red dots: pivots</text>')
        self.x += sw + 30
        self.row_height = max(self.row_height, sh)

    def svg(self):
        self.newline()
        height = self.y
        return f"""<svg xmlns="http://www.w3.org/2000/svg" width="{WIDTH}" height="{height}" viewBox="0 0 {WIDTH} {height}">
  <defs>
    <pattern id="checks" width="16" height="16" patternUnits="userSpaceOnUse">
      <rect width="16" height="16" fill="#FFFFFF"/>
      <rect width="8" height="8" fill="#EEEEEE"/><rect x="8" y="8" width="8" height="8" fill="#EEEEEE"/>
    </pattern>
    <style>
      text {{ font-family: Andika; fill: {INK}; text-anchor: middle; }}
      .h {{ font-size: 26px; font-weight: bold; text-anchor: start; }}
      .l {{ font-size: 13px; }}
      .s {{ font-size: 11px; opacity: 0.7; }}
    </style>
  </defs>
  <rect width="{WIDTH}" height="{height}" fill="{PAPER}"/>
  {chr(10).join(self.items)}
</svg>
"""


def main():
    assets, out = sys.argv[1:3]
    sheet = Sheet(assets)
    sheet.heading("Frame buttons (as shown, 1:1) and the pointer hand")
    for name in ("home.png", "next.png", "soundOn.png", "soundOff.png", "camera.png", "hand-XS.png"):
        sheet.tile(name)
    sheet.corner("levels 1 and 2: next, home, sound", (700, 0, 260, 90),
                 [("next.png", (795, 35)), ("home.png", (860, 35)), ("soundOn.png", (925, 35))])
    sheet.corner("levels 3 and 4: home, next or camera, sound", (0, 0, 90, 200),
                 [("home.png", (30, 160)), ("camera.png", (30, 97)), ("soundOff.png", (30, 34))])
    sheet.heading("The same, at 2x, and the node-tree buttons")
    for name in ("home.png", "next.png", "soundOn.png", "soundOff.png", "camera.png"):
        sheet.tile(name, 2)
    for name in ("misc/btn-play.png", "misc/btn-yes.png", "misc/btn-no.png", "misc/btn-replay.png",
                 "misc/btn-home.png", "misc/btn-next.png", "misc/exitStay.png", "misc/exitLeave.png"):
        sheet.tile(name)
    sheet.heading("Splash and waiting cover (at half size)")
    sheet.tile("promotion/loading/bg.png", 0.5)
    sheet.tile("promotion/Adloading/bg.png", 0.5)
    sheet.tile("promotion/loading/paw.png")
    sheet.tile("misc/exitPanel.png", 0.5)
    sheet.heading("black.png over the splash picture, and alone (at half size); the waiting bar")
    sheet.tile("black.png", 0.5, "black.png over a scene", over="promotion/loading/bg.png")
    sheet.tile("black.png", 0.5)
    sheet.tile("promotion/Adloading/strip.png")
    sheet.tile("promotion/Adloading/bar.png")
    sheet.waiting_bar()
    for character in ("puppy", "girl"):
        sheet.heading(f"The {character}: parts, and the parts put together")
        with open(os.path.join(ART, "rigs", character + ".json")) as f:
            rig = json.load(f)
        seen = []
        for part in rig["parts"]:
            for picture in [part["picture"]] + part.get("alternates", []):
                if picture not in seen:
                    seen.append(picture)
                    sheet.tile(picture, label=os.path.basename(picture))
        sheet.newline()
        sheet.assembled(os.path.join(ART, "rigs", character + ".json"))
    house_cleaning(sheet)
    grooming(sheet)
    playground(sheet)
    dress_up(sheet)
    level_up(sheet)
    with open(out, "w") as f:
        f.write(sheet.svg())


def house_cleaning(sheet):
    """House cleaning: the room, the tool bar, each chore's things and dirt, the pot and table scenes."""
    sheet.heading("House cleaning: the room (at half size), the television and its dust, the rug's dust and the puddle")
    sheet.tile("cleaning/room.png", 0.5, label="room")
    for name in ("tv", "tvDust", "florDust", "florWater", "cloud"):
        sheet.tile(f"cleaning/{name}.png", label=name)
    sheet.tile("cleaning/tvDust.png", label="tvDust over tv", over="cleaning/tv.png")
    sheet.heading("House cleaning: the tool bar's disc and icons, the tools")
    for name in ("btn", "icon-bin", "icon-brush", "icon-mop", "icon-duster", "icon-pot", "brush", "mop", "duster"):
        sheet.tile(f"cleaning/{name}.png", label=name)
    sheet.heading("House cleaning: the bin and its rubbish, the things for the shelves and their places, the germs")
    for name in ("bin", "trash1", "trash2", "trash3", "trash4", "plant", "shadow-plant", "teddy", "shadow-teddy",
                 "books", "shadow-books", "germ1", "germ2", "germ3"):
        sheet.tile(f"cleaning/{name}.png", label=name)
    sheet.heading("House cleaning: the wash tub, the pot dirty and clean, its foam and drops, the pot tools; the table")
    for name in ("tub", "pot1", "pot2", "potSoap", "potDrop", "foodPot1", "foodPot2", "potbtn", "soap", "shower",
                 "towel"):
        sheet.tile(f"cleaning/{name}.png", label=name)
    sheet.newline()
    for name in ("table", "belt", "vase", "shadow-vase", "cup", "shadow-cup", "bowl", "shadow-bowl"):
        sheet.tile(f"cleaning/{name}.png", label=name)


def grooming(sheet):
    """The grooming level: the two rooms at half size, then every other picture of its table."""
    with open(os.path.join(ART, "pictures", "grooming.tsv")) as f:
        rows = [line.split()[0] for line in f if line.strip() and not line.startswith("#")]
    rooms = ["grooming/bg.png", "grooming/kitchen.png", "grooming/table.png"]
    sheet.heading("Grooming: the spa, the kitchen and the feeding table (at half size)")
    for name in rooms:
        sheet.tile(name, 0.5, label=os.path.basename(name))
    sheet.heading("Grooming: the tool bar, its icons, the tools, the teeth, the food, the particles")
    for name in rows:
        if name not in rooms:
            sheet.tile(name, label=os.path.basename(name))


def table_rows(name):
    with open(os.path.join(ART, "pictures", name + ".tsv")) as f:
        return [line.split()[0] for line in f if line.strip() and not line.startswith("#")]


def playground(sheet):
    """The playground: the park and the stations' backdrop at half size, then every ride and toy."""
    big = ["playground/bg.png", "playground/stationBg.png", "playground/grid.png"]
    sheet.heading("Playground: the park, the stations' meadow and the ride board (at half size)")
    for name in big:
        sheet.tile(name, 0.5, label=os.path.basename(name))
    sheet.heading("Playground: the ride buttons, the slide, the swing, the ball's and the disc's toy boxes and toys, "
                  "the hill with its windsock and the plane, the radio")
    for name in table_rows("playground"):
        if name not in big:
            sheet.tile(name, label=os.path.basename(name))


def level_up(sheet):
    """The level-up popup: the card, each activity's reward and the shared trophy, the caption, the bar."""
    sheet.heading("The level-up popup: the card (at half size), the rewards of levels 1 to 3 and the trophy, the caption")
    sheet.tile("levelup/card.png", 0.5, label="card")
    for name in table_rows("levelup"):
        if name != "levelup/card.png":
            sheet.tile(name, label=os.path.basename(name))


DRESS_UP_CATEGORIES = ["doors", "windows", "flower beds", "roofs", "mailboxes",
                       "caps", "glasses", "collars", "bows", "shoes"]


def dress_up(sheet):
    """The dress-up catalogue: each category's button, pictures and thumbnails; the scene's pieces."""
    sheet.heading("Dress-up: the scene's pieces (the sky at half size)")
    for name in ("bg", "house", "btnGrid", "grid", "up", "down", "glow"):
        sheet.tile(f"DressUp/scene/{name}.png", 0.5 if name == "bg" else 1.0, label=name)
    # Two moments of play, from the stage sheets' run (tools/art/stage-sheets.sh), when
    # it has been made: the carried bow's place glowing, and the photo's preview.
    shots = os.path.join(ART, "..", "..", "build", "art", "stages", "dressup")
    moments = [("dressup-dragging.png", "a carried item: its place glows"),
               ("dressup-photo-preview.png", "the photo: a look at what was kept")]
    if all(os.path.exists(os.path.join(shots, f)) for f, _ in moments):
        sheet.heading("Dress-up in play (at half size): the drop glow, the photo's preview")
        for f, label in moments:
            sheet.tile(os.path.abspath(os.path.join(shots, f)), 0.5, label=label)
    for c, what in enumerate(DRESS_UP_CATEGORIES):
        sheet.heading(f"Dress-up category {c}: {what} (button, the six as put in place, their thumbnails)")
        sheet.tile(f"DressUp/scene/btn{c + 1}.png", label=f"btn{c + 1}")
        for n in range(1, 7):
            sheet.tile(f"DressUp/item_{c}/{n}.png", label=f"item_{c}/{n}")
        if c == 9:
            sheet.newline()
            for n in range(1, 7):
                sheet.tile(f"DressUp/item_9/left/{n}.png", label=f"left/{n}")
            for n in range(1, 7):
                sheet.tile(f"DressUp/item_9/back/{n}.png", label=f"back/{n}")
        sheet.newline()
        for n in range(1, 7):
            sheet.tile(f"DressUp/item_{c}/small/{n}.png", label=f"small/{n}")


if __name__ == "__main__":
    main()
