#!/usr/bin/env python3
"""Writes tools/scripts/play-all.txt: the whole game in one run, made of the four
activity scripts.

Each activity script starts from the app start and walks to its activity
through the selection screen; its lines after that choice (the activity itself,
up to the popup's next or the dress-up's home) are what play-all takes. They are
moved in time so that the choice of activity K lands where the line that leaves
activity K-1 was, since both change scenes through the same fade. Around them
stand the lines only play-all has: a first launch with the cookies notice and
the selection screen, and after dress-up the main menu, the back key and yes.

The activity scripts' shots are many (they are for looking at one activity);
play-all keeps the few named in KEEP_SHOTS, one or two a stage, so that the run
stays quick in CI.

    tools/scripts/compose-play-all.py           rewrite play-all.txt
    tools/scripts/compose-play-all.py --check   exit 1 if play-all.txt is not what
                                                the activity scripts make
"""

import re
import sys
from decimal import Decimal
from pathlib import Path

HERE = Path(__file__).resolve().parent
OUTPUT = HERE / "play-all.txt"

HEADER = """\
# The whole game in one run, as a child's first visit would go: a first launch,
# the splash, the cookies notice answered, play, the selection screen's banner
# closed, house cleaning to the level-up popup, next, grooming to its popup,
# next, the playground to its popup, next, dress-up (every category, the photo),
# home, the main menu, the back key and yes. The run ends with exit status 0.
# Made by tools/scripts/compose-play-all.py from the four activity scripts; edit
# those (or the few lines of its own in the generator) and run it again.
#   snugglevale --headless --fast --offline --script tools/scripts/play-all.txt \\
#       --shots DIR --trace run.jsonl --data-dir fresh-dir
# ctest-until: {until}
# ctest-expect: "kind":"end","reason":"ended","status":0
# ctest-golden: play-all.jsonl
# ctest-env: SNUGGLE_PARENTAL_GATE=0
"""

# Seconds since start, as the new player's visit has them, but without the
# privacy and rate-us detours.
PROLOGUE = """\
# --- start: splash, the menu and its cookies notice, play, the selection screen
at 2.0 shot all-01-splash
# The menu fades in at 3.5 s; its intro ends about 3 s later.
at 7.0 shot all-02-menu-cookies
# The tick of the cookies notice.
at 7.5 tap 892 127
at 8.5 tap @playBtn
# Play leaves after 1.5 s; the waiting cover lasts 2.2 s, then the big banner.
at 13.0 shot all-03-selection-banner
at 13.5 tap @cross
# The selection screen looks for the closed banner every 2 s.
at 16.0 shot all-04-selection
at 16.5 tap @select1
"""

# (script, the line of it that chooses the activity)
SECTIONS = [
    ("play-cleaning.txt", "tap @select1"),
    ("play-grooming.txt", "tap @select2"),
    ("play-playground.txt", "tap @select3"),
    ("play-dressup.txt", "tap @select4"),
]

KEEP_SHOTS = {
    "cleaning-02-untidy",
    "cleaning-12-dusting",
    "cleaning-20-level-up",
    "grooming-01-shaggy",
    "grooming-12-brushing",
    "grooming-18-level-up",
    "grid",
    "plane-ride",
    "popup",
    "dressup-start",
    "dressup-dressed",
    "dressup-after-photo",
}

# Seconds after the dress-up's home: the menu is back, the back key, yes.
EPILOGUE = [
    ("3.5", "shot all-05-menu-again"),
    ("4.0", "key back"),
    ("5.0", "shot all-06-exit-dialog"),
    ("5.5", "tap @text/yes"),
]
# The run ends at yes; the test's limit only stops a run that does not.
UNTIL_MARGIN = Decimal(20)

LINE = re.compile(r"^at\s+(\S+)\s+(.*)$")


def fmt(t):
    """A time as the scripts write it: no trailing zeros, one decimal at least."""
    text = format(t.normalize(), "f")
    return text if "." in text else text + ".0"


def body_of(script, choice):
    """The lines after the choice of activity up to the touch that leaves it (the
    last line that is not a shot): (time, rest), or (None, comment)."""
    lines = (HERE / script).read_text(encoding="utf-8").splitlines()
    chosen_at = None
    body = []
    for line in lines:
        match = LINE.match(line)
        if chosen_at is None:
            if match and match.group(2).split("#")[0].strip() == choice:
                chosen_at = Decimal(match.group(1))
            continue
        if match:
            body.append((Decimal(match.group(1)), match.group(2)))
        elif line.startswith("#"):
            body.append((None, line))
    if chosen_at is None:
        sys.exit(f"{script}: no line '{choice}'")
    while body and (body[-1][0] is None or body[-1][1].split()[0] == "shot"):
        body.pop()
    return chosen_at, body


def kept(rest):
    words = rest.split()
    return words[0] != "shot" or words[1] in KEEP_SHOTS


def compose():
    out = []
    entry = None
    for line in PROLOGUE.splitlines():
        out.append(line)
        match = LINE.match(line)
        if match:
            entry = Decimal(match.group(1))
    last = entry
    for script, choice in SECTIONS:
        chosen_at, body = body_of(script, choice)
        shift = last - chosen_at
        out.append("")
        out.append(f"# --- {script}, its lines after '{choice}' moved by {fmt(shift)} s")
        for t, rest in body:
            if t is None:
                out.append(rest)
            elif kept(rest):
                last = t + shift
                out.append(f"at {fmt(last)} {rest}")
    out.append("")
    out.append("# --- the main menu again, the back key, and yes on the exit dialog")
    for after, rest in EPILOGUE:
        out.append(f"at {fmt(last + Decimal(after))} {rest}")
    until = last + Decimal(EPILOGUE[-1][0]) + UNTIL_MARGIN
    return HEADER.format(until=fmt(until)) + "\n" + "\n".join(out) + "\n"


def main():
    text = compose()
    if sys.argv[1:] == ["--check"]:
        if OUTPUT.read_text(encoding="utf-8") != text:
            print(f"{OUTPUT.name} is not what the activity scripts make; "
                  f"run tools/scripts/{Path(__file__).name}")
            return 1
        return 0
    OUTPUT.write_text(text, encoding="utf-8")
    return 0


if __name__ == "__main__":
    sys.exit(main())
