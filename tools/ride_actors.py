"""The ride scene's animals and camera helpers, added by tools/make_ride_scene.py.

The bear walks on the first course segment (it leapfrogs with it) and swipes with a "panda"
trigger that its attack clip brings out in front of it; the walk clip keeps that trigger tucked
away under the slope, so only an attacking bear is deadly. The fox has no collider: it chases,
it never blocks. It follows only ground named "Terrain", so the course surfaces carry that name.
"""

CLIPS = "anim/world/"
CLAWS_TUCKED = [0, -40, 0]  # under the slope, out of the rider's reach
CLAWS_OUT = [0, 1, 3]       # in front of the bear, facing the rider


def bear(on_slope):
    return {
        "name": "Bear", "transform": {"position": on_slope(985, 1650, 1.5)},
        "components": [
            {"type": "Rigidbody", "mass": 200, "constraints": 112},
            {"type": "CapsuleCollider", "radius": 1, "height": 3},
            {"type": "Animation", "clip": CLIPS + "bear_walk.json", "play_automatically": True},
            {"type": "bear_handle", "banda": "Player", "anim": "Course/Segment1/Bear",
             "walk": CLIPS + "bear_walk.json", "attack": CLIPS + "bear_attack.json"},
        ],
        "children": [
            {"name": "Body"},
            {"name": "Claws", "tag": "panda", "transform": {"position": CLAWS_TUCKED},
             "components": [{"type": "BoxCollider", "is_trigger": True, "size": [8, 4, 8]}]},
        ],
    }


def fox(on_slope, x, z):
    return {"name": "Fox", "transform": {"position": on_slope(x, z)},
            "components": [{"type": "foxxx", "mard": "Player"}],
            "children": [{"name": "Body"}]}


def camera_helpers(player):
    """A look-ahead target at the rider's height, and limits on the turns of the camera base."""
    player["children"].append(
        {"name": "LookTarget",
         "components": [{"type": "luk_at", "banda": "Player", "cameras": "Player/cb_cam/Head/MainCamera"}]})
    rig = next(c for c in player["children"] if c["name"] == "cb_cam")
    rig.setdefault("components", []).append(
        {"type": "clamp_angle", "min_x": -30, "max_x": 30, "min_y": -75, "max_y": 75})


def add_actors(scene, on_slope):
    objects = {o["name"]: o for o in scene["objects"]}
    player = objects["Player"]
    segments = {s["name"]: s for s in objects["Course"]["children"]}
    segments["Segment1"]["children"].append(bear(on_slope))
    x, _, z = player["transform"]["position"]
    scene["objects"].append(fox(on_slope, x, z - 30))
    camera_helpers(player)


def clips():
    """The bear's clips: walking bobs the body with the claws tucked; the attack brings them out."""
    walk = {"length": 1, "loop": True, "tracks": [
        {"path": "Body", "property": "position",
         "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 0.5, "value": [0, 0.2, 0]}, {"time": 1, "value": [0, 0, 0]}]},
        {"path": "Claws", "property": "position", "keys": [{"time": 0, "value": CLAWS_TUCKED}]}]}
    attack = {"length": 0.6, "loop": False, "tracks": [
        {"path": "Body", "property": "euler",
         "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 0.3, "value": [-25, 0, 0]}, {"time": 0.6, "value": [-10, 0, 0]}]},
        {"path": "Claws", "property": "position", "keys": [{"time": 0, "value": CLAWS_OUT}]}]}
    return {"bear_walk.json": walk, "bear_attack.json": attack}
