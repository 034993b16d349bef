#!/usr/bin/env python3
"""Writes assets/scenes/ride.json: the player, the two course segments with what sits on them, the
camera rig, the VR canvas and the ads object. Positions on the slope are computed here so that
everything stays on the surface when the course geometry changes."""
import json
import math

import ride_course
from asset_paths import ROOT
from course_geometry import DROP, LANE_CENTRE as LANE_X, LENGTH, SLOPE, surface
from ride_actors import add_actors, clips
from scene_parts import BOLD as FONT

PITCH = math.degrees(math.atan(SLOPE))


def on_slope(x, z, up=0.0):
    return [x, round(surface(z) + up, 3), z]


def trigger(name, tag, position, size, euler=None):
    t = {"position": position}
    if euler:
        t["euler"] = euler
    return {"name": name, "tag": tag, "transform": t,
            "components": [{"type": "BoxCollider", "is_trigger": True, "size": size}]}


def segment(index, name, position, marker_tag, extra=()):
    """A course segment's own volumes, flags and signposts; ride_course dresses it with the rest."""
    mid = LENGTH / 2
    children = [
        trigger(f"Marker{index}", marker_tag, on_slope(LANE_X, mid, 5), [900, 60, 4]),
        # Below the whole surface: a rider that leaves the course falls into it.
        trigger(f"Finish{index}", "finish", on_slope(LANE_X, mid, -60), [4000, 20, LENGTH * 1.1], [PITCH, 0, 0]),
        ride_course.flag_row(f"Flags{index}"),
        ride_course.flag_guide(f"FlagGuide{index}"),
    ]
    return {"name": name, "transform": {"position": position}, "components": [], "children": children + list(extra)}


# The VR HUD's values, large enough to read in each eye of a phone in a viewer: each eye shows the
# whole canvas across most of its half of the screen.
VR_FONT = 56
VR_ROW = 72


def placed(x, y, w, h):
    return {"type": "RectTransform", "anchor_min": [0, 0], "anchor_max": [0, 0], "pivot": [0, 0],
            "position": [x, y], "size": [w, h]}


def text(name, x, y):
    return {"name": name, "components": [
        placed(x, y, 330, VR_ROW),
        {"type": "Text", "font": FONT, "font_size": VR_FONT, "color": [1, 1, 1, 1], "alignment": 3}]}


def icon(name, picture, x, y):
    """A value's icon, as the Simple HUD draws it beside the same value."""
    return {"name": name, "components": [
        placed(x, y + 6, 50, 60),
        {"type": "Image", "sprite": "textures/ride/" + picture, "color": [1, 1, 1, 1], "raycast_target": False}]}


def mission_panel(name, picture):
    return {"name": name, "components": [
        placed(860, 24, 400, VR_ROW + 24),
        {"type": "Image", "sprite": "textures/ride/vr_panel.png", "color": [1, 1, 1, 1]}],
        "children": [icon("Icon", picture, 20, 12), text("Text", 86, 12)]}


def style(picture=None, size=0, color=(1, 1, 1, 1), align=4):
    s = {"font": FONT, "font_size": size, "color": list(color), "alignment": align}
    if picture:
        # Buttons only: one picture for every state. Labels keep no background.
        s.update({"normal": picture, "hover": picture, "active": picture})
    return s


def controller():
    tex = "textures/ride/"
    snd = "sounds/ride/"
    fields = {
        "mat": "materials/ride/cover.json",
        "hit_flash": "materials/ride/hit_flash.json",
        "cnvs": "Canvas",
        "lvl_txt": "Canvas/LevelText", "speed_txt": "Canvas/SpeedText", "dis_txt": "Canvas/DistanceText",
        "health_txt": "Canvas/HealthText",
        "msn_dis_txt": "Canvas/MissionDistance/Text", "msn_blue_txt": "Canvas/MissionBlue/Text",
        "msn_red_txt": "Canvas/MissionRed/Text",
        "msn_dis": "Canvas/MissionDistance", "msn_blue": "Canvas/MissionBlue", "msn_red": "Canvas/MissionRed",
        "pehla_tota": "Course/Segment1", "dusra_tota": "Course/Segment2",
        "cb_cam": "Player/cb_cam",
        "countdown": snd + "countdown.ogg",
        "anim": "Player/Body", "sk": "anim/ride/sk.json",
        "laal_mat": ["materials/ride/flag_red.json", "materials/ride/flag_red_pole.json"],
        "neela_mat": ["materials/ride/flag_blue.json", "materials/ride/flag_blue_pole.json"],
        "laal_mesh": "meshes/ride/flag_pennant.obj", "neela_mesh": "meshes/ride/flag_banner.obj",
        "jhanday_": ["Course/Segment1/Flags1", "Course/Segment2/Flags2"],
        "cam1": "Player/cb_cam/Head/LeftEye", "cam2": "Player/cb_cam/Head/RightEye", "cam3": "Player/cb_cam/Head/MainCamera",
        "coll1": "Course/Segment1/FlagGuide1", "coll2": "Course/Segment2/FlagGuide2",
        "ghost": "Ghost",
        "three3": tex + "three.png", "two2": tex + "two.png", "one1": tex + "one.png",
        "tehni": snd + "tehni.ogg", "pine": snd + "pine.ogg", "watta": snd + "watta.ogg",
        "marne_ki_awaz": snd + "marne_ki_awaz.ogg", "flag_ki_awaz": snd + "flag_ki_awaz.ogg",
        "jeet_ki_awaz": snd + "jeet_ki_awaz.ogg",
    }
    for name in ["kala", "gstart_bg", "new_game", "redf", "bluf", "readyy", "goo", "successs", "gover", "gpaused",
                 "gpTxt", "goTxt", "title", "saadaLevel", "saadaKhabba", "saadaSajja", "saadaLine", "saadaDistance",
                 "saadaHealth", "saadaSpeed", "saadaFlagIconRed", "saadaFlagIconBlue", "saadaDistanceIcon", "ishara",
                 "ishara_ungli", "natija_bg"]:
        fields[name] = tex + name + ".png"
    fields.update({
        "pause": style(tex + "button_pause.png"),
        "menu": style(tex + "button_menu.png"),
        "restart": style(tex + "button_restart.png"),
        "resume": style(tex + "button_resume.png"),
        "share": style(tex + "button_share.png"),
        # Sizes in canvas units, read on the smallest phones: a value's digits and a text's
        # capitals stay at least 12 and 10 points tall where the canvas is shown at 0.45 points a
        # unit (640 x 360 points).
        "ls_laal": style(None, 36, (0.9, 0.15, 0.15, 1), 3),
        "ls_neela": style(None, 36, (0.15, 0.3, 0.9, 1), 3),
        "new_ls": style(None, 36, (0.1, 0.1, 0.1, 1), 3),
        "ls_score": style(None, 44, (1, 1, 1, 1), 4),
        "ls_scoreLevel": style(None, 46, (0.1, 0.1, 0.1, 1), 4),
        "loadText": style(None, 36, (1, 1, 1, 1), 4),
        "natija_label": style(None, 36, (0.96, 0.91, 0.8, 1), 3),
        "natija_value": style(None, 44, (1, 1, 1, 1), 5),
        "natija_end": style(None, 36, (1, 0.62, 0.3, 1), 4),
        "natija_new": style(None, 44, (0.98, 0.78, 0.2, 1), 4),
        "ls_note": style(None, 28, (0.1, 0.1, 0.1, 1), 4),
    })
    return {"type": "controller", **fields}


def scene():
    start_z = 30.0
    player = {
        "name": "Player", "tag": "Player",
        "transform": {"position": on_slope(LANE_X, start_z, 1.1)},
        "components": [
            controller(),
            {"type": "FirstPersonBodyController", "cam": "Player",
             "movementSettings": {"ForwardSpeed": 75, "RunMultiplier": 1, "JumpForce": 60},
             "advancedSettings": {"groundCheckDistance": 0.1, "stickToGroundHelperDistance": 0.5}},
            # Mass and drag set the cruise: the drive's impulse against drag 5 on the ground holds
            # the rider just under the target speed.
            {"type": "Rigidbody", "mass": 9.45, "constraints": 112},
            {"type": "CapsuleCollider", "radius": 0.5, "height": 2},
            {"type": "AudioSource"},
        ],
        "children": [
            {"name": "Body", "components": [{"type": "Animation"}]},
            # Wind and rolling, following the rider's speed.
            {"name": "Hawa", "components": [
                {"type": "AudioSource", "clip": "sounds/ride/hawa_ki_awaz.ogg", "volume": 0, "loop": True,
                 "play_on_awake": True},
                {"type": "raftar_ki_awaz", "rb": "Player"}]},
            # Pitched down the slope, so the trail ahead fills the view.
            {"name": "cb_cam", "transform": {"position": [0, 1.3, 0], "euler": [10, 0, 0]}, "children": [
                # The controller enables the look control or the stereo camera here by mode.
                {"name": "Head", "components": [
                    {"type": "Camera", "near_clip": 0.3, "far_clip": 1000},
                    {"type": "StereoCamera", "enabled": False},
                    {"type": "FPSMoseLook"},
                ], "children": [
                    {"name": "LeftEye", "transform": {"position": [-0.032, 0, 0]}},
                    {"name": "RightEye", "transform": {"position": [0.032, 0, 0]}},
                    {"name": "MainCamera"},
                ]},
            ]},
        ],
    }
    # The course content (ground, forest, hurdle pools, flags) comes from ride_course.
    seg1 = segment(1, "Segment1", [0, 0, 0], "one1")
    creature = trigger("Panda", "panda", on_slope(930, 1950, 1.5), [4, 3, 4])
    seg2 = segment(2, "Segment2", [0, -DROP, LENGTH], "two2", [creature])
    # A screen canvas: the stereo camera shows it in front of each eye.
    # A dark board behind the running values, so they read against the sky.
    board = {"name": "StatsBoard", "components": [
        placed(20, 24, 440, 4 * VR_ROW + 24),
        {"type": "Image", "sprite": "textures/ride/vr_panel.png", "color": [1, 1, 1, 1], "raycast_target": False}]}
    rows = [("Level", "saadaLevel.png"), ("Speed", "saadaSpeed.png"), ("Distance", "saadaDistance.png"),
            ("Health", "saadaHealth.png")]
    values = []
    for i, (what, picture) in enumerate(rows):
        y = 36 + i * VR_ROW
        values += [icon(what + "Icon", picture, 40, y), text(what + "Text", 106, y)]
    canvas = {"name": "Canvas", "components": [{"type": "Canvas", "render_mode": 0}], "children": [board, *values,
        mission_panel("MissionDistance", "saadaDistanceIcon.png"), mission_panel("MissionBlue", "saadaFlagIconBlue.png"),
        mission_panel("MissionRed", "saadaFlagIconRed.png")]}
    # The same ads settings as the menu's; whichever scene comes first keeps its copy.
    ads = {"name": "AdsManager", "components": [
        # Bottom left: clear of the HUD's columns and of the pause and game-over panels on the right.
        {"type": "AdsController", "topLefbigbanner": False, "topRightbigbanner": False,
         "bottomRightbigbanner": False, "bottomLeftbigbanner": True,
         "intertitial_Id": "slopewood/interstitial", "rewarded_Id": "slopewood/rewarded",
         "banner_Id": "slopewood/banner", "isTesting": False, "openAd_Id": "slopewood/app-open",
         "testDeviceIds": ["SIMULATOR", "sandbox-device-7f3a"], "requestKeyword": "game"},
        {"type": "CustomEvents"},
        {"type": "FallbackAdsManager", "gameId": "4410573", "nonRewardedPlacement": "Interstitial_Android",
         "testMode": True}]}
    sound = {"name": "SoundSwitch", "components": [{"type": "audio_controller"}]}
    # The best ride on the course, ridden beside the player: drawn translucent, in nothing else.
    ghost = {"name": "Ghost", "active": False, "transform": {"position": player["transform"]["position"]},
             "components": [{"type": "ghost_rider", "view": "Player/cb_cam/Head", "rider": "Player",
                             "marker": "textures/ride/ghost_marker.png",
                             "marker_text": style(None, 22, (1, 1, 1, 1), 3)}],
             "children": [{"name": "Model", "transform": {"position": [0, -1.1, 0]}, "components": [
                 {"type": "MeshRenderer", "mesh": "meshes/world/rider_on_bike.obj",
                  "materials": ["materials/ride/ghost.json"]}]}]}
    # The controller flashes a hit at the view's edges and fades the view in and out through these
    # materials' alpha; the fade's cover comes last, over the flash.
    flash = {"name": "HitFlash", "components": [{"type": "ViewCover", "material": "materials/ride/hit_flash.json"}]}
    cover = {"name": "Cover", "components": [{"type": "ViewCover", "material": "materials/ride/cover.json"}]}
    ride = {"name": "ride",
            "objects": [ads, player, ghost, {"name": "Course", "children": [seg1, seg2]}, canvas, sound, flash,
                        cover]}
    add_actors(ride, on_slope)
    ride_course.dress_segment(seg1, 1, 1101, 320, "Course/Segment1/Flags1", ["Course/Segment1/Bear"])
    ride_course.dress_segment(seg2, 2, 2202, 0, "Course/Segment2/Flags2", ["Course/Segment2/Panda"])
    ride_course.dress_rider(player)
    ride_course.dress_animals(ride)
    ride["objects"] += ride_course.environment()
    return ride


if __name__ == "__main__":
    (ROOT / "scenes" / "ride.json").write_text(json.dumps(scene(), indent=1) + "\n")
    for name, clip in clips().items():
        (ROOT / "anim" / "world" / name).write_text(json.dumps(clip, indent=1) + "\n")
