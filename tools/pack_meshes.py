#!/usr/bin/env python3
"""Packs every OBJ under assets/meshes into a binary .mesh beside it, which the game reads
instead: the same vertices and index lists its OBJ reader makes, read with one copy instead of
parsed from text. The OBJ stays the source; a .mesh whose OBJ is gone is removed.

The reading follows the game's OBJ reader: one vertex per distinct corner text ("v/vt/vn"), in
the order corners first appear; faces fanned into triangles; a material slot per `usemtl` name,
the first one taking slot 0 unless faces came before it; a missing normal points up, a missing
uv is 0. Numbers are rounded to the nearest float as the game rounds them. What the game would
read differently or refuse (broken numbers, odd corners, indices out of range) stops the packing.

Writes into assets/, or the folder $SLOPEWOOD_ASSET_ROOT names (see tools/asset_paths.py).

The .mesh layout, little-endian, laid out to compress well (a web page downloads it gzipped):
  8 bytes      b"SWMESH\\0\\1" (magic and version)
  uint32 x 2   vertex count V, submesh count S
  uint32 x S   index count of each submesh
  8 x V float  the vertices' position x, then y, z, normal x, y, z, uv u, v: one run each
  uint32 ...   the submeshes' indices in turn, each as its difference from the one before
               (modulo 2^32; the first from 0)
Standard library only; run from anywhere."""
import re
import struct
import sys
from fractions import Fraction

from asset_paths import ROOT

MAGIC = b"SWMESH\0\1"
SPACE = re.compile(rb"[ \t\r\v\f]+")
NUMBER = re.compile(rb"[-+]?(\d+\.?\d*|\.\d+)([eE][-+]?\d+)?")
CORNER = re.compile(rb"(\d+)(?:/(\d*)(?:/(\d+))?)?")
FLOAT_MAX = (2 - Fraction(1, 2**23)) * 2**127


class Refused(Exception):
    pass


def nearest_float(text, cache={}):
    """The float nearest to the decimal text, ties to even, as the game's reader rounds it."""
    if text in cache:
        return cache[text]
    exact = Fraction(text.decode())
    if abs(exact) >= FLOAT_MAX:
        raise Refused(f"{text.decode()} is beyond float range")
    # Through a double first: at most one float away from the answer, so look at its neighbours.
    approx = struct.unpack("<f", struct.pack("<f", float(abs(exact))))[0]
    bits = struct.unpack("<I", struct.pack("<f", approx))[0]
    best = None
    for b in (bits - 1, bits, bits + 1):
        if b < 0 or b >= 0x7F800000:
            continue
        f = struct.unpack("<f", struct.pack("<I", b))[0]
        miss = abs(Fraction(f) - abs(exact))
        if best is None or miss < best[0] or (miss == best[0] and b % 2 == 0):
            best = (miss, b, f)
    value = -best[2] if text.startswith(b"-") else best[2]  # "-0" too
    cache[text] = value
    return value


def numbers(words, count, line_no):
    if len(words) < count:
        raise Refused(f"line {line_no}: {count} numbers expected")
    out = []
    for w in words[:count]:
        if not NUMBER.fullmatch(w):
            raise Refused(f"line {line_no}: {w.decode(errors='replace')} is not a plain number")
        out.append(nearest_float(w[1:] if w.startswith(b"+") else w))
    return out


def read_obj(data):
    positions, normals, uvs = [], [], []
    vertices, index_of = [], {}
    submeshes, slot_of, current = [[]], {}, 0
    for line_no, line in enumerate(data.split(b"\n"), 1):
        words = [w for w in SPACE.split(line) if w]
        if not words:
            continue
        cmd, rest = words[0], words[1:]
        if cmd == b"v":
            positions.append(numbers(rest, 3, line_no))
        elif cmd == b"vn":
            normals.append(numbers(rest, 3, line_no))
        elif cmd == b"vt":
            uvs.append(numbers(rest, 2, line_no))
        elif cmd == b"usemtl":
            name = rest[0] if rest else b""
            if name not in slot_of:
                slot = 0 if not slot_of and not submeshes[0] else len(submeshes)
                if slot == len(submeshes):
                    submeshes.append([])
                slot_of[name] = slot
            current = slot_of[name]
        elif cmd == b"f":
            face = []
            for corner in rest:
                if corner not in index_of:
                    m = CORNER.fullmatch(corner)
                    if not m:
                        raise Refused(f"line {line_no}: corner {corner.decode(errors='replace')}")
                    vi, ti, ni = (int(g) if g else 0 for g in m.groups())
                    if not 1 <= vi <= len(positions) or ti > len(uvs) or ni > len(normals):
                        raise Refused(f"line {line_no}: index out of range")
                    normal = normals[ni - 1] if ni else [0.0, 1.0, 0.0]
                    uv = uvs[ti - 1] if ti else [0.0, 0.0]
                    index_of[corner] = len(vertices)
                    vertices.append(positions[vi - 1] + normal + uv)
                face.append(index_of[corner])
            for i in range(1, len(face) - 1):
                submeshes[current] += [face[0], face[i], face[i + 1]]
    if not vertices:
        raise Refused("no vertices")
    return vertices, submeshes


def pack(vertices, submeshes):
    out = [MAGIC, struct.pack("<II", len(vertices), len(submeshes))]
    out.append(struct.pack(f"<{len(submeshes)}I", *(len(s) for s in submeshes)))
    for k in range(8):
        out.append(struct.pack(f"<{len(vertices)}f", *(v[k] for v in vertices)))
    deltas, last = [], 0
    for s in submeshes:
        for i in s:
            deltas.append((i - last) % 2**32)
            last = i
    out.append(struct.pack(f"<{len(deltas)}I", *deltas))
    return b"".join(out)


def main():
    failed = 0
    for obj in sorted((ROOT / "meshes").rglob("*.obj")):
        try:
            packed = pack(*read_obj(obj.read_bytes()))
        except Refused as e:
            print(f"tools/pack_meshes.py: {obj.relative_to(ROOT)}: {e}", file=sys.stderr)
            failed += 1
            continue
        target = obj.with_suffix(".mesh")
        if not target.exists() or target.read_bytes() != packed:
            target.write_bytes(packed)
    for mesh in sorted((ROOT / "meshes").rglob("*.mesh")):
        if not mesh.with_suffix(".obj").exists():
            mesh.unlink()
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
