#!/usr/bin/env python3
"""Dresses assets/scenes/menu.json: the slope behind the menu gets its ground, trail and forest,
the riders their bikes, the follow camera its camera, and the scene a sky, a sun and a quiet loop
of the forest; the menu's texts take the bold font and the ads service its big banner's corner.
Running it again changes nothing more."""
import json

from asset_paths import ROOT
from scene_parts import BOLD, renderer, sky, sun

SCENE = ROOT / "scenes" / "menu.json"
DRESSING = ("MenuForest", "Sky", "Sun", "MenuAwaz")  # root objects this tool owns


def with_child(obj, child):
    kids = [c for c in obj.get("children", []) if c["name"] != child["name"]]
    obj["children"] = kids + [child]


def with_component(obj, comp):
    obj["components"] = [c for c in obj.get("components", []) if c["type"] != comp["type"]] + [comp]


def bold(obj):
    for c in obj.get("components", []):
        if c["type"] == "Text":
            c["font"] = BOLD
    for k in obj.get("children", []):
        bold(k)


def main():
    scene = json.loads(SCENE.read_text())
    objects = [o for o in scene["objects"] if o["name"] not in DRESSING]
    by_name = {o["name"]: o for o in objects}

    slope = by_name["MenuSlope"]
    size = next(c for c in slope["components"] if c["type"] == "BoxCollider")["size"]
    with_child(slope, {"name": "Ground", "transform": {"scale": size},
                       "components": [{"type": "MeshRenderer", "mesh": "builtin:cube",
                                       "materials": ["materials/world/menu_grass.json"]}]})
    with_child(slope, {"name": "Trail", "transform": {"position": [0, size[1] / 2 + 0.02, 0],
                                                      "scale": [34, 0.02, size[2]]},
                       "components": [{"type": "MeshRenderer", "mesh": "builtin:cube",
                                       "materials": ["materials/world/menu_trail.json"]}]})
    x, y, z = slope["transform"]["position"]
    forest = {"name": "MenuForest", "transform": {"position": [x, round(y + size[1] / 2, 3), z]},
              "components": [renderer("meshes/world/menu_forest.json")]}

    jackets = {"MenuRider": "jacket", "Companion1": "jacket_green", "Companion2": "jacket_yellow"}
    for name, jacket in jackets.items():
        swap = {"materials/world/jacket.json": f"materials/world/{jacket}.json"}
        # The bodies keep level; the model leans with the slope.
        with_child(by_name[name], {"name": "Model", "transform": {"euler": [8, 0, 0]},
                                   "components": [renderer("meshes/world/rider_on_bike.obj", swap=swap)]})
    cam = next(c for c in by_name["MenuRider"]["children"] if c["name"] == "MenuCamera")
    with_component(cam, {"type": "Camera", "field_of_view": 55, "near_clip": 0.3, "far_clip": 1200})

    # The big banner's corner. This object stays for the whole game, so the corner must suit the
    # ride's pause and game-over panels (on the right) as well as the menu's centre column.
    ads = next(c for c in by_name["AdsManager"]["components"] if c["type"] == "AdsController")
    ads.update({"topLefbigbanner": True, "topRightbigbanner": False, "bottomRightbigbanner": False,
                "bottomLeftbigbanner": False})

    bold(by_name["Canvas"])
    at = objects.index(slope)
    # A quiet loop of the forest under the menu; the menu's sound switch reaches it as every sound.
    ambience = {"name": "MenuAwaz", "components": [
        {"type": "AudioSource", "clip": "sounds/jungle_ki_awaz.ogg", "volume": 0.3, "loop": True,
         "play_on_awake": True}]}
    scene["objects"] = (objects[:at + 1] + [forest] + objects[at + 1:] +
                        [sky([0.72, 0.8, 0.84, 1], 60, 520), sun(), ambience])
    SCENE.write_text(json.dumps(scene, indent=2) + "\n")


if __name__ == "__main__":
    main()
