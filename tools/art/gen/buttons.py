#!/usr/bin/env python3
"""Writes the round buttons as SVG: one disc, one icon, one colour each.

Every button is the same recipe (a soft shadow, a coloured disc with the one
outline, a gentle shine, a white icon from svg/icons/ with a faint shadow), so
they are made here from a table instead of being drawn one by one.

usage: buttons.py OUT_DIR
"""

import json
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ART = os.path.dirname(HERE)

# The frame's corner buttons: a child's touch target is at least 80 design units,
# drawn and hit alike, and at 88 the recipe's disc (with its outline) is 82 across.
# Their centres stand 86 apart (game/activities/frame/ActivityLevels.h); see docs/art.md.
CORNER = 88

# name: (icon, disc colour, size in design units)
BUTTONS = {
    "home": ("home", "tangerine", CORNER),
    "next": ("next", "leaf", CORNER),
    "soundOn": ("soundOn", "grape", CORNER),
    "soundOff": ("soundOff", "grape", CORNER),
    "camera": ("camera", "coral", CORNER),
    # Bigger pictures for the node trees' own buttons (play, yes, no, replay).
    "btn-play": ("play", "leaf", 140),
    "btn-yes": ("yes", "leaf", 100),
    "btn-no": ("no", "berry", 100),
    "btn-replay": ("replay", "ocean", 100),
    "btn-home": ("home", "tangerine", 100),
    "btn-next": ("next", "leaf", 100),
    # The exit dialog: staying is the big green "go on playing" button, leaving the
    # small, quiet lavender tick beside it.
    "exit-stay": ("play", "leaf", 112),
    "exit-leave": ("yes", "lavender", 88),
    # The playground's play-again and done buttons, big beside the rides.
    "btn-again": ("replay", "ocean", 130),
    "btn-done": ("yes", "leaf", 130),
}


def load_palette():
    with open(os.path.join(ART, "palette.json")) as f:
        data = json.load(f)
    colours = data["colours"]
    outline = data["outline"]
    return colours, colours[outline["colour"]], outline["width"]


def icon_body(name):
    with open(os.path.join(ART, "svg", "icons", name + ".svg")) as f:
        text = f.read()
    body = re.search(r"<svg[^>]*>(.*)</svg>", text, re.S).group(1)
    return re.sub(r"<!--.*?-->", "", body, flags=re.S).strip()


def button_svg(icon, disc, size, colours, ink, width):
    shadow_drop = max(3, round(size * 0.05))
    r = (size - 6 - shadow_drop) / 2
    cx = size / 2
    cy = 3 + r
    icon_scale = (2 * r * 0.68) / 100
    icon_shift = max(1.5, size * 0.025)
    body = icon_body(icon)
    fill = colours[disc]
    shadow = re.sub(r'(fill|stroke)="#[0-9A-Fa-f]{6}"', lambda m: f'{m.group(1)}="{ink}"', body)
    return f"""<svg xmlns="http://www.w3.org/2000/svg" width="{size}" height="{size}" viewBox="0 0 {size} {size}">
  <defs>
    <clipPath id="disc"><circle cx="{cx}" cy="{cy}" r="{r}"/></clipPath>
  </defs>
  <circle cx="{cx}" cy="{cy + shadow_drop}" r="{r + width / 2}" fill="{ink}" opacity="0.25"/>
  <circle cx="{cx}" cy="{cy}" r="{r}" fill="{fill}"/>
  <ellipse cx="{cx - r * 0.18}" cy="{cy - r * 0.55}" rx="{r * 0.78}" ry="{r * 0.5}" fill="{colours['snow']}" opacity="0.28" clip-path="url(#disc)"/>
  <circle cx="{cx}" cy="{cy}" r="{r}" fill="none" stroke="{ink}" stroke-width="{width}"/>
  <g transform="translate({cx - 50 * icon_scale} {cy - 50 * icon_scale + icon_shift}) scale({icon_scale})" opacity="0.3" color="{ink}">
    {shadow}
  </g>
  <g transform="translate({cx - 50 * icon_scale} {cy - 50 * icon_scale}) scale({icon_scale})" color="{fill}">
    {body}
  </g>
</svg>
"""


def main():
    out_dir = sys.argv[1]
    os.makedirs(out_dir, exist_ok=True)
    colours, ink, width = load_palette()
    for name, (icon, disc, size) in BUTTONS.items():
        with open(os.path.join(out_dir, name + ".svg"), "w") as f:
            f.write(button_svg(icon, disc, size, colours, ink, width))


if __name__ == "__main__":
    main()
