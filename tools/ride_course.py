"""The ride's course for tools/make_ride_scene.py: two segments of trail between wooded banks,
each with a pool of hurdles and three flags that its course_layout behaviour places from a seed
when the ride starts and again whenever the segment leapfrogs ahead; plus the sky, the sun and
the rider's own bike.

Hurdle and flag positions written here are only where they wait before the first layout."""
import json

import forest_layout
from asset_paths import ROOT
from course_geometry import LANE_CENTRE, LANE_MAX, LANE_MIN, LENGTH, surface
from scene_parts import NEAR_FADE, renderer, sky, sun

SRC = json.loads((ROOT / "sources" / "meshes.json").read_text())
PATCHES = forest_layout.PATCHES
FOG_END = 560  # past this the fog hides everything, and the renderer draws nothing
FOREST_NEAR = FOG_END // 2  # metres: past this a forest stretch is drawn with its coarser trees
TRAIL_REACH = 350  # and its grass and pebbles, a pixel or two high by then, not at all
POOL = 40     # hurdles of each kind per segment

PARKED = [round(LANE_CENTRE), -40, 0]  # out of sight under the start until the first layout
HURDLE_NAMES = {"branch": "MEP_Con_branch", "pine": "pine_tree", "stone": "Rock_Mesh"}


def hurdle_pool(first_number):
    pool = []
    for kind, name in HURDLE_NAMES.items():
        for i in range(POOL):
            pool.append({"prefab": f"prefabs/ride/hurdle_{kind}.json", "name": f"{name}_{first_number + i}",
                         "transform": {"position": list(PARKED)}})
    return pool


def flag_row(name):
    return {"name": name, "children": [
        {"prefab": "prefabs/ride/flag.json", "name": f"Flag{i}", "transform": {"position": list(PARKED)}}
        for i in range(3)]}


def forest(index):
    """Stretches of forest on both banks and of grass on the trail, varied by a fixed pattern; the
    game makes their meshes at load from their recipes (tools/make_meshes.py)."""
    step = LENGTH / PATCHES
    children = []
    for k in range(PATCHES):
        z = round(k * step, 3)
        children.append({"name": f"trail{k}", "transform": {"position": [0, round(surface(z), 3), z]},
                         "components": [renderer(f"meshes/ride/lane_detail_{(k * 5 + index) % 3}.json",
                                                 far_distance=TRAIL_REACH)]})
    for side in ("left", "right"):
        for k in range(PATCHES):
            v = forest_layout.variant(index, side, k)
            z = round(k * step, 3)
            children.append({"name": f"{side}{k}", "transform": {"position": [0, round(surface(z), 3), z]},
                             "components": [renderer(f"meshes/ride/forest_{side}_{v}.json",
                                                     far_mesh=f"meshes/ride/forest_{side}_{v}_far.json",
                                                     far_distance=FOREST_NEAR)]})
    # Past the fog's end the stretches give way to an outline of their trees.
    children.append({"name": "Backdrop", "components": [renderer(f"meshes/ride/forest_backdrop_{index}.json")]})
    return {"name": "Forest", "children": children}


def flag_guide(name):
    """Signposts by the lane that a flag mission shows: flags ahead."""
    posts = []
    left, right = LANE_MIN - 8, LANE_MAX + 8  # just off the lane
    for i, (x, z) in enumerate(((left, 90), (right, 90), (left, 1480), (right, 1480))):
        posts.append({"name": f"Sign{i}", "transform": {"position": [x, round(surface(z), 3), z],
                                                        "euler": [0, 90 if x > LANE_CENTRE else -90, 0]},
                      "components": [renderer("meshes/ride/signpost.obj")]})
    return {"name": name, "children": posts}


def terrain():
    return {"name": "Terrain", "components": [
        {"type": "MeshCollider", "mesh": "meshes/ride/course_collider.obj"},
        renderer("meshes/ride/course_ground.json")]}


def layout(seed, start_clear, keep_out):
    return {"type": "course_layout", "seed": seed, "start_clear": start_clear, "keep_out": keep_out,
            "keep_out_width": 26, "keep_out_ahead": 200}


def dress_segment(segment, index, seed, start_clear, flags_path, keep_out):
    """Turns a bare segment (markers, finish volume, flag row, guide) into a course segment: its
    ground and forest first, its hurdle pool last, and the layout that places them."""
    segment["components"] = [dict(layout(seed, start_clear, keep_out), flags=flags_path)]
    segment["children"] = [terrain(), forest(index)] + segment["children"] + hurdle_pool(1 + (index - 1) * POOL)


def environment():
    # The fog takes the far tree line's colour, so the trees fade into it.
    return [sky(SRC["materials"]["world/backdrop"]["color"] + [1], 90, FOG_END), sun()]


def dress_rider(player):
    body = next(c for c in player["children"] if c["name"] == "Body")
    body.setdefault("children", []).append(
        {"name": "Bike", "components": [renderer("meshes/ride/bike_first_person.obj")]})


def dress_animals(scene):
    def find(objs, name):
        for o in objs:
            if o["name"] == name:
                return o
            hit = find(o.get("children", []), name)
            if hit:
                return hit
        return None

    bear = find(scene["objects"], "Bear")
    next(c for c in bear["children"] if c["name"] == "Body").setdefault("components", []).append(
        renderer("meshes/world/bear.obj"))
    bear["transform"]["euler"] = [0, 180, 0]  # facing the oncoming rider
    fox = find(scene["objects"], "Fox")
    next(c for c in fox["children"] if c["name"] == "Body").setdefault("components", []).append(
        renderer("meshes/world/fox.obj"))
    panda = find(scene["objects"], "Panda")
    # The creature is a trigger the rider runs into (the bear and the fox are solid): it fades out
    # of the camera's way.
    panda.setdefault("children", []).append(
        {"name": "Model", "components": [renderer("meshes/world/panda.obj", fade_distance=NEAR_FADE)]})
