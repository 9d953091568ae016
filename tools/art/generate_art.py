#!/usr/bin/env python3
"""Velmira art generator: writes every sprite as SVG into content/art/ plus manifest.json.

Standard library only and fully deterministic, so rerunning it gives byte-identical output.
Everything is drawn for SDL_image's nanosvg: percent/userSpaceOnUse gradients only, no text,
no filters, masks or clip paths. Patterns are therefore placed inside shapes by geometry.
"""
import json
import math
import os
import random
import re
import sys
import xml.etree.ElementTree as ET
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
OUT = ROOT / "content" / "art"

# ---------------------------------------------------------------- palette
PINK = "#ff7eb6"
MAGENTA = "#d6338a"
DEEP_MAGENTA = "#9c1a6b"
GOLD = "#f4b942"
LIGHT_GOLD = "#ffe08a"
DARK_GOLD = "#c0841c"
TEAL = "#22b5a8"
DEEP_TEAL = "#0d7f86"
CREAM = "#fff5ea"
PLUM = "#4b1f57"
LAVENDER = "#b9a2e8"
CORAL = "#ff8a70"
MINT = "#9fe6d2"
SKY = "#9ad8f5"
WHITE = "#ffffff"
INK = "#3a1435"          # the shared dark tint every outline leans to

FABRICS = ["#e8336e", "#ff7eb6", "#d6338a", "#9c1a6b", "#f4b942", "#22b5a8", "#0d7f86",
           "#7a4bc2", "#ff8a70", "#c9184a", "#2f5fb3", "#1e9e6a", "#f2a0c4", "#ffc857",
           "#5b2a86", "#e85d2f", "#b5179e", "#3a86a8", "#8fd694", "#ffd6e8"]

SKIN_TONES = [  # base, shade, outline per tone, light to deep
    ("#fde7d9", "#f2c4ad", "#c98d78"),
    ("#f8d3b8", "#eab394", "#bd8266"),
    ("#eab48e", "#d6946c", "#a86a4a"),
    ("#cf9066", "#b8764d", "#8a5234"),
    ("#a4694a", "#8a5337", "#5e3522"),
    ("#724631", "#5c3624", "#3a2015"),
]


# ---------------------------------------------------------------- colour + number helpers
def rgb(c):
    c = c.lstrip("#")
    return tuple(int(c[i:i + 2], 16) for i in (0, 2, 4))


def hexc(t):
    return "#%02x%02x%02x" % tuple(max(0, min(255, int(round(v)))) for v in t)


def mix(a, b, t):
    ra, rb = rgb(a), rgb(b)
    return hexc([ra[i] + (rb[i] - ra[i]) * t for i in range(3)])


def light(c, t=0.35):
    return mix(c, WHITE, t)


def dark(c, t=0.35):
    return mix(c, INK, t)


def line_of(c):
    return mix(c, INK, 0.55)


def fmt(v):
    s = "%.1f" % v
    if s.endswith(".0"):
        s = s[:-2]
    return "0" if s == "-0" else s


def P(x, y):
    return fmt(x) + "," + fmt(y)


# ---------------------------------------------------------------- svg document
class Svg:
    def __init__(self, w, h, vw=None, vh=None):
        self.w, self.h = w, h
        self.vw, self.vh = vw or w, vh or h
        self.vx = self.vy = 0
        self.defs, self.body, self.n = [], [], 0

    def _id(self):
        self.n += 1
        return "g%d" % self.n

    @staticmethod
    def _stops(stops):
        out = []
        for s in stops:
            off, col = s[0], s[1]
            op = "" if len(s) < 3 else ' stop-opacity="%s"' % fmt(s[2]) if s[2] >= 0.1 else ' stop-opacity="%.2f"' % s[2]
            out.append('<stop offset="%s%%" stop-color="%s"%s/>' % (fmt(off), col, op))
        return "".join(out)

    def lin(self, stops, x1=0, y1=0, x2=0, y2=100, user=False):
        i = self._id()
        u = ' gradientUnits="userSpaceOnUse"' if user else ""
        pc = "" if user else "%"
        self.defs.append('<linearGradient id="%s" x1="%s%s" y1="%s%s" x2="%s%s" y2="%s%s"%s>%s</linearGradient>' % (
            i, fmt(x1), pc, fmt(y1), pc, fmt(x2), pc, fmt(y2), pc, u, self._stops(stops)))
        return "url(#%s)" % i

    def rad(self, stops, cx=50, cy=50, r=50, fx=None, fy=None, user=False):
        i = self._id()
        u = ' gradientUnits="userSpaceOnUse"' if user else ""
        pc = "" if user else "%"
        f = ""
        if fx is not None:
            f = ' fx="%s%s" fy="%s%s"' % (fmt(fx), pc, fmt(fy), pc)
        self.defs.append('<radialGradient id="%s" cx="%s%s" cy="%s%s" r="%s%s"%s%s>%s</radialGradient>' % (
            i, fmt(cx), pc, fmt(cy), pc, fmt(r), pc, f, u, self._stops(stops)))
        return "url(#%s)" % i

    def add(self, *els):
        self.body.extend(e for e in els if e)

    def render(self):
        d = "<defs>%s</defs>" % "".join(self.defs) if self.defs else ""
        return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="%s %s %s %s">%s%s</svg>\n'
                % (self.w, self.h, fmt(self.vx), fmt(self.vy), fmt(self.vw), fmt(self.vh), d, "".join(self.body)))


def attrs(kw):
    out = []
    for k, v in kw.items():
        if v is None:
            continue
        k = k.rstrip("_").replace("_", "-")
        out.append('%s="%s"' % (k, fmt(v) if isinstance(v, float) else v))
    return " ".join(out)


def path(d, **kw):
    return '<path d="%s" %s/>' % (d, attrs(kw))


def circle(x, y, r, **kw):
    return '<circle cx="%s" cy="%s" r="%s" %s/>' % (fmt(x), fmt(y), fmt(r), attrs(kw))


def ellipse(x, y, rx, ry, **kw):
    return '<ellipse cx="%s" cy="%s" rx="%s" ry="%s" %s/>' % (fmt(x), fmt(y), fmt(rx), fmt(ry), attrs(kw))


def rect(x, y, w, h, rx=0, **kw):
    r = ' rx="%s"' % fmt(rx) if rx else ""
    return '<rect x="%s" y="%s" width="%s" height="%s"%s %s/>' % (fmt(x), fmt(y), fmt(w), fmt(h), r, attrs(kw))


def poly(pts, **kw):
    return '<polygon points="%s" %s/>' % (" ".join(P(*p[:2]) for p in pts), attrs(kw))


def group(els, **kw):
    return "<g %s>%s</g>" % (attrs(kw), "".join(e for e in els if e))


# ---------------------------------------------------------------- drawn extents (for thumbnails and checks)
# Bounds of what a document draws, read back from its own SVG text: each closed piece
# (an element, or one sub-path of a path) gets its box in document units, strokes
# included. Curves are bounded by their control points, so a box may be a little
# generous, never short.
_NUM = r"[-+]?(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?"


def _matmul(a, b):
    return (a[0] * b[0] + a[2] * b[1], a[1] * b[0] + a[3] * b[1], a[0] * b[2] + a[2] * b[3],
            a[1] * b[2] + a[3] * b[3], a[0] * b[4] + a[2] * b[5] + a[4], a[1] * b[4] + a[3] * b[5] + a[5])


def _transform(text):
    m = (1, 0, 0, 1, 0, 0)
    for name, args in re.findall(r"(\w+)\s*\(([^)]*)\)", text or ""):
        v = [float(x) for x in re.findall(_NUM, args)]
        if name == "translate":
            t = (1, 0, 0, 1, v[0], v[1] if len(v) > 1 else 0)
        elif name == "scale":
            t = (v[0], 0, 0, v[1] if len(v) > 1 else v[0], 0, 0)
        elif name == "rotate":
            a = math.radians(v[0])
            c, s_ = math.cos(a), math.sin(a)
            cx, cy = (v[1], v[2]) if len(v) > 2 else (0, 0)
            t = (c, s_, -s_, c, cx - c * cx + s_ * cy, cy - s_ * cx - c * cy)
        elif name == "matrix":
            t = tuple(v[:6])
        else:
            continue
        m = _matmul(m, t)
    return m


def _arc_points(x1, y1, rx, ry, rot, large, sweep, x2, y2, n=12):
    """Points along an SVG elliptical arc (endpoint form turned into centre form)."""
    if rx == 0 or ry == 0 or (x1, y1) == (x2, y2):
        return [(x2, y2)]
    phi = math.radians(rot)
    cp, sp = math.cos(phi), math.sin(phi)
    dx, dy = (x1 - x2) / 2, (y1 - y2) / 2
    x1p, y1p = cp * dx + sp * dy, -sp * dx + cp * dy
    lam = (x1p / rx) ** 2 + (y1p / ry) ** 2
    if lam > 1:
        rx, ry = rx * math.sqrt(lam), ry * math.sqrt(lam)
    num_ = rx * rx * ry * ry - rx * rx * y1p * y1p - ry * ry * x1p * x1p
    den = rx * rx * y1p * y1p + ry * ry * x1p * x1p
    k = math.sqrt(max(0.0, num_ / den)) * (-1 if large == sweep else 1)
    cxp, cyp = k * rx * y1p / ry, -k * ry * x1p / rx
    cx, cy = cp * cxp - sp * cyp + (x1 + x2) / 2, sp * cxp + cp * cyp + (y1 + y2) / 2
    ang = lambda ux, uy: math.atan2(uy, ux)
    t1 = ang((x1p - cxp) / rx, (y1p - cyp) / ry)
    dt = ang((-x1p - cxp) / rx, (-y1p - cyp) / ry) - t1
    if sweep and dt < 0:
        dt += 2 * math.pi
    elif not sweep and dt > 0:
        dt -= 2 * math.pi
    out = []
    for i in range(1, n + 1):
        t = t1 + dt * i / n
        ex, ey = rx * math.cos(t), ry * math.sin(t)
        out.append((cx + cp * ex - sp * ey, cy + sp * ex + cp * ey))
    return out


def _path_pieces(d):
    """Point lists of each sub-path of path data (control points included)."""
    toks = re.findall(r"[A-Za-z]|" + _NUM, d)
    pieces, pts = [], []
    x = y = sx = sy = 0.0
    cmd, i = "M", 0
    def num():
        nonlocal i
        i += 1
        return float(toks[i - 1])
    while i < len(toks):
        if toks[i].isalpha():
            cmd = toks[i]
            i += 1
            if cmd in "zZ":
                x, y = sx, sy
                if pts:
                    pieces.append(pts)
                pts = []
                continue
        rel = cmd.islower()
        c = cmd.upper()
        ox, oy = (x, y) if rel else (0.0, 0.0)
        if c == "M":
            if pts:
                pieces.append(pts)
            x, y = num() + ox, num() + oy
            sx, sy = x, y
            pts = [(x, y)]
            cmd = "l" if rel else "L"
        elif c == "L" or c == "T":
            x, y = num() + ox, num() + oy
            pts.append((x, y))
        elif c == "H":
            x = num() + ox
            pts.append((x, y))
        elif c == "V":
            y = num() + (y if rel else 0.0)
            pts.append((x, y))
        elif c in "CSQ":
            n = {"C": 3, "S": 2, "Q": 2}[c]
            for _ in range(n):
                px, py = num() + ox, num() + oy
                pts.append((px, py))
            x, y = px, py
        elif c == "A":
            rx, ry = abs(num()), abs(num())
            rot, large, sweep = num(), num(), num()
            nx, ny = num() + ox, num() + oy
            pts += _arc_points(x, y, rx, ry, rot, large, sweep, nx, ny)
            x, y = nx, ny
        else:
            i += 1
    if pts:
        pieces.append(pts)
    return pieces


def _element_pieces(el):
    tag = el.tag.split("}")[-1]
    f = lambda k: float(el.get(k, 0))
    if tag == "path":
        return _path_pieces(el.get("d", ""))
    if tag == "circle":
        r = f("r")
        return [[(f("cx") - r, f("cy") - r), (f("cx") + r, f("cy") + r), (f("cx") - r, f("cy") + r),
                 (f("cx") + r, f("cy") - r)]]
    if tag == "ellipse":
        cx, cy, rx, ry = f("cx"), f("cy"), f("rx"), f("ry")
        return [[(cx + rx * math.cos(a * math.pi / 8), cy + ry * math.sin(a * math.pi / 8)) for a in range(16)]]
    if tag == "rect":
        x, y, w, h = f("x"), f("y"), f("width"), f("height")
        return [[(x, y), (x + w, y), (x + w, y + h), (x, y + h)]]
    if tag in ("polygon", "polyline"):
        v = [float(t) for t in re.findall(_NUM, el.get("points", ""))]
        return [list(zip(v[0::2], v[1::2]))]
    if tag == "line":
        return [[(f("x1"), f("y1")), (f("x2"), f("y2"))]]
    return []


def drawn_pieces(svg):
    """[(x0, y0, x1, y1, fill colour or None)] for every visible piece of an Svg."""
    root = ET.fromstring(svg.render())
    out = []
    def walk(el, m, stroke_w, hidden):
        tag = el.tag.split("}")[-1]
        if tag == "defs":
            return
        m = _matmul(m, _transform(el.get("transform")))
        if el.get("stroke-width"):
            stroke_w = float(el.get("stroke-width"))
        stroke = el.get("stroke")
        hidden = hidden or el.get("opacity") in ("0", "0.0")
        if not hidden:
            has_stroke = stroke not in (None, "none")
            visible = el.get("fill") != "none" or has_stroke
            pad = stroke_w / 2 if has_stroke else 0
            scale = math.sqrt(abs(m[0] * m[3] - m[1] * m[2]))
            for pts in (_element_pieces(el) if visible else []):
                tp = [(m[0] * px + m[2] * py + m[4], m[1] * px + m[3] * py + m[5]) for px, py in pts]
                xs, ys = [p[0] for p in tp], [p[1] for p in tp]
                p = pad * scale
                out.append((min(xs) - p, min(ys) - p, max(xs) + p, max(ys) + p, el.get("fill")))
        for ch in el:
            walk(ch, m, stroke_w, hidden)
    walk(root, (1, 0, 0, 1, 0, 0), 1.0, False)
    return out


def union_box(pieces):
    if not pieces:
        return None
    return (min(p[0] for p in pieces), min(p[1] for p in pieces), max(p[2] for p in pieces), max(p[3] for p in pieces))


# ---------------------------------------------------------------- curves
def spline(pts, closed=True, k=1.0):
    """Smooth Catmull-Rom curve through pts; a point given as (x, y, True) stays a sharp corner."""
    n = len(pts)
    if n < 2:
        return ""

    def corner(p):
        return len(p) > 2 and p[2]

    d = "M" + P(pts[0][0], pts[0][1])
    segs = n if closed else n - 1
    for i in range(segs):
        p1, p2 = pts[i], pts[(i + 1) % n]
        p0 = pts[(i - 1) % n] if (closed or i > 0) else p1
        p3 = pts[(i + 2) % n] if (closed or i + 2 < n) else p2
        t1 = (0, 0) if corner(p1) else ((p2[0] - p0[0]) * k / 6, (p2[1] - p0[1]) * k / 6)
        t2 = (0, 0) if corner(p2) else ((p3[0] - p1[0]) * k / 6, (p3[1] - p1[1]) * k / 6)
        d += "C%s %s %s" % (P(p1[0] + t1[0], p1[1] + t1[1]), P(p2[0] - t2[0], p2[1] - t2[1]), P(p2[0], p2[1]))
    return d + ("Z" if closed else "")


def mirror(half, cx=300):
    """Half outline (dx, y) from the top of the axis down the right side; returns the full symmetric outline."""
    right = [(cx + p[0], p[1]) + tuple(p[2:]) for p in half]
    lo = 1 if half[0][0] == 0 else 0
    hi = len(half) - 1 if half[-1][0] == 0 else len(half)
    left = [(cx - p[0], p[1]) + tuple(p[2:]) for p in reversed(half[lo:hi])]
    return right + left


def tube(pts, caps=True):
    """Outline of a limb along pts [(x, y, half_width)], rounded at both ends."""
    n = len(pts)
    L, R = [], []
    for i, (x, y, w) in enumerate(pts):
        a = pts[max(0, i - 1)]
        b = pts[min(n - 1, i + 1)]
        dx, dy = b[0] - a[0], b[1] - a[1]
        ln = math.hypot(dx, dy) or 1
        nx, ny = -dy / ln, dx / ln
        L.append((x + nx * w, y + ny * w))
        R.append((x - nx * w, y - ny * w))
    out = list(L)
    if caps:
        x, y, w = pts[-1]
        a = pts[-2]
        dx, dy = x - a[0], y - a[1]
        ln = math.hypot(dx, dy) or 1
        out.append((x + dx / ln * w * 0.9, y + dy / ln * w * 0.9))
    out += list(reversed(R))
    if caps:
        x, y, w = pts[0]
        b = pts[1]
        dx, dy = b[0] - x, b[1] - y
        ln = math.hypot(dx, dy) or 1
        out.append((x - dx / ln * w * 0.9, y - dy / ln * w * 0.9))
    return out


def outlined(shapes, line, width=3.2, extra=""):
    """Draws a merged outline behind a set of fills, so overlaps inside the set show no seam.

    shapes: list of (tag, geometry attributes, fill)."""
    back = "".join("<%s %s/>" % (t, g) for t, g, _ in shapes)
    front = "".join('<%s %s fill="%s"/>' % (t, g, f) for t, g, f in shapes)
    return ('<g fill="%s" stroke="%s" stroke-width="%s" stroke-linejoin="round"%s>%s</g>%s'
            % (line, line, fmt(width * 2), extra, back, front))


def D(d):
    return 'd="%s"' % d


def lerp_table(table, y):
    """Piecewise-linear value of a [(y, v)] table."""
    if y <= table[0][0]:
        return table[0][1]
    for (y0, v0), (y1, v1) in zip(table, table[1:]):
        if y <= y1:
            return v0 + (v1 - v0) * (y - y0) / (y1 - y0)
    return table[-1][1]


def ring_points(cx, cy, rx, ry, a0, a1, n):
    """Points on an ellipse arc, angles in degrees, 0 = straight down."""
    out = []
    for i in range(n):
        a = math.radians(a0 + (a1 - a0) * i / max(1, n - 1))
        out.append((cx + rx * math.sin(a), cy + ry * math.cos(a)))
    return out


def dot_d(x, y, r):
    """A circle as a path fragment, so many dots can share one element."""
    return "M%s a%s %s 0 1 0 %s 0a%s %s 0 1 0 %s 0Z" % (P(x - r, y), fmt(r), fmt(r), fmt(2 * r), fmt(r), fmt(r),
                                                     fmt(-2 * r))


def petals(x, y, r, n, col, centre, rot=0, op=None):
    d = "".join(dot_d(x + math.sin(math.radians(rot + 360 * i / n)) * r * 0.55,
                      y - math.cos(math.radians(rot + 360 * i / n)) * r * 0.55, r * 0.42) for i in range(n))
    return path(d, fill=col, opacity=op) + circle(x, y, r * 0.3, fill=centre, opacity=op)


def star_pts(x, y, r, r2=None, n=5, rot=0):
    r2 = r2 or r * 0.45
    pts = []
    for i in range(n * 2):
        a = math.radians(rot + 180 * i / n)
        rr = r if i % 2 == 0 else r2
        pts.append((x + math.sin(a) * rr, y - math.cos(a) * rr))
    return pts


def heart_d(x, y, s):
    """Heart centred near (x, y) with size s."""
    return ("M%s C%s %s %s C%s %s %s C%s %s %s C%s %s %sZ" % (
        P(x, y + s * 0.9),
        P(x - s * 0.2, y + s * 0.7), P(x - s, y + s * 0.2), P(x - s, y - s * 0.25),
        P(x - s, y - s * 0.8), P(x - s * 0.15, y - s * 0.9), P(x, y - s * 0.4),
        P(x + s * 0.15, y - s * 0.9), P(x + s, y - s * 0.8), P(x + s, y - s * 0.25),
        P(x + s, y + s * 0.2), P(x + s * 0.2, y + s * 0.7), P(x, y + s * 0.9)))


# ---------------------------------------------------------------- body geometry (600 x 1200 frame)
# One body, decided here; every garment below is derived from these numbers.
CX = 300
FRAME = (600, 1200)
HEAD_TOP, EYE_Y, NOSE_Y, LIPS_Y, CHIN_Y = 76, 172, 204, 228, 256
EYE_DX = 31
EAR = (68, 178)                       # dx, y of the ear centre; lobe hangs at y 192
NECK_Y0, NECK_Y1 = 226, 292
SHOULDER_Y = 318                      # shoulder tip at dx 93
BUST_Y, WAIST_Y, HIP_Y, CROTCH_Y = 392, 468, 570, 626
KNEE_Y, ANKLE_Y, SOLE_Y = 815, 1072, 1154

# The head is drawn in its own units and scaled up about the chin by HEAD_K (a fashion doll's
# large head and face); every layer worn on the head goes through the same transform.
# It tilts a little towards the bent arm, the way a model holds her head in a pose.
HEAD_K, HEAD_O, HEAD_TILT = 1.14, (300, 252), 3
HEAD_T = "translate(%s %s) rotate(%s) scale(%s) translate(%s %s)" % (
    fmt(HEAD_O[0]), fmt(HEAD_O[1]), HEAD_TILT, HEAD_K, fmt(-HEAD_O[0]), fmt(-HEAD_O[1]))


def head_xy(x, y):
    c, s_ = math.cos(math.radians(HEAD_TILT)), math.sin(math.radians(HEAD_TILT))
    dx, dy = (x - HEAD_O[0]) * HEAD_K, (y - HEAD_O[1]) * HEAD_K
    return HEAD_O[0] + dx * c - dy * s_, HEAD_O[1] + dx * s_ + dy * c


def on_head(s):
    s.body = [group(s.body, transform=HEAD_T)]
    return s


HEAD_HALF = [(0, 76), (42, 82), (63, 110), (70, 152), (67, 194), (54, 228), (30, 250), (0, 258)]
SHOULDER_LINE = [(20, 287), (46, 297), (76, 307), (93, 319)]
# torso half widths by height, used for every bodice
TORSO = [(300, 60), (319, 93), (336, 94), (362, 85), (392, 83), (428, 72), (468, 58), (500, 64),
         (535, 80), (570, 90), (600, 91), (626, 86)]
# shoulder cap, upper arm, a narrow elbow, the forearm's swell and a slim wrist
ARM = [(84, 326, 20), (95, 378, 18), (104, 432, 15.5), (114, 486, 12.5), (124, 526, 14), (139, 585, 12.5),
       (156, 652, 10.5)]
# thigh, the knee's narrowing, the calf's curve and a slim ankle
LEG = [(46, 588, 45), (44, 700, 35), (39, 795, 25), (38, 832, 21), (37.5, 892, 24.5), (36, 960, 19.5),
       (35, 1025, 12.5), (34, 1072, 11)]
FOOT = [(23, 1064), (22, 1100), (24, 1128), (30, 1148), (40, 1155), (50, 1148), (52, 1126), (48, 1098),
        (45, 1064)]
# The pose: the arm on the viewer's left hangs relaxed (the bag's hand); the other is bent
# at the elbow, the elbow out, the hand resting at the waist (the bouquet's hand).
ARM_BENT = [(84, 326, 20), (98, 372, 18), (116, 414, 15.5), (136, 450, 13), (143, 466, 12.5), (136, 486, 14),
            (120, 506, 12.5), (103, 524, 10.5)]
ARMS = {-1: ARM, 1: ARM_BENT}
WRISTS, FORE_DIRS, FORE_OUTS = {}, {}, {}
for _sd, _arm in ARMS.items():
    _fa = (_arm[-1][0] - _arm[-2][0], _arm[-1][1] - _arm[-2][1])
    _fl = math.hypot(*_fa)
    WRISTS[_sd] = (_arm[-1][0], _arm[-1][1])
    FORE_DIRS[_sd] = (_fa[0] / _fl, _fa[1] / _fl)    # wrist -> fingers, in dx (away from the middle) units
    FORE_OUTS[_sd] = (FORE_DIRS[_sd][1], -FORE_DIRS[_sd][0])  # across the hand, pointing away from the body
BRACELET_Y = -14                                 # hand-frame height of the bracelet ring centre


def torso_hw(y):
    return lerp_table(TORSO, y)


def shoulder_y(dx):
    return lerp_table([(p[0], p[1]) for p in SHOULDER_LINE], dx)


def arm_at(t, sd):
    """Point (dx, y, half width) a fraction t along one side's arm, shoulder 0 to wrist 1."""
    ARM = ARMS[sd]
    segs = [math.hypot(b[0] - a[0], b[1] - a[1]) for a, b in zip(ARM, ARM[1:])]
    total = sum(segs)
    s = t * total
    for (a, b), ln in zip(zip(ARM, ARM[1:]), segs):
        if s <= ln or b is ARM[-1]:
            u = min(1.0, s / ln)
            return tuple(a[i] + (b[i] - a[i]) * u for i in range(3))
        s -= ln
    return ARM[-1]


def arm_part(t0, t1, sd, extra=0.0, flare=0.0, n=5):
    """Bone points of the arm between fractions t0..t1, widened for a sleeve."""
    pts = []
    for i in range(n):
        t = t0 + (t1 - t0) * i / (n - 1)
        x, y, w = arm_at(t, sd)
        pts.append((x, y, w + extra + flare * (i / (n - 1)) ** 2))
    return pts


def side(pts, s):
    """Mirror dx-based points onto one side: s=+1 viewer's right, -1 viewer's left."""
    return [(CX + s * p[0], p[1]) + tuple(p[2:]) for p in pts]


def hand_pt(x, y, s):
    """Hand frame -> frame coordinates. Origin at the wrist, y runs along the forearm, x points outward."""
    (wx, wy), fd, fo = WRISTS[s], FORE_DIRS[s], FORE_OUTS[s]
    dx = wx + x * fo[0] + y * fd[0]
    dy = wy + x * fo[1] + y * fd[1]
    return (CX + s * dx, dy)


def hand_pts(pts, s):
    return [hand_pt(p[0], p[1], s) + tuple(p[2:]) for p in pts]


def hand_angle(s):
    """Rotation (degrees) that maps the hand frame's axes onto the frame, for transform=rotate()."""
    a = math.degrees(math.atan2(-FORE_DIRS[s][0], FORE_DIRS[s][1]))
    return s * a


# The hand hangs relaxed in a loose fist so straps and stems can pass through it.
PALM = [(-10.5, 0, True), (-13.5, 14), (-15, 32), (-13, 46), (13, 46), (15.5, 28), (13.5, 12), (10.5, 0, True)]
PALM_FILL = [(-7.4, -6, True), (-12, 6), (-15, 32), (-13, 46), (13, 46), (15.5, 28), (12, 6), (7.4, -6, True)]
FINGERS = [(-14, 38), (-15.5, 56), (-10, 71), (0, 78), (10, 74), (15.5, 60), (15, 40)]
# four fingers hanging relaxed, slightly curled: (centre x, base y, tip y, half width) in the hand frame
FINGER_ROWS = [(-10.6, 38, 68, 4.4), (-3.6, 40, 77, 4.5), (3.5, 40, 75, 4.4), (10.4, 38, 66, 4.0)]


def finger_outlines(k=1.0):
    """Each finger as a closed outline in the hand frame, k > 1 for a glove over it."""
    out = []
    for c, y0, y1, w in FINGER_ROWS:
        w *= k
        y1 = y1 * k - 2 * (k - 1) * 10
        curl = c * 0.06
        out.append([(c - w, y0), (c - w + curl, y1 - w * 1.2), (c - w * 0.6 + curl, y1 - w * 0.3), (c + curl, y1),
                    (c + w * 0.6 + curl, y1 - w * 0.3), (c + w + curl, y1 - w * 1.2), (c + w, y0)])
    return out
THUMB = (-10.5, 36, 6.2, 15)          # ellipse centre, radii in the hand frame
FIST_Y = 58                           # where a strap crosses the fist


def fist_strap_ends(s):
    """Frame points where a bag strap enters and leaves the fist."""
    return hand_pt(-17, FIST_Y, s), hand_pt(17, FIST_Y, s)


def skin_colours(n):
    base, shade, line = SKIN_TONES[n - 1]
    return base, shade, line


# ---------------------------------------------------------------- body
def body_svg(n):
    base, shade, line = skin_colours(n)
    s = Svg(*FRAME)
    g_leg = s.lin([(0, shade), (35, base), (65, base), (100, shade)], 0, 0, 100, 0)
    g_arm = s.lin([(0, base), (100, light(base, 0.1))])
    g_tor = s.rad([(0, light(base, 0.16)), (80, base), (100, mix(base, shade, 0.4))], 50, 35, 90)
    g_head = s.rad([(0, light(base, 0.2)), (75, base), (100, mix(base, shade, 0.6))], 45, 40, 65)
    shapes = []
    for sd in (-1, 1):
        shapes.append(("path", D(spline(side(tube(LEG), sd))), g_leg))
        shapes.append(("path", D(spline(side(FOOT, sd))), base))
    # sloped shoulders, a defined bust line, a narrow waist and a rounded hip
    torso_half = [(0, 232), (20, 232, True), (21, 268), (26, 284)] + SHOULDER_LINE[1:] + [
        (96, 334), (85, 362), (84, 392), (74, 428), (57, 468), (62, 500), (80, 535), (91, 570), (92, 600),
        (60, 618), (0, 630)]
    shapes.append(("path", D(spline(mirror(torso_half))), g_tor))
    for sd in (-1, 1):
        shapes.append(("path", D(spline(side(tube(ARMS[sd]), sd))), g_arm))
    s.add(outlined(shapes, line, 2.2))
    soft = dict(fill="none", stroke=line, stroke_width=2.2, stroke_linecap="round", opacity=0.55)
    # the shadow the chin throws on the neck, collarbones, the sides of the waist, navel, knees, ankles
    s.add(path("M%s Q%s %s L%s Q%s %sZ" % (P(279, 259), P(300, 271), P(321, 259), P(321, 268), P(300, 288), P(279, 268)),
               fill=shade, opacity=0.5))
    for sd in (-1, 1):
        s.add(path("M%s Q%s %s" % (P(CX + sd * 12, 304), P(CX + sd * 36, 297), P(CX + sd * 60, 303)), **soft))
        s.add(path("M%s Q%s %s" % (P(CX + sd * 70, 440), P(CX + sd * 60, 470), P(CX + sd * 64, 500)), fill="none",
                   stroke=shade, stroke_width=5, stroke_linecap="round", opacity=0.35))
        kx = CX + sd * 38
        s.add(path("M%s Q%s %s" % (P(kx - 10, 826), P(kx, 836), P(kx + 10, 826)), **soft))
        s.add(path("M%s Q%s %s" % (P(kx - 6, 846), P(kx, 850), P(kx + 6, 846)), **dict(soft, opacity=0.3)))
        s.add(circle(CX + sd * 45, 1068, 2.4, fill=shade, opacity=0.7))
        # elbow crease
        ex, ey, _ = ARMS[sd][3 if sd < 0 else 4]
        s.add(path("M%s Q%s %s" % (P(CX + sd * (ex - 6), ey - 2), P(CX + sd * ex, ey + 2), P(CX + sd * (ex + 5), ey - 1)),
                   **dict(soft, opacity=0.35)))
    s.add(ellipse(300, 492, 2.5, 4, fill=shade))
    # the head, ears and face modelling, in head units
    head = Svg(*FRAME)
    hshapes = []
    for sd in (-1, 1):
        ex, ey = EAR
        hshapes.append(("ellipse", 'cx="%s" cy="%s" rx="10" ry="17"' % (fmt(CX + sd * ex), ey), base))
    hshapes.append(("path", D(spline(mirror(HEAD_HALF))), g_head))
    head.add(outlined(hshapes, line, 2.0))
    for sd in (-1, 1):
        ex, ey = EAR
        head.add(path("M%s Q%s %s" % (P(CX + sd * (ex + 3), ey - 9), P(CX + sd * (ex - 3), ey), P(CX + sd * (ex + 1), ey + 9)),
                      **soft))
        # cheek warmth and the soft shade under the cheekbone
        head.add(ellipse(CX + sd * 40, 206, 20, 11, fill=s.rad([(0, "#ff8a8a", 0.22), (100, "#ff8a8a", 0)])))
        head.add(path("M%s Q%s %s" % (P(CX + sd * 62, 196), P(CX + sd * 56, 224), P(CX + sd * 34, 244)), fill="none",
                      stroke=shade, stroke_width=5, stroke_linecap="round", opacity=0.25))
    # a nose: the bridge's shade, the tip's light and the nostrils
    head.add(path("M%s Q%s %s" % (P(294, 176), P(291, 196), P(293, 206)), fill="none", stroke=shade, stroke_width=3,
                  stroke_linecap="round", opacity=0.45))
    head.add(ellipse(301, 206, 5, 3.5, fill=WHITE, opacity=0.22))
    head.add(path("M%s Q%s %s Q%s %s" % (P(291, 208), P(296, 214), P(300, 213), P(304, 214), P(309, 208)), **soft))
    s.add(*head.body)
    s.defs += head.defs
    s.body[-len(head.body):] = [group(s.body[-len(head.body):], transform=HEAD_T)]
    # simple ballet flats, so the default look is never barefoot (worn shoes are drawn over them)
    flat_col = "#c98aa8"
    for sd in (-1, 1):
        flat = [(22, 1104), (24, 1128), (30, 1150), (40, 1158), (50, 1150), (54, 1126), (49, 1102), (36, 1110)]
        s.add(path(spline(side(flat, sd)), fill=s.lin([(0, light(flat_col, 0.25)), (100, flat_col)]),
                   stroke=dark(flat_col, 0.35), stroke_width=2))
        s.add(path(spline(side([(24, 1106), (36, 1113), (49, 1104)], sd), closed=False), fill="none",
                   stroke=dark(flat_col, 0.3), stroke_width=2.5, stroke_linecap="round"))
        s.add(circle(CX + sd * 37, 1113, 3.2, fill=light(flat_col, 0.5), stroke=dark(flat_col, 0.3), stroke_width=1))
    # neutral base layer so the figure is never bare under sheer or short pieces
    under = "#e9dff0"
    uline = line_of(under)
    band = [(0, 356), (62, 352), (87, 358, True), (86, 394), (75, 420, True), (0, 424)]
    brief = [(0, 530), (78, 524, True), (87, 550), (92, 574, True), (52, 594), (14, 622), (0, 626)]
    s.add(outlined([("path", D(spline(mirror(band))), s.lin([(0, WHITE), (100, under)])),
                    ("path", D(spline(mirror(brief))), s.lin([(0, WHITE), (100, under)]))], uline, 1.6))
    return s


def hand_layer(n, s_, part):
    """part: 'hand' (whole hand), 'front' (fingers and thumb over held things), 'wrist' (covers a bracelet's back)."""
    base, shade, line = skin_colours(n)
    s = Svg(*FRAME)
    tx, ty = hand_pt(*THUMB[:2], s_)
    thumb = 'cx="%s" cy="%s" rx="%s" ry="%s" transform="rotate(%s %s %s)"' % (
        fmt(tx), fmt(ty), fmt(THUMB[2]), fmt(THUMB[3]), fmt(hand_angle(s_) - s_ * 12), fmt(tx), fmt(ty))
    finger_d = "".join(spline(hand_pts(f, s_)) for f in finger_outlines())
    # the lines between the fingers and a knuckle crease on each
    finger_lines = "".join(
        path("M%s L%s" % (P(*hand_pt(x, 44, s_)), P(*hand_pt(x, 60, s_))), fill="none", stroke=line,
             stroke_width=1.4, stroke_linecap="round", opacity=0.7) for x in (-7.1, 0, 7.0)) + "".join(
        path("M%s Q%s %s" % (P(*hand_pt(c - w * 0.6, y0 + 14, s_)), P(*hand_pt(c, y0 + 16, s_)),
                             P(*hand_pt(c + w * 0.6, y0 + 14, s_))), fill="none", stroke=line, stroke_width=1.1,
             opacity=0.4) for c, y0, _, w in FINGER_ROWS)
    nails = "".join(ellipse(*hand_pt(c + c * 0.06, y1 - 3.2, s_), w * 0.55, 2.4, fill=light(base, 0.3), opacity=0.8)
                    for c, _, y1, w in FINGER_ROWS)
    if part == "hand":
        g = base
        # the outline pass starts at the wrist, the fill reaches a little up the arm to hide the seam
        s.add('<g fill="%s" stroke="%s" stroke-width="4.4" stroke-linejoin="round">%s%s<ellipse %s/></g>' % (
            line, line, path(spline(hand_pts(PALM, s_))), path(finger_d), thumb))
        s.add(path(spline(hand_pts(PALM_FILL, s_)), fill=g), path(finger_d, fill=base), finger_lines, nails)
        s.add('<ellipse %s fill="%s" stroke="%s" stroke-width="2"/>' % (thumb, light(base, 0.08), line))
    elif part == "front":
        s.add(outlined([("path", D(finger_d), base)], line, 2.2), finger_lines, nails)
        s.add('<ellipse %s fill="%s" stroke="%s" stroke-width="2"/>' % (thumb, light(base, 0.08), line))
    else:
        s.add(path(spline(hand_pts(wrist_patch(), s_)), fill=light(base, 0.09)))
    return s


def wrist_patch():
    """The wrist between the back and the front arc of a bracelet ring (ring centre BRACELET_Y, ry 6)."""
    pts = [(-9.2, BRACELET_Y - 14, True)]
    for i in range(7):
        x = -9.2 + 18.4 * i / 6
        pts.append((x, BRACELET_Y + 6 * math.sqrt(max(0, 1 - (x / 18) ** 2)) - 3.2))
    pts.append((9.2, BRACELET_Y - 14, True))
    return pts


# ---------------------------------------------------------------- face layers
def eye_shape(sd):
    x, y = CX + sd * EYE_DX, EYE_Y
    inner, outer = x - sd * 17, x + sd * 17
    return x, y, inner, outer


EYE_K = 1.22  # the eyes are drawn larger than the head's own scale: the face's expression lives there


def eye_t(sd):
    x, y, _, _ = eye_shape(sd)
    return "translate(%s %s) scale(%s)" % (fmt(x * (1 - EYE_K)), fmt(y * (1 - EYE_K)), EYE_K)


def eyes_default():
    s = Svg(*FRAME)
    iris = s.rad([(0, "#b07a4c"), (45, "#7a4628"), (80, "#4a2816"), (100, "#2e1a10")], 50, 60, 55)
    for sd in (-1, 1):
        x, y, i, o = eye_shape(sd)
        white = "M%s C%s %s %s C%s %s %sZ" % (P(i, y + 1), P(i + sd * 6, y - 13), P(o - sd * 8, y - 14), P(o, y - 3),
                                              P(o - sd * 6, y + 9), P(i + sd * 6, y + 10), P(i, y + 1))
        eye = [path(white, fill=s.lin([(0, "#e6dcea"), (40, "#fdfbff")])),
               circle(x + sd * 1, y - 1, 9.5, fill=iris, stroke="#2a1418", stroke_width=1),
               circle(x + sd * 1, y - 1, 4.3, fill="#1d0f12"),
               circle(x + sd * 4.2, y - 5, 3.1, fill=WHITE), circle(x - sd * 2.5, y + 3, 1.5, fill=WHITE, opacity=0.9)]
        lash = "M%s C%s %s %s L%s" % (P(i - sd * 1, y + 1), P(i + sd * 6, y - 14), P(o - sd * 8, y - 15), P(o, y - 3),
                                      P(o + sd * 6, y - 9))
        eye.append(path(lash, fill="none", stroke="#2a1418", stroke_width=3.4, stroke_linecap="round",
                        stroke_linejoin="round"))
        # a few longer lashes at the outer corner and the lid's crease above
        eye.append(path("M%s L%s M%s L%s M%s L%s" % (P(o - sd * 2, y - 6), P(o + sd * 4, y - 13), P(o - sd * 6, y - 9),
                                                    P(o - sd * 3, y - 17), P(x + sd * 4, y - 13), P(x + sd * 5, y - 19)),
                        fill="none", stroke="#2a1418", stroke_width=1.8, stroke_linecap="round"))
        eye.append(path("M%s C%s %s %s" % (P(i + sd * 2, y - 9), P(i + sd * 8, y - 19), P(o - sd * 8, y - 20), P(o - sd * 1, y - 10)),
                        fill="none", stroke="#8a5a50", stroke_width=1.3, opacity=0.45))
        eye.append(path("M%s Q%s %s" % (P(i + sd * 5, y + 8.5), P(x, y + 12), P(o - sd * 3, y + 3)), fill="none",
                        stroke="#6b3a36", stroke_width=1.3, opacity=0.55))
        s.add(group(eye, transform=eye_t(sd)))
        brow = "M%s Q%s %s Q%s %s Z" % (P(CX + sd * 12, EYE_Y - 26), P(CX + sd * 33, EYE_Y - 40),
                                        P(CX + sd * 53, EYE_Y - 29), P(CX + sd * 32, EYE_Y - 35), P(CX + sd * 12, EYE_Y - 26))
        s.add(path(brow, fill="#5a3426", stroke="#5a3426", stroke_width=2.4, stroke_linejoin="round"))
    return on_head(s)


def lips_path(w=18, top=6.5, bottom=8):
    y = LIPS_Y
    upper = "M%s C%s %s %s C%s %s %s C%s %s %s C%s %s %sZ" % (
        P(CX - w, y), P(CX - w * 0.6, y - top * 0.6), P(CX - w * 0.35, y - top * 1.05), P(CX - w * 0.12, y - top),
        P(CX - w * 0.05, y - top * 0.95), P(CX, y - top * 0.7), P(CX, y - top * 0.7),
        P(CX, y - top * 0.7), P(CX + w * 0.05, y - top * 0.95), P(CX + w * 0.12, y - top),
        P(CX + w * 0.35, y - top * 1.05), P(CX + w * 0.6, y - top * 0.6), P(CX + w, y))
    lower = "M%s C%s %s %s C%s %s %s Q%s %sZ" % (
        P(CX - w, y), P(CX - w * 0.6, y + bottom * 1.1), P(CX - w * 0.25, y + bottom * 1.2), P(CX, y + bottom * 1.2),
        P(CX + w * 0.25, y + bottom * 1.2), P(CX + w * 0.6, y + bottom * 1.1), P(CX + w, y), P(CX, y + 2), P(CX - w, y))
    return upper, lower


def lips_svg(col, gloss=0.5, line_col=None):
    s = Svg(*FRAME)
    up, lo = lips_path()
    s.add(path(up, fill=dark(col, 0.12)), path(lo, fill=s.lin([(0, col), (100, dark(col, 0.2))])))
    s.add(path("M%s Q%s %s" % (P(CX - 18, LIPS_Y), P(CX, LIPS_Y + 2.5), P(CX + 18, LIPS_Y)), fill="none",
               stroke=line_col or dark(col, 0.5), stroke_width=1.6, stroke_linecap="round"))
    if gloss:
        s.add(ellipse(CX + 4, LIPS_Y + 6, 6, 2.2, fill=WHITE, opacity=gloss))
    return on_head(s)


def eyeshade_svg(col, col2, liner=False, glitter=False):
    s = Svg(*FRAME)
    for sd in (-1, 1):
        x, y, i, o = eye_shape(sd)
        g = s.lin([(0, col2, 0), (55, col2, 0.55), (100, col, 0.9)])
        lid = "M%s C%s %s %s C%s %s %s C%s %s %sZ" % (
            P(i - sd * 1, y), P(i + sd * 5, y - 14), P(o - sd * 8, y - 15), P(o + sd * 2, y - 4),
            P(o + sd * 4, y - 14), P(x + sd * 2, y - 30), P(x - sd * 4, y - 28),
            P(i - sd * 6, y - 22), P(i - sd * 5, y - 9), P(i - sd * 1, y))
        eye = [path(lid, fill=g)]
        if liner:
            eye.append(path("M%s C%s %s %s L%s L%s Z" % (P(i + sd * 2, y - 5), P(x, y - 14), P(o - sd * 4, y - 13),
                                                    P(o + sd * 1, y - 5), P(o + sd * 11, y - 12), P(o - sd * 1, y - 8)),
                       fill="#1c0b14"))
        if glitter:
            r = random.Random(7 + sd)
            for _ in range(7):
                eye.append(circle(x + sd * r.uniform(-10, 14), y - r.uniform(13, 22), r.uniform(0.7, 1.5), fill=WHITE,
                                  opacity=0.9))
        s.add(group(eye, transform=eye_t(sd)))
    return on_head(s)


def blush_svg(col, rx=22, ry=13, dy=0, hearts=False):
    s = Svg(*FRAME)
    g = s.rad([(0, col, 0.6), (60, col, 0.3), (100, col, 0)])
    for sd in (-1, 1):
        s.add(ellipse(CX + sd * 40, 204 + dy, rx, ry, fill=g))
        if hearts:
            s.add(path(heart_d(CX + sd * 44, 200 + dy, 4), fill=WHITE, opacity=0.8))
    return on_head(s)


# ---------------------------------------------------------------- hair
def hair_fill(s, c, c2=None):
    if c2:
        return s.lin([(0, light(c, 0.1)), (45, c), (100, c2)])
    return s.lin([(0, light(c, 0.18)), (45, c), (100, dark(c, 0.22))])


def edge_x(edge, y):
    """dx of a hair edge (points from the top down) at height y."""
    pts = sorted((p[1], abs(p[0])) for p in edge)
    return lerp_table(pts, y)


def tuck_ear(inner, outer):
    """The inner edge taken back behind the ear, so the ear shows and an earring hangs from it."""
    lo, hi = EAR[1] - 26, EAR[1] + 34
    sd = 1 if sum(p[0] for p in inner) >= 0 else -1
    if not any(lo < p[1] < hi for p in inner) or inner[-1][1] < hi:
        return inner
    out = [p for p in inner if p[1] <= lo]
    room = lambda y, want: sd * min(want, edge_x(outer, y) - 6)
    out += [(room(EAR[1] - 16, 74), EAR[1] - 16), (room(EAR[1] + 2, 81), EAR[1] + 2),
            (room(EAR[1] + 20, 77), EAR[1] + 20)]
    out += [p for p in inner if p[1] >= hi]
    return out


def hair_outline(outer, inner, fringe, outer_l=None, inner_l=None, ends=None):
    """Closed hair silhouette that leaves the face, the ears and the neck clear.

    outer: right outer edge from the crown down to the tip; inner: right inner edge from temple to tip;
    fringe: hairline from the right temple across to the left temple (signed dx);
    ends: the locks at the tips, right side, from the outer tip inwards (mirrored on the left)."""
    outer_l = outer_l if outer_l is not None else [(-p[0], p[1]) + tuple(p[2:]) for p in outer]
    inner_l = inner_l if inner_l is not None else [(-p[0], p[1]) + tuple(p[2:]) for p in inner]
    inner, inner_l = tuck_ear(inner, outer), tuck_ear(inner_l, outer_l)
    ends = ends or []
    ends_l = [(-p[0], p[1]) + tuple(p[2:]) for p in reversed(ends)]
    pts = list(reversed(outer_l[1:])) + outer + ends + list(reversed(inner[1:])) + fringe + inner_l[1:] + ends_l
    return [(CX + p[0], p[1]) + tuple(p[2:]) for p in pts]


def strands(pts_list, col, w=2.2, op=0.45):
    return "".join(path(spline([(CX + x, y) for x, y in pts], closed=False), fill="none", stroke=col,
                        stroke_width=w, stroke_linecap="round", opacity=op) for pts in pts_list)


def flowing_strands(outer, inner, col, y0, y1, fractions=(0.25, 0.5, 0.78), w=1.8, op=0.4):
    """Strands that follow the lock between an inner and an outer edge, both sides."""
    out = []
    for f in fractions:
        for sd in (-1, 1):
            pts = []
            y = y0
            while y <= y1:
                xi, xo = edge_x(inner, y), edge_x(outer, y)
                if xo > xi + 6:
                    pts.append((sd * (xi + (xo - xi) * f), y))
                y += 24
            if len(pts) > 2:
                out.append(pts)
    return strands(out, col, w, op)


def gloss(col, top=58, spread=70, depth=16):
    """The glossy band where the light catches the crown."""
    outer = ring_points(CX, top + 92, spread + 16, 92, 240, 120, 9)
    inner = ring_points(CX, top + 92 + depth * 0.4, spread, 92 - depth, 125, 235, 9)
    return path(spline([(x, y) for x, y in outer] + [(x, y) for x, y in inner]), fill=col, opacity=0.3) + \
        path(spline(ring_points(CX, top + 96, spread + 4, 88, 215, 150, 4), closed=False), fill="none", stroke=WHITE,
             stroke_width=3, stroke_linecap="round", opacity=0.45)


def shine(col, arcs):
    return "".join(path("M%s Q%s %s" % (P(CX + a, b), P(CX + c, d), P(CX + e, f)), fill="none", stroke=col,
                        stroke_width=7, stroke_linecap="round", opacity=0.45) for a, b, c, d, e, f in arcs)


LONG_INNER = [(64, 132), (66, 176), (58, 214), (40, 238), (24, 256), (24, 284), (44, 298), (60, 318)]
SIDE_SWEEP = [(64, 132, True), (52, 104), (30, 94), (8, 100), (-16, 112), (-38, 124), (-56, 136), (-64, 152, True)]
MID_PART = [(62, 128, True), (50, 104), (24, 90), (0, 96, True), (-24, 90), (-50, 104), (-62, 128, True)]
BANGS = [(66, 150, True), (62, 126), (44, 131), (24, 127), (4, 132), (-16, 127), (-36, 132), (-54, 127), (-62, 132),
         (-66, 150, True)]
SLEEK = [(62, 138, True), (50, 100), (24, 86), (0, 84), (-24, 86), (-50, 100), (-62, 138, True)]


def hair_svg(style, col, col2=None, tip=None, portrait=False):
    """One hairstyle; tip shortens long styles (portraits must stay inside their frame)."""
    s = Svg(*FRAME)
    g = hair_fill(s, col, col2)
    line = line_of(col2 or col)
    hi = light(col, 0.55)
    dk = dark(col2 or col, 0.35)
    shapes, extra, over = [], [], []
    finish = []  # (outer, inner, from y, to y) of the locks that get strands

    def tip_locks(o, i):
        """Two pointed locks between the outer and the inner tip instead of a blunt cut."""
        (xo, yo), (xi, yi) = o[-1][:2], i[-1][:2]
        return [(xo - (xo - xi) * 0.3, yo - 18), (xo - (xo - xi) * 0.5, yo + 8, True),
                (xo - (xo - xi) * 0.72, yo - 14), (xi + 2, yi + 10, True)]

    def long_outer(tip_y, spread=0.0, wave=0.0):
        pts = [(0, 54), (48, 58), (84, 88), (96, 138), (98, 200), (102 + spread * 0.3, 262), (108 + spread * 0.6, 320)]
        y = 330
        i = 0
        while y + 50 < tip_y:
            y += 50
            i += 1
            pts.append((106 + spread + (wave if i % 2 else -wave), y))
        pts.append((98 + spread, tip_y, True))
        return pts

    def long_inner(tip_y, wave=0.0):
        pts = list(LONG_INNER)
        y = 318
        i = 0
        while y + 50 < tip_y - 10:
            y += 50
            i += 1
            pts.append((62 + (wave if i % 2 else -wave), y))
        pts.append((70, tip_y - 8))
        return pts

    def clip_tip(t):
        return min(t, tip) if tip else t

    if style == "own":
        t = clip_tip(470)
        o, i = long_outer(t, 6, 9), long_inner(t, 7)
        shapes.append(("path", D(spline(hair_outline(o, i, SIDE_SWEEP, ends=tip_locks(o, i)))), g))
        finish.append((o, i, 140, t - 16))
        over.append(strands([[(-40, 100), (-78, 150), (-90, 230)], [(30, 96), (80, 150), (92, 240)],
                             [(84, 300), (90, min(360, t - 30)), (86, min(t - 10, 440))],
                             [(-84, 300), (-88, min(380, t - 30)), (-82, min(t - 10, 450))]],
                            dk))
        over.append(shine(hi, [(-50, 96, -20, 70, 20, 72)]))
    elif style == "straight":
        t = clip_tip(505)
        o = [p for p in [(0, 56), (46, 60), (80, 86), (90, 130), (92, 200), (94, 300), (96, 400)] if p[1] < t - 14]
        o.append((96, t, True))
        i = [p for p in LONG_INNER + [(60, 420)] if p[1] < t - 14] + [(62, t - 4, True)]
        shapes.append(("path", D(spline(hair_outline(o, i, MID_PART, ends=tip_locks(o, i)))), g))
        finish.append((o, i, 140, t - 16))
        over.append(strands([[(-10, 100), (-60, 130), (-80, 220)], [(10, 100), (60, 130), (80, 220)],
                             [(78, 320), (80, min(t - 10, 480))], [(-78, 320), (-80, min(t - 10, 480))]], dk))
        over.append(shine(hi, [(-56, 108, -36, 82, -8, 84), (8, 84, 36, 82, 56, 108)]))
    elif style == "bob":
        o = [(0, 48), (54, 52), (94, 86), (108, 140), (110, 196), (108, 240), (112, 270, True)]
        i = [(66, 150), (68, 190), (62, 230), (56, 262, True)]
        ends = [(98, 262), (90, 278, True), (80, 262), (70, 276, True)]
        shapes.append(("path", D(spline(hair_outline(o, i, BANGS, ends=ends))), g))
        finish.append((o, i, 130, 256))
        over.append(strands([[(60, 140), (84, 200), (78, 250)], [(-60, 140), (-84, 200), (-78, 250)]], dk))
        over.append(shine(hi, [(-60, 100, -20, 70, 30, 74)]))
    elif style == "bun":
        o = [(0, 62), (46, 66), (74, 94), (80, 140), (76, 190), (66, 216, True)]
        i = [(62, 136), (66, 176), (62, 208, True)]
        shapes.append(("circle", 'cx="300" cy="72" r="30"', g))
        shapes.append(("path", D(spline(hair_outline(o, i, SLEEK))), g))
        finish.append((o, i, 120, 200))
        over.append(strands([[(-24, 52), (0, 40), (24, 52)], [(-28, 68), (0, 54), (28, 68)],
                             [(-40, 110), (-64, 140)], [(40, 110), (64, 140)]], dk))
        over.append(rect(274, 90, 52, 10, 5, fill=MAGENTA, stroke=line_of(MAGENTA), stroke_width=2))
        over.append(shine(hi, [(-16, 48, 0, 40, 18, 46)]))
    elif style == "braid":
        o = [(0, 46), (54, 50), (90, 84), (100, 140), (96, 200), (84, 242, True)]
        i = [(64, 140), (66, 180), (60, 224, True)]
        ol = [(0, 46), (-54, 50), (-92, 84), (-104, 140), (-102, 200), (-90, 252, True)]
        il = [(-64, 150), (-66, 180), (-62, 230, True)]
        fr = [(64, 140, True), (58, 112), (40, 100), (18, 104), (-4, 116), (-30, 124), (-52, 134), (-64, 150, True)]
        shapes.append(("path", D(spline(hair_outline(o, i, fr, ol, il))), g))
        finish.append((o, i, 120, 230))
        over.append(strands([[(60, 100), (20, 110), (-30, 128), (-60, 150)], [(74, 120), (30, 124), (-20, 136)]], dk))
        bt = clip_tip(540)
        y = 250
        k = 0
        while y < bt - 40:
            x = -74 + 6 * math.sin(y / 60)
            shapes.append(("ellipse", 'cx="%s" cy="%s" rx="20" ry="24" transform="rotate(%d %s %s)"' % (
                fmt(CX + x + (5 if k % 2 else -5)), fmt(y), 25 if k % 2 else -25, fmt(CX + x), fmt(y)), g))
            y += 30
            k += 1
        extra.append(path(spline([(CX - 76, y - 20), (CX - 92, y + 30, True), (CX - 74, y + 16), (CX - 58, y + 32, True)]),
                          fill=g, stroke=line, stroke_width=2.5))
        over.append(ellipse(CX - 74, y - 16, 13, 7, fill=GOLD, stroke=line_of(GOLD), stroke_width=2))
        over.append(shine(hi, [(-50, 96, -20, 72, 20, 74)]))
    elif style == "curls":
        t = clip_tip(380)
        o = [(0, 48), (56, 52), (96, 84), (112, 140), (118, 200), (120, 260), (122, 320), (112, t, True)]
        i = LONG_INNER + [(72, t - 20, True)]
        fr = [(64, 136, True), (50, 110), (26, 104), (0, 110), (-26, 104), (-50, 110), (-64, 136, True)]
        shapes.append(("path", D(spline(hair_outline(o, i, fr))), g))
        finish.append((o, i, 150, t - 30))
        rr = random.Random(5)
        for sd in (-1, 1):
            for x, y in [(70, 70), (100, 98), (116, 140), (124, 196), (126, 252), (126, 306), (118, min(t - 10, 350))]:
                if y < t:
                    shapes.append(("circle", 'cx="%s" cy="%s" r="%s"' % (fmt(CX + sd * x), y, fmt(rr.uniform(17, 22))), g))
        for x in (-40, 0, 40):
            shapes.append(("circle", 'cx="%s" cy="64" r="19"' % fmt(CX + x), g))
        for x, y in [(-44, 114), (-14, 112), (16, 112), (46, 114)]:
            shapes.append(("circle", 'cx="%s" cy="%s" r="13"' % (fmt(CX + x), y), g))
        for sd in (-1, 1):
            over.append(strands([[(sd * 96, 160), (sd * 106, 180), (sd * 96, 200)],
                                 [(sd * 100, 250), (sd * 112, 270), (sd * 100, 290)]], dk, 2.4))
        over.append(shine(hi, [(-40, 60, -10, 44, 24, 50)]))
    elif style == "ponytail":
        o = [(0, 60), (46, 64), (74, 92), (80, 140), (76, 192), (66, 216, True)]
        i = [(62, 138), (66, 178), (62, 208, True)]
        pt = clip_tip(420)
        tail = [(30, 66), (74, 40), (122, 70), (140, 150), (136, 240), (124, pt - 60), (110, pt, True), (104, pt - 80),
                (108, 220), (104, 140), (78, 96)]
        shapes.append(("path", D(spline([(CX + x, y) + tuple(r) for x, y, *r in tail])), g))
        shapes.append(("path", D(spline(hair_outline(o, i, SLEEK))), g))
        finish.append((o, i, 120, 200))
        over.append(ellipse(CX + 40, 66, 14, 10, fill=TEAL, stroke=line_of(TEAL), stroke_width=2))
        over.append(strands([[(90, 80), (128, 150), (124, 260)], [(100, 110), (116, 200), (112, pt - 60)]], dk))
        over.append(shine(hi, [(-40, 92, -10, 70, 24, 72)]))
    elif style == "pixie":
        o = [(0, 52), (48, 56), (82, 84), (92, 130), (86, 180), (74, 206, True)]
        i = [(64, 150), (68, 176), (66, 200, True)]
        fr = [(64, 150, True), (54, 112), (30, 100), (4, 106), (-22, 118), (-44, 132), (-58, 146), (-68, 164, True)]
        il = [(-66, 164), (-70, 178), (-68, 200, True)]
        ol = [(0, 52), (-48, 56), (-82, 84), (-92, 130), (-88, 180), (-76, 206, True)]
        shapes.append(("path", D(spline(hair_outline(o, i, fr, ol, il))), g))
        finish.append((o, i, 150, 196))
        over.append(strands([[(60, 70), (20, 90), (-30, 120)], [(80, 100), (40, 110), (0, 128)]], dk))
        over.append(shine(hi, [(-50, 80, -10, 60, 30, 66)]))
    elif style == "twinbuns":
        t = clip_tip(480)
        o = [p for p in [(0, 56), (46, 60), (80, 86), (90, 130), (92, 200), (94, 300), (96, 400)] if p[1] < t - 14]
        o.append((94, t, True))
        i = [p for p in LONG_INNER + [(60, 420)] if p[1] < t - 14] + [(64, t - 6, True)]
        for sd in (-1, 1):
            shapes.append(("circle", 'cx="%s" cy="72" r="26"' % fmt(CX + sd * 60), g))
        shapes.append(("path", D(spline(hair_outline(o, i, MID_PART, ends=tip_locks(o, i)))), g))
        finish.append((o, i, 140, t - 16))
        for sd in (-1, 1):
            over.append(path(spline([(CX + sd * 40, 82), (CX + sd * 62, 88), (CX + sd * 86, 76)], closed=False),
                             fill="none", stroke=PINK, stroke_width=6, stroke_linecap="round"))
        over.append(strands([[(78, 320), (80, min(t - 10, 460))], [(-78, 320), (-80, min(t - 10, 460))],
                             [(-48, 50), (-62, 42), (-76, 50)], [(48, 50), (62, 42), (76, 50)]], dk))
        over.append(shine(hi, [(-56, 108, -36, 82, -8, 84), (8, 84, 36, 82, 56, 108)]))
    elif style == "waves":
        t = clip_tip(520)
        o, i = long_outer(t, 14, 14), long_inner(t, 10)
        shapes.append(("path", D(spline(hair_outline(o, i, MID_PART, ends=tip_locks(o, i)))), g))
        finish.append((o, i, 140, t - 16))
        over.append(strands([[p for p in [(84, 300), (100, 350), (84, 400), (100, 450)] if p[1] < t - 10],
                             [p for p in [(-84, 300), (-100, 350), (-84, 400), (-100, 450)] if p[1] < t - 10]], dk))
        over.append(shine(hi, [(-56, 108, -36, 82, -8, 84), (8, 84, 36, 82, 56, 108)]))
    elif style == "flip":
        o = [(0, 54), (50, 58), (86, 90), (96, 140), (98, 200), (102, 260), (112, 306), (130, 326, True)]
        i = LONG_INNER[:7] + [(74, 306), (100, 318, True)]
        fr = [(64, 136, True), (54, 108), (34, 96), (14, 102), (0, 118), (-14, 102), (-34, 96), (-54, 108),
              (-64, 136, True)]
        shapes.append(("path", D(spline(hair_outline(o, i, fr))), g))
        finish.append((o, i, 140, 300))
        over.append(path(spline([(CX - 88, 92), (CX, 66), (CX + 88, 92)], closed=False), fill="none", stroke=GOLD,
                         stroke_width=9, stroke_linecap="round"))
        over.append(strands([[(88, 200), (100, 260), (118, 310)], [(-88, 200), (-100, 260), (-118, 310)]], dk))
    lit = []
    for o, i, y0, y1 in finish:
        lit.append(flowing_strands(o, i, dk, y0, y1))
        lit.append(flowing_strands(o, i, hi, y0 + 12, y1 - 20, (0.4, 0.64), 2.4, 0.3))
    if style not in ("curls",):
        lit.append(gloss(hi, 54 if style != "bun" else 64, 62 if style in ("bun", "ponytail", "pixie") else 70))
    s.add(outlined(shapes, line, 2.4), *extra, *lit, *over)
    return on_head(s)


HAIRS = [  # (style, colour, ombre end) for hair/1..10
    ("straight", "#2a2130", None), ("bob", "#8a4b2a", None), ("bun", "#e9c26e", None),
    ("braid", "#a5432a", None), ("curls", "#3b2418", None), ("ponytail", "#f28ab8", None),
    ("pixie", "#ece4d6", None), ("twinbuns", "#b59ce0", None), ("waves", "#1f7f86", "#7fe0d2"),
    ("flip", "#c9683a", None),
]
OWN_HAIR = ("own", "#4a2a22", None)


# ---------------------------------------------------------------- garment geometry
NECKLINES = {
    # half outlines from the centre of the neckline out to where the shoulder seam starts
    "round": [(0, 318), (16, 314), (26, 300), (30, 291, True)],
    "v": [(0, 372, True), (16, 334), (30, 291, True)],
    "deepv": [(0, 400, True), (20, 340), (34, 293, True)],
    "square": [(0, 342), (40, 342, True), (42, 296, True)],
    "boat": [(0, 300), (30, 298), (56, 301, True)],
    "sweetheart": [(0, 350, True), (16, 332), (34, 326), (46, 304, True)],
    "keyhole": [(0, 300, True), (4, 338, True), (16, 334), (22, 298), (30, 291, True)],
}


def bodice_half(neck="round", bottom=430, strapless=None, widen=3.0, lower=0.0):
    """Right half of a bodice from the neckline centre down to the centre of its hem."""
    if neck in ("strapless", "offshoulder", "halter"):
        if neck == "strapless":
            pts = [(0, 356), (40, 350), (70, 350), (torso_hw(356) + widen, 356, True)]
        elif neck == "offshoulder":
            pts = [(0, 348), (50, 340), (90, 336), (118, 342, True), (112, 370, True)]
        else:
            pts = [(0, 334, True), (20, 288, True), (30, 292, True), (62, 340), (torso_hw(372) + widen, 372, True)]
        start = pts[-1][1] + 20
    else:
        pts = list(NECKLINES[neck])
        x0 = pts[-1][0]
        for dx in (x0 + (96 - x0) * k / 3 for k in (1, 2, 3)):
            pts.append((dx, shoulder_y(dx) - 3))
        start = 338
    y = start
    while y < bottom - 8:
        pts.append((torso_hw(y) + widen, y))
        y += 30
    pts.append((torso_hw(bottom) + widen, bottom, True))
    pts.append((0, bottom + 3 + lower))
    return pts


# t0, t1, extra width, flare. Long sleeves stop short of the wrist: the wrist's skin layer (it covers the
# back of a bracelet) is drawn over every garment.
SLEEVES = {
    "none": None, "cap": (0.0, 0.2, 4, 3), "short": (0.0, 0.38, 4, 2), "puff": (0.0, 0.3, 6, 12),
    "elbow": (0.0, 0.52, 3.5, 1), "three": (0.0, 0.76, 3.5, 3), "full": (0.0, 0.905, 3.5, 1),
    "bell": (0.0, 0.9, 3.5, 16), "offpuff": (0.12, 0.42, 6, 10),
}


def sleeve_shapes(kind, fill):
    cut = SLEEVES.get(kind)
    if not cut:
        return []
    t0, t1, extra, flare = cut
    out = []
    for sd in (-1, 1):
        out.append(("path", D(spline(side(tube(arm_part(t0, t1, sd, extra, flare)), sd))), fill))
    return out


def sleeve_cuffs(kind, col, w=5):
    cut = SLEEVES.get(kind)
    if not cut:
        return ""
    t0, t1, extra, flare = cut
    out = []
    for sd in (-1, 1):
        x, y, hw = arm_at(t1, sd)
        hw += extra + flare
        x0, y0, _ = arm_at(t1 - 0.02, sd)
        a = math.atan2(x - x0, y - y0)
        ox, oy = math.cos(a) * hw, -math.sin(a) * hw
        cx_ = CX + sd * x
        p1 = (cx_ - sd * ox, y - oy * 1)
        p2 = (cx_ + sd * ox, y + oy)
        out.append(path("M%s L%s" % (P(*p1), P(*p2)), stroke=col, stroke_width=w, stroke_linecap="round", fill="none"))
    return "".join(out)


class Skirt:
    """A symmetric skirt in (t, y) coordinates: x = CX + t * hw(y), hem y = hem + curve * (1 - t^2)."""

    def __init__(self, top, hem, hem_hw, top_hw=None, hip_hw=96.0, power=1.0, curve=16.0, hip_y=HIP_Y):
        self.top, self.hem, self.hem_hw, self.power, self.curve = top, hem, hem_hw, power, curve
        self.top_hw = top_hw if top_hw is not None else torso_hw(top) + 4
        self.hip_hw, self.hip_y = hip_hw, hip_y

    def hw(self, y):
        if y <= self.hip_y:
            u = (y - self.top) / max(1.0, self.hip_y - self.top)
            return self.top_hw + (self.hip_hw - self.top_hw) * math.sin(u * math.pi / 2)
        u = (y - self.hip_y) / max(1.0, self.hem - self.hip_y)
        return self.hip_hw + (self.hem_hw - self.hip_hw) * u ** self.power

    def bottom(self, t):
        return self.hem + self.curve * (1 - t * t)

    def xy(self, t, y):
        return (CX + t * self.hw(y), y)

    def outline(self):
        half = [(0, self.top), (self.top_hw, self.top, True)]
        ys = [self.top + (self.hip_y - self.top) * k / 3 for k in (1, 2, 3)]
        ys += [self.hip_y + (self.hem - self.hip_y) * k / 5 for k in range(1, 5)]
        half += [(self.hw(y), y) for y in ys if y < self.hem]
        half += [(self.hem_hw, self.hem, True), (self.hem_hw * 0.55, self.bottom(0.55)), (0, self.bottom(0))]
        return mirror(half)

    def band(self, y_from_hem0, y_from_hem1, n=14):
        """Polygon of a band following the hem, between two distances above it."""
        top, bot = [], []
        for i in range(n + 1):
            t = -1 + 2 * i / n
            top.append(self.xy(t * 0.995, self.bottom(t) - y_from_hem1))
            bot.append(self.xy(t * 0.995, self.bottom(t) - y_from_hem0))
        top[0] += (True,)
        top[-1] += (True,)
        bot[0] += (True,)
        bot[-1] += (True,)
        return top + list(reversed(bot))

    def hband(self, y0, y1, n=8):
        top = [self.xy(-1 + 2 * i / n, y0) for i in range(n + 1)]
        bot = [self.xy(1 - 2 * i / n, y1) for i in range(n + 1)]
        return top + bot

    def panel(self, t0, t1, n=8):
        ys = [self.top + (self.hem - self.top) * k / n for k in range(n + 1)]
        a = [self.xy(t0, y) for y in ys]
        a[-1] = self.xy(t0, self.bottom(t0))
        b = [self.xy(t1, y) for y in reversed(ys)]
        b[0] = self.xy(t1, self.bottom(t1))
        return [a[0] + (True,)] + a[1:-1] + [a[-1] + (True,)] + [b[0] + (True,)] + b[1:-1] + [b[-1] + (True,)]

    def scatter(self, spacing, margin, y0=None, y1=None, seed=1, jitter=0.0):
        r = random.Random(seed)
        y = (y0 if y0 is not None else self.top) + spacing * 0.6
        row = 0
        out = []
        end = y1 if y1 is not None else self.hem + self.curve
        while y < end:
            w = self.hw(y) - margin
            n = max(1, int(2 * w / spacing))
            for k in range(n):
                x = -w + (k + (0.5 if row % 2 else 0.0) + 0.25) * (2 * w / n)
                if abs(x) > w:
                    continue
                t = x / self.hw(y)
                if y > self.bottom(t) - margin:
                    continue
                out.append((CX + x + r.uniform(-jitter, jitter), y + r.uniform(-jitter, jitter)))
            y += spacing * 0.86
            row += 1
        return out


def motif(kind, x, y, r, col, col2):
    if kind == "dot":
        return circle(x, y, r * 0.5, fill=col)
    if kind == "flower":
        return petals(x, y, r, 5, col, col2)
    if kind == "star":
        return poly(star_pts(x, y, r * 0.7), fill=col)
    if kind == "paisley":
        return path("M%s C%s %s %s C%s %s %sZ" % (P(x, y + r), P(x - r, y + r * 0.4), P(x - r * 0.6, y - r * 0.9),
                                                P(x + r * 0.4, y - r), P(x + r * 0.5, y - r * 0.2), P(x + r * 0.7, y + r * 0.6),
                                                P(x, y + r)), fill=col) + circle(x - r * 0.1, y + r * 0.1, r * 0.28, fill=col2)
    if kind == "diamond":
        return poly([(x, y - r * 0.8), (x + r * 0.5, y), (x, y + r * 0.8), (x - r * 0.5, y)], fill=col)
    if kind == "mirror":
        return circle(x, y, r * 0.55, fill=col2, stroke=col, stroke_width=r * 0.25)
    if kind == "heart":
        return path(heart_d(x, y, r * 0.55), fill=col)
    return ""


def motif_batch(kind, pts, r, col, col2):
    """Many motifs of one kind as a couple of shared paths, which keeps patterned garments small."""
    if not pts:
        return ""
    if kind == "dot":
        return path("".join(dot_d(x, y, r * 0.5) for x, y in pts), fill=col)
    if kind == "flower":
        d = "".join("M%s" % P(x, y) + "".join("l%s" % P(math.sin(math.radians(72 * i)) * r * 0.5,
                                                       -math.cos(math.radians(72 * i)) * r * 0.5) + "M%s" % P(x, y)
                                              for i in range(5)) for x, y in pts)
        return (path(d, fill="none", stroke=col, stroke_width=r * 0.62, stroke_linecap="round") +
                path("".join(dot_d(x, y, r * 0.26) for x, y in pts), fill=col2))
    if kind == "mirror":
        return path("".join(dot_d(x, y, r * 0.55) for x, y in pts), fill=col2, stroke=col, stroke_width=r * 0.25)
    if kind in ("star", "diamond"):
        d = ""
        for x, y in pts:
            sp = star_pts(x, y, r * 0.7) if kind == "star" else [(x, y - r * 0.8), (x + r * 0.5, y), (x, y + r * 0.8),
                                                                  (x - r * 0.5, y)]
            d += "M" + "L".join(P(*p) for p in sp) + "Z"
        return path(d, fill=col)
    return "".join(motif(kind, x, y, r, col, col2) for x, y in pts)


def border_on_skirt(sk, kind, h, col, col2, motif_kind="dot"):
    """Embroidered band along a hem."""
    out = [path(spline(sk.band(0, h)), fill=col)]
    inner = light(col2, 0.1)
    if kind == "zigzag":
        pts = []
        n = 22
        for i in range(n + 1):
            t = -0.97 + 1.94 * i / n
            pts.append(sk.xy(t, sk.bottom(t) - (h * 0.25 if i % 2 else h * 0.75)))
        out.append(path("M" + " L".join(P(*p) for p in pts), fill="none", stroke=inner, stroke_width=2.4,
                        stroke_linejoin="round"))
    elif kind == "scallop":
        n = 16
        for i in range(n):
            t = -0.94 + 1.88 * (i + 0.5) / n
            x, y = sk.xy(t, sk.bottom(t) - h)
            out.append(circle(x, y, h * 0.32, fill=col))
            out.append(circle(x, y, h * 0.12, fill=inner))
    elif kind == "double":
        out.append(path(spline(sk.band(h * 0.35, h * 0.55)), fill=col2))
    if kind in ("dots", "zigzag", "double", "motif", "scallop"):
        n = 18
        for i in range(n):
            t = -0.92 + 1.84 * (i + 0.5) / n
            x, y = sk.xy(t, sk.bottom(t) - h * 0.5)
            out.append(motif(motif_kind if kind == "motif" else "dot", x, y, h * (0.5 if kind == "motif" else 0.26),
                             inner, col))
    out.append(path(spline(sk.band(h - 1.5, h + 1.5)), fill=dark(col, 0.25)))
    return "".join(out)


# ---------------------------------------------------------------- dresses (lehenga: choli + skirt)
LEHENGAS = [
    # skirt, choli, trim, pattern, neckline, sleeves, flare, border, motif
    (MAGENTA, GOLD, GOLD, "panels", "round", "elbow", 230, "zigzag", "dot"),
    ("#e8336e", "#e8336e", LIGHT_GOLD, "dots", "sweetheart", "none", 250, "scallop", "dot"),
    (TEAL, PINK, GOLD, "flowers", "v", "short", 215, "motif", "flower"),
    ("#7a4bc2", "#f2a0c4", GOLD, "stripes", "square", "three", 205, "double", "dot"),
    ("#c9184a", "#c9184a", GOLD, "paisley", "round", "full", 255, "motif", "paisley"),
    ("#ffc857", "#e85d2f", "#e85d2f", "tiers", "boat", "cap", 240, "dots", "dot"),
    ("#0d7f86", "#0d7f86", LIGHT_GOLD, "mirror", "deepv", "elbow", 245, "motif", "mirror"),
    ("#f2a0c4", "#9c1a6b", GOLD, "panels", "keyhole", "short", 225, "scallop", "dot"),
    ("#2f5fb3", "#ffd6e8", "#ffd6e8", "flowers", "sweetheart", "puff", 235, "zigzag", "dot"),
    ("#b5179e", LIGHT_GOLD, GOLD, "ombre", "halter", "none", 250, "motif", "diamond"),
    ("#1e9e6a", "#f4b942", GOLD, "dots", "round", "three", 220, "double", "dot"),
    ("#ff8a70", "#ff8a70", WHITE, "tiers", "offshoulder", "offpuff", 240, "scallop", "dot"),
    ("#5b2a86", "#5b2a86", GOLD, "stars", "v", "full", 260, "motif", "star"),
    ("#ffd6e8", "#d6338a", MAGENTA, "flowers", "square", "elbow", 215, "motif", "flower"),
    ("#e85d2f", TEAL, GOLD, "stripes", "round", "short", 230, "zigzag", "dot"),
    ("#3a86a8", "#3a86a8", "#ffd6e8", "panels", "boat", "bell", 240, "dots", "dot"),
    ("#9c1a6b", "#9c1a6b", GOLD, "paisley", "sweetheart", "cap", 250, "double", "dot"),
    ("#8fd694", PINK, WHITE, "dots", "keyhole", "puff", 220, "scallop", "dot"),
    ("#f4b942", MAGENTA, MAGENTA, "mirror", "deepv", "three", 235, "motif", "mirror"),
    ("#ff7eb6", "#ff7eb6", GOLD, "hearts", "strapless", "none", 245, "zigzag", "dot"),
    ("#d7263d", "#f4b942", GOLD, "tiers", "round", "elbow", 250, "motif", "paisley"),
    (LAVENDER, "#5b2a86", GOLD, "flowers", "v", "full", 230, "dots", "dot"),
]


def fabric(s, col, vertical=True):
    return s.lin([(0, light(col, 0.2)), (55, col), (100, dark(col, 0.18))], 0, 0, 0 if vertical else 100,
                 100 if vertical else 0)


def skirt_pattern(s, sk, pattern, col, trim, seed):
    out = []
    acc = light(trim, 0.15)
    if pattern == "panels":
        n = 10
        for i in range(n):
            if i % 2:
                out.append(path(spline(sk.panel(-1 + 2 * i / n, -1 + 2 * (i + 1) / n)), fill=light(col, 0.25)))
        for i in range(1, n):
            t = -1 + 2 * i / n
            out.append(path(spline([sk.xy(t, sk.top + 6), sk.xy(t, sk.bottom(t) - 2)], closed=False), fill="none",
                            stroke=acc, stroke_width=1.6, opacity=0.8))
    elif pattern == "stripes":
        y = sk.top + 40
        while y < sk.hem - 40:
            out.append(path(spline(sk.hband(y, y + 12)), fill=acc, opacity=0.85))
            y += 58
    elif pattern == "tiers":
        for k, y in enumerate((sk.top + (sk.hem - sk.top) * 0.33, sk.top + (sk.hem - sk.top) * 0.66)):
            # each tier starts with a darker gathered band and ends in a scalloped frill over the next one
            out.append(path(spline(sk.hband(y, y + 40)), fill=s.lin([(0, dark(col, 0.18)), (100, col, 0)])))
            n = 12 + k * 3
            d = ""
            for i in range(n):
                t0, t1 = -1 + 2 * i / n, -1 + 2 * (i + 1) / n
                a, b = sk.xy(t0 * 0.985, y), sk.xy(t1 * 0.985, y)
                mx, my = sk.xy((t0 + t1) / 2 * 0.985, y + 18)
                d += "M%s Q%s %s" % (P(*a), P(mx, my), P(*b))
            out.append(path(d, fill=light(col, 0.15), stroke=dark(col, 0.3), stroke_width=2.2))
            out.append(path(spline(sk.hband(y - 10, y - 2)), fill=acc))
    elif pattern == "ombre":
        out.append(path(spline(sk.band(0, (sk.hem - sk.top) * 0.55, 10)), fill=s.lin([(0, light(col, 0.5), 0),
                                                                                         (100, light(col, 0.5), 0.85)])))
    kind = {"dots": "dot", "flowers": "flower", "paisley": "paisley", "mirror": "mirror", "stars": "star",
            "hearts": "heart"}.get(pattern)
    if kind:
        size = {"dot": 11, "flower": 14, "paisley": 12, "mirror": 10, "star": 13, "heart": 12}[kind]
        sp = {"dot": 30, "flower": 46, "paisley": 44, "mirror": 36, "star": 44, "heart": 40}[kind]
        out.append(motif_batch(kind, sk.scatter(sp, size + 4, sk.top + 10, sk.hem - 42, seed, 3), size, acc, col))
    return "".join(out)


def hem_shadow(s, y, hw, depth=16, strength=0.26):
    """The soft shadow a hem throws on what is under it: a band fading downwards from y."""
    half = [(0, y + 2), (hw * 0.6, y + 1), (hw, y - 2, True), (hw - 2, y + depth * 0.7), (hw * 0.6, y + depth),
            (0, y + depth + 2)]
    return path(spline(mirror(half)), fill=s.lin([(0, INK, strength), (100, INK, 0)]))


def cloth_shadow(edge, off, width=12, strength=0.16):
    """The soft shadow a piece of cloth lays along one edge onto what it covers: two strokes (a wide faint
    one and a narrow darker one) shifted by off, drawn before the cloth so that only the uncovered half shows."""
    pts = [(x + off[0], y + off[1]) for x, y in edge]
    d = spline(pts, closed=False)
    return (path(d, fill="none", stroke=INK, stroke_width=width * 1.6, stroke_linecap="round",
                 stroke_linejoin="round", opacity=strength * 0.5)
            + path(d, fill="none", stroke=INK, stroke_width=width * 0.8, stroke_linecap="round",
                   stroke_linejoin="round", opacity=strength))


def choli_svg_parts(s, col, trim, neck, sleeves, bottom=430):
    line = line_of(col)
    g = fabric(s, col)
    shapes = [("path", D(spline(mirror(bodice_half(neck, bottom)))), g)] + sleeve_shapes(sleeves, g)
    out = [hem_shadow(s, bottom, torso_hw(bottom) + 3), outlined(shapes, line, 2.4)]
    # trim along the hem of the choli and the neckline
    out.append(path(spline([(CX - torso_hw(bottom) - 3, bottom - 4), (CX, bottom - 1), (CX + torso_hw(bottom) + 3,
                                                                                      bottom - 4)], closed=False),
                    fill="none", stroke=trim, stroke_width=5, stroke_linecap="round"))
    if neck not in ("strapless", "offshoulder", "halter"):
        nh = NECKLINES[neck]
        pts = [(CX - p[0], p[1]) for p in reversed(nh[1:])] + [(CX + p[0], p[1]) for p in nh]
        out.append(path(spline(pts, closed=False), fill="none", stroke=trim, stroke_width=4, stroke_linecap="round"))
    elif neck == "strapless" or neck == "offshoulder":
        hp = bodice_half(neck, bottom)
        top = [p for p in hp if p[1] < 372][:-1] if neck == "offshoulder" else hp[:4]
        pts = [(CX - p[0], p[1]) for p in reversed(top[1:])] + [(CX + p[0], p[1]) for p in top]
        out.append(path(spline(pts, closed=False), fill="none", stroke=trim, stroke_width=4, stroke_linecap="round"))
    out.append(sleeve_cuffs(sleeves, trim, 4))
    return "".join(out)


def lehenga_svg(i):
    skirt, choli, trim, pattern, neck, sleeves, flare, border, mk = LEHENGAS[i - 1]
    s = Svg(*FRAME)
    power = 1.0 if i % 3 else 1.25
    sk = Skirt(WAIST_Y - 10, 1112 + (i % 3) * 6, flare, power=power, curve=14 + (i % 4) * 3)
    s.add(outlined([("path", D(spline(sk.outline())), fabric(s, skirt))], line_of(skirt), 2.4))
    s.add(skirt_pattern(s, sk, pattern, skirt, trim, i))
    s.add(border_on_skirt(sk, border, 34 + (i % 3) * 8, dark(skirt, 0.15) if skirt != trim else dark(trim, 0.3),
                          trim, mk))
    # waistband
    s.add(path(spline(sk.hband(sk.top, sk.top + 14)), fill=trim, stroke=line_of(trim), stroke_width=1.5))
    s.add(choli_svg_parts(s, choli, trim, neck, sleeves, 430 if i % 2 else 438))
    if i in (8, 9):
        s.add(dupatta_drape(s, LEHENGA_DUPATTA_OF[i], trim, sheer=0.75))
    if i in (1, 5, 13):
        s.add(choli_motifs(choli, trim, i))
    return s


def choli_motifs(col, trim, seed):
    r = random.Random(seed)
    out = []
    for _ in range(10):
        x = r.uniform(-60, 60)
        y = r.uniform(340, 420)
        if abs(x) < torso_hw(y) - 10 and y > 330 + abs(x) * 0.2:
            out.append(circle(CX + x, y, 2.6, fill=light(trim, 0.2)))
    return "".join(out)


LEHENGA_DUPATTA_OF = {8: "#ffd6e8", 9: "#9ad8f5"}


def dupatta_drape(s, col, trim, sheer=0.6, style="u"):
    """Front part of a dupatta: a U across the body from one shoulder to the opposite elbow."""
    line = line_of(col)
    out = []
    if style == "u":
        # from the viewer's-left shoulder, sagging across the hips, up to the right forearm, then a hanging tail
        pts = [(CX - 100, 316), (CX - 84, 430), (CX - 30, 600), (CX + 60, 636), (CX + 136, 560, True), (CX + 146, 630),
               (CX + 150, 780, True), (CX + 186, 790, True), (CX + 172, 600), (CX + 146, 470, True), (CX + 70, 520),
               (CX + 0, 500), (CX - 48, 400), (CX - 66, 300, True)]
    else:
        # over one shoulder, falling straight down in front of the arm
        pts = [(CX + 50, 292, True), (CX + 104, 304), (CX + 132, 380), (CX + 146, 560), (CX + 160, 820, True),
               (CX + 100, 830, True), (CX + 104, 600), (CX + 92, 420), (CX + 70, 330)]
    # the shadow its lower edge lays on the dress below, before the sheer cloth itself
    # (thin and just past the edge: the cloth is sheer, so any shadow under it shows through)
    fall = [(CX - 70, 476), (CX - 30, 604), (CX + 56, 638), (CX + 94, 610)] if style == "u" else [
        (CX + 98, 826), (CX + 100, 600), (CX + 88, 420), (CX + 66, 334)]
    off = (0, 8) if style == "u" else (-7, 0)
    out.append(cloth_shadow(fall, off, width=7, strength=0.13))
    out.append(path(spline(pts), fill=s.lin([(0, light(col, 0.25)), (100, col)]), opacity=sheer, stroke=line,
                    stroke_width=2))
    # a gold edge and a few butis keep the sheer drape readable over any dress
    edge = [pts[0]] + pts[1:4] if style == "u" else pts[:5]
    out.append(path(spline(edge, closed=False), fill="none", stroke=trim, stroke_width=5, stroke_linecap="round"))
    r = random.Random(len(pts))
    for _ in range(9):
        a, b = pts[r.randrange(len(pts))], pts[r.randrange(len(pts))]
        cx_, cy_ = (a[0] * 0.5 + b[0] * 0.5), (a[1] * 0.5 + b[1] * 0.5)
        out.append(circle(cx_, cy_, 3, fill=trim, opacity=0.9))
    return "".join(out)


def inside_poly(pts, x, y):
    c = False
    n = len(pts)
    for i in range(n):
        x1, y1 = pts[i][0], pts[i][1]
        x2, y2 = pts[(i + 1) % n][0], pts[(i + 1) % n][1]
        if (y1 > y) != (y2 > y) and x < (x2 - x1) * (y - y1) / (y2 - y1) + x1:
            c = not c
    return c


def poly_scatter(pts, spacing, margin, seed=1):
    """Grid points well inside a polygon (margin checked on four sides)."""
    r = random.Random(seed)
    xs, ys = [p[0] for p in pts], [p[1] for p in pts]
    out = []
    y = min(ys) + spacing / 2
    row = 0
    while y < max(ys):
        x = min(xs) + (spacing / 2 if row % 2 else spacing / 4)
        while x < max(xs):
            if all(inside_poly(pts, x + dx, y + dy) for dx, dy in ((0, 0), (margin, 0), (-margin, 0), (0, margin),
                                                                   (0, -margin))):
                out.append((x + r.uniform(-2, 2), y + r.uniform(-2, 2)))
            x += spacing
        y += spacing * 0.87
        row += 1
    return out


# ---------------------------------------------------------------- saris
SARIS = [
    # body, pallu, border, blouse, motif, sleeves, neckline
    ("#e8336e", "#e8336e", GOLD, GOLD, "dot", "short", "round"),
    (TEAL, MAGENTA, GOLD, MAGENTA, "flower", "elbow", "v"),
    ("#f4b942", "#d7263d", "#d7263d", "#d7263d", "paisley", "short", "round"),
    ("#7a4bc2", "#7a4bc2", LIGHT_GOLD, "#f2a0c4", "star", "none", "sweetheart"),
    (PINK, "#9c1a6b", GOLD, "#9c1a6b", "dot", "three", "boat"),
    ("#1e9e6a", "#f4b942", GOLD, "#f4b942", "mirror", "elbow", "square"),
    ("#ffd6e8", "#ff7eb6", "#d6338a", "#d6338a", "flower", "puff", "sweetheart"),
    ("#2f5fb3", "#2f5fb3", "#ffc857", "#ffc857", "diamond", "short", "deepv"),
    ("#c9184a", "#f4b942", GOLD, "#c9184a", "paisley", "full", "round"),
    ("#ff8a70", "#0d7f86", "#0d7f86", "#0d7f86", "dot", "cap", "keyhole"),
    ("#3a1435", "#b5179e", GOLD, "#b5179e", "star", "elbow", "v"),
    (MINT, "#1e9e6a", WHITE, "#1e9e6a", "flower", "short", "boat"),
    ("#e85d2f", "#e85d2f", "#3a1435", "#3a1435", "diamond", "none", "halter"),
    ("#b9a2e8", "#5b2a86", GOLD, "#5b2a86", "mirror", "three", "square"),
    ("#ffc857", "#ff7eb6", MAGENTA, "#ff7eb6", "heart", "puff", "round"),
    (WHITE, "#d7263d", "#d7263d", "#d7263d", "dot", "elbow", "deepv"),
]

PALLU = [(CX - 94, 470, True), (CX - 20, 380), (CX + 40, 296), (CX + 102, 306), (CX + 124, 400), (CX + 138, 560, True),
         (CX + 98, 574, True), (CX + 96, 440), (CX + 64, 398), (CX - 10, 500), (CX - 98, 592, True)]


def sari_svg(i):
    body, pallu, border, blouse, mk, sleeves, neck = SARIS[i - 1]
    s = Svg(*FRAME)
    sk = Skirt(WAIST_Y - 8, 1120, 118 + (i % 3) * 8, power=1.0, curve=10)
    s.add(outlined([("path", D(spline(sk.outline())), fabric(s, body))], line_of(body), 2.4))
    # front pleats fan out from the tuck at the navel
    for k in range(8):
        t0, t1 = -0.2 + k * 0.05, -0.62 + k * 0.12
        s.add(path(spline([sk.xy(t0, 500), sk.xy((t0 + t1) / 2, 800), sk.xy(t1, sk.bottom(t1) - 2)], closed=False),
                   fill="none", stroke=dark(body, 0.25), stroke_width=1.8, opacity=0.6))
    s.add(motif_batch(mk, sk.scatter(48, 18, 560, 1040, i, 2), 10, light(border, 0.1), body))
    s.add(border_on_skirt(sk, "double" if i % 2 else "zigzag", 38, border, light(border, 0.5) if border != WHITE else GOLD))
    s.add(choli_svg_parts(s, blouse, border if border != blouse else light(border, 0.4), neck, sleeves, 428))
    s.add(outlined([("path", D(spline(PALLU)), s.lin([(0, light(pallu, 0.2)), (100, dark(pallu, 0.1))], 0, 0, 100, 100))],
                   line_of(pallu), 2.2))
    s.add(motif_batch(mk, poly_scatter(PALLU, 26, 9, i), 8, light(border, 0.15), pallu))
    s.add(path(spline(PALLU[:4], closed=False), fill="none", stroke=border, stroke_width=7, stroke_linecap="round"))
    s.add(path(spline(PALLU[6:], closed=False), fill="none", stroke=border, stroke_width=7, stroke_linecap="round"))
    for k in range(6):  # tassels at the hanging end
        x = 100 + k * 7.4
        y = 574 - (x - 98) * 0.35
        s.add(path("M%s L%s" % (P(CX + x, y), P(CX + x + 1, y + 14)), stroke=border, stroke_width=2.4,
                   stroke_linecap="round"), circle(CX + x + 1, y + 16, 2.6, fill=border))
    return s


# ---------------------------------------------------------------- short dresses and suits
SHORTS = [
    # kind, colour, accent, pattern, neckline, sleeves
    ("aline", "#ff7eb6", WHITE, "dots", "round", "cap"),
    ("skater", TEAL, LIGHT_GOLD, "flowers", "sweetheart", "none"),
    ("bodycon", "#c9184a", GOLD, "plain", "strapless", "none"),
    ("babydoll", LAVENDER, WHITE, "hearts", "square", "puff"),
    ("tutu", "#f2a0c4", WHITE, "stars", "v", "none"),
    ("shirt", SKY, "#2f5fb3", "checks", "v", "short"),
    ("aline", "#ffc857", "#e85d2f", "stripes", "boat", "short"),
    ("offshoulder", "#d6338a", LIGHT_GOLD, "plain", "offshoulder", "offpuff"),
    ("skater", "#2a2a4a", PINK, "dots", "halter", "none"),
    ("suit_skirt", "#f4b942", WHITE, "plain", "v", "full"),
    ("suit_pants", "#9c1a6b", "#ffd6e8", "plain", "v", "full"),
    ("suit_shorts", "#0d7f86", WHITE, "checks", "v", "full"),
]


def checks(s, sk, col):
    out = []
    y = sk.top + 20
    while y < sk.hem:
        out.append(path(spline(sk.hband(y, y + 8)), fill=col, opacity=0.5))
        y += 34
    for k in range(-8, 9):
        t = k / 8.5
        out.append(path(spline([sk.xy(t, sk.top + 2), sk.xy(t, sk.bottom(t) - 1)], closed=False), fill="none",
                        stroke=col, stroke_width=8, opacity=0.4))
    return "".join(out)


def blazer_shapes(col, hem=590, open_front=True, sleeves="full", widen=8, inner_w=26, lapel_to=420):
    """Two open jacket fronts plus sleeves; the garment below shows in the gap."""
    g_shapes = []
    for sd in (-1, 1):
        half = [(inner_w - 4, 291, True)]
        for dx in (inner_w + (98 - inner_w) * k / 3 for k in (1, 2, 3)):
            half.append((dx, shoulder_y(dx) - 4))
        y = 340
        while y < hem - 10:
            half.append((torso_hw(y) + widen, y))
            y += 40
        half.append((torso_hw(hem) + widen, hem, True))
        if open_front:
            half += [(inner_w + 10, hem + 4, True), (inner_w + 2, lapel_to + 40), (inner_w - 6, 320)]
        else:
            half += [(0, hem + 6, True), (0, lapel_to, True)]
        g_shapes.append(side(half, sd))
    return g_shapes


def trousers(s, col, hem_y=1068, width=1.0):
    line = line_of(col)
    g = fabric(s, col)
    shapes = [("path", D(spline(mirror([(0, WAIST_Y - 6), (torso_hw(WAIST_Y) + 5, WAIST_Y - 6, True),
                                        (torso_hw(530) + 5, 530), (torso_hw(590) + 5, 590), (0, 640, True)]))), g)]
    for sd in (-1, 1):
        pts = [(46, 588, 48), (44, 700, 40 * width)]
        if hem_y > 760:
            pts += [(39, 815, 30 * width), (37, 950, 28 * width), (36, hem_y, 27 * width)]
        else:
            pts += [(43, hem_y, 41 * width)]
        shapes.append(("path", D(spline(side(tube(pts, caps=False), sd))), g))
    return outlined(shapes, line, 2.4) + "".join(
        path("M%s L%s" % (P(CX + sd * 42, 640), P(CX + sd * 38, hem_y - 6)), stroke=dark(col, 0.3), stroke_width=1.6,
             fill="none", opacity=0.6) for sd in (-1, 1))


def short_svg(i):
    kind, col, acc, pattern, neck, sleeves = SHORTS[i - 1]
    s = Svg(*FRAME)
    line = line_of(col)
    g = fabric(s, col)
    if kind.startswith("suit"):
        # under-shirt, then the bottom, then the jacket
        s.add(outlined([("path", D(spline(mirror(bodice_half("round", 470)))), s.lin([(0, WHITE), (100, "#efe8f4")]))],
                       line_of("#efe8f4"), 2))
        if kind == "suit_skirt":
            sk = Skirt(WAIST_Y - 8, 760, 92, hip_hw=97)
            s.add(outlined([("path", D(spline(sk.outline())), g)], line, 2.4))
        else:
            s.add(trousers(s, col, 1068 if kind == "suit_pants" else 690, 1.0 if kind == "suit_pants" else 1.05))
            sk = None
        jac = blazer_shapes(col, 596 if kind != "suit_shorts" else 560)
        shapes = [("path", D(spline(h)), g) for h in jac] + sleeve_shapes("full", g)
        s.add(outlined(shapes, line, 2.4))
        if pattern == "checks" and sk is None:
            for h in jac:
                for x, y in poly_scatter(h, 22, 4, i):
                    s.add(rect(x - 3, y - 3, 6, 6, fill=dark(col, 0.25), opacity=0.5))
        for sd in (-1, 1):  # lapels and buttons
            s.add(poly([(CX + sd * 24, 296), (CX + sd * 58, 320), (CX + sd * 40, 360), (CX + sd * 30, 420)],
                       fill=dark(col, 0.18), stroke=line, stroke_width=2, stroke_linejoin="round"))
            s.add(path("M%s L%s" % (P(CX + sd * 66, 520), P(CX + sd * 92, 520)), stroke=dark(col, 0.3),
                       stroke_width=3, stroke_linecap="round"))
        for y in (470, 520):
            s.add(circle(CX + 32, y, 4.5, fill=acc, stroke=line, stroke_width=1.5))
        s.add(sleeve_cuffs("full", acc, 5))
        return s
    if kind == "babydoll":
        top_bottom, sk = 410, Skirt(404, 720, 150, top_hw=80, hip_hw=120, hip_y=560, power=1.0, curve=12)
    elif kind == "tutu":
        top_bottom, sk = WAIST_Y, Skirt(WAIST_Y - 6, 690, 175, hip_hw=150, hip_y=520, power=0.6, curve=10)
    elif kind == "bodycon":
        top_bottom, sk = WAIST_Y, Skirt(WAIST_Y - 6, 705, 90, hip_hw=97, power=1.0, curve=6)
    elif kind == "skater":
        top_bottom, sk = WAIST_Y, Skirt(WAIST_Y - 6, 700, 165, hip_hw=118, hip_y=540, power=0.8, curve=14)
    elif kind == "shirt":
        top_bottom, sk = WAIST_Y, Skirt(WAIST_Y - 6, 770, 120, hip_hw=100, power=1.0, curve=8)
    else:
        top_bottom, sk = WAIST_Y, Skirt(WAIST_Y - 6, 770 if kind == "aline" else 740, 140, hip_hw=104, power=1.0,
                                        curve=12)
    shapes = [("path", D(spline(sk.outline())), g), ("path", D(spline(mirror(bodice_half(neck, top_bottom)))), g)]
    shapes += sleeve_shapes(sleeves, g)
    s.add(outlined(shapes, line, 2.4))
    if kind == "tutu":
        for k, f in enumerate((0.95, 0.8)):
            s2 = Skirt(WAIST_Y - 6, 690 - 20 * (k + 1), 175 * f, hip_hw=150 * f, hip_y=520, power=0.6, curve=10)
            s.add(path(spline(s2.outline()), fill=light(col, 0.3 + 0.2 * k), opacity=0.7))
    if pattern == "dots":
        s.add(motif_batch("dot", sk.scatter(26, 8, None, None, i), 9, acc, col))
    elif pattern == "stripes":
        y = sk.top + 30
        while y < sk.hem - 10:
            s.add(path(spline(sk.hband(y, y + 12)), fill=acc, opacity=0.9))
            y += 40
    elif pattern == "checks":
        s.add(checks(s, sk, acc))
    elif pattern in ("flowers", "hearts", "stars"):
        mk = {"flowers": "flower", "hearts": "heart", "stars": "star"}[pattern]
        s.add(motif_batch(mk, sk.scatter(40, 14, None, None, i, 3), 12, acc, col))
    if kind == "shirt":
        s.add(path("M%s L%s" % (P(CX, 372), P(CX, sk.hem)), stroke=dark(col, 0.3), stroke_width=2, fill="none"))
        for y in range(400, int(sk.hem) - 20, 50):
            s.add(circle(CX + 6, y, 4, fill=WHITE, stroke=line, stroke_width=1.2))
        for sd in (-1, 1):
            s.add(poly([(CX + sd * 30, 291), (CX + sd * 4, 340), (CX + sd * 46, 326)], fill=light(col, 0.4), stroke=line,
                       stroke_width=2, stroke_linejoin="round"))
        s.add(path(spline(sk.hband(WAIST_Y - 6, WAIST_Y + 8)), fill=acc))
    if kind in ("aline", "skater", "bodycon", "offshoulder", "babydoll"):
        # a belt or empire ribbon with a bow in the accent colour
        y = top_bottom - 6
        s.add(path(spline(sk.hband(y - 2, y + 12)), fill=acc, stroke=line_of(acc), stroke_width=1.4))
        s.add(path(spline([(CX, y + 5), (CX - 26, y - 8), (CX - 24, y + 18)]), fill=acc, stroke=line_of(acc),
                   stroke_width=1.4),
              path(spline([(CX, y + 5), (CX + 26, y - 8), (CX + 24, y + 18)]), fill=acc, stroke=line_of(acc),
                   stroke_width=1.4), circle(CX, y + 5, 6, fill=light(acc, 0.2), stroke=line_of(acc), stroke_width=1.4))
    s.add(sleeve_cuffs(sleeves, acc, 4))
    s.add(path(spline(sk.band(0, 10)), fill=dark(col, 0.15), opacity=0.7))
    return s


# ---------------------------------------------------------------- tops and jackets (over any garment)
TOPS = [
    ("denim", "#5b8fd6", "#ffe08a", 472, "full"), ("bolero", "#ffd6e8", WHITE, 380, "elbow"),
    ("blazer", "#2a2a4a", GOLD, 600, "full"), ("cardigan", "#f4b942", WHITE, 650, "full"),
    ("cape", "#9c1a6b", GOLD, 560, "none"), ("biker", "#2b2330", "#c0c0d0", 500, "full"),
    ("kimono", "#22b5a8", "#ffd6e8", 700, "bell"), ("stole", "#fff5ea", "#f2a0c4", 0, "none"),
    ("vest", "#c9683a", GOLD, 530, "none"), ("shrug", "#b9a2e8", WHITE, 360, "puff"),
]


def top_svg(i):
    kind, col, acc, hem, sleeves = TOPS[i - 1]
    s = Svg(*FRAME)
    line = line_of(col)
    g = fabric(s, col)
    if kind == "cape":
        pts = mirror([(0, 290), (26, 288, True), (70, 300), (118, 340), (150, 460), (170, 560, True), (100, 566),
                      (40, 560), (0, 566)])
        s.add(hem_shadow(s, 560, torso_hw(560) + 6, depth=16, strength=0.28))
        s.add(outlined([("path", D(spline(pts)), g)], line, 2.4))
        s.add(path(spline(pts[:1] + [(CX + 26, 288), (CX + 40, 320), (CX, 330), (CX - 40, 320), (CX - 26, 288)]),
                   fill=acc, stroke=line_of(acc), stroke_width=2))
        for sd in (-1, 1):
            s.add(path(spline([(CX + sd * 100, 556), (CX + sd * 160, 554)], closed=False), stroke=acc, stroke_width=6,
                       fill="none", stroke_linecap="round"))
        s.add(circle(CX, 330, 8, fill=acc, stroke=line_of(acc), stroke_width=2))
        return s
    if kind == "stole":
        shapes = []
        for sd in (-1, 1):
            pts = [(20, 282), (70, 290), (108, 320), (130, 420), (150, 520), (130, 540), (112, 450), (92, 380),
                   (60, 340), (26, 320)]
            shapes.append(("path", D(spline(side(pts, sd))), s.rad([(0, WHITE), (100, col)])))
        s.add(outlined(shapes, "#d8c8c0", 2.4))
        r = random.Random(3)
        for sd in (-1, 1):
            for _ in range(26):
                t = r.uniform(0, 1)
                x, y = 20 + t * 120, 286 + t * 240
                s.add(circle(CX + sd * (x + r.uniform(-6, 10)), y + r.uniform(-8, 20), r.uniform(5, 9), fill=WHITE,
                             opacity=0.8))
        s.add(ellipse(CX, 318, 14, 9, fill=acc, stroke=line_of(acc), stroke_width=2))
        return s
    inner_w = {"denim": 30, "bolero": 40, "blazer": 26, "cardigan": 30, "biker": 22, "kimono": 28, "vest": 28,
               "shrug": 46}[kind]
    lapel_to = {"bolero": 300, "shrug": 300}.get(kind, 420)
    widen = 7 if kind != "kimono" else 12
    fronts = blazer_shapes(col, hem, True, sleeves, widen, inner_w, lapel_to)
    shapes = [("path", D(spline(h)), g) for h in fronts] + sleeve_shapes(sleeves, g)
    # the open fronts and the hem shade the garment under the jacket
    for sd in (-1, 1):
        s.add(cloth_shadow(side([(inner_w + 10, hem + 2), (inner_w + 2, lapel_to + 40), (inner_w - 6, 322)], sd),
                           (-sd * 5, 2)))
    s.add(hem_shadow(s, hem, torso_hw(hem) + widen, depth=18, strength=0.3))
    s.add(outlined(shapes, line, 2.4))
    if kind == "denim":
        for sd in (-1, 1):
            s.add(rect(CX + sd * 62 - 16, 360, 32, 26, 4, fill=light(col, 0.15), stroke=dark(col, 0.3), stroke_width=1.6,
                       stroke_dasharray="4 3"))
            s.add(poly([(CX + sd * 30, 292), (CX + sd * 70, 300), (CX + sd * 52, 336)], fill=light(col, 0.2), stroke=line,
                       stroke_width=2, stroke_linejoin="round"))
        s.add(path(spline(mirror([(0, 456), (torso_hw(456) + 7, 454, True), (torso_hw(470) + 7, 472, True), (0, 474)])),
                   fill=dark(col, 0.12), opacity=0.6))
    elif kind == "blazer":
        for sd in (-1, 1):
            s.add(poly([(CX + sd * 26, 296), (CX + sd * 60, 318), (CX + sd * 44, 350), (CX + sd * 30, 420)],
                       fill=dark(col, 0.25), stroke=line, stroke_width=2))
            s.add(rect(CX + sd * 66 - 14, 520, 28, 6, 2, fill=acc))
        s.add(circle(CX + 38, 470, 5, fill=acc))
    elif kind == "cardigan":
        for h in fronts:
            xs = [p[0] for p in h]
            for y in range(360, hem - 10, 26):
                s.add(path("M%s L%s" % (P(min(xs) + 6, y), P(max(xs) - 6, y)), stroke=dark(col, 0.2), stroke_width=1.4,
                           opacity=0.6, stroke_dasharray="3 4"))
        for y in range(380, hem - 20, 50):
            s.add(circle(CX + 36, y, 4, fill=acc, stroke=line, stroke_width=1.2))
    elif kind == "biker":
        s.add(path("M%s L%s L%s" % (P(CX + 24, 300), P(CX + 40, 400), P(CX + 34, 500)), stroke=acc, stroke_width=3,
                   fill="none"))
        for sd in (-1, 1):
            s.add(poly([(CX + sd * 22, 292), (CX + sd * 70, 306), (CX + sd * 48, 370)], fill=light(col, 0.12), stroke=line,
                       stroke_width=2))
        s.add(path(spline(mirror([(0, 486), (torso_hw(486) + 7, 484, True), (torso_hw(500) + 7, 500, True), (0, 502)])),
                   fill=light(col, 0.1)))
    elif kind == "kimono":
        for h in fronts:
            s.add(motif_batch("flower", poly_scatter(h, 36, 10, i), 20, acc, GOLD))
        for sd in (-1, 1):
            s.add(path(spline(side([(inner_w - 4, 292), (inner_w + 2, 460), (inner_w + 10, 700)], sd), closed=False),
                       fill="none", stroke=acc, stroke_width=8))
    elif kind == "vest":
        for y in (400, 440, 480):
            s.add(circle(CX + 34, y, 4, fill=acc, stroke=line, stroke_width=1.2))
        for sd in (-1, 1):
            s.add(path("M%s L%s" % (P(CX + sd * 50, 470), P(CX + sd * 80, 466)), stroke=dark(col, 0.3),
                       stroke_width=3))
    elif kind in ("bolero", "shrug"):
        for h in fronts:
            for x, y in poly_scatter(h, 14, 3, i):
                s.add(circle(x, y, 2, fill=acc, opacity=0.8))
    s.add(sleeve_cuffs(sleeves, acc if kind != "biker" else light(col, 0.2), 5))
    return s


# ---------------------------------------------------------------- back pieces and dupattas
def back_svg(kind, col, trim):
    s = Svg(*FRAME)
    line = line_of(col)
    if kind == "train":
        pts = mirror([(0, 470), (70, 470, True), (130, 700), (220, 960), (292, 1160, True), (150, 1180), (0, 1186)])
        s.add(outlined([("path", D(spline(pts)), fabric(s, dark(col, 0.15)))], line, 2.4))
        sk = Skirt(470, 1150, 288, top_hw=70, hip_hw=110, power=1.15, curve=30)
        s.add(border_on_skirt(sk, "scallop", 40, dark(col, 0.3), trim))
    elif kind == "cape":
        pts = mirror([(0, 300), (90, 306, True), (150, 600), (220, 1000), (236, 1150, True), (120, 1170), (0, 1174)])
        s.add(path(spline(pts), fill=s.lin([(0, col, 0.9), (100, dark(col, 0.2), 0.9)]), stroke=line, stroke_width=2.4))
        for k in range(-3, 4):
            s.add(path("M%s Q%s %s" % (P(CX + k * 20, 320), P(CX + k * 50, 800), P(CX + k * 62, 1160)), fill="none",
                       stroke=dark(col, 0.3), stroke_width=2, opacity=0.5))
    elif kind == "highlow":
        pts = mirror([(0, 460), (64, 460, True), (140, 640), (230, 900), (270, 1150, True), (140, 1172), (0, 1176)])
        s.add(outlined([("path", D(spline(pts)), s.lin([(0, col), (100, light(col, 0.45))]))], line, 2.4))
        for k in range(1, 6):
            s.add(path("M%s Q%s %s" % (P(CX - 50 * k, 1000 + 25 * k), P(CX, 1170), P(CX + 50 * k, 1000 + 25 * k)),
                       fill="none", stroke=trim, stroke_width=2, opacity=0.5))
    elif kind == "royal":
        collar = mirror([(0, 300), (40, 292, True), (80, 210), (98, 150, True), (60, 180), (30, 230), (0, 250)])
        cape = mirror([(0, 300), (94, 308, True), (170, 640), (250, 1000), (270, 1160, True), (130, 1176), (0, 1180)])
        s.add(outlined([("path", D(spline(cape)), fabric(s, col)), ("path", D(spline(collar)), fabric(s, trim))], line, 2.4))
        for x, y in poly_scatter([p[:2] for p in cape], 60, 20, 13):
            if y > 620:
                s.add(poly(star_pts(x, y, 8), fill=trim, opacity=0.9))
        sk = Skirt(300, 1160, 268, top_hw=94, hip_hw=170, hip_y=640, power=1.0, curve=16)
        s.add(path(spline(sk.band(0, 24)), fill=trim))
    elif kind == "pallu":
        pts = [(CX + 80, 300), (CX + 120, 320), (CX + 170, 520), (CX + 220, 900), (CX + 236, 1010, True),
               (CX + 150, 1020, True), (CX + 140, 800), (CX + 120, 560), (CX + 100, 380)]
        s.add(outlined([("path", D(spline(pts)), s.lin([(0, col), (100, dark(col, 0.2))]))], line, 2.4))
        s.add(path(spline(pts[2:5], closed=False), fill="none", stroke=trim, stroke_width=8))
        s.add(path(spline([(CX + 154, 1000), (CX + 232, 992)], closed=False), fill="none", stroke=trim, stroke_width=14))
        for x, y in poly_scatter(pts, 30, 8, 14):
            s.add(motif("heart", x, y, 8, trim, col))
    elif kind in ("veil", "veil_side"):
        sides = (-1, 1) if kind == "veil" else (-1,)
        for sd in sides:
            pts = side([(60, 290), (110, 306), (170, 520), (210, 860), (214, 920, True), (150, 930, True), (130, 700),
                        (106, 480), (86, 360)], sd)
            s.add(path(spline(pts), fill=s.lin([(0, col, 0.75), (100, col, 0.55)]), stroke=line, stroke_width=2))
            s.add(path(spline(pts[2:5], closed=False), fill="none", stroke=trim, stroke_width=7))
            s.add(path(spline([pts[4][:2], pts[5][:2]], closed=False), fill="none", stroke=trim, stroke_width=7))
            for x, y in poly_scatter(pts, 34, 8, 9):
                s.add(circle(x, y, 3, fill=trim, opacity=0.9))
    return s


LEHNGA_DUPATTAS = [("#ff7eb6", GOLD), ("#fff5ea", GOLD), ("#d7263d", LIGHT_GOLD), ("#22b5a8", "#ffd6e8"),
                   ("#b9a2e8", GOLD), ("#ffc857", MAGENTA)]
SARI_DUPATTAS = [("#f2a0c4", GOLD), ("#9fe6d2", WHITE), ("#f4b942", "#d7263d"), ("#7a4bc2", LIGHT_GOLD),
                 ("#fff5ea", MAGENTA), ("#e85d2f", GOLD)]


def dupatta_svg(col, trim, style):
    s = Svg(*FRAME)
    if style == "u":
        s.add(dupatta_drape(s, col, trim, 0.72, "u"))
    else:
        # the sari's pallu owns the right shoulder, so this stole goes over the left one
        inner = dupatta_drape(s, col, trim, 0.72, "side")
        s.add(group([inner], transform="translate(600 0) scale(-1 1)"))
    return s


# ---------------------------------------------------------------- default outfit
DEFAULT_SKIRT = "#e86f9c"
DEFAULT_TOP = "#fbf3ff"


def default_dress():
    """The skirt of the look she starts in: a flared skater skirt with soft folds, a waistband and a bow."""
    s = Svg(*FRAME)
    col = DEFAULT_SKIRT
    line = line_of(col)
    sk = Skirt(WAIST_Y - 4, 790, 150, hip_hw=100, power=0.85, curve=20)
    g = s.lin([(0, light(col, 0.15)), (60, col), (100, dark(col, 0.12))])
    s.add(outlined([("path", D(spline(sk.outline())), g)], line, 2.4))
    # folds fanning out from the waist, darker in the hollows and lit on the crests
    for t in (-0.72, -0.4, -0.1, 0.22, 0.55, 0.84):
        x0, y0 = sk.xy(t * 0.8, HIP_Y - 20)
        x1, y1 = sk.xy(t, sk.bottom(t) - 4)
        s.add(path("M%s Q%s %s" % (P(x0, y0), P((x0 + x1) / 2 + t * 6, (y0 + y1) / 2), P(x1, y1)), fill="none",
                   stroke=dark(col, 0.22), stroke_width=3.2, stroke_linecap="round", opacity=0.5))
        xl, yl = sk.xy(t + 0.1, sk.bottom(t + 0.1) - 10)
        s.add(path("M%s L%s" % (P(x0 + 8, y0 + 40), P(xl, yl)), fill="none", stroke=light(col, 0.45), stroke_width=4,
                   stroke_linecap="round", opacity=0.35))
    s.add(path(spline(sk.band(4, 16)), fill=light(col, 0.55), opacity=0.9))
    s.add(path("".join(dot_d(*sk.xy(t * 0.98, sk.bottom(t) - 10), 2.2) for t in [k / 12 - 1 for k in range(1, 24)]),
               fill=dark(col, 0.2)))
    band = sk.hband(WAIST_Y - 4, WAIST_Y + 16)
    s.add(path(spline(band), fill=dark(col, 0.18), stroke=line, stroke_width=2))
    bx, by = CX + 46, WAIST_Y + 6
    s.add(path("M%s L%s L%s Z M%s L%s L%s Z" % (P(bx, by), P(bx - 20, by - 11), P(bx - 20, by + 11), P(bx, by),
                                              P(bx + 20, by - 11), P(bx + 20, by + 11)), fill=WHITE, stroke=line,
               stroke_width=1.6, stroke_linejoin="round"))
    s.add(path("M%s L%s M%s L%s" % (P(bx - 2, by + 4), P(bx - 10, by + 30), P(bx + 2, by + 4), P(bx + 12, by + 28)),
               fill="none", stroke=WHITE, stroke_width=4, stroke_linecap="round"))
    s.add(circle(bx, by, 4.5, fill=WHITE, stroke=line, stroke_width=1.4))
    return s


def default_blouse():
    """A fitted top with a square neckline, puffed cap sleeves, a contrast trim and pearl buttons."""
    s = Svg(*FRAME)
    col = DEFAULT_TOP
    trim = DEFAULT_SKIRT
    g = s.lin([(0, WHITE), (100, "#efe2f4")])
    sleeves = sleeve_shapes("puff", s.lin([(0, WHITE), (100, "#eadcf0")]))
    shapes = [("path", D(spline(mirror(bodice_half("square", WAIST_Y + 8, widen=3.5)))), g)] + sleeves
    s.add(hem_shadow(s, WAIST_Y + 9, torso_hw(WAIST_Y + 8) + 3, 14, 0.22))
    s.add(outlined(shapes, "#b9a0c0", 2.2))
    # princess seams that shape the waist, and a soft shadow under the bust
    for sd in (-1, 1):
        s.add(path("M%s Q%s %s" % (P(CX + sd * 44, 346), P(CX + sd * 56, 410), P(CX + sd * 36, WAIST_Y + 4)), fill="none",
                   stroke="#c9b2cf", stroke_width=1.6, opacity=0.8))
        s.add(path("M%s Q%s %s" % (P(CX + sd * 12, 402), P(CX + sd * 40, 412), P(CX + sd * 70, 398)), fill="none",
                   stroke="#d8c6de", stroke_width=4, stroke_linecap="round", opacity=0.6))
    s.add(path("M%s L%s L%s L%s" % (P(CX - 42, 297), P(CX - 40, 343), P(CX + 40, 343), P(CX + 42, 297)), fill="none",
               stroke=trim, stroke_width=4, stroke_linejoin="round"))
    s.add(sleeve_cuffs("puff", trim, 4))
    for y in (362, 392, 422, 452):
        s.add(circle(CX, y, 3.4, fill=WHITE, stroke="#b9a0c0", stroke_width=1.2))
    return s


# ---------------------------------------------------------------- neck pieces
NECK_C = (CX, 268)


def arc(rx, ry, a=78, n=24, cy=None):
    return ring_points(CX, cy if cy is not None else NECK_C[1], rx, ry, -a, a, n)


def beads(pts, r, cols, line=None):
    out = []
    for k, (x, y) in enumerate(pts):
        c = cols[k % len(cols)]
        out.append(circle(x, y, r, fill=c, stroke=line or line_of(c), stroke_width=1.1))
        out.append(circle(x - r * 0.3, y - r * 0.35, r * 0.3, fill=WHITE, opacity=0.7))
    return "".join(out)


def chain(pts, col, w=2.2):
    return path(spline(pts, closed=False), fill="none", stroke=col, stroke_width=w, stroke_linecap="round")


def drop(x, y, r, col):
    return path("M%s C%s %s %s C%s %s %sZ" % (P(x, y - r * 1.6), P(x + r, y - r * 0.4), P(x + r, y + r), P(x, y + r),
                                              P(x - r, y + r), P(x - r, y - r * 0.4), P(x, y - r * 1.6)),
                fill=col, stroke=line_of(col), stroke_width=1.2) + circle(x - r * 0.3, y, r * 0.25, fill=WHITE,
                                                                           opacity=0.7)


def gem(x, y, r, col):
    return poly([(x, y - r), (x + r * 0.8, y), (x, y + r), (x - r * 0.8, y)], fill=col, stroke=line_of(col),
                stroke_width=1.2) + circle(x - r * 0.2, y - r * 0.3, r * 0.22, fill=WHITE, opacity=0.8)


def necklace_svg(i):
    s = Svg(*FRAME)
    if i == 1:
        s.add(beads(arc(40, 66, 80, 26), 4.3, ["#fbf7f2"], "#bfb2a8"))
    elif i == 2:
        a = arc(27, 18, 82, 18, 270)
        s.add(chain(a, GOLD, 7), chain(a, LIGHT_GOLD, 2.4))
        for x, y in a[3:-3:2]:
            s.add(drop(x, y + 10, 3.5, "#d7263d"))
    elif i == 3:
        a = arc(36, 86, 76, 20)
        s.add(chain(a, GOLD))
        s.add(path(heart_d(CX, 362, 12), fill=MAGENTA, stroke=line_of(MAGENTA), stroke_width=2))
    elif i == 4:
        for k, (rx, ry) in enumerate(((30, 30), (36, 56), (42, 84))):
            s.add(chain(arc(rx, ry, 80, 20), GOLD, 2.2))
            s.add(circle(CX, NECK_C[1] + ry + 3, 4 + k, fill=[TEAL, PINK, GOLD][k], stroke=DARK_GOLD, stroke_width=1.2))
    elif i == 5:
        a = arc(30, 26, 84, 16, 268)
        s.add(chain(a, GOLD, 13), chain(a, LIGHT_GOLD, 3))
        for k, (x, y) in enumerate(a[1:-1]):
            s.add(gem(x, y + 1, 4.5, ["#d7263d", "#1e9e6a"][k % 2]))
        s.add(drop(CX, 312, 6, "#1e9e6a"))
    elif i == 6:
        outer = arc(50, 64, 84, 16)
        inner = list(reversed(arc(30, 28, 84, 12, 270)))
        s.add(path(spline(outer + inner), fill=s.lin([(0, LIGHT_GOLD), (100, GOLD)]), stroke=DARK_GOLD, stroke_width=2))
        for x, y in arc(40, 48, 70, 9, 268):
            s.add(gem(x, y, 5, TEAL))
        for x, y in outer[2:-2:2]:
            s.add(circle(x, y + 6, 3.2, fill="#fbf7f2", stroke="#bfb2a8", stroke_width=1))
    elif i == 7:
        s.add(chain(arc(32, 70, 78, 18), "#e8e8f2", 2))
        s.add(drop(CX, 352, 11, "#1e9e6a"))
        s.add(circle(CX, 332, 4, fill="#e8e8f2", stroke="#9a9ab0", stroke_width=1))
    elif i == 8:
        s.add(beads(arc(34, 44, 80, 20), 3.8, [TEAL, PINK, GOLD]))
        s.add(beads(arc(42, 76, 80, 26), 3.8, [PINK, GOLD, TEAL]))
    elif i == 9:
        a = arc(38, 74, 80, 15)
        s.add(chain(a, DARK_GOLD, 2.4))
        for x, y in a[1:-1]:
            s.add(circle(x, y + 6, 7, fill=s.rad([(0, LIGHT_GOLD), (100, GOLD)]), stroke=DARK_GOLD, stroke_width=1.4))
        s.add(circle(CX, 362, 14, fill=s.rad([(0, LIGHT_GOLD), (100, GOLD)]), stroke=DARK_GOLD, stroke_width=2),
              gem(CX, 362, 6, "#d7263d"))
    elif i == 10:
        a = arc(30, 30, 82, 20, 268)
        s.add(chain(a, "#dfe6f2", 5))
        for k, (x, y) in enumerate(a[1:-1]):
            s.add(poly(star_pts(x, y + 4, 5.5 if k % 2 else 4), fill=WHITE, stroke="#9fb2d8", stroke_width=1))
    return s


MALAS = [
    (["#ff9f1c", "#ffd23f"], "flower"), (["#d7263d", "#ff4d6d"], "rose"), (["#fffdf7"], "bud"),
    (["#ff7eb6", "#fff5ea", "#f4b942"], "flower"), (["#7a4a2a"], "bead"), (["#fbf7f2", GOLD], "bead"),
]


def mala_svg(i):
    cols, kind = MALAS[i - 1]
    s = Svg(*FRAME)
    pts = arc(58, 300, 80, 46, 264)
    leaf = "#2f9e5a"
    for k, (x, y) in enumerate(pts):
        c = cols[k % len(cols)]
        if kind == "flower":
            s.add(circle(x, y, 8, fill=c, stroke=line_of(c), stroke_width=1.2), circle(x, y, 3, fill=dark(c, 0.2)))
        elif kind == "rose":
            if k % 3 == 0:
                s.add(ellipse(x + 7, y, 6, 3, fill=leaf))
            s.add(circle(x, y, 8.5, fill=c, stroke=line_of(c), stroke_width=1.2),
                  path("M%s Q%s %s" % (P(x - 4, y), P(x, y - 5), P(x + 4, y)), fill="none", stroke=dark(c, 0.35),
                       stroke_width=1.4))
        elif kind == "bud":
            s.add(ellipse(x, y, 5, 8, fill=c, stroke="#c9c0b0", stroke_width=1.1))
        else:
            s.add(circle(x, y, 6, fill=c, stroke=line_of(c), stroke_width=1.1))
    bottom = pts[len(pts) // 2]
    s.add(path("M%s L%s" % (P(bottom[0], bottom[1] + 6), P(bottom[0], bottom[1] + 40)), stroke=cols[0], stroke_width=4,
               stroke_linecap="round"))
    s.add(circle(bottom[0], bottom[1] + 44, 9, fill=GOLD, stroke=DARK_GOLD, stroke_width=1.4))
    return s


def mangal_svg(i):
    s = Svg(*FRAME)
    ry = 96 + (i % 4) * 12
    rx = 34 + (i % 3) * 4
    a = arc(rx, ry, 78, 30)
    for k, (x, y) in enumerate(a):
        gold = k % 5 == 0
        s.add(circle(x, y, 3.4 if gold else 2.6, fill=GOLD if gold else "#1b1420"))
    if i % 2 == 0:  # double strand
        for k, (x, y) in enumerate(arc(rx - 6, ry - 10, 78, 28)):
            s.add(circle(x, y, 2.4, fill=GOLD if k % 4 == 0 else "#1b1420"))
    px, py = CX, NECK_C[1] + ry + 8
    kind = (i - 1) % 5
    if kind == 0:
        for sd in (-1, 1):
            s.add(path("M%s A9 9 0 0 0 %s Z" % (P(px + sd * 11 - 9, py), P(px + sd * 11 + 9, py)),
                       fill=s.lin([(0, LIGHT_GOLD), (100, GOLD)]), stroke=DARK_GOLD, stroke_width=1.4))
    elif kind == 1:
        s.add(gem(px, py + 6, 9, "#e8f4ff"), circle(px, py - 6, 3, fill=GOLD))
    elif kind == 2:
        s.add(petals(px, py + 6, 14, 6, GOLD, "#d7263d"))
    elif kind == 3:
        s.add(path(heart_d(px, py + 6, 9), fill=GOLD, stroke=DARK_GOLD, stroke_width=1.4), circle(px, py + 4, 3,
                                                                                                 fill="#1e9e6a"))
    else:
        s.add(drop(px, py + 10, 7, GOLD), circle(px, py + 10, 3, fill="#d7263d"))
    return s


# ---------------------------------------------------------------- earrings and head pieces
def earring_svg(i):
    s = Svg(*FRAME)
    for sd in (-1, 1):
        x, y = CX + sd * (EAR[0] + 1), EAR[1] + 14
        if i == 1:
            s.add(gem(x, y, 5, "#e8f4ff"))
        elif i == 2:
            s.add(circle(x, y + 10, 10, fill="none", stroke=GOLD, stroke_width=3))
        elif i == 3:
            s.add(circle(x, y + 22, 22, fill="none", stroke=GOLD, stroke_width=3.5),
                  circle(x, y + 22, 22, fill="none", stroke=LIGHT_GOLD, stroke_width=1))
        elif i == 4:  # jhumka
            s.add(circle(x, y, 4, fill=GOLD), path("M%s L%s" % (P(x, y), P(x, y + 8)), stroke=GOLD, stroke_width=2),
                  path("M%s Q%s %s Z" % (P(x - 11, y + 24), P(x, y + 2), P(x + 11, y + 24)),
                       fill=s.lin([(0, LIGHT_GOLD), (100, GOLD)]), stroke=DARK_GOLD, stroke_width=1.4))
            for k in range(5):
                s.add(circle(x - 10 + k * 5, y + 27, 2.2, fill="#fbf7f2", stroke="#bfb2a8", stroke_width=0.8))
        elif i == 5:
            s.add(circle(x, y, 3, fill=GOLD), path("M%s L%s" % (P(x, y), P(x, y + 14)), stroke=GOLD, stroke_width=1.6),
                  circle(x, y + 19, 6, fill="#fbf7f2", stroke="#bfb2a8", stroke_width=1))
        elif i == 6:  # chandbali
            s.add(path("M%s L%s" % (P(x, y), P(x, y + 10)), stroke=GOLD, stroke_width=1.6),
                  path("M%s A16 16 0 0 0 %s A24 24 0 0 1 %s Z" % (P(x - 16, y + 10), P(x + 16, y + 10), P(x - 16, y + 10)),
                       fill=GOLD, stroke=DARK_GOLD, stroke_width=1.4), circle(x, y, 3, fill="#d7263d"))
            for k in range(7):
                a = math.radians(-70 + k * 23.3)
                s.add(circle(x + math.sin(a) * 17, y + 10 + math.cos(a) * 17 + 2, 2.2, fill="#fbf7f2"))
        elif i == 7:  # tassel
            s.add(circle(x, y, 3.5, fill=GOLD))
            # the threads as one fan, its strands marked lightly
            s.add(path(spline([(x - 2.5, y + 4, True), (x + 2.5, y + 4, True), (x + 7, y + 29), (x, y + 32), (x - 7, y + 29)]),
                       fill=s.lin([(0, dark(MAGENTA, 0.1)), (100, MAGENTA)])))
            s.add(path("M%s L%s M%s L%s" % (P(x - 1, y + 8), P(x - 3.5, y + 29), P(x + 1, y + 8), P(x + 3.5, y + 29)),
                       stroke=PINK, stroke_width=1, opacity=0.6))
            s.add(rect(x - 4, y + 2, 8, 6, 2, fill=GOLD))
        elif i == 8:
            s.add(path("M%s L%s" % (P(x, y), P(x, y + 36)), stroke="#e8e8f2", stroke_width=1.6),
                  poly(star_pts(x, y + 40, 7), fill=LIGHT_GOLD, stroke=DARK_GOLD, stroke_width=1))
        elif i == 9:
            s.add(circle(x, y, 3, fill=PINK), path("M%s L%s" % (P(x, y), P(x, y + 10)), stroke=GOLD, stroke_width=1.6),
                  path(heart_d(x, y + 18, 7), fill=PINK, stroke=line_of(PINK), stroke_width=1.2))
        else:
            s.add(petals(x, y, 10, 5, TEAL, GOLD), drop(x, y + 20, 4, TEAL))
    return on_head(s)


def crown_svg(i):
    s = Svg(*FRAME)

    def band_y(x, top=74, drop_=26, half=58):
        return top + drop_ * (x / half) ** 2

    if i in (1, 8):  # tiaras
        metal, dk = ("#eef1f8", "#9aa6c0") if i == 1 else (LIGHT_GOLD, DARK_GOLD)
        pts = []
        for k in range(13):
            x = -58 + k * 116 / 12
            h = 10 + (20 if k == 6 else 12 if k % 2 == 0 else 4) + (8 if k in (4, 8) else 0)
            pts.append((CX + x, band_y(x) - (h if k % 2 == 0 else 2)))
        base = [(CX + x, band_y(x) + 4) for x in (58, 30, 0, -30, -58)]
        s.add(path(spline(pts + [(CX + 58, band_y(58) + 2, True)] + base[1:-1] + [(CX - 58, band_y(58) + 2, True)]),
                   fill=s.lin([(0, WHITE), (100, metal)]), stroke=dk, stroke_width=2))
        for k in range(0, 13, 2):
            x = -58 + k * 116 / 12
            col = "#fbf7f2" if i == 8 else ["#9ad8f5", PINK][k // 2 % 2]
            s.add(circle(CX + x, band_y(x) - (10 if k != 6 else 18), 3.6 if k != 6 else 6, fill=col, stroke=dk,
                         stroke_width=1))
    elif i == 2:  # crown
        pts = [(CX - 46, 92, True), (CX - 52, 40, True), (CX - 26, 62, True), (CX, 22, True), (CX + 26, 62, True),
               (CX + 52, 40, True), (CX + 46, 92, True)]
        s.add(poly(pts, fill=s.lin([(0, LIGHT_GOLD), (100, GOLD)]), stroke=DARK_GOLD, stroke_width=2.5,
                   stroke_linejoin="round"))
        s.add(rect(CX - 48, 80, 96, 16, 5, fill=GOLD, stroke=DARK_GOLD, stroke_width=2))
        for x, c in ((-30, "#1e9e6a"), (0, "#d7263d"), (30, "#2f5fb3")):
            s.add(gem(CX + x, 88, 5, c))
        for x, y in ((-52, 40), (0, 22), (52, 40)):
            s.add(circle(CX + x, y, 5, fill=LIGHT_GOLD, stroke=DARK_GOLD, stroke_width=1.5))
        # perched low on the crown of the head, so the larger head keeps it inside the frame
        s.body = [group(s.body, transform="translate(%s %s) scale(0.84 0.66)" % (fmt(CX * 0.16), fmt(96 * 0.34)))]
    elif i == 3:  # flower crown
        for k in range(11):
            x = -70 + k * 14
            y = band_y(x, 64, 36, 70)
            if k % 2:
                s.add(ellipse(CX + x, y + 6, 9, 4, fill="#2f9e5a", transform="rotate(%d %s %s)" % (
                    20 if x > 0 else -20, fmt(CX + x), fmt(y + 6))))
        for k in range(9):
            x = -64 + k * 16
            y = band_y(x, 62, 36, 70)
            s.add(petals(CX + x, y, 15, 5, [PINK, "#fff5ea", "#ffc857"][k % 3], [GOLD, PINK, "#e85d2f"][k % 3], k * 20))
    elif i == 4:  # maang tikka with matha patti
        for sd in (-1, 1):
            s.add(chain([(CX, 92), (CX + sd * 28, 98), (CX + sd * 52, 112), (CX + sd * 64, 134)], GOLD, 2.2))
            for t in (0.35, 0.65):
                s.add(circle(CX + sd * (10 + 46 * t), 95 + 30 * t * t, 2.6, fill="#d7263d"))
        s.add(chain([(CX, 70), (CX, 104)], GOLD, 2.2), circle(CX, 112, 7, fill=GOLD, stroke=DARK_GOLD, stroke_width=1.4),
              gem(CX, 112, 4, "#d7263d"), drop(CX, 126, 3, "#fbf7f2"))
    elif i == 5:  # headband with bow
        s.add(chain([(CX - 74, 118), (CX - 50, 76), (CX, 62), (CX + 50, 76), (CX + 74, 118)], PINK, 10))
        bx, by = CX + 46, 72
        s.add(path(spline([(bx, by), (bx - 24, by - 18), (bx - 22, by + 16)]), fill=PINK, stroke=line_of(PINK),
                   stroke_width=2),
              path(spline([(bx, by), (bx + 24, by - 20), (bx + 24, by + 14)]), fill=PINK, stroke=line_of(PINK),
                   stroke_width=2), circle(bx, by, 7, fill=light(PINK, 0.3), stroke=line_of(PINK), stroke_width=2))
        for x, y in ((-40, 82), (-20, 70), (6, 64)):
            s.add(circle(CX + x, y, 2.4, fill=WHITE))
    elif i == 6:  # diadem
        pts = [(CX - 60, 104, True), (CX - 30, 80), (CX, 50, True), (CX + 30, 80), (CX + 60, 104, True), (CX, 84)]
        s.add(path(spline(pts), fill=s.lin([(0, LIGHT_GOLD), (100, GOLD)]), stroke=DARK_GOLD, stroke_width=2))
        s.add(drop(CX, 74, 8, TEAL))
        for sd in (-1, 1):
            s.add(gem(CX + sd * 34, 86, 4, MAGENTA))
    elif i == 7:  # star circlet
        s.add(chain([(CX + x, band_y(x, 70, 30, 64)) for x in range(-64, 65, 16)], "#eef1f8", 3))
        for k, x in enumerate(range(-56, 57, 28)):
            y = band_y(x, 70, 30, 64)
            s.add(poly(star_pts(CX + x, y - 4, 11 if x == 0 else 8), fill=LIGHT_GOLD, stroke=DARK_GOLD, stroke_width=1.4))
    return on_head(s)


# ---------------------------------------------------------------- hands: gloves, bracelets, bags, bouquets
def scaled(pts, k, oy=0):
    return [(p[0] * k, p[1] * k + oy) + tuple(p[2:]) for p in pts]


GLOVES = [("#fbf7f2", 0.42, "plain"), ("#2b2330", 0.55, "plain"), ("#ffffff", 0.9, "lace"), ("#d7263d", 0.52, "plain"),
          ("#ff9cc7", 0.78, "fingerless"), ("#b9a2e8", 0.72, "ruffle")]


def glove_finger_shapes(sd, g):
    tx, ty = hand_pt(*THUMB[:2], sd)
    return [("path", D("".join(spline(hand_pts(f, sd)) for f in finger_outlines(1.12))), g),
            ("ellipse", 'cx="%s" cy="%s" rx="%s" ry="%s" transform="rotate(%s %s %s)"' % (
                fmt(tx), fmt(ty), fmt(THUMB[2] + 1), fmt(THUMB[3] + 1), fmt(hand_angle(sd) - sd * 12), fmt(tx), fmt(ty)),
             g)]


def glove_seams(s, sd, col, kind):
    """The creases between the gloved fingers and, on lace, the pattern that reaches them."""
    line = line_of(col)
    for x in (-7.1, 0, 7.0):
        s.add(path("M%s L%s" % (P(*hand_pt(x, 46, sd)), P(*hand_pt(x, 62, sd))), fill="none", stroke=line,
                   stroke_width=1.3, stroke_linecap="round", opacity=0.6))
    if kind == "lace":
        for c, _, y1, _ in FINGER_ROWS:
            s.add(circle(*hand_pt(c, y1 - 14, sd), 1.8, fill="none", stroke="#c8c0d0", stroke_width=1))


def glove_fill(s, col):
    # in frame units, so the glove and its fingers' layer shade alike
    return s.lin([(0, light(col, 0.2)), (100, col)], 0, 300, 0, 760, user=True)


def glove_fingers_svg(i):
    """The gloved fingers alone: the game draws the skin fingers and the wrist's skin over the glove layer
    (they go over held things and bracelets), so a glove with fingers covers them again from a layer drawn
    above them."""
    col, _, kind = GLOVES[i - 1]
    s = Svg(*FRAME)
    g = glove_fill(s, col)
    for sd in (-1, 1):
        # a little larger than the skin's patch, so none of its soft edge shows round it
        patch = [(x * 1.15, y + (1.5 if y > BRACELET_Y - 14 else -1.5)) + tuple(p[2:]) for x, y, *p in wrist_patch()]
        s.add(path(spline(hand_pts(patch, sd)), fill=g))
        s.add(outlined(glove_finger_shapes(sd, g), line_of(col), 2))
        glove_seams(s, sd, col, kind)
    return s


def gloves_svg(i):
    col, t0, kind = GLOVES[i - 1]
    s = Svg(*FRAME)
    line = line_of(col)
    g = glove_fill(s, col)
    for sd in (-1, 1):
        shapes = [("path", D(spline(side(tube(arm_part(t0, 1.0, sd, 2.2, 0), caps=False), sd))), g)]
        shapes.append(("path", D(spline(hand_pts(scaled(PALM, 1.08), sd))), g))
        if kind != "fingerless":
            shapes += glove_finger_shapes(sd, g)
        s.add(outlined(shapes, line, 2))
        if kind != "fingerless":
            glove_seams(s, sd, col, kind)
        x, y, w = arm_at(t0, sd)
        cx_ = CX + sd * x
        if kind == "ruffle":
            for k in range(-2, 3):
                s.add(circle(cx_ + k * 6, y + 2, 6, fill=light(col, 0.3), stroke=line, stroke_width=1.2))
        elif kind == "lace":
            for k in range(-2, 3):
                s.add(circle(cx_ + k * 5.5, y - 1, 3.4, fill=WHITE, stroke="#c8c0d0", stroke_width=1))
            for yy in (20, 34):
                s.add(circle(*hand_pt(0, yy, sd), 2.2, fill="none", stroke="#c8c0d0", stroke_width=1))
        if kind != "lace":
            s.add(path("M%s Q%s %s" % (P(cx_ - w - 1, y + 6), P(cx_, y + 10), P(cx_ + w + 1, y + 6)), fill="none",
                       stroke=light(col, 0.5), stroke_width=2.2, opacity=0.8))
        s.add(path(spline(hand_pts([(-9, 4), (-2, 24), (2, 44)], sd), closed=False), fill="none", stroke=WHITE,
                   stroke_width=2.5, opacity=0.35))
    return s


def ring(sd, y_off, col, width, rx=16, ry=6, back=True):
    """A bangle around the wrist drawn in the hand frame; the back half sits behind the wrist."""
    ang = fmt(hand_angle(sd))
    cx_, cy_ = hand_pt(0, BRACELET_Y + y_off, sd)
    out = []
    if back:
        out.append('<path d="M%s A%s %s 0 0 1 %s" transform="rotate(%s %s %s)" fill="none" stroke="%s" '
                   'stroke-width="%s"/>' % (P(cx_ - rx, cy_), fmt(rx), fmt(ry), P(cx_ + rx, cy_), ang, fmt(cx_), fmt(cy_),
                                           dark(col, 0.35), fmt(width * 0.8)))
    out.append('<path d="M%s A%s %s 0 0 0 %s" transform="rotate(%s %s %s)" fill="none" stroke="%s" stroke-width="%s" '
               'stroke-linecap="round"/>' % (P(cx_ - rx, cy_), fmt(rx), fmt(ry), P(cx_ + rx, cy_), ang, fmt(cx_),
                                            fmt(cy_), col, fmt(width)))
    return "".join(out)


def front_arc_points(sd, y_off, n, rx=16, ry=6):
    return [hand_pt(rx * math.cos(math.pi * (1 - k / (n - 1))), BRACELET_Y + y_off + ry * math.sin(math.pi * k / (n - 1)),
                    sd) for k in range(n)]


def bracelet_svg(i):
    s = Svg(*FRAME)
    for sd in (-1, 1):
        if i == 1:
            for k, off in enumerate((0, 7, 14)):
                s.add(ring(sd, off, [GOLD, "#d7263d", GOLD][k], 4.2))
        elif i == 2:
            for x, y in front_arc_points(sd, 0, 9):
                s.add(circle(x, y, 3.3, fill="#fbf7f2", stroke="#bfb2a8", stroke_width=1))
        elif i == 3:
            s.add(ring(sd, 0, "#e8e8f2", 2.2))
            pts = front_arc_points(sd, 0, 5)
            for k, (x, y) in enumerate(pts[1:-1]):
                if k == 1:
                    s.add(path(heart_d(x, y + 6, 4.5), fill=PINK, stroke=line_of(PINK), stroke_width=1))
                else:
                    s.add(poly(star_pts(x, y + 5, 4.5), fill=LIGHT_GOLD, stroke=DARK_GOLD, stroke_width=0.8))
        elif i == 4:
            s.add(ring(sd, 0, GOLD, 8), ring(sd, 0, LIGHT_GOLD, 2.5, back=False))
            for x, y in front_arc_points(sd, 0, 5)[1:-1]:
                s.add(circle(x, y, 2.4, fill="#d7263d"))
        elif i == 5:
            s.add(ring(sd, 0, "#dfe6f2", 7), ring(sd, 6, "#dfe6f2", 7), ring(sd, 3, WHITE, 2, back=False))
        elif i == 6:
            for k, (x, y) in enumerate(front_arc_points(sd, 0, 8)):
                s.add(circle(x, y, 3.2, fill=[TEAL, PINK, GOLD, LAVENDER][k % 4], stroke=INK, stroke_width=0.6))
        elif i == 7:
            for x, y in front_arc_points(sd, 0, 8):
                s.add(ellipse(x, y, 3.2, 4.2, fill="#fffdf7", stroke="#c9c0b0", stroke_width=0.8))
            s.add(ellipse(*hand_pt(-16, BRACELET_Y, sd), 4, 3, fill="#2f9e5a"))
        else:
            s.add(ring(sd, 0, TEAL, 5), ring(sd, 6, GOLD, 3), ring(sd, 11, TEAL, 5))
    return s


def strap_to(a, b, sag, col, w):
    mx, my = (a[0] + b[0]) / 2, (a[1] + b[1]) / 2 + sag
    return path("M%s Q%s %s" % (P(*a), P(mx, my), P(*b)), fill="none", stroke=col, stroke_width=w, stroke_linecap="round")


BAGS = [("tote", PINK), ("round", TEAL), ("wristlet", GOLD), ("potli", MAGENTA), ("heart", "#d7263d"),
        ("box", "#7a4bc2"), ("bucket", "#c9683a"), ("beaded", "#e8e8f2")]


def handbag_svg(i):
    kind, col = BAGS[i - 1]
    s = Svg(*FRAME)
    sd = -1
    a, b = sorted(fist_strap_ends(sd))
    fx, fy = hand_pt(0, FIST_Y, sd)
    line = line_of(col)
    g = s.lin([(0, light(col, 0.25)), (100, dark(col, 0.1))])
    top = fy + 52
    if kind == "tote":
        body = [(fx - 46, top, True), (fx + 46, top, True), (fx + 54, top + 96, True), (fx - 54, top + 96, True)]
        s.add(strap_to((fx - 30, top + 2), a, -10, line, 7), strap_to((fx - 30, top + 2), a, -10, col, 4))
        s.add(strap_to((fx + 30, top + 2), b, -10, line, 7), strap_to((fx + 30, top + 2), b, -10, col, 4))
        s.add(outlined([("path", D(spline(body)), g)], line, 2))
        s.add(path(heart_d(fx, top + 48, 14), fill=WHITE, opacity=0.8))
    elif kind == "round":
        s.add(path("M%s A34 34 0 0 1 %s" % (P(a[0] - 16, top + 10), P(b[0] + 16, top + 10)), fill="none",
                   stroke="#c99a5a", stroke_width=6))
        s.add(outlined([("circle", 'cx="%s" cy="%s" r="46"' % (fmt(fx), fmt(top + 50)), g)], line, 2))
        s.add(circle(fx, top + 50, 30, fill="none", stroke=light(col, 0.4), stroke_width=3, stroke_dasharray="5 4"))
    elif kind == "wristlet":
        wx, wy = hand_pt(0, 4, sd)
        s.add(strap_to((wx - 8, wy), (fx + 4, top + 30), 20, DARK_GOLD, 3))
        body = [(fx - 52, top + 30, True), (fx + 52, top + 30, True), (fx + 52, top + 86, True), (fx - 52, top + 86, True)]
        s.add(outlined([("path", D(spline(body)), g)], line, 2))
        s.add(poly([(fx - 52, top + 30), (fx, top + 62), (fx + 52, top + 30)], fill=light(col, 0.2), stroke=line,
                   stroke_width=2, stroke_linejoin="round"), gem(fx, top + 60, 6, MAGENTA))
    elif kind == "potli":
        body = [(fx - 14, top + 14, True), (fx - 44, top + 60), (fx - 36, top + 104), (fx, top + 112), (fx + 36, top + 104),
                (fx + 44, top + 60), (fx + 14, top + 14, True)]
        s.add(strap_to((fx - 8, top + 8), a, -20, GOLD, 2.5), strap_to((fx + 8, top + 8), b, -20, GOLD, 2.5))
        s.add(outlined([("path", D(spline(body)), g)], line, 2))
        s.add(path(spline([(fx - 16, top + 8), (fx - 26, top - 2), (fx, top + 4), (fx + 26, top - 2), (fx + 16, top + 8),
                           (fx, top + 22)]), fill=g, stroke=line, stroke_width=2))
        s.add(path(spline([(fx - 40, top + 78), (fx, top + 88), (fx + 40, top + 78)], closed=False), fill="none",
                   stroke=GOLD, stroke_width=5))
        for k in range(-2, 3):
            s.add(petals(fx + k * 15, top + 60 - abs(k) * 3, 8, 5, LIGHT_GOLD, PINK))
    elif kind == "heart":
        s.add(strap_to((fx - 24, top + 14), a, -6, "#e8e8f2", 2.5), strap_to((fx + 24, top + 14), b, -6, "#e8e8f2", 2.5))
        s.add(outlined([("path", D(heart_d(fx, top + 50, 44)), g)], line, 2))
        s.add(path(heart_d(fx, top + 48, 28), fill="none", stroke=light(col, 0.4), stroke_width=3,
                   stroke_dasharray="4 4"))
    elif kind == "box":
        s.add(strap_to((fx - 26, top + 2), a, -16, line, 6), strap_to((fx + 26, top + 2), b, -16, line, 6))
        s.add(outlined([("path", D(spline([(fx - 50, top, True), (fx + 50, top, True), (fx + 50, top + 80, True),
                                           (fx - 50, top + 80, True)])), g)], line, 2))
        s.add(rect(fx - 50, top, 100, 30, 0, fill=dark(col, 0.12)), rect(fx - 8, top + 22, 16, 14, 3, fill=GOLD,
                                                                           stroke=DARK_GOLD, stroke_width=1.4))
    elif kind == "bucket":
        s.add(strap_to((fx - 34, top + 6), a, -14, line, 6), strap_to((fx + 34, top + 6), b, -14, line, 6))
        body = [(fx - 40, top, True), (fx + 40, top, True), (fx + 46, top + 90), (fx, top + 104), (fx - 46, top + 90)]
        s.add(outlined([("path", D(spline(body)), g)], line, 2))
        s.add(ellipse(fx, top + 2, 40, 8, fill=dark(col, 0.3)), path("M%s L%s" % (P(fx + 10, top + 6), P(fx + 18, top + 40)),
                                                                     stroke="#fff5ea", stroke_width=3))
    else:
        s.add(strap_to((fx - 30, top + 6), a, -6, "#c0c0d0", 2.2), strap_to((fx + 30, top + 6), b, -6, "#c0c0d0", 2.2))
        body = [(fx - 40, top, True), (fx + 40, top, True), (fx + 44, top + 60), (fx, top + 68), (fx - 44, top + 60)]
        s.add(outlined([("path", D(spline(body)), g)], "#9a9ab0", 2))
        for x, y in poly_scatter(body, 10, 2, 8):
            s.add(circle(x, y, 2.6, fill=WHITE, stroke="#b8b8cc", stroke_width=0.6))
    return s


BOUQUETS = [(["#d7263d", "#ff4d6d"], "rose"), (["#ff9cc7", "#ffd6e8"], "peony"), (["#ffc857"], "sunflower"),
            (["#fffdf7", "#fff5ea"], "lily"), (["#e85d2f", "#ff7eb6", "#ffc857"], "tulip"),
            (["#7a4bc2", "#b9a2e8"], "lavender")]


def bouquet_svg(i):
    cols, kind = BOUQUETS[i - 1]
    s = Svg(*FRAME)
    sd = 1
    leaf = "#2f9e5a"
    for k in range(-3, 4):
        tx, ty = hand_pt(k * 1.6, 74, sd)
        bx, by = hand_pt(k * 4.5, 150 - abs(k) * 4, sd)
        s.add(path("M%s L%s" % (P(tx, ty), P(bx, by)), stroke="#3f8f4a" if k % 2 else "#57a85e", stroke_width=3,
                   stroke_linecap="round"))
    hx, hy = hand_pt(4, -6, sd)
    for k in range(9):
        a = math.radians(k * 40)
        s.add(ellipse(hx + math.sin(a) * 48, hy - math.cos(a) * 44, 16, 8, fill=leaf, stroke=line_of(leaf),
                      stroke_width=1.2, transform="rotate(%d %s %s)" % (k * 40 + 90, fmt(hx + math.sin(a) * 48),
                                                                         fmt(hy - math.cos(a) * 44))))
    spots = [(0, 0)] + [(math.sin(math.radians(k * 60 + 30)) * 26, -math.cos(math.radians(k * 60 + 30)) * 24)
                        for k in range(6)]
    spots += [(math.sin(math.radians(k * 45)) * 44, -math.cos(math.radians(k * 45)) * 38) for k in range(8)]
    for k, (dx, dy) in enumerate(sorted(spots, key=lambda p: p[1])):
        x, y = hx + dx, hy + dy
        c = cols[k % len(cols)]
        if kind == "rose":
            s.add(circle(x, y, 13, fill=c, stroke=line_of(c), stroke_width=1.4),
                  path("M%s Q%s %s Q%s %s" % (P(x - 6, y + 2), P(x, y - 8), P(x + 6, y + 1), P(x, y + 6), P(x - 2, y - 1)),
                       fill="none", stroke=dark(c, 0.4), stroke_width=1.6))
        elif kind == "peony":
            s.add(petals(x, y, 17, 6, c, light(c, 0.4), k * 13))
        elif kind == "sunflower":
            s.add(petals(x, y, 17, 8, c, "#6b3a1e", k * 10))
        elif kind == "lily":
            for r_ in range(5):
                a = math.radians(r_ * 72 + k * 11)
                s.add(ellipse(x + math.sin(a) * 7, y - math.cos(a) * 7, 4.5, 9, fill=c, stroke="#c9c0b0", stroke_width=1,
                              transform="rotate(%d %s %s)" % (r_ * 72 + k * 11, fmt(x + math.sin(a) * 7),
                                                              fmt(y - math.cos(a) * 7))))
            s.add(circle(x, y, 3, fill=GOLD))
        elif kind == "tulip":
            s.add(path("M%s L%s L%s L%s L%s Q%s %sZ" % (P(x - 10, y - 8), P(x - 5, y - 2), P(x, y - 10), P(x + 5, y - 2),
                                                       P(x + 10, y - 8), P(x + 10, y + 10), P(x - 10, y - 8)),
                       fill=c, stroke=line_of(c), stroke_width=1.4))
        else:
            for r_ in range(4):
                s.add(circle(x, y - 10 + r_ * 6, 4.5 - r_ * 0.5, fill=c, stroke=line_of(c), stroke_width=0.8))
    for k in range(10):  # baby's breath
        a = math.radians(k * 36 + 8)
        s.add(circle(hx + math.sin(a) * 34, hy - math.cos(a) * 30, 2.6, fill=WHITE))
    rx, ry = hand_pt(0, 86, sd)
    s.add(path(spline([(rx, ry), (rx - 20, ry + 14), (rx - 16, ry - 8)]), fill=PINK, stroke=line_of(PINK), stroke_width=1.4),
          path(spline([(rx, ry), (rx + 20, ry + 16), (rx + 18, ry - 6)]), fill=PINK, stroke=line_of(PINK), stroke_width=1.4),
          circle(rx, ry, 4.5, fill=light(PINK, 0.3)))
    return s


SHOES = [("pump", "#d7263d"), ("sandal", GOLD), ("flat", "#ff9cc7"), ("ankleboot", "#8a5a3a"), ("sneaker", WHITE),
         ("jutti", "#c9184a"), ("wedge", TEAL), ("kneeboot", "#2b2330")]


def shoes_svg(i):
    kind, col = SHOES[i - 1]
    s = Svg(*FRAME)
    line = line_of(col) if col != WHITE else "#9a9ab0"
    g = s.lin([(0, light(col, 0.25)), (100, col)])
    for sd in (-1, 1):
        if kind in ("pump", "flat", "jutti", "wedge", "sneaker"):
            top_y = {"pump": 1100, "flat": 1108, "jutti": 1102, "wedge": 1096, "sneaker": 1086}[kind]
            half = [(20.5, top_y, True), (23, 1128), (28, 1152), (40, 1160 if kind != "pump" else 1164), (52, 1152),
                    (54.5, 1126), (53, top_y, True), (37, top_y + 8)]
            if kind == "sneaker":
                half = [(19, 1080, True), (20, 1128), (26, 1156), (40, 1163), (54, 1156), (57, 1126), (52, 1080, True),
                        (37, 1072)]
            shapes = [("path", D(spline(side(half, sd))), g)]
            s.add(outlined(shapes, line, 2))
            cx_ = CX + sd * 37
            if kind == "flat":
                s.add(path(spline([(cx_, 1114), (cx_ - 10, 1106), (cx_ - 9, 1122)]), fill=MAGENTA),
                      path(spline([(cx_, 1114), (cx_ + 10, 1106), (cx_ + 9, 1122)]), fill=MAGENTA),
                      circle(cx_, 1114, 3, fill=light(MAGENTA, 0.3)))
            elif kind == "jutti":
                for x, y in ((0, 1124), (-8, 1136), (8, 1136), (0, 1146)):
                    s.add(circle(cx_ + x, y, 3, fill=GOLD))
                s.add(path("M%s Q%s %s" % (P(cx_ - 14, 1110), P(cx_, 1120), P(cx_ + 14, 1110)), fill="none", stroke=GOLD,
                           stroke_width=3))
            elif kind == "wedge":
                s.add(path("M%s Q%s %s" % (P(cx_ - 17, 1150), P(cx_, 1168), P(cx_ + 17, 1150)), fill="none",
                           stroke=dark(col, 0.4), stroke_width=7, stroke_linecap="round"))
            elif kind == "sneaker":
                s.add(path("M%s Q%s %s" % (P(cx_ - 18, 1150), P(cx_, 1166), P(cx_ + 18, 1150)), fill="none", stroke=TEAL,
                           stroke_width=5, stroke_linecap="round"))
                for y in (1092, 1104, 1116):
                    s.add(path("M%s L%s" % (P(cx_ - 8, y), P(cx_ + 8, y + 3)), stroke=PINK, stroke_width=2.4))
            else:
                s.add(ellipse(cx_ + 4, 1140, 5, 10, fill=WHITE, opacity=0.35))
        elif kind == "sandal":
            cx_ = CX + sd * 37
            s.add(path(spline([(cx_ - 16, 1150), (cx_, 1164), (cx_ + 16, 1150)], closed=False), fill="none",
                       stroke=DARK_GOLD, stroke_width=6, stroke_linecap="round"))
            for y, w in ((1068, 12), (1112, 14), (1132, 16)):
                s.add(path("M%s Q%s %s" % (P(cx_ - w, y), P(cx_, y + 6), P(cx_ + w, y)), fill="none", stroke=col,
                           stroke_width=4.5, stroke_linecap="round"))
            s.add(path("M%s L%s" % (P(cx_, 1074), P(cx_, 1114)), stroke=col, stroke_width=3.5), gem(cx_, 1112, 4, PINK))
        else:
            top_y = 1010 if kind == "ankleboot" else 860
            leg = [(x, y, w + 3) for x, y, w in LEG if y >= top_y - 120]
            shaft = [(37, top_y, lerp_table([(p[1], p[2]) for p in LEG], top_y) + 3)] + [p for p in leg if p[1] > top_y]
            shapes = [("path", D(spline(side(tube(shaft, caps=False), sd))), g),
                      ("path", D(spline(side([(19, 1066, True), (20, 1128), (27, 1154), (40, 1162), (53, 1154), (56, 1126),
                                              (50, 1066, True)], sd))), g)]
            s.add(outlined(shapes, line, 2))
            cx_ = CX + sd * 37
            s.add(rect(cx_ - 24, top_y - 2, 48, 10, 4, fill=dark(col, 0.2)))
            s.add(path("M%s L%s" % (P(cx_ + sd * 6, top_y + 14), P(cx_ + sd * 4, 1100)), stroke=light(col, 0.4),
                       stroke_width=3, opacity=0.8))
    return s


# ---------------------------------------------------------------- shared scenery (backgrounds and event cards)
def sky(s, W, H, top, bottom, h=1.0):
    s.add(rect(0, 0, W, H * h, fill=s.lin([(0, top), (100, bottom)])))


def floor(s, W, H, y, c1, c2):
    s.add(rect(0, y, W, H - y, fill=s.lin([(0, c1), (100, c2)])))


def cloud(x, y, r, op=0.9):
    return group([circle(x, y, r), circle(x + r * 0.9, y + r * 0.2, r * 0.8), circle(x - r * 0.9, y + r * 0.25, r * 0.7),
                  ellipse(x, y + r * 0.45, r * 1.7, r * 0.45)], fill=WHITE, opacity=fmt(op))


def tree(x, y, r, col, trunk="#8a5a3a"):
    return (rect(x - r * 0.12, y - r * 0.2, r * 0.24, r * 1.1, r * 0.05, fill=trunk) +
            circle(x, y - r * 0.6, r, fill=col) + circle(x - r * 0.55, y - r * 0.2, r * 0.7, fill=col) +
            circle(x + r * 0.55, y - r * 0.25, r * 0.72, fill=dark(col, 0.12)) +
            circle(x - r * 0.3, y - r * 0.95, r * 0.4, fill=light(col, 0.2), opacity=0.6))


def pine(x, y, h, col):
    return "".join(poly([(x, y - h + k * h * 0.25), (x + h * (0.26 + k * 0.07), y - h * 0.45 + k * h * 0.22),
                         (x - h * (0.26 + k * 0.07), y - h * 0.45 + k * h * 0.22)], fill=light(col, k * 0.06))
                   for k in range(3)) + rect(x - h * 0.04, y - h * 0.08, h * 0.08, h * 0.12, fill="#6b4a3a")


def stars_field(W, H, n, seed, h=0.6, col=WHITE):
    r = random.Random(seed)
    return "".join(circle(r.uniform(0, W), r.uniform(0, H * h), r.uniform(1, 3.2), fill=col, opacity=fmt(r.uniform(0.4, 1)))
                   for _ in range(n))


def garland(x0, y0, x1, y1, sag, cols, r, n):
    by_col = {}
    for k in range(n + 1):
        t = k / n
        x = x0 + (x1 - x0) * t
        y = y0 + (y1 - y0) * t + sag * 4 * t * (1 - t)
        by_col.setdefault(cols[k % len(cols)], []).append(dot_d(x, y, r))
    return "".join(path("".join(v), fill=c) for c, v in by_col.items())


def string_lights(W, y, sag, seed, n=14):
    r = random.Random(seed)
    out = [path("M%s Q%s %s" % (P(0, y), P(W / 2, y + sag * 2), P(W, y)), fill="none", stroke="#3a2a40", stroke_width=3)]
    for k in range(1, n):
        t = k / n
        x = W * t
        yy = y + sag * 4 * t * (1 - t)
        c = r.choice([LIGHT_GOLD, PINK, MINT, SKY])
        out.append(circle(x, yy + 12, 18, fill=c, opacity=0.25))
        out.append(ellipse(x, yy + 10, 7, 10, fill=c))
    return "".join(out)


def lantern(x, y, sc, col):
    return (path("M%s L%s" % (P(x, 0), P(x, y - 40 * sc)), stroke="#5a3a2a", stroke_width=2) +
            circle(x, y, 60 * sc, fill=col, opacity=0.25) +
            ellipse(x, y, 30 * sc, 40 * sc, fill=col, stroke=dark(col, 0.3), stroke_width=2) +
            rect(x - 16 * sc, y - 46 * sc, 32 * sc, 10 * sc, 3, fill=GOLD) + rect(x - 16 * sc, y + 36 * sc, 32 * sc, 10 * sc,
                                                                                   3, fill=GOLD) +
            path("M%s L%s" % (P(x, y + 46 * sc), P(x, y + 70 * sc)), stroke=GOLD, stroke_width=3))


def diya(x, y, sc):
    return (circle(x, y - 22 * sc, 26 * sc, fill=LIGHT_GOLD, opacity=0.35) +
            path("M%s Q%s %s Q%s %sZ" % (P(x - 8 * sc, y - 14 * sc), P(x, y - 44 * sc), P(x + 8 * sc, y - 14 * sc),
                                         P(x, y - 6 * sc), P(x - 8 * sc, y - 14 * sc)), fill="#ffb020") +
            path("M%s Q%s %sZ" % (P(x - 26 * sc, y - 12 * sc), P(x, y + 22 * sc), P(x + 26 * sc, y - 12 * sc)),
                 fill="#c9582a", stroke="#8a3a1a", stroke_width=2))


def columns(s, W, H, xs, y0, y1, col):
    g = s.lin([(0, dark(col, 0.1)), (40, light(col, 0.4)), (100, dark(col, 0.15))], 0, 0, 100, 0)
    out = []
    for x in xs:
        out.append(rect(x - 40, y0, 80, y1 - y0, fill=g))
        out.append(rect(x - 54, y0 - 30, 108, 34, 6, fill=light(col, 0.2)))
        out.append(rect(x - 54, y1 - 4, 108, 34, 6, fill=light(col, 0.2)))
    return "".join(out)


def arch_window(x, y, w, h, frame, glass):
    return (path("M%s L%s A%s %s 0 0 1 %s L%sZ" % (P(x - w / 2, y + h), P(x - w / 2, y + w / 2), fmt(w / 2), fmt(w / 2),
                                                   P(x + w / 2, y + w / 2), P(x + w / 2, y + h)), fill=glass, stroke=frame,
                 stroke_width=14) +
            path("M%s L%s M%s L%s" % (P(x, y), P(x, y + h), P(x - w / 2, y + h * 0.55), P(x + w / 2, y + h * 0.55)),
                 stroke=frame, stroke_width=8))


def spotlight(x0, y0, x1, w1, col, op):
    return poly([(x0 - 10, y0), (x0 + 10, y0), (x1 + w1, 1920), (x1 - w1, 1920)], fill=col, opacity=fmt(op))


def sparkles(W, H, n, seed, col=WHITE, y0=0.0, y1=1.0, size=12):
    r = random.Random(seed)
    return "".join(poly(star_pts(r.uniform(0, W), r.uniform(H * y0, H * y1), r.uniform(size * 0.5, size), None, 4),
                        fill=col, opacity=fmt(r.uniform(0.5, 0.95))) for _ in range(n))


def bg_scene(k, W=1080, H=1920):
    """Scene k drawn at W x H. The middle third stays calm: the character stands there."""
    s = Svg(W, H)
    hz = H * 0.66                                 # where walls meet floors
    r = random.Random(100 + k)
    if k == 0:  # soft studio
        s.add(rect(0, 0, W, H, fill=s.rad([(0, "#fff0f6"), (60, "#ffc7de"), (100, "#e88ab8")], 50, 40, 75)))
        s.add(ellipse(W / 2, H * 0.88, W * 0.42, H * 0.05, fill=WHITE, opacity=0.45))
        s.add(sparkles(W, H, 26, k, WHITE, 0, 0.7))
    elif k == 1:  # bedroom
        s.add(rect(0, 0, W, hz, fill=s.lin([(0, "#ffe3ef"), (100, "#ffc9df")])))
        s.add(motif_batch("flower", [(x, y) for y in range(60, int(hz), 120)
                                     for x in range(60 if (y // 120) % 2 else 120, W, 120)], 26, WHITE, "#ffb3d0"))
        s.add(arch_window(W * 0.18, H * 0.16, 260, 480, WHITE, s.lin([(0, "#bfe8ff"), (100, "#e8f7ff")])))
        s.add(rect(W * 0.18 - 170, H * 0.14, 60, 560, 20, fill="#f28ab8", opacity=0.85),
              rect(W * 0.18 + 110, H * 0.14, 60, 560, 20, fill="#f28ab8", opacity=0.85))
        floor(s, W, H, hz, "#e8b48a", "#c98a5a")
        for y in range(int(hz) + 60, H, 90):
            s.add(path("M0 %d L%d %d" % (y, W, y), stroke="#b87a4a", stroke_width=3, opacity=0.5))
        s.add(rect(W - 260, hz - 260, 200, 260, 20, fill="#fff5ea", stroke="#d8b8a8", stroke_width=4))
        s.add(path("M%s L%s L%s L%sZ" % (P(W - 230, hz - 420), P(W - 90, hz - 420), P(W - 60, hz - 300),
                                         P(W - 260, hz - 300)), fill=TEAL), rect(W - 168, hz - 300, 16, 40, fill=GOLD))
        s.add(ellipse(W / 2, H * 0.9, 380, 70, fill="#ff9cc7", opacity=0.6))
    elif k == 2:  # runway
        s.add(rect(0, 0, W, H, fill="#2a0f2e"))
        for x in range(0, W, 90):
            s.add(rect(x, 0, 90, hz, fill=s.lin([(0, "#9c1a6b"), (50, "#d6338a"), (100, "#9c1a6b")], 0, 0, 100, 0)))
        s.add(path("M0 0 Q%s %s %s 0Z" % (fmt(W / 2), fmt(H * 0.12), fmt(W)), fill="#6a0f4a"))
        s.add(poly([(W * 0.36, hz), (W * 0.64, hz), (W * 0.9, H), (W * 0.1, H)], fill=s.lin([(0, "#f3e6f0"),
                                                                                          (100, "#ffffff")])))
        s.add(rect(0, hz, W * 0.36, 12, fill=GOLD), rect(W * 0.64, hz, W * 0.36, 12, fill=GOLD))
        for x in (W * 0.2, W * 0.5, W * 0.8):
            s.add(spotlight(x, 0, W / 2 + (x - W / 2) * 0.3, 260, "#fff6c8", 0.12))
        for k2 in range(14):
            for sd in (0, 1):
                x = r.uniform(0, W * 0.3) + sd * W * 0.7
                s.add(circle(x, hz + 120 + r.uniform(0, 500), 34, fill="#1a0a20"),
                      ellipse(x, hz + 200 + r.uniform(0, 500), 50, 70, fill="#1a0a20"))
        s.add(sparkles(W, H, 20, k, LIGHT_GOLD, 0, 0.5, 16))
    elif k in (3, 15, 22, 23):  # gardens
        sky(s, W, H, "#8fd3f4" if k != 23 else "#ffd6e8", "#e8f7ff")
        s.add(cloud(W * 0.2, H * 0.1, 60), cloud(W * 0.8, H * 0.16, 50))
        s.add(path("M0 %s Q%s %s %s %s L%s %s L0 %sZ" % (fmt(hz - 200), fmt(W / 2), fmt(hz - 320), fmt(W), fmt(hz - 180),
                                                          fmt(W), fmt(H), fmt(H)), fill="#9fdc8a"))
        floor(s, W, H, hz, "#8fd080", "#5fb86a")
        if k == 3:
            s.add(path("M%s L%s A%s %s 0 0 1 %s L%s" % (P(W * 0.2, hz + 40), P(W * 0.2, H * 0.3), fmt(W * 0.3), fmt(W * 0.3),
                                                        P(W * 0.8, H * 0.3), P(W * 0.8, hz + 40)), fill="none",
                       stroke="#f5f0e8", stroke_width=36))
            for a in range(0, 181, 12):
                x = W / 2 - math.cos(math.radians(a)) * W * 0.3
                y = H * 0.3 - math.sin(math.radians(a)) * W * 0.3
                s.add(petals(x, y, 26, 5, [PINK, "#ff4d6d", WHITE][a // 12 % 3], GOLD))
        if k == 22:
            s.add(ellipse(W / 2, hz - 10, 260, 50, fill="#e8f0f4", stroke="#c0d0d8", stroke_width=6),
                  rect(W / 2 - 24, hz - 260, 48, 250, 10, fill="#e8f0f4"),
                  ellipse(W / 2, hz - 260, 110, 28, fill="#e8f0f4"),
                  path("M%s Q%s %s M%s Q%s %s" % (P(W / 2, hz - 270), P(W / 2 - 150, hz - 330), P(W / 2 - 200, hz - 30),
                                                 P(W / 2, hz - 270), P(W / 2 + 150, hz - 330), P(W / 2 + 200, hz - 30)),
                       fill="none", stroke="#9ad8f5", stroke_width=10, opacity=0.8))
        tcol = "#ffb3d0" if k == 23 else "#3f9e5a"
        for x in (W * 0.05, W * 0.95):
            s.add(tree(x, hz - 40, 170, tcol, "#7a4a3a"))
        for _ in range(90 if k == 15 else 40):
            x, y = r.uniform(0, W), r.uniform(hz + 30, H)
            if abs(x - W / 2) < W * 0.2 and y < H * 0.95:
                continue
            s.add(petals(x, y, r.uniform(14, 24), 5, r.choice([PINK, WHITE, "#ffc857", "#ff8a70", LAVENDER]), GOLD))
        if k == 23:
            for _ in range(40):
                s.add(ellipse(r.uniform(0, W), r.uniform(0, H * 0.9), 9, 5, fill="#ff9cc7", opacity=0.8))
    elif k == 4:  # palace hall
        s.add(rect(0, 0, W, hz, fill=s.lin([(0, "#fff1d6"), (100, "#f4d9a8")])))
        for x in (W * 0.3, W * 0.7):
            s.add(arch_window(x, H * 0.2, 220, 560, "#e0b060", s.lin([(0, "#ffe9b8"), (100, "#fff8e8")])))
        s.add(columns(s, W, H, (W * 0.08, W * 0.92), H * 0.12, hz, "#f4e2c0"))
        floor(s, W, H, hz, "#e8c890", "#c8a060")
        s.add(poly([(W * 0.4, hz), (W * 0.6, hz), (W * 0.78, H), (W * 0.22, H)], fill="#c9184a"))
        s.add(poly([(W * 0.42, hz), (W * 0.58, hz), (W * 0.74, H), (W * 0.26, H)], fill="none", stroke=GOLD,
                   stroke_width=6))
        s.add(chandelier(W / 2, H * 0.08, 1.2))
    elif k == 5:  # beach
        sky(s, W, H, "#ffb38a", "#ffe8c8")
        s.add(circle(W * 0.72, H * 0.3, 110, fill="#fff3b0"), circle(W * 0.72, H * 0.3, 170, fill="#fff3b0", opacity=0.3))
        s.add(rect(0, hz - 260, W, 260, fill=s.lin([(0, "#4ac0d0"), (100, "#2a90b8")])))
        for y in range(int(hz - 230), int(hz), 50):
            s.add(path("M%d %d q60 -14 120 0 t120 0 t120 0" % (r.randrange(0, 300), y), fill="none", stroke=WHITE,
                       stroke_width=4, opacity=0.6))
        floor(s, W, H, hz, "#ffe2a8", "#f4c880")
        s.add(path("M0 %s Q%s %s %s %s" % (fmt(hz + 4), fmt(W / 2), fmt(hz + 40), fmt(W), fmt(hz + 4)), fill="none",
                   stroke=WHITE, stroke_width=10, opacity=0.8))
        s.add(palm(W * 0.1, hz + 120, 1.3), shell(W * 0.82, H * 0.92))
    elif k in (6, 21):  # night city / rooftop
        sky(s, W, H, "#1a1840", "#5a2a70")
        s.add(stars_field(W, H, 70, k), circle(W * 0.8, H * 0.12, 60, fill="#fff6d8"),
              circle(W * 0.8 + 24, H * 0.12 - 14, 54, fill="#2a2050"))
        x = 0
        while x < W:
            bw, bh = r.uniform(90, 170), r.uniform(300, 700)
            s.add(rect(x, hz - bh, bw - 8, bh, fill=r.choice(["#2a2a5a", "#34306a", "#3a2a5a"])))
            for wy in range(int(hz - bh + 30), int(hz - 20), 46):
                for wx in range(int(x + 16), int(x + bw - 30), 34):
                    if r.random() < 0.45:
                        s.add(rect(wx, wy, 16, 22, fill="#ffe08a", opacity=0.85))
            x += bw
        floor(s, W, H, hz, "#2a2440", "#1a1830")
        if k == 21:
            s.add(rect(0, hz, W, 30, fill="#4a3a5a"), string_lights(W, H * 0.2, 60, k), string_lights(W, H * 0.32, 50, k + 1))
            s.add(rect(W * 0.04, hz - 140, 30, 170, fill="#5a4a6a"), rect(W * 0.9, hz - 140, 30, 170, fill="#5a4a6a"))
        else:
            for x in (W * 0.12, W * 0.88):
                s.add(rect(x - 6, hz - 200, 12, 420, fill="#4a4a6a"), circle(x, hz - 210, 26, fill="#fff3b0"),
                      circle(x, hz - 210, 70, fill="#fff3b0", opacity=0.2))
    elif k == 7:  # wedding stage
        s.add(rect(0, 0, W, hz, fill=s.lin([(0, "#7a0f3a"), (100, "#b5174e")])))
        for x in range(40, W, 70):
            s.add(garland(x, 0, x, hz * 0.7 + r.uniform(-60, 60), 0, ["#ff9f1c", "#ffd23f"], 12, 28))
        s.add(rect(W * 0.1, H * 0.14, 40, hz - H * 0.14, fill=GOLD), rect(W * 0.9 - 40, H * 0.14, 40, hz - H * 0.14, fill=GOLD))
        s.add(path("M%s Q%s %s" % (P(W * 0.08, H * 0.16), P(W / 2, H * 0.02), P(W * 0.92, H * 0.16)), fill="none",
                   stroke=GOLD, stroke_width=30))
        s.add(garland(W * 0.1, H * 0.2, W * 0.9, H * 0.2, 140, ["#ff4d6d", WHITE], 12, 44))
        floor(s, W, H, hz, "#f8e0c8", "#e8c0a0")
        s.add(rangoli(W / 2, H * 0.9, 140))
        for x in (W * 0.16, W * 0.84):
            s.add(diya(x, hz + 120, 2.2))
    elif k == 8:  # park
        sky(s, W, H, "#9ad8f5", "#eaf8ff")
        s.add(cloud(W * 0.3, H * 0.12, 70), cloud(W * 0.85, H * 0.08, 50))
        for x, rr in ((W * 0.15, 200), (W * 0.45, 160), (W * 0.8, 210)):
            s.add(tree(x, hz - 20, rr, "#5fb86a"))
        floor(s, W, H, hz, "#a8e08a", "#6cc070")
        s.add(poly([(W * 0.42, hz), (W * 0.58, hz), (W * 0.9, H), (W * 0.1, H)], fill="#f0dcb8"))
        s.add(bench(W * 0.84, hz + 160))
    elif k == 9:  # cafe
        s.add(rect(0, 0, W, hz, fill=s.lin([(0, "#bfe8e0"), (100, "#8fd0c8")])))
        for y in (H * 0.22, H * 0.36):
            s.add(rect(W * 0.04, y, W * 0.26, 16, fill="#8a5a3a"), rect(W * 0.7, y, W * 0.26, 16, fill="#8a5a3a"))
            for x in list(range(int(W * 0.06), int(W * 0.28), 60)) + list(range(int(W * 0.72), int(W * 0.94), 60)):
                s.add(rect(x, y - 70, 44, 70, 10, fill=r.choice([PINK, GOLD, WHITE, CORAL])))
        for x in (W * 0.25, W * 0.5, W * 0.75):
            s.add(path("M%s L%s" % (P(x, 0), P(x, H * 0.1)), stroke="#3a2a2a", stroke_width=3),
                  path("M%s Q%s %s Z" % (P(x - 50, H * 0.13), P(x, H * 0.06), P(x + 50, H * 0.13)), fill=GOLD),
                  circle(x, H * 0.14, 60, fill="#fff3b0", opacity=0.3))
        floor(s, W, H, hz, "#e8d8c8", "#c8b098")
        for y in range(int(hz), H, 80):
            for x in range((y // 80 % 2) * 80, W, 160):
                s.add(rect(x, y, 80, 80, fill="#d8c0a8", opacity=0.6))
        s.add(plant(W * 0.08, hz + 40, 1.2), plant(W * 0.92, hz + 40, 1.0))
    elif k == 10:  # ballroom
        s.add(rect(0, 0, W, hz, fill=s.lin([(0, "#4b1f57"), (100, "#8a3a8a")])))
        for x in (W * 0.25, W * 0.75):
            s.add(arch_window(x, H * 0.18, 240, 600, GOLD, s.lin([(0, "#3a2a6a"), (100, "#6a4a9a")])))
        s.add(chandelier(W * 0.25, H * 0.05, 0.9), chandelier(W * 0.75, H * 0.05, 0.9))
        floor(s, W, H, hz, "#f0e6d8", "#d8c8b8")
        for y in range(int(hz), H, 100):
            for x in range((y // 100 % 2) * 100, W, 200):
                s.add(rect(x, y, 100, 100, fill="#3a2a40", opacity=0.7))
        s.add(sparkles(W, H, 30, k, LIGHT_GOLD, 0, 0.6, 14))
    elif k == 11:  # photo studio
        s.add(rect(0, 0, W, H, fill="#e8e4ec"))
        s.add(path("M%s L%s Q%s %s L%s L%sZ" % (P(W * 0.15, 0), P(W * 0.15, hz), P(W * 0.15, H * 0.82), P(W * 0.3, H * 0.84),
                                                   P(W * 0.7, H * 0.84), P(W * 0.85, 0)),
                   fill=s.lin([(0, "#ffffff"), (100, "#f4eef8")])))
        s.add(poly([(W * 0.3, H * 0.84), (W * 0.7, H * 0.84), (W * 0.85, H), (W * 0.15, H)], fill="#f8f4fb"))
        for x in (W * 0.06, W * 0.94):
            s.add(path("M%s L%s" % (P(x, H * 0.3), P(x, H * 0.95)), stroke="#4a4a5a", stroke_width=8),
                  rect(x - 70, H * 0.2, 140, 180, 12, fill=WHITE, stroke="#4a4a5a", stroke_width=8),
                  rect(x - 50, H * 0.22, 100, 140, 8, fill="#fff8e0"))
    elif k == 12:  # boutique
        s.add(rect(0, 0, W, hz, fill=s.lin([(0, "#ffe8f0"), (100, "#ffd0e0")])))
        for x0 in (W * 0.03, W * 0.72):
            s.add(rect(x0, H * 0.2, W * 0.25, 12, 6, fill="#c0a0b0"))
            for k2 in range(6):
                x = x0 + 20 + k2 * 42
                c = r.choice(FABRICS)
                s.add(path("M%s L%s" % (P(x + 16, H * 0.2), P(x + 16, H * 0.2 + 20)), stroke="#8a7a8a", stroke_width=3),
                      path(spline([(x, H * 0.2 + 20), (x + 32, H * 0.2 + 20), (x + 40, H * 0.2 + 260), (x - 8, H * 0.2 + 260)]),
                           fill=c, stroke=line_of(c), stroke_width=2))
        s.add(path("M%s L%s A%s %s 0 0 1 %s L%sZ" % (P(W * 0.38, hz), P(W * 0.38, H * 0.2), fmt(W * 0.12), fmt(W * 0.12),
                                                     P(W * 0.62, H * 0.2), P(W * 0.62, hz)), fill="#e8f4ff", stroke=GOLD,
                   stroke_width=16, opacity=0.7))
        floor(s, W, H, hz, "#f4e0e8", "#e0c0d0")
        s.add(ellipse(W / 2, H * 0.9, 340, 60, fill=MAGENTA, opacity=0.3))
    elif k == 13:  # sunset hills
        sky(s, W, H, "#ff9a8a", "#ffe0a8")
        s.add(circle(W / 2, hz - 300, 180, fill="#fff0b0"))
        for k2, c in enumerate(("#d77aa0", "#b05a90", "#7a3a7a")):
            y = hz - 260 + k2 * 150
            s.add(path("M0 %s Q%s %s %s %s T%s %s L%s %s L0 %sZ" % (fmt(y), fmt(W * 0.25), fmt(y - 120), fmt(W * 0.5), fmt(y),
                                                                  fmt(W), fmt(y), fmt(W), fmt(H), fmt(H)), fill=c))
        floor(s, W, H, hz + 200, "#5a2a6a", "#3a1a4a")
    elif k == 14:  # snow
        sky(s, W, H, "#9ac8f0", "#e8f4ff")
        for x, h in ((W * 0.2, 700), (W * 0.65, 900), (W * 1.0, 600)):
            s.add(poly([(x, hz - h), (x + h * 0.6, hz), (x - h * 0.6, hz)], fill="#b8c8e8"),
                  poly([(x, hz - h), (x + h * 0.17, hz - h * 0.72), (x + 30, hz - h * 0.78), (x - 20, hz - h * 0.7),
                        (x - h * 0.17, hz - h * 0.72)], fill=WHITE))
        floor(s, W, H, hz, "#ffffff", "#dce8f8")
        for x in (W * 0.06, W * 0.16, W * 0.86, W * 0.96):
            s.add(pine(x, hz + 60, 360, "#2f7a6a"))
        for _ in range(60):
            s.add(circle(r.uniform(0, W), r.uniform(0, H), r.uniform(3, 8), fill=WHITE, opacity=0.9))
    elif k == 16:  # temple courtyard
        sky(s, W, H, "#ff9f5a", "#ffe0b0")
        for x, sc in ((W * 0.2, 1.0), (W * 0.8, 1.0), (W * 0.5, 1.4)):
            s.add(rect(x - 120 * sc, hz - 500 * sc, 240 * sc, 500 * sc, fill="#e8a870"),
                  path("M%s Q%s %s Z" % (P(x - 130 * sc, hz - 500 * sc), P(x, hz - 900 * sc), P(x + 130 * sc, hz - 500 * sc)),
                       fill="#d88850"), rect(x - 4, hz - 960 * sc, 8, 80 * sc, fill=GOLD))
        floor(s, W, H, hz, "#f0d0a0", "#d8a870")
        for x in range(60, W, 140):
            s.add(diya(x, hz + 40, 1.4))
        s.add(rangoli(W / 2, H * 0.92, 120))
    elif k == 17:  # party
        s.add(rect(0, 0, W, H, fill=s.rad([(0, "#6a2a8a"), (100, "#1a0a2a")], 50, 30, 80)))
        for _ in range(20):
            s.add(circle(r.uniform(0, W), r.uniform(0, H * 0.7), r.uniform(40, 120), fill=r.choice([PINK, TEAL, GOLD,
                                                                                                      LAVENDER]),
                         opacity=0.18))
        s.add(path("M%s L%s" % (P(W / 2, 0), P(W / 2, H * 0.08)), stroke="#c0c0d0", stroke_width=4))
        s.add(circle(W / 2, H * 0.13, 90, fill=s.rad([(0, WHITE), (100, "#9090b0")], 40, 35, 70)))
        for y in range(-80, 90, 30):
            w = math.sqrt(max(0, 90 ** 2 - y ** 2))
            s.add(path("M%s L%s" % (P(W / 2 - w, H * 0.13 + y), P(W / 2 + w, H * 0.13 + y)), stroke="#7a7a9a",
                       stroke_width=2))
        for y in range(int(hz), H, 110):
            for x in range(0, W, 110):
                s.add(rect(x + 3, y + 3, 104, 104, 8, fill=r.choice([PINK, TEAL, "#7a4bc2", GOLD]), opacity=0.55))
        s.add(sparkles(W, H, 30, k, WHITE, 0, 0.6, 14))
    elif k == 18:  # red carpet
        s.add(rect(0, 0, W, hz, fill="#2a2240"))
        for y in range(0, int(hz), 150):
            for x in range((y // 150 % 2) * 110, W, 220):
                s.add(poly(star_pts(x + 55, y + 75, 40), fill=GOLD, opacity=0.35))
        floor(s, W, H, hz, "#3a3050", "#2a2040")
        s.add(poly([(W * 0.3, hz), (W * 0.7, hz), (W * 0.95, H), (W * 0.05, H)], fill=s.lin([(0, "#c9184a"),
                                                                                          (100, "#e8336e")])))
        for sd in (0, 1):
            for t in (0.25, 0.6, 0.95):
                x = W * (0.28 - 0.23 * t) if sd == 0 else W * (0.72 + 0.23 * t)
                y = hz + (H - hz) * t
                s.add(rect(x - 8, y - 130 * (0.6 + t), 16, 130 * (0.6 + t), 6, fill=GOLD),
                      circle(x, y - 130 * (0.6 + t), 14, fill=LIGHT_GOLD))
        s.add(sparkles(W, H, 24, k, WHITE, 0, 0.6, 30))
    elif k == 19:  # pool
        sky(s, W, H, "#7fd0f4", "#e0f6ff")
        s.add(cloud(W * 0.7, H * 0.1, 70))
        floor(s, W, H, hz - 200, "#f4ece0", "#e0d4c4")
        s.add(rect(W * 0.04, hz - 120, W * 0.92, 520, 40, fill=s.lin([(0, "#5ad0e8"), (100, "#2aa0d0")])))
        for _ in range(14):
            x, y = r.uniform(W * 0.1, W * 0.9), r.uniform(hz - 100, hz + 380)
            s.add(path("M%s q20 -10 40 0 t40 0" % P(x, y), fill="none", stroke=WHITE, stroke_width=4, opacity=0.6))
        s.add(palm(W * 0.9, hz - 220, 1.1))
        s.add(ellipse(W * 0.16, hz + 260, 70, 70, fill="none", stroke="#ff7eb6", stroke_width=26))
    elif k == 20:  # autumn
        sky(s, W, H, "#ffd0a0", "#fff0d8")
        for x, rr, c in ((W * 0.1, 220, "#e85d2f"), (W * 0.9, 200, "#f4a340"), (W * 0.5, 140, "#d7452f")):
            s.add(tree(x, hz - 20, rr, c, "#6a3a2a"))
        floor(s, W, H, hz, "#e8b070", "#c88848")
        for _ in range(50):
            x, y = r.uniform(0, W), r.uniform(0, H)
            c = r.choice(["#e85d2f", "#f4a340", "#c9382a"])
            s.add(ellipse(x, y, 12, 6, fill=c, opacity=0.85,
                          transform="rotate(%d %s %s)" % (r.randrange(180), fmt(x), fmt(y))))
    elif k == 24:  # festival of lights
        sky(s, W, H, "#2a1a5a", "#c0507a")
        s.add(stars_field(W, H, 40, k, 0.4))
        for x, y, c in ((W * 0.12, H * 0.18, "#ff7a3a"), (W * 0.3, H * 0.28, MAGENTA), (W * 0.7, H * 0.26, GOLD),
                        (W * 0.88, H * 0.16, "#ff7a3a"), (W * 0.5, H * 0.12, TEAL)):
            s.add(lantern(x, y, 1.6, c))
        floor(s, W, H, hz, "#5a2a5a", "#3a1a3a")
        for x in range(60, W, 120):
            s.add(diya(x, hz + 60 + (x // 120 % 2) * 40, 1.4))
        s.add(rangoli(W / 2, H * 0.9, 150))
    return s


def chandelier(x, y, sc):
    out = [path("M%s L%s" % (P(x, 0), P(x, y + 60 * sc)), stroke=DARK_GOLD, stroke_width=4)]
    out.append(path("M%s Q%s %s" % (P(x - 160 * sc, y + 100 * sc), P(x, y + 200 * sc), P(x + 160 * sc, y + 100 * sc)),
                    fill="none", stroke=GOLD, stroke_width=8))
    for k in range(-3, 4):
        xx = x + k * 50 * sc
        yy = y + 100 * sc + (200 - 100) * sc * (1 - (k / 3.2) ** 2) * 0.5
        out.append(circle(xx, yy - 30 * sc, 26 * sc, fill="#fff6c8", opacity=0.35))
        out.append(ellipse(xx, yy - 20 * sc, 6 * sc, 14 * sc, fill="#fff6c8"))
        out.append(drop(xx, yy + 18 * sc, 6 * sc, "#e8f4ff"))
    return "".join(out)


def palm(x, y, sc):
    out = [path("M%s Q%s %s" % (P(x, y), P(x + 60 * sc, y - 300 * sc), P(x + 20 * sc, y - 600 * sc)), fill="none",
                stroke="#9a6a3a", stroke_width=34 * sc, stroke_linecap="round")]
    tx, ty = x + 20 * sc, y - 600 * sc
    for a in range(0, 360, 45):
        ex, ey = tx + math.cos(math.radians(a)) * 230 * sc, ty + math.sin(math.radians(a)) * 120 * sc + 60 * sc
        out.append(path("M%s Q%s %s Q%s %sZ" % (P(tx, ty), P((tx + ex) / 2, min(ty, ey) - 60 * sc), P(ex, ey),
                                                P((tx + ex) / 2, (ty + ey) / 2 + 10 * sc), P(tx, ty)), fill="#3f9e5a"))
    return "".join(out)


def shell(x, y):
    return "".join(path("M%s L%s" % (P(x, y + 30), P(x + k * 10, y - 20)), stroke="#e8a0a0", stroke_width=3)
                   for k in range(-3, 4)) + path("M%s Q%s %sZ" % (P(x - 40, y + 30), P(x, y - 60), P(x + 40, y + 30)),
                                                  fill="#ffc8c0", opacity=0.8)


def bench(x, y):
    return (rect(x - 120, y - 80, 240, 20, 6, fill="#c9683a") + rect(x - 120, y - 40, 240, 22, 6, fill="#c9683a") +
            rect(x - 110, y - 20, 14, 80, fill="#5a3a2a") + rect(x + 96, y - 20, 14, 80, fill="#5a3a2a"))


def plant(x, y, sc):
    out = [path("M%s L%s L%s L%sZ" % (P(x - 50 * sc, y - 90 * sc), P(x + 50 * sc, y - 90 * sc), P(x + 36 * sc, y),
                                      P(x - 36 * sc, y)), fill="#f28ab8")]
    for a in (-60, -30, 0, 30, 60):
        out.append(ellipse(x + a * 1.2 * sc, y - 150 * sc, 22 * sc, 70 * sc, fill="#3f9e5a",
                           transform="rotate(%d %s %s)" % (a, fmt(x + a * 1.2 * sc), fmt(y - 150 * sc))))
    return "".join(out)


def rangoli(x, y, r):
    out = [circle(x, y, r, fill="#ff7eb6", opacity=0.8), circle(x, y, r * 0.75, fill="#ffc857", opacity=0.9)]
    for k in range(8):
        a = math.radians(k * 45)
        out.append(ellipse(x + math.sin(a) * r * 0.5, y - math.cos(a) * r * 0.5 * 0.35, r * 0.16, r * 0.08, fill=TEAL))
    out.append(circle(x, y, r * 0.25, fill=MAGENTA))
    return group(out, transform="translate(0 %s) scale(1 0.35) translate(0 %s)" % (fmt(y), fmt(-y)))


# ---------------------------------------------------------------- ui
def embed(dst, src, transform=None):
    """Copies src's drawing into dst with its gradient ids made unique."""
    dst.n += 1
    pre = "e%d" % dst.n
    defs = "".join(src.defs).replace('id="g', 'id="%sg' % pre).replace("url(#g", "url(#%sg" % pre)
    body = "".join(src.body).replace("url(#g", "url(#%sg" % pre)
    dst.defs.append(defs)
    dst.add(group([body], transform=transform) if transform else body)


def glossy_pill(s, x, y, w, h, col, r=None):
    r = h / 2 if r is None else r
    s.add(rect(x, y + h * 0.06, w, h, r, fill=dark(col, 0.45)))
    s.add(rect(x, y, w, h * 0.94, r, fill=s.lin([(0, light(col, 0.35)), (55, col), (100, dark(col, 0.15))])))
    s.add(rect(x + r * 0.5, y + h * 0.08, w - r, h * 0.32, h * 0.16, fill=WHITE, opacity=0.35))


def panel_svg(w, h):
    s = Svg(w, h)
    s.add(rect(6, 14, w - 12, h - 20, 56, fill=DEEP_MAGENTA, opacity=0.35))
    s.add(rect(4, 4, w - 8, h - 16, 56, fill=s.lin([(0, MAGENTA), (100, DEEP_MAGENTA)])))
    s.add(rect(20, 20, w - 40, h - 48, 42, fill=s.lin([(0, "#fffaf4"), (100, "#ffe6f0")])))
    # Four open dashed sides: the rasteriser draws a stray full-height line for a dash
    # that runs over a closed rounded rectangle's start.
    x0, y0, x1, y1 = 34, 34, w - 34, h - 42
    for d in ("M%d %d H%d" % (x0 + 24, y0, x1 - 24), "M%d %d H%d" % (x0 + 24, y1, x1 - 24),
              "M%d %d V%d" % (x0, y0 + 24, y1 - 24), "M%d %d V%d" % (x1, y0 + 24, y1 - 24)):
        s.add(path(d, fill="none", stroke=GOLD, stroke_width=4, stroke_dasharray="14 10"))
    for x, y in ((40, 40), (w - 40, 40), (40, h - 56), (w - 40, h - 56)):
        s.add(poly(star_pts(x, y, 18, 7, 4), fill=LIGHT_GOLD, stroke=DARK_GOLD, stroke_width=2))
    return s


def mangal_beads_d():
    """Black beads along the mangalsutra glyph's chain (a quadratic from (14, 12) to (82, 12))."""
    out = []
    for i in range(1, 10):
        t = i / 10
        x = (1 - t) ** 2 * 14 + 2 * t * (1 - t) * 48 + t * t * 82
        y = (1 - t) ** 2 * 12 + 2 * t * (1 - t) * 72 + t * t * 12
        out.append(dot_d(x, y, 4.2))
    return "".join(out)


def icon_glyph(name, c=WHITE, sc=1.0):
    """White glyphs on a 96 x 96 grid; the game tints them."""
    k = sc
    def T(els):
        return group(els, transform="scale(%s)" % fmt(k)) if k != 1 else "".join(els)
    F = dict(fill=c)
    S = dict(fill="none", stroke=c, stroke_width=7, stroke_linecap="round", stroke_linejoin="round")
    g = {
        "dress": [path(spline([(40, 14), (56, 14, True), (60, 40), (82, 86, True), (14, 86, True), (36, 40)]), **F)],
        "sari": [path(spline([(30, 22), (50, 22, True), (54, 50), (58, 88, True), (16, 88, True), (24, 50)]), **F),
                 path(spline([(56, 10, True), (76, 14), (84, 50), (88, 84, True), (70, 80, True), (66, 46), (58, 26)]),
                      **F)],
        "short": [path(spline([(38, 16), (58, 16, True), (60, 42), (76, 72, True), (20, 72, True), (36, 42)]), **F)],
        # an open jacket: collar, lapels falling to the hem, the blouse showing between them
        "top": [path("M30 14 L40 12 L48 40 L56 12 L66 14 L86 30 L80 78 L70 76 L70 88 L52 88 L52 52 L48 44 L44 52 L44 88"
                     " L26 88 L26 76 L16 78 L10 30Z", **F),
                path("M40 12 L34 30 L44 40 M56 12 L62 30 L52 40", fill="none", stroke=c, stroke_width=4,
                     stroke_linejoin="round", opacity=0.55),
                circle(40, 64, 3.5, **F), circle(56, 64, 3.5, **F)],
        "gloves": [path(spline([(36, 84, True), (36, 40), (30, 24), (40, 20), (46, 30), (50, 14), (60, 16), (62, 32),
                                (70, 28), (74, 36), (64, 56), (62, 84, True)]), **F)],
        # the mangalsutra: black beads on a gold chain and its two-cup pendant
        "shrug": [path("M14 12 Q48 72 82 12", **dict(S, stroke_width=5)),
                  path(mangal_beads_d(), **F),
                  path("M34 64 A14 14 0 0 0 48 80 L48 64Z M48 64 L48 80 A14 14 0 0 0 62 64Z", **F)],
        "mala": [circle(48, 40, 28, **dict(S, stroke_dasharray="2 11", stroke_width=10)), circle(48, 80, 9, **F)],
        "makeup": [rect(40, 50, 16, 40, 5, **F), path("M40 52 L40 36 Q48 6 56 36 L56 52Z", **F)],
        "eye": [path("M10 48 Q48 10 86 48 Q48 86 10 48Z", **dict(S, stroke_width=6)), circle(48, 48, 15, **F),
                path("M14 24 L22 32 M48 8 L48 20 M82 24 L74 32", **dict(S, stroke_width=5))],
        "lips": [path("M10 44 Q28 22 48 34 Q68 22 86 44 Q48 40 10 44Z", **F),
                 path("M12 50 Q48 46 84 50 Q68 78 48 78 Q28 78 12 50Z", **F)],
        # a round blush compact beside its brush
        "blush": [circle(36, 60, 26, **F), circle(36, 60, 17, fill=c, opacity=0.4),
                  path("M74 46 L88 86", **dict(S, stroke_width=6)),
                  path(spline([(62, 34), (66, 14), (74, 8), (82, 14), (84, 34), (74, 44)]), **F)],
        # skin tones: three swatches fanned like a palette
        "skin": [circle(30, 58, 20, **F),
                 circle(48, 34, 20, fill=c, opacity=0.75), circle(66, 58, 20, fill=c, opacity=0.5),
                 circle(48, 62, 12, fill="none", stroke=c, stroke_width=5)],
        # long flowing hair around a face: volume at the crown, ends falling past the shoulders
        "hair": [path(spline([(48, 6), (76, 16), (86, 44), (84, 70), (92, 90, True), (66, 84), (64, 60), (62, 38),
                               (48, 30), (34, 38), (32, 60), (30, 84), (4, 90, True), (12, 70), (10, 44), (20, 16)]),
                      **F),
                 path(spline([(36, 40), (48, 30), (60, 40), (60, 58), (48, 72), (36, 58)]), fill=c, opacity=0.35)],
        "necklace": [path("M18 16 Q48 80 78 16", **S), path(heart_d(48, 70, 12), **F)],
        "bracelet": [ellipse(48, 48, 34, 22, **dict(S, stroke_width=10)), circle(48, 70, 7, **F)],
        "earrings": [circle(30, 24, 6, **F), circle(66, 24, 6, **F), path("M30 28 L30 48", **S),
                     path("M66 28 L66 48", **S), path(spline([(30, 48), (40, 72), (30, 82), (20, 72)]), **F),
                     path(spline([(66, 48), (76, 72), (66, 82), (56, 72)]), **F)],
        "crown": [path("M12 74 L8 26 L30 46 L48 16 L66 46 L88 26 L84 74Z", **F), rect(12, 78, 72, 10, 4, **F)],
        "shoes": [path("M10 72 Q14 56 34 58 L60 40 Q72 28 78 42 L86 40 L86 52 L80 52 L78 80 L70 80 L70 60 Q50 78 20 80"
                       " Q8 80 10 72Z", **F)],
        "bag": [path("M32 36 Q32 14 48 14 Q64 14 64 36", **S), rect(14, 34, 68, 52, 12, **F)],
        # three roses on long stems, tied with a bow, leaves either side
        "bouquet": [circle(26, 26, 11, **dict(S, stroke_width=6)), circle(70, 26, 11, **dict(S, stroke_width=6)),
                    circle(48, 16, 11, **dict(S, stroke_width=6)),
                    circle(26, 26, 4, **F), circle(70, 26, 4, **F), circle(48, 16, 4, **F),
                    path("M30 38 L46 70 M66 38 L50 70 M48 30 L48 90", **dict(S, stroke_width=5)),
                    path(spline([(36, 56), (22, 54), (14, 62), (28, 64)]), **F),
                    path(spline([(60, 56), (74, 54), (82, 62), (68, 64)]), **F),
                    path("M48 70 L34 62 L34 78Z M48 70 L62 62 L62 78Z", **F)],
        "background": [rect(8, 16, 80, 64, 10, **dict(S, stroke_width=6)), path("M14 74 L36 44 L52 62 L62 52 L82 74Z", **F),
                       circle(66, 34, 8, **F)],
        # the mangalsutra button steps to the next one: the pendant inside a turning arrow
        "mangal": [path("M22 60 A28 28 0 1 1 74 60", **dict(S, stroke_width=6)), poly([(66, 52), (84, 52), (78, 70)], **F),
                   path("M36 44 A12 12 0 0 0 48 58 L48 44Z M48 44 L48 58 A12 12 0 0 0 60 44Z", **F),
                   path("".join(dot_d(48 + dx, 34 - abs(dx) * 0.6, 3.2) for dx in (-14, -7, 7, 14)), **F)],
        "accessories": [circle(48, 56, 26, **dict(S, stroke_width=9)), poly([(48, 10), (64, 26), (48, 40), (32, 26)], **F)],
        "makeup_half": [path("M48 10 A38 38 0 0 0 48 86Z", **F), circle(48, 48, 38, **dict(S, stroke_width=5)),
                        circle(66, 40, 6, **F)],
    }[name]
    return T(g)


TAB_ICONS = ["dress", "sari", "short", "top", "gloves", "shrug", "mala", "makeup", "eye", "lips", "blush", "skin",
             "hair", "necklace", "bracelet", "earrings", "crown", "shoes", "bag", "bouquet", "background", "mangal",
             "accessories", "makeup_half"]

BUTTON_ICONS = {
    "home": ("#ff7eb6", [path("M20 50 L48 24 L76 50 L76 78 L56 78 L56 60 L40 60 L40 78 L20 78Z", fill=WHITE)]),
    "settings": ("#7a4bc2", [circle(48, 48, 22, fill="none", stroke=WHITE, stroke_width=12, stroke_dasharray="9 5.4"),
                            circle(48, 48, 14, fill=WHITE), circle(48, 48, 6, fill="#7a4bc2")]),
    "sound_on": (TEAL, [path("M20 38 L34 38 L52 22 L52 74 L34 58 L20 58Z", fill=WHITE),
                        path("M62 34 Q72 48 62 62 M70 26 Q86 48 70 70", fill="none", stroke=WHITE, stroke_width=6,
                             stroke_linecap="round")]),
    "sound_off": ("#9a8aa8", [path("M20 38 L34 38 L52 22 L52 74 L34 58 L20 58Z", fill=WHITE),
                              path("M62 38 L80 58 M80 38 L62 58", stroke=WHITE, stroke_width=7, stroke_linecap="round")]),
    "camera": (MAGENTA, [rect(16, 32, 64, 44, 10, fill=WHITE), rect(36, 24, 24, 12, 4, fill=WHITE),
                         circle(48, 54, 14, fill=MAGENTA), circle(48, 54, 8, fill=WHITE)]),
    "share": (TEAL, [circle(30, 48, 10, fill=WHITE), circle(66, 28, 10, fill=WHITE), circle(66, 68, 10, fill=WHITE),
                     path("M30 48 L66 28 M30 48 L66 68", stroke=WHITE, stroke_width=6)]),
    "save": ("#2f5fb3", [path("M48 18 L48 58 M32 44 L48 60 L64 44", fill="none", stroke=WHITE, stroke_width=9,
                              stroke_linecap="round", stroke_linejoin="round"), rect(20, 68, 56, 10, 5, fill=WHITE)]),
    "next": ("#1e9e6a", [path("M36 22 L64 48 L36 74", fill="none", stroke=WHITE, stroke_width=12, stroke_linecap="round",
                              stroke_linejoin="round")]),
    "back": ("#e85d2f", [path("M60 22 L32 48 L60 74", fill="none", stroke=WHITE, stroke_width=12, stroke_linecap="round",
                              stroke_linejoin="round")]),
    "play": ("#1e9e6a", [poly([(36, 22), (74, 48), (36, 74)], fill=WHITE, stroke=WHITE, stroke_width=6,
                              stroke_linejoin="round")]),
    "check": ("#1e9e6a", [path("M22 50 L40 68 L74 30", fill="none", stroke=WHITE, stroke_width=12, stroke_linecap="round",
                               stroke_linejoin="round")]),
    "clock": (GOLD, [circle(48, 50, 30, fill=WHITE), path("M48 32 L48 52 L62 60", fill="none", stroke=DARK_GOLD,
                                                          stroke_width=6, stroke_linecap="round"),
                     rect(40, 10, 16, 10, 3, fill=WHITE)]),
    "video": ("#d7263d", [rect(14, 28, 52, 40, 10, fill=WHITE), poly([(64, 48), (84, 32), (84, 64)], fill=WHITE),
                          poly([(32, 38), (50, 48), (32, 58)], fill="#d7263d")]),
    "question": ("#7a4bc2", [path("M34 36 Q34 18 48 18 Q64 18 64 34 Q64 44 52 50 Q48 54 48 62", fill="none", stroke=WHITE,
                                  stroke_width=10, stroke_linecap="round"), circle(48, 76, 6, fill=WHITE)]),
}


def round_button(col, glyph_els, size=120):
    s = Svg(size, size, 96, 96)
    s.add(circle(48, 51, 44, fill=dark(col, 0.45)))
    s.add(circle(48, 48, 44, fill=s.lin([(0, light(col, 0.35)), (100, dark(col, 0.1))])))
    s.add(circle(48, 48, 38, fill="none", stroke=WHITE, stroke_width=3, opacity=0.5))
    s.add(ellipse(48, 26, 26, 12, fill=WHITE, opacity=0.3))
    s.add(group(glyph_els, transform="translate(14 14) scale(0.7)"))
    return s


def coin_svg(size=96):
    s = Svg(size, size, 96, 96)
    s.add(circle(48, 50, 42, fill=DARK_GOLD), circle(48, 46, 42, fill=s.lin([(0, LIGHT_GOLD), (100, GOLD)])),
          circle(48, 46, 32, fill="none", stroke=DARK_GOLD, stroke_width=4, opacity=0.6),
          poly(star_pts(48, 47, 20, 9), fill=LIGHT_GOLD, stroke=DARK_GOLD, stroke_width=3, stroke_linejoin="round"),
          ellipse(34, 28, 10, 5, fill=WHITE, opacity=0.6, transform="rotate(-30 34 28)"))
    return s


def star_svg(filled):
    s = Svg(96, 96)
    pts = star_pts(48, 52, 44, 20)
    if filled:
        s.add(poly(star_pts(48, 55, 44, 20), fill=DARK_GOLD, stroke=DARK_GOLD, stroke_width=6, stroke_linejoin="round"))
        s.add(poly(pts, fill=s.lin([(0, LIGHT_GOLD), (100, GOLD)]), stroke="#e09a20", stroke_width=5, stroke_linejoin="round"))
        s.add(poly(star_pts(42, 42, 12, 5), fill=WHITE, opacity=0.5))
    else:
        s.add(poly(pts, fill="#5a4a66", opacity=0.55, stroke="#c8bcd4", stroke_width=5, stroke_linejoin="round"))
    return s


def logo_svg():
    s = Svg(800, 400)
    s.add(ellipse(400, 210, 380, 170, fill=s.rad([(0, "#ffd6e8"), (100, "#ffd6e8", 0)])))
    # ribbon banner left empty for the title the game renders
    s.add(poly([(60, 230), (130, 200), (130, 320), (60, 290), (90, 260)], fill=DEEP_MAGENTA),
          poly([(740, 230), (670, 200), (670, 320), (740, 290), (710, 260)], fill=DEEP_MAGENTA))
    s.add(path("M110 200 Q400 150 690 200 L690 320 Q400 270 110 320Z", fill=s.lin([(0, PINK), (100, MAGENTA)]),
               stroke=DEEP_MAGENTA, stroke_width=6))
    s.add(path("M130 214 Q400 166 670 214", fill="none", stroke=LIGHT_GOLD, stroke_width=4, opacity=0.8))
    # crown and dress crest above the banner
    s.add(poly([(330, 150), (320, 70), (360, 104), (400, 40), (440, 104), (480, 70), (470, 150)],
               fill=s.lin([(0, LIGHT_GOLD), (100, GOLD)]), stroke=DARK_GOLD, stroke_width=5, stroke_linejoin="round"))
    for x, c in ((360, TEAL), (400, MAGENTA), (440, TEAL)):
        s.add(gem(x, 132, 9, c))
    for x, y in ((320, 70), (400, 40), (480, 70)):
        s.add(circle(x, y, 9, fill=LIGHT_GOLD, stroke=DARK_GOLD, stroke_width=3))
    s.add(sparkles(800, 400, 14, 4, WHITE, 0.05, 0.95, 18))
    for x, y, r in ((210, 120, 22), (600, 110, 18), (150, 350, 14), (650, 360, 20)):
        s.add(poly(star_pts(x, y, r, r * 0.35, 4), fill=LIGHT_GOLD))
    return s


def challenge_sign_svg(vs):
    """The challenge-unlocked medal: two models face to face on a gold sunburst, the VS seal between them."""
    s = Svg(300, 300)
    s.add(poly(star_pts(150, 150, 146, 112, 16), fill=s.lin([(0, LIGHT_GOLD), (100, GOLD)]), stroke=DARK_GOLD,
               stroke_width=5, stroke_linejoin="round"))
    s.add(circle(150, 150, 108, fill=s.lin([(0, "#fff4fa"), (100, "#ffd6e8")]), stroke=WHITE, stroke_width=6))
    s.add(circle(150, 150, 98, fill="none", stroke=GOLD, stroke_width=3, stroke_dasharray="8 6"))
    for sd, col, hair in ((-1, MAGENTA, "#3a1f2a"), (1, TEAL, "#5a2f1c")):
        x = 150 + sd * 52
        # shoulders and dress bodice, turned towards the middle
        s.add(path(spline([(x - 40, 236, True), (x - 30, 188), (x, 176), (x + 30, 188), (x + 40, 236, True)]),
                   fill=s.lin([(0, light(col, 0.25)), (100, col)]), stroke=dark(col, 0.3), stroke_width=3))
        s.add(path("M%s Q%s %s" % (P(x - 14, 180), P(x, 196), P(x + 14, 180)), fill="none", stroke=LIGHT_GOLD,
                   stroke_width=4, stroke_linecap="round"))
        s.add(rect(x - 8, 160, 16, 22, 6, fill="#e8b48f"))
        s.add(ellipse(x - sd * 4, 130, 30, 36, fill=hair))
        s.add(ellipse(x + sd * 4, 136, 21, 26, fill="#f1c6a0", stroke="#b9785a", stroke_width=2))
        s.add(path("M%s Q%s %s Q%s %s" % (P(x - 24, 128), P(x - 10, 100), P(x + sd * 20, 112), P(x + 26, 100),
                                          P(x + 28, 134)), fill=hair))
        s.add(circle(x + sd * 12, 138, 3.2, fill=INK), circle(x + sd * 2, 138, 3.2, fill=INK))
        s.add(path("M%s Q%s %s" % (P(x + sd * 2, 151), P(x + sd * 7, 155), P(x + sd * 12, 151)), fill="none",
                   stroke="#d7263d", stroke_width=3, stroke_linecap="round"))
    embed(s, vs, "translate(108 178) scale(0.33)")
    for x, y, r in ((150, 58, 14), (62, 74, 9), (238, 74, 9)):
        s.add(poly(star_pts(x, y, r, r * 0.4), fill=WHITE, stroke=DARK_GOLD, stroke_width=1.5))
    return s


def build_ui():
    emit("ui/panel", panel_svg(900, 1100))
    emit("ui/panel_small", panel_svg(800, 500))
    s = Svg(360, 120)
    glossy_pill(s, 4, 4, 352, 108, MAGENTA)
    emit("ui/button", s)
    s = Svg(140, 140, 96, 96)
    s.add(circle(48, 51, 44, fill=dark(TEAL, 0.45)), circle(48, 48, 44, fill=s.lin([(0, light(TEAL, 0.35)), (100, TEAL)])),
          ellipse(48, 26, 26, 12, fill=WHITE, opacity=0.3))
    emit("ui/button_round", s)
    s = Svg(120, 120)
    s.add(rect(4, 4, 112, 112, 26, fill=WHITE), rect(14, 10, 92, 30, 15, fill=WHITE, opacity=0.6))
    emit("ui/tab", s)
    for i, name in enumerate(TAB_ICONS, 1):
        s = Svg(96, 96)
        s.add(icon_glyph(name))
        emit("ui/tab_icon/%d" % i, s)
    s = Svg(180, 180)
    s.add(rect(6, 8, 168, 168, 30, fill=PINK, opacity=0.45), rect(6, 4, 168, 168, 30, fill=WHITE, stroke=PINK, stroke_width=6),
          rect(16, 14, 148, 148, 22, fill=s.lin([(0, WHITE), (100, "#ffeef6")])))
    emit("ui/item_frame", s)
    s = Svg(180, 180)
    s.add(rect(0, 0, 180, 180, 36, fill=s.rad([(0, LIGHT_GOLD, 0), (65, LIGHT_GOLD, 0.25), (85, GOLD, 0.85),
                                               (100, GOLD, 0)])))
    s.add(rect(8, 8, 164, 164, 30, fill="none", stroke=LIGHT_GOLD, stroke_width=6))
    emit("ui/item_glow", s)
    s = Svg(180, 180)
    s.add(rect(6, 4, 168, 168, 30, fill="#2a1030", opacity=0.55))
    s.add(path("M72 66 L72 52 A18 18 0 0 1 108 52 L108 66", fill="none", stroke="#e0d0e8", stroke_width=9))
    s.add(rect(60, 62, 60, 46, 10, fill=s.lin([(0, LIGHT_GOLD), (100, GOLD)]), stroke=DARK_GOLD, stroke_width=3),
          circle(90, 82, 6, fill=DARK_GOLD), rect(87, 84, 6, 14, 3, fill=DARK_GOLD))
    s.add(rect(22, 124, 136, 38, 19, fill="#2a1030", opacity=0.6))  # price plate, the game writes the number
    emit("ui/lock", s)
    emit("ui/coin", coin_svg())
    s = Svg(360, 100)
    s.add(rect(30, 18, 320, 66, 33, fill="#3a1435", opacity=0.6), rect(30, 18, 320, 66, 33, fill="none", stroke=GOLD,
                                                                       stroke_width=4))
    embed(s, coin_svg(), "translate(0 2) scale(1)")
    s.add(circle(318, 51, 22, fill="#1e9e6a"), path("M318 40 L318 62 M307 51 L329 51", stroke=WHITE, stroke_width=6,
                                                   stroke_linecap="round"))
    emit("ui/coins_bar", s)
    emit("ui/star", star_svg(True))
    emit("ui/star_empty", star_svg(False))
    s = Svg(600, 40)
    s.add(rect(2, 2, 596, 36, 18, fill="#3a1435", opacity=0.55), rect(2, 2, 596, 36, 18, fill="none", stroke=WHITE,
                                                                      stroke_width=3, opacity=0.8))
    emit("ui/bar_bg", s)
    s = Svg(600, 40)
    s.add(rect(5, 5, 590, 30, 15, fill=s.lin([(0, PINK), (100, MAGENTA)], 0, 0, 100, 0)),
          rect(14, 8, 572, 9, 4.5, fill=WHITE, opacity=0.45))
    emit("ui/bar_fill", s)
    s = round_button("#d7263d", [path("M30 30 L66 66 M66 30 L30 66", stroke=WHITE, stroke_width=13,
                                      stroke_linecap="round")], 100)
    emit("ui/close", s)
    for name, (col, els) in BUTTON_ICONS.items():
        emit("ui/" + name, round_button(col, els))
    # The sound switch loads its two faces under these names.
    emit("bag/On", round_button(*BUTTON_ICONS["sound_on"]))
    emit("bag/Off", round_button(*BUTTON_ICONS["sound_off"]))
    s = Svg(256, 256)
    s.add(poly(star_pts(128, 128, 124, 80, 12), fill=s.lin([(0, LIGHT_GOLD), (100, GOLD)]), stroke=DARK_GOLD, stroke_width=6))
    s.add(circle(128, 128, 86, fill=s.lin([(0, MAGENTA), (100, DEEP_MAGENTA)]), stroke=WHITE, stroke_width=6))
    s.add(path("M70 92 L100 170 L128 92", fill="none", stroke=WHITE, stroke_width=16, stroke_linecap="round",
               stroke_linejoin="round"))  # a V drawn as a shape, no text involved
    s.add(path("M184 100 Q150 88 150 112 Q150 128 170 132 Q190 138 186 156 Q180 176 146 164", fill="none", stroke=WHITE,
               stroke_width=14, stroke_linecap="round"))
    s.add(poly(star_pts(128, 44, 16, 7), fill=WHITE))
    emit("ui/vs", s)
    emit("ui/challenge_sign", challenge_sign_svg(s))
    s = panel_svg(800, 500)
    s.add(rect(80, 100, 640, 6, 3, fill=PINK, opacity=0.5), rect(80, 250, 640, 4, 2, fill=PINK, opacity=0.4),
          rect(80, 350, 640, 4, 2, fill=PINK, opacity=0.4))
    emit("ui/board", s)
    s = Svg(400, 110)
    s.add(poly([(0, 30), (40, 30), (40, 100), (0, 100), (22, 65)], fill=DEEP_TEAL),
          poly([(400, 30), (360, 30), (360, 100), (400, 100), (378, 65)], fill=DEEP_TEAL))
    s.add(rect(28, 10, 344, 80, 18, fill=s.lin([(0, light(TEAL, 0.3)), (100, TEAL)]), stroke=DEEP_TEAL, stroke_width=4))
    s.add(rect(44, 18, 312, 18, 9, fill=WHITE, opacity=0.3))
    emit("ui/tag", s)
    s = Svg(500, 160)
    s.add(poly([(0, 50), (70, 50), (70, 150), (0, 150), (30, 100)], fill=DARK_GOLD),
          poly([(500, 50), (430, 50), (430, 150), (500, 150), (470, 100)], fill=DARK_GOLD))
    s.add(path("M50 40 Q250 0 450 40 L450 130 Q250 90 50 130Z", fill=s.lin([(0, LIGHT_GOLD), (100, GOLD)]), stroke=DARK_GOLD,
               stroke_width=5))
    for x in (90, 410):
        s.add(poly(star_pts(x, 80, 18, 8), fill=WHITE))
    emit("ui/winner", s)
    emit("ui/logo", logo_svg())
    s = bg_scene(0)
    s.add(sparkles(1080, 1920, 30, 77, LIGHT_GOLD, 0, 1, 24))
    s.add(ellipse(540, 700, 460, 300, fill=s.rad([(0, WHITE, 0.6), (100, WHITE, 0)])))
    emit("ui/splash_bg", s)
    s = Svg(1080, 1920)
    s.add(rect(0, 0, 1080, 1920, fill=s.lin([(0, "#5b2a86"), (60, MAGENTA), (100, PINK)])))
    for k in range(12):
        r_ = random.Random(k)
        s.add(path(heart_d(r_.uniform(0, 1080), r_.uniform(0, 1920), r_.uniform(20, 60)), fill=WHITE, opacity=0.12))
    s.add(sparkles(1080, 1920, 30, 78, WHITE, 0, 1, 18))
    emit("ui/loading_bg", s)


# ---------------------------------------------------------------- badges, portraits, flags, emoji, fx, events
BADGE_METALS = [("#c98a52", "#8a5a30"), ("#d8dce8", "#8890a8"), (LIGHT_GOLD, DARK_GOLD), ("#6fe0a8", "#1e7a50"),
                ("#8fc0ff", "#2f5fb3"), ("#ff8ac0", "#b5179e"), ("#e8f8ff", "#7ab0d8")]


def badge_svg(i):
    lt, dk = BADGE_METALS[i - 1]
    s = Svg(160, 160)
    if i >= 4:  # wings for the higher ranks
        for sd in (-1, 1):
            s.add(path(spline([(80 + sd * 30, 60), (80 + sd * 76, 40), (80 + sd * 70, 80), (80 + sd * 40, 100)]),
                       fill=light(lt, 0.3), stroke=dk, stroke_width=3))
    shield = [(80, 12, True), (132, 30, True), (128, 90), (80, 148, True), (32, 90), (28, 30, True)]
    s.add(path(spline(shield), fill=s.lin([(0, light(lt, 0.3)), (100, lt)]), stroke=dk, stroke_width=6))
    s.add(path(spline([(80, 28, True), (116, 40, True), (112, 88), (80, 130, True), (48, 88), (44, 40, True)]),
               fill=s.lin([(0, MAGENTA), (100, DEEP_MAGENTA)]) if i < 7 else s.lin([(0, "#7a4bc2"), (100, PLUM)])))
    n = min(i, 5)
    for k in range(n):
        x = 80 + (k - (n - 1) / 2) * 18
        s.add(poly(star_pts(x, 82 - (8 if k == n // 2 and n % 2 else 0), 9, 4), fill=lt))
    if i == 7:
        s.add(poly([(56, 20), (52, 0), (68, 10), (80, -2), (92, 10), (108, 0), (104, 20)], fill=LIGHT_GOLD, stroke=DARK_GOLD,
                   stroke_width=2, transform="translate(0 6)"))
    s.add(ellipse(62, 40, 12, 6, fill=WHITE, opacity=0.5, transform="rotate(-20 62 40)"))
    return s


# the avatar circle (radius 124 px of 256) expressed in frame units, and the frame -> avatar transform
PORTRAIT_SCALE = 0.58
PORTRAIT_CY = 215
PORTRAIT_R = 124 / PORTRAIT_SCALE
PORTRAIT_T = "translate(%s %s) scale(%s)" % (fmt(128 - CX * PORTRAIT_SCALE), fmt(128 - PORTRAIT_CY * PORTRAIT_SCALE),
                                             PORTRAIT_SCALE)


def bust(s, tone, outfit, neck="round", round_frame=True):
    """Head and shoulders in frame coordinates; when round_frame the shoulders end on the avatar circle."""
    base, shade, line = skin_colours(tone)
    R, cy = PORTRAIT_R, PORTRAIT_CY
    ex = 116
    ey = cy + math.sqrt(R * R - ex * ex)
    shoulders = [(20, 232, True), (21, 270), (24, 285), (46, 297), (76, 307), (93, 319), (106, 340), (114, 372),
                 (ex, ey, True)]
    def closed(half):
        pts = [(CX - p[0], p[1]) + tuple(p[2:]) for p in reversed(half)] + [(CX + p[0], p[1]) + tuple(p[2:]) for p in half]
        d = spline(pts, closed=False)
        if round_frame:
            return d + "A%d %d 0 0 1 %sZ" % (R, R, P(CX - ex, ey))
        return d + "L%s L%sZ" % (P(CX + ex, 480), P(CX - ex, 480))
    s.add(outlined([("path", D(closed(shoulders)), base)], line, 2.4))
    shapes = []
    for sd in (-1, 1):
        shapes.append(("ellipse", 'cx="%s" cy="%s" rx="10" ry="17"' % (fmt(CX + sd * EAR[0]), EAR[1]), base))
    shapes.append(("path", D(spline(mirror(HEAD_HALF))), s.rad([(0, light(base, 0.2)), (75, base), (100, shade)], 45, 40, 65)))
    s.add(path("M%s Q%s %s L%s Q%s %sZ" % (P(279, 259), P(300, 271), P(321, 259), P(321, 268), P(300, 288), P(279, 268)),
               fill=shade, opacity=0.55))
    nose = path("M%s Q%s %s Q%s %s" % (P(291, 208), P(296, 214), P(300, 213), P(304, 214), P(309, 208)), fill="none",
                stroke=line, stroke_width=2.2, stroke_linecap="round", opacity=0.55)
    s.add(group([outlined(shapes, line, 2.1), nose], transform=HEAD_T))
    nk = NECKLINES[neck]
    top = [(p[0], p[1]) + tuple(p[2:]) for p in nk] + [(60, shoulder_y(60) - 3), (93, 316), (108, 340), (115, 372),
                                                       (ex + 2, ey + 1, True)]
    pts = [(CX - p[0], p[1]) + tuple(p[2:]) for p in reversed(top[1:])] + [(CX + p[0], p[1]) + tuple(p[2:]) for p in top]
    d = spline(pts, closed=False)
    d += ("A%d %d 0 0 1 %sZ" % (R, R, P(CX - ex - 2, ey + 1))) if round_frame else "L%s L%sZ" % (P(CX + ex + 2, 480),
                                                                                                  P(CX - ex - 2, 480))
    s.add(path(d, fill=fabric(s, outfit), stroke=line_of(outfit), stroke_width=3))


PEOPLE = [  # tone, hair style, hair colour, outfit, neckline, lips, background, earring
    (2, "own", "#4a2a22", MAGENTA, "round", "#d7263d", "#ffd6e8", 4),
    (4, "bob", "#2a2130", TEAL, "v", "#ff5c9a", "#d8f4ee", 2),
    (1, "bun", "#e9c26e", "#7a4bc2", "sweetheart", "#ff7a5c", "#ece4ff", 5),
    (5, "curls", "#2a1a14", GOLD, "boat", "#9c1a4b", "#fff0c8", 3),
    (3, "braid", "#a5432a", "#1e9e6a", "square", "#d7263d", "#e0f6e8", 6),
    (6, "pixie", "#1f1a24", "#ff7eb6", "round", "#c98a78", "#ffe0ec", 1),
    (2, "ponytail", "#f28ab8", "#2f5fb3", "v", "#ff9cc7", "#dce8ff", 9),
    (3, "twinbuns", "#b59ce0", "#ffc857", "round", "#ff5c9a", "#fff4d8", 8),
    (4, "waves", "#1f7f86", "#d6338a", "boat", "#6a2050", "#d8f4f8", 10),
    (1, "flip", "#c9683a", "#22b5a8", "keyhole", "#e8432f", "#ffe8dc", 7),
    (5, "straight", "#3b2418", "#c9184a", "square", "#d7263d", "#f4e0ff", 4),
    (6, "bun", "#2a1a14", "#f4b942", "sweetheart", "#9c1a4b", "#fff0e0", 6),
    (3, "pixie", "#8a4b2a", "#5b2a86", "v", "#ff7a5c", "#e8e0ff", 2),
    (2, "curls", "#e9c26e", "#ff8a70", "round", "#ff5c9a", "#fff0e8", 3),
    (4, "straight", "#2a2130", "#0d7f86", "boat", "#d7263d", "#e0f8f4", 5),
]


def portrait_svg(idx, round_frame, variant=0):
    tone, style, hc, outfit, neck, lip, bg, ear = PEOPLE[idx % len(PEOPLE)]
    if variant:
        r = random.Random(idx * 7 + variant)
        outfit = r.choice(FABRICS)
        bg = light(r.choice([PINK, TEAL, GOLD, LAVENDER, SKY, MINT]), 0.6)
    s = Svg(256, 256)
    if round_frame:
        s.add(circle(128, 128, 126, fill=s.lin([(0, light(bg, 0.3)), (100, bg)])))
    else:
        s.add(rect(0, 0, 256, 256, 28, fill=s.lin([(0, light(bg, 0.3)), (100, bg)])))
    inner = Svg(*FRAME)
    bust(inner, tone, outfit, neck, round_frame)
    tip = 345 if round_frame else 420
    for layer in (inner, hair_svg(style, hc, None, tip), eyes_default(), lips_svg(lip, 0.4), earring_svg(ear),
                  blush_svg("#ff7eb6")):
        embed(s, layer, PORTRAIT_T)
    if round_frame:
        s.add(circle(128, 128, 124, fill="none", stroke=WHITE, stroke_width=8))
    return s


FLAGS = [
    ("h3", ["#d7263d", WHITE, "#2f5fb3"]), ("v3", [TEAL, WHITE, MAGENTA]), ("h2", [GOLD, "#1e9e6a"]),
    ("circle", ["#fff5ea", "#d7263d"]), ("star", ["#2f5fb3", LIGHT_GOLD]), ("cross", ["#1e9e6a", WHITE]),
    ("diag", [MAGENTA, GOLD]), ("h3", ["#5b2a86", LIGHT_GOLD, "#5b2a86"]), ("v3", ["#e85d2f", WHITE, "#1e9e6a"]),
    ("tri", [WHITE, "#d7263d", "#2f5fb3"]), ("circle", [TEAL, LIGHT_GOLD]), ("stars", ["#2a2a5a", WHITE]),
    ("h2", ["#ff7eb6", WHITE]), ("cross", ["#d7263d", GOLD]), ("sun", ["#9ad8f5", GOLD]),
]


def flag_svg(i):
    kind, c = FLAGS[i - 1]
    s = Svg(160, 100)
    if kind == "h3":
        for k in range(3):
            s.add(rect(0, k * 100 / 3, 160, 100 / 3 + 0.5, fill=c[k]))
    elif kind == "v3":
        for k in range(3):
            s.add(rect(k * 160 / 3, 0, 160 / 3 + 0.5, 100, fill=c[k]))
    elif kind == "h2":
        s.add(rect(0, 0, 160, 50, fill=c[0]), rect(0, 50, 160, 50, fill=c[1]))
    elif kind == "circle":
        s.add(rect(0, 0, 160, 100, fill=c[0]), circle(80, 50, 28, fill=c[1]))
    elif kind == "star":
        s.add(rect(0, 0, 160, 100, fill=c[0]), poly(star_pts(80, 52, 32), fill=c[1]))
    elif kind == "cross":
        s.add(rect(0, 0, 160, 100, fill=c[0]), rect(44, 0, 20, 100, fill=c[1]), rect(0, 40, 160, 20, fill=c[1]))
    elif kind == "diag":
        s.add(rect(0, 0, 160, 100, fill=c[0]), poly([(0, 100), (160, 0), (160, 100)], fill=c[1]))
    elif kind == "tri":
        s.add(rect(0, 0, 160, 50, fill=c[0]), rect(0, 50, 160, 50, fill=c[1]), poly([(0, 0), (70, 50), (0, 100)], fill=c[2]))
    elif kind == "stars":
        s.add(rect(0, 0, 160, 100, fill=c[0]))
        for k in range(5):
            a = math.radians(k * 72)
            s.add(poly(star_pts(80 + math.sin(a) * 28, 50 - math.cos(a) * 28, 10), fill=c[1]))
    else:
        s.add(rect(0, 0, 160, 100, fill=c[0]), circle(80, 100, 40, fill=c[1]))
        for k in range(7):
            a = math.radians(-90 + k * 30)
            s.add(path("M%s L%s" % (P(80 + math.sin(a) * 48, 100 - math.cos(a) * 48), P(80 + math.sin(a) * 70,
                                                                                       100 - math.cos(a) * 70)),
                       stroke=c[1], stroke_width=6, stroke_linecap="round"))
    s.add(rect(1, 1, 158, 98, 4, fill="none", stroke=INK, stroke_width=2, opacity=0.35))
    return s


def emoji_svg(mood, frame):
    s = Svg(128, 128)
    bob = [0, -4, -6, -3][frame] if mood == "happy" else [0, 2, 3, 1][frame]
    face = {"happy": ("#ffd23f", "#f4a020"), "sad": ("#9ad0f5", "#5a90c8"), "angry": ("#ff7a5c", "#d7263d")}[mood]
    cy = 68 + bob
    s.add(ellipse(64, 122, 34 - abs(bob), 5, fill=INK, opacity=0.2))
    s.add(circle(64, cy, 52, fill=s.rad([(0, light(face[0], 0.35)), (70, face[0]), (100, face[1])], 40, 35, 70),
                 stroke=dark(face[1], 0.3), stroke_width=3))
    eye = "#3a1435"
    if mood == "happy":
        blink = frame == 2
        for x in (44, 84):
            if blink:
                s.add(path("M%s Q%s %s" % (P(x - 9, cy - 8), P(x, cy - 18), P(x + 9, cy - 8)), fill="none", stroke=eye,
                           stroke_width=5, stroke_linecap="round"))
            else:
                s.add(ellipse(x, cy - 10, 6, 8, fill=eye), circle(x + 2, cy - 13, 2.4, fill=WHITE))
        s.add(path("M%s Q%s %sZ" % (P(38, cy + 10), P(64, cy + 44 + frame * 2), P(90, cy + 10)), fill="#9c1a4b"))
        s.add(ellipse(64, cy + 28 + frame, 12, 5, fill="#ff7eb6"))
        for x in (30, 98):
            s.add(ellipse(x, cy + 8, 9, 5, fill="#ff7eb6", opacity=0.6))
    elif mood == "sad":
        for x in (44, 84):
            s.add(ellipse(x, cy - 6, 6, 7, fill=eye), path("M%s L%s" % (P(x - 10, cy - 22 + (3 if x < 64 else -3)),
                                                                       P(x + 10, cy - 22 + (-3 if x < 64 else 3))),
                                                           stroke=eye, stroke_width=4, stroke_linecap="round"))
        s.add(path("M%s Q%s %s" % (P(44, cy + 28), P(64, cy + 14), P(84, cy + 28)), fill="none", stroke=eye, stroke_width=5,
                   stroke_linecap="round"))
        ty = cy + 4 + frame * 9
        s.add(path("M%s Q%s %s Q%s %sZ" % (P(40, ty - 10), P(33, ty + 2), P(40, ty + 5), P(47, ty + 2), P(40, ty - 10)),
                   fill="#4aa8f0", stroke=WHITE, stroke_width=1.5))
    else:
        for x in (44, 84):
            s.add(ellipse(x, cy - 4, 6, 6, fill=eye), path("M%s L%s" % (P(x - 12, cy - 22 + (-6 if x < 64 else 6)),
                                                                       P(x + 12, cy - 22 + (6 if x < 64 else -6))),
                                                           stroke=eye, stroke_width=6, stroke_linecap="round"))
        s.add(path("M%s Q%s %s" % (P(44, cy + 30), P(64, cy + 18), P(84, cy + 30)), fill="none", stroke=eye, stroke_width=6,
                   stroke_linecap="round"))
        for k, x in enumerate((22, 106)):
            puff = 6 + ((frame + k) % 4) * 3
            s.add(circle(x, 24 - ((frame + k) % 4) * 3, puff, fill=WHITE, opacity=0.8))
    return s


def fx_confetti(i):
    s = Svg(32, 32)
    c = [PINK, GOLD, TEAL, MAGENTA, LAVENDER, CORAL][i - 1]
    shape = [rect(6, 11, 20, 10, 2, fill=c, transform="rotate(25 16 16)"), circle(16, 16, 9, fill=c),
             poly(star_pts(16, 17, 14), fill=c), poly([(16, 3), (29, 28), (3, 28)], fill=c),
             path("M4 20 Q10 6 16 16 T28 12", fill="none", stroke=c, stroke_width=5, stroke_linecap="round"),
             path(heart_d(16, 16, 12), fill=c)][i - 1]
    s.add(shape)
    return s


def event_card(k):
    """600 x 360 event card: a landscape crop of the matching scene inside a gold frame."""
    scene, top = {1: (7, 260), 2: (24, 180), 3: (17, 60), 4: (18, 820), 5: (5, 620), 6: (3, 380), 7: (6, 560),
                  8: (4, 300)}[k]
    s = Svg(600, 360)
    embed(s, bg_scene(scene), "translate(12 %s) scale(0.5333)" % fmt(12 - top * 0.5333))
    r = random.Random(k)
    if k == 3:  # party: balloons
        for x in (90, 160, 450, 520):
            c = r.choice([PINK, TEAL, GOLD, LAVENDER])
            s.add(path("M%s Q%s %s" % (P(x, 150), P(x - 14, 220), P(x + 4, 300)), fill="none", stroke=WHITE, stroke_width=2),
                  ellipse(x, 110, 34, 42, fill=c), ellipse(x - 12, 94, 8, 12, fill=WHITE, opacity=0.5))
    elif k == 8:  # royal: a crown over the hall
        s.add(poly([(260, 150), (252, 80), (280, 110), (300, 60), (320, 110), (348, 80), (340, 150)], fill=LIGHT_GOLD,
                   stroke=DARK_GOLD, stroke_width=4, stroke_linejoin="round"), gem(300, 132, 9, MAGENTA))
    elif k == 1:  # wedding: two hearts
        s.add(path(heart_d(280, 180, 30), fill=PINK, stroke=WHITE, stroke_width=4),
              path(heart_d(324, 196, 26), fill=LIGHT_GOLD, stroke=WHITE, stroke_width=4))
    # the crop spills past the frame; plain bands cover it, no clip path needed
    s.add(rect(0, -1200, 600, 1212, fill=DEEP_MAGENTA), rect(0, 348, 600, 800, fill=DEEP_MAGENTA),
          rect(-100, 0, 112, 360, fill=DEEP_MAGENTA), rect(588, 0, 112, 360, fill=DEEP_MAGENTA))
    s.add(rect(12, 280, 576, 68, fill=s.lin([(0, DEEP_MAGENTA, 0), (100, DEEP_MAGENTA, 0.75)])))
    s.add(rect(9, 9, 582, 342, 0, fill="none", stroke=GOLD, stroke_width=6))
    for x, y in ((12, 12), (588, 12), (12, 348), (588, 348)):
        s.add(poly(star_pts(x, y, 16, 6, 4), fill=LIGHT_GOLD, stroke=DARK_GOLD, stroke_width=1.5))
    return s


def build_misc():
    for i in range(1, 8):
        emit("badge/%d" % i, badge_svg(i))
    for i in range(1, 13):
        emit("profile/%d" % i, portrait_svg(i - 1, True))
    for i in range(1, 16):
        emit("opponent/square/%d" % i, portrait_svg(i + 2, False, 1))
        emit("opponent/round/%d" % i, portrait_svg(i + 2, True, 1))
        emit("flag/%d" % i, flag_svg(i))
    for mood in ("happy", "sad", "angry"):
        for f in range(4):
            emit("emoji/%s/%d" % (mood, f + 1), emoji_svg(mood, f))
    for i in range(1, 7):
        emit("fx/confetti/%d" % i, fx_confetti(i))
    s = Svg(64, 64)
    s.add(circle(32, 32, 20, fill=s.rad([(0, LIGHT_GOLD, 0.8), (100, LIGHT_GOLD, 0)])),
          poly(star_pts(32, 32, 30, 6, 4), fill=WHITE), poly(star_pts(32, 32, 16, 4, 4, 45), fill=LIGHT_GOLD))
    emit("fx/sparkle", s)
    s = Svg(32, 32)
    s.add(circle(16, 16, 15, fill=s.rad([(0, WHITE, 1), (40, WHITE, 0.7), (100, WHITE, 0)])))
    emit("fx/particle", s)
    s = Svg(64, 64)
    s.add(path(heart_d(32, 32, 28), fill=s.lin([(0, PINK), (100, MAGENTA)]), stroke=DEEP_MAGENTA, stroke_width=2.5),
          ellipse(20, 22, 6, 4, fill=WHITE, opacity=0.6, transform="rotate(-30 20 22)"))
    emit("fx/heart", s)
    for k in range(1, 9):
        emit("event/%d" % k, event_card(k))


# ---------------------------------------------------------------- output registry
SPRITES = {}


def emit(name, svg):
    SPRITES[name] = svg


def build_character_base():
    for n in range(1, 7):
        emit("skin/%d" % n, body_svg(n))
        emit("hands/ch%d" % n, hand_layer(n, -1, "hand"))
        emit("handleft/ch%d" % n, hand_layer(n, 1, "hand"))
        emit("frontRight/%d" % n, hand_layer(n, -1, "front"))
        emit("frontLeft/%d" % n, hand_layer(n, 1, "front"))
        emit("handpart/right/%d" % n, hand_layer(n, -1, "wrist"))
        emit("handpart/left/%d" % n, hand_layer(n, 1, "wrist"))
    emit("face/eye_default", eyes_default())
    emit("face/lips_default", lips_svg("#c8606a", 0.25))
    emit("hair/own", hair_svg(*OWN_HAIR))
    for i, h in enumerate(HAIRS, 1):
        emit("hair/%d" % i, hair_svg(*h))


def build_garments():
    for i in range(1, 23):
        emit("dress/%d" % i, lehenga_svg(i))
    for i in range(1, 17):
        emit("sari/%d" % i, sari_svg(i))
    for i in range(1, 13):
        emit("short/%d" % i, short_svg(i))
    for i in range(1, 11):
        emit("top/%d" % i, top_svg(i))
    emit("back/dress5", back_svg("train", LEHENGAS[4][0], LEHENGAS[4][2]))
    emit("back/dress7", back_svg("cape", LEHENGAS[6][0], LEHENGAS[6][2]))
    emit("back/dress10", back_svg("highlow", LEHENGAS[9][0], LEHENGAS[9][2]))
    emit("back/dress13", back_svg("royal", LEHENGAS[12][0], LEHENGAS[12][2]))
    emit("back/sari14", back_svg("pallu", SARIS[13][1], SARIS[13][2]))
    emit("back/lehnga_dopata", back_svg("veil", "#fff1d6", GOLD))
    emit("back/sari_dopata", back_svg("veil_side", "#fff1d6", GOLD))
    emit("back/dpta8", back_svg("veil", LEHENGA_DUPATTA_OF[8], LEHENGAS[7][2]))
    emit("back/dpta9", back_svg("veil", LEHENGA_DUPATTA_OF[9], LEHENGAS[8][2]))
    for i, (c, t) in enumerate(LEHNGA_DUPATTAS, 1):
        emit("dopata/lehnga/%d" % i, dupatta_svg(c, t, "u"))
    for i, (c, t) in enumerate(SARI_DUPATTAS, 1):
        emit("dopata/sari/%d" % i, dupatta_svg(c, t, "side"))


def build_accessories():
    emit("default/dress", default_dress())
    emit("default/blouse", default_blouse())
    for i in range(1, 9):
        emit("eyeshade/%d" % i, eyeshade_svg(*EYESHADES[i - 1]))
        emit("lips/%d" % i, lips_svg(*LIPS[i - 1]))
    for i in range(1, 7):
        emit("blush/%d" % i, blush_svg(*BLUSHES[i - 1]))
        emit("gloves/%d" % i, gloves_svg(i))
        if GLOVES[i - 1][2] != "fingerless":
            emit("glovefingers/%d" % i, glove_fingers_svg(i))
        emit("mala/%d" % i, mala_svg(i))
        emit("bouquet/%d" % i, bouquet_svg(i))
    for i in range(1, 11):
        emit("mangal/%d" % i, mangal_svg(i))
        emit("necklace/%d" % i, necklace_svg(i))
        emit("earring/%d" % i, earring_svg(i))
    for i in range(1, 9):
        emit("bracelet/%d" % i, bracelet_svg(i))
        emit("crown/%d" % i, crown_svg(i))
        emit("shoes/%d" % i, shoes_svg(i))
        emit("handbag/%d" % i, handbag_svg(i))


EYESHADES = [(PINK, LAVENDER), (GOLD, LIGHT_GOLD, False, True), (TEAL, MINT), ("#7a4bc2", "#d9c8ff", True),
             ("#4a3a48", "#9a8a98", True), ("#b8733a", "#f0c090", False, True), ("#2f5fb3", SKY), ("#1e9e6a", "#bff0c8")]
LIPS = [("#d7263d", 0.5), ("#ff5c9a", 0.5), ("#ff7a5c", 0.45), ("#9c1a4b", 0.4), ("#c98a78", 0.35),
        ("#6a2050", 0.4), ("#ff9cc7", 0.7), ("#e8432f", 0.5)]
BLUSHES = [("#ff7eb6",), ("#ff8a70",), ("#e8336e", 24, 12, -2), ("#ffb3c8", 26, 15, 0, True), ("#d95b5b", 20, 11, 2),
           ("#f4a0ff", 22, 13, 0, True)]


# ---------------------------------------------------------------- item thumbnails
# Each item's tile picture is drawn from the item itself: the layer's own drawing with
# the viewBox moved onto what it draws, on a tile colour chosen to stand out from it.
# Pairs show one piece; long thin pieces lie on the diagonal; make-up, hair, crowns,
# neck pieces and skin tones are shown on a head-and-shoulders model, as they are worn.
THUMB_PX = 160
TILE_COLOURS = ["#fff3e6", "#e8defa", "#d5f2ea", "#ffe0ec", "#4b1f57", "#0f5a63", "#2a2140"]


def _lum(c):
    r, g, b = (v / 255 for v in rgb(c))
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def ink_colours(svg, pieces):
    """[(colour, weight)] of what the pieces draw: fills by area (gradients by their stops), strokes as bands."""
    stops = {}
    for d in svg.defs:
        for gid, body in re.findall(r'id="([^"]+)"[^>]*>(.*?)</(?:linear|radial)Gradient>', d):
            cols = re.findall(r'stop-color="(#[0-9a-fA-F]{6})"', body)
            if cols:
                stops[gid] = cols
    out = []
    for x0, y0, x1, y1, fill in pieces + [(p[0], p[1], p[2], p[3], p[5]) for p in strokes_of(svg)]:
        cols = stops.get(fill[5:-1], []) if fill and fill.startswith("url(#") else \
            [fill] if fill and re.fullmatch(r"#[0-9a-fA-F]{6}", fill) else []
        a = max(1.0, (x1 - x0) * (y1 - y0))
        out += [(c, a / len(cols)) for c in cols]
    return out or [("#808080", 1.0)]


def strokes_of(svg):
    """Stroked pieces (chains, straps, outlines) with their stroke colour, weighted as a thin band."""
    out = []
    for el in ET.fromstring(svg.render()).iter():
        c = el.get("stroke")
        if c and re.fullmatch(r"#[0-9a-fA-F]{6}", c) and el.get("fill") == "none":
            w = float(el.get("stroke-width", 1))
            for pts in _element_pieces(el):
                xs, ys = [q[0] for q in pts], [q[1] for q in pts]
                span = max(max(xs) - min(xs), max(ys) - min(ys))
                out.append((0, 0, span, w * 3, None, c))
    return out


def tile_for(inks):
    """The tile colour furthest, on the whole, from the item's own colours, lightness counted double."""
    total = sum(w for _, w in inks)
    def far(t):
        return sum(w * (2 * abs(_lum(t) - _lum(c)) + math.dist(rgb(t), rgb(c)) / 441) for c, w in inks) / total
    return max(TILE_COLOURS, key=far)


def model_bust(tone=2, hair=None):
    s = Svg(*FRAME)
    bust(s, tone, "#f7eef4", "v", round_frame=False)
    out = [s]
    if hair:
        out.append(hair_svg(*hair))
    out += [eyes_default(), lips_svg("#c8606a", 0.25)]
    return out


# how a category's thumbnail is framed: on the model or alone, one of a pair, the crop
THUMB_STYLE = {
    "dress/": dict(tall=1.25), "sari/": dict(tall=1.25), "short/": dict(tall=1.25), "top/": dict(tall=1.25),
    "gloves/": dict(one=True, tilt=32), "bracelet/": dict(one=True, tilt_flat=28), "earring/": dict(one=True, drop=1.3),
    "shoes/": dict(drop=1.0), "handbag/": dict(drop=1.25), "bouquet/": dict(), "mangal/": dict(),
    "necklace/": dict(drop=1.0),
    "mala/": dict(model=True, box=(190, 250, 410, 540)),
    "hair/": dict(model=True, tall=1.15),
    "crown/": dict(model=True, hair=OWN_HAIR, box=(215, 30, 385, 200), head=True),
    "skin/": dict(skin=True, box=(170, 60, 430, 360)),
    "eyeshade/": dict(model=True, box=(300, 136, 366, 202), head=True),
    "lips/": dict(model=True, box=(268, 200, 332, 256), head=True),
    "blush/": dict(model=True, box=(296, 160, 376, 240), head=True),
}


def thumbnail(name, item):
    prefix = name[:name.index("/") + 1]
    st = THUMB_STYLE[prefix]
    pieces = drawn_pieces(item)
    if st.get("one"):  # of a pair, the one on the relaxed arm's side
        pieces = [p for p in pieces if (p[0] + p[2]) / 2 < CX]
    x0, y0, x1, y1 = union_box(pieces)
    inks = ink_colours(item, pieces)
    tilt = st.get("tilt", 0)
    if st.get("tilt_flat") and (y1 - y0) < 0.5 * (x1 - x0):  # a flat strand of beads, turned to fill the tile
        tilt = st["tilt_flat"]
    if tilt:  # the bounds of each piece turned about the middle
        cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
        c, s_ = math.cos(math.radians(tilt)), math.sin(math.radians(tilt))
        turned = [(cx + (x - cx) * c - (y - cy) * s_, cy + (x - cx) * s_ + (y - cy) * c)
                  for p in pieces for x in (p[0], p[2]) for y in (p[1], p[3])]
        x0, y0 = min(q[0] for q in turned), min(q[1] for q in turned)
        x1, y1 = max(q[0] for q in turned), max(q[1] for q in turned)
    if "box" in st:
        x0, y0, x1, y1 = st["box"]
        if st.get("head"):
            corners = [head_xy(x, y) for x in (x0, x1) for y in (y0, y1)]
            x0, y0 = min(c[0] for c in corners), min(c[1] for c in corners)
            x1, y1 = max(c[0] for c in corners), max(c[1] for c in corners)
    w, h = x1 - x0, y1 - y0
    if st.get("tall") and h > st["tall"] * w:  # long pieces: the upper part, as a shop crops them
        h = st["tall"] * w
    if st.get("drop") and h > st["drop"] * w:  # a pendant on a long chain or strap: the pendant
        y0 = y1 - st["drop"] * w
        h = y1 - y0
    side = max(w, h) * 1.02
    vx, vy = (x0 + x1) / 2 - side / 2, y0 + h / 2 - side / 2
    s = Svg(THUMB_PX, THUMB_PX)
    s.vx, s.vy, s.vw, s.vh = vx, vy, side, side
    tile = tile_for(inks)
    s.add(rect(vx, vy, side, side, side * 0.12, fill=s.lin([(0, light(tile, 0.06)), (100, tile)])))
    if st.get("skin"):
        n = int(name.split("/")[1])
        for layer in model_bust(n, OWN_HAIR):
            embed(s, layer)
        return s
    layers = model_bust(1, st.get("hair")) if st.get("model") else []
    if prefix == "hair/":
        layers = model_bust(2)
    for layer in layers:
        embed(s, layer)
    if tilt:
        embed(s, item, "rotate(%s %s %s)" % (fmt(tilt), fmt(cx), fmt(cy)))
    else:
        embed(s, item)
        if prefix == "blush/":  # a soft powder: laid on twice so the tile shows its colour
            embed(s, item)
    return s


def build_thumbnails():
    for name in sorted(SPRITES):
        prefix = name[:name.index("/") + 1]
        if prefix in THUMB_STYLE and name.count("/") == 1 and name.split("/")[1].isdigit():
            emit("thumb/" + name, thumbnail(name, SPRITES[name]))


def build_backgrounds():
    for k in range(25):
        emit("bag/%d" % k, bg_scene(k))


BUILDERS = [build_character_base, build_garments, build_accessories, build_backgrounds, build_ui, build_misc,
            build_thumbnails]


# ---------------------------------------------------------------- the pose: weight on one hip
# Every layer of the figure is drawn on a straight, symmetric body and then bent into the
# pose by one smooth field, so body, garments and accessories bend alike and keep fitting:
# the pelvis slides towards the hand-on-hip side and rises there, the legs come back under
# the body to the feet, and the free leg's knee eases inwards. Arms and what hangs from
# the relaxed hand stay where they are (the field fades out past the hips).
HIP_SHIFT, HIP_RISE, KNEE_EASE = 12.0, 6.0, 7.0
POSE_FREE = ("handbag/",)            # hangs from the relaxed hand, outside the field


def _smooth(a, b, v):
    u = min(1.0, max(0.0, (v - a) / (b - a)))
    return u * u * (3 - 2 * u)


def pose_xy(x, y):
    dx = x - CX
    reach = 1 - _smooth(95, 135, abs(dx))               # the arms and beyond keep still
    pelvis = _smooth(430, HIP_Y + 5, y) * (1 - _smooth(HIP_Y + 5, SOLE_Y, y))
    free_leg = 1 - _smooth(-30, 10, dx)                  # the viewer's left leg rests
    knee = math.exp(-((y - KNEE_Y) / 110) ** 2) * free_leg
    nx = x + (HIP_SHIFT * pelvis + KNEE_EASE * knee) * reach
    ny = y - HIP_RISE * max(-1.3, min(1.3, dx / 92)) * pelvis * reach
    return nx, ny


def _inverse(m):
    a, b, c, d, e, f = m
    det = a * d - b * c
    return (d / det, -b / det, -c / det, a / det, (c * f - d * e) / det, (b * e - a * f) / det)


def _apply(m, x, y):
    return m[0] * x + m[2] * y + m[4], m[1] * x + m[3] * y + m[5]


def _posed_path(d, fwd, back):
    """Path data with every point bent by the pose field (in frame space), written in absolute commands."""
    toks = re.findall(r"[A-Za-z]|" + _NUM, d)
    out, i = [], 0
    x = y = sx = sy = 0.0
    cmd = "M"
    def num():
        nonlocal i
        i += 1
        return float(toks[i - 1])
    def pt(px, py):
        wx, wy = _apply(fwd, px, py)
        return P(*_apply(back, *pose_xy(wx, wy)))
    while i < len(toks):
        if toks[i].isalpha():
            cmd = toks[i]
            i += 1
            if cmd in "zZ":
                out.append("Z")
                x, y = sx, sy
                continue
        rel = cmd.islower()
        c = cmd.upper()
        ox, oy = (x, y) if rel else (0.0, 0.0)
        if c == "M":
            x, y = num() + ox, num() + oy
            sx, sy = x, y
            out.append("M" + pt(x, y))
            cmd = "l" if rel else "L"
        elif c in "LT":
            x, y = num() + ox, num() + oy
            out.append(c + pt(x, y))
        elif c == "H":
            x = num() + ox
            out.append("L" + pt(x, y))
        elif c == "V":
            y = num() + (y if rel else 0.0)
            out.append("L" + pt(x, y))
        elif c in "CSQ":
            ps = []
            for _ in range({"C": 3, "S": 2, "Q": 2}[c]):
                px, py = num() + ox, num() + oy
                ps.append(pt(px, py))
            x, y = px, py
            out.append(c + " ".join(ps))
        elif c == "A":
            rx, ry, rot, large, sweep = num(), num(), num(), num(), num()
            x, y = num() + ox, num() + oy
            out.append("A%s %s %s %d %d %s" % (fmt(rx), fmt(ry), fmt(rot), large, sweep, pt(x, y)))
        else:
            i += 1
    return "".join(out)


def posed(svg_text):
    """The document bent into the pose: every point of every shape moved by pose_xy in frame space."""
    ET.register_namespace("", "http://www.w3.org/2000/svg")
    root = ET.fromstring(svg_text)
    def walk(el, m):
        tag = el.tag.split("}")[-1]
        if tag == "defs":
            return
        m = _matmul(m, _transform(el.get("transform")))
        back = _inverse(m)
        def move(kx, ky):
            if el.get(kx) is not None:
                wx, wy = _apply(m, float(el.get(kx, 0)), float(el.get(ky, 0)))
                nx, ny = _apply(back, *pose_xy(wx, wy))
                el.set(kx, fmt(nx))
                el.set(ky, fmt(ny))
        if tag == "path":
            el.set("d", _posed_path(el.get("d", ""), m, back))
        elif tag in ("circle", "ellipse"):
            move("cx", "cy")
        elif tag == "rect":
            move("x", "y")
        elif tag in ("polygon", "polyline"):
            v = [float(t) for t in re.findall(_NUM, el.get("points", ""))]
            el.set("points", " ".join(P(*_apply(back, *pose_xy(*_apply(m, px, py)))) for px, py in zip(v[0::2], v[1::2])))
        elif tag == "line":
            move("x1", "y1")
            move("x2", "y2")
        for ch in el:
            walk(ch, m)
    walk(root, (1, 0, 0, 1, 0, 0))
    return ET.tostring(root, encoding="unicode") + "\n"


def rendered(name, svg):
    text = svg.render()
    if name.startswith(CHARACTER_DIRS) and not name.startswith(POSE_FREE):
        text = posed(text)
    return text


def manifest():
    return {"sprites": {name: {"w": svg.w, "h": svg.h} for name, svg in sorted(SPRITES.items())}}


CHARACTER_DIRS = ("skin/", "hands/", "handleft/", "frontRight/", "frontLeft/", "handpart/", "face/", "eyeshade/",
                  "lips/", "blush/", "hair/", "default/", "dress/", "sari/", "short/", "top/", "back/", "dopata/",
                  "gloves/", "glovefingers/", "mala/", "mangal/", "necklace/", "bracelet/", "earring/", "crown/", "shoes/", "handbag/",
                  "bouquet/")
FORBIDDEN = ("text", "filter", "mask", "clipPath", "image", "pattern", "feGaussianBlur", "foreignObject")


def self_check(dest):
    """Catches what would silently break in the game: bad XML, missing files, things nanosvg cannot draw."""
    problems = []
    man = json.loads((dest / "manifest.json").read_text())["sprites"]
    on_disk = {str(p.relative_to(dest))[:-4] for p in dest.rglob("*.svg")}
    if set(man) != on_disk:
        problems.append("manifest and files differ: %s" % sorted(set(man) ^ on_disk)[:10])
    total = 0
    for name in sorted(on_disk):
        raw = (dest / (name + ".svg")).read_text()
        total += len(raw)
        try:
            root = ET.fromstring(raw)
        except ET.ParseError as e:
            problems.append("%s: %s" % (name, e))
            continue
        w, h = root.get("width"), root.get("height")
        if name in man and (str(man[name]["w"]), str(man[name]["h"])) != (w, h):
            problems.append("%s: size %sx%s differs from the manifest" % (name, w, h))
        if name.startswith(CHARACTER_DIRS) and (root.get("viewBox"), w, h) != ("0 0 600 1200", "600", "1200"):
            problems.append("%s: not in the shared character frame" % name)
        for el in root.iter():
            tag = el.tag.split("}")[-1]
            if tag in FORBIDDEN:
                problems.append("%s: uses <%s>" % (name, tag))
            if tag in ("linearGradient", "radialGradient"):
                if el.get("gradientUnits") != "userSpaceOnUse":
                    for a in ("x1", "y1", "x2", "y2", "cx", "cy", "r", "fx", "fy"):
                        v = el.get(a)
                        if v is not None and not v.endswith("%"):
                            problems.append("%s: unitless bounding-box gradient %s=%s" % (name, a, v))
                if el.get("gradientTransform") or el.get("spreadMethod"):
                    problems.append("%s: gradientTransform/spreadMethod" % name)
            for a in ("fill", "stroke"):
                v = el.get(a, "")
                if v.startswith("url(#") and root.find(".//*[@id='%s']" % v[5:-1]) is None:
                    problems.append("%s: dangling %s" % (name, v))
        if len(raw) > 60000:
            problems.append("%s: %d bytes, too big" % (name, len(raw)))
    if total > 6 * 1024 * 1024:
        problems.append("content/art is %d bytes" % total)
    return problems


def main():
    only = [a for a in sys.argv[1:] if not a.startswith("-")]
    for b in BUILDERS:
        b()
    dest = Path(os.environ.get("ART_OUT", OUT))
    dest.mkdir(parents=True, exist_ok=True)
    if not only:
        # the folder is ours alone: clear old output so renamed sprites leave no strays behind
        for p in dest.rglob("*.svg"):
            p.unlink()
    for name, svg in SPRITES.items():
        if only and not any(name.startswith(o) for o in only):
            continue
        p = dest / (name + ".svg")
        p.parent.mkdir(parents=True, exist_ok=True)
        p.write_text(rendered(name, svg))
    (dest / "manifest.json").write_text(json.dumps(manifest(), indent=1, sort_keys=True) + "\n")
    if only:
        return 0
    problems = self_check(dest)
    for p in problems:
        print("art check:", p, file=sys.stderr)
    print("%d sprites written to %s%s" % (len(SPRITES), dest, ", check failed" if problems else ", check passed"))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
