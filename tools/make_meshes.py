#!/usr/bin/env python3
"""Makes the world's meshes (assets/meshes), their materials (assets/materials) and the ground
textures from assets/sources/meshes.json. Standard library only; run from anywhere.

The scenery that repeats (the course's ground, the forest stretches, the trail's grass and
pebbles, the far tree line, the menu's forest) is not shipped as meshes: the game makes it at
load from a recipe file (a seed and the table here) and a few model meshes written beside it,
drawing the same random numbers and placing the same models as the functions below, which make
the same meshes here.
  tools/make_meshes.py                  the meshes, models, recipes, materials and ground textures
  tools/make_meshes.py --baked DIR [M]  only the scenery as the game makes it, as OBJ files in DIR
                                        (all of it, or the meshes named, "ride/forest_left_0"):
                                        what the game's recipes are tested against

Every mesh's material slots, in order, go to assets/meshes/slots.json, from which the scene
generators fill each renderer's material list."""
import json
import math
import random
import sys
from pathlib import Path

import forest_layout
from asset_paths import ROOT
from course_geometry import LANE_CENTRE, LANE_MAX, LANE_MIN, LENGTH, SLOPE
from meshkit import Mesh, box, ellipsoid, frustum
from pngkit import write_png

SRC = json.loads((ROOT / "sources" / "meshes.json").read_text())
SLOTS = {}
BAKED = None  # --baked: the folder the scenery goes to as OBJ files, and which of it


def material(name):
    return f"materials/{name}.json"


def save(mesh, rel, comment):
    mesh.write(ROOT / "meshes" / rel, comment)
    SLOTS["meshes/" + rel] = [material(m) for m in mesh.order]


def recipe(mesh, rel, comment, body):
    """Scenery the game makes at load: its recipe (rel with .json) in place of the mesh, which goes
    to the --baked folder instead."""
    name = rel.removesuffix(".obj")
    if BAKED is not None:
        folder, wanted = BAKED
        if not wanted or name in wanted:
            mesh.write(folder / rel, comment)
        return
    out = ROOT / "meshes" / (name + ".json")
    out.parent.mkdir(parents=True, exist_ok=True)
    out.write_text(json.dumps({"recipe": body.pop("recipe"), **body}, indent=1) + "\n")
    SLOTS["meshes/" + name + ".json"] = [material(m) for m in mesh.order]


def model(mesh, rel, comment):
    """A model mesh a recipe places, written once: the recipe's reference to it (its path and slots)."""
    if BAKED is None and "meshes/" + rel not in SLOTS:
        save(mesh, rel, comment)
    return {"mesh": "meshes/" + rel, "materials": [material(m) for m in mesh.order]}


# --- pictures on the ground --------------------------------------------------------------

def tileable_noise(size, cells, rng):
    """Value noise that wraps at the edges, so the picture tiles without seams."""
    grid = [[rng.random() for _ in range(cells)] for _ in range(cells)]

    def at(x, y):
        fx, fy = x * cells / size, y * cells / size
        x0, y0 = int(fx) % cells, int(fy) % cells
        x1, y1 = (x0 + 1) % cells, (y0 + 1) % cells
        tx, ty = fx - int(fx), fy - int(fy)
        tx, ty = tx * tx * (3 - 2 * tx), ty * ty * (3 - 2 * ty)
        a = grid[y0][x0] + (grid[y0][x1] - grid[y0][x0]) * tx
        b = grid[y1][x0] + (grid[y1][x1] - grid[y1][x0]) * tx
        return a + (b - a) * ty

    return at


def ground_texture(rel, recipe):
    size, rng = recipe["size"], random.Random(recipe["seed"])
    big, mid = tileable_noise(size, 3, rng), tileable_noise(size, 12, rng)
    px = [[list(recipe["base"]) for _ in range(size)] for _ in range(size)]
    for y in range(size):
        for x in range(size):
            k = 1 + recipe["blotch"] * (big(x, y) - 0.5) * 2 + recipe["grain"] * (mid(x, y) - 0.5) * 2
            k += recipe["grain"] * (rng.random() - 0.5)
            if recipe.get("ruts"):
                # Two worn wheel lines along the trail, darker.
                for c in (0.3, 0.7):
                    d = abs(x / size - c)
                    k -= 0.12 * max(0.0, 1 - d / 0.05)
            px[y][x] = [v * k for v in px[y][x]]

    def stamp(cx, cy, r, colour, soft):
        for dy in range(-r, r + 1):
            for dx in range(-r, r + 1):
                d = math.hypot(dx, dy) / max(r, 1)
                if d <= 1:
                    a = 1 - d ** soft
                    p = px[(cy + dy) % size][(cx + dx) % size]
                    for i in range(3):
                        p[i] = p[i] * (1 - a) + colour[i] * a

    for _ in range(recipe.get("pebbles", 0)):
        shade = 0.8 + 0.4 * rng.random()
        stamp(rng.randrange(size), rng.randrange(size), rng.randint(1, 3), [c * shade for c in recipe["pebble"]], 3)
    for _ in range(recipe.get("moss", 0)):
        stamp(rng.randrange(size), rng.randrange(size), rng.randint(6, 12), recipe["moss_colour"], 2)
    for _ in range(recipe.get("tufts", 0)):
        stamp(rng.randrange(size), rng.randrange(size), rng.randint(2, 4), recipe["tuft"], 1.5)
    rows = [[max(0, min(255, int(round(255 * c)))) for p in row for c in p] for row in px]
    # Noise in a few earth and grass tones: a palette of 128 colours holds it.
    write_png(ROOT / rel, size, size, 3, bytes(c for row in rows for c in row), colours=128)


def materials():
    for name, recipe in SRC["materials"].items():
        if isinstance(recipe, list):
            recipe = {"color": recipe + [1]}
        out = ROOT / "materials" / (name + ".json")
        out.parent.mkdir(parents=True, exist_ok=True)
        out.write_text(json.dumps(recipe) + "\n")


# --- plants and stones -------------------------------------------------------------------

def pine_model(needles="world/needles", sink=2.0, far=False):
    """A pine of scale 1 at its foot: its bark, then its needles. `far`: the same tree with half the
    triangles, for the distance."""
    p = SRC["pine"]
    t = Mesh()
    frustum(t, "world/bark", (0, -sink, 0), (0, p["trunk_height"], 0), p["trunk_radius"] * 1.2,
            p["trunk_radius"] * 0.6, 3 if far else 6, caps=not far)
    for base, radius, height in p["tiers"]:
        frustum(t, needles, (0, base, 0), (0, base + height, 0), radius, 0, 5 if far else 8, phase=base)
    return t


def pine(m, needles="world/needles", at=(0, 0, 0), scale=1.0, yaw=0.0, sink=2.0, far=False):
    m.merge(pine_model(needles, sink, far), at, yaw, scale)


def pine_hurdle():
    m = Mesh()
    pine(m, "world/needles_light", sink=0.5)
    save(m, "world/pine.obj", "A pine standing in the lane")


def branch_hurdle():
    p = SRC["branch"]
    rng = random.Random(p["seed"])
    m = Mesh()
    half, r = p["length"] / 2, p["radius"]
    # A bent, tapering dead branch lying across the lane, twigs reaching up.
    a, mid, b = (-half, r, 0.3), (0.5, r * 1.1, -0.4), (half, r * 0.8, 0.2)
    frustum(m, "world/deadwood", a, mid, r * 1.2, r, 7)
    frustum(m, "world/deadwood", mid, b, r, r * 0.55, 7)
    box(m, "world/deadwood_dark", (-half + 0.2, r, 0.3), (0.35, r * 2.2, r * 2.2))
    for i in range(p["twigs"]):
        x = -half + 1.5 + (p["length"] - 3) * (i + rng.random() * 0.5) / p["twigs"]
        start = (x, r * 1.4, 0)
        end = (x + rng.uniform(-1.2, 1.2), r + rng.uniform(1.2, 2.3), rng.uniform(-1.2, 1.2))
        frustum(m, "world/deadwood", start, end, 0.15, 0.05, 5)
        tip = (end[0] + rng.uniform(-0.8, 0.8), end[1] + rng.uniform(0.2, 0.8), end[2] + rng.uniform(-0.6, 0.6))
        frustum(m, "world/deadwood_dark", end, tip, 0.06, 0.02, 4, caps=False)
    save(m, "world/branch.obj", "A dry branch across the lane")


def stone_hurdle():
    p = SRC["stone"]
    rng = random.Random(p["seed"])
    bumps = {}

    def jitter(i, j):
        return bumps.setdefault((i, j), rng.uniform(0.82, 1.12))

    m = Mesh()
    rx, ry, rz = p["radii"]
    ellipsoid(m, "world/rock", (0, ry * 0.55, 0), (rx, ry, rz), 5, 9, jitter, floor=-0.3, mat_top="world/moss",
              top_cos=0.8)
    ellipsoid(m, "world/rock", (rx * 0.75, ry * 0.25, rz * 0.5), (rx * 0.35, ry * 0.4, rz * 0.35), 3, 6, jitter,
              floor=-0.2)
    save(m, "world/stone.obj", "A boulder in the lane")


# --- the course ground (made at load, as the scenery below) -----------------------------------

def bank(d):
    """Height of the ground this far beyond the lane's edge: a valley side that steepens."""
    c = SRC["course"]
    return 0.0 if d <= 0 else c["bank_rise"] * d * d / (d + 60)


def ground():
    c = SRC["course"]
    L, (x0, x1), tile = LENGTH, (LANE_MIN, LANE_MAX), c["tile"]
    rows = round(L / tile)
    rng = random.Random(c["seed"])
    offs = [0, 3, c["verge"], 30, 55, 85, 120, 160, 210, 265, 330, 400, c["bank_width"]]
    inside = 75
    # Across the slope: far left bank, lane, far right bank; each column knows how far out it is.
    cols = ([(x0 - d, d) for d in reversed(offs)] + [(x0 + inside, 0), (LANE_CENTRE, 0), (x1 - inside, 0)] +
            [(x1 + d, d) for d in offs])
    noise = {}

    def h(ci, zi, d):
        if d < 30:
            return 0.0
        key = (ci, zi % rows)
        return noise.setdefault(key, rng.uniform(-1.0, 1.0)) * min(1.0, (d - 30) / 60) * 1.4

    def point(ci, zi):
        x, d = cols[ci]
        z = zi * L / rows
        return (x, -SLOPE * z + bank(d) + h(ci, zi, d), z)

    def uv(p):
        return (p[0] / tile, p[2] / tile)

    m = Mesh()
    for zi in range(rows):
        for ci in range(len(cols) - 1):
            a, b = point(ci, zi), point(ci + 1, zi)
            cc, dd = point(ci + 1, zi + 1), point(ci, zi + 1)
            da, db = cols[ci][1], cols[ci + 1][1]
            mat = "world/trail" if da == 0 and db == 0 else ("world/verge" if max(da, db) <= c["verge"] else "world/grass")
            m.tri(mat, a, dd, cc, (0, 1, 0), (uv(a), uv(dd), uv(cc)))
            m.tri(mat, a, cc, b, (0, 1, 0), (uv(a), uv(cc), uv(b)))
    recipe(m, "ride/course_ground.obj", "A course segment's ground: the trail between wooded banks",
           {"recipe": "course_ground", "seed": c["seed"], "tile": tile, "inside": inside, "beyond": offs,
            "verge": c["verge"], "banks": {"width": c["bank_width"], "rise": c["bank_rise"]},
            "trail": material("world/trail"), "verge_material": material("world/verge"),
            "grass": material("world/grass")})

    # The collider: the same lane and bank shape without the bumps, a little longer at both ends
    # so that two segments in a row overlap instead of leaving a seam.
    coll = Mesh()
    xs = [(x0 - d, d) for d in (160, 85, 30, 3, 0)] + [(x1 + d, d) for d in (0, 3, 30, 85, 160)]
    zs = (-4.0, L + 4.0)
    for ci in range(len(xs) - 1):
        (xa, da), (xb, db) = xs[ci], xs[ci + 1]
        a = (xa, -SLOPE * zs[0] + bank(da), zs[0])
        b = (xb, -SLOPE * zs[0] + bank(db), zs[0])
        cc = (xb, -SLOPE * zs[1] + bank(db), zs[1])
        dd = (xa, -SLOPE * zs[1] + bank(da), zs[1])
        coll.tri("world/grass", a, dd, cc, (0, 1, 0))
        coll.tri("world/grass", a, cc, b, (0, 1, 0))
    if BAKED is None:
        coll.write(ROOT / "meshes" / "ride" / "course_collider.obj", "A course segment's collider")


# --- the scenery the game makes at load -----------------------------------------------------
# Each function makes the meshes as the game's recipes make them (src/scenery) and writes the
# recipes, with the models they place.

NEEDLES = ["world/needles", "world/needles_dark", "world/needles_dark", "world/needles_light"]  # a forest tree's
MENU_NEEDLES = ["world/needles", "world/needles_dark", "world/needles_light"]  # a menu tree's
TUFTS = ["world/tuft", "world/tuft", "world/tuft_dry"]  # a clump of grass's
BUSH, PEBBLE = (3, 6), (2, 5)  # rows and sides of their spheres
MENU_PITCH = 8  # degrees: the menu's slope falls along z


def sphere_model(mat, rows_sides):
    m = Mesh()
    ellipsoid(m, mat, (0, 0, 0), (1, 1, 1), *rows_sides)
    return m


def stump_model():
    m = Mesh()
    frustum(m, "world/bark", (0, -0.5, 0), (0, 0.7, 0), 0.6, 0.5, 6)
    return m


def pole_model():
    """A piste pole at its foot: orange, a white band, orange."""
    m = Mesh()
    frustum(m, "world/pole_orange", (0, -0.3, 0), (0, 1.1, 0), 0.13, 0.13, 6)
    frustum(m, "world/pole_white", (0, 1.1, 0), (0, 1.7, 0), 0.13, 0.13, 6)
    frustum(m, "world/pole_orange", (0, 1.7, 0), (0, 2.4, 0), 0.13, 0.11, 6)
    return m


def forest_table():
    c, f = SRC["course"], SRC["forest"]
    return {"seed": f["seed"], "variants": f["variants"], "stretches": forest_layout.PATCHES, "trees": f["trees"],
            "near": f["near"], "scale": f["scale"], "needles": [material(n) for n in NEEDLES],
            "bushes": f["bushes"], "stumps": f["stumps"], "poles": f["pole_every"],
            "banks": {"width": c["bank_width"], "rise": c["bank_rise"]}}


def lane_detail():
    """Clumps of grass and pebbles strewn over the trail: no hurdles, but they stream past the
    rider and show the speed. Stretches as long as the forest's, laid end to end."""
    f = SRC["lane_detail"]
    L, (x0, x1) = LENGTH, (LANE_MIN, LANE_MAX)
    patch = L / forest_layout.PATCHES
    pebble = model(sphere_model("world/rock", PEBBLE), "ride/pebble.obj", "A pebble of the trail, stretched per pebble")
    for v in range(f["variants"]):
        rng = random.Random(f["seed"] * 10 + v)
        m = Mesh()
        for _ in range(f["clumps"]):
            x, z = rng.uniform(x0 + 2, x1 - 2), rng.uniform(0, patch)
            y = -SLOPE * z
            mat = rng.choice(TUFTS)
            for k in range(5):
                a = math.radians(rng.uniform(0, 360))
                bx, bz = x + math.cos(a) * rng.uniform(0, 0.35), z + math.sin(a) * rng.uniform(0, 0.35)
                w = rng.uniform(0.0, math.pi)
                dx, dz = math.cos(w) * 0.12, math.sin(w) * 0.12
                hgt = rng.uniform(0.45, 0.95)
                tip = (bx + math.cos(a) * 0.25, y + hgt, bz + math.sin(a) * 0.25)
                m.two_sided(mat, [(bx - dx, y - 0.03, bz - dz), (bx + dx, y - 0.03, bz + dz), tip])
        for _ in range(f["pebbles"]):
            x, z = rng.uniform(x0 + 2, x1 - 2), rng.uniform(0, patch)
            r = rng.uniform(0.18, 0.4)
            ellipsoid(m, "world/rock", (x, -SLOPE * z + r * 0.2, z), (r * 1.3, r * 0.6, r), *PEBBLE)
        recipe(m, f"ride/lane_detail_{v}.obj", "Grass clumps and pebbles on a stretch of the trail",
               {"recipe": "trail_detail", "seed": f["seed"], "variant": v, "stretches": forest_layout.PATCHES,
                "clumps": f["clumps"], "tufts": [material(t) for t in TUFTS], "pebbles": f["pebbles"],
                "pebble": pebble})


def forest():
    """Returns each stretch's trees, (side, variant) to [(position, scale)]."""
    c, f = SRC["course"], SRC["forest"]
    trees = {}
    L, (x0, x1) = LENGTH, (LANE_MIN, LANE_MAX)
    patch = L / forest_layout.PATCHES
    near, far_pine = (model(pine_model(far=far), f"world/forest_pine{'_far' if far else ''}.obj",
                            f"A pine of the forest{', seen from afar' if far else ''}: bark, then needles")
                      for far in (False, True))
    bush = model(sphere_model("world/bush", BUSH), "world/bush.obj", "A bush, stretched per bush")
    stump = model(stump_model(), "world/stump.obj", "A tree stump")
    pole = model(pole_model(), "ride/piste_pole.obj", "A piste pole on the lane's edge")
    for side, edge, name in ((-1, x0, "left"), (1, x1, "right")):
        for v in range(f["variants"]):
            rng = random.Random(f["seed"] * 100 + v * 7 + (side > 0))
            m, far = Mesh(), Mesh()
            planted = trees[(name, v)] = []
            for _ in range(f["trees"]):
                d = f["near"] + (c["bank_width"] - 30 - f["near"]) * rng.random() ** 1.5
                dz = rng.random() * patch
                needles = rng.choice(NEEDLES)
                s = rng.uniform(*f["scale"]) * (1 + d / 600)
                at, yaw = (edge + side * d, -SLOPE * dz + bank(d) - 0.3, dz), rng.uniform(0, 360)
                pine(m, needles, at, s, yaw)
                pine(far, needles, at, s, yaw, far=True)
                planted.append((at, s))
            for _ in range(f["bushes"]):
                d = rng.uniform(5, 35)
                dz = rng.random() * patch
                r = rng.uniform(0.8, 1.8)
                ellipsoid(m, "world/bush", (edge + side * d, -SLOPE * dz + bank(d) + r * 0.3, dz), (r * 1.3, r, r * 1.2),
                          *BUSH)
            for _ in range(f["stumps"]):
                d = rng.uniform(8, 60)
                dz = rng.random() * patch
                m.merge(stump_model(), (edge + side * d, -SLOPE * dz + bank(d), dz))
            # Piste poles on the lane's edge: their rhythm shows the speed, their line the edge.
            for k in range(f["pole_every"]):
                dz = patch * k / f["pole_every"]
                m.merge(pole_model(), (edge + side * 2.5, -SLOPE * dz, dz))
            body = {"recipe": "forest_stretch", "forest": forest_table(), "side": name, "variant": v}
            recipe(m, f"ride/forest_{name}_{v}.obj", f"A stretch of forest on the {name} bank",
                   dict(body, pine=near, bush=bush, stump=stump, pole=pole))
            # Only its trees, coarser: bushes, stumps and poles are lost in the distance anyway.
            # Its materials must come in the same order, as the renderer gives it the near ones.
            assert far.order == m.order[:len(far.order)]
            recipe(far, f"ride/forest_{name}_{v}_far.obj", f"The {name} forest stretch seen from afar",
                   dict(body, trees_only=True, pine=far_pine))
    return trees


def inner_outline(p):
    """Apex height, base height and half-width at the base of the largest upright triangle that stays
    inside a pine of scale 1 however it is turned, its cones drawn with as few as 5 sides."""
    tiers, polygon = p["tiers"], math.cos(math.pi / 5)
    top = max(base + height for base, _, height in tiers)
    low = tiers[0][0]
    slope = tiers[0][1] * polygon / (top - low)
    # Just below each tier's base the tiers under it are at their narrowest.
    for base, _, _ in tiers[1:]:
        under = max(r * (1 - (base - b) / h) for b, r, h in tiers if b < base)
        slope = min(slope, under * polygon / (top - base))
    return top, low, slope * (top - low)


def forest_backdrop(trees):
    """The far tree line. Past the fog's end the forest stretches are no longer drawn; in their place
    each of their trees is one flat triangle in the fog colour, facing the trail some way before it
    as a rider sees it from afar, and small enough to hide inside the real tree where that is drawn.
    One mesh for each segment, its bounds holding the trail, so that a rider on the segment is
    within the renderer's reach of it. Past the segment's end it runs on for `reach` with the next
    segment's first trees over a coarse, sunk copy of its ground: that segment may be beyond the
    renderer's reach while its trees would still show."""
    b, f = SRC["backdrop"], SRC["forest"]
    assert f["variants"] == forest_layout.VARIANTS
    L, (x0, x1), reach = LENGTH, (LANE_MIN, LANE_MAX), b["reach"]
    step = L / forest_layout.PATCHES
    top, low, half = inner_outline(SRC["pine"])
    mid = LANE_CENTRE
    for segment, following in ((1, 2), (2, 1)):
        m = Mesh()
        stretches = [(segment, k, k * step) for k in range(forest_layout.PATCHES)]
        stretches += [(following, k, L + k * step) for k in range(forest_layout.PATCHES) if k * step < reach]
        for seg, k, z0 in stretches:
            for side in ("left", "right"):
                y0 = -SLOPE * round(z0, 3)
                for (x, y, z), s in trees[(side, forest_layout.variant(seg, side, k))]:
                    z += z0
                    # Across the line of sight from the trail `view` before the tree.
                    dx, dz = mid - x, -b["view"]
                    n = math.hypot(dx, dz)
                    ux, uz = -dz / n * half * s, dx / n * half * s
                    base, apex = (x, y0 + y + low * s, z), (x, y0 + y + top * s, z)
                    m.tri("world/backdrop", (base[0] - ux, base[1], base[2] - uz), (base[0] + ux, base[1], base[2] + uz),
                          apex, (dx, 0, dz))
        # The next segment's ground, coarse and a little sunk, so that where the real one is drawn
        # it stays on top.
        cols = [(x0 - d, d) for d in reversed(b["columns"])] + [(x1 + d, d) for d in b["columns"]]
        for za in range(0, reach, b["row"]):
            z0, z1 = L + za, L + min(za + b["row"], reach)
            for (xa, da), (xb, db) in zip(cols, cols[1:]):
                ya, yb = bank(da) - b["sink"], bank(db) - b["sink"]
                m.quad("world/backdrop", (xa, -SLOPE * z0 + ya, z0), (xa, -SLOPE * z1 + ya, z1),
                       (xb, -SLOPE * z1 + yb, z1), (xb, -SLOPE * z0 + yb, z0), (0, 1, 0))
        recipe(m, f"ride/forest_backdrop_{segment}.obj",
               f"Segment {segment}'s far tree line and the next one's first trees and ground, in the fog colour",
               {"recipe": "far_tree_line", "forest": forest_table(), "segment": segment, "following": following,
                "outline": {"top": top, "low": low, "half_width": half}, "reach": reach, "view": b["view"],
                "sink": b["sink"], "columns": b["columns"], "row": b["row"], "material": material("world/backdrop")})


# --- things on the course ----------------------------------------------------------------

def flag(shape):
    """A flag whose cloth is a banner (a rectangle) or a pennant (a triangle tapering to a point away
    from the pole): the missions' two colours differ in outline too."""
    p = SRC["flag"]
    m = Mesh()
    w, h = p["shapes"][shape]
    top = p["pole"]
    # Slot 0 takes the mission's colour: the cloth, and a ring on the ground around the pickup.
    strip = []
    for i in range(7):
        t = i / 6
        x = w * t
        z = 0.35 * math.sin(i * 1.1)
        if shape == "pennant":
            mid, half = top - 0.1 - h / 2, h / 2 * (1 - t)
            upper, lower = mid + half, mid - half
        else:
            upper, lower = top - 0.1, top - 0.1 - h * (1 - 0.12 * t)
        strip.append(((0.1 + x, upper, z), (0.1 + x, lower, z)))
    for i in range(6):
        (a, b), (c, d) = strip[i], strip[i + 1]
        m.two_sided("cloth", [a, c, b] if c == d else [a, c, d, b])
    ring_r = p["ring"]
    for i in range(16):
        a0, a1 = 2 * math.pi * i / 16, 2 * math.pi * (i + 1) / 16
        pts = [(ring_r * math.cos(a0), 0.08, ring_r * math.sin(a0)), (ring_r * math.cos(a1), 0.08, ring_r * math.sin(a1)),
               ((ring_r - 0.45) * math.cos(a1), 0.08, (ring_r - 0.45) * math.sin(a1)),
               ((ring_r - 0.45) * math.cos(a0), 0.08, (ring_r - 0.45) * math.sin(a0))]
        m.quad("cloth", *pts, (0, 1, 0))
    frustum(m, "pole", (0, -0.5, 0), (0, top, 0), 0.14, 0.1, 6)
    ellipsoid(m, "pole", (0, top + 0.1, 0), (0.22, 0.22, 0.22), 3, 6)
    rel = f"meshes/ride/flag_{shape}.obj"
    m.write(ROOT / rel, f"A flag, its cloth a {shape}: cloth and ground ring (slot 0), pole (slot 1)")
    SLOTS[rel] = ["mission colour", "pole"]


def signpost():
    m = Mesh()
    for x in (-1.2, 1.2):
        frustum(m, "world/sign_wood", (x, -0.5, 0), (x, 3.2, 0), 0.15, 0.13, 6)
    box(m, "world/sign_face", (0, 2.6, 0), (3.4, 1.4, 0.15))
    # A flag painted on the board.
    frustum(m, "world/bark", (-0.5, 2.05, -0.1), (-0.5, 3.15, -0.1), 0.05, 0.05, 4)
    m.two_sided("world/pole_orange", [(-0.45, 3.1, -0.12), (0.55, 2.85, -0.12), (-0.45, 2.6, -0.12)])
    save(m, "ride/signpost.obj", "A signpost: flags ahead")


def bear():
    m = Mesh()
    fur, snout = "world/bear_fur", "world/bear_snout"
    # Origin 1.5 above the ground, at the centre of the bear's capsule; it looks along +z.
    ellipsoid(m, fur, (0, 0.45, 0), (1.25, 1.15, 2.0), 5, 9)
    ellipsoid(m, fur, (0, 0.9, 0.9), (1.2, 1.1, 1.1), 4, 8)  # the shoulder hump
    ellipsoid(m, fur, (0, 1.15, 2.2), (0.8, 0.75, 0.8), 4, 8)
    ellipsoid(m, snout, (0, 0.95, 2.95), (0.42, 0.35, 0.45), 3, 6)
    ellipsoid(m, "world/eye", (0, 1.05, 3.38), (0.14, 0.1, 0.08), 2, 5)
    for x in (-0.55, 0.55):
        ellipsoid(m, fur, (x, 1.85, 2.05), (0.25, 0.25, 0.16), 3, 6)
        ellipsoid(m, "world/eye", (x * 0.55, 1.35, 2.85), (0.09, 0.09, 0.06), 2, 5)
    for x, z in ((-0.7, 1.2), (0.7, 1.2), (-0.7, -1.2), (0.7, -1.2)):
        frustum(m, fur, (x, 0.2, z), (x, -1.5, z + 0.1), 0.42, 0.36, 7)
        for k in (-0.16, 0, 0.16):
            frustum(m, "world/claw", (x + k, -1.35, z + 0.35), (x + k, -1.45, z + 0.6), 0.05, 0.01, 4, caps=False)
    save(m, "world/bear.obj", "A brown bear")


def fox():
    m = Mesh()
    o, w, dk = "world/fox_orange", "world/fox_white", "world/fox_dark"
    s = 1.5  # a big fox, to be seen at speed
    parts = Mesh()
    ellipsoid(parts, o, (0, 0.62, 0), (0.32, 0.3, 0.72), 4, 8)
    ellipsoid(parts, w, (0, 0.5, 0.35), (0.22, 0.2, 0.3), 3, 6)
    ellipsoid(parts, o, (0, 0.9, 0.78), (0.26, 0.24, 0.28), 4, 7)
    frustum(parts, w, (0, 0.84, 0.95), (0, 0.84, 1.32), 0.14, 0.03, 6)
    ellipsoid(parts, dk, (0, 0.86, 1.33), (0.04, 0.04, 0.04), 2, 4)
    for x in (-0.14, 0.14):
        frustum(parts, dk, (x, 1.05, 0.78), (x * 1.3, 1.35, 0.72), 0.09, 0.0, 4)
    for x, z in ((-0.16, 0.45), (0.16, 0.45), (-0.16, -0.45), (0.16, -0.45)):
        frustum(parts, dk, (x, 0.5, z), (x, 0.0, z + 0.05), 0.07, 0.05, 5)
    frustum(parts, o, (0, 0.7, -0.65), (0, 0.8, -1.3), 0.18, 0.2, 6, caps=False)
    frustum(parts, w, (0, 0.8, -1.3), (0, 0.82, -1.6), 0.2, 0.0, 6)
    m.merge(parts, (0, 0, 0), 0, s)
    save(m, "world/fox.obj", "A fox on the run")


def panda():
    m = Mesh()
    wh, bk = "world/panda_white", "world/panda_black"
    # Origin 1.5 above the ground, as the creature's volume; it sits facing up the slope (-z).
    ellipsoid(m, wh, (0, -0.3, 0), (1.35, 1.25, 1.2), 5, 9)
    ellipsoid(m, bk, (0, 0.2, 0), (1.38, 0.35, 1.23), 2, 9)  # the black band over the shoulders
    ellipsoid(m, wh, (0, 1.45, -0.2), (0.95, 0.85, 0.85), 5, 9)
    for x in (-0.62, 0.62):
        ellipsoid(m, bk, (x, 2.2, -0.15), (0.3, 0.3, 0.2), 3, 6)
        ellipsoid(m, bk, (x * 0.55, 1.55, -0.92), (0.22, 0.28, 0.12), 3, 6)
        ellipsoid(m, wh, (x * 0.55, 1.6, -1.0), (0.07, 0.07, 0.05), 2, 4)
        frustum(m, bk, (x * 1.4, 0.3, -0.4), (x * 1.3, -0.6, -1.0), 0.4, 0.32, 6)
        ellipsoid(m, bk, (x * 0.8, -1.2, -0.7), (0.5, 0.38, 0.62), 3, 6)
    ellipsoid(m, bk, (0, 1.2, -1.02), (0.16, 0.11, 0.1), 2, 5)
    save(m, "world/panda.obj", "The creature: a panda sitting in the lane")


def bike_first_person():
    """What the rider sees of its own bike: bars, grips, fork crown, number plate and arms.
    Origin at the player's centre."""
    m = Mesh()
    y, z = 0.72, 0.74  # the eyes are 1.3 above the player's centre
    frustum(m, "world/bike_metal", (-0.42, y, z), (0.42, y, z), 0.022, 0.022, 6)
    for x0, x1 in ((-0.44, -0.3), (0.3, 0.44)):
        frustum(m, "world/bike_tyre", (x0, y, z), (x1, y, z), 0.035, 0.035, 6)
    frustum(m, "world/bike_frame", (0, y, z + 0.02), (0, y - 0.35, z + 0.15), 0.05, 0.05, 6)
    for x in (-0.08, 0.08):
        frustum(m, "world/bike_metal", (x, y - 0.3, z + 0.12), (x, y - 1.1, z + 0.42), 0.04, 0.035, 6)
    box(m, "world/bike_frame", (0, y + 0.01, z + 0.03), (0.07, 0.05, 0.08))  # the stem clamp
    for x in (-0.36, 0.36):
        ellipsoid(m, "world/glove", (x, y + 0.01, z - 0.01), (0.05, 0.045, 0.06), 3, 6)
        frustum(m, "world/jacket", (x, y - 0.01, z - 0.06), (x * 0.85, y - 0.3, z - 0.5), 0.045, 0.06, 7)
    save(m, "ride/bike_first_person.obj", "The rider's own bike, seen from the saddle")


def rider_on_bike():
    """A rider on a bike for the menu's view from behind. Origin 1 above the ground."""
    m = Mesh()
    for zc in (1.2, -1.2):
        c = (0, -0.5, zc)
        pts = []
        for i in range(12):
            a = 2 * math.pi * i / 12
            pts.append((0, c[1] + 0.5 * math.cos(a), zc + 0.5 * math.sin(a)))
        for i in range(12):
            p0, p1 = pts[i], pts[(i + 1) % 12]
            frustum(m, "world/bike_tyre", p0, p1, 0.07, 0.07, 5, caps=False)
        frustum(m, "world/bike_metal", (-0.06, -0.5, zc), (0.06, -0.5, zc), 0.08, 0.08, 6)
    frame = [((0, -0.5, -1.2), (0, 0.15, -0.2)), ((0, 0.15, -0.2), (0, 0.25, 0.85)), ((0, -0.5, -1.2), (0, -0.35, 0.05)),
             ((0, -0.35, 0.05), (0, 0.25, 0.85)), ((0, 0.25, 0.85), (0, -0.5, 1.2)), ((0, 0.15, -0.2), (0, -0.35, 0.05))]
    for a, b in frame:
        frustum(m, "world/bike_frame", a, b, 0.06, 0.06, 6)
    frustum(m, "world/bike_metal", (-0.38, 0.55, 0.75), (0.38, 0.55, 0.75), 0.035, 0.035, 6)
    frustum(m, "world/bike_frame", (0, 0.25, 0.85), (0, 0.55, 0.75), 0.05, 0.05, 6)
    box(m, "world/bike_tyre", (0, 0.25, -0.25), (0.18, 0.08, 0.4))
    # The rider, leaning over the bars.
    for x in (-0.17, 0.17):
        frustum(m, "world/jacket", (x, 0.35, -0.2), (x, -0.05, 0.3), 0.12, 0.1, 6)
        frustum(m, "world/glove", (x, -0.05, 0.3), (x, -0.45, 0.05), 0.09, 0.07, 6)
    frustum(m, "world/jacket", (0, 0.4, -0.25), (0, 1.1, 0.35), 0.26, 0.22, 7)
    for x in (-0.3, 0.3):
        frustum(m, "world/jacket", (x * 0.9, 1.0, 0.3), (x * 1.2, 0.6, 0.7), 0.08, 0.07, 6)
    ellipsoid(m, "world/skin", (0, 1.32, 0.5), (0.17, 0.18, 0.18), 3, 6)
    ellipsoid(m, "world/helmet", (0, 1.42, 0.46), (0.21, 0.17, 0.25), 3, 7, floor=1.3)
    save(m, "world/rider_on_bike.obj", "A rider on a bike")


def menu_trees():
    """Pines on the menu's slope beside its trail, in one mesh, on a plane pitched 8 degrees down along z."""
    p = SRC["menu_trees"]
    rng = random.Random(p["seed"])
    m = Mesh()
    pitch = math.tan(math.radians(MENU_PITCH))
    for _ in range(p["count"]):
        side = rng.choice((-1, 1))
        d = 24 + 172 * rng.random() ** 1.3
        z = rng.uniform(-700, 700)
        x = side * d
        y = -pitch * z - 0.3
        pine(m, rng.choice(MENU_NEEDLES), (x, y, z), rng.uniform(0.8, 1.6), rng.uniform(0, 360))
    pine_ref = model(pine_model(), "world/forest_pine.obj", "A pine of the forest: bark, then needles")
    recipe(m, "world/menu_forest.obj", "The forest around the menu's slope",
           {"recipe": "menu_forest", "seed": p["seed"], "trees": p["count"], "pitch": MENU_PITCH, "pine": pine_ref,
            "needles": [material(n) for n in MENU_NEEDLES]})


def baked(argv):
    """--baked DIR [MESH...]: the scenery alone, as meshes in DIR."""
    global BAKED
    BAKED = (Path(argv[0]), set(argv[1:]))
    BAKED[0].mkdir(parents=True, exist_ok=True)
    ground()
    lane_detail()
    forest_backdrop(forest())
    menu_trees()
    return 0


def main():
    if sys.argv[1:2] == ["--baked"]:
        if len(sys.argv) < 3:
            print("tools/make_meshes.py: --baked needs a folder", file=sys.stderr)
            return 2
        return baked(sys.argv[2:])
    materials()
    for rel, recipe in SRC["ground_textures"].items():
        ground_texture(rel, recipe)
    pine_hurdle()
    branch_hurdle()
    stone_hurdle()
    ground()
    lane_detail()
    forest_backdrop(forest())
    for shape in SRC["flag"]["shapes"]:
        flag(shape)
    signpost()
    bear()
    fox()
    panda()
    bike_first_person()
    rider_on_bike()
    menu_trees()
    (ROOT / "meshes" / "slots.json").write_text(json.dumps(SLOTS, indent=1, sort_keys=True) + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
