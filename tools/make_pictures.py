#!/usr/bin/env python3
"""Draws every picture of the HUD and the menu from assets/sources/pictures.json, in one style:
cream and wood panels, forest greens, an orange accent, bold white lettering with a dark edge.

Needs Pillow (Debian: python3-pil); run tools/make_assets, which checks for it."""
import json
import math
import sys

from PIL import Image, ImageDraw, ImageFilter, ImageFont

from asset_paths import ROOT
from pngkit import save_image

SRC = json.loads((ROOT / "sources" / "pictures.json").read_text())
PAL = {k: tuple(v) for k, v in SRC["palette"].items()}
BOLD = str(ROOT / SRC["font"])
SS = 4  # drawn this many times larger, then scaled down: smooth edges


def col(name, alpha=255):
    c = PAL.get(name, None) if isinstance(name, str) else tuple(name)
    c = c if c is not None else (255, 0, 255)
    return c[:3] + ((c[3],) if len(c) > 3 else (alpha,))


def font(px):
    return ImageFont.truetype(BOLD, max(1, int(px)))


class Pic:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.flat = None  # the one colour of a picture that varies only in its opacity
        self.img = Image.new("RGBA", (w * SS, h * SS), (0, 0, 0, 0))
        self.d = ImageDraw.Draw(self.img)

    def s(self, *v):
        return [x * SS for x in v]

    def layer(self):
        return Pic(self.w, self.h)

    def paste(self, other):
        self.img = Image.alpha_composite(self.img, other.img)
        self.d = ImageDraw.Draw(self.img)

    def shadow(self, draw, offset=(0, 4), blur=6, alpha=110):
        """Draws `draw(pic)` as a soft shadow under what follows."""
        sh = self.layer()
        draw(sh)
        a = sh.img.split()[3].point(lambda v: v * alpha // 255)
        black = Image.new("RGBA", sh.img.size, (10, 20, 14, 0))
        black.putalpha(a)
        black = black.filter(ImageFilter.GaussianBlur(blur * SS))
        moved = Image.new("RGBA", sh.img.size, (0, 0, 0, 0))
        moved.paste(black, (offset[0] * SS, offset[1] * SS))
        self.img = Image.alpha_composite(self.img, moved)
        self.d = ImageDraw.Draw(self.img)

    def _translucent(self, fill):
        return fill is not None and len(fill) > 3 and fill[3] < 255 and self.img.getbbox() is not None

    def _blended(self, draw):
        """Draws on a clear layer and lays it over: translucent shapes blend, not replace."""
        top = self.layer()
        draw(top)
        self.paste(top)

    def rrect(self, box, r, fill=None, outline=None, width=0):
        if self._translucent(fill) or self._translucent(outline):
            return self._blended(lambda q: q.rrect(box, r, fill, outline, width))
        x0, y0, x1, y1 = box
        self.d.rounded_rectangle(self.s(x0, y0, x1, y1), radius=r * SS, fill=fill, outline=outline,
                                 width=int(width * SS))

    def ellipse(self, box, fill=None, outline=None, width=0):
        if self._translucent(fill):
            return self._blended(lambda q: q.ellipse(box, fill, outline, width))
        self.d.ellipse(self.s(*box), fill=fill, outline=outline, width=int(width * SS))

    def poly(self, pts, fill=None, outline=None):
        if self._translucent(fill):
            return self._blended(lambda q: q.poly(pts, fill, outline))
        self.d.polygon([(x * SS, y * SS) for x, y in pts], fill=fill, outline=outline)

    def line(self, pts, fill, width):
        self.d.line([(x * SS, y * SS) for x, y in pts], fill=fill, width=int(width * SS), joint="curve")
        for x, y in (pts[0], pts[-1]):
            r = width / 2
            self.ellipse((x - r, y - r, x + r, y + r), fill=fill)

    def arc(self, box, start, end, fill, width):
        self.d.arc(self.s(*box), start, end, fill=fill, width=int(width * SS))

    def text(self, centre, txt, size, fill="white", edge="ink", edge_w=None, anchor="mm"):
        f = font(size * SS)
        ew = size * 0.09 if edge_w is None else edge_w
        self.d.text((centre[0] * SS, centre[1] * SS), txt, font=f, fill=col(fill), anchor=anchor,
                    stroke_width=int(ew * SS), stroke_fill=col(edge) if ew > 0 else None)

    def fit_text(self, centre, txt, size, max_w, shadow=False, **kw):
        while size > 8 and font(size * SS).getlength(txt) > max_w * SS:
            size -= 1
        if shadow:
            self.shadow(lambda q: q.text(centre, txt, size, **kw), (0, max(2, int(size * 0.06))), max(2, size * 0.06),
                        150)
        self.text(centre, txt, size, **kw)

    def save(self, rel, colours):
        out = ROOT / rel
        out.parent.mkdir(parents=True, exist_ok=True)
        small = self.img.resize((self.w, self.h), Image.LANCZOS)
        if self.flat is not None:
            # Resampling rounds the colour a little apart where it is nearly clear: kept exact, the
            # picture has no more colours than opacities, which a palette holds without loss.
            opacity = small.getchannel("A")
            small = Image.new("RGBA", small.size, self.flat)
            small.putalpha(opacity)
        save_image(small, out, colours)


# --- pieces of the style -----------------------------------------------------------------

def wood_panel(p, box, r, light=False):
    """A cream board in a wooden frame: the panels of the mission screen, pause and menus."""
    x0, y0, x1, y1 = box
    p.shadow(lambda q: q.rrect(box, r, fill=(0, 0, 0, 255)), (0, 6), 8, 120)
    p.rrect(box, r, fill=col("wood_dark"))
    b = max(6, min(x1 - x0, y1 - y0) * 0.035)
    p.rrect((x0 + b * 0.35, y0 + b * 0.35, x1 - b * 0.35, y1 - b * 0.35), r * 0.9, fill=col("wood"))
    inner = (x0 + b, y0 + b, x1 - b, y1 - b)
    p.rrect(inner, max(2, r - b), fill=col("cream_light" if light else "cream"))
    # A lighter inner edge, so the board stands out of its frame.
    p.rrect(inner, max(2, r - b), outline=col("cream_dark", 150), width=max(1, b * 0.25))
    return inner


def dark_panel(p, box, r, alpha=190):
    p.rrect(box, r, fill=col("night", alpha), outline=col("moss", 200), width=2)


def badge(p, box, fill, edge="ink"):
    x0, y0, x1, y1 = box
    p.shadow(lambda q: q.rrect(box, (x1 - x0) * 0.22, fill=(0, 0, 0, 255)), (0, 3), 3, 120)
    p.rrect(box, (x1 - x0) * 0.22, fill=col(edge))
    b = (x1 - x0) * 0.06
    p.rrect((x0 + b, y0 + b, x1 - b, y1 - b), (x1 - x0) * 0.18, fill=col(fill))
    hl = p.layer()
    hl.rrect((x0 + b * 2, y0 + b * 2, x1 - b * 2, y0 + (y1 - y0) * 0.45), (x1 - x0) * 0.14, fill=(255, 255, 255, 45))
    p.paste(hl)


def round_button(p, box, fill="orange"):
    x0, y0, x1, y1 = box
    p.shadow(lambda q: q.ellipse(box, fill=(0, 0, 0, 255)), (0, 3), 3, 130)
    p.ellipse(box, fill=col("ink"))
    b = (x1 - x0) * 0.06
    p.ellipse((x0 + b, y0 + b, x1 - b, y1 - b), fill=col(fill + "_dark"))
    p.ellipse((x0 + b, y0 + b, x1 - b, y1 - b * 2.2), fill=col(fill))
    hl = p.layer()
    hl.ellipse((x0 + b * 2.5, y0 + b * 1.8, x1 - b * 2.5, y0 + (y1 - y0) * 0.5), fill=(255, 255, 255, 50))
    p.paste(hl)


def flag_icon(p, box, colour, pole="ink", shape="banner"):
    """A flag on its pole: a waving banner, or a pennant (a triangle), so that a red flag and a blue
    one differ in shape as well as in colour."""
    x0, y0, x1, y1 = box
    w, h = x1 - x0, y1 - y0
    px = x0 + w * 0.22
    p.line([(px, y0 + h * 0.08), (px, y1 - h * 0.04)], col(pole), w * 0.09)
    top, bot = y0 + h * 0.1, y0 + h * 0.58
    if shape == "pennant":
        tip = (px + w * 0.74, (top + bot) / 2)
        p.poly([(px, top - h * 0.02), tip, (px, bot + h * 0.02)], fill=col("ink"))
        p.poly([(px + w * 0.04, top + h * 0.05), (tip[0] - w * 0.1, tip[1]), (px + w * 0.04, bot - h * 0.05)],
               fill=col(colour))
        return
    pts = [(px, top)]
    for i in range(9):
        t = i / 8
        pts.append((px + w * 0.72 * t, top + h * 0.05 * math.sin(t * 6.3) + (bot - top) * 0.1 * t))
    pts += [(px + w * 0.72, bot - h * 0.05), (px, bot)]
    p.poly(pts, fill=col("ink"))
    inset = [(x + (w * 0.03 if x > px else w * 0.04), y + (h * 0.035 if y < (top + bot) / 2 else -h * 0.035))
             for x, y in pts]
    p.poly(inset, fill=col(colour))


def ghost_icon(p, box):
    """The ghost rider's marker: a pale round-headed ghost with dark eyes."""
    x0, y0, x1, y1 = box
    w, h = x1 - x0, y1 - y0
    body = [(x0 + w * 0.5 + w * 0.38 * math.cos(math.pi * i / 20), y0 + h * 0.42 - h * 0.38 * math.sin(math.pi * i / 20))
            for i in range(21)]
    hem = [(x0 + w * (0.12 + 0.76 * i / 12), y1 - h * (0.06 + 0.08 * (i % 2))) for i in range(13)]
    outline = body + list(reversed(hem))
    p.poly(outline, fill=col("ink"))
    inner = [(x0 + w / 2 + (x - x0 - w / 2) * 0.86, y0 + h * 0.5 + (y - y0 - h * 0.5) * 0.86) for x, y in outline]
    p.poly(inner, fill=col("ghost"))
    for ex in (0.38, 0.62):
        p.ellipse((x0 + w * (ex - 0.07), y0 + h * 0.3, x0 + w * (ex + 0.07), y0 + h * 0.46), fill=col("ink"))


def chequer_flag(p, box):
    x0, y0, x1, y1 = box
    w, h = x1 - x0, y1 - y0
    px = x0 + w * 0.2
    p.line([(px, y0 + h * 0.08), (px, y1 - h * 0.04)], col("white"), w * 0.09)
    fx0, fy0, fx1, fy1 = px + w * 0.04, y0 + h * 0.1, x1 - w * 0.05, y0 + h * 0.56
    p.rrect((fx0 - 2, fy0 - 2, fx1 + 2, fy1 + 2), 2, fill=col("ink"))
    n, m = 4, 3
    for i in range(n):
        for j in range(m):
            c = "white" if (i + j) % 2 == 0 else "ink"
            p.d.rectangle(p.s(fx0 + (fx1 - fx0) * i / n, fy0 + (fy1 - fy0) * j / m,
                              fx0 + (fx1 - fx0) * (i + 1) / n, fy0 + (fy1 - fy0) * (j + 1) / m), fill=col(c))


def heart(p, box, fill):
    x0, y0, x1, y1 = box
    w, h = x1 - x0, y1 - y0
    pts = []
    for i in range(60):
        t = 2 * math.pi * i / 60
        x = 16 * math.sin(t) ** 3
        y = 13 * math.cos(t) - 5 * math.cos(2 * t) - 2 * math.cos(3 * t) - math.cos(4 * t)
        pts.append((x0 + w / 2 + x / 34 * w, y0 + h * 0.45 - y / 34 * h))
    p.poly(pts, fill=col("ink"))
    inner = [(x0 + w / 2 + (x - x0 - w / 2) * 0.84, y0 + h * 0.45 + (y - y0 - h * 0.45) * 0.84) for x, y in pts]
    p.poly(inner, fill=col(fill))


def gauge(p, box):
    x0, y0, x1, y1 = box
    w = x1 - x0
    cx, cy, r = (x0 + x1) / 2, y0 + (y1 - y0) * 0.62, w * 0.44
    p.arc((cx - r, cy - r, cx + r, cy + r), 150, 390, col("ink"), w * 0.16)
    p.arc((cx - r, cy - r, cx + r, cy + r), 152, 250, col("green_light"), w * 0.1)
    p.arc((cx - r, cy - r, cx + r, cy + r), 250, 330, col("gold"), w * 0.1)
    p.arc((cx - r, cy - r, cx + r, cy + r), 330, 388, col("red"), w * 0.1)
    a = math.radians(-40)
    p.line([(cx, cy), (cx + r * 0.8 * math.cos(a), cy + r * 0.8 * math.sin(a))], col("ink"), w * 0.12)
    p.line([(cx, cy), (cx + r * 0.8 * math.cos(a), cy + r * 0.8 * math.sin(a))], col("white"), w * 0.06)
    p.ellipse((cx - w * 0.08, cy - w * 0.08, cx + w * 0.08, cy + w * 0.08), fill=col("white"), outline=col("ink"),
              width=w * 0.03)


def trail_icon(p, box):
    """Distance: a trail running into the distance."""
    x0, y0, x1, y1 = box
    w, h = x1 - x0, y1 - y0
    road = [(x0 + w * 0.05, y1 - h * 0.06), (x1 - w * 0.05, y1 - h * 0.06), (x0 + w * 0.58, y0 + h * 0.1),
            (x0 + w * 0.42, y0 + h * 0.1)]
    p.poly(road, fill=col("ink"))
    inner = [(x0 + w * 0.14, y1 - h * 0.12), (x1 - w * 0.14, y1 - h * 0.12), (x0 + w * 0.545, y0 + h * 0.17),
             (x0 + w * 0.455, y0 + h * 0.17)]
    p.poly(inner, fill=col("trail"))
    for t0, t1 in ((0.2, 0.32), (0.45, 0.58), (0.72, 0.88)):
        p.line([(x0 + w / 2, y0 + h * (0.15 + t0 * 0.8)), (x0 + w / 2, y0 + h * (0.15 + t1 * 0.8))], col("cream"),
               w * (0.03 + 0.06 * t1))


def rounded_corners(p, w, h, r):
    """Keeps the picture inside an icon's rounded corners, with a dark edge."""
    mask = Image.new("L", p.img.size, 0)
    ImageDraw.Draw(mask).rounded_rectangle(p.s(2, 2, w - 2, h - 2), radius=r * SS, fill=255)
    clipped = Image.new("RGBA", p.img.size, (0, 0, 0, 0))
    clipped.paste(p.img, (0, 0), mask)
    p.img, p.d = clipped, ImageDraw.Draw(clipped)
    p.rrect((2, 2, w - 2, h - 2), r, outline=col("ink"), width=w * 0.03)


def pine_shape(p, cx, base, height, fill):
    tiers = 4
    for i in range(tiers):
        t0 = i / tiers
        wv = height * 0.42 * (1 - t0 * 0.7)
        yb = base - height * (0.12 + t0 * 0.62)
        yt = yb - height * 0.42
        p.poly([(cx - wv, yb), (cx + wv, yb), (cx, yt)], fill=fill)
    p.d.rectangle(p.s(cx - height * 0.04, base - height * 0.14, cx + height * 0.04, base), fill=fill)


def key_cap(p, box, mark):
    """A keyboard key, cream with an ink edge and a darker front: a letter, a word or an arrow."""
    x0, y0, x1, y1 = box
    h = y1 - y0
    p.rrect(box, h * 0.18, fill=col("ink"))
    p.rrect((x0 + h * 0.06, y0 + h * 0.06, x1 - h * 0.06, y1 - h * 0.06), h * 0.14, fill=col("cream_dark"))
    p.rrect((x0 + h * 0.06, y0 + h * 0.06, x1 - h * 0.06, y1 - h * 0.2), h * 0.14, fill=col("cream_light"))
    cx, cy, s = (x0 + x1) / 2, y0 + h * 0.43, h * 0.2
    if mark in ("left", "right"):
        d = -1 if mark == "left" else 1
        p.poly([(cx + d * s, cy), (cx - d * s * 0.7, cy - s), (cx - d * s * 0.7, cy + s)], fill=col("ink"))
    else:
        p.fit_text((cx, cy), mark, h * 0.42, (x1 - x0) * 0.75, fill="ink", edge="ink", edge_w=0)


def pad_stick(p, box):
    """A gamepad's thumbstick seen from above, with the sideways push that steers."""
    x0, y0, x1, y1 = box
    cx, cy, r = (x0 + x1) / 2, (y0 + y1) / 2, (y1 - y0) / 2
    p.ellipse((cx - r, cy - r, cx + r, cy + r), fill=col("ink"))
    p.ellipse((cx - r * 0.82, cy - r * 0.82, cx + r * 0.82, cy + r * 0.82), fill=col("wood_dark"))
    p.ellipse((cx - r * 0.48, cy - r * 0.56, cx + r * 0.48, cy + r * 0.4), fill=col("ink"))
    for d in (-1, 1):
        p.poly([(cx + d * r * 0.98, cy - r * 0.08), (cx + d * r * 0.7, cy - r * 0.3), (cx + d * r * 0.7, cy + r * 0.14)],
               fill=col("cream_light"))


def pause_bars(p, cx, cy, s):
    """The pause mark: two upright white bars edged in ink."""
    for dx in (-0.45, 0.45):
        p.rrect((cx + dx * s - s * 0.28, cy - s * 0.8, cx + dx * s + s * 0.28, cy + s * 0.8), s * 0.12,
                fill=col("white"), outline=col("ink"), width=s * 0.1)


def screen_half(p, box, side):
    """A phone held sideways with a fingertip on one half of its screen, which leans the rider that way."""
    x0, y0, x1, y1 = box
    h = y1 - y0
    p.rrect(box, h * 0.2, fill=col("ink"))
    sx0, sy0, sx1, sy1 = x0 + h * 0.16, y0 + h * 0.1, x1 - h * 0.16, y1 - h * 0.1
    p.rrect((sx0, sy0, sx1, sy1), h * 0.06, fill=col("wood_dark"))
    mid = (sx0 + sx1) / 2
    half = (sx0, sy0, mid - h * 0.02, sy1) if side == "left" else (mid + h * 0.02, sy0, sx1, sy1)
    p.rrect(half, h * 0.06, fill=col("cream_light"))
    cx, cy, r = (half[0] + half[2]) / 2, (sy0 + sy1) / 2, h * 0.17
    p.ellipse((cx - r, cy - r, cx + r, cy + r), fill=col("orange"), outline=col("ink"), width=h * 0.04)


def pad_button(p, box, letter, fill):
    x0, y0, x1, y1 = box
    round_button(p, box, fill)
    p.text(((x0 + x1) / 2, (y0 + y1) / 2 - (y1 - y0) * 0.04), letter, (y1 - y0) * 0.48, "white", "ink")


def controls(p, w, h, groups):
    """Key groups side by side on a board, each with its word beneath: how to play without tilt."""
    inner = wood_panel(p, (6, 6, w - 6, h - 10), h * 0.2)
    cap, gap, between = h * 0.4, h * 0.06, h * 0.5

    def width_of(k):  # "|" is a thin rule between keyboard and gamepad
        if k == "|":
            return cap * 0.5
        if k.startswith("touch:"):
            return cap * 1.9
        return cap * (1.5 if len(k) > 1 and k not in ("left", "right", "stick", "pause") and not k.startswith("pad:")
                      else 1)

    widths = [sum(width_of(k) for k in g["keys"]) + gap * (len(g["keys"]) - 1) for g in groups]
    x = (w - sum(widths) - between * (len(groups) - 1)) / 2
    top = inner[1] + (inner[3] - inner[1]) * 0.1
    for g, width in zip(groups, widths):
        start = x
        for k in g["keys"]:
            kw = width_of(k)
            if k == "|":
                p.rrect((x + kw / 2 - 1.5, top + cap * 0.15, x + kw / 2 + 1.5, top + cap * 0.85), 1.5,
                        fill=col("cream_dark"))
            elif k == "stick":
                pad_stick(p, (x, top, x + kw, top + cap))
            elif k.startswith("pad:"):
                # A gamepad's A is green, its B red.
                pad_button(p, (x, top, x + kw, top + cap), k[4:], "green_btn" if k[4:] == "A" else "red")
            elif k.startswith("touch:"):
                screen_half(p, (x, top, x + kw, top + cap), k[6:])
            elif k == "pause":
                round_button(p, (x, top, x + kw, top + cap))
                pause_bars(p, x + kw / 2, top + cap * 0.48, cap * 0.24)
            else:
                key_cap(p, (x, top, x + kw, top + cap), k)
            x += kw + gap
        x = start + width
        p.text((start + width / 2, inner[3] - (inner[3] - inner[1]) * 0.2), g["label"], h * 0.16, "green_dark",
               "cream_light", h * 0.01)
        x += between


def forest_scene(p, w, h, horizon=0.52, trail=True, seed=1):
    """The game's world in a picture: sky, misty ridges of pines and the trail running into them."""
    import random
    rng = random.Random(seed)
    top, low = col("sky_top"), col("sky_low")
    for y in range(h):
        t = min(1, y / (h * horizon))
        c = tuple(int(top[i] + (low[i] - top[i]) * t) for i in range(3)) + (255,)
        p.d.rectangle(p.s(0, y, w, y + 1), fill=c)
    layers = [("ridge_far", 0.50, 0.10), ("ridge_mid", 0.58, 0.14), ("ridge_near", 0.68, 0.2), ("forest", 0.8, 0.28)]
    for li, (name, y_frac, size) in enumerate(layers):
        base = h * y_frac
        p.d.rectangle(p.s(0, base, w, h), fill=col(name))
        x = -20
        while x < w + 20:
            tree_h = h * size * rng.uniform(0.7, 1.15)
            pine_shape(p, x, base + h * 0.02, tree_h, col(name))
            x += tree_h * rng.uniform(0.28, 0.5)
    if trail:
        p.poly([(w * 0.49, h * 0.6), (w * 0.51, h * 0.6), (w * 0.85, h), (w * 0.15, h)], fill=col("trail"))
        p.poly([(w * 0.497, h * 0.6), (w * 0.503, h * 0.6), (w * 0.6, h), (w * 0.4, h)], fill=col("trail_dark", 120))
        for side in (-1, 1):
            for k in range(7):
                t = (k + 1) / 8
                y = h * 0.6 + (h * 0.4) * t * t
                x = w * 0.5 + side * (w * 0.01 + w * 0.35 * t * t)
                ph = h * 0.05 * t * t + 2
                p.line([(x, y), (x, y - ph)], col("orange"), max(1.5, ph * 0.12))


# --- the pictures ------------------------------------------------------------------------
# One drawing function per picture kind, each given the picture, its size and its recipe.

def draw_tint(p, w, h, recipe):
    p.d.rectangle(p.s(0, 0, w, h), fill=col(recipe["colour"], recipe["alpha"]))


def draw_scene(p, w, h, recipe):
    forest_scene(p, w, h, seed=recipe.get("seed", 1), trail=recipe.get("trail", True))
    if recipe.get("title"):
        p.fit_text((w / 2, h * 0.2), recipe["title"], h * 0.13, w * 0.9, True, fill="white", edge="green_dark",
                   edge_w=h * 0.012)


def fill_with_alpha(p, w, h, colour, alpha):
    """The whole picture in one colour, its opacity the grey picture `alpha` at the picture's size."""
    c = Image.new("RGBA", (w, h), col(colour))
    c.putalpha(alpha)
    p.img = c.resize((w * SS, h * SS))
    p.flat = col(colour)
    p.d = ImageDraw.Draw(p.img)


def draw_vignette(p, w, h, recipe):
    v = Image.new("L", (w, h), 0)
    vd = ImageDraw.Draw(v)
    for i in range(60):
        a = int(recipe["alpha"] * (1 - i / 60) ** 1.6)
        vd.rounded_rectangle((i * w / 150, i * h / 150, w - i * w / 150, h - i * h / 150), radius=40,
                             outline=a, width=int(w / 150) + 1)
    fill_with_alpha(p, w, h, recipe["colour"], v.filter(ImageFilter.GaussianBlur(12)))


def draw_edges(p, w, h, recipe):
    # Strongest at the edges, clear from `reach` of each side inwards; corners as strong as edges.
    reach = recipe.get("reach", 0.4)
    v = Image.new("L", (w, h), 0)
    for y in range(h):
        fy = min(y + 0.5, h - y - 0.5) / (h * reach)
        for x in range(w):
            f = min(fy, min(x + 0.5, w - x - 0.5) / (w * reach))
            v.putpixel((x, y), int(recipe["alpha"] * max(0.0, 1 - f) ** 1.6))
    fill_with_alpha(p, w, h, recipe["colour"], v)


def draw_wood_panel(p, w, h, recipe):
    m = recipe.get("margin", 8)
    inner = wood_panel(p, (m, m, w - m, h - m * 1.6), recipe.get("radius", 24), recipe.get("light", False))
    if recipe.get("header"):
        hy = inner[1] + recipe.get("header_y", 48)
        k = recipe.get("header_scale", 1)  # small boards need a larger pill to stay legible
        p.rrect((w * 0.26, hy - h * 0.1 * k, w * 0.74, hy + h * 0.1 * k), h * 0.08 * k, fill=col("green"))
        p.fit_text((w / 2, hy), recipe["header"], h * 0.12 * k, w * 0.44, fill="cream_light", edge="green_dark")
    if recipe.get("big"):
        p.fit_text((w / 2, h / 2), recipe["big"], h * 0.42, w * 0.8, True, fill=recipe["colour"], edge="ink",
                   edge_w=h * 0.03)
    if recipe.get("sub"):
        p.text((w / 2, h * recipe.get("sub_y", 0.78)), recipe["sub"], h * 0.11, "ink", "ink", 0)


def draw_digit(p, w, h, recipe):
    m = w * 0.06
    badge(p, (m, m, w - m, h - m), recipe["colour"])
    p.shadow(lambda q: q.text((w / 2, h * 0.52), recipe["text"], h * 0.7, "white", "ink"), (0, 3), 3, 150)
    p.text((w / 2, h * 0.52), recipe["text"], h * 0.7, "white", "ink", h * 0.05)


def draw_title_text(p, w, h, recipe):
    p.fit_text((w / 2, h / 2), recipe["text"], h * 0.8, w * 0.96, True, fill=recipe.get("colour", "white"),
               edge=recipe.get("edge", "ink"), edge_w=h * 0.06)


def draw_logo(p, w, h, recipe):
    dark_panel(p, (4, 4, w - 4, h - 4), h * 0.12, 0)
    for i, (dx, s) in enumerate(((-0.36, 0.8), (-0.3, 1.0))):
        pine_shape(p, w * (0.5 + dx), h * 0.7, h * 0.6 * s, col("green" if i else "green_dark"))
    p.fit_text((w * 0.58, h * 0.44), recipe["text"], h * 0.26, w * 0.62, True, fill="white", edge="green_dark",
               edge_w=h * 0.025)
    p.fit_text((w * 0.58, h * 0.72), recipe["sub"], h * 0.11, w * 0.6, fill="gold", edge="ink", edge_w=h * 0.012)


def draw_success(p, w, h, recipe):
    p.rrect((6, 6, w - 6, h - 6), w * 0.06, fill=col("night", 170))
    # With a board for the run's results below (`results`: where it starts, a share of the
    # height), the medal and the lines move up to make room.
    board = recipe.get("results")
    cx, cy, r = (w / 2, h * 0.19, w * 0.16) if board else (w / 2, h * 0.34, w * 0.26)
    for i in range(16):
        a = 2 * math.pi * i / 16
        p.poly([(cx, cy), (cx + math.cos(a - 0.1) * r * 2.2, cy + math.sin(a - 0.1) * r * 2.2),
                (cx + math.cos(a + 0.1) * r * 2.2, cy + math.sin(a + 0.1) * r * 2.2)], fill=col("gold", 60))
    p.line([(cx - r * 0.5, cy + r * 0.6), (cx - r * 0.9, cy + r * 1.9)], col("red"), r * 0.35)
    p.line([(cx + r * 0.5, cy + r * 0.6), (cx + r * 0.9, cy + r * 1.9)], col("blue"), r * 0.35)
    p.ellipse((cx - r, cy - r, cx + r, cy + r), fill=col("ink"))
    p.ellipse((cx - r * 0.9, cy - r * 0.9, cx + r * 0.9, cy + r * 0.9), fill=col("gold"))
    p.ellipse((cx - r * 0.68, cy - r * 0.68, cx + r * 0.68, cy + r * 0.68), outline=col("gold_dark"),
              width=r * 0.06)
    star = []
    for i in range(10):
        a = -math.pi / 2 + math.pi * i / 5
        rr = r * (0.5 if i % 2 == 0 else 0.22)
        star.append((cx + math.cos(a) * rr, cy + math.sin(a) * rr))
    p.poly(star, fill=col("white"))
    top, step, size = (0.37, 0.07, 0.85) if board else (0.66, 0.1, 1)
    for i, line in enumerate(recipe["lines"]):
        p.fit_text((w / 2, h * (top + i * step)), line, w * (0.15 if i == 0 else 0.1) * size, w * 0.88,
                   fill="gold" if i == 0 else "white", edge="ink", edge_w=w * 0.012)
    if board:
        dark_panel(p, (w * 0.05, h * board, w * 0.95, h * 0.96), w * 0.04, 210)


def draw_medal(p, w, h, recipe):
    m = w * 0.05
    p.shadow(lambda q: q.ellipse((m, m, w - m, h - m), fill=(0, 0, 0, 255)), (0, 3), 3, 120)
    p.ellipse((m, m, w - m, h - m), fill=col("ink"))
    p.ellipse((m * 2, m * 2, w - m * 2, h - m * 2), fill=col("gold"))
    p.ellipse((m * 3.4, m * 3.4, w - m * 3.4, h - m * 3.4), fill=col("cream_light"))
    p.text((w / 2, h * 0.2), recipe["text"], h * 0.11, "green_dark", "ink", 0)


def draw_side_panel(p, w, h, recipe):
    r = w * 0.16
    box = (-r, 2, w - 2, h - 2) if recipe["side"] == "left" else (2, 2, w + r, h - 2)
    dark_panel(p, box, r, 200)


def draw_divider(p, w, h, recipe):
    for x in range(w):
        t = 1 - abs(x - w / 2) / (w / 2)
        p.d.rectangle(p.s(x, 0, x + 1, h), fill=col("cream", int(220 * t ** 0.6)))


# The HUD's icons, each given the picture, the box it fills, the picture's size and its recipe.
ICONS = {
    "heart": lambda p, box, w, h, recipe: heart(p, box, "red"),
    "gauge": lambda p, box, w, h, recipe: gauge(p, (w * 0.04, h * 0.1, w * 0.96, h * 0.9)),
    "trail": lambda p, box, w, h, recipe: trail_icon(p, box),
    "flag": lambda p, box, w, h, recipe: flag_icon(p, box, recipe["colour"], recipe.get("pole", "white"),
                                                   recipe.get("shape", "banner")),
    "ghost": lambda p, box, w, h, recipe: ghost_icon(p, box),
    "chequer": lambda p, box, w, h, recipe: chequer_flag(p, box),
}


def draw_icon(p, w, h, recipe):
    choose("icon", ICONS, recipe["icon"])(p, (w * 0.08, h * 0.08, w * 0.92, h * 0.92), w, h, recipe)


# --- the round buttons' marks, each drawn about (cx, cy) at size s ---

def mark_play(p, cx, cy, s):
    p.poly([(cx - s * 0.6, cy - s * 0.9), (cx + s * 0.95, cy), (cx - s * 0.6, cy + s * 0.9)], fill=col("ink"))
    p.poly([(cx - s * 0.45, cy - s * 0.65), (cx + s * 0.68, cy), (cx - s * 0.45, cy + s * 0.65)], fill=col("white"))


def mark_home(p, cx, cy, s):
    ink, white = col("ink"), col("white")
    p.poly([(cx - s, cy - s * 0.05), (cx, cy - s * 1.0), (cx + s, cy - s * 0.05)], fill=white, outline=ink)
    p.rrect((cx - s * 0.7, cy - s * 0.1, cx + s * 0.7, cy + s * 0.85), s * 0.08, fill=white, outline=ink,
            width=s * 0.08)
    p.rrect((cx - s * 0.2, cy + s * 0.25, cx + s * 0.2, cy + s * 0.85), s * 0.05, fill=col("orange_dark"))


def mark_restart(p, cx, cy, s):
    ink, white = col("ink"), col("white")
    r = s * 0.8
    p.arc((cx - r, cy - r, cx + r, cy + r), 40, 330, ink, s * 0.5)
    p.arc((cx - r, cy - r, cx + r, cy + r), 44, 326, white, s * 0.3)
    a = math.radians(330)
    tip = (cx + r * math.cos(a), cy + r * math.sin(a))
    p.poly([(tip[0] - s * 0.45, tip[1] - s * 0.35), (tip[0] + s * 0.4, tip[1] - s * 0.45),
            (tip[0] + s * 0.05, tip[1] + s * 0.45)], fill=white, outline=ink)


def speaker(p, cx, cy, s):
    p.poly([(cx - s * 0.9, cy - s * 0.35), (cx - s * 0.4, cy - s * 0.35), (cx + s * 0.2, cy - s * 0.9),
            (cx + s * 0.2, cy + s * 0.9), (cx - s * 0.4, cy + s * 0.35), (cx - s * 0.9, cy + s * 0.35)],
           fill=col("white"), outline=col("ink"))


def mark_speaker(p, cx, cy, s):
    speaker(p, cx, cy, s)
    for k in (0.6, 1.0):
        p.arc((cx - s * k + s * 0.3, cy - s * k, cx + s * k + s * 0.3, cy + s * k), -45, 45, col("white"), s * 0.16)


def mark_speaker_off(p, cx, cy, s):
    speaker(p, cx, cy, s)
    p.line([(cx - s * 1.05, cy - s * 1.05), (cx + s * 1.05, cy + s * 1.05)], col("ink"), s * 0.42)
    p.line([(cx - s * 1.05, cy - s * 1.05), (cx + s * 1.05, cy + s * 1.05)], col("red"), s * 0.26)


def mark_share(p, cx, cy, s):
    ink, white = col("ink"), col("white")
    dots = [(cx + s * 0.6, cy - s * 0.65), (cx - s * 0.6, cy), (cx + s * 0.6, cy + s * 0.65)]
    for colour, width in ((ink, s * 0.36), (white, s * 0.18)):
        p.line([dots[0], dots[1], dots[2]], colour, width)
    for x, y in dots:
        p.ellipse((x - s * 0.34, y - s * 0.34, x + s * 0.34, y + s * 0.34), fill=white, outline=ink)


MARKS = {"share": mark_share, "pause": pause_bars, "play": mark_play, "home": mark_home, "restart": mark_restart, "speaker": mark_speaker,
         "speaker_off": mark_speaker_off}


def draw_button(p, w, h, recipe):
    dia = min(w, h) * 0.9
    x0, y0 = (w - dia) / 2, (h - dia) / 2 - h * 0.02
    mark = choose("button mark", MARKS, recipe["mark"])
    round_button(p, (x0, y0, x0 + dia, y0 + dia), recipe.get("colour", "orange"))
    mark(p, w / 2, y0 + dia / 2 - dia * 0.02, dia * 0.24)


def draw_wide_button(p, w, h, recipe):
    m = h * 0.06
    p.shadow(lambda q: q.rrect((m, m, w - m, h - m), h * 0.3, fill=(0, 0, 0, 255)), (0, 3), 3, 130)
    p.rrect((m, m, w - m, h - m), h * 0.3, fill=col("ink"))
    b = h * 0.07
    top = recipe.get("colour", "orange")
    p.rrect((m + b, m + b, w - m - b, h - m - b), h * 0.26, fill=col(top + "_dark"))
    p.rrect((m + b, m + b, w - m - b, h - m - b * 2.6), h * 0.26, fill=col(top))
    hl = p.layer()
    hl.rrect((m + b * 3, m + b * 2, w - m - b * 3, h * 0.45), h * 0.2, fill=(255, 255, 255, 45))
    p.paste(hl)


# --- the promoted apps' icons, one picture on each app's own background ---

def theme_snow(p, w, h):
    p.poly([(0, h * 0.8), (w * 0.35, h * 0.3), (w * 0.6, h * 0.62), (w * 0.78, h * 0.42), (w, h * 0.7),
            (w, h), (0, h)], fill=col("white"))
    p.poly([(w * 0.35, h * 0.3), (w * 0.45, h * 0.43), (w * 0.25, h * 0.43)], fill=col("blue"))


def theme_river(p, w, h):
    p.d.rectangle(p.s(0, h * 0.55, w, h), fill=col("blue"))
    p.poly([(w * 0.15, h * 0.6), (w * 0.85, h * 0.6), (w * 0.7, h * 0.72), (w * 0.3, h * 0.72)], fill=col("orange"))
    p.line([(w * 0.45, h * 0.25), (w * 0.6, h * 0.85)], col("wood"), w * 0.05)


def theme_cliff(p, w, h):
    p.poly([(0, h * 0.35), (w * 0.45, h * 0.35), (w * 0.45, h), (0, h)], fill=col("wood"))
    p.ellipse((w * 0.55, h * 0.2, w * 0.75, h * 0.4), fill=col("gold"))
    p.line([(w * 0.5, h * 0.3), (w * 0.8, h * 0.55)], col("ink"), w * 0.06)


def theme_ride(p, w, h):
    pine_shape(p, w * 0.35, h * 0.85, h * 0.6, col("green_dark"))
    pine_shape(p, w * 0.68, h * 0.85, h * 0.45, col("green"))
    p.d.rectangle(p.s(0, h * 0.85, w, h), fill=col("trail"))


THEMES = {"snow": theme_snow, "river": theme_river, "cliff": theme_cliff, "ride": theme_ride}


def draw_app_icon(p, w, h, recipe):
    r = w * 0.2
    theme = choose("app icon theme", THEMES, recipe["theme"])
    p.rrect((2, 2, w - 2, h - 2), r, fill=col(recipe["back"]))
    theme(p, w, h)
    rounded_corners(p, w, h, r)
    if recipe.get("label"):
        p.rrect((w * 0.1, h * 0.72, w * 0.9, h * 0.94), h * 0.08, fill=col("ink", 200))
        p.fit_text((w / 2, h * 0.83), recipe["label"], h * 0.12, w * 0.76, fill="white", edge="ink", edge_w=0)


def draw_home_icon(p, w, h, recipe):
    # The game on a phone's home screen: the trail into the forest with a flag on it. A
    # launcher that cuts its own shape gets the whole square (its safe circle holds the
    # flag); the others get the icon's own rounded corners.
    forest_scene(p, w, h, horizon=0.46, seed=recipe.get("seed", 3))
    flag_icon(p, (w * 0.4, h * 0.5, w * 0.66, h * 0.78), "red", "ink")
    if recipe.get("rounded"):
        rounded_corners(p, w, h, w * 0.2)


def draw_loading(p, w, h, recipe):
    forest_scene(p, w, h, trail=False, seed=7)
    p._blended(lambda q: q.d.rectangle(q.s(0, 0, w, h), fill=col("night", 150)))


def draw_controls(p, w, h, recipe):
    controls(p, w, h, recipe["groups"])


def draw_flat_panel(p, w, h, recipe):
    p.rrect((2, 2, w - 2, h - 2), recipe.get("radius", h * 0.25), fill=col("night", 170),
            outline=col(recipe.get("edge", "moss")), width=3)


KINDS = {
    "tint": draw_tint, "scene": draw_scene, "vignette": draw_vignette, "edges": draw_edges,
    "wood_panel": draw_wood_panel, "digit": draw_digit, "title_text": draw_title_text, "logo": draw_logo,
    "success": draw_success, "medal": draw_medal, "side_panel": draw_side_panel, "divider": draw_divider,
    "icon": draw_icon, "button": draw_button, "wide_button": draw_wide_button, "app_icon": draw_app_icon,
    "home_icon": draw_home_icon, "loading": draw_loading, "controls": draw_controls, "flat_panel": draw_flat_panel,
}


def choose(what, table, name):
    """The table's entry for a recipe's name, or a stop that says which names there are."""
    if name not in table:
        raise SystemExit(f"tools/make_pictures.py: unknown {what} {name!r} (known: {', '.join(sorted(table))})")
    return table[name]


def draw(recipe):
    w, h = recipe["size"]
    p = Pic(w, h)
    choose("picture kind", KINDS, recipe["kind"])(p, w, h, recipe)
    return p


# The kinds drawn in flat shapes, lettering and glossy highlights hold in a palette of 96 colours;
# the skies and soft gradients of the others band below 256. A recipe's "colours" overrides its
# kind's, 0 keeping every colour.
FLAT_KINDS = {"wood_panel", "title_text", "success", "controls", "logo", "side_panel", "flat_panel", "divider", "digit",
              "button", "wide_button", "medal", "icon", "app_icon"}


def main():
    for rel, recipe in SRC["pictures"].items():
        draw(recipe).save(rel, recipe.get("colours", 96 if recipe["kind"] in FLAT_KINDS else 256))
    return 0


if __name__ == "__main__":
    sys.exit(main())
