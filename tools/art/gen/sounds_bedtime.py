# Bedtime's sounds (read by sounds.py, whose recipes are at hand here): the
# puppy's yawn, the lullaby of the goodnight scene and the little chime when it
# wakes up again.

LULLABY_TEMPO = 66  # beats a minute: slow, for falling asleep

# A music-box tune in C, pentatonic, eight bars of three beats (a lilt), twice.
LULLABY = [
    ("E5", 1), ("G5", 1), ("E5", 1), ("D5", 2), ("C5", 1),
    ("D5", 1), ("E5", 1), ("G5", 1), ("A5", 3),
    ("G5", 1), ("E5", 1), ("D5", 1), ("C5", 2), ("D5", 1),
    ("E5", 1), ("D5", 1), ("C5", 1), ("C5", 3),
]
LULLABY_BASS = ["C3", "G2", "A2", "E3", "F2", "C3", "G2", "C3"]


def yawn(ws):
    # a long breathy "aah" falling in pitch, then a small squeaky sigh at its end
    voice = ws.synth(1.0, "triangle", "520-260", effects=("lowpass", "1400", "fade", "h", "0.15", "1.0", "0.45"))
    breath = ws.synth(1.0, "pinknoise", effects=("gain", "-14", "lowpass", "1800", "fade", "h", "0.2", "1.0", "0.5"))
    squeak = ws.synth(0.18, "sine", "900-1300", effects=("fade", "q", "0.02", "0.18", "0.1"))
    return ws.mix([(voice, 0, 1.0), (breath, 0, 0.6), (squeak, 1.0, 0.35)])


def lullaby(ws):
    beat_samples = RATE * 60 / LULLABY_TEMPO
    melody = voice_line(ws, LULLABY + LULLABY, beat_samples,
                        lambda n, s: bell_samples(ws, n, s))
    bass_events = [(note, 3) for note in LULLABY_BASS + LULLABY_BASS]
    bass = voice_line(ws, bass_events, beat_samples, lambda n, s: ws.samples(
        s, "sine", "%.3f" % freq(n), effects=("lowpass", "600", "fade", "h", "0.05", "%ds" % s, "%.3f" % (s / RATE * 0.8))))
    tune = ws.mix([(melody, 0, 0.8), (bass, 0, 0.35)], hint="lullaby")
    wet = ws.apply(tune, "gain", "-6", "reverb", "60", "50", "90", "100", "20")
    length = sum(b for _, b in LULLABY + LULLABY) * beat_samples
    return ws.apply(wet, "trim", "0", "%ds" % round(length), "fade", "h", "0.004", "-0", "0.5")


def bell_samples(ws, note, samples):
    # a music-box note: a bell that rings for the slot it has
    return ws.samples(samples, "sine", "%.3f" % freq(note),
                      effects=("fade", "l", "0.002", "%ds" % samples, "%ds" % (samples - 200)))


def wake(ws):
    return ws.apply(arpeggio(ws, ["C5", "E5", "G5", "C6"], 0.11, ring=0.6), "gain", "-6", "reverb", "30", "50", "60")


MORE_SOUNDS = {
    "sounds/bedtime/yawn.mp3": ("effect", yawn, "a sleepy falling yawn and a little sigh"),
    "sounds/bedtime/lullaby.mp3": ("music", lullaby, "a slow music-box lullaby in three, with a soft bass"),
    "sounds/bedtime/wake.mp3": ("effect", wake, "a bright rising chime as the puppy wakes"),
}
