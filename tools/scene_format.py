#!/usr/bin/env python3
"""Writes a scene as readable JSON: one line per component, objects nested by indentation."""
import json
import sys


def _line(value):
    return json.dumps(value, separators=(", ", ": "))


def format_object(obj, indent):
    pad = " " * indent
    keys = [k for k in obj if k not in ("components", "children")]
    head = ", ".join(f"{json.dumps(k)}: {_line(obj[k])}" for k in keys)
    parts = []
    if obj.get("components"):
        comps = (",\n").join(pad + "    " + _line(c) for c in obj["components"])
        parts.append(f'{pad}  "components": [\n{comps}\n{pad}  ]')
    if obj.get("children"):
        kids = (",\n").join(format_object(c, indent + 4) for c in obj["children"])
        parts.append(f'{pad}  "children": [\n{kids}\n{pad}  ]')
    if not parts:
        return pad + "{" + head + "}"
    return pad + "{" + head + ",\n" + ",\n".join(parts) + "\n" + pad + "}"


def format_scene(scene):
    keys = [k for k in scene if k != "objects"]
    head = "".join(f"  {json.dumps(k)}: {_line(scene[k])},\n" for k in keys)
    objs = ",\n".join(format_object(o, 4) for o in scene.get("objects", []))
    return "{\n" + head + '  "objects": [\n' + objs + "\n  ]\n}\n"


if __name__ == "__main__":
    for path in sys.argv[1:]:
        with open(path) as f:
            scene = json.load(f)
        with open(path, "w") as f:
            f.write(format_scene(scene))
