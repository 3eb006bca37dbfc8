"""The puppets: every character is drawn once, facing right, feet on y = 0 (up is -y).

Sizes are in one shared unit (an adult is about 540 tall), so scenes can put different
characters side by side at one scale and they keep their relative heights.
"""

import math

from svgkit import GLOW, INK, Art, compose, rotate, translate, star_pts, arc_pts


def _dir(deg):
    """Unit vector: 0 points down, 90 forward (+x), 180 up."""
    a = math.radians(deg)
    return (math.sin(a), math.cos(a))


def _walk(p, deg, ln):
    d = _dir(deg)
    return (p[0] + d[0] * ln, p[1] + d[1] * ln)


def dots(a, p0, p1, n, r, fill=GLOW):
    """A row of punched holes, the decoration of a paper puppet."""
    for i in range(n):
        t = (i + 0.5) / n
        a.circle(p0[0] + (p1[0] - p0[0]) * t, p0[1] + (p1[1] - p0[1]) * t, r, fill, nobox=True)


def heart_pts(cx, cy, s):
    return [(cx, cy + s * 0.9, 0), (cx - s * 0.95, cy - s * 0.05), (cx - s * 0.55, cy - s * 0.7),
            (cx, cy - s * 0.35, 0), (cx + s * 0.55, cy - s * 0.7), (cx + s * 0.95, cy - s * 0.05)]


# ====================================================================== heads
def human_head(a, hx, hy, r, nose=1.0, chin=0.0, snub=False):
    """Profile head facing right: forehead, nose, lips and chin all in one outline."""
    n = (0.14 if snub else 0.28) * nose
    pts = [(0.0, -1.0), (0.66, -0.78), (0.86, -0.32), (0.9 + n * 0.6, -0.08),
           (0.92 + n, 0.12 if not snub else 0.05), (0.86, 0.24), (0.9, 0.4), (0.84, 0.52),
           (0.8 + chin, 0.7), (0.4, 0.92), (-0.15, 0.85), (-0.8, 0.5), (-1.0, -0.1),
           (-0.72, -0.72)]
    a.blob([(hx + x * r, hy + y * r) for x, y in pts])
    a.eye(hx + r * 0.45, hy - r * 0.2, max(3.5, r * 0.11))


def animal_head(a, cx, cy, r, snout=1.0, depth=0.55, ears="pointed", ear=1.0, ruff=False,
                nose=True, mouth=0.0, horns=None, beard=False, whiskers=False, eye=True,
                grin=False, mane=False):
    """Profile animal head facing right; snout is its length in head radii."""
    a.circle(cx, cy, r)
    sn = r * (0.9 + snout)
    top = cy - r * 0.55
    a.blob([(cx + r * 0.2, cy - r * 0.85), (cx + sn * 0.6, top + r * 0.1 * snout),
            (cx + sn, cy - r * depth * 0.35), (cx + sn, cy + r * depth * 0.3),
            (cx + sn * 0.55, cy + r * depth * 0.85 + mouth * r), (cx, cy + r * 0.92)])
    if nose:
        a.circle(cx + sn - r * 0.05, cy - r * depth * 0.25, r * 0.2)
    if ears == "pointed":
        for dx, k in ((-0.05, 1.0), (-0.45, 0.9)):
            a.blob([(cx + r * (dx - 0.35), cy - r * 0.6, 0),
                    (cx + r * (dx - 0.15), cy - r * (0.95 + 0.9 * ear * k), 0),
                    (cx + r * (dx + 0.35), cy - r * 0.75, 0)])
    elif ears == "cat":
        for dx in (0.05, -0.5):
            a.blob([(cx + r * (dx - 0.3), cy - r * 0.65, 0),
                    (cx + r * (dx - 0.05), cy - r * (1.0 + 0.55 * ear), 0),
                    (cx + r * (dx + 0.3), cy - r * 0.75, 0)])
    elif ears == "long":
        for dx, tilt in ((-0.05, 8), (-0.45, 24)):
            base = (cx + r * dx, cy - r * 0.75)
            tip = _walk(base, 180 + tilt, r * 2.4 * ear)
            mid = _walk(base, 180 + tilt * 0.6, r * 1.2 * ear)
            a.taper([base, mid, tip], [r * 0.6, r * 0.75, r * 0.2])
    elif ears == "round":
        a.circle(cx - r * 0.35, cy - r * 0.78, r * 0.36 * ear)
        a.circle(cx + r * 0.12, cy - r * 0.9, r * 0.3 * ear)
    elif ears == "mouse":
        a.circle(cx - r * 0.3, cy - r * 0.95, r * 0.6 * ear)
    elif ears == "floppy":
        base = (cx - r * 0.3, cy - r * 0.7)
        a.taper([base, (cx - r * 0.85, cy - r * 0.2), (cx - r * 0.8, cy + r * 0.55)],
                [r * 0.45, r * 0.6, r * 0.35])
    elif ears == "donkey":
        for dx, tilt in ((-0.2, -25), (-0.55, -40)):
            base = (cx + r * dx, cy - r * 0.7)
            tip = _walk(base, 180 + tilt, r * 2.0 * ear)
            mid = _walk(base, 180 + tilt, r * 1.0 * ear)
            a.taper([base, mid, tip], [r * 0.4, r * 0.5, r * 0.08])
    if ruff:
        a.blob([(cx - r * 0.2, cy + r * 0.4), (cx - r * 0.85, cy + r * 1.25, 0),
                (cx - r * 0.7, cy + r * 0.65), (cx - r * 1.2, cy + r * 0.75, 0),
                (cx - r * 0.9, cy + r * 0.1), (cx - r * 0.4, cy - r * 0.3)])
        a.blob([(cx + r * 0.2, cy + r * 0.6), (cx + r * 0.05, cy + r * 1.3, 0),
                (cx - r * 0.3, cy + r * 0.8)])
    if horns == "goat":
        a.taper([(cx + r * 0.05, cy - r * 0.8), (cx - r * 0.5, cy - r * 1.8),
                 (cx - r * 1.4, cy - r * 2.2), (cx - r * 1.9, cy - r * 1.9)],
                [r * 0.42, r * 0.32, r * 0.2, r * 0.05])
    elif horns == "small":
        a.taper([(cx - r * 0.05, cy - r * 0.8), (cx - r * 0.3, cy - r * 1.25)],
                [r * 0.3, r * 0.08])
    elif horns == "ram":
        pts = [(cx - r * 0.1, cy - r * 0.75), (cx - r * 0.8, cy - r * 1.35),
               (cx - r * 1.45, cy - r * 0.9), (cx - r * 1.35, cy - r * 0.2),
               (cx - r * 0.85, cy - r * 0.05)]
        a.taper(pts, [r * 0.5, r * 0.42, r * 0.3, r * 0.2, r * 0.08])
    if beard:
        a.blob([(cx + r * 0.6, cy + r * 0.6), (cx + r * 0.35, cy + r * 1.55, 0),
                (cx + r * 0.05, cy + r * 0.75)])
    if mane:
        for i in range(5):
            y = cy - r * 0.6 + i * r * 0.35
            a.blob([(cx - r * 0.5, y - r * 0.25), (cx - r * (1.35 + 0.1 * (i % 2)), y + r * 0.1, 0),
                    (cx - r * 0.5, y + r * 0.35)])
    if whiskers:
        for dy, dd in ((-0.05, -0.25), (0.1, 0.05), (0.25, 0.35)):
            a.line([(cx + sn * 0.8, cy + r * dy), (cx + sn + r * 0.9, cy + r * (dy + dd))],
                   max(1.5, r * 0.045))
    if eye:
        a.eye(cx + r * 0.4, cy - r * 0.3, max(3.5, r * 0.13))
    if grin:
        pts = arc_pts(cx + sn * 0.55, cy + r * 0.05, sn * 0.45, r * 0.45, 10, 150, 10)
        a.line(pts, max(3.0, r * 0.12), GLOW)


# ====================================================================== hats and hair
def headwear(a, kind, hx, hy, r):
    if kind == "kerchief":
        pts = [(0.82, -0.62), (0.55, -1.1), (-0.2, -1.22), (-1.05, -0.78), (-1.28, 0.1),
               (-1.12, 0.62), (-1.6, 1.2, 0), (-0.55, 0.95), (0.3, 0.9), (0.5, 0.5),
               (0.55, 0.0), (0.7, -0.4)]
        a.blob([(hx + x * r, hy + y * r) for x, y in pts[:3]] +
               [(hx + p[0] * r, hy + p[1] * r) + tuple(p[2:]) for p in pts[3:]])
        a.blob([(hx + r * 0.35, hy + r * 0.85), (hx + r * 0.72, hy + r * 1.32, 0),
                (hx + r * 0.5, hy + r * 1.05), (hx + r * 0.25, hy + r * 1.35, 0)])
        dots(a, (hx - r * 0.9, hy - r * 0.72), (hx + r * 0.45, hy - r * 1.0), 4, r * 0.07)
    elif kind == "cap":       # a peasant's peaked cap
        a.blob([(hx - r * 1.0, hy - r * 0.35), (hx - r * 0.8, hy - r * 1.05),
                (hx + r * 0.2, hy - r * 1.25), (hx + r * 0.85, hy - r * 0.75),
                (hx + r * 0.9, hy - r * 0.5)])
        a.blob([(hx + r * 0.5, hy - r * 0.62, 0), (hx + r * 1.45, hy - r * 0.45, 0),
                (hx + r * 0.6, hy - r * 0.32, 0)])
    elif kind == "furcap":    # a prince's hat with a fur band
        a.blob([(hx - r * 0.95, hy - r * 0.45), (hx - r * 0.6, hy - r * 1.3),
                (hx + r * 0.1, hy - r * 1.75), (hx + r * 0.4, hy - r * 1.35),
                (hx + r * 0.95, hy - r * 0.6)])
        a.blob([(hx - r * 1.1, hy - r * 0.25), (hx - r * 1.05, hy - r * 0.8),
                (hx + r * 1.0, hy - r * 0.85), (hx + r * 1.05, hy - r * 0.3)], t=0.6)
        a.blob([(hx + r * 0.2, hy - r * 0.95), (hx + r * 0.75, hy - r * 2.0, 0),
                (hx + r * 0.5, hy - r * 0.9)])
    elif kind == "crown":
        pts = [(hx - r * 0.85, hy - r * 0.6, 0)]
        for i in range(5):
            x = hx - r * 0.85 + i * r * 0.425
            pts.append((x + r * 0.0, hy - r * 1.55, 0))
            pts.append((x + r * 0.21, hy - r * 1.1, 0))
        pts[-1] = (hx + r * 0.85, hy - r * 1.55, 0)
        pts.append((hx + r * 0.85, hy - r * 0.6, 0))
        a.poly(pts)
        for i in range(5):
            a.circle(hx - r * 0.85 + i * r * 0.425, hy - r * 1.6, r * 0.12)
        dots(a, (hx - r * 0.8, hy - r * 0.85), (hx + r * 0.8, hy - r * 0.85), 4, r * 0.08)
    elif kind == "tophat":
        a.blob([(hx - r * 1.35, hy - r * 0.55), (hx - r * 1.2, hy - r * 0.8),
                (hx + r * 1.3, hy - r * 0.85), (hx + r * 1.45, hy - r * 0.6)], t=0.5)
        a.poly([(hx - r * 0.8, hy - r * 0.7, 0), (hx - r * 0.9, hy - r * 2.3, 0),
                (hx + r * 0.9, hy - r * 2.4, 0), (hx + r * 0.8, hy - r * 0.7, 0)])
    elif kind == "madhat":
        a.blob([(hx - r * 1.5, hy - r * 0.5), (hx - r * 1.3, hy - r * 0.85),
                (hx + r * 1.4, hy - r * 0.9), (hx + r * 1.6, hy - r * 0.55)], t=0.5)
        a.poly([(hx - r * 0.8, hy - r * 0.7, 0), (hx - r * 1.2, hy - r * 2.9, 0),
                (hx + r * 1.25, hy - r * 3.05, 0), (hx + r * 0.85, hy - r * 0.7, 0)])
        a.rect(hx - r * 0.3, hy - r * 1.3, r * 0.5, r * 0.4, GLOW)
    elif kind == "shako":
        a.poly([(hx - r * 0.85, hy - r * 0.45, 0), (hx - r * 0.95, hy - r * 2.0, 0),
                (hx + r * 0.95, hy - r * 2.1, 0), (hx + r * 0.9, hy - r * 0.45, 0)])
        a.poly([(hx + r * 0.5, hy - r * 0.55, 0), (hx + r * 1.35, hy - r * 0.35, 0),
                (hx + r * 0.6, hy - r * 0.3, 0)])
        a.taper([(hx - r * 0.1, hy - r * 2.0), (hx - r * 0.3, hy - r * 2.6),
                 (hx - r * 0.8, hy - r * 3.0)], [r * 0.35, r * 0.4, r * 0.1])
        a.poly(star_pts(hx, hy - r * 1.35, r * 0.35, r * 0.15), GLOW)
    elif kind == "hood":
        a.blob([(hx + r * 0.75, hy - r * 0.95), (hx + r * 1.0, hy - r * 0.3),
                (hx + r * 0.55, hy + r * 0.2), (hx + r * 0.2, hy - r * 0.4),
                (hx - r * 0.2, hy + r * 0.9), (hx - r * 1.4, hy + r * 0.3),
                (hx - r * 1.6, hy - r * 0.6, 0), (hx - r * 0.9, hy - r * 1.15),
                (hx - r * 0.0, hy - r * 1.35)])
    elif kind == "bonnet":     # grandma's night cap
        a.blob([(hx + r * 0.9, hy - r * 0.9), (hx + r * 1.15, hy - r * 0.35),
                (hx + r * 0.6, hy - r * 0.45), (hx - r * 0.4, hy + r * 0.3),
                (hx - r * 1.25, hy + r * 0.5), (hx - r * 1.35, hy - r * 0.5),
                (hx - r * 0.5, hy - r * 1.35), (hx + r * 0.3, hy - r * 1.35)])
        dots(a, (hx + r * 0.85, hy - r * 0.8), (hx - r * 1.0, hy + r * 0.35), 5, r * 0.08)
    elif kind == "feathercap":  # a hunter's hat with a feather
        a.blob([(hx - r * 1.3, hy - r * 0.45), (hx - r * 0.8, hy - r * 0.65),
                (hx - r * 0.6, hy - r * 1.3), (hx + r * 0.6, hy - r * 1.45),
                (hx + r * 0.8, hy - r * 0.75), (hx + r * 1.4, hy - r * 0.75),
                (hx + r * 1.1, hy - r * 0.45)])
        a.taper([(hx - r * 0.4, hy - r * 1.1), (hx - r * 1.3, hy - r * 1.9),
                 (hx - r * 2.0, hy - r * 2.05)], [r * 0.15, r * 0.35, r * 0.05])
    elif kind == "kokoshnik":
        a.blob([(hx - r * 0.85, hy - r * 0.45), (hx - r * 1.1, hy - r * 1.3),
                (hx - r * 0.3, hy - r * 2.05), (hx + r * 0.35, hy - r * 2.05),
                (hx + r * 1.0, hy - r * 1.3), (hx + r * 0.8, hy - r * 0.5)])
        dots(a, (hx - r * 0.6, hy - r * 1.2), (hx + r * 0.6, hy - r * 1.2), 4, r * 0.1)
        a.circle(hx, hy - r * 1.65, r * 0.14, GLOW, nobox=True)
    elif kind == "tiara":
        a.poly(star_pts(hx - r * 0.1, hy - r * 1.05, r * 0.35, r * 0.15))
    elif kind == "bow":
        a.line(arc_pts(hx, hy, r * 1.02, r * 1.02, 200, 330, 8), r * 0.18)
        a.blob([(hx - r * 0.1, hy - r * 1.0, 0), (hx - r * 0.7, hy - r * 1.5),
                (hx - r * 0.75, hy - r * 1.05), (hx - r * 0.1, hy - r * 1.0, 0),
                (hx + r * 0.2, hy - r * 1.6), (hx + r * 0.55, hy - r * 1.3)])
    elif kind == "bald":
        pass


def hair(a, kind, hx, hy, r, h):
    if kind == "braid":
        pts = [(hx - r * 0.7, hy + r * 0.1), (hx - r * 1.05, hy + r * 1.0),
               (hx - r * 1.0, hy + r * 2.0), (hx - r * 0.85, hy + r * 2.8)]
        a.taper(pts, [r * 0.55, r * 0.4, r * 0.3])
        a.blob([(pts[-1][0], pts[-1][1], 0), (pts[-1][0] - r * 0.45, pts[-1][1] + r * 0.4),
                (pts[-1][0] - r * 0.1, pts[-1][1] + r * 0.15, 0),
                (pts[-1][0] + r * 0.35, pts[-1][1] + r * 0.45)])
    elif kind == "long":
        a.blob([(hx + r * 0.6, hy - r * 0.8), (hx - r * 0.3, hy - r * 1.1),
                (hx - r * 1.1, hy - r * 0.3), (hx - r * 1.2, hy + r * 1.2),
                (hx - r * 1.45, hy + r * 2.4, 0), (hx - r * 0.8, hy + r * 2.0),
                (hx - r * 0.5, hy + r * 2.3, 0), (hx - r * 0.2, hy + r * 1.2),
                (hx - r * 0.1, hy + r * 0.2), (hx + r * 0.5, hy - r * 0.45)])
    elif kind == "bun":
        a.circle(hx - r * 0.85, hy - r * 0.55, r * 0.42)
    elif kind == "curls":
        for i in range(4):
            a.circle(hx - r * (0.7 + 0.1 * (i % 2)), hy - r * 0.5 + i * r * 0.45, r * 0.38)
    elif kind == "short":
        a.blob([(hx + r * 0.7, hy - r * 0.75), (hx - r * 0.2, hy - r * 1.15),
                (hx - r * 1.1, hy - r * 0.4), (hx - r * 0.9, hy + r * 0.35),
                (hx - r * 0.3, hy - r * 0.2)])
    elif kind == "ponytail":
        a.taper([(hx - r * 0.8, hy - r * 0.5), (hx - r * 1.45, hy - r * 0.1),
                 (hx - r * 1.55, hy + r * 0.9)], [r * 0.45, r * 0.5, r * 0.1])


def beard(a, kind, hx, hy, r):
    if kind == "long":
        a.blob([(hx + r * 0.88, hy + r * 0.22), (hx + r * 0.95, hy + r * 0.9),
                (hx + r * 0.7, hy + r * 1.6), (hx + r * 0.4, hy + r * 2.1, 0),
                (hx + r * 0.05, hy + r * 1.4), (hx - r * 0.35, hy + r * 0.6),
                (hx - r * 0.55, hy + r * 0.25)])
        a.blob([(hx + r * 0.9, hy + r * 0.25), (hx + r * 1.3, hy + r * 0.45, 0),
                (hx + r * 0.85, hy + r * 0.45)])
    elif kind == "full":
        a.blob([(hx + r * 0.9, hy + r * 0.1), (hx + r * 1.2, hy + r * 1.2),
                (hx + r * 1.0, hy + r * 2.5, 0), (hx + r * 0.6, hy + r * 2.0, 0),
                (hx + r * 0.3, hy + r * 2.4, 0), (hx - r * 0.2, hy + r * 1.0),
                (hx - r * 0.6, hy + r * 0.2)])
    elif kind == "short":
        a.blob([(hx + r * 0.85, hy + r * 0.25), (hx + r * 0.65, hy + r * 1.2, 0),
                (hx - r * 0.2, hy + r * 0.9), (hx - r * 0.45, hy + r * 0.3)])
    elif kind == "moustache":
        a.blob([(hx + r * 0.95, hy + r * 0.25), (hx + r * 1.35, hy + r * 0.45, 0),
                (hx + r * 0.7, hy + r * 0.45)])
    elif kind == "goatee":
        a.blob([(hx + r * 0.75, hy + r * 0.7), (hx + r * 0.55, hy + r * 1.45, 0),
                (hx + r * 0.3, hy + r * 0.85)])


# ====================================================================== props
def prop(a, kind, p, s=1.0, ang=0.0):
    """A thing held at point p (the hand), scaled by s, turned by ang degrees."""
    b = Art()
    if kind == "basket":
        b.poly([(-42, 0, 0), (42, 0, 0), (32, 52, 0), (-32, 52, 0)])
        b.blob([(-46, -4), (46, -4), (46, 8), (-46, 8)], t=0.4)
        b.line(arc_pts(0, 2, 36, 46, 180, 360, 10), 7)
        dots(b, (-30, 28), (30, 28), 4, 4)
        b.circle(-14, -10, 13)
        b.circle(10, -8, 11)
    elif kind == "pies":       # a big box of pies on the back
        b.rect(-70, -90, 140, 100, rx=8)
        b.line([(-60, -92), (60, -92)], 10)
        dots(b, (-55, -40), (55, -40), 5, 5)
    elif kind == "stick":
        b.line([(0, -20), (6, 240)], 9)
    elif kind == "staff":
        b.line([(0, -120), (4, 300)], 10)
    elif kind == "sword":
        b.poly([(-4, 0, 0), (4, 0, 0), (5, -150, 0), (0, -172, 0), (-5, -150, 0)])
        b.line([(-20, 0), (20, 0)], 9)
        b.line([(0, 0), (0, 22)], 10)
    elif kind == "sabre":
        b.taper([(0, 0), (14, -80), (40, -150)], [11, 9, 3])
        b.line([(-18, 2), (16, -2)], 8)
        b.line(arc_pts(-2, 14, 14, 16, 200, 340, 6), 5)
    elif kind == "rifle":
        b.line([(0, -180), (0, 60)], 8)
        b.blob([(-8, 40), (8, 40), (16, 110, 0), (-8, 105)])
        b.line([(-3, -180), (-3, -215)], 4)
    elif kind == "axe":
        b.line([(0, 30), (0, -190)], 9)
        b.blob([(2, -190, 0), (44, -205), (52, -160, 0), (2, -165, 0)])
    elif kind == "hammer":
        b.line([(0, 20), (0, -110)], 9)
        b.rect(-32, -130, 64, 26, rx=4)
    elif kind == "watch":
        b.line(arc_pts(0, -22, 10, 26, 180, 360, 8), 2.5)
        b.circle(0, 16, 26)
        b.circle(0, 16, 19, GLOW)
        b.line([(0, 16), (0, 3)], 3.5)
        b.line([(0, 16), (9, 20)], 3.5)
        b.circle(0, -12, 5)
    elif kind == "rose":
        b.line([(0, 0), (4, -70)], 4)
        b.blob([(-10, -14), (-18, -26, 0), (-4, -24)])
        b.blob([(4, -70), (-12, -78), (-10, -94), (4, -100), (16, -92), (16, -76)])
        b.line([(-4, -88), (10, -86)], 2.5, GLOW)
    elif kind == "sceptre":
        b.line([(0, 60), (0, -140)], 8)
        b.poly(heart_pts(0, -160, 24))
        b.circle(0, -150, 4, GLOW, nobox=True)
    elif kind == "orb_sceptre":
        b.line([(0, 60), (0, -150)], 8)
        b.circle(0, -160, 16)
        b.line([(0, -176), (0, -200)], 6)
        b.line([(-10, -190), (10, -190)], 6)
    elif kind == "teacup":
        b.blob([(-18, 0, 0), (18, 0, 0), (12, 22), (-12, 22)])
        b.line(arc_pts(19, 9, 8, 8, -90, 90, 6), 4)
        b.blob([(-28, 24), (28, 24), (22, 30), (-22, 30)])
    elif kind == "lantern":
        b.line([(0, 0), (0, 30)], 4)
        b.rect(-18, 30, 36, 50, rx=4)
        b.rect(-11, 38, 22, 34, GLOW, rx=3)
        b.poly([(-22, 30, 0), (0, 16, 0), (22, 30, 0)])
    elif kind == "nutdoll":    # the nutcracker doll in Clara's arms
        b.rect(-12, -64, 24, 28)
        b.circle(0, -20, 14)
        b.rect(-14, -8, 28, 44, rx=4)
        b.line([(-6, 34), (-6, 56)], 8)
        b.line([(6, 34), (6, 56)], 8)
        b.eye(6, -22, 3)
    elif kind == "umbrella":
        b.line([(0, 40), (0, -150)], 6)
    elif kind == "flower":
        b.line([(0, 0), (2, -40)], 3.5)
        for i in range(5):
            d = _dir(180 + i * 72)
            b.circle(2 + d[0] * 8, -48 + d[1] * 8, 7)
    a.put(b, compose(translate(p[0], p[1]), rotate(ang), ((s, 0, 0, s, 0, 0))))


# ====================================================================== people
class Pose:
    """Arm and leg angles (0 down, 90 forward): (upper, lower)."""

    def __init__(self, arm_near=(8, 20), arm_far=(-10, 5), leg_near=(4, 0), leg_far=(-4, 0)):
        self.arm_near, self.arm_far = arm_near, arm_far
        self.leg_near, self.leg_far = leg_near, leg_far


POSES = {
    "stand": Pose(),
    "hold": Pose(arm_near=(20, 95), arm_far=(-8, 15)),
    "walk": Pose(arm_near=(25, 45), arm_far=(-25, -10), leg_near=(22, 8), leg_far=(-20, -30)),
    "pull": Pose(arm_near=(75, 85), arm_far=(70, 80), leg_near=(30, 20), leg_far=(10, 5)),
    "wave": Pose(arm_near=(150, 175), arm_far=(-10, 5)),
    "hips": Pose(arm_near=(-35, 60), arm_far=(-15, 10)),
    "raise": Pose(arm_near=(120, 150), arm_far=(-10, 10)),
    "both": Pose(arm_near=(30, 100), arm_far=(25, 95)),
    "stride": Pose(arm_near=(35, 70), arm_far=(-30, -5), leg_near=(28, 12),
                   leg_far=(-22, -35)),
    "shoulder": Pose(arm_near=(20, 160), arm_far=(-12, 5)),
    "run": Pose(arm_near=(60, 100), arm_far=(-45, -10), leg_near=(45, -20),
                leg_far=(-35, -60)),
    "ride": Pose(arm_near=(45, 100), arm_far=(40, 95), leg_near=(85, 10), leg_far=(80, 5)),
    "sit": Pose(arm_near=(25, 95), arm_far=(20, 90), leg_near=(88, 2), leg_far=(84, 0)),
}


def person(h=540, kind="man", dress="shirt", pose="stand", head="human", hat=None, hair_kind=None,
           beard_kind=None, nose=1.0, snub=False, belly=0.0, hem=1.0, props=(), lean=0.0,
           animal=None, tail=None, paws=False, cape=False, stoop=0.0, decor=True,
           head_scale=1.0):
    """A standing figure. kind: man, woman, child, old."""
    a = Art()
    P = POSES[pose] if isinstance(pose, str) else pose
    child = kind in ("child", "girl")
    hr = h * (0.118 if child else 0.092)
    if animal:
        hr = h * animal.get("r", 0.09)
    hr *= head_scale
    hy = -h + hr
    hx = h * 0.012 + stoop * h * 0.07
    sh_y = hy + hr * (1.05 if not animal else 0.8)
    hip_y = -h * (0.4 if child else 0.47)
    if paws:
        hip_y = -h * (0.36 if child else 0.42)
    waist_y = sh_y + (hip_y - sh_y) * 0.55
    tw = h * (0.1 if child else 0.092) * (1.1 if kind == "woman" else 1.0)
    sx = 0.0
    limb_w = h * (0.052 if child else 0.046)
    leg_w = h * (0.062 if child else 0.056)
    if paws:
        limb_w *= 1.2
        leg_w *= 1.15
    up_len = h * (0.15 if not child else 0.135)
    lo_len = h * (0.14 if not child else 0.125)
    thigh = (-hip_y - h * 0.035) * 0.52
    shin = (-hip_y - h * 0.035) * 0.5
    under = Art()   # things behind the body
    # -- cape
    if cape:
        under.blob([(sx - tw * 0.5, sh_y - h * 0.01), (sx - tw * 2.0, sh_y + h * 0.2),
                    (sx - tw * 2.6, -h * 0.06, 0), (sx - tw * 1.2, -h * 0.03, 0),
                    (sx + tw * 0.2, waist_y)])
    # -- far limbs
    feet = []

    def leg(ang, w):
        side = 1 if ang[0] >= 0 else -1
        hip = (sx + side * tw * 0.28, hip_y)
        if paws:
            ang = (ang[0] + 22, ang[1] - 12)
        knee = _walk(hip, ang[0], thigh)
        ankle = _walk(knee, ang[1], shin)
        if paws:
            under.taper([(hip[0], hip[1] - w * 0.3), knee, ankle], [w * 2.0, w * 1.15, w * 0.8])
            fl = w * 1.9
            under.blob([(ankle[0] - fl * 0.3, ankle[1] - fl * 0.35),
                        (ankle[0] + fl * 0.9, ankle[1] + fl * 0.05),
                        (ankle[0] + fl * 0.95, ankle[1] + fl * 0.3, 0),
                        (ankle[0] - fl * 0.35, ankle[1] + fl * 0.3, 0)])
            feet.append(ankle[1] + fl * 0.3)
        else:
            under.taper([(hip[0], hip[1] - w * 0.2), knee, ankle], [w * 1.25, w * 0.95, w * 0.8])
            fl = h * 0.052
            under.blob([(ankle[0] - fl * 0.5, ankle[1] - fl * 0.4),
                        (ankle[0] + fl * 0.6, ankle[1] - fl * 0.15),
                        (ankle[0] + fl * 1.15, ankle[1] + fl * 0.35, 0),
                        (ankle[0] - fl * 0.55, ankle[1] + fl * 0.35, 0)])
            feet.append(ankle[1] + fl * 0.35)
        return ankle

    def arm(ang, w, who):
        sp = (sx + tw * 0.15, sh_y + w * 0.5)
        el = _walk(sp, ang[0], up_len)
        hd = _walk(el, ang[1], lo_len)
        under.line([sp, el, hd], w) if who == "far" else over.line([sp, el, hd], w)
        tgt = under if who == "far" else over
        tgt.circle(hd[0], hd[1], w * (0.62 if not paws else 0.75))
        return hd

    over = Art()
    leg(P.leg_far, leg_w)
    far_hand = arm(P.arm_far, limb_w, "far")
    leg(P.leg_near, leg_w)

    body = Art()
    # -- torso and clothes
    bel = belly * tw
    torso = [(sx - tw * 0.55, sh_y - h * 0.012), (sx + tw * 0.6, sh_y - h * 0.005),
             (sx + tw * 1.0, sh_y + h * 0.05), (sx + tw * 0.9 + bel, waist_y),
             (sx + tw * 0.85 + bel * 0.7, hip_y + h * 0.01), (sx - tw * 0.85, hip_y + h * 0.01),
             (sx - tw * 0.95, waist_y), (sx - tw * 1.0, sh_y + h * 0.06)]
    body.blob(torso)
    if dress in ("skirt", "sarafan", "gown", "robe", "short"):
        hem_y = {"skirt": -h * 0.05, "sarafan": -h * 0.05, "gown": -h * 0.01,
                 "robe": -h * 0.035, "short": hip_y + h * 0.17}[dress]
        hw = tw * {"skirt": 2.0, "sarafan": 1.8, "gown": 3.0, "robe": 1.9, "short": 2.1}[dress]
        hw *= hem
        top_y = waist_y if dress != "sarafan" else sh_y + h * 0.06
        top_w = tw * (0.95 if dress != "sarafan" else 1.0)
        skirt = [(sx - top_w, top_y), (sx + top_w + bel, top_y),
                 (sx + hw * 0.7 + bel, (top_y + hem_y) / 2), (sx + hw, hem_y, 0)]
        n = 6
        for i in range(1, n):
            x = sx + hw - 2 * hw * i / n
            skirt.append((x, hem_y + (h * 0.012 if i % 2 else 0)))
        skirt += [(sx - hw * (1.25 if dress == "gown" else 1.0), hem_y + h * 0.005, 0),
                  (sx - hw * 0.75, (top_y + hem_y) / 2)]
        body.blob(skirt)
        if decor:
            dots(body, (sx - hw * 0.85, hem_y - h * 0.03), (sx + hw * 0.85, hem_y - h * 0.03),
                 7 if dress == "gown" else 5, h * 0.008)
    elif dress in ("coat", "shirt", "uniform", "tails", "kaftan"):
        hem_y = {"coat": -h * 0.27, "shirt": hip_y + h * 0.06, "uniform": hip_y + h * 0.02,
                 "tails": hip_y + h * 0.03, "kaftan": -h * 0.2}[dress]
        hw = tw * {"coat": 1.35, "shirt": 1.15, "uniform": 1.0, "tails": 1.0,
                   "kaftan": 1.45}[dress]
        body.blob([(sx - tw * 0.95, waist_y), (sx + tw * 0.9 + bel, waist_y),
                   (sx + hw + bel * 0.8, hem_y, 0), (sx - hw, hem_y, 0)])
        if dress == "tails":
            body.blob([(sx - tw * 0.9, hip_y - h * 0.02), (sx - tw * 1.4, -h * 0.26, 0),
                       (sx - tw * 0.85, -h * 0.28, 0), (sx - tw * 0.2, hip_y + h * 0.03)])
        if dress in ("shirt", "kaftan", "uniform") and decor:
            body.line([(sx - tw * 0.95, waist_y + h * 0.01), (sx + tw * 0.95 + bel, waist_y)],
                      h * 0.012, GLOW)
        if dress in ("coat", "kaftan", "uniform", "tails") and decor:
            dots(body, (sx + tw * 0.7, sh_y + h * 0.06), (sx + tw * 0.72 + bel, hem_y - h * 0.03),
                 4 if dress != "uniform" else 3, h * 0.008)
    elif dress == "fur":
        body.blob([(sx - tw * 0.8, sh_y), (sx + tw * 0.7, sh_y + h * 0.01),
                   (sx + tw * 1.05, sh_y + h * 0.07), (sx + tw * 1.2 + bel, waist_y + h * 0.05),
                   (sx + tw * 0.95 + bel * 0.6, hip_y + h * 0.05), (sx + tw * 0.2, hip_y + h * 0.08),
                   (sx - tw * 1.1, hip_y + h * 0.04), (sx - tw * 1.1, waist_y)])
    # -- neck
    body.line([(hx - hr * 0.1, hy + hr * 0.5), (sx + tw * 0.05, sh_y + h * 0.02)],
              hr * (0.75 if not animal else 1.2))
    # -- tail
    if tail:
        tail(under, (sx - tw * 0.9, hip_y + h * 0.02), h)
    # -- head
    hd = Art()
    if hair_kind and hair_kind not in ("bun", "curls", "short"):
        hair(under, hair_kind, hx, hy, hr, h)
    if animal:
        opts = dict(animal)
        opts.pop("r", None)
        animal_head(hd, hx, hy, hr, **opts)
    else:
        human_head(hd, hx, hy, hr, nose=nose, snub=snub)
        if hair_kind in ("bun", "curls", "short"):
            hair(hd, hair_kind, hx, hy, hr, h)
        if beard_kind:
            beard(hd, beard_kind, hx, hy, hr)
    if hat:
        headwear(hd, hat, hx, hy, hr)

    near_hand = arm(P.arm_near, limb_w, "near")
    a.put(under)
    a.put(body)
    a.put(hd)
    a.put(over)
    hands = {"near": near_hand, "far": far_hand}
    for pr in props:
        kind_, which = pr[0], pr[1]
        s = pr[2] if len(pr) > 2 else 1.0
        ang = pr[3] if len(pr) > 3 else 0.0
        prop(a, kind_, hands[which], s * h / 540.0, ang)
    lift = -max(feet)
    b = Art()
    k = -math.tan(math.radians(lean))
    b.put(a, (1, 0, k, 1, 0, lift))
    b.head = (hx + k * hy, hy + lift, hr)   # where portraits centre
    return b


# ====================================================================== tails
def bushy_tail(kind="hang", size=1.0):
    def draw(a, root, h):
        L = h * 0.3 * size
        x, y = root
        if kind == "hang":      # a wolf's tail, hanging low
            pts = [(x + L * 0.05, y - L * 0.05), (x - L * 0.4, y + L * 0.2),
                   (x - L * 0.75, y + L * 0.5), (x - L * 0.9, y + L * 0.85)]
            a.taper(pts, [L * 0.15, L * 0.34, L * 0.32, L * 0.04])
        else:                   # a fox's brush, sweeping out and up
            pts = [(x + L * 0.05, y - L * 0.05), (x - L * 0.45, y + L * 0.3),
                   (x - L * 0.9, y + L * 0.15), (x - L * 1.05, y - L * 0.3)]
            a.taper(pts, [L * 0.12, L * 0.36, L * 0.36, L * 0.04])
    return draw


def thin_tail(curl=1.0, size=1.0):
    def draw(a, root, h):
        L = h * 0.3 * size
        pts = [root, (root[0] - L * 0.5, root[1] + L * 0.3),
               (root[0] - L * 0.9, root[1] - L * 0.1 * curl),
               (root[0] - L * 0.8, root[1] - L * 0.6 * curl)]
        a.taper(pts, [h * 0.025, h * 0.018, h * 0.008], round_ends=True)
    return draw


def puff_tail(size=1.0):
    def draw(a, root, h):
        a.circle(root[0] - h * 0.02, root[1] - h * 0.02, h * 0.045 * size)
    return draw


# ====================================================================== four-legged
def quad(length=300, height=120, leg=130, legw=26, neck=(60, 90), head=None, head_r=50,
         tail=None, gait="stand", hooves=False, hump=0.0, chest=0.0, mane=False, thick=1.0,
         head_ang=0.0, belly=0.0):
    """A four-legged animal side-on, facing right. neck = (angle from up, length)."""
    a = Art()
    under = Art()
    L, H, w = length, height, legw
    base = -leg
    fx, bx = L / 2.0, -L / 2.0
    # (front upper, front lower, hind upper, hind lower) offsets in degrees per leg
    gaits = {
        "stand": ((4, 0), (-4, 0), (6, 0), (-6, 0)),
        "walk": ((18, 0), (-14, -4), (-16, 6), (14, 0)),
        "run": ((60, 10), (-40, -60), (-60, -20), (30, 40)),
        "trot": ((28, -20), (-18, 0), (-26, 10), (18, -10)),
    }
    g = gaits[gait]

    def front_leg(dx, ang, tgt, k):
        top = (fx - H * 0.2 + dx, base - H * 0.45)
        knee = _walk(top, ang[0], (leg + H * 0.45) * 0.5)
        foot = _walk(knee, ang[1], (leg + H * 0.45) * 0.5)
        tgt.taper([top, knee, foot], [H * 0.55 * thick, w * 1.0 * k, w * 0.8 * k])
        return foot

    def hind_leg(dx, ang, tgt, k):
        top = (bx + H * 0.25 + dx, base - H * 0.55)
        span = leg + H * 0.55
        stifle = _walk(top, 25 + ang[0], span * 0.42)
        hock = _walk(stifle, -35 + ang[0], span * 0.33)
        foot = _walk(hock, 5 + ang[1], span * 0.33)
        tgt.taper([top, stifle, hock, foot], [H * 0.75 * thick, w * 1.45 * k, w * 0.85 * k,
                                              w * 0.75 * k])
        return foot

    def hoof(tgt, p, k):
        ww = w * k
        if hooves:
            tgt.poly([(p[0] - ww * 0.45, p[1] - ww * 0.35, 0), (p[0] + ww * 0.5, p[1] - ww * 0.35, 0),
                      (p[0] + ww * 0.65, p[1] + ww * 0.35, 0), (p[0] - ww * 0.5, p[1] + ww * 0.35, 0)])
        else:
            tgt.ellipse(p[0] + ww * 0.3, p[1] + ww * 0.12, ww * 0.72, ww * 0.42)

    feet = []
    for dx, gi, hind in ((-H * 0.12, 1, False), (H * 0.1, 3, True)):
        f_ = (hind_leg if hind else front_leg)(dx, g[gi], under, 0.9)
        hoof(under, f_, 0.9)
        feet.append(f_)
    for gi, hind in ((0, False), (2, True)):
        f_ = (hind_leg if hind else front_leg)(0, g[gi], a, 1.0)
        hoof(a, f_, 1.0)
        feet.append(f_)
    body = [(fx + H * 0.12 + chest, base - H * 0.55), (fx - H * 0.15, base - H * 0.02),
            (0, base + belly), (bx + H * 0.3, base - H * 0.08), (bx - H * 0.05, base - H * 0.4),
            (bx - H * 0.1, base - H * 0.75), (bx + H * 0.2, base - H * (1.0 + hump * 0.2)),
            (0, base - H * 0.95), (fx - H * 0.15, base - H * (1.05 + hump))]
    a.blob(body)
    nroot = (fx - H * 0.05, base - H * 0.72)
    hc = _walk(nroot, 180 - neck[0], neck[1])
    a.taper([nroot, ((nroot[0] + hc[0]) / 2, (nroot[1] + hc[1]) / 2), hc],
            [H * 0.8 * thick, H * 0.55 * thick, head_r * 1.25])
    if mane:
        n = 7
        for i in range(n):
            t = i / (n - 1.0)
            p = (nroot[0] + (hc[0] - nroot[0]) * t, nroot[1] + (hc[1] - nroot[1]) * t)
            d = _walk(p, 180 - neck[0] - 90, H * 0.32)
            a.blob([(d[0] - 10, d[1] + 8), (d[0] - 14 - 6 * (i % 2), d[1] - 16, 0), (d[0] + 10, d[1] + 2)])
    hd = Art()
    animal_head(hd, 0, 0, head_r, **(head or {}))
    a.put(hd, compose(translate(hc[0], hc[1]), rotate(head_ang)))
    if tail:
        tail(under, (bx - H * 0.05, base - H * 0.78), L)
    out = Art()
    out.put(under)
    out.put(a)
    lift = -max(p[1] for p in feet) - w * 0.4
    res = Art()
    res.put(out, translate(0, lift))
    return res


def quad_tail(kind, size=1.0):
    def draw(a, root, L):
        s = L * size
        if kind == "bushy":
            a.taper([root, (root[0] - s * 0.25, root[1] + s * 0.12), (root[0] - s * 0.48, root[1] + s * 0.22),
                     (root[0] - s * 0.62, root[1] + s * 0.22)], [s * 0.08, s * 0.2, s * 0.18, s * 0.03])
        elif kind == "up":
            a.taper([root, (root[0] - s * 0.1, root[1] - s * 0.15), (root[0] - s * 0.05, root[1] - s * 0.33),
                     (root[0] + s * 0.07, root[1] - s * 0.38)], [s * 0.05, s * 0.06, s * 0.05, s * 0.03])
        elif kind == "cat":
            a.taper([root, (root[0] - s * 0.22, root[1] + s * 0.05), (root[0] - s * 0.34, root[1] - s * 0.2),
                     (root[0] - s * 0.28, root[1] - s * 0.45)], [s * 0.05, s * 0.045, s * 0.04, s * 0.035])
        elif kind == "mouse":
            a.taper([root, (root[0] - s * 0.3, root[1] + s * 0.2), (root[0] - s * 0.7, root[1] + s * 0.1),
                     (root[0] - s * 0.95, root[1] - s * 0.15)], [s * 0.04, s * 0.025, s * 0.012, s * 0.004])
        elif kind == "stub":
            a.taper([root, (root[0] - s * 0.08, root[1] - s * 0.12)], [s * 0.07, s * 0.03])
        elif kind == "tuft":
            pts = [root, (root[0] - s * 0.12, root[1] + s * 0.15), (root[0] - s * 0.16, root[1] + s * 0.42)]
            a.taper(pts, [s * 0.035, s * 0.025, s * 0.02])
            e = pts[-1]
            a.blob([(e[0] - s * 0.03, e[1] - s * 0.02), (e[0] + s * 0.04, e[1]), (e[0] + s * 0.01, e[1] + s * 0.16, 0)])
    return draw
