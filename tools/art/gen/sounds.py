#!/usr/bin/env python3
"""Makes every sound of the game with sox, festival, ffmpeg and lame.

Effects are synthesised from sine, triangle and plucked tones with soft
envelopes; spoken words come from festival's HTS voice "cmu_us_slt_arctic_hts"
(a natural young woman's voice), raised a little in pitch and laid after a chime
where it helps; the music is a pentatonic tune written out below as notes.
Every sound is levelled to its kind's loudness, measured as EBU R128
integrated loudness by ffmpeg's ebur128 filter (LOUDNESS below, the same
measure tools/art/check-assets.sh holds the files to): effects and voices at
one target, the tool loops a little under it, the music under both, with no
peak above -1 dBFS; then it is encoded to MP3: 64 kb/s mono for effects, loops
and voices, 96 kb/s for the music. sox runs in repeatable mode (-R), so the
same script gives the same bytes every time.

usage: sounds.py ASSET_DIR WORK_DIR
"""

import array
import math
import os
import re
import shutil
import subprocess
import sys

RATE = 44100
FLOAT = ["-r", str(RATE), "-c", "1", "-b", "32", "-e", "floating-point"]
NULL = ["-r", str(RATE), "-c", "1", "-n"]  # sox's null input is 48 kHz unless told otherwise

# The friendly voice: festival's HTS voice, raised in pitch for a young, warm voice.
# "pitch" and "speed" keep the scale the lines below are written in: pitch 50 is the
# voice's own, each step above raises it by 12 cents; speed 135 is its own pace.
VOICE = {"voice": "cmu_us_slt_arctic_hts", "speed": 135, "pitch": 68}

# kind: (bit rate in kb/s, integrated loudness in LUFS, longest allowed length in s)
# The tool loops play under the child's rubbing and stay a little under the effects,
# the music under everything; the rewards are effects, so never quieter than a loop.
KINDS = {
    "effect": (64, -16.0, 1.5),
    "voice": (64, -16.0, 3.0),
    "loop": (64, -19.0, 1.5),
    "music": (96, -23.0, None),
}


class Workshop:
    """Temporary files in one work directory, named in the order they are made."""

    def __init__(self, work):
        self.work = work
        self.count = 0

    def new(self, hint="t"):
        self.count += 1
        return os.path.join(self.work, "%04d-%s.wav" % (self.count, hint))

    def sox(self, *args):
        subprocess.run(["sox", "-R", *args], check=True)

    def synth(self, seconds, *tones, effects=(), hint="synth"):
        out = self.new(hint)
        self.sox(*NULL, *FLOAT, out, "synth", str(seconds), *[str(s) for s in tones], *effects)
        return out

    def silence(self, seconds):
        out = self.new("rest")
        self.sox(*NULL, *FLOAT, out, "trim", "0", "%.6f" % seconds)
        return out

    def samples(self, count, *tones, effects=(), hint="slot"):
        """A tone exactly count samples long (so sequences never drift)."""
        out = self.new(hint)
        self.sox(*NULL, *FLOAT, out, "synth", "%ds" % count, *[str(s) for s in tones], *effects)
        return out

    def concat(self, paths, hint="seq"):
        out = self.new(hint)
        self.sox(*paths, out)
        return out

    def mix(self, parts, hint="mix"):
        """parts: (path, start in seconds, relative volume); the result is as long as the longest.

        The volumes are scaled to add up to one, so a mix can never clip; level() sets the loudness later.
        """
        args = []
        total = sum(volume for _, _, volume in parts)
        for path, start, volume in parts:
            volume /= total
            if start > 0:
                padded = self.new("pad")
                self.sox(path, padded, "pad", "%.4f" % start)
                path = padded
            args += ["-v", "%.4f" % volume, path]
        out = self.new(hint)
        if len(parts) == 1:
            self.sox(*args, out)
        else:
            self.sox("-m", *args, out)
        return out

    def apply(self, path, *effects, hint="fx"):
        out = self.new(hint)
        self.sox(path, "-c", "1", out, *effects)
        return out

    def speak(self, text, pitch=None, speed=None, voice=None):
        script = self.new("line")[:-4] + ".txt"
        with open(script, "w") as f:
            f.write(text + "\n")
        raw = self.new("festival")
        subprocess.run(["text2wave", "-eval", "(voice_%s)" % (voice or VOICE["voice"]), script, "-o", raw],
                       check=True, capture_output=True)
        cents = 12 * ((pitch or VOICE["pitch"]) - 50)
        tempo = (speed or VOICE["speed"]) / VOICE["speed"]
        trimmed = self.new("trimmed")
        # a younger voice, at the line's pace; trim the leading and trailing silence, soften the rumble
        self.sox(raw, *FLOAT, trimmed, "gain", "-8", "pitch", str(cents), "tempo", "-s", "%.3f" % tempo,
                 "highpass", "140", "silence", "1", "0.01", "0.5%", "reverse", "silence", "1", "0.01", "0.5%",
                 "reverse")
        return self.apply(trimmed, "fade", "q", "0.01", "-0", "0.03", hint="voice")


def freq(note):
    """Frequency of a note name such as C5, F#3 or Bb4 (A4 = 440 Hz)."""
    m = re.fullmatch(r"([A-G])([#b]?)(-?\d)", note)
    steps = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}[m.group(1)]
    steps += {"#": 1, "b": -1, "": 0}[m.group(2)]
    steps += 12 * (int(m.group(3)) - 4)
    return 440.0 * 2 ** (steps / 12)


def peak_db(path):
    """The highest sample, in dBFS, of a 16-bit copy of the sound."""
    raw = subprocess.run(["sox", path, "-t", "raw", "-e", "signed-integer", "-b", "16", "-c", "1", "-"],
                         capture_output=True, check=True).stdout
    pcm = array.array("h")
    pcm.frombytes(raw)
    if sys.byteorder == "big":
        pcm.byteswap()
    return 20 * math.log10(max(max(abs(v) for v in pcm), 1) / 32768.0)


def integrated_loudness(path):
    """EBU R128 integrated loudness in LUFS, by ffmpeg's ebur128 filter.

    A sound shorter than the measure's 400 ms block is padded with silence to one
    second first, so a short pop is measured over the one block that holds it; the
    gate leaves the silence out. tools/art/check-assets.sh measures the same way.
    """
    out = subprocess.run(["ffmpeg", "-nostdin", "-hide_banner", "-nostats", "-i", path, "-af", "apad=whole_dur=1,ebur128",
                          "-f", "null", "-"], capture_output=True, text=True, check=True).stderr
    return float(re.findall(r"I:\s+(-?[\d.]+) LUFS", out)[-1])


def level(ws, path, target):
    """Gain to the target integrated loudness. Where a peak would pass -1 dBFS a
    limiter (ffmpeg's alimiter, in floating point) holds it, and the gain is raised
    again for the loudness the limiter took, so a short punchy sound reaches its
    target too."""
    gain = target - integrated_loudness(path)
    out = ws.new("level")
    if peak_db(path) + gain <= -1.0:
        ws.sox(path, "-b", "16", "-e", "signed-integer", out, "gain", "%.2f" % gain)
        return out
    for _ in range(4):
        subprocess.run(["ffmpeg", "-nostdin", "-hide_banner", "-loglevel", "error", "-y", "-i", path, "-af",
                        "volume=%.2fdB,alimiter=limit=0.89:attack=1:release=40:level=false" % gain,
                        "-fflags", "+bitexact", "-flags:a", "+bitexact", "-c:a", "pcm_s16le", out], check=True)
        short = target - integrated_loudness(out)
        if abs(short) < 0.3:
            break
        gain += short
    return out


def encode(path, mp3, kbps):
    os.makedirs(os.path.dirname(mp3), exist_ok=True)
    subprocess.run(["lame", "--quiet", "--noreplaygain", "-b", str(kbps), "-m", "m", path, mp3], check=True)


def encode_levelled(ws, path, mp3, kbps, target):
    """Encodes, and where the encoder's low-pass took loudness away (hissy sounds lose
    most), raises the levelled sound by what the decoded file lacks and encodes again."""
    encode(path, mp3, kbps)
    decoded = ws.new("decoded")
    subprocess.run(["lame", "--quiet", "--decode", mp3, decoded], check=True)
    short = target - integrated_loudness(decoded)
    if abs(short) > 0.3:
        again = ws.new("level")
        ws.sox(path, again, "gain", "%.2f" % min(short, -1.0 - peak_db(path)))
        encode(again, mp3, kbps)


# --- building blocks ---------------------------------------------------------------------

def bell(ws, note, seconds=0.6, bright=0.35):
    """A soft glassy bell: a sine with a quieter octave, struck and dying away."""
    f = freq(note) if isinstance(note, str) else note
    body = ws.synth(seconds, "sine", "%.3f" % f, effects=("fade", "l", "0.004", str(seconds), "%.3f" % (seconds - 0.004)))
    shine = ws.synth(seconds * 0.6, "sine", "%.3f" % (2 * f),
                     effects=("fade", "l", "0.002", "%.3f" % (seconds * 0.6), "%.3f" % (seconds * 0.6 - 0.002)))
    return ws.mix([(body, 0, 1.0), (shine, 0, bright)], hint="bell")


def pluck(ws, note, seconds):
    f = freq(note) if isinstance(note, str) else note
    return ws.synth(seconds, "pluck", "%.3f" % f, effects=("fade", "q", "0.003", str(seconds), "0.04"))


def yip(ws, low, high, rise=0.05, fall=0.08, bright=0.4):
    """A puppy's yip: a quick rise in pitch and a slightly longer fall, with a harmonic and a breath."""
    # The rise and the fall overlap by a few milliseconds and cross-fade, so the
    # turn at the top of the pitch has no phase jump (which would click).
    overlap = 0.008

    def sweep(seconds, start, end, fade_in, fade_out):
        envelope = ("fade", "q", "%.3f" % fade_in, "%.3f" % seconds, "%.3f" % fade_out)
        body = ws.synth(seconds, "sine", "%d-%d" % (start, end), effects=envelope)
        overtone = ws.synth(seconds, "sine", "%d-%d" % (2 * start, 2 * end), effects=envelope)
        return ws.mix([(body, 0, 1.0), (overtone, 0, bright)], hint="sweep")

    up = sweep(rise + overlap, low, high, 0.008, overlap)
    down = sweep(fall, high, int(low * 0.9), overlap, 0.05)
    tone = ws.mix([(up, 0, 1.0), (down, rise, 1.0)], hint="yip")
    breath = ws.synth(rise + fall, "pinknoise", effects=("gain", "-10", "bandpass", str(high * 2), "1.2q", "fade", "q", "0.01",
                                                         "%.3f" % (rise + fall), "0.08"))
    return ws.mix([(tone, 0, 1.0), (breath, 0, bright * 0.25)], hint="yip")


def sparkle(ws, seconds=0.9, count=9, seed=7):
    """Tiny high pings at fixed pseudo-random moments: the sound of stars."""
    notes = ["C7", "D7", "E7", "G7", "A7", "C8", "D8", "E7", "G7", "A7"]
    parts = []
    state = seed
    for i in range(count):
        state = (state * 1103515245 + 12345) % 2 ** 31
        start = (seconds - 0.25) * i / count + (state % 40) / 1000.0
        ping = bell(ws, notes[(state >> 8) % len(notes)], seconds=0.22, bright=0.2)
        parts.append((ping, start, 0.8 - 0.5 * i / count))
    return ws.mix(parts, hint="sparkle")


def arpeggio(ws, notes, step, ring=0.6, volume=1.0):
    return ws.mix([(bell(ws, n, ring), i * step, volume) for i, n in enumerate(notes)], hint="arp")


# A line that opens with a chime is spoken after it, not under it, so a small child
# hears the chime and then every word; and at a slower pace than the voice's own.
CHIMED_PACE = 0.8
# The words begin as the chime's last note fades out (its ring dies away linearly).
CHIME_OVERLAP = 0.15


def duration(path):
    return float(subprocess.run(["soxi", "-D", path], capture_output=True, text=True, check=True).stdout)


def spoken(ws, text, chime=None, pitch=None, speed=None):
    if chime is None:
        return ws.speak(text, pitch=pitch, speed=speed)
    voice = ws.speak(text, pitch=pitch, speed=(speed or VOICE["speed"]) * CHIMED_PACE)
    start = max(0.0, duration(chime) - CHIME_OVERLAP)
    return ws.mix([(chime, 0, 0.35), (voice, start, 1.0)], hint="spoken")


# --- the music --------------------------------------------------------------------------

TEMPO = 96  # beats a minute
CHORDS = ["C", "Am", "F", "G", "C", "Am", "F", "G", "F", "C", "F", "G", "F", "C", "G", "C"]
CHORD_NOTES = {"C": ("C3", "G3", ["C5", "E5", "G5", "E5"]), "Am": ("A2", "E3", ["A4", "C5", "E5", "C5"]),
               "F": ("F2", "C3", ["F4", "A4", "C5", "A4"]), "G": ("G2", "D3", ["G4", "B4", "D5", "B4"])}
# The tune: (note or "r" for a rest, length in beats), four beats a bar, sixteen bars.
MELODY = [
    ("E5", 1), ("G5", 1), ("A5", 1), ("G5", 1),  ("E5", 1), ("C5", 1), ("D5", 2),
    ("C5", 1), ("D5", 1), ("E5", 1), ("G5", 1),  ("D5", 3), ("r", 1),
    ("E5", 1), ("G5", 1), ("A5", 1), ("C6", 1),  ("A5", 1), ("G5", 1), ("E5", 2),
    ("D5", 1), ("E5", 1), ("G5", 1), ("E5", 1),  ("D5", 2), ("C5", 1), ("r", 1),
    ("A5", 2), ("G5", 1), ("A5", 1),             ("G5", 1), ("E5", 1), ("C5", 2),
    ("A4", 1), ("C5", 1), ("D5", 1), ("E5", 1),  ("G5", 2), ("D5", 2),
    ("A5", 1), ("C6", 1), ("A5", 1), ("G5", 1),  ("E5", 1), ("G5", 1), ("E5", 1), ("D5", 1),
    ("C5", 1), ("D5", 1), ("E5", 1), ("D5", 1),  ("C5", 3), ("r", 1),
]


def voice_line(ws, events, beat_samples, render):
    """Lays (note, beats) events end to end with sample-exact slot lengths."""
    slots = []
    position = 0.0
    for note, beats in events:
        start = round(position * beat_samples)
        end = round((position + beats) * beat_samples)
        position += beats
        if note == "r":
            slots.append(ws.silence((end - start) / RATE))
        else:
            slots.append(render(note, end - start))
    return ws.concat(slots, hint="line")


def music(ws):
    beat_samples = RATE * 60 / TEMPO
    assert sum(b for _, b in MELODY) == 4 * len(CHORDS)
    melody = voice_line(ws, MELODY, beat_samples, lambda n, s: ws.samples(
        s, "pluck", "%.3f" % freq(n), effects=("lowpass", "3500", "fade", "q", "0.004", "%ds" % s, "0.06")))
    bass_events, arp_events = [], []
    for chord in CHORDS:
        root, fifth, arp = CHORD_NOTES[chord]
        bass_events += [(root, 2), (fifth, 2)]
        arp_events += [(n, 0.5) for n in arp + arp]
    bass = voice_line(ws, bass_events, beat_samples, lambda n, s: ws.samples(
        s, "triangle", "%.3f" % freq(n), effects=("lowpass", "900", "fade", "h", "0.02", "%ds" % s, "%.3f" % (s / RATE * 0.7))))
    arp = voice_line(ws, arp_events, beat_samples, lambda n, s: ws.samples(
        s, "sine", "%.3f" % freq(n), effects=("fade", "l", "0.003", "%ds" % s, "%ds" % (s - 1000))))
    loop = ws.mix([(melody, 0, 0.9), (bass, 0, 0.55), (arp, 0, 0.22)], hint="loop")
    # Play the loop twice through the reverb and keep the second pass: its start
    # carries the echo of its own end, so it loops without a seam.
    length = len(CHORDS) * 4 * beat_samples
    twice = ws.concat([loop, loop], hint="twice")
    wet = ws.apply(twice, "gain", "-6", "reverb", "45", "50", "70", "100", "10", "-4")
    seam = ws.apply(wet, "trim", "%ds" % round(length), "%ds" % round(length))
    # a 4 ms fade at both ends keeps a decoder's padding from clicking; the tune rests there
    return ws.apply(seam, "fade", "h", "0.004", "-0", "0.004")


# --- the sound list ---------------------------------------------------------------------

def selection(ws):
    envelope = ("fade", "q", "0.004", "0.09", "0.06")
    pop = ws.synth(0.09, "sine", "420-1100", effects=envelope)
    overtone = ws.synth(0.09, "sine", "840-2200", effects=envelope)
    body = ws.synth(0.05, "sine", "300", effects=("fade", "q", "0.002", "0.05", "0.045"))
    return ws.mix([(pop, 0, 1.0), (overtone, 0, 0.25), (body, 0, 0.5)])


def completion(ws):
    return ws.apply(arpeggio(ws, ["C5", "E5", "G5", "C6"], 0.085, ring=0.7), "gain", "-6", "reverb", "30", "50", "60")


def congratulation(ws):
    run = arpeggio(ws, ["G4", "C5", "E5", "G5"], 0.09, ring=0.35)
    top = bell(ws, "E5", 0.25)
    last = bell(ws, "C6", 0.75, bright=0.4)
    chord = ws.mix([(bell(ws, n, 0.8, 0.2), 0, 0.5) for n in ("C5", "E5", "G5")], hint="chord")
    bass = ws.synth(0.7, "triangle", "%.2f" % freq("C3"), effects=("lowpass", "800", "fade", "h", "0.01", "0.7", "0.5"))
    tune = ws.mix([(run, 0, 0.9), (top, 0.4, 0.8), (last, 0.56, 1.0), (chord, 0.56, 0.6), (bass, 0.56, 0.5),
                   (sparkle(ws, 0.7, 6, seed=3), 0.6, 0.35)])
    wet = ws.apply(tune, "pad", "0", "0.8", "gain", "-6", "reverb", "30", "50", "60")
    return ws.apply(wet, "trim", "0", "1.45", "fade", "q", "0", "1.45", "0.15")


def star_particles(ws):
    wet = ws.apply(sparkle(ws, 1.0, 11, seed=11), "pad", "0", "0.8", "gain", "-6", "reverb", "40", "50", "80")
    return ws.apply(wet, "trim", "0", "1.2", "fade", "q", "0", "1.2", "0.2")


def welcome(ws):
    chime = arpeggio(ws, ["C5", "E5", "G5", "A5", "C6"], 0.12, ring=0.6)
    return spoken(ws, "Welcome to Snugglevale!", chime=chime)


def game_mode_choose(ws):
    chime = arpeggio(ws, ["G5", "C6"], 0.14, ring=0.6)
    return spoken(ws, "Pick a game!", chime=chime)


def camera(ws):
    first = ws.synth(0.025, "whitenoise", effects=("gain", "-6", "highpass", "2500", "fade", "q", "0.001", "0.025", "0.02"))
    tick = ws.synth(0.012, "sine", "1900", effects=("fade", "q", "0.001", "0.012", "0.01"))
    second = ws.synth(0.05, "whitenoise", effects=("gain", "-6", "bandpass", "1600", "1q", "fade", "q", "0.002", "0.05", "0.04"))
    thump = ws.synth(0.04, "sine", "220-120", effects=("fade", "q", "0.002", "0.04", "0.035"))
    return ws.mix([(first, 0, 1.0), (tick, 0, 0.4), (second, 0.11, 1.0), (thump, 0.11, 0.6)])


def yips(ws, shapes, gap=0.17):
    return ws.mix([(yip(ws, lo, hi, rise, fall), i * gap, 1.0) for i, (lo, hi, rise, fall) in enumerate(shapes)], hint="yips")


def with_sparkle(ws, sound, at=0.0):
    return ws.mix([(sound, 0, 1.0), (sparkle(ws, 0.5, 5, seed=5), at, 0.3)])


# (what it is, recipe)
EXPRESSIONS = [
    ("two puppy yips", lambda ws: yips(ws, [(800, 1400, 0.05, 0.08), (850, 1500, 0.05, 0.09)])),
    ('"Yay!" and a sparkle', lambda ws: with_sparkle(ws, spoken(ws, "Yay!", pitch=75), 0.1)),
    ('a giggle, "hee hee hee!"', lambda ws: spoken(ws, "hee hee hee!", pitch=88, speed=170)),
    ('"Wow!"', lambda ws: spoken(ws, "Wow!", pitch=72, speed=120)),
    ("two low happy barks", lambda ws: yips(ws, [(520, 820, 0.04, 0.1), (540, 860, 0.04, 0.1)], gap=0.2)),
    ('"Good puppy!"', lambda ws: spoken(ws, "Good puppy!")),
    ("three rising yips", lambda ws: yips(ws, [(800, 1300, 0.04, 0.06), (900, 1450, 0.04, 0.06),
                                                (1000, 1650, 0.04, 0.07)], gap=0.13)),
    ('"Hooray!" and a sparkle', lambda ws: with_sparkle(ws, spoken(ws, "Hooray!", pitch=74), 0.3)),
    ('"Yippee!"', lambda ws: spoken(ws, "Yippee!", pitch=78, speed=150)),
]

TOOL_EXPRESSIONS = [
    ('"Great job!"', lambda ws: spoken(ws, "Great job!")),
    ("one long happy yip", lambda ws: yips(ws, [(760, 1600, 0.08, 0.2)])),
    ('"Super!" and a sparkle', lambda ws: with_sparkle(ws, spoken(ws, "Super!", pitch=74), 0.2)),
    ('a quick high giggle, "hihihi!"', lambda ws: spoken(ws, "hihihi!", pitch=95, speed=190)),
    ('"So fluffy!"', lambda ws: spoken(ws, "So fluffy!", pitch=72)),
    ("a bark and a sparkle", lambda ws: with_sparkle(ws, yips(ws, [(560, 900, 0.04, 0.1)]), 0.12)),
    ('"Well done!"', lambda ws: spoken(ws, "Well done!")),
    ("three contented falling yips", lambda ws: yips(ws, [(1000, 1500, 0.04, 0.07), (880, 1300, 0.04, 0.08),
                                                           (760, 1100, 0.04, 0.1)], gap=0.15)),
    ('"You did it!"', lambda ws: spoken(ws, "You did it!", pitch=72)),
]

# asset: (kind, recipe, what it is)
SOUNDS = {
    "bg.mp3": ("music", music, "40 s pentatonic tune: plucked melody, soft bass, chimes; loops seamlessly"),
    "sounds/selection.mp3": ("effect", selection, "a soft pop"),
    "sounds/completion.mp3": ("effect", completion, "a rising four-note chime"),
    "sounds/congratulation.mp3": ("effect", congratulation, "a happy ta-da jingle"),
    "sounds/star-particles-2.mp3": ("effect", star_particles, "twinkling sparkles"),
    "sounds/camera.mp3": ("effect", camera, "a camera shutter"),
    "sounds/welcome.mp3": ("voice", welcome, '"Welcome to Snugglevale!" after a chime'),
    "welcome.mp3": ("voice", welcome, '"Welcome to Snugglevale!" after a chime'),
    "sounds/game-mode-choose.mp3": ("voice", game_mode_choose, '"Pick a game!" after a chime'),
}
for _i, (_what, _recipe) in enumerate(EXPRESSIONS):
    SOUNDS["sounds/expressions/%d.mp3" % _i] = ("effect", _recipe, _what)
for _i, (_what, _recipe) in enumerate(TOOL_EXPRESSIONS):
    SOUNDS["sounds/tool/expressions/%d.mp3" % _i] = ("effect", _recipe, _what)


# The activities' and popups' sounds live beside this file as sounds_<area>.py, each
# defining MORE_SOUNDS in the same form as SOUNDS with the recipes above at hand.
def _load_areas():
    import glob
    import runpy
    for path in sorted(glob.glob(os.path.join(os.path.dirname(os.path.abspath(__file__)), "sounds_*.py"))):
        SOUNDS.update(runpy.run_path(path, init_globals=dict(globals()))["MORE_SOUNDS"])


_load_areas()


def main():
    asset_dir, work = sys.argv[1:3]
    only = sys.argv[3:]
    for name, (kind, recipe, _what) in SOUNDS.items():
        if only and name not in only:
            continue
        folder = os.path.join(work, re.sub(r"[^A-Za-z0-9]+", "_", name))
        shutil.rmtree(folder, ignore_errors=True)
        os.makedirs(folder)
        ws = Workshop(folder)
        kbps, target, _longest = KINDS[kind]
        encode_levelled(ws, level(ws, recipe(ws), target), os.path.join(asset_dir, name), kbps, target)


if __name__ == "__main__":
    main()
