#!/usr/bin/env python3
"""Writes Bench100.json: a node tree of 100 nodes (root, 9 groups of 10
sprites and labels) with a 1,200-frame timeline that moves and fades every
node, the size of the game's largest scene files. Run it again only to
change the fixture."""
import json
import os

LAST_FRAME = 1200
STEP = 60

def keys(values):
    return [{"frame": f, "value": values(f)} for f in range(0, LAST_FRAME + 1, STEP)]

children = []
tracks = []
for g in range(9):
    group = {"name": f"group{g + 1}", "position": [100 * g, 50], "children": []}
    for c in range(10):
        name = f"item{c + 1}"
        if c % 5 == 4:
            node = {"kind": "label", "name": name, "text": f"label {g}-{c}", "fontSize": 20}
        else:
            node = {"kind": "sprite", "name": name, "picture": "bench.png"}
        node["position"] = [10 * c, 20 * c]
        group["children"].append(node)
        path = f"group{g + 1}/{name}"
        tracks.append({"node": path, "property": "position",
                       "keys": keys(lambda f, c=c: [10 * c + f % 97, 20 * c + f % 53])})
        tracks.append({"node": path, "property": "opacity", "keys": keys(lambda f: (f * 7) % 256)})
    children.append(group)
    tracks.append({"node": f"group{g + 1}", "property": "scale", "keys": keys(lambda f: [1 + (f % 120) / 600, 1])})

animations = [{"name": f"part{i + 1}", "start": i * 60, "end": i * 60 + 60} for i in range(20)]
animations.append({"name": "all", "start": 0, "end": LAST_FRAME})
document = {
    "format": "snuggle-nodetree",
    "version": 1,
    "root": {"name": "bench", "size": [960, 640], "children": children},
    "timeline": {"lastFrame": LAST_FRAME, "animations": animations, "tracks": tracks},
}
with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "Bench100.json"), "w") as out:
    json.dump(document, out, indent=1)
    out.write("\n")
