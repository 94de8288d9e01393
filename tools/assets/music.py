"""Music loops, jingles and xylophone notes, written as MIDI here and rendered with fluidsynth and the
FluidR3 GM SoundFont, then encoded as mono MP3.

Each loop is a short cheerful piece (24-36 s): a chord progression, a bass line, a melody built from
chord tones with passing notes, and light percussion. It is rendered twice in a row and the second
pass is kept, so the reverb tail of the end already sounds under the start and the loop joins smoothly.
"""
import os
import random
import struct
import subprocess

from common import WORK, log, out

SF2 = "/usr/share/sounds/sf2/FluidR3_GM.sf2"
TMP = os.path.join(WORK, "music")
os.makedirs(TMP, exist_ok=True)
TPB = 480  # ticks per beat


# ---------------------------------------------------------------- a minimal MIDI writer

def vlq(n):
    b = [n & 0x7F]
    n >>= 7
    while n:
        b.append((n & 0x7F) | 0x80)
        n >>= 7
    return bytes(reversed(b))


class Song:
    def __init__(self, bpm):
        self.bpm = bpm
        self.events = []  # (tick, order, bytes)
        self.programs = {}

    def program(self, ch, prog, vol=100, pan=64, reverb=50, chorus=0):
        self.events += [(0, 0, bytes([0xC0 | ch, prog])), (0, 0, bytes([0xB0 | ch, 7, vol])),
                        (0, 0, bytes([0xB0 | ch, 10, pan])), (0, 0, bytes([0xB0 | ch, 91, reverb])),
                        (0, 0, bytes([0xB0 | ch, 93, chorus]))]

    def note(self, ch, pitch, start_beats, len_beats, vel=90):
        t0 = int(start_beats * TPB)
        t1 = int((start_beats + len_beats) * TPB) - 2
        self.events.append((t0, 2, bytes([0x90 | ch, pitch, max(1, min(127, vel))])))
        self.events.append((t1, 1, bytes([0x80 | ch, pitch, 0])))

    def write(self, path, end_beats):
        tempo = int(60_000_000 / self.bpm)
        evs = [(0, 0, b"\xff\x51\x03" + tempo.to_bytes(3, "big"))] + sorted(self.events, key=lambda e: (e[0], e[1]))
        evs.append((int(end_beats * TPB), 3, b"\xff\x2f\x00"))
        data, last = b"", 0
        for t, _, b in evs:
            data += vlq(t - last) + b
            last = t
        with open(path, "wb") as f:
            f.write(b"MThd" + struct.pack(">IHHH", 6, 0, 1, TPB))
            f.write(b"MTrk" + struct.pack(">I", len(data)) + data)


def render(song, beats, dest, keep_from_beats=None, fade_out=0.0, bitrate=64, gain=0.5):
    """Renders the MIDI to WAV, cuts the part to keep, normalises and encodes MP3."""
    base = os.path.join(TMP, os.path.basename(dest).replace(".mp3", ""))
    mid, wav, cut = base + ".mid", base + ".wav", base + "_cut.wav"
    song.write(mid, beats + 8)
    subprocess.run(["fluidsynth", "-ni", "-q", "-g", str(gain), "-r", "44100", "-F", wav, SF2, mid], check=True,
                   capture_output=True)
    spb = 60.0 / song.bpm
    fx = []
    if keep_from_beats is not None:
        fx += ["trim", f"{keep_from_beats * spb:.4f}", f"{(beats - keep_from_beats) * spb:.4f}"]
    else:
        fx += ["trim", "0", f"{beats * spb + 1.2:.4f}"]  # the notes and a short ring-out
    if fade_out:
        fx += ["fade", "0", "-0", str(fade_out)]
    subprocess.run(["sox", "-R", wav, "-c", "1", cut, *fx, "gain", "-n", "-1.5"], check=True)
    subprocess.run(["lame", "--quiet", "-m", "m", "-b", str(bitrate), cut, out(dest)], check=True)


# ---------------------------------------------------------------- composition

MAJOR = [0, 2, 4, 5, 7, 9, 11]
PROGS = [[0, 4, 5, 3], [0, 5, 3, 4], [0, 3, 4, 0], [0, 3, 0, 4], [5, 3, 0, 4], [0, 1, 4, 0], [0, 4, 3, 4]]


def chord(key, degree):
    """Triad on a scale degree of the major key, as pitch classes above key."""
    return [key + MAJOR[(degree + k) % 7] + 12 * ((degree + k) // 7) for k in (0, 2, 4)]


def compose(name, seed, bpm, key, lead, pad, bass, bars=16, drums=True, feel="straight", extra=None,
            lead_oct=72, dest=None):
    """Writes a loop of `bars` bars in 4/4, twice, and renders the second pass."""
    rnd = random.Random(seed)
    s = Song(bpm)
    s.program(0, lead, 100, 64, 40, 20)
    s.program(1, pad, 70, 40, 60, 40)
    s.program(2, bass, 95, 64, 20)
    if extra is not None:
        s.program(3, extra, 80, 90, 50, 20)
    prog = PROGS[seed % len(PROGS)]
    # a melody of two 4-bar phrases (A A' B A'') made of motifs from chord tones
    rhythms = [[1, 1, 1, 1], [1.5, 0.5, 1, 1], [0.5, 0.5, 1, 2], [1, 0.5, 0.5, 2], [2, 1, 1], [0.5, 0.5, 0.5, 0.5, 2],
               [1, 1, 2]]
    if feel == "swing":
        rhythms = [[1.5, 0.5, 1.5, 0.5], [1, 1, 2], [1.5, 0.5, 2], [0.5, 0.5, 1, 2]]
    phrase_a = [rnd.choice(rhythms) for _ in range(4)]
    phrase_b = [rnd.choice(rhythms) for _ in range(4)]
    scale = [key + MAJOR[i % 7] + 12 * (i // 7) for i in range(15)]  # two octaves from the key note

    def melody_bar(bar, rhythm, chord_deg, last, ending):
        ct = [p % 12 for p in chord(key, chord_deg)]
        t = 0
        notes = []
        for i, d in enumerate(rhythm):
            cands = [p for p in scale if abs(p - last) <= 5] or scale
            strong = (t % 2 == 0)
            pool = [p for p in cands if (p % 12) in ct] if strong else cands
            pool = pool or cands
            if ending and i == len(rhythm) - 1:
                pool = [p for p in scale if p % 12 == key % 12 and abs(p - last) <= 9] or pool
            p = rnd.choice(pool)
            notes.append((p, bar * 4 + t, d))
            last = p
            t += d
        return notes, last

    def one_pass(offset):
        last = key + 12
        form = [phrase_a, phrase_a, phrase_b, phrase_a]
        for bar in range(bars):
            deg = prog[bar % 4]
            section = form[(bar // 4) % 4]
            rhythm = section[bar % 4]
            ending = bar % 4 == 3
            notes, last = melody_bar(bar, rhythm, deg, last, ending)
            for p, t, d in notes:
                s.note(0, p, offset + t, d * 0.92, 92 + rnd.randint(-8, 8))
            ch = chord(key, deg)
            # pad: sustained chord, or off-beat stabs in swing
            for p in ch:
                if feel == "swing":
                    for b in (1, 3):
                        s.note(1, p - 12, offset + bar * 4 + b, 0.5, 60)
                else:
                    s.note(1, p - 12, offset + bar * 4, 4, 52)
            # bass: root and fifth
            root = ch[0] % 12 + 36
            pattern = [(0, 1.5, root), (1.5, 0.5, root), (2, 1, root + 7), (3, 1, root + 12)] if feel != "waltz" \
                else [(0, 2, root), (2, 2, root + 7)]
            for t, d, p in pattern:
                s.note(2, p, offset + bar * 4 + t, d * 0.9, 90)
            if extra is not None and bar % 2 == 1:
                for i, p in enumerate(sorted(ch)):
                    s.note(3, p + 12, offset + bar * 4 + 2 + i * 0.5, 0.5, 60)
            if drums:
                for b in range(4):
                    s.note(9, 42, offset + bar * 4 + b + 0.5, 0.25, 45)  # closed hat off-beat
                    if b in (0, 2):
                        s.note(9, 36, offset + bar * 4 + b, 0.5, 70)  # kick
                    if b in (1, 3):
                        s.note(9, 39 if feel == "swing" else 38, offset + bar * 4 + b, 0.5, 50)  # clap / snare
                if bar % 4 == 3:
                    s.note(9, 81, offset + bar * 4 + 3.5, 0.5, 55)  # triangle at the phrase end

    total = bars * 4
    one_pass(0)
    one_pass(total)
    render(s, 2 * total, dest or f"music/{name}.mp3", keep_from_beats=total)


# Each loop: seed, tempo, key (MIDI root), lead, pad, bass, feel, extra colour instrument.
# GM programs: 0 piano, 9 glockenspiel, 10 music box, 11 vibraphone, 12 marimba, 13 xylophone, 24 nylon guitar,
# 25 steel guitar, 45 pizzicato, 48 strings, 56 trumpet, 71 clarinet, 72 piccolo, 73 flute, 75 pan flute,
# 88 new-age pad, 89 warm pad, 105 banjo, 108 kalimba, 114 steel drums, 32 acoustic bass, 33 finger bass.
LOOPS = {
    "intro": (3, 112, 60, 13, 48, 32, "straight", 9),
    "musica": (11, 84, 62, 73, 89, 32, "straight", 10),
    "musica1": (1, 118, 65, 12, 48, 33, "straight", 9),
    "musica2": (2, 104, 60, 108, 89, 32, "straight", 13),
    "musica3": (4, 96, 67, 11, 88, 32, "swing", 10),
    "musica4": (5, 100, 62, 114, 48, 33, "straight", 12),
    "musica5": (6, 110, 64, 24, 48, 32, "straight", 73),
    "musica6": (7, 124, 60, 13, 89, 33, "straight", 9),
    "musica7": (8, 92, 65, 73, 48, 32, "swing", 45),
    "musica8": (9, 108, 67, 45, 88, 32, "straight", 9),
    "musica9": (10, 132, 62, 56, 48, 33, "straight", 13),
    "musica10": (12, 120, 64, 12, 89, 33, "straight", 114),
    "musica11": (13, 98, 60, 75, 88, 32, "straight", 11),
    "musica12": (14, 90, 65, 10, 89, 32, "straight", 11),
    "musica13": (15, 102, 62, 105, 48, 32, "swing", 9),
    "musica14": (16, 116, 67, 0, 48, 33, "straight", 12),
}


def loops():
    for name, (seed, bpm, key, lead, pad, bass, feel, extra) in LOOPS.items():
        bars = 16  # about 30-40 s
        bars = 12 if bpm < 95 else bars
        compose(name, seed, bpm, key, lead, pad, bass, bars=bars, feel=feel, extra=extra)
        log("music", name)
    # the mosaic streams its tune from mp3/
    seed, bpm, key, lead, pad, bass, feel, extra = LOOPS["musica12"]
    compose("musica12", seed, bpm, key, lead, pad, bass, bars=12, feel=feel, extra=extra, dest="mp3/musica12.mp3")


def studio_jingle():
    """The studio logo's jingle: a bright marimba and glockenspiel flourish that lands on a warm chord."""
    s = Song(120)
    s.program(0, 12, 110, 50, 60)
    s.program(1, 9, 90, 80, 70)
    s.program(2, 48, 80, 64, 80)
    s.program(3, 88, 70, 64, 90)
    run = [60, 64, 67, 72, 76, 79, 84]
    for i, p in enumerate(run):
        s.note(0, p, i * 0.25, 0.5, 100)
        s.note(1, p + 12, i * 0.25 + 0.125, 0.4, 70)
    for p in (60, 64, 67, 72):
        s.note(2, p, 1.75, 2.5, 80)
        s.note(3, p - 12, 1.75, 2.5, 70)
    s.note(1, 96, 1.75, 2, 90)
    s.note(1, 91, 2.25, 1.5, 70)
    render(s, 5, "mp3/logovelmar.mp3", fade_out=0.6, gain=0.6)


def xylophone():
    """Game 11's bars: one octave of C major on the xylophone, and the family's little tunes."""
    for name, p in zip(["xc1", "xd", "xe", "xf", "xg", "xa", "xb", "xc2"], [72, 74, 76, 77, 79, 81, 83, 84]):
        s = Song(120)
        s.program(0, 13, 120, 64, 40)
        s.note(0, p, 0, 1.2, 110)
        render(s, 2, f"juego11/{name}.mp3", gain=0.6)
    tunes = {"pirla": [72, 76, 79, 76, 72], "zelia": [79, 77, 76, 74, 72], "tumbo": [72, 72, 79, 79, 84],
             "mum": [76, 74, 72, 74, 76, 76, 76], "dad": [67, 72, 74, 76, 72]}
    for name, notes in tunes.items():
        s = Song(140)
        s.program(0, 13, 120, 64, 40)
        for i, p in enumerate(notes):
            s.note(0, p, i * 0.5, 0.6, 105)
        render(s, len(notes) * 0.5 + 2, f"juego11/{name}.mp3", gain=0.6)


if __name__ == "__main__":
    import sys
    what = sys.argv[1:] or ["loops", "jingle", "xylo"]
    if "jingle" in what:
        studio_jingle()
    if "loops" in what:
        loops()
    if "xylo" in what:
        xylophone()
