"""Pieces both scene generators (tools/make_ride_scene.py, tools/make_menu_scene.py) put in their
scenes: mesh renderers with the meshes' own material slots, the bold font, the sky and the sun."""
import json

from asset_paths import ROOT

SLOTS = json.loads((ROOT / "meshes" / "slots.json").read_text())  # written by tools/make_meshes.py
BOLD = "fonts/DejaVuSans-Bold.ttf"


# How near the camera comes to a mesh it can ride into before the mesh fades out of its way.
NEAR_FADE = 1.5


def renderer(mesh, swap=None, far_mesh=None, far_distance=None, fade_distance=None):
    """A mesh with the materials of its slots, some swapped (`swap`: material to material),
    optionally a coarser mesh past `far_distance`, and optionally faded out as the camera comes
    within `fade_distance` of it (so that riding into it never shows it from within)."""
    materials = [swap.get(m, m) for m in SLOTS[mesh]] if swap else SLOTS[mesh]
    r = {"type": "MeshRenderer", "mesh": mesh, "materials": materials}
    if far_distance:
        r["far_distance"] = far_distance
    if fade_distance:
        r["fade_distance"] = fade_distance
    if far_mesh:
        r["far_mesh"] = far_mesh
    return r


def sky(fog_colour, fog_start, fog_end):
    """The scene's sky and ambient light, the same in every scene but for the fog."""
    return {"name": "Sky", "components": [{
        "type": "RenderSettings", "ambient": [0.46, 0.5, 0.56, 1], "fog": True, "fog_color": fog_colour,
        "fog_start": fog_start, "fog_end": fog_end, "sky_top": [0.3, 0.52, 0.82, 1],
        "sky_horizon": [0.74, 0.82, 0.86, 1], "sky_bottom": [0.45, 0.5, 0.44, 1]}]}


def sun():
    return {"name": "Sun", "transform": {"euler": [48, -35, 0]},
            "components": [{"type": "Light", "color": [1.0, 0.95, 0.84, 1], "intensity": 0.85}]}
