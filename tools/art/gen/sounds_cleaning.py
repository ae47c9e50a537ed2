"""The house-cleaning activity's sounds (level 1), run by sounds.py with its recipes at hand.

House cleaning shares "sounds/tool/water-clean.mp3", "shower.mp3" and "drag.mp3"
with grooming, which makes them (sounds_grooming.py). Its own tool loop,
dust-clean, plays for as long as a brush or the duster rubs, so it is a texture
whose end is cross-faded into its start: the last 0.25 s is mixed, with
equal-power fades, over the first 0.25 s that follow the cut, and the result is
as continuous at the loop point as anywhere inside. A 4 ms fade at both ends
keeps a decoder's few samples of padding from clicking.
"""

LOOP_SECONDS = 1.2
LOOP_CROSSFADE = 0.25


def seamless(ws, texture):
    """texture(seconds) -> path; returns a loop of LOOP_SECONDS whose end runs into its start."""
    length, x = LOOP_SECONDS, LOOP_CROSSFADE
    raw = texture(length + x)
    body = ws.apply(raw, "trim", "%.4f" % x, "%.4f" % (length - x), hint="body")
    tail = ws.apply(raw, "trim", "%.4f" % length, "%.4f" % x, "fade", "q", "0", "%.4f" % x, "%.4f" % x, hint="tail")
    head = ws.apply(raw, "trim", "0", "%.4f" % x, "fade", "q", "%.4f" % x, hint="head")
    seam = ws.new("seam")
    ws.sox("-m", "-v", "1", tail, "-v", "1", head, seam)
    loop = ws.concat([body, seam], hint="loop")
    return ws.apply(loop, "fade", "h", "0.004", "-0", "0.004", hint="edges")


def brushing(ws, seconds):
    """Bristles on a rug: pink noise, band-passed, swelling with each stroke (4 strokes a second)."""
    noise = ws.synth(seconds, "pinknoise", effects=("bandpass", "2600", "0.8q", "gain", "-4"))
    return ws.apply(noise, "tremolo", "4.1667", "70")


def start_house(ws):
    chime = arpeggio(ws, ["C5", "E5", "G5", "C6"], 0.11, ring=0.8)
    return spoken(ws, "Let's clean the house!", chime=chime)


def bin_arrives(ws):
    """The bin rolling in: a rising whoosh ending in a bouncy pop."""
    whoosh = ws.synth(0.35, "pinknoise", effects=("bandpass", "1200", "1.5q", "fade", "q", "0.25", "0.35", "0.08"))
    boing = ws.synth(0.3, "sine", "220-440", effects=("fade", "q", "0.005", "0.3", "0.2"))
    return ws.mix([(whoosh, 0, 1.0), (boing, 0.28, 0.9), (bell(ws, "G5", 0.4), 0.3, 0.4)])


def all_placed(ws):
    """Everything back where it belongs: a rising run and a sparkle."""
    run = arpeggio(ws, ["G4", "B4", "D5", "G5"], 0.08, ring=0.5)
    return ws.mix([(run, 0, 1.0), (sparkle(ws, 0.6, 6, seed=13), 0.3, 0.4)])


def carpet_clean(ws):
    """The rug is clean: a short glissando up and two glassy bells."""
    gliss = ws.synth(0.3, "sine", "500-1500", effects=("fade", "q", "0.01", "0.3", "0.1"))
    return ws.mix([(gliss, 0, 0.5), (bell(ws, "C6", 0.6), 0.25, 1.0), (bell(ws, "G6", 0.6, bright=0.2), 0.4, 0.7)])


def floor_dry(ws):
    """The floor is dry: a squeaky-clean double squeak and a bell."""
    squeak = ws.synth(0.09, "sine", "1800-2600", effects=("fade", "q", "0.005", "0.09", "0.04"))
    return ws.mix([(squeak, 0, 0.7), (squeak, 0.14, 0.7), (bell(ws, "E6", 0.6), 0.3, 1.0)])


MORE_SOUNDS = {
    "sounds/tool/startHouse.mp3": ("voice", start_house, '"Let\'s clean the house!" after a chime'),
    "sounds/tool/binItem.mp3": ("effect", bin_arrives, "a whoosh and a bouncy pop: the bin rolls in"),
    "sounds/tool/placed.mp3": ("effect", all_placed, "a rising run and a sparkle: everything is back in place"),
    "sounds/tool/dust-clean.mp3": ("loop", lambda ws: seamless(ws, lambda s: brushing(ws, s)),
                                   "1.2 s loop: a brush sweeping a rug, four strokes a second"),
    "sounds/tool/flor.mp3": ("effect", carpet_clean, "a glissando up and two bells: the rug is clean"),
    "sounds/tool/flor1.mp3": ("effect", floor_dry, "a squeaky-clean double squeak and a bell: the floor is dry"),
}
