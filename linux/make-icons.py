#!/usr/bin/env python3
"""Makes the game's icon from the puppy rig's head: linux/icons/ gets the
scalable SVG and a PNG per size the desktop's icon theme uses, and
assets/appicon.png (the window's icon) is the 128-pixel one. The results are
committed; run this again after the puppy's face changes.

Needs python3 and rsvg-convert (Debian's librsvg2-bin)."""
import pathlib
import re
import subprocess

ROOT = pathlib.Path(__file__).resolve().parent.parent
RIG = ROOT / "tools/art/svg/rigs/puppy.svg"
ICONS = ROOT / "linux/icons"
NAME = "com.pebbleloom.snugglevale"
SIZES = (16, 24, 32, 48, 64, 128, 256, 512)


def head_parts(rig: str) -> tuple[str, str]:
    """The rig's shared definitions, and its head with the parts drawn on it."""
    defs = re.search(r"\n  <defs>\n.*?\n  </defs>", rig, re.S).group(0)
    groups = [re.search(r'<g id="%s".*?\n    </g>' % name, rig, re.S).group(0)
              for name in ("head", "ear_left", "ear_right")]
    faces = [line for line in rig.splitlines()
             if "<use data-part" in line and 'data-parent="head"' in line]
    # The rig's own bookkeeping attributes mean nothing to an icon theme.
    parts = re.sub(r' data-[a-z]+="[^"]*"', "", "\n".join(groups + faces))
    return defs, parts


def icon_svg(rig: str) -> str:
    defs, parts = head_parts(rig)
    return f"""<svg xmlns="http://www.w3.org/2000/svg" width="512" height="512" viewBox="0 0 512 512">
  <!-- Made by linux/make-icons.py from tools/art/svg/rigs/puppy.svg. -->{defs}
  <clipPath id="tile"><rect x="16" y="16" width="480" height="480" rx="104"/></clipPath>
  <rect x="16" y="16" width="480" height="480" rx="104" fill="#8FD3F4"/>
  <ellipse cx="256" cy="470" rx="260" ry="80" fill="#A8E07A" clip-path="url(#tile)"/>
  <g transform="translate(256 270) scale(1.55) translate(-160 -104)">
{parts}
  </g>
</svg>
"""


def main() -> None:
    svg = ICONS / f"{NAME}.svg"
    svg.write_text(icon_svg(RIG.read_text()))
    for size in SIZES:
        out = ICONS / f"{size}x{size}" / f"{NAME}.png"
        out.parent.mkdir(parents=True, exist_ok=True)
        subprocess.run(["rsvg-convert", "-w", str(size), "-h", str(size), str(svg), "-o", str(out)],
                       check=True)
    (ROOT / "assets/appicon.png").write_bytes((ICONS / "128x128" / f"{NAME}.png").read_bytes())


if __name__ == "__main__":
    main()
