"""Sound effects of mp3/, synthesised with sox and encoded as small mono MP3s."""
import os
import subprocess
import tempfile

from common import WORK, log, out

RATE = "44100"
TMP = os.path.join(WORK, "sfx")
os.makedirs(TMP, exist_ok=True)
_n = [0]


def tmp(ext="wav"):
    _n[0] += 1
    return os.path.join(TMP, f"t{_n[0]}.{ext}")


def sox(*args):
    r = subprocess.run(["sox", "-R", *map(str, args)], capture_output=True)  # -R: repeatable dither and noise
    if r.returncode != 0:
        raise RuntimeError("sox " + " ".join(map(str, args)) + "\n" + r.stderr.decode())


def synth(dur, *spec, fx=()):
    """One synthesised voice: sox -n ... synth DUR SPEC, then effects."""
    p = tmp()
    sox("-n", "-r", RATE, "-c", "1", "-b", "16", p, "synth", dur, *spec, *fx)
    return p


def silence(dur):
    return synth(dur, "sine", 1, fx=("vol", 0))


def mix(*parts, fx=()):
    if len(parts) == 1:
        p = tmp()
        sox(parts[0], p, *fx)
        return p
    p = tmp()
    sox("-m", *parts, p, *fx)
    return p


def cat(*parts, fx=()):
    p = tmp()
    sox(*parts, p, *fx)
    return p


def delay(part, secs):
    p = tmp()
    sox(part, p, "pad", secs, 0)
    return p


def bell(freq, dur=1.2, vol=0.5, bright=1.0):
    """A glockenspiel-like bell: a few inharmonic partials with a fast log decay."""
    parts = []
    for ratio, amp in ((1, 1.0), (2.76, 0.45 * bright), (5.4, 0.25 * bright), (8.93, 0.12 * bright)):
        f = freq * ratio
        if f > 16000:
            continue
        d = dur / (1 + (ratio - 1) * 0.5)
        parts.append(synth(dur, "sine", f, fx=("fade", "l", 0.002, d, d * 0.95, "vol", amp * vol)))
    return mix(*parts, fx=("vol", 1.6))


def note(freq, dur, wave="sine", vol=0.5, attack=0.005, shape="l"):
    return synth(dur, wave, freq, fx=("fade", shape, attack, dur, dur * 0.9, "vol", vol))


def seq(notes, step, maker):
    """Notes placed every `step` seconds, each made by maker(freq), mixed together."""
    parts = [delay(maker(f), i * step) if i else maker(f) for i, f in enumerate(notes) if f]
    return mix(*parts)


def hz(n):
    """MIDI note number to Hz."""
    return 440.0 * 2 ** ((n - 69) / 12)


def finish(part, name, reverb=20, vol=0.9, bitrate=64):
    """Normalises, adds a touch of room, trims silence at the end and encodes mp3/NAME."""
    w = tmp()
    fx = ["gain", "-n", "-1"]
    if reverb:
        fx = ["reverb", reverb, 50, 60, 100, 0, 0, "channels", "1"] + fx
    sox(part, w, *fx, "reverse", "silence", 1, 0.01, "0.1%", "reverse", "vol", vol)
    dest = out(name)
    subprocess.run(["lame", "--quiet", "-m", "m", "-b", str(bitrate), "--resample", "44.1", w, dest], check=True)
    return dest


# ---------------------------------------------------------------- the effects

def effects():
    C = {n: hz(n) for n in range(24, 120)}
    finish(synth(0.09, "sine", "700:1400", fx=("fade", "q", 0.004, 0.09, 0.07, "vol", 0.7)), "mp3/button.mp3", 10)
    # pops: quick upward sweeps of different pitch
    for i, (a, b, d) in enumerate([(300, 1300, 0.11), (420, 1800, 0.09), (260, 1000, 0.12), (600, 2400, 0.08)], 1):
        body = synth(d, "sine", f"{a}:{b}", fx=("fade", "q", 0.002, d, d * 0.8))
        finish(mix(body, synth(0.02, "noise", fx=("highpass", 2000, "fade", 0, 0.02, 0.018, "vol", 0.25))),
               f"mp3/pop{i}.mp3", 15)
    finish(synth(0.16, "noise", fx=("lowpass", 3500, "fade", "l", 0, 0.16, 0.15, "vol", 0.9)),
           "mp3/balloon_explota.mp3", 25)

    # bells
    finish(seq([C[84], C[91]], 0.14, lambda f: bell(f, 1.2)), "mp3/campanas2.mp3", 30)
    finish(seq([C[84], C[88], C[91], C[96]], 0.08, lambda f: bell(f, 1.0)), "mp3/campanas4.mp3", 30)
    finish(seq([C[91], C[88], C[96], C[100], C[103]], 0.06, lambda f: bell(f, 0.9, 0.4)), "mp3/campanas6.mp3", 35)
    finish(seq([C[96], C[91], C[88], C[84]], 0.1, lambda f: bell(f, 1.1)), "mp3/campanas7.mp3", 30)
    finish(mix(bell(C[88], 1.6), bell(C[95], 1.4, 0.3)), "mp3/campanas8.mp3", 35)

    # clicks
    for i, f in ((2, 1800), (3, 1200), (6, 2400)):
        finish(mix(synth(0.03, "square", f, fx=("fade", 0, 0.03, 0.028, "vol", 0.25)),
                   synth(0.05, "sine", f / 2, fx=("fade", "l", 0, 0.05, 0.045, "vol", 0.5))), f"mp3/click{i}.mp3", 5)
    # placing pieces: a woody knock
    finish(mix(synth(0.18, "pluck", C[57], fx=("fade", "l", 0, 0.18, 0.17)),
               synth(0.05, "brownnoise", fx=("lowpass", 900, "fade", 0, 0.05, 0.045, "vol", 0.6))),
           "mp3/coloca1.mp3", 10)
    finish(mix(synth(0.16, "pluck", C[64], fx=("fade", "l", 0, 0.16, 0.15)),
               synth(0.04, "pinknoise", fx=("bandpass", 1500, 800, "fade", 0, 0.04, 0.035, "vol", 0.5))),
           "mp3/coloca2.mp3", 10)
    # digging: a scrape of earth
    scrape = synth(0.42, "brownnoise", fx=("bandpass", 700, 500, "tremolo", 18, 60, "fade", "q", 0.05, 0.42, 0.2))
    thud = synth(0.12, "sine", "120:60", fx=("fade", "l", 0, 0.12, 0.11, "vol", 0.6))
    finish(mix(scrape, delay(thud, 0.3)), "mp3/excavar.mp3", 15)

    # positives: bright major arpeggios
    pos = {1: ([72, 76, 79, 84], 0.08, "triangle"), 2: ([67, 72, 76], 0.09, "sine"),
           4: ([76, 79, 84, 88], 0.07, "triangle"), 5: ([72, 76, 79, 84, 88], 0.065, "sine"),
           6: ([84, 91], 0.07, "sine")}
    for n, (notes, step, wave) in pos.items():
        finish(mix(seq([C[k] for k in notes], step, lambda f: note(f, 0.35, wave, 0.5)),
                   seq([C[k + 12] for k in notes], step, lambda f: bell(f, 0.5, 0.15))), f"mp3/positive{n}.mp3", 30)
    # negatives and wrongs: soft, falling, never harsh
    finish(seq([C[67], C[62]], 0.16, lambda f: note(f, 0.28, "triangle", 0.6)), "mp3/negative1.mp3", 20)
    finish(seq([C[64], C[60], C[55]], 0.14, lambda f: note(f, 0.26, "triangle", 0.6)), "mp3/negative2.mp3", 20)
    finish(synth(0.45, "triangle", f"{C[62]}:{C[50]}", fx=("fade", "q", 0.01, 0.45, 0.2, "vol", 0.6)),
           "mp3/negative4.mp3", 20)
    finish(mix(synth(0.3, "square", f"{C[52]}:{C[45]}", fx=("lowpass", 1200, "fade", "q", 0.005, 0.3, 0.15,
                                                              "vol", 0.35)),
               synth(0.3, "sine", f"{C[40]}:{C[33]}", fx=("fade", "q", 0.005, 0.3, 0.15, "vol", 0.5))),
           "mp3/wrong1.mp3", 10)
    finish(seq([C[60], C[59]], 0.13, lambda f: note(f, 0.22, "square", 0.22)), "mp3/wrong2.mp3", 15)
    # wins: short fanfares
    finish(mix(seq([C[72], C[76], C[79], C[84]], 0.1, lambda f: note(f, 0.5, "triangle", 0.5)),
               delay(mix(note(C[72], 0.9, "triangle", 0.3), note(C[76], 0.9, "triangle", 0.3),
                         note(C[79], 0.9, "triangle", 0.3), bell(C[96], 1.0, 0.3)), 0.42)), "mp3/win1.mp3", 30)
    finish(mix(seq([C[67], C[72], C[76], C[79], C[84], C[88]], 0.07, lambda f: bell(f, 0.8, 0.35)),
               delay(mix(note(C[60], 1.0, "triangle", 0.3), note(C[64], 1.0, "triangle", 0.3),
                         note(C[67], 1.0, "triangle", 0.3)), 0.4)), "mp3/win2.mp3", 35)
    finish(seq([C[79], C[84], C[88], C[91], C[96]], 0.09, lambda f: mix(note(f, 0.4, "sine", 0.4), bell(f, 0.6, 0.2))),
           "mp3/win3.mp3", 35)
    finish(mix(seq([C[72], C[72], C[72], C[77]], 0.13, lambda f: note(f, 0.3, "square", 0.18)),
               delay(mix(note(C[77], 1.0, "triangle", 0.35), note(C[81], 1.0, "triangle", 0.35),
                         note(C[84], 1.0, "triangle", 0.35)), 0.52)), "mp3/win5.mp3", 30)
    # whooshes, bounces, twinkles
    finish(synth(0.35, "pinknoise", fx=("highpass", 600, "lowpass", 5000, "fade", "h", 0.15, 0.35, 0.2, "vol", 0.7)),
           "mp3/swipe.mp3", 10)
    finish(mix(synth(0.22, "sine", "180:520", fx=("fade", "l", 0, 0.22, 0.2)),
               delay(synth(0.12, "sine", "240:420", fx=("fade", "l", 0, 0.12, 0.1, "vol", 0.5)), 0.2)),
           "mp3/bounce.mp3", 15)
    finish(mix(synth(0.2, "sine", "220:640", fx=("fade", "l", 0, 0.2, 0.18)),
               delay(synth(0.1, "sine", "300:520", fx=("fade", "l", 0, 0.1, 0.09, "vol", 0.5)), 0.18)),
           "mp3/bounce2.mp3", 15)
    tw = [C[k] for k in (96, 100, 103, 108, 103, 100, 105)]
    finish(seq(tw, 0.05, lambda f: bell(f, 0.5, 0.3)), "mp3/estrellas.mp3", 50)
    finish(seq(list(reversed(tw)) + tw[:3], 0.04, lambda f: bell(f, 0.45, 0.25)), "mp3/estrellas2.mp3", 50)
    whistle = synth(0.7, "sine", "600:2200", fx=("fade", "q", 0.02, 0.7, 0.1, "vol", 0.25))
    boom = synth(1.0, "brownnoise", fx=("lowpass", 500, "fade", "l", 0, 1.0, 0.95, "vol", 0.9))
    crackle = synth(0.8, "noise", fx=("highpass", 3000, "tremolo", 30, 90, "fade", "l", 0, 0.8, 0.7, "vol", 0.3))
    finish(mix(whistle, delay(boom, 0.7), delay(crackle, 0.85)), "mp3/firework.mp3", 40)
    finish(seq([C[67], C[66], C[65], C[64]], 0.32, lambda f: note(f, 0.45, "triangle", 0.5)), "mp3/gameover2.mp3", 30)
    finish(seq([C[64], C[63], C[62]], 0.3, lambda f: note(f, 0.5, "sawtooth", 0.2, shape="q")),
           "mp3/gameover3.mp3", 30)
    for i, k in enumerate((60, 64, 67, 72), 1):  # brick hits, one pitch each
        finish(mix(synth(0.2, "pluck", C[k], fx=("fade", "l", 0, 0.2, 0.19)), bell(C[k + 24], 0.3, 0.2)),
               f"mp3/combo{i}.mp3", 15)
    finish(synth(0.6, "square", "200:1600", fx=("lowpass", 3000, "tremolo", 14, 50, "fade", "q", 0.01, 0.6, 0.2,
                                                "vol", 0.3)), "mp3/power.mp3", 20)
    finish(seq([C[84], C[88], C[91], C[96]], 0.05, lambda f: bell(f, 0.4, 0.35)), "mp3/power1.mp3", 30)
    finish(mix(seq([C[72], C[79], C[84]], 0.09, lambda f: note(f, 0.6, "triangle", 0.45)),
               delay(bell(C[96], 1.0, 0.3), 0.2)), "mp3/success.mp3", 30)
    rain = synth(3.0, "pinknoise", fx=("highpass", 1200, "lowpass", 7000, "tremolo", 9, 25,
                                       "fade", "q", 0.4, 3.0, 0.6, "vol", 0.6))
    finish(rain, "mp3/regar.mp3", 0)
    log("effects done")


if __name__ == "__main__":
    effects()
