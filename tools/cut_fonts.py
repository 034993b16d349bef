#!/usr/bin/env python3
"""Cuts the game's fonts (assets/sources/fonts) down to the characters the game draws, into
assets/fonts: a phone downloads a few kilobytes of each instead of the whole of DejaVu.

The text the game can show is known: the strings of the scenes and prefabs (labels, the ads'
unit names the sandbox shows), the string literals of the code that draws the HUD, the menu and
the sandbox's ads, and the digits and signs of the numbers it writes. Every character of those
goes into both fonts; a test (tests/render/font_coverage_test.cpp) fails when the game can draw
one they lack. The outlines, their metrics and the names and licence text stay as they are; the
hinting, the kerning and the layout tables go, as the game's rasteriser reads none of them.

Needs fontTools (Debian: python3-fonttools), which tools/setup installs. The output is the same
bytes on every run. Writes into assets/, or the folder $SLOPEWOOD_ASSET_ROOT names."""
import json
import re
import sys
from pathlib import Path

from fontTools import subset
from fontTools.ttLib import TTFont

from asset_paths import ROOT

FONTS = ["DejaVuSans.ttf", "DejaVuSans-Bold.ttf"]
SOURCE = Path(__file__).resolve().parent.parent / "src"
# The code whose strings reach the screen: the game's parts, and the SDK stand-ins (the sandbox
# draws its own ads).
CODE = ["ride", "world", "frontend", "ads", "sdk"]
NUMBERS = "0123456789-."  # what the HUD's numbers are written with
LITERAL = re.compile(r'"((?:[^"\\\n]|\\.)*)"')
ESCAPE = re.compile(r"\\.")


def code_strings():
    for part in CODE:
        for file in sorted((SOURCE / part).rglob("*")):
            if file.suffix in (".h", ".cpp"):
                # Escapes (a newline, a quote) are no characters of their own on the screen.
                yield from (ESCAPE.sub("", m.group(1)) for m in LITERAL.finditer(file.read_text()))


def json_strings(value):
    if isinstance(value, str):
        yield value
    elif isinstance(value, list):
        for v in value:
            yield from json_strings(v)
    elif isinstance(value, dict):
        for v in value.values():
            yield from json_strings(v)


def scene_strings():
    for folder in ("scenes", "prefabs"):
        for file in sorted((ROOT / folder).rglob("*.json")):
            yield from json_strings(json.loads(file.read_text()))


def characters():
    text = set(NUMBERS)
    for s in list(code_strings()) + list(scene_strings()):
        text.update(c for c in s if c >= " ")
    return "".join(sorted(text))


def cut(source, target, text):
    options = subset.Options()
    options.layout_features = []
    options.hinting = False
    options.drop_tables += ["GPOS", "GSUB", "GDEF", "kern", "FFTM"]
    options.name_IDs = ["*"]  # the copyright, the licence and the names, as the licence asks
    options.name_languages = ["*"]
    options.notdef_outline = True  # a character it lacks draws as the box it always drew
    font = TTFont(source, recalcTimestamp=False)
    cutter = subset.Subsetter(options)
    cutter.populate(text=text)
    cutter.subset(font)
    target.parent.mkdir(parents=True, exist_ok=True)
    font.save(target, reorderTables=True)


def main():
    text = characters()
    for name in FONTS:
        cut(ROOT / "sources" / "fonts" / name, ROOT / "fonts" / name, text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
