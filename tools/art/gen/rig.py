#!/usr/bin/env python3
"""Cuts a character drawn in one SVG frame into the pictures of a cut-out rig.

The character is drawn once, assembled, in svg/rigs/NAME.svg, so the parts
line up by construction. Each child of its <g id="pose"> is one part:

  <g id="head" data-pivot="160,184" data-parent="body"> ... </g>
      a part drawn in frame coordinates; its picture is named after its id.
  <use data-part="eye_left" href="#eye_open" x="124" y="110" data-alt="eye_closed"/>
      a part whose picture is the <defs> entry eye_open, drawn around its own
      origin and placed at (x, y); data-alt lists pictures that swap in its
      place, and all of them get one common box so a swap needs no offset.

Every picture is rendered alone over a generous canvas, trimmed to the pixels
it draws (plus a small transparent margin) and rendered again at exactly that
box, so it keeps the frame's pixel grid. The sidecar JSON records, per part,
the picture, its size, its pivot as an anchor (0..1, y up) and where that
pivot sits in the assembled pose (frame origin at the bottom-left, y up, and
again relative to the parent's picture).

It also writes the assembled pose for the scenes that show the character
whole, as STAGE/rigs/NAME-pose.svg, with every <use> replaced by a copy of
what it names (librsvg does not follow a <use> inside a file that is itself
reached through an outside <use>). A scene that shows the character smaller
refers to NAME-pose@NN.svg#pose and scales it by NN/100; that copy is written
with its outline widened by 100/NN, so on screen the outline keeps its one
width (librsvg has no non-scaling strokes).

usage: rig.py RIG_SVG ASSET_DIR ASSET_PREFIX JSON_OUT WORK_DIR STAGE
  e.g. rig.py stage/rigs/puppy.svg assets Armatures/puppy rigs/puppy.json build/art/rig/puppy stage
"""

import copy

import glob
import json
import os
import re
import subprocess
import sys
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "lib"))
import pngfile  # noqa: E402

SVG_NS = "http://www.w3.org/2000/svg"
ET.register_namespace("", SVG_NS)
MARGIN = 2  # transparent pixels kept round every picture: clean edges when scaled
BLEED = 40  # how far a frame part may reach outside the frame before it is cut
PROBE = 120  # half-size of the probe canvas for pictures drawn round their origin
OUTLINE = 4  # the one outline width, as the rigs' style sheets write it


def tag(name):
    return "{%s}%s" % (SVG_NS, name)


def point(text):
    x, y = (float(v) for v in text.split(","))
    return x, y


def render(svg_text, svg_path, png_path):
    with open(svg_path, "w") as f:
        f.write(svg_text)
    subprocess.run(["rsvg-convert", svg_path, "-o", png_path], check=True)


def picture_svg(defs_xml, body_xml, box):
    x, y, w, h = box
    return (f'<svg xmlns="{SVG_NS}" width="{w}" height="{h}" viewBox="{x} {y} {w} {h}">\n'
            f"{defs_xml}\n{body_xml}\n</svg>\n")


class Rig:
    def __init__(self, path):
        self.root = ET.parse(path).getroot()
        self.width = int(float(self.root.get("width")))
        self.height = int(float(self.root.get("height")))
        defs = self.root.find(tag("defs"))
        self.defs_xml = ET.tostring(defs, encoding="unicode")
        self.defs = {el.get("id"): el for el in defs if el.get("id")}
        self.pose = next(el for el in self.root.iter(tag("g")) if el.get("id") == "pose")
        # picture name -> (body xml, probe box); frame pictures are drawn in frame
        # coordinates, defs pictures round their own origin
        self.pictures = {}
        self.parts = []
        for el in self.pose:
            if el.tag == tag("g"):
                self._add_frame_part(el)
            elif el.tag == tag("use"):
                self._add_placed_part(el)

    def _add_frame_part(self, el):
        name = el.get("id")
        body = ET.tostring(el, encoding="unicode")
        probe = (-BLEED, -BLEED, self.width + 2 * BLEED, self.height + 2 * BLEED)
        self.pictures[name] = (body, probe)
        self.parts.append({"part": name, "picture": name, "offset": (0.0, 0.0),
                           "pivot": point(el.get("data-pivot")), "parent": el.get("data-parent"),
                           "alternates": []})

    def _add_placed_part(self, el):
        picture = el.get("href")[1:]
        alternates = el.get("data-alt", "").split()
        probe = (-PROBE, -PROBE, 2 * PROBE, 2 * PROBE)
        for name in [picture] + alternates:
            self.pictures[name] = (f'<use href="#{name}"/>', probe)
        self.parts.append({"part": el.get("data-part"), "picture": picture,
                           "offset": (float(el.get("x", 0)), float(el.get("y", 0))),
                           "pivot": point(el.get("data-pivot", "0,0")), "parent": el.get("data-parent"),
                           "alternates": alternates})

    def measure(self, work):
        """Box of every picture in its own coordinates; alternates share one box."""
        boxes = {}
        for name, (body, probe) in self.pictures.items():
            svg_path = os.path.join(work, name + ".probe.svg")
            png_path = os.path.join(work, name + ".probe.png")
            render(picture_svg(self.defs_xml, body, probe), svg_path, png_path)
            seen = pngfile.visible_box(pngfile.read(png_path))
            if seen is None:
                raise SystemExit("rig picture %s draws nothing" % name)
            sx, sy, sw, sh = seen
            if sx == 0 or sy == 0 or sx + sw == probe[2] or sy + sh == probe[3]:
                raise SystemExit("rig picture %s reaches the edge of its probe canvas" % name)
            boxes[name] = (probe[0] + sx - MARGIN, probe[1] + sy - MARGIN, sw + 2 * MARGIN, sh + 2 * MARGIN)
        for part in self.parts:
            group = [part["picture"]] + part["alternates"]
            if len(group) > 1:
                x0 = min(boxes[n][0] for n in group)
                y0 = min(boxes[n][1] for n in group)
                x1 = max(boxes[n][0] + boxes[n][2] for n in group)
                y1 = max(boxes[n][1] + boxes[n][3] for n in group)
                for n in group:
                    boxes[n] = (x0, y0, x1 - x0, y1 - y0)
        return boxes

    def export(self, boxes, asset_dir, prefix, work):
        os.makedirs(os.path.join(asset_dir, prefix), exist_ok=True)
        for name, (body, _probe) in self.pictures.items():
            svg_path = os.path.join(work, name + ".svg")
            render(picture_svg(self.defs_xml, body, boxes[name]), svg_path,
                   os.path.join(asset_dir, prefix, name + ".png"))

    def write_flat_pose(self, path, scale=1.0):
        root = copy.deepcopy(self.root)
        for style in root.iter(tag("style")):
            style.text = re.sub(r"stroke-width:\s*%g\b" % OUTLINE, "stroke-width: %.4g" % (OUTLINE / scale), style.text)
        pose = next(el for el in root.iter(tag("g")) if el.get("id") == "pose")
        for i, el in enumerate(list(pose)):
            if el.tag != tag("use"):
                continue
            group = ET.Element(tag("g"), {"transform": "translate(%s %s)" % (el.get("x", "0"), el.get("y", "0"))})
            for child in self.defs[el.get("href")[1:]]:
                group.append(copy.deepcopy(child))
            pose.remove(el)
            pose.insert(i, group)
        ET.ElementTree(root).write(path, encoding="unicode")

    def sidecar(self, boxes, prefix, character):
        # where each picture lies in the frame (a parent may be drawn after its child)
        frame_boxes = {}
        for part in self.parts:
            bx, by, bw, bh = boxes[part["picture"]]
            ox, oy = part["offset"]
            frame_boxes[part["part"]] = (bx + ox, by + oy, bw, bh)
        rows = []
        for z, part in enumerate(self.parts):
            bx, by, bw, bh = boxes[part["picture"]]
            ox, oy = part["offset"]
            px, py = part["pivot"]
            # frame parts have no offset, so one rule serves both kinds
            fx, fy = ox + px, oy + py
            row = {
                "part": part["part"],
                "picture": "%s/%s.png" % (prefix, part["picture"]),
                "size": [bw, bh],
                "anchor": [round((fx - ox - bx) / bw, 4), round(1 - (fy - oy - by) / bh, 4)],
                "position": [round(fx, 2), round(self.height - fy, 2)],
                "z": z,
                "parent": part["parent"],
            }
            if part["parent"]:
                pbx, pby, _pbw, pbh = frame_boxes[part["parent"]]
                row["local_position"] = [round(fx - pbx, 2), round(pby + pbh - fy, 2)]
            if part["alternates"]:
                row["alternates"] = ["%s/%s.png" % (prefix, n) for n in part["alternates"]]
            rows.append(row)
        return {
            "character": character,
            "frame": [self.width, self.height],
            "coordinates": ("design units; position: the pivot in the assembled pose, origin at the frame's "
                            "bottom-left, y up; local_position: the same point in the parent picture's own "
                            "space (origin at its bottom-left); anchor: the pivot inside the picture, (0, 0) "
                            "bottom-left to (1, 1) top-right; z: drawing order, back to front"),
            "parts": rows,
        }


def scaled_poses(stage, character):
    """The scales (in percent) at which the staged scenes show this character; checks each use."""
    wanted = set()
    for scene in glob.glob(os.path.join(stage, "*.svg")):
        with open(scene) as f:
            text = f.read()
        for m in re.finditer(r'<use href="rigs/%s-pose@(\d+)\.svg#pose"[^>]*>' % character, text):
            percent = int(m.group(1))
            found = re.search(r"scale\(([\d.]+)\)", m.group(0))
            if not found or abs(float(found.group(1)) * 100 - percent) > 1e-6:
                raise SystemExit("%s: %s is not scaled by %g" % (os.path.basename(scene), m.group(0), percent / 100))
            wanted.add(percent)
    return sorted(wanted)


def main():
    rig_svg, asset_dir, prefix, json_out, work, stage = sys.argv[1:7]
    os.makedirs(work, exist_ok=True)
    rig = Rig(rig_svg)
    boxes = rig.measure(work)
    rig.export(boxes, asset_dir, prefix, work)
    character = os.path.splitext(os.path.basename(rig_svg))[0]
    rig.write_flat_pose(os.path.join(stage, "rigs", character + "-pose.svg"))
    for percent in scaled_poses(stage, character):
        rig.write_flat_pose(os.path.join(stage, "rigs", "%s-pose@%d.svg" % (character, percent)), percent / 100)
    with open(json_out, "w") as f:
        json.dump(rig.sidecar(boxes, prefix, character), f, indent=2)
        f.write("\n")


if __name__ == "__main__":
    main()
