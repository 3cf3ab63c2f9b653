#!/usr/bin/python3
"""Synthesises the game's eight sounds and encodes them as MP3 with lame.

All of it is additive synthesis with a fixed random seed, so every run makes
the same waves. The gameplay track is one minute long and loops without a
click: notes and echoes that run past the end are folded back onto its start,
so the last sample leads straight into the first.

usage: make_sounds.py RESOURCES_DIR
"""
import os
import subprocess
import sys
import tempfile
import wave

import numpy as np

RATE = 44100
rng = np.random.default_rng(20240611)


def t_axis(seconds):
    return np.arange(int(seconds * RATE)) / RATE


def hz(note):
    """MIDI note number to frequency."""
    return 440.0 * 2 ** ((note - 69) / 12.0)


def env_adsr(n, a, d, s, r, total):
    """Attack, decay, sustain level, release in seconds over n samples."""
    t = np.arange(n) / RATE
    e = np.where(t < a, t / max(a, 1e-6), 1.0)
    e = np.where((t >= a) & (t < a + d), 1.0 - (1.0 - s) * (t - a) / max(d, 1e-6), e)
    e = np.where(t >= a + d, s, e)
    rel_start = total - r
    e = np.where(t >= rel_start, e * np.clip(1.0 - (t - rel_start) / max(r, 1e-6), 0, 1), e)
    return e


def lowpass(x, cutoff):
    """One-pole low-pass, run forwards (enough for soft pads)."""
    a = np.exp(-2 * np.pi * cutoff / RATE)
    y = np.empty_like(x)
    acc = 0.0
    b = 1.0 - a
    for i in range(len(x)):
        acc = b * x[i] + a * acc
        y[i] = acc
    return y


def pluck(freq, dur, bright=3):
    t = t_axis(dur)
    sig = np.zeros_like(t)
    for k in range(1, bright + 1):
        sig += np.sin(2 * np.pi * freq * k * t) * np.exp(-t * (3.0 + 4.0 * k)) / k
    attack = np.clip(t / 0.004, 0, 1)
    return sig * attack


def bell(freq, dur):
    t = t_axis(dur)
    sig = (np.sin(2 * np.pi * freq * t) * np.exp(-t * 3.0)
           + 0.5 * np.sin(2 * np.pi * freq * 2.76 * t) * np.exp(-t * 6.0)
           + 0.25 * np.sin(2 * np.pi * freq * 5.4 * t) * np.exp(-t * 10.0))
    return sig * np.clip(t / 0.003, 0, 1)


def sweep(f0, f1, dur, shape=2.0):
    t = t_axis(dur)
    f = f0 + (f1 - f0) * (t / dur) ** shape
    phase = 2 * np.pi * np.cumsum(f) / RATE
    return np.sin(phase)


def place(buf, sig, at, gain=1.0, wrap=False):
    start = int(at * RATE)
    n = len(sig)
    if wrap:
        idx = (start + np.arange(n)) % len(buf)
        np.add.at(buf, idx, sig * gain)
    else:
        end = min(len(buf), start + n)
        buf[start:end] += sig[:end - start] * gain


def normalise(x, peak_db):
    peak = np.max(np.abs(x))
    return x * (10 ** (peak_db / 20.0) / peak) if peak > 0 else x


def fade_edges(x, ms=3.0):
    n = int(RATE * ms / 1000)
    ramp = np.linspace(0, 1, n)
    x = x.copy()
    x[..., :n] *= ramp
    x[..., -n:] *= ramp[::-1]
    return x


def save_mp3(path, channels, lame_args):
    """channels: array (n,) or (2, n) of floats in -1..1."""
    data = np.atleast_2d(channels)
    pcm = (np.clip(data, -1, 1) * 32767).astype("<i2").T.copy()
    with tempfile.TemporaryDirectory() as tmp:
        wav = os.path.join(tmp, "s.wav")
        with wave.open(wav, "wb") as w:
            w.setnchannels(data.shape[0])
            w.setsampwidth(2)
            w.setframerate(RATE)
            w.writeframes(pcm.tobytes())
        subprocess.run(["lame", "--quiet", "--noreplaygain"] + lame_args + [wav, path],
                       check=True)


# ---------------------------------------------------------------- effects

def click():
    t = t_axis(0.045)
    s = np.sin(2 * np.pi * 2300 * t) * np.exp(-t * 160)
    s += 0.35 * rng.standard_normal(len(t)) * np.exp(-t * 400)
    return fade_edges(normalise(s, -3.0), 1)


def chain():
    t = t_axis(0.12)
    s = sweep(900, 1400, 0.12, 0.6) * np.exp(-t * 28)
    s += 0.3 * np.sin(2 * np.pi * 2800 * t) * np.exp(-t * 60)
    return fade_edges(normalise(s, -4.0))


def finish_chain():
    buf = np.zeros(int(0.6 * RATE))
    for i, n in enumerate((76, 80, 83, 88)):
        place(buf, pluck(hz(n), 0.5, 4), 0.035 * i, 0.8)
    noise = lowpass(rng.standard_normal(len(buf)), 3000) * np.exp(-t_axis(0.6) * 9)
    buf += 0.25 * noise
    return fade_edges(normalise(buf, -2.0))


def play_btn():
    dur = 0.7
    t = t_axis(dur)
    s = sweep(220, 880, dur, 1.5) * np.clip(t / 0.02, 0, 1) * np.exp(-t * 3.5) * 0.6
    buf = s.copy()
    for i, n in enumerate((69, 73, 76, 81)):
        place(buf, bell(hz(n), 0.5), 0.08 + 0.06 * i, 0.5)
    return fade_edges(normalise(buf, -2.0))


def change_level():
    buf = np.zeros(int(1.6 * RATE))
    for i, n in enumerate((72, 76, 79, 84, 88)):
        place(buf, bell(hz(n), 1.0), 0.09 * i, 0.7)
    place(buf, pluck(hz(48), 1.2, 3), 0.0, 0.5)
    return fade_edges(normalise(buf, -1.5))


def finish():
    buf = np.zeros(int(2.0 * RATE))
    for i, n in enumerate((69, 65, 62, 57)):
        tone = lowpass(pluck(hz(n), 1.2, 5), 2500)
        place(buf, tone, 0.28 * i, 0.8)
    return fade_edges(normalise(buf, -2.0))


def combo():
    dur = 1.2
    t = t_axis(dur)
    rise = sweep(180, 1600, dur * 0.7, 1.8)
    rise = np.concatenate([rise, np.zeros(len(t) - len(rise))])
    env = np.clip(t / 0.05, 0, 1) * np.where(t < dur * 0.7, 1.0, np.exp(-(t - dur * 0.7) * 8))
    buf = 0.5 * rise * env
    for i in range(10):
        place(buf, bell(hz(84 + (i * 5) % 12), 0.4), 0.25 + 0.06 * i, 0.35)
    return fade_edges(normalise(buf, -1.0))


# ------------------------------------------------------------------ music

BPM = 96
BEAT = 60.0 / BPM
BAR = 4 * BEAT                     # 2.5 s
BARS = 24                          # 60 s
# A minor 9, F major 7, C major 7, G 6: two bars each
CHORDS = [(57, 60, 64, 67, 71), (53, 57, 60, 64, 69), (48, 55, 59, 64, 67),
          (55, 59, 62, 64, 71)]


def pad_voice(freq, dur, detune):
    t = t_axis(dur)
    sig = np.zeros_like(t)
    for k, amp in ((1, 1.0), (2, 0.35), (3, 0.15), (4, 0.06)):
        sig += amp * np.sin(2 * np.pi * freq * k * (1 + detune) * t)
    return sig * env_adsr(len(t), 0.9, 0.5, 0.8, 1.6, dur)


def music():
    n = int(BARS * BAR * RATE)
    left, right = np.zeros(n), np.zeros(n)
    for bar in range(BARS):
        chord = CHORDS[(bar // 2) % 4]
        start = bar * BAR
        if bar % 2 == 0:
            for i, note in enumerate(chord):
                dur = 2 * BAR + 1.2            # lets the release overlap the next chord
                place(left, pad_voice(hz(note), dur, -0.0015), start, 0.05, wrap=True)
                place(right, pad_voice(hz(note), dur, 0.0015), start, 0.05, wrap=True)
            root = hz(chord[0] - 12)
            for beat in (0, 2, 4, 6):
                b = pluck(root, BEAT * 1.8, 2)
                place(left, b, start + beat * BEAT, 0.22, wrap=True)
                place(right, b, start + beat * BEAT, 0.22, wrap=True)
        section = bar // 8                     # 0 sparse, 1 fuller, 2 with a high line
        steps = (0, 3, 6) if section == 0 else range(8)
        pattern = (0, 2, 3, 1, 4, 2, 3, 1)
        for step in steps:
            note = chord[pattern[step]] + 12
            at = start + step * BEAT / 2
            p = pluck(hz(note), 0.9, 3)
            pan = 0.35 + 0.3 * (step % 2)
            place(left, p, at, 0.11 * (1 - pan) * 2, wrap=True)
            place(right, p, at, 0.11 * pan * 2, wrap=True)
            if section == 2 and step in (0, 5):
                h = bell(hz(chord[(step // 5) + 2] + 24), 1.2)
                place(left, h, at, 0.05, wrap=True)
                place(right, h, at + 0.012, 0.05, wrap=True)
        if section >= 1:
            for step in range(8):
                if step % 2 == 1:
                    hat = lowpass(rng.standard_normal(int(0.05 * RATE)), 7000)
                    hat *= np.exp(-t_axis(0.05) * 90)
                    place(left, hat, start + step * BEAT / 2, 0.03, wrap=True)
                    place(right, hat, start + step * BEAT / 2 + 0.004, 0.03, wrap=True)
    # a ping-pong echo, run over two turns so the echoes of the end reach the start
    delay = int(BEAT * 0.75 * RATE)
    for _ in range(2):
        l2, r2 = left.copy(), right.copy()
        for k in range(1, 5):
            g = 0.32 ** k
            src = r2 if k % 2 else l2
            dst = left if k % 2 else right
            dst += g * np.roll(src, k * delay) * 0.5
    mix = np.stack([left, right])
    return normalise(mix, -3.0)


SOUNDS = [
    ("quorvel_click.mp3", click, ["-m", "m", "-b", "96"]),
    ("quorvel_chain.mp3", chain, ["-m", "m", "-b", "96"]),
    ("quorvel_finish_chain.mp3", finish_chain, ["-m", "m", "-b", "96"]),
    ("quorvel_play_btn.mp3", play_btn, ["-m", "m", "-b", "96"]),
    ("quorvel_change_level.mp3", change_level, ["-m", "m", "-b", "96"]),
    ("quorvel_finish.mp3", finish, ["-m", "m", "-b", "96"]),
    ("quorvel_combo.mp3", combo, ["-m", "m", "-b", "96"]),
    ("quorvel_gameplay.mp3", music, ["-m", "j", "-b", "112"]),
]


def main():
    out = os.path.join(sys.argv[1], "sound")
    os.makedirs(out, exist_ok=True)
    for name, fn, args in SOUNDS:
        save_mp3(os.path.join(out, name), fn(), args)
        print("sound/" + name)


if __name__ == "__main__":
    main()
