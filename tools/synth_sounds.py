#!/usr/bin/env python3
"""Writes the game's sounds into data/sounds/: every clip is synthesised here (additive and FM
voices, envelopes, a small step sequencer for the theme), nothing is recorded. The output is
byte-for-byte the same on every run (no clock, no system random numbers).

Effects are mono 22050 Hz 16-bit PCM WAV files; the theme is a 16-second loop stored as mono
IMA ADPCM WAV (4 bits a sample) to keep the data small. The theme is rendered on a circle:
notes that ring past the loop's end are added back at its start, so the last sample runs into
the first without a seam.

Run from the repository root:
    python3 tools/synth_sounds.py            # writes data/sounds/*.wav
    python3 tools/synth_sounds.py --out DIR  # somewhere else
    python3 tools/synth_sounds.py --check    # are the committed files what this makes?
"""
import argparse
import math
import os
import struct
import sys

RATE = 22050
TAU = 2.0 * math.pi


def midi(note):
    """Frequency of a MIDI note number (69 = A4 = 440 Hz)."""
    return 440.0 * 2.0 ** ((note - 69) / 12.0)


class Noise:
    """Deterministic white noise in [-1, 1] (xorshift32)."""

    def __init__(self, seed):
        self.state = seed & 0xFFFFFFFF or 1

    def next(self):
        x = self.state
        x ^= (x << 13) & 0xFFFFFFFF
        x ^= x >> 17
        x ^= (x << 5) & 0xFFFFFFFF
        self.state = x
        return x / 2147483648.0 - 1.0


def silence(seconds):
    return [0.0] * int(round(seconds * RATE))


def add(buffer, samples, start_seconds, gain=1.0, wrap=False):
    """Mixes `samples` into `buffer` from `start_seconds`; with `wrap` the overflow continues at
    the buffer's start (a loop), else it is cut."""
    start = int(round(start_seconds * RATE))
    n = len(buffer)
    for i, s in enumerate(samples):
        j = start + i
        if j >= n:
            if not wrap:
                break
            j %= n
        buffer[j] += s * gain


def envelope(n, attack, release, hold=None, curve=4.0):
    """Attack (linear, seconds), then an exponential fall to silence over the rest of `n`
    samples, or a flat `hold` before a linear `release`."""
    a = max(1, int(attack * RATE))
    r = max(1, int(release * RATE))
    out = []
    for i in range(n):
        if i < a:
            v = i / a
        elif hold is not None:
            v = 1.0 if i < n - r else max(0.0, (n - i) / r)
        else:
            t = (i - a) / max(1, n - a)
            v = math.exp(-curve * t) * (1.0 - t)  # reaches exactly zero at the end
        out.append(v)
    return out


def one_pole_lowpass(samples, cutoff):
    k = 1.0 - math.exp(-TAU * cutoff / RATE)
    y = 0.0
    out = []
    for s in samples:
        y += k * (s - y)
        out.append(y)
    return out


def highpass(samples, cutoff):
    low = one_pole_lowpass(samples, cutoff)
    return [s - l for s, l in zip(samples, low)]


# ---- voices -------------------------------------------------------------------------------

def tone(freq, seconds, partials=((1, 1.0),), attack=0.005, release=0.05, hold=False,
         curve=4.0, vibrato=(0.0, 0.0), glide_to=None):
    """Additive tone: `partials` are (harmonic, amplitude); higher partials fade faster when the
    tone decays. `vibrato` is (rate Hz, depth in semitones); `glide_to` slides the pitch."""
    n = int(seconds * RATE)
    env = envelope(n, attack, release, hold=True if hold else None, curve=curve)
    out = []
    phase = 0.0
    vib_rate, vib_depth = vibrato
    for i in range(n):
        t = i / RATE
        f = freq if glide_to is None else freq * (glide_to / freq) ** (i / n)
        if vib_depth:
            f *= 2.0 ** (vib_depth * math.sin(TAU * vib_rate * t) / 12.0)
        phase += TAU * f / RATE
        s = 0.0
        for h, amp in partials:
            fade = 1.0 if hold else math.exp(-(h - 1) * 3.0 * i / n)
            s += amp * fade * math.sin(h * phase)
        out.append(s * env[i])
    return out


def fm_bell(freq, seconds, ratio=3.5, index=2.5, curve=5.0, attack=0.002):
    """Two-operator FM bell: the modulation index falls with the amplitude, so the strike is
    bright and the tail pure."""
    n = int(seconds * RATE)
    env = envelope(n, attack, 0.05, curve=curve)
    out = []
    for i in range(n):
        t = i / RATE
        e = env[i]
        mod = index * e * math.sin(TAU * freq * ratio * t)
        out.append(e * math.sin(TAU * freq * t + mod))
    return out


def kalimba(freq, seconds):
    """Soft plucked tine: fundamental, a quiet octave and an inharmonic click that dies fast."""
    n = int(seconds * RATE)
    env = envelope(n, 0.003, 0.05, curve=6.0)
    out = []
    for i in range(n):
        t = i / RATE
        click = math.exp(-t * 60.0) * 0.35 * math.sin(TAU * freq * 5.4 * t)
        s = math.sin(TAU * freq * t) + 0.18 * math.sin(TAU * 2 * freq * t) * math.exp(-t * 8.0)
        out.append(env[i] * (s + click))
    return out


def pad(freqs, seconds, attack=0.35, release=0.7):
    """Warm chord: every note is two slightly detuned sines with a soft second harmonic."""
    n = int((seconds + release) * RATE)
    a = int(attack * RATE)
    hold_end = int(seconds * RATE)
    out = [0.0] * n
    for f in freqs:
        for detune in (-0.0025, 0.0025):
            g = f * (1.0 + detune)
            for i in range(n):
                t = i / RATE
                out[i] += math.sin(TAU * g * t) + 0.25 * math.sin(TAU * 2 * g * t + 0.7)
    for i in range(n):
        if i < a:
            v = 0.5 - 0.5 * math.cos(math.pi * i / a)
        elif i < hold_end:
            v = 1.0
        else:
            v = 0.5 + 0.5 * math.cos(math.pi * (i - hold_end) / (n - hold_end))
        out[i] *= v / (2.5 * len(freqs))
    return out


def kick(seconds=0.18):
    n = int(seconds * RATE)
    out = []
    phase = 0.0
    for i in range(n):
        t = i / RATE
        f = 48.0 + 70.0 * math.exp(-t * 30.0)
        phase += TAU * f / RATE
        out.append(math.sin(phase) * math.exp(-t * 18.0) * (1.0 - i / n))
    return out


def shaker(noise, seconds=0.045):
    n = int(seconds * RATE)
    raw = [noise.next() for _ in range(n)]
    bright = highpass(raw, 5000.0)
    env = envelope(n, 0.004, 0.02, curve=5.0)
    return [b * e for b, e in zip(bright, env)]


def brass(freq, seconds, detune=1.0):
    """Horn voice: a buzzy band-limited sawtooth, two reeds a little apart, through a low-pass
    with a fast attack and a short release."""
    partials = tuple((h, 1.0 / h) for h in range(1, 12))
    a = tone(freq, seconds, partials, attack=0.012, release=0.05, hold=True)
    b = tone(freq * (1.0 + 0.004 * detune), seconds, partials, attack=0.015, release=0.05,
             hold=True)
    return one_pole_lowpass([(x + y) * 0.5 for x, y in zip(a, b)], 2200.0)


# ---- effects ------------------------------------------------------------------------------

def button():
    """A short rounded 'tok': a falling sine blip with a tiny noise tick."""
    n = int(0.07 * RATE)
    noise = Noise(7)
    out = []
    phase = 0.0
    for i in range(n):
        t = i / RATE
        f = 900.0 + 700.0 * math.exp(-t * 90.0)
        phase += TAU * f / RATE
        body = math.sin(phase) * math.exp(-t * 70.0)
        tick = noise.next() * math.exp(-t * 900.0) * 0.25
        attack = min(1.0, t / 0.0015)  # a soft edge, so the click itself does not crackle
        out.append((body + tick) * attack * (1.0 - i / n))
    return out


def coin_collect():
    """Two quick rising square-ish notes (B5 then E6) with a bell shimmer on the second."""
    out = silence(0.5)
    square = tuple((h, 1.0 / h) for h in (1, 3, 5, 7))
    add(out, tone(midi(83), 0.08, square, attack=0.002, release=0.02, hold=True), 0.0, 0.35)
    add(out, tone(midi(88), 0.42, square, attack=0.002, curve=5.0), 0.075, 0.35)
    add(out, fm_bell(midi(88) * 2, 0.4, ratio=1.0, index=1.2), 0.075, 0.12)
    return out


def pop_up():
    """A bubble: a sine that swoops up quickly and fades."""
    n = int(0.16 * RATE)
    out = []
    phase = 0.0
    for i in range(n):
        t = i / RATE
        f = 380.0 + 650.0 * (1.0 - math.exp(-t * 45.0))
        phase += TAU * f / RATE
        a = min(1.0, t / 0.004) * math.exp(-t * 22.0) * (1.0 - i / n)
        out.append(math.sin(phase) * a + 0.3 * math.sin(2 * phase) * a * math.exp(-t * 40.0))
    return out


def car_horn(kind):
    """Five horns a player can tell apart."""
    if kind == 1:  # family car: the classic two-tone beep (F4 + A4)
        out = silence(0.42)
        add(out, brass(midi(65), 0.40), 0.0, 0.5)
        add(out, brass(midi(69), 0.40, detune=-1.0), 0.0, 0.5)
    elif kind == 2:  # small hatchback: a bright double toot
        out = silence(0.36)
        for start in (0.0, 0.19):
            add(out, brass(midi(74), 0.14), start, 0.55)
            add(out, brass(midi(78), 0.14, detune=-1.0), start, 0.45)
    elif kind == 3:  # van or truck: a deep long blare
        out = silence(0.62)
        add(out, brass(midi(54), 0.60), 0.0, 0.6)
        add(out, brass(midi(58), 0.60, detune=-1.0), 0.0, 0.5)
        add(out, brass(midi(61), 0.60), 0.0, 0.3)
    elif kind == 4:  # scooter: a thin nasal 'meep' with a wobble
        partials = tuple((h, (1.0 / h) if h % 2 else 0.5 / h) for h in range(1, 9))
        out = tone(midi(79), 0.30, partials, attack=0.01, release=0.05, hold=True,
                   vibrato=(14.0, 0.35))
        out = [s * 0.55 for s in one_pole_lowpass(out, 3000.0)]
    else:  # sports coupé: three quick rising toots
        out = silence(0.48)
        for k, note in enumerate((67, 71, 74)):
            add(out, brass(midi(note), 0.12), k * 0.15, 0.7)
    return out


def order_complete():
    """A cheerful 'ka-ching': a fast C-E-G-C bell arpeggio over a soft pluck."""
    out = silence(0.75)
    for k, note in enumerate((84, 88, 91, 96)):
        add(out, fm_bell(midi(note), 0.6 - k * 0.08, ratio=2.0, index=1.4), k * 0.045, 0.22)
    add(out, kalimba(midi(72), 0.5), 0.0, 0.3)
    return out


# ---- theme --------------------------------------------------------------------------------

BPM = 120
BEAT = 60.0 / BPM
BAR = 4 * BEAT

# F major: I - iii - IV - V, I - vi - ii7 - V7; notes as MIDI numbers.
CHORDS = [
    (53, [65, 69, 72]),      # F
    (57, [64, 69, 72]),      # Am
    (58, [65, 70, 74]),      # Bb
    (60, [64, 67, 72]),      # C
    (53, [65, 69, 72]),      # F
    (50, [65, 69, 74]),      # Dm
    (55, [65, 70, 74]),      # Gm7 (G in the bass)
    (60, [64, 67, 70, 72]),  # C7
]

# The tune: (bar, beat, MIDI note, beats long). Sparse and in the middle register so it stays
# pleasant when it comes round again and again.
MELODY = [
    (0, 0, 72, 1), (0, 1, 77, 1), (0, 2, 81, 2),
    (1, 0, 79, 1), (1, 1, 81, 1), (1, 2, 76, 2),
    (2, 0, 77, 1), (2, 1, 74, 1), (2, 2, 77, 1), (2, 3, 82, 1),
    (3, 0, 81, 2), (3, 2, 79, 1.5),
    (4, 0, 84, 1), (4, 1, 81, 1), (4, 2, 77, 2),
    (5, 0, 81, 1), (5, 1, 79, 1), (5, 2, 77, 1), (5, 3, 74, 1),
    (6, 0, 74, 1), (6, 1, 77, 1), (6, 2, 79, 1), (6, 3, 82, 1),
    (7, 0, 81, 2), (7, 2, 79, 1), (7, 3, 76, 1),
]

# Broken-chord pattern of the eighth-note kalimba (indexes into the chord, 3 = octave of 0).
ARP = [0, 1, 2, 1, 3, 1, 2, 1]


def echo(samples, delay_seconds, feedback, loops=3):
    """Feedback delay on a loop: run round the circle a few times so the echoes of the end are
    heard at the start, as they would be after the first pass."""
    n = len(samples)
    d = int(delay_seconds * RATE)
    wet = [0.0] * n
    for _ in range(loops):
        for i in range(n):
            wet[i] = samples[i - d] * feedback + wet[i - d] * feedback
    return wet


def theme():
    length = len(CHORDS) * BAR
    n = int(round(length * RATE))
    music = [0.0] * n
    sparkle = [0.0] * n
    noise = Noise(2024)
    for bar, (bass, chord) in enumerate(CHORDS):
        t0 = bar * BAR
        add(music, pad([midi(m) for m in chord], BAR), t0, 0.16, wrap=True)
        for beat, offset, length_beats in ((0, 0, 1.4), (1.5, 7, 0.5), (2, 0, 1.0), (3, 12, 1.0)):
            note = midi(bass - 12 + offset)
            add(music, tone(note, length_beats * BEAT + 0.2, ((1, 1.0), (2, 0.35), (3, 0.1)),
                            attack=0.008, curve=3.0), t0 + beat * BEAT, 0.16, wrap=True)
        tones = chord[:3] + [chord[0] + 12]
        for k, index in enumerate(ARP):
            accent = 1.0 if k % 2 == 0 else 0.7
            add(sparkle, kalimba(midi(tones[index] + 12), 0.45), t0 + k * BEAT / 2,
                0.13 * accent, wrap=True)
        add(music, kick(), t0, 0.25, wrap=True)
        add(music, kick(), t0 + 2 * BEAT, 0.18, wrap=True)
        for k in range(4):
            add(music, shaker(noise), t0 + (k + 0.5) * BEAT, 0.5, wrap=True)
    for bar, beat, note, beats in MELODY:
        add(sparkle, fm_bell(midi(note), beats * BEAT + 0.35, ratio=1.0, index=1.1, curve=3.5),
            bar * BAR + beat * BEAT, 0.2, wrap=True)
    wet = echo(sparkle, 0.75 * BEAT, 0.28)
    return [m + s + 0.5 * w for m, s, w in zip(music, sparkle, wet)]


# ---- files --------------------------------------------------------------------------------

def normalise(samples, peak):
    top = max(abs(s) for s in samples)
    return [s * peak / top for s in samples]


def to_int16(samples):
    return [max(-32767, min(32767, int(round(s * 32767.0)))) for s in samples]


def riff(body):
    return b"RIFF" + struct.pack("<I", len(body)) + body


def pcm16_file(samples):
    data = struct.pack("<%dh" % len(samples), *to_int16(samples))
    fmt = struct.pack("<HHIIHH", 1, 1, RATE, RATE * 2, 2, 16)
    return riff(b"WAVE" + chunk(b"fmt ", fmt) + chunk(b"data", data))


IMA_STEPS = [
    7, 8, 9, 10, 11, 12, 13, 14, 16, 17, 19, 21, 23, 25, 28, 31, 34, 37, 41, 45, 50, 55, 60, 66,
    73, 80, 88, 97, 107, 118, 130, 143, 157, 173, 190, 209, 230, 253, 279, 307, 337, 371, 408,
    449, 494, 544, 598, 658, 724, 796, 876, 963, 1060, 1166, 1282, 1411, 1552, 1707, 1878, 2066,
    2272, 2499, 2749, 3024, 3327, 3660, 4026, 4428, 4871, 5358, 5894, 6484, 7132, 7845, 8630,
    9493, 10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794,
    32767,
]
IMA_INDEX = [-1, -1, -1, -1, 2, 4, 6, 8]
IMA_BLOCK = 512  # bytes a block: a 4-byte header, then 1016 samples in nibbles
IMA_SAMPLES_PER_BLOCK = (IMA_BLOCK - 4) * 2 + 1


def ima_encode_sample(sample, predictor, index):
    """One 4-bit code; returns (code, new predictor, new index) exactly as a decoder will
    reconstruct them."""
    step = IMA_STEPS[index]
    diff = sample - predictor
    code = 0
    if diff < 0:
        code = 8
        diff = -diff
    delta = step >> 3
    if diff >= step:
        code |= 4
        diff -= step
        delta += step
    if diff >= step >> 1:
        code |= 2
        diff -= step >> 1
        delta += step >> 1
    if diff >= step >> 2:
        code |= 1
        delta += step >> 2
    predictor = predictor - delta if code & 8 else predictor + delta
    predictor = max(-32768, min(32767, predictor))
    index = max(0, min(88, index + IMA_INDEX[code & 7]))
    return code, predictor, index


def ima_adpcm_file(samples):
    pcm = to_int16(samples)
    blocks = []
    index = 0
    for start in range(0, len(pcm), IMA_SAMPLES_PER_BLOCK):
        block = pcm[start:start + IMA_SAMPLES_PER_BLOCK]
        predictor = block[0]
        header = struct.pack("<hBB", predictor, index, 0)
        codes = []
        for s in block[1:]:
            code, predictor, index = ima_encode_sample(s, predictor, index)
            codes.append(code)
        codes += [0] * (IMA_SAMPLES_PER_BLOCK - 1 - len(codes))  # pad the last block
        body = bytes(codes[i] | (codes[i + 1] << 4) for i in range(0, len(codes), 2))
        blocks.append(header + body)
    data = b"".join(blocks)
    byte_rate = RATE * IMA_BLOCK // IMA_SAMPLES_PER_BLOCK
    fmt = struct.pack("<HHIIHHHH", 0x11, 1, RATE, byte_rate, IMA_BLOCK, 4, 2,
                      IMA_SAMPLES_PER_BLOCK)
    fact = struct.pack("<I", len(pcm))
    return riff(b"WAVE" + chunk(b"fmt ", fmt) + chunk(b"fact", fact) + chunk(b"data", data))


def chunk(tag, payload):
    pad_byte = b"\0" if len(payload) % 2 else b""
    return tag + struct.pack("<I", len(payload)) + payload + pad_byte


SOUNDS = [
    # file name, synthesiser, peak level, stored as ADPCM
    ("button", button, 0.55, False),
    ("theme", theme, 0.6, True),
    ("coin_collect", coin_collect, 0.6, False),
    ("pop_up", pop_up, 0.5, False),
    ("car_horn_1", lambda: car_horn(1), 0.6, False),
    ("car_horn_2", lambda: car_horn(2), 0.6, False),
    ("car_horn_3", lambda: car_horn(3), 0.6, False),
    ("car_horn_4", lambda: car_horn(4), 0.6, False),
    ("car_horn_5", lambda: car_horn(5), 0.6, False),
    ("order_complete", order_complete, 0.6, False),
]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join("data", "sounds"))
    parser.add_argument("--check", action="store_true",
                        help="compare with the files in --out instead of writing them")
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    total = 0
    stale = []
    for name, synth, peak, adpcm in SOUNDS:
        samples = normalise(synth(), peak)
        path = os.path.join(args.out, name + ".wav")
        data = (ima_adpcm_file if adpcm else pcm16_file)(samples)
        if args.check:
            old = open(path, "rb").read() if os.path.exists(path) else b""
            if old != data:
                stale.append(path)
        else:
            with open(path, "wb") as f:
                f.write(data)
        total += len(data)
        print("%-30s %6.2f s %7d bytes" % (path, len(samples) / RATE, len(data)))
    print("total %d bytes" % total)
    if stale:
        print("not what this tool makes: " + ", ".join(stale))
        sys.exit(1)


if __name__ == "__main__":
    main()
