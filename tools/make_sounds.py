#!/usr/bin/env python3
"""Synthesises every sound of the game from assets/sources/sounds.json into 16-bit mono WAVs.
Standard library only; the same source always gives the same files."""
import json
import math
import random
import struct
import sys
import wave

from asset_paths import ROOT


def one_pole(samples, cutoff, rate, high=False):
    a = math.exp(-2 * math.pi * cutoff / rate)
    out, y = [], 0.0
    for x in samples:
        y = (1 - a) * x + a * y
        out.append(x - y if high else y)
    return out


# A voice's wave: its sample at a phase and a time (seconds into the voice), noise from the voice's
# own random generator.
WAVES = {
    "sine": lambda phase, t, rng: math.sin(phase),
    "square": lambda phase, t, rng: sum(math.sin(phase * k) / k for k in (1, 3, 5, 7, 9)) * 1.1,
    "bell": lambda phase, t, rng: (math.sin(phase) + 0.45 * math.sin(phase * 2.76) * math.exp(-t / 0.08)
                                   + 0.25 * math.sin(phase * 5.4)),
    "noise": lambda phase, t, rng: rng.uniform(-1, 1),
}


def voice(v, rate):
    n = int(v["dur"] * rate)
    f = v.get("freq", 0)
    f0, f1 = (f if isinstance(f, list) else (f, f))
    rng = random.Random(v.get("seed", 0))
    vib_rate, vib_depth = v.get("vibrato", (0, 0))
    attack = v.get("attack", 0.004)
    if v["wave"] not in WAVES:
        raise SystemExit(f"tools/make_sounds.py: unknown wave {v['wave']!r} (known: {', '.join(sorted(WAVES))})")
    wave_at = WAVES[v["wave"]]
    phase, out = 0.0, []
    for i in range(n):
        t = i / rate
        freq = f0 * (f1 / f0) ** (t / v["dur"]) if f0 > 0 and f1 > 0 else f0
        freq *= 1 + vib_depth * math.sin(2 * math.pi * vib_rate * t)
        phase += 2 * math.pi * freq / rate
        s = wave_at(phase, t, rng)
        env = min(1.0, t / attack) * math.exp(-t / v.get("decay", 1e9)) * min(1.0, (n - i) / (0.004 * rate))
        out.append(s * env)
    if "lowpass" in v:
        out = one_pole(out, v["lowpass"], rate)
    if "highpass" in v:
        out = one_pole(out, v["highpass"], rate, high=True)
    return [s * v.get("gain", 1.0) for s in out]


def render(recipe, rate):
    mix = [0.0] * int(recipe["length"] * rate)
    for v in recipe["voices"]:
        start = int(v["start"] * rate)
        for i, s in enumerate(voice(v, rate)):
            if start + i < len(mix):
                mix[start + i] += s
    peak = max(1e-9, max(abs(s) for s in mix))
    return [s * 0.85 / peak for s in mix]


def main():
    src = json.loads((ROOT / "sources" / "sounds.json").read_text())
    rate = src["rate"]
    for rel, recipe in src["sounds"].items():
        samples = render(recipe, rate)
        out = ROOT / rel
        out.parent.mkdir(parents=True, exist_ok=True)
        with wave.open(str(out), "wb") as w:
            w.setnchannels(1)
            w.setsampwidth(2)
            w.setframerate(rate)
            w.writeframes(b"".join(struct.pack("<h", int(max(-1, min(1, s)) * 32767)) for s in samples))
    return 0


if __name__ == "__main__":
    sys.exit(main())
