"""The grooming activity's sounds (level 2): its two voice prompts, the tools'
looping sounds, the eating and drinking, and three short spoken cheers.

Loaded by sounds.py, which runs this file with its own recipes and building
blocks at hand (bell, arpeggio, spoken, yips, with_sparkle, Workshop); every
recipe returns a WAV path that sounds.py levels and encodes. The looping
sounds ("drop", "water-clean", "shower", "steamer", "spray", "scessor",
"dryer", "teeth-brush", "eat", "drink") are played looped while a tool works:
each is a whole number of its own rhythm and fades in and out for a few
milliseconds, so the loop point does not click.
"""

SEAM = ("fade", "h", "0.006", "-0", "0.006")  # a few milliseconds at both ends of a loop


def noise(ws, seconds, colour, *effects, hint="noise"):
    return ws.synth(seconds, colour, effects=effects, hint=hint)


def pops(ws, times, low, high, length=0.07):
    """Soft bubble pops: quick upward sine chirps at the given moments."""
    envelope = ("fade", "q", "0.004", "%.3f" % length, "%.3f" % (length * 0.7))
    parts = []
    for i, at in enumerate(times):
        lo = low + (i * 37) % 90
        parts.append((ws.synth(length, "sine", "%d-%d" % (lo, high + (i * 53) % 200), effects=envelope), at, 1.0))
    return ws.mix(parts, hint="pops")


def strokes(ws, count, period, colour, band, q, hint="strokes"):
    """Rhythmic swishes of filtered noise, one per period (a towel rub, a brush)."""
    stroke = noise(ws, period * 0.8, colour, "bandpass", str(band), q, "fade", "q", "%.3f" % (period * 0.3),
                   "%.3f" % (period * 0.8), "%.3f" % (period * 0.4), hint="stroke")
    track = ws.mix([(stroke, i * period, 1.0) for i in range(count)], hint=hint)
    return ws.apply(track, "trim", "0", "%.3f" % (count * period), *SEAM)


def shampoo_squish(ws):
    bubbles = pops(ws, [0.0, 0.13, 0.22, 0.37, 0.46, 0.6, 0.71, 0.86], 380, 900)
    squish = noise(ws, 0.95, "pinknoise", "lowpass", "900", "tremolo", "6", "70", "gain", "-12")
    return ws.apply(ws.mix([(bubbles, 0, 1.0), (squish, 0, 0.5)]), "trim", "0", "0.95", *SEAM)


def towel_rub(ws):
    return strokes(ws, 4, 0.3, "pinknoise", 1800, "0.8q")


def shower_water(ws):
    hiss = noise(ws, 1.2, "whitenoise", "highpass", "1500", "lowpass", "7000", "tremolo", "11", "25")
    patter = pops(ws, [0.05 + 0.09 * i for i in range(12)], 1400, 2600, length=0.03)
    return ws.apply(ws.mix([(hiss, 0, 1.0), (patter, 0, 0.35)]), "trim", "0", "1.2", *SEAM)


def steamer_hiss(ws):
    hiss = noise(ws, 1.2, "whitenoise", "highpass", "2500", "tremolo", "3", "35")
    whistle = ws.synth(1.2, "sine", "1320", effects=("tremolo", "5", "40", "gain", "-10"))
    return ws.apply(ws.mix([(hiss, 0, 1.0), (whistle, 0, 0.15)]), *SEAM)


def spray_puffs(ws):
    puff = noise(ws, 0.22, "whitenoise", "highpass", "3000", "fade", "q", "0.01", "0.22", "0.16", hint="puff")
    return ws.apply(ws.mix([(puff, 0.0, 1.0), (puff, 0.45, 1.0)]), "pad", "0", "0.2", "trim", "0", "0.9", *SEAM)


def scissor_snips(ws):
    def snip():
        click = noise(ws, 0.03, "whitenoise", "gain", "-8", "highpass", "4000", "fade", "q", "0.001", "0.03", "0.025", hint="click")
        ring = ws.synth(0.06, "sine", "3100", effects=("fade", "q", "0.001", "0.06", "0.05"))
        return ws.mix([(click, 0, 1.0), (ring, 0.005, 0.4)], hint="snip")
    one = snip()
    return ws.apply(ws.mix([(one, 0.0, 1.0), (one, 0.16, 0.9), (one, 0.5, 1.0), (one, 0.66, 0.9)]),
                    "pad", "0", "0.2", "trim", "0", "1.0", *SEAM)


def dryer_whirr(ws):
    hum = ws.synth(1.2, "sawtooth", "180", effects=("lowpass", "700", "gain", "-8"))
    air = noise(ws, 1.2, "pinknoise", "bandpass", "1200", "0.6q")
    return ws.apply(ws.mix([(hum, 0, 0.5), (air, 0, 1.0)]), *SEAM)


def brush_scrub(ws):
    return strokes(ws, 6, 0.2, "whitenoise", 3500, "1.2q")


def munching(ws):
    crunch = noise(ws, 0.09, "brownnoise", "bandpass", "700", "1q", "fade", "q", "0.005", "0.09", "0.07", hint="crunch")
    crumbs = noise(ws, 0.05, "whitenoise", "bandpass", "2400", "1.5q", "fade", "q", "0.002", "0.05", "0.04", hint="crumb")
    parts = []
    for i, at in enumerate([0.0, 0.28, 0.56, 0.84]):
        parts += [(crunch, at, 1.0), (crumbs, at + 0.03 + 0.01 * i, 0.5)]
    return ws.apply(ws.mix(parts), "pad", "0", "0.2", "trim", "0", "1.12", *SEAM)


def gulps(ws):
    envelope = ("fade", "q", "0.01", "0.16", "0.1")
    gulp = ws.synth(0.16, "sine", "420-180", effects=envelope)
    body = ws.synth(0.16, "sine", "210-90", effects=envelope)
    one = ws.mix([(gulp, 0, 1.0), (body, 0, 0.6)], hint="gulp")
    return ws.apply(ws.mix([(one, 0.0, 1.0), (one, 0.45, 1.0)]), "pad", "0", "0.3", "trim", "0", "0.9", *SEAM)


def slide_whoosh(ws):
    return noise(ws, 0.45, "pinknoise", "sinc", "600-3000", "fade", "q", "0.15", "0.45", "0.25")


def makeup_start(ws):
    chime = arpeggio(ws, ["C5", "E5", "G5", "C6"], 0.1, ring=0.8)
    return spoken(ws, "Puppy spa time!", chime=chime)


def start_hair(ws):
    return spoken(ws, "Let's wash the puppy!", chime=bell(ws, "G5", 0.6))


MORE_SOUNDS = {
    "sounds/Makeupstart.mp3": ("voice", makeup_start, '"Puppy spa time!" after a chime'),
    "sounds/tool/startHair.mp3": ("voice", start_hair, '"Let\'s wash the puppy!" after a bell'),
    "sounds/tool/drop.mp3": ("loop", shampoo_squish, "shampoo lather: bubble pops over a soft squish (looped)"),
    "sounds/tool/water-clean.mp3": ("loop", towel_rub, "four soft rubbing swishes (looped)"),
    "sounds/tool/shower.mp3": ("loop", shower_water, "running shower water with a patter of drops (looped)"),
    "sounds/tool/steamer.mp3": ("loop", steamer_hiss, "a gentle steam hiss with a faint whistle (looped)"),
    "sounds/tool/spray.mp3": ("loop", spray_puffs, "two quick spray puffs (looped)"),
    "sounds/tool/scessor.mp3": ("loop", scissor_snips, "snip-snip, snip-snip (looped)"),
    "sounds/tool/dryer.mp3": ("loop", dryer_whirr, "a soft blow-dryer whirr (looped)"),
    "sounds/tool/teeth-brush.mp3": ("loop", brush_scrub, "quick tooth-brush scrubs (looped)"),
    "sounds/tool/eat.mp3": ("loop", munching, "four crunchy munches (looped)"),
    "sounds/tool/drink.mp3": ("loop", gulps, "two little gulps (looped)"),
    "sounds/tool/drag.mp3": ("effect", slide_whoosh, "a short whoosh as a dish slides onto the mat"),
    "sounds/tool/speak/shampo.mp3": ("voice", lambda ws: spoken(ws, "So bubbly!", pitch=74), '"So bubbly!"'),
    "sounds/tool/speak/steam.mp3": ("voice", lambda ws: spoken(ws, "Nice and warm!"), '"Nice and warm!"'),
    "sounds/tool/speak/scissor.mp3": ("voice", lambda ws: spoken(ws, "Snip, snip!", pitch=76, speed=150),
                                      '"Snip, snip!"'),
}
