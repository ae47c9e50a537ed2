# The dress-up activity's sounds (read by sounds.py, whose recipes are at hand
# here): the opening line, the sound of an item put in place, and five short
# lines the girl says when the child picks an item from the wardrobe.


def start_dress(ws):
    chime = arpeggio(ws, ["E5", "G5", "C6"], 0.12, ring=0.7)
    return spoken(ws, "Let's dress up!", chime=chime)


def apply_item(ws):
    # a soft pop as the item lands, then a bright little bell
    pop = ws.synth(0.08, "sine", "300-900", effects=("fade", "q", "0.002", "0.08", "0.06"))
    ding = bell(ws, "E6", 0.5, bright=0.5)
    return ws.mix([(pop, 0, 1.0), (ding, 0.05, 0.7), (sparkle(ws, 0.45, 4, seed=21), 0.08, 0.25)])


SPEAKING = [
    '"Ooh, pretty!"',
    '"Put it on!"',
    '"Where does it go?"',
    '"So cute!"',
    '"Let\'s try this one!"',
]


def _line(text):
    return lambda ws: spoken(ws, text, pitch=74)


MORE_SOUNDS = {
    "sounds/tool/startDress.mp3": ("voice", start_dress, '"Let\'s dress up!" after a chime'),
    "sounds/tool/apply.mp3": ("effect", apply_item, "a soft pop and a bright bell"),
}
for _i, _what in enumerate(SPEAKING, start=1):
    MORE_SOUNDS["sounds/DressUp/speaking/%d.mp3" % _i] = ("voice", _line(_what.strip('"')), _what)
