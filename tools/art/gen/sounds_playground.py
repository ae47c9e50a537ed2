"""The playground's sounds (level 3), read by sounds.py: the two spoken
prompts, the looping sounds of the rides and the toy games, and the radio's
dance tune. The ride sounds play looped for as long as a ride lasts, so each
is one short phrase that starts and ends in silence and repeats without a
click; the dance tune is at the dance's 96 beats a minute."""

DANCE_TEMPO = 96
DANCE_BAR = 4 * 60.0 / DANCE_TEMPO  # seconds
# Twelve bars, 30 s: the shortest a music loop may be (check-assets.sh).
DANCE_CHORDS = ["C", "F", "G", "C", "Am", "F", "G", "C", "F", "G", "Am", "G"]
DANCE_MELODY = [  # (note or "r", beats), four beats a bar
    ("G5", 0.5), ("E5", 0.5), ("G5", 0.5), ("A5", 0.5), ("G5", 1), ("E5", 1),
    ("A5", 0.5), ("A5", 0.5), ("C6", 0.5), ("A5", 0.5), ("G5", 2),
    ("D5", 0.5), ("E5", 0.5), ("G5", 0.5), ("E5", 0.5), ("D5", 1), ("B4", 1),
    ("C5", 0.5), ("E5", 0.5), ("G5", 1), ("C6", 1), ("r", 1),
    ("E5", 0.5), ("C5", 0.5), ("E5", 0.5), ("A5", 0.5), ("E5", 1), ("C5", 1),
    ("F5", 0.5), ("A5", 0.5), ("C6", 0.5), ("A5", 0.5), ("F5", 2),
    ("G5", 0.5), ("B5", 0.5), ("D6", 0.5), ("B5", 0.5), ("G5", 1), ("D5", 1),
    ("E5", 0.5), ("G5", 0.5), ("C6", 1), ("G5", 1), ("r", 1),
    ("A5", 0.5), ("C6", 0.5), ("A5", 0.5), ("F5", 0.5), ("A5", 1), ("C6", 1),
    ("B5", 0.5), ("G5", 0.5), ("D5", 0.5), ("G5", 0.5), ("B5", 2),
    ("C6", 0.5), ("A5", 0.5), ("E5", 0.5), ("A5", 0.5), ("C6", 1), ("A5", 1),
    ("G5", 0.5), ("D5", 0.5), ("G5", 0.5), ("B5", 0.5), ("D6", 1), ("r", 1),
]


def exactly(ws, path, samples, hint="exact"):
    """Pads or cuts a sound to an exact number of samples, so bars never drift."""
    out = ws.new(hint)
    ws.sox(path, out, "pad", "0", "2", "trim", "0", "%ds" % samples)
    return out


def drum_bar(ws):
    beat = DANCE_BAR / 4
    kick = ws.synth(0.16, "sine", "130-48", effects=("fade", "q", "0.002", "0.16", "0.12"))
    clap = ws.synth(0.09, "whitenoise", effects=("gain", "-6", "bandpass", "1700", "1.4q", "fade", "q", "0.001", "0.09", "0.08"))
    shaker = ws.synth(0.05, "whitenoise", effects=("gain", "-6", "highpass", "6000", "fade", "q", "0.001", "0.05", "0.045"))
    parts = [(kick, i * beat, 1.0) for i in range(4)]
    parts += [(clap, beat, 0.55), (clap, 3 * beat, 0.55)]
    parts += [(shaker, (i + 0.5) * beat, 0.18) for i in range(4)]
    return exactly(ws, ws.mix(parts, hint="drums"), round(DANCE_BAR * RATE), hint="drumbar")


def dance_music(ws):
    beat_samples = RATE * 60 / DANCE_TEMPO
    assert sum(b for _, b in DANCE_MELODY) == 4 * len(DANCE_CHORDS)
    melody = voice_line(ws, DANCE_MELODY, beat_samples, lambda n, s: ws.samples(
        s, "pluck", "%.3f" % freq(n), effects=("gain", "-4", "lowpass", "4000", "fade", "q", "0.004", "%ds" % s, "0.05")))
    bass_events = []
    for chord in DANCE_CHORDS:
        root, fifth, _arp = CHORD_NOTES[chord]
        bass_events += [(root, 1), (fifth, 1), (root, 1), (fifth, 1)]
    bass = voice_line(ws, bass_events, beat_samples, lambda n, s: ws.samples(
        s, "triangle", "%.3f" % freq(n), effects=("lowpass", "900", "fade", "h", "0.01", "%ds" % s, "%.3f" % (s / RATE * 0.6))))
    drums = ws.concat([drum_bar(ws)] * len(DANCE_CHORDS), hint="drumline")
    loop = ws.mix([(melody, 0, 0.8), (bass, 0, 0.6), (drums, 0, 0.7)], hint="danceloop")
    # as bg.mp3: twice through the reverb, keep the second pass, so the loop has no seam
    length = round(len(DANCE_CHORDS) * DANCE_BAR * RATE)
    twice = ws.concat([loop, loop], hint="twice")
    wet = ws.apply(twice, "gain", "-6", "reverb", "30", "50", "60", "100", "5", "-4")
    seam = ws.apply(wet, "trim", "%ds" % length, "%ds" % length)
    return ws.apply(seam, "fade", "h", "0.004", "-0", "0.004")


def ride_loop(ws, sound, seconds):
    """A phrase for looping: cut to length with soft ends."""
    return ws.apply(sound, "pad", "0", "1", "trim", "0", "%.3f" % seconds, "fade", "h", "0.01", "%.3f" % seconds, "0.05")


def slide(ws):
    # "wheee": a bright whistle sliding down, over a whoosh of air
    whistle = ws.synth(1.1, "sine", "1300-520", effects=("fade", "q", "0.06", "1.1", "0.3"))
    shine = ws.synth(1.1, "sine", "2600-1040", effects=("fade", "q", "0.06", "1.1", "0.3"))
    air = ws.synth(1.1, "pinknoise", effects=("bandpass", "900", "0.8q", "fade", "q", "0.2", "1.1", "0.4"))
    return ride_loop(ws, ws.mix([(whistle, 0, 1.0), (shine, 0, 0.2), (air, 0, 0.5)], hint="slide"), 1.3)


def seesaw(ws):
    # the swing going to and fro: a soft creak on each turn and the air between them
    def creak(low, high):
        return ws.synth(0.16, "sine", "%d-%d" % (low, high), effects=("tremolo", "38", "70", "fade", "q", "0.02", "0.16", "0.08"))
    air = ws.synth(1.3, "pinknoise", effects=("bandpass", "600", "0.7q", "tremolo", "1.54", "90", "fade", "q", "0.1", "1.3", "0.2"))
    return ride_loop(ws, ws.mix([(creak(320, 440), 0.02, 0.7), (creak(360, 280), 0.66, 0.7), (air, 0, 0.6)],
                                hint="seesaw"), 1.3)


def toy1(ws):
    # a squeaky toy, squeezed twice, and a little bounce
    def squeak(start, top):
        return ws.synth(0.14, "sine", "%d-%d" % (start, top), effects=("fade", "q", "0.01", "0.14", "0.05"))
    boing = ws.synth(0.3, "sine", "260-520", effects=("tremolo", "18", "60", "fade", "q", "0.005", "0.3", "0.2"))
    return ride_loop(ws, ws.mix([(squeak(900, 1500), 0.02, 1.0), (squeak(1000, 1700), 0.24, 1.0), (boing, 0.6, 0.7)],
                                hint="toy"), 1.2)


def frispey(ws):
    # a flying disc: a swell of air rising and falling as it sails past
    swish = ws.synth(1.1, "pinknoise", effects=("bandpass", "1400", "1.5q", "fade", "q", "0.45", "1.1", "0.55"))
    hum = ws.synth(1.1, "sine", "440-560", effects=("tremolo", "9", "50", "fade", "q", "0.45", "1.1", "0.55"))
    return ride_loop(ws, ws.mix([(swish, 0, 1.0), (hum, 0, 0.25)], hint="frisbee"), 1.3)


def lets_play(ws):
    chime = arpeggio(ws, ["C5", "E5", "G5", "C6"], 0.1, ring=0.7)
    return spoken(ws, "Let's go and play!", chime=chime)


def start_play(ws):
    chime = arpeggio(ws, ["G5", "C6"], 0.14, ring=0.6)
    return spoken(ws, "Pick a ride!", chime=chime)


MORE_SOUNDS = {
    "sounds/rescueFish.mp3": ("voice", lets_play, '"Let\'s go and play!" after a chime'),
    "sounds/tool/startPlay.mp3": ("voice", start_play, '"Pick a ride!" after a chime'),
    "sounds/tool/slide.mp3": ("loop", slide, "a whistling slide down, for looping"),
    "sounds/tool/seesaw.mp3": ("loop", seesaw, "a swing creaking to and fro, for looping"),
    "sounds/tool/toy1.mp3": ("loop", toy1, "a squeaky toy squeezed twice and a bounce, for looping"),
    "sounds/tool/frispey.mp3": ("loop", frispey, "a flying disc sailing past, for looping"),
    "sounds/tool/music.mp3": ("music", dance_music, "30 s dance tune at 96 a minute: plucks, bass, kick and claps; loops seamlessly"),
}
