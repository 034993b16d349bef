#!/usr/bin/env python3
"""Synthesises every sound of the game from assets/sources/sounds.json and writes each as Ogg
Vorbis through oggenc (Debian: vorbis-tools). The same source always gives the same files: the
synthesis draws from seeded generators, and each stream's serial number comes from its name.
A loop is made seamless: what it renders past its length is faded into its start."""
import json
import math
import os
import random
import shutil
import struct
import subprocess
import sys
import tempfile
import wave
import zlib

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
    # Slow swells of the loudness: [rate in Hz, depth 0..1] pairs (gusts of wind).
    swells = v.get("tremolo", [])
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
        for swell_rate, depth in swells:
            env *= 1 - depth * (0.5 + 0.5 * math.sin(2 * math.pi * swell_rate * t))
        out.append(s * env)
    if "lowpass" in v:
        out = one_pole(out, v["lowpass"], rate)
    if "highpass" in v:
        out = one_pole(out, v["highpass"], rate, high=True)
    return [s * v.get("gain", 1.0) for s in out]


def render(recipe, rate):
    length = int(recipe["length"] * rate)
    fade = int(recipe.get("loop_fade", 0) * rate)  # a loop renders this much more, for its seam
    mix = [0.0] * (length + fade)
    for v in recipe["voices"]:
        start = int(v["start"] * rate)
        for i, s in enumerate(voice(v, rate)):
            if start + i < len(mix):
                mix[start + i] += s
    if fade:
        # The tail past the loop's end fades out over its start as the start fades in: the last
        # sample leads into the first as it led into the tail.
        for i in range(fade):
            w = 0.5 - 0.5 * math.cos(math.pi * i / fade)
            mix[i] = mix[i] * w + mix[length + i] * (1 - w)
        mix = mix[:length]
    peak = max(1e-9, max(abs(s) for s in mix))
    return [s * 0.85 / peak for s in mix]


def oggenc():
    found = shutil.which("oggenc")
    if not found:
        print("tools/make_sounds.py: the sounds need oggenc (Debian: vorbis-tools), which is missing.", file=sys.stderr)
        print("  Run tools/setup (it installs it), then tools/make_assets again.", file=sys.stderr)
        sys.exit(1)
    return found


def encode(encoder, samples, rate, quality, name, out):
    with tempfile.TemporaryDirectory() as work:
        pcm = os.path.join(work, "sound.wav")
        with wave.open(pcm, "wb") as w:
            w.setnchannels(1)
            w.setsampwidth(2)
            w.setframerate(rate)
            w.writeframes(b"".join(struct.pack("<h", int(max(-1, min(1, s)) * 32767)) for s in samples))
        # A fixed serial (oggenc draws one at random otherwise) and no comments: the same bytes every run.
        serial = zlib.crc32(name.encode()) & 0x7FFFFFFF
        subprocess.run([encoder, "--quiet", "--serial", str(serial), "--quality", str(quality), "--output", str(out),
                        pcm], check=True)


def main():
    src = json.loads((ROOT / "sources" / "sounds.json").read_text())
    rate = src["rate"]
    encoder = oggenc()
    for rel, recipe in src["sounds"].items():
        samples = render(recipe, rate)
        out = ROOT / rel
        out.parent.mkdir(parents=True, exist_ok=True)
        encode(encoder, samples, rate, recipe.get("quality", src["quality"]), rel, out)
    return 0


if __name__ == "__main__":
    sys.exit(main())
