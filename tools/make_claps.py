#!/usr/bin/env python3
"""Synthesises the 27 built-in clap samples into resources/claps/.

Three families of nine takes each: "808" (analogue drum-machine clap: retriggered band-passed
noise bursts and a long filtered tail), "909" (brighter, tighter machine clap) and "PX" (a human
hand clap: broadband crack, hand-cavity resonances and a small room). Every take has its own
seed, so the output is reproducible. Standard library only; run with no arguments from anywhere:

    python3 tools/make_claps.py [output-folder]

The files are 44.1 kHz mono 24-bit PCM with exact frame counts, because the plug-in's sample
tables and tests expect those sizes. Nine takes end with a LIST/INFO chunk (name and track
number) whose RIFF size field states 90 bytes more than the file holds: files like that turn up
in the wild, and keeping some here makes sure the plug-in's WAV reading stops at the end of the
file instead of trusting the header.
"""

import math
import os
import random
import struct
import sys

SAMPLE_RATE = 44100
PEAK_DBFS = -1.0
FADE_OUT_SECONDS = 0.02
RIFF_OVERSTATEMENT_BYTES = 90

# (family, position, frames, carries a LIST/INFO chunk)
TAKES = [
    ("808", 1, 75837, False), ("808", 2, 75884, True), ("808", 3, 75843, True),
    ("808", 4, 75842, False), ("808", 5, 75853, True), ("808", 6, 75835, False),
    ("808", 7, 75838, True), ("808", 8, 75838, False), ("808", 9, 75842, False),
    ("909", 1, 43407, False), ("909", 2, 43407, False), ("909", 3, 43879, False),
    ("909", 4, 43877, True), ("909", 5, 43407, False), ("909", 6, 43879, True),
    ("909", 7, 43879, False), ("909", 8, 43879, True), ("909", 9, 43879, True),
    ("PX", 1, 44288, False), ("PX", 2, 44288, False), ("PX", 3, 44288, False),
    ("PX", 4, 44288, False), ("PX", 5, 44288, True), ("PX", 6, 44288, False),
    ("PX", 7, 44288, False), ("PX", 8, 44288, False), ("PX", 9, 44288, False),
]


class Biquad:
    """RBJ cookbook biquad, direct form I."""

    def __init__(self, kind, freq_hz, q, gain_db=0.0):
        w0 = 2.0 * math.pi * freq_hz / SAMPLE_RATE
        cw, sw = math.cos(w0), math.sin(w0)
        alpha = sw / (2.0 * q)
        if kind == "bandpass":  # 0 dB peak gain
            b = (alpha, 0.0, -alpha)
            a = (1.0 + alpha, -2.0 * cw, 1.0 - alpha)
        elif kind == "lowpass":
            b = ((1.0 - cw) / 2.0, 1.0 - cw, (1.0 - cw) / 2.0)
            a = (1.0 + alpha, -2.0 * cw, 1.0 - alpha)
        elif kind == "highpass":
            b = ((1.0 + cw) / 2.0, -(1.0 + cw), (1.0 + cw) / 2.0)
            a = (1.0 + alpha, -2.0 * cw, 1.0 - alpha)
        elif kind == "peak":
            amp = 10.0 ** (gain_db / 40.0)
            b = (1.0 + alpha * amp, -2.0 * cw, 1.0 - alpha * amp)
            a = (1.0 + alpha / amp, -2.0 * cw, 1.0 - alpha / amp)
        else:
            raise ValueError(kind)
        self.b0, self.b1, self.b2 = (x / a[0] for x in b)
        self.a1, self.a2 = a[1] / a[0], a[2] / a[0]

    def run(self, xs):
        b0, b1, b2, a1, a2 = self.b0, self.b1, self.b2, self.a1, self.a2
        x1 = x2 = y1 = y2 = 0.0
        out = [0.0] * len(xs)
        for i, x in enumerate(xs):
            y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2
            x2, x1, y2, y1 = x1, x, y1, y
            out[i] = y
        return out


def chain(xs, *filters):
    for f in filters:
        xs = f.run(xs)
    return xs


def noise(rng, n):
    return [rng.uniform(-1.0, 1.0) for _ in range(n)]


def mix(dst, src, gain=1.0, offset=0):
    for i in range(max(0, -offset), min(len(src), len(dst) - offset)):
        dst[i + offset] += gain * src[i]


def decay_envelope(n, start, attack_s, tau_s, level=1.0):
    """Linear attack from `start`, then exponential decay with time constant tau."""
    env = [0.0] * n
    attack = max(1, int(attack_s * SAMPLE_RATE))
    k = math.exp(-1.0 / (tau_s * SAMPLE_RATE))
    g = level
    for i in range(start, n):
        t = i - start
        if t < attack:
            env[i] = level * (t + 1) / attack
        else:
            env[i] = g
            g *= k
            if g < 1e-7:
                break
    return env


def apply(xs, env):
    return [x * e for x, e in zip(xs, env)]


class Room:
    """Small Schroeder room (damped parallel combs into series all-passes) for the hand claps."""

    def __init__(self, rng, rt60_s, damping_hz):
        base = [1116, 1188, 1277, 1356, 1422, 1491]
        scale = rng.uniform(0.55, 0.8)  # smaller than a hall: short, dense reflections
        self.combs = [int(d * scale) for d in base]
        self.feedback = [10.0 ** (-3.0 * d / (rt60_s * SAMPLE_RATE)) for d in self.combs]
        self.damp = math.exp(-2.0 * math.pi * damping_hz / SAMPLE_RATE)
        self.allpasses = [int(d * scale) for d in (225, 556)]

    def run(self, xs):
        n = len(xs)
        out = [0.0] * n
        for delay, fb in zip(self.combs, self.feedback):
            buf = [0.0] * delay
            lp = 0.0
            idx = 0
            for i in range(n):
                y = buf[idx]
                lp = y * (1.0 - self.damp) + lp * self.damp
                buf[idx] = xs[i] + lp * fb
                idx = idx + 1 if idx + 1 < delay else 0
                out[i] += y
        for delay in self.allpasses:
            buf = [0.0] * delay
            idx = 0
            for i in range(n):
                b = buf[idx]
                x = out[i]
                buf[idx] = x + b * 0.5
                out[i] = b - x
                idx = idx + 1 if idx + 1 < delay else 0
        return [x / len(self.combs) for x in out]


def machine_clap(rng, frames, bursts, spacing_ms, burst_tau_ms, tail_tau_s, centre_hz, q,
                 tail_centre_hz, tail_q, tail_level, air_level):
    """Retriggered noise bursts through a band-pass, then a slower-decaying filtered tail."""
    source = noise(rng, frames)
    env = [0.0] * frames
    onset = 0
    for b in range(bursts):
        level = rng.uniform(0.8, 1.0) if b else 1.0
        burst = decay_envelope(frames, onset, 0.0002, burst_tau_ms / 1000.0 * rng.uniform(0.85, 1.15),
                               level)
        for i in range(onset, min(frames, onset + int(0.1 * SAMPLE_RATE))):
            env[i] = max(env[i], burst[i])
        onset += int(spacing_ms * rng.uniform(0.85, 1.15) / 1000.0 * SAMPLE_RATE)
    bursts_sig = chain(apply(source, env), Biquad("bandpass", centre_hz, q),
                       Biquad("highpass", 350.0, 0.7))
    # The tail starts under the last burst so there is no gap between them.
    tail_start = max(0, onset - int(spacing_ms / 1000.0 * SAMPLE_RATE))
    tail_env = decay_envelope(frames, tail_start, 0.003, tail_tau_s, tail_level)
    tail = chain(apply(noise(rng, frames), tail_env), Biquad("bandpass", tail_centre_hz, tail_q),
                 Biquad("highpass", 400.0, 0.7))
    out = [a + b for a, b in zip(bursts_sig, tail)]
    if air_level > 0.0:
        air = chain(apply(noise(rng, frames), env), Biquad("highpass", 4500.0, 0.7),
                    Biquad("lowpass", 12000.0, 0.7))
        mix(out, air, air_level)
    return out


def clap_808(rng, frames):
    return machine_clap(rng, frames,
                        bursts=rng.choice([3, 4, 4]),
                        spacing_ms=rng.uniform(9.0, 12.0),
                        burst_tau_ms=rng.uniform(2.5, 3.8),
                        tail_tau_s=rng.uniform(0.11, 0.17),
                        centre_hz=rng.uniform(1050.0, 1350.0),
                        q=rng.uniform(1.6, 2.4),
                        tail_centre_hz=rng.uniform(1300.0, 1700.0),
                        tail_q=rng.uniform(1.0, 1.5),
                        tail_level=rng.uniform(0.2, 0.27),
                        air_level=0.0)


def clap_909(rng, frames):
    return machine_clap(rng, frames,
                        bursts=3,
                        spacing_ms=rng.uniform(6.5, 8.5),
                        burst_tau_ms=rng.uniform(1.8, 2.6),
                        tail_tau_s=rng.uniform(0.06, 0.09),
                        centre_hz=rng.uniform(1700.0, 2300.0),
                        q=rng.uniform(0.9, 1.3),
                        tail_centre_hz=rng.uniform(2000.0, 2800.0),
                        tail_q=rng.uniform(0.7, 1.0),
                        tail_level=rng.uniform(0.16, 0.22),
                        air_level=rng.uniform(0.35, 0.5))


def clap_hand(rng, frames):
    """A crack of broadband noise exciting a few hand-cavity resonances, heard in a small room."""
    dry = [0.0] * frames
    hits = [(0, 1.0)]
    if rng.random() < 0.6:  # palms rarely meet all at once: a quieter second contact
        hits.append((int(rng.uniform(0.6, 2.2) / 1000.0 * SAMPLE_RATE), rng.uniform(0.35, 0.7)))
    cavity_hz = rng.uniform(850.0, 1300.0)
    for onset, level in hits:
        crack = apply(noise(rng, frames), decay_envelope(frames, onset, 0.00005,
                                                         rng.uniform(0.25, 0.45) / 1000.0, level))
        mix(dry, chain(crack, Biquad("highpass", 600.0, 0.7)), 1.6)
        body = apply(noise(rng, frames), decay_envelope(frames, onset, 0.0003,
                                                        rng.uniform(4.0, 7.0) / 1000.0, level))
        mix(dry, chain(body, Biquad("bandpass", rng.uniform(1600.0, 2400.0), 0.9)), 0.9)
        for ratio, q, gain in ((1.0, rng.uniform(7.0, 11.0), 2.2), (rng.uniform(1.9, 2.4), 6.0, 1.0)):
            mix(dry, Biquad("bandpass", cavity_hz * ratio, q).run(crack), gain)
    # Rooms drown the top end; the direct sound keeps it.
    room_in = chain(dry, Biquad("lowpass", rng.uniform(5000.0, 7000.0), 0.7))
    wet = Room(rng, rt60_s=rng.uniform(0.35, 0.55), damping_hz=rng.uniform(3500.0, 5000.0)).run(room_in)
    out = list(dry)
    mix(out, wet, rng.uniform(0.45, 0.7))
    return chain(out, Biquad("highpass", 150.0, 0.7))


def finish(xs):
    """Remove DC, fade the last few milliseconds to silence and peak-normalise."""
    xs = Biquad("highpass", 25.0, 0.7).run(xs)
    mean = sum(xs) / len(xs)
    xs = [x - mean for x in xs]
    fade = int(FADE_OUT_SECONDS * SAMPLE_RATE)
    n = len(xs)
    for i in range(fade):
        xs[n - fade + i] *= 0.5 * (1.0 + math.cos(math.pi * (i + 1) / fade))
    xs[0] = 0.0
    peak = max(abs(x) for x in xs)
    target = 10.0 ** (PEAK_DBFS / 20.0)
    return [x * target / peak for x in xs]


def wav_bytes(samples, name, track, with_info):
    full_scale = (1 << 23) - 1
    pcm = bytearray()
    for x in samples:
        v = max(-full_scale - 1, min(full_scale, int(round(x * full_scale))))
        pcm += struct.pack("<i", v)[:3]
    data_len = len(pcm)
    fmt = struct.pack("<4sIHHIIHH", b"fmt ", 16, 1, 1, SAMPLE_RATE, SAMPLE_RATE * 3, 3, 24)
    body = b"WAVE" + fmt + struct.pack("<4sI", b"data", data_len) + bytes(pcm)
    if data_len & 1:
        body += b"\0"
    if with_info:
        info = b"INFO"
        for key, text in ((b"INAM", name), (b"ITRK", str(track))):
            raw = text.encode("ascii") + b"\0"
            info += struct.pack("<4sI", key, len(raw)) + raw + (b"\0" if len(raw) & 1 else b"")
        body += struct.pack("<4sI", b"LIST", len(info)) + info
    riff_len = len(body) + (RIFF_OVERSTATEMENT_BYTES if with_info else 0)
    return struct.pack("<4sI", b"RIFF", riff_len) + body


SYNTHS = {"808": clap_808, "909": clap_909, "PX": clap_hand}
FAMILY_SEEDS = {"808": 808000, "909": 909000, "PX": 2000}


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "resources", "claps")
    os.makedirs(out_dir, exist_ok=True)
    for family, position, frames, with_info in TAKES:
        rng = random.Random(FAMILY_SEEDS[family] + position * 7919)
        samples = finish(SYNTHS[family](rng, frames))
        name = "clap%s_%d" % (family, position)
        path = os.path.join(out_dir, name + ".wav")
        with open(path, "wb") as f:
            f.write(wav_bytes(samples, name, position, with_info))
        print("%s  %d bytes" % (path, os.path.getsize(path)))


if __name__ == "__main__":
    main()
