#!/usr/bin/env python3
"""Makes the easy-touch twins of the four activity scripts: play-X-easy.txt plays
the same activity with easy touch on (SNUGGLE_EASY_TOUCH=1), where a tool or an
item is taken by a tap and put in place by a second tap, and a tool over its target
works on its own. Each press becomes a tap, each move a tap where the move ends, a
drag a tap at its start and one at its end; rubs and releases go (the tool rubs by
itself). The headers keep their ctest-until and ctest-expect lines.

usage: compose-easy-twins.py [--check]   (--check: the twins are what this makes now)
"""

import re
import sys
from pathlib import Path

HERE = Path(__file__).resolve().parent
ACTIVITIES = ["cleaning", "grooming", "playground", "dressup"]
DRAG_SECONDS = 0.5  # the harness's default drag, as the scripts' drags have it

HEADER = """\
# Easy touch twin of play-{name}.txt, made by compose-easy-twins.py from it (edit
# that one and run the generator again): the same activity with easy touch on. A
# tool or an item is taken by a tap and put where it goes by a second tap; a tool
# over its target works on its own, so the rubs and releases are gone.
# ctest-env: SNUGGLE_EASY_TOUCH=1
"""


def seconds(text):
    value = float(text)
    return ("%.3f" % value).rstrip("0").rstrip(".")


def twin_line(line):
    match = re.match(r"at (\S+) (\S+)(.*)$", line)
    if not match:
        return [line]
    time, verb, rest = match.group(1), match.group(2), match.group(3).split()
    if verb == "press":
        return ["at %s tap %s" % (time, " ".join(rest))]
    if verb == "move":
        target = rest[:1] if rest[0].startswith("@") else rest[:2]
        return ["at %s tap %s" % (time, " ".join(target))]
    if verb in ("rub", "release", "cancel"):
        return []
    if verb == "drag":
        if rest[0].startswith("@"):
            start, rest = rest[:1], rest[1:]
        else:
            start, rest = rest[:2], rest[2:]
        if rest[0].startswith("@"):
            end, rest = rest[:1], rest[1:]
        else:
            end, rest = rest[:2], rest[2:]
        over = DRAG_SECONDS
        if "over" in rest:
            over = float(rest[rest.index("over") + 1])
        later = seconds(float(time) + max(over, 0.1))
        return ["at %s tap %s" % (time, " ".join(start)), "at %s tap %s" % (later, " ".join(end))]
    return [line]


def twin(name):
    source = (HERE / ("play-%s.txt" % name)).read_text().splitlines()
    out = HEADER.format(name=name).splitlines()
    for line in source:
        if line.startswith("# ctest-until:") or line.startswith("# ctest-expect:"):
            out.append(line)
    out.append("")
    for line in source:
        if line.startswith("#") or not line.strip():
            if not line.startswith("# ctest-"):
                out.append(line)
            continue
        out.extend(twin_line(line))
    return "\n".join(out) + "\n"


def main():
    check = "--check" in sys.argv[1:]
    stale = []
    for name in ACTIVITIES:
        path = HERE / ("play-%s-easy.txt" % name)
        text = twin(name)
        if check:
            if not path.exists() or path.read_text() != text:
                stale.append(path.name)
        else:
            path.write_text(text)
    if stale:
        print("not what compose-easy-twins.py makes now: " + ", ".join(stale))
        print("run: python3 tools/scripts/compose-easy-twins.py")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
