#!/usr/bin/env python3
"""Synthesises the game's short sounds as 16-bit mono WAV files.

Usage: gen_sounds.py [output_dir]   (default: assets/Sounds next to this script's parent)

The output is deterministic: the same script writes the same bytes.
"""

import math
import os
import struct
import sys

RATE = 22050


def envelope(i, n, attack, release):
    """Linear fade in over `attack` samples and out over `release` samples."""
    a = min(1.0, i / attack) if attack else 1.0
    r = min(1.0, (n - 1 - i) / release) if release else 1.0
    return max(0.0, min(a, r))


def sweep(seconds, f_from, f_to, volume=0.5):
    n = int(RATE * seconds)
    phase = 0.0
    out = []
    for i in range(n):
        f = f_from + (f_to - f_from) * i / n
        phase += 2 * math.pi * f / RATE
        out.append(volume * envelope(i, n, RATE // 200, n // 3) * math.sin(phase))
    return out


def click(seconds, volume=0.4):
    """A noise burst with a fast exponential decay, from a fixed-seed generator."""
    n = int(RATE * seconds)
    state = 12345
    out = []
    for i in range(n):
        state = (state * 1103515245 + 12345) & 0x7FFFFFFF
        noise = state / 0x3FFFFFFF - 1.0
        out.append(volume * noise * math.exp(-8.0 * i / n))
    return out


def noise_sweep(seconds, volume=0.3):
    """Noise through a one-pole low-pass that opens and closes, from a fixed-seed generator."""
    n = int(RATE * seconds)
    state = 54321
    level = 0.0
    out = []
    for i in range(n):
        state = (state * 1103515245 + 12345) & 0x7FFFFFFF
        noise = state / 0x3FFFFFFF - 1.0
        k = 0.05 + 0.4 * math.sin(math.pi * i / n)
        level += k * (noise - level)
        out.append(volume * envelope(i, n, n // 4, n // 2) * level)
    return out


def chord(seconds, freqs, volume=0.3):
    """Sustained sines with a slow swell, ending at zero so the track loops cleanly."""
    n = int(RATE * seconds)
    out = []
    for i in range(n):
        s = sum(math.sin(2 * math.pi * f * i / RATE) for f in freqs) / len(freqs)
        swell = 0.6 + 0.4 * math.sin(math.pi * i / n)
        out.append(volume * swell * envelope(i, n, RATE // 20, RATE // 20) * s)
    return out


def chime(notes, volume=0.35):
    """Bell-like notes one after another, each (frequency, seconds) with a soft overtone."""
    out = []
    for f, seconds in notes:
        n = int(RATE * seconds)
        for i in range(n):
            t = i / RATE
            tone = math.sin(2 * math.pi * f * t) + 0.3 * math.sin(4 * math.pi * f * t)
            out.append(volume / 1.3 * envelope(i, n, RATE // 200, n // 4) * math.exp(-3.0 * t) * tone)
    return out


def write_wav(path, samples):
    data = b"".join(struct.pack("<h", max(-32767, min(32767, round(s * 32767)))) for s in samples)
    header = b"RIFF" + struct.pack("<I", 36 + len(data)) + b"WAVE"
    fmt = b"fmt " + struct.pack("<IHHIIHH", 16, 1, 1, RATE, RATE * 2, 2, 16)
    with open(path, "wb") as f:
        f.write(header + fmt + b"data" + struct.pack("<I", len(data)) + data)


SOUNDS = {
    "popup_show": lambda: sweep(0.15, 600, 900),
    "popup_hide": lambda: sweep(0.12, 900, 500),
    "button_click": lambda: click(0.05),
    "percent_tick": lambda: sweep(0.04, 1400, 1700, 0.25),
    "level_complete": lambda: chime([(659.25, 0.16), (880.0, 0.5)]),
    # a piece picked up, put down, thrown and a cell filled
    "tap": lambda: sweep(0.06, 700, 1100, 0.35),
    "untap": lambda: sweep(0.07, 900, 520, 0.35),
    "woosh": lambda: noise_sweep(0.22),
    "tick": lambda: sweep(0.03, 2000, 2200, 0.2),
    "music_calm": lambda: chord(2.0, [220.0, 261.63, 329.63]),
    "music_bright": lambda: chord(2.0, [261.63, 329.63, 392.0]),
}


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "assets", "Sounds")
    os.makedirs(out_dir, exist_ok=True)
    for name, make in SOUNDS.items():
        write_wav(os.path.join(out_dir, name + ".wav"), make())


if __name__ == "__main__":
    main()
