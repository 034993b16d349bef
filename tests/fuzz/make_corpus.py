#!/usr/bin/env python3
"""Writes the seed inputs of the binary fuzz targets (fonts, pictures, sounds) into corpus/NAME/.

Small files that reach each reader's branches: TrueType fonts with simple, curved, composite and
empty glyphs under each character map format, PNGs of every colour type, depth, filter and
interlacing, WAVE files of each sample format, Ogg Vorbis streams (made by oggenc, from
vorbis-tools, with fixed serials) and broken ones made from them; rides the game records
(build/slopewood, or $SLOPEWOOD_BINARY: one in each mode and one on a day's course) with a link's
text and cut, flipped, newer and empty ones. Run it again after changing it and commit what it
writes; the meshes' seeds are plain text, written by hand, and the packed meshes' are pieces of
what tools/pack_meshes.py writes.
"""
import base64
import math
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import wave
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


def write(kind, name, data):
    folder = os.path.join(HERE, "corpus", kind)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


# ---- TrueType -------------------------------------------------------------------------------

ON = 1


def coordinate(d, short, same):
    """One coordinate's delta: its flag bits and bytes. None when it repeats (`same`), a byte with
    its sign in `same` when it fits (`short`), else a signed word."""
    if d == 0:
        return same, b""
    if -255 <= d <= 255:
        return short | (same if d > 0 else 0), struct.pack(">B", abs(d))
    return 0, struct.pack(">h", d)


def simple_glyph(contours):
    """contours: lists of (x, y, on_curve). Mixes byte and word deltas and repeated flags."""
    points = [p for c in contours for p in c]
    xs, ys = [p[0] for p in points], [p[1] for p in points]
    out = struct.pack(">hhhhh", len(contours), min(xs), min(ys), max(xs), max(ys))
    end = -1
    for c in contours:
        end += len(c)
        out += struct.pack(">H", end)
    out += struct.pack(">H", 0)  # no instructions
    flags, xdata, ydata = [], b"", b""
    px = py = 0
    for x, y, on in points:
        fx, bx = coordinate(x - px, 2, 16)
        fy, by = coordinate(y - py, 4, 32)
        flags.append((ON if on else 0) | fx | fy)
        xdata += bx
        ydata += by
        px, py = x, y
    packed, i = b"", 0
    while i < len(flags):
        run = 1
        while i + run < len(flags) and flags[i + run] == flags[i] and run < 255:
            run += 1
        if run > 1:
            packed += struct.pack(">BB", flags[i] | 8, run - 1)
        else:
            packed += struct.pack(">B", flags[i])
        i += run
    return out + packed + xdata + ydata


def composite_glyph(box, parts):
    """parts: (glyph, dx, dy, scale or None)."""
    out = struct.pack(">hhhhh", -1, *box)
    for i, (glyph, dx, dy, scale) in enumerate(parts):
        flags = 2  # offsets are x, y values
        words = not (-128 <= dx <= 127 and -128 <= dy <= 127)
        if words:
            flags |= 1
        if scale is not None:
            flags |= 8
        if i + 1 < len(parts):
            flags |= 0x20
        out += struct.pack(">HH", flags, glyph)
        out += struct.pack(">hh", dx, dy) if words else struct.pack(">bb", dx, dy)
        if scale is not None:
            out += struct.pack(">h", int(scale * 16384))
    return out


def cmap_format4(mapping):
    """mapping: code point to glyph; one segment per run, the last one through idRangeOffset."""
    cps = sorted(mapping)
    runs = []
    for cp in cps:
        if runs and cp == runs[-1][1] + 1:
            runs[-1][1] = cp
        else:
            runs.append([cp, cp])
    segs = [(a, b) for a, b in runs] + [(0xFFFF, 0xFFFF)]
    n = len(segs)
    ends = struct.pack(">%dH" % n, *[b for a, b in segs])
    starts = struct.pack(">%dH" % n, *[a for a, b in segs])
    deltas, offsets, ids = [], [], []
    for k, (a, b) in enumerate(segs):
        if k == n - 2:  # through the glyph id array
            deltas.append(0)
            offsets.append(2 * (n - k) + 2 * len(ids))
            ids += [mapping[c] for c in range(a, b + 1)]
        elif a == 0xFFFF:
            deltas.append(1)
            offsets.append(0)
        else:
            deltas.append((mapping[a] - a) & 0xFFFF)
            offsets.append(0)
    power = 1 << int(math.log2(n))
    body = (ends + b"\0\0" + starts + struct.pack(">%dH" % n, *deltas) + struct.pack(">%dH" % n, *offsets) +
            struct.pack(">%dH" % len(ids), *ids))
    head = struct.pack(">HHHHHHH", 4, 14 + len(body), 0, 2 * n, 2 * power, int(math.log2(power)), 2 * n - 2 * power)
    return head + body


def cmap_format12(mapping):
    groups = [(cp, cp, g) for cp, g in sorted(mapping.items())]
    body = b"".join(struct.pack(">III", *g) for g in groups)
    return struct.pack(">HHIII", 12, 0, 16 + len(body), 0, len(groups)) + body


def cmap_format6(mapping):
    first, last = min(mapping), max(mapping)
    ids = [mapping.get(c, 0) for c in range(first, last + 1)]
    return struct.pack(">HHHHH", 6, 10 + 2 * len(ids), 0, first, len(ids)) + struct.pack(">%dH" % len(ids), *ids)


def cmap_format0(mapping):
    ids = bytes(mapping.get(c, 0) for c in range(256))
    return struct.pack(">HHH", 0, 262, 0) + ids


def checksum(data):
    data += b"\0" * (-len(data) % 4)
    return sum(struct.unpack(">%dI" % (len(data) // 4), data)) & 0xFFFFFFFF


def font(subtable, long_loca=False, platform=(3, 1)):
    glyphs = [
        simple_glyph([[(100, 0, 1), (500, 0, 1), (500, 700, 1), (100, 700, 1)]]),  # .notdef
        simple_glyph([[(0, 0, 1), (600, 0, 1), (300, 700, 1)],  # A: a triangle with a hole
                      [(200, 100, 1), (300, 400, 1), (400, 100, 1)]]),
        simple_glyph([[(100, 0, 1), (500, 0, 0), (500, 350, 1), (500, 700, 0), (100, 700, 0),
                       (100, 350, 1)]]),  # B: curves, two off-curve points in a row
        composite_glyph((0, 0, 900, 700), [(1, 0, 0, None), (2, 400, 0, 0.5)]),  # C: of A and half a B
        b"",  # space: no outline
    ]
    mapping = {32: 4, 65: 1, 66: 2, 67: 3}
    glyf, loca = b"", []
    for g in glyphs:
        loca.append(len(glyf))
        glyf += g + b"\0" * (-len(g) % 4)
    loca.append(len(glyf))
    loca_data = struct.pack(">%dI" % len(loca), *loca) if long_loca else struct.pack(">%dH" % len(loca),
                                                                                   *[o // 2 for o in loca])
    sub = subtable(mapping)
    tables = {
        b"cmap": struct.pack(">HHHHI", 0, 1, platform[0], platform[1], 12) + sub,
        b"glyf": glyf,
        b"head": struct.pack(">IIIIHHqqhhhhHHhhh", 0x00010000, 0x00010000, 0, 0x5F0F3CF5, 0, 1000, 0, 0, 0, 0,
                             900, 700, 0, 8, 2, 1 if long_loca else 0, 0),
        b"hhea": struct.pack(">Ihhh" + "H" + "hhh" + "hhh" + "hhhhh" + "H", 0x00010000, 800, -200, 90, 900, 0, 0, 900,
                             1, 0, 0, 0, 0, 0, 0, 0, 3),
        b"hmtx": struct.pack(">HhHhHh", 600, 100, 650, 0, 600, 100) + struct.pack(">hh", 0, 0),
        b"loca": loca_data,
        b"maxp": struct.pack(">IH", 0x00005000, len(glyphs)),
    }
    tags = sorted(tables)
    power = 1 << int(math.log2(len(tags)))
    out = struct.pack(">IHHHH", 0x00010000, len(tags), 16 * power, int(math.log2(power)), 16 * (len(tags) - power))
    offset = 12 + 16 * len(tags)
    body = b""
    for tag in tags:
        data = tables[tag]
        out += struct.pack(">4sIII", tag, checksum(data), offset + len(body), len(data))
        body += data + b"\0" * (-len(data) % 4)
    return out + body


def fonts():
    write("font", "format4.ttf", font(cmap_format4))
    write("font", "format4_long_loca.ttf", font(cmap_format4, long_loca=True))
    write("font", "format12.ttf", font(cmap_format12, platform=(3, 10)))
    write("font", "format6_unicode_platform.ttf", font(cmap_format6, platform=(0, 3)))
    write("font", "format0.ttf", font(cmap_format0, platform=(0, 0)))
    whole = font(cmap_format4)
    for cut in (12, 100, 200):
        write("font", "cut_%d.ttf" % cut, whole[:cut])


# ---- PNG ------------------------------------------------------------------------------------

def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


def png(width, height, colour, depth, rows, interlace=0, extra=b""):
    ihdr = struct.pack(">IIBBBBB", width, height, depth, colour, 0, 0, interlace)
    raw = b"".join(bytes([k % 5]) + row for k, row in enumerate(rows))  # every filter type
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + extra + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(
        b"IEND", b"")


def pictures():
    write("picture", "rgba8.png", png(3, 3, 6, 8, [bytes(range(k, k + 12)) for k in range(3)]))
    write("picture", "rgb8.png", png(4, 2, 2, 8, [bytes(range(12)), bytes(range(12, 24))]))
    write("picture", "gray1.png", png(9, 3, 0, 1, [b"\xa5\x80", b"\x0f\x00", b"\xff\x80"]))
    palette = chunk(b"PLTE", bytes([255, 0, 0, 0, 255, 0, 0, 0, 255, 9, 9, 9])) + chunk(b"tRNS", b"\x80\xff")
    write("picture", "palette2.png", png(4, 2, 3, 2, [b"\x1b", b"\xe4"], extra=palette))
    # As the asset tools write the pictures: 8-bit indices, a tRNS shorter than the palette.
    palette = chunk(b"PLTE", bytes(i % 256 for i in range(768))) + chunk(b"tRNS", bytes([0, 64, 128, 200]))
    write("picture", "palette8_alpha.png", png(5, 3, 3, 8, [bytes([0, 1, 2, 3, 9]), bytes([4, 5, 6, 7, 8]),
                                                              bytes([9, 3, 0, 2, 1])], extra=palette))
    write("picture", "gray_alpha16.png", png(2, 2, 4, 16, [bytes(range(8)), bytes(range(8, 16))]))
    # Adam7: the seven passes of a 5 x 5 picture, each row with its filter byte.
    passes = [(1, 1), (1, 1), (2, 1), (1, 2), (3, 1), (2, 3), (5, 2)]
    raw = b"".join(bytes([0]) + bytes(3 * w) for w, h in passes for _ in range(h))
    ihdr = struct.pack(">IIBBBBB", 5, 5, 8, 2, 0, 0, 1)
    write("picture", "interlaced.png", b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) +
          chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))
    # A header that declares 23000 x 23000 pixels over a few bytes of data: refused unread.
    ihdr = struct.pack(">IIBBBBB", 23000, 23000, 8, 3, 0, 0, 0)
    write("picture", "huge_dimensions.png", b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) +
          chunk(b"PLTE", bytes(3)) + chunk(b"IDAT", zlib.compress(bytes(23001 * 4))) + chunk(b"IEND", b""))


# ---- WAVE -----------------------------------------------------------------------------------

def wav(fmt, channels, rate, bits, samples, extra=b""):
    data = samples
    block = channels * bits // 8
    fmt_chunk = struct.pack("<HHIIHH", fmt, channels, rate, rate * block, block, bits)
    body = b"WAVE" + b"fmt " + struct.pack("<I", 16) + fmt_chunk + extra + b"data" + struct.pack("<I", len(data)) + data
    return b"RIFF" + struct.pack("<I", len(body)) + body


def sounds():
    tone = [int(20000 * math.sin(k / 3)) for k in range(64)]
    write("sound", "mono16.wav", wav(1, 1, 22050, 16, struct.pack("<64h", *tone)))
    write("sound", "stereo16.wav", wav(1, 2, 44100, 16, struct.pack("<64h", *tone)))
    write("sound", "float32.wav", wav(3, 1, 48000, 32, struct.pack("<5f", 0.5, -0.5, 1.5, float("nan"), 0.0)))
    odd = b"LIST" + struct.pack("<I", 3) + b"abc\0"  # an odd chunk and its pad byte before the data
    write("sound", "odd_chunk.wav", wav(1, 1, 8000, 16, struct.pack("<4h", 1, 2, 3, 4), extra=odd))
    write("sound", "unsupported_8bit.wav", wav(1, 1, 8000, 8, bytes(8)))
    write("sound", "rate_zero.wav", wav(1, 1, 0, 16, bytes(8)))


# ---- Ogg Vorbis -----------------------------------------------------------------------------

def ogg_crc(page):
    crc = 0
    for i, byte in enumerate(page):
        byte = 0 if 22 <= i < 26 else byte
        crc ^= byte << 24
        for _ in range(8):
            crc = ((crc << 1) ^ 0x04C11DB7 if crc & 0x80000000 else crc << 1) & 0xFFFFFFFF
    return crc


def pages(stream):
    """The stream's pages as (start, end) byte ranges."""
    out, pos = [], 0
    while pos < len(stream):
        segments = stream[pos + 26]
        end = pos + 27 + segments + sum(stream[pos + 27:pos + 27 + segments])
        out.append((pos, end))
        pos = end
    return out


def patched(stream, at, data):
    """The stream with `data` written at byte `at` and the checksum of its page made good again."""
    b = bytearray(stream)
    b[at:at + len(data)] = data
    for start, end in pages(b):
        if start <= at < end:
            b[start + 22:start + 26] = struct.pack("<I", ogg_crc(b[start:end]))
    return bytes(b)


def vorbis(channels, rate, seconds, serial, comment=None):
    encoder = shutil.which("oggenc")
    if not encoder:
        sys.exit("make_corpus.py: the Ogg seeds need oggenc (Debian: vorbis-tools); run tools/setup")
    with tempfile.TemporaryDirectory() as work:
        pcm, out = os.path.join(work, "in.wav"), os.path.join(work, "out.ogg")
        with wave.open(pcm, "wb") as w:
            w.setnchannels(channels)
            w.setsampwidth(2)
            w.setframerate(rate)
            n = int(seconds * rate)
            frames = [int(12000 * math.sin(2 * math.pi * 440 * k / rate) + 3000 * math.sin(k * k % 977))
                      for k in range(n)]
            w.writeframes(b"".join(struct.pack("<h", f) * channels for f in frames))
        args = [encoder, "--quiet", "--serial", str(serial), "--quality", "0", "--output", out, pcm]
        if comment:
            args[1:1] = ["--comment", comment]
        subprocess.run(args, check=True)
        with open(out, "rb") as f:
            return f.read()


def oggs():
    mono = vorbis(1, 8000, 0.05, 1)
    write("vorbis", "mono8k.ogg", mono)
    write("vorbis", "stereo44k.ogg", vorbis(2, 44100, 0.05, 2))
    write("vorbis", "comment.ogg", vorbis(1, 22050, 0.03, 3, "TITLE=seed"))
    long = vorbis(1, 22050, 1.5, 4)
    write("vorbis", "pages.ogg", long)
    ident = mono.index(b"\x01vorbis")
    comments = mono.index(b"\x03vorbis")
    write("vorbis", "rate_high.ogg", patched(mono, ident + 12, struct.pack("<I", 200000)))
    write("vorbis", "three_channels.ogg", patched(mono, ident + 11, b"\x03"))
    write("vorbis", "vendor_too_long.ogg", patched(mono, comments + 7, struct.pack("<I", 0xFFFFFFFF)))
    write("vorbis", "comments_too_many.ogg", patched(mono, comments + 7 + 4 + struct.unpack_from("<I", mono, comments + 7)[0],
                                                      struct.pack("<I", 0x40000000)))
    last = pages(long)[-1]
    damaged = bytearray(long)
    damaged[last[0] + 40] ^= 0x55
    write("vorbis", "damaged.ogg", bytes(damaged))
    write("vorbis", "cut_inside_a_page.ogg", long[:last[0] + 40])
    write("vorbis", "cut_at_a_page.ogg", long[:pages(long)[2][1]])
    write("vorbis", "two_streams.ogg", mono + vorbis(1, 8000, 0.05, 5))


# ---- Recordings ------------------------------------------------------------------------------

RIDES = {  # name: (arguments, script)
    "simple_ride.ride": (["--scene", "1", "--seed", "1", "--seconds", "31"],
                         "3.0 tilt 0.2\n4.0 tilt 0\n7.0 tilt -0.5\n9.1 tilt 0\n9.2 key Escape\n10.0 tap 1115 580\n"
                         "12.0 key Space\n21.0 tilt 0.5\n23.8 tilt 0\n"),
    "vr_ride.ride": (["--scene", "1", "--seed", "1", "--set", "mudu=1", "--seconds", "31"],
                     "7.0 tilt -0.5\n9.1 tilt 0\n9.2 key Escape\n10.0 tap 512 472\n21.0 tilt 0.5\n23.8 tilt 0\n"),
    "day_course.ride": (["--seconds", "70", "--clock", "2025-03-01T12:00:00Z", "--ads", "fill=0,fallback.fill=0"],
                        "1.5 click PlayBtn\n3 click DailySimpleBtn\n"),
}


def rides():
    binary = os.environ.get("SLOPEWOOD_BINARY", os.path.join(HERE, "..", "..", "build", "slopewood"))
    with tempfile.TemporaryDirectory() as scratch:
        made = {}
        for name, (args, script) in RIDES.items():
            script_file, ride = os.path.join(scratch, name + ".txt"), os.path.join(scratch, name)
            with open(script_file, "w") as f:
                f.write(script)
            subprocess.run([binary, "--headless", "--data-dir", os.path.join(scratch, name + ".data"), "--script",
                            script_file, "--record", ride, *args], check=True, stdout=subprocess.DEVNULL)
            with open(ride, "rb") as f:
                made[name] = f.read()
    for name, data in made.items():
        write("recording", name, data)
    good = made["simple_ride.ride"]
    flipped = bytearray(good)
    flipped[len(good) // 2] ^= 0x10
    write("recording", "cut_in_half.ride", good[:len(good) // 2])
    write("recording", "flipped_bit.ride", bytes(flipped))
    write("recording", "newer_version.ride", good[:3] + bytes([2]) + good[4:])
    write("recording", "link_text.txt", base64.urlsafe_b64encode(good).rstrip(b"="))
    write("recording", "empty.ride", b"")


if __name__ == "__main__":
    fonts()
    pictures()
    sounds()
    oggs()
    rides()
