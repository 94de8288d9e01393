"""Spoken lines of audio_en/, audio_fr/ and audio_ru/, read from voices.tsv.

English and Russian are spoken by RHVoice, French by pico (both from Debian's contrib / non-free
sections). Where an engine is missing, espeak-ng (Debian main) speaks that language instead and a
line says so. Children's voices are the engines' voices raised in pitch and sped up a little.
"""
import csv
import os
import shutil
import subprocess
from collections import OrderedDict

from common import HERE, WORK, log, out

TMP = os.path.join(WORK, "voices")
os.makedirs(TMP, exist_ok=True)

HAVE_RH = shutil.which("RHVoice-test") is not None
HAVE_PICO = shutil.which("pico2wave") is not None

# speaker -> language -> (engine voice, pitch percent for RHVoice, sox pitch cents, tempo factor).
# Only RHVoice voices under the package's LGPL terms are used (slt, clb, bdl, alan, anna, irina, elena,
# aleksandr); several others in Debian's RHVoice packages are licensed for non-commercial use only.
SPEAKERS = {
    "girl": {"en": ("slt", 150, 0, 1.0), "ru": ("anna", 150, 0, 1.0), "fr": ("fr-FR", 0, 350, 1.0)},
    "boy": {"en": ("slt", 135, 0, 1.0), "ru": ("elena", 135, 0, 1.0), "fr": ("fr-FR", 0, 250, 1.0)},
    "pirla": {"en": ("clb", 155, 0, 1.0), "ru": ("irina", 150, 0, 1.0), "fr": ("fr-FR", 0, 400, 1.0)},
    "dad": {"en": ("bdl", 100, 0, 1.0), "ru": ("aleksandr", 100, 0, 1.0), "fr": ("fr-FR", 0, -450, 1.0)},
    "archaeologist": {"en": ("alan", 95, 0, 1.0), "ru": ("aleksandr", 84, 0, 1.0), "fr": ("fr-FR", 0, -600, 1.0)},
}
FAMILY = ["dad", "girl", "boy", "pirla"]


def run(args, **kw):
    if args[0] == "sox":
        args = ["sox", "-R"] + args[1:]  # repeatable dither, so a rerun gives the same files
    r = subprocess.run(args, capture_output=True, **kw)
    if r.returncode != 0:
        raise RuntimeError(" ".join(args) + "\n" + r.stderr.decode(errors="replace"))
    return r


def length(path):
    return float(run(["soxi", "-D", path]).stdout.decode().strip() or 0)


_n = [0]


def tmp():
    _n[0] += 1
    return os.path.join(TMP, f"v{_n[0]}.wav")


def speak(text, speaker, lang):
    voice, rh_pitch, cents, tempo = SPEAKERS[speaker][lang]
    raw = tmp()
    if lang in ("en", "ru") and HAVE_RH:
        rate = "88" if speaker in ("girl", "boy", "pirla") else "96"  # a little slower for small ears
        run(["RHVoice-test", "-p", voice, "-t", str(rh_pitch), "-r", rate, "-o", raw], input=text.encode())
    elif lang == "fr" and HAVE_PICO:
        run(["pico2wave", "-l", voice, "-w", raw, text])
    else:
        ev = {"en": "en-us", "fr": "fr-fr", "ru": "ru"}[lang]
        pitch = {"girl": 80, "boy": 70, "pirla": 85, "dad": 35, "archaeologist": 30}[speaker]
        run(["espeak-ng", "-v", ev + ("+f3" if speaker in ("girl", "pirla") else ""), "-p", str(pitch), "-s", "150",
             "-w", raw, text])
        cents = 0
    clean = tmp()
    fx = ["silence", "1", "0.02", "0.5%", "reverse", "silence", "1", "0.02", "0.5%", "reverse"]
    if cents:
        fx += ["pitch", str(cents)]
    if tempo != 1.0:
        fx += ["tempo", "-s", str(tempo)]
    run(["sox", raw, "-r", "22050", "-c", "1", clean, *fx, "gain", "-n", "-2"])
    return clean


def fit_to(path, max_ms):
    """Speeds a line up (pitch kept) so that it lasts at most max_ms."""
    d = length(path) * 1000
    if d <= max_ms:
        return path
    f = tmp()
    run(["sox", path, f, "tempo", "-s", f"{d / max_ms * 1.01:.3f}"])
    return f


def family(text, lang, max_ms):
    parts = [fit_to(speak(text, s, lang), max_ms) for s in FAMILY]
    m = tmp()
    run(["sox", "-m", *parts, m, "gain", "-n", "-2"])
    return m


def build():
    rows = OrderedDict()
    with open(os.path.join(HERE, "voices.tsv"), encoding="utf-8") as f:
        for row in csv.reader((l for l in f if l.strip() and not l.startswith("#")), delimiter="\t"):
            fname, lang, text, speaker, start, max_ms = row
            rows.setdefault((fname, lang), []).append((text, speaker, int(start), int(max_ms)))
    if not HAVE_RH:
        log("voices: RHVoice is not installed; English and Russian fall back to espeak-ng")
    if not HAVE_PICO:
        log("voices: pico is not installed; French falls back to espeak-ng")
    for (fname, lang), lines in rows.items():
        placed = []
        for text, speaker, start, max_ms in lines:
            clip = family(text, lang, max_ms) if speaker == "family" else fit_to(speak(text, speaker, lang), max_ms)
            if start:
                p = tmp()
                run(["sox", clip, p, "pad", f"{start / 1000:.3f}", "0"])
                clip = p
            placed.append(clip)
        mixed = tmp()
        if len(placed) > 1:
            run(["sox", "-m", *sum([["-v", "1", p] for p in placed], []), mixed])
        else:
            shutil.copy(placed[0], mixed)
        final = tmp()
        run(["sox", mixed, final, "gain", "-n", "-1", "pad", "0", "0.05"])
        dest = out(f"audio_{lang}/{fname}")
        run(["lame", "--quiet", "-m", "m", "-b", "48", final, dest])
        log(f"voice audio_{lang}/{fname} {length(final):.2f} s")


if __name__ == "__main__":
    build()
