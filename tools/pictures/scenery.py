"""Flats of the shadow stage: hills, trees, houses, arches; all in screen pixels."""

import math
import random

from svgkit import (GLOW, INK, PAPER, RUST, Art, arc_pts, smooth_closed, poly_d, star_pts,
                    LAMP_STOPS)
from cast import dots


def hills(a, w, y, amp, n, seed, fill=INK, opacity=None, bottom=None, x0=-20):
    rng = random.Random(seed)
    pts = []
    for i in range(n + 1):
        x = x0 + (w - 2 * x0) * i / n
        pts.append((x, y - rng.uniform(0.2, 1.0) * amp))
    bottom = bottom if bottom is not None else y + amp + 2000
    d = "M%s %s" % (x0, bottom)
    from svgkit import smooth_open
    d += "L" + smooth_open(pts)[1:] + "L%s %s Z" % (w - x0, bottom)
    a.path(d, pts + [(x0, bottom), (w - x0, bottom)], fill, opacity)
    return pts


def ground_y(pts, x):
    """Height of a hill line at x (linear between its points)."""
    for p, q in zip(pts, pts[1:]):
        if p[0] <= x <= q[0]:
            t = (x - p[0]) / (q[0] - p[0])
            return p[1] + (q[1] - p[1]) * t
    return pts[-1][1]


def fir(a, x, ground, h, fill=INK, opacity=None, tiers=4, trunk=True):
    w = h * 0.42
    pts = [(x, ground - h, 0)]
    for i in range(tiers):
        t = (i + 1) / tiers
        y = ground - h + h * 0.88 * t
        ww = w * (0.35 + 0.65 * t)
        pts.append((x + ww, y, 0))
        if i < tiers - 1:
            pts.append((x + ww * 0.45, y - h * 0.03, 0))
    right = pts[1:]
    left = [(2 * x - p[0], p[1], 0) for p in reversed(right)]
    out = Art()
    out.poly(pts[:1] + right + left, fill)
    if trunk:
        out.rect(x - h * 0.035, ground - h * 0.14, h * 0.07, h * 0.14, fill)
    a.put(out, opacity=opacity)


def round_tree(a, x, ground, h, seed=1, fill=INK, opacity=None):
    rng = random.Random(seed)
    out = Art()
    tw = h * 0.06
    out.taper([(x, ground), (x - tw * 0.2, ground - h * 0.35), (x + tw * 0.3, ground - h * 0.55)],
              [tw * 1.8, tw, tw * 0.7], fill)
    out.taper([(x, ground - h * 0.4), (x - h * 0.18, ground - h * 0.6)], [tw * 0.7, tw * 0.3], fill)
    out.taper([(x, ground - h * 0.45), (x + h * 0.2, ground - h * 0.62)], [tw * 0.7, tw * 0.3], fill)
    cy = ground - h * 0.68
    for i in range(7):
        ang = i * 51 + rng.uniform(-10, 10)
        rr = h * rng.uniform(0.13, 0.19)
        d = h * 0.2
        out.circle(x + math.cos(math.radians(ang)) * d * 1.2, cy + math.sin(math.radians(ang)) * d,
                   rr, fill)
    out.circle(x, cy, h * 0.22, fill)
    a.put(out, opacity=opacity)


def bare_tree(a, x, ground, h, seed=2, fill=INK, opacity=None, lean=0, depth=4):
    rng = random.Random(seed)
    out = Art()

    def branch(p, ang, ln, w, depth):
        q = (p[0] + math.sin(math.radians(ang)) * ln, p[1] - math.cos(math.radians(ang)) * ln)
        out.line([p, q], w, None)
        if depth:
            for da in (-28, 24):
                branch(q, ang + da + rng.uniform(-8, 8), ln * rng.uniform(0.6, 0.75), w * 0.62,
                       depth - 1)
    branch((x, ground), lean, h * 0.4, h * 0.085, depth)
    a.stroke_group(out, fill, opacity)


def grass(a, x0, x1, y, seed=3, h=18, fill=INK, opacity=None, step=20):
    rng = random.Random(seed)
    pts = [(x0, y + 4, 0)]
    x = x0
    while x < x1:
        hh = h * rng.uniform(0.5, 1.2)
        pts.append((x + step * 0.3 + rng.uniform(-2, 2), y - hh, 0))
        pts.append((x + step * 0.6, y, 0))
        x += step * rng.uniform(0.6, 1.1)
    pts.append((x1, y + 4, 0))
    a.poly(pts, fill, opacity)


def flower_row(a, x0, x1, y, seed=4, fill=INK, n=6):
    rng = random.Random(seed)
    for i in range(n):
        x = x0 + (x1 - x0) * (i + rng.uniform(0.1, 0.9)) / n
        hh = rng.uniform(26, 46)
        a.line([(x, y), (x + rng.uniform(-5, 5), y - hh)], 3, fill)
        for k in range(5):
            ang = math.radians(k * 72)
            a.circle(x + math.cos(ang) * 6, y - hh + math.sin(ang) * 6, 5.5, fill)
        a.circle(x, y - hh, 3, GLOW, nobox=True)


def hut(a, x, ground, w, h, window=True, door=False, door_open=False, fill=INK, opacity=None):
    """A log hut: steep roof, carved gable, lit window."""
    out = Art()
    wall_h = h * 0.55
    out.rect(x - w / 2, ground - wall_h, w, wall_h, fill)
    out.poly([(x - w * 0.62, ground - wall_h + 4, 0), (x, ground - h, 0),
              (x + w * 0.62, ground - wall_h + 4, 0)], fill)
    out.rect(x + w * 0.18, ground - h * 0.95, w * 0.1, h * 0.25, fill)
    # carved ridge ornament
    out.line([(x, ground - h), (x, ground - h - h * 0.08)], 5, fill)
    out.circle(x, ground - h - h * 0.1, 7, fill)
    for i in range(5):
        t = (i + 1) / 6.0
        out.circle(x - w * 0.62 * t + 0, ground - h + (h - wall_h) * t + 8, 3.2, GLOW)
        out.circle(x + w * 0.62 * t, ground - h + (h - wall_h) * t + 8, 3.2, GLOW)
    if window:
        wx = x - w * 0.3 if door else x - w * 0.12
        ww, wh = w * 0.24, wall_h * 0.36
        wy = ground - wall_h * 0.72
        out.rect(wx, wy, ww, wh, GLOW)
        out.line([(wx + ww / 2, wy), (wx + ww / 2, wy + wh)], 5, fill, smooth=False)
        out.line([(wx, wy + wh / 2), (wx + ww, wy + wh / 2)], 5, fill, smooth=False)
        out.poly([(wx - 8, wy, 0), (wx + ww / 2, wy - 18, 0), (wx + ww + 8, wy, 0)], fill)
    if door:
        dx, dw, dh = x + w * 0.12, w * 0.26, wall_h * 0.72
        out.rect(dx, ground - dh, dw, dh, GLOW if door_open else "#5a2a16")
        if door_open:
            out.poly([(dx + dw, ground - dh, 0), (dx + dw + dw * 0.55, ground - dh - 10, 0),
                      (dx + dw + dw * 0.55, ground + 6, 0), (dx + dw, ground, 0)], fill)
    for i in range(1, 5):
        yy = ground - wall_h * i / 5.0
        out.line([(x - w / 2 - 6, yy), (x - w / 2 + 10, yy)], 6, fill)
        out.line([(x + w / 2 - 10, yy), (x + w / 2 + 6, yy)], 6, fill)
    a.put(out, opacity=opacity)
    return out


def town(a, w, ground, seed, fill=INK, opacity=None, lit=True, hmin=120, hmax=260):
    """A row of gabled roofs and chimneys along the bottom."""
    rng = random.Random(seed)
    out = Art()
    x = -30
    while x < w + 30:
        bw = rng.uniform(110, 190)
        bh = rng.uniform(hmin, hmax)
        roof = bw * rng.uniform(0.45, 0.7)
        out.poly([(x, ground + 10, 0), (x, ground - bh, 0), (x + bw / 2, ground - bh - roof, 0),
                  (x + bw, ground - bh, 0), (x + bw, ground + 10, 0)], fill)
        if rng.random() < 0.6:
            cx = x + bw * rng.uniform(0.6, 0.78)
            out.rect(cx, ground - bh - roof * 0.9, 18, roof * 0.6, fill)
        if lit:
            for k in range(rng.randint(1, 2)):
                wx = x + bw * (0.22 + 0.38 * k) + rng.uniform(-6, 6)
                wy = ground - bh * rng.uniform(0.4, 0.75)
                out.rect(wx, wy, 22, 30, GLOW, opacity=0.85)
        x += bw - rng.uniform(0, 20)
    a.put(out, opacity=opacity)


def domes(a, x, ground, s, fill=INK, opacity=None):
    """A palace with onion domes, for the tsar's tales."""
    out = Art()
    out.rect(x - 150 * s, ground - 120 * s, 300 * s, 120 * s, fill)

    def tower(tx, th, tw, dr):
        out.rect(tx - tw / 2, ground - th, tw, th, fill)
        cy = ground - th - dr * 0.7
        out.blob([(tx, cy - dr * 1.9, 0), (tx + dr * 0.35, cy - dr * 1.2), (tx + dr, cy - dr * 0.3),
                  (tx + dr * 0.75, cy + dr * 0.6), (tx - dr * 0.75, cy + dr * 0.6),
                  (tx - dr, cy - dr * 0.3), (tx - dr * 0.35, cy - dr * 1.2)], fill)
        out.line([(tx, cy - dr * 1.9), (tx, cy - dr * 2.5)], 3 * s + 1, fill)
        out.line([(tx - dr * 0.3, cy - dr * 2.25), (tx + dr * 0.3, cy - dr * 2.25)], 3 * s + 1, fill)
    tower(x, 210 * s, 70 * s, 48 * s)
    tower(x - 110 * s, 160 * s, 50 * s, 34 * s)
    tower(x + 110 * s, 160 * s, 50 * s, 34 * s)
    for i in range(5):
        out.rect(x - 120 * s + i * 55 * s, ground - 95 * s, 16 * s, 26 * s, GLOW, opacity=0.8)
    a.put(out, opacity=opacity)


def castle(a, x, ground, s, fill=INK, opacity=None):
    """Pointed towers of a western castle."""
    out = Art()
    out.rect(x - 160 * s, ground - 150 * s, 320 * s, 150 * s, fill)
    for i in range(8):
        out.rect(x - 160 * s + i * 42 * s, ground - 172 * s, 24 * s, 24 * s, fill)

    def tower(tx, th, tw):
        out.rect(tx - tw / 2, ground - th, tw, th, fill)
        out.poly([(tx - tw * 0.65, ground - th, 0), (tx, ground - th - tw * 1.5, 0),
                  (tx + tw * 0.65, ground - th, 0)], fill)
        out.line([(tx, ground - th - tw * 1.5), (tx, ground - th - tw * 1.5 - 26 * s)], 3 * s + 1,
                 fill)
        out.poly([(tx, ground - th - tw * 1.5 - 26 * s, 0), (tx + 22 * s, ground - th - tw * 1.5 - 20 * s, 0),
                  (tx, ground - th - tw * 1.5 - 14 * s, 0)], fill)
        out.rect(tx - 6 * s, ground - th * 0.7, 12 * s, 22 * s, GLOW, opacity=0.85)
    tower(x - 170 * s, 260 * s, 70 * s)
    tower(x + 170 * s, 240 * s, 64 * s)
    tower(x + 20 * s, 320 * s, 80 * s)
    a.put(out, opacity=opacity)


def moon(a, x, y, r, fill=PAPER, opacity=None, phase=0.55):
    pts = arc_pts(x, y, r, r, -90, 90, 14) + arc_pts(x, y, r * phase, r, 90, -90, 14)
    a.path(poly_d(pts), pts, fill, opacity)


def stars(a, w, h, n, seed, fill=PAPER, opacity=0.85, rmax=7):
    rng = random.Random(seed)
    for _ in range(n):
        x, y = rng.uniform(10, w - 10), rng.uniform(10, h)
        r = rng.uniform(2.5, rmax)
        if r > rmax * 0.7:
            a.poly(star_pts(x, y, r * 1.6, r * 0.55, 4, -90), fill, opacity)
        else:
            a.circle(x, y, r * 0.6, fill, opacity)


def xmas_tree(a, x, ground, h, seed=5, fill=INK):
    rng = random.Random(seed)
    fir(a, x, ground, h, fill, tiers=5)
    # garland of lit baubles
    for i in range(5):
        t = (i + 1) / 5.5
        y = ground - h + h * 0.88 * t
        ww = h * 0.42 * (0.3 + 0.65 * t)
        for k in range(2 + i):
            xx = x - ww * 0.8 + (ww * 1.6) * (k + 0.5) / (2 + i)
            a.circle(xx + rng.uniform(-4, 4), y - h * 0.04 + rng.uniform(-4, 4),
                     h * 0.014 + rng.uniform(0, 2), GLOW)
    a.poly(star_pts(x, ground - h - h * 0.04, h * 0.07, h * 0.03), GLOW)
    # presents, wider than tall, tied with lit ribbons
    for dx, bw, bh in ((-0.36, 0.17, 0.08), (0.14, 0.15, 0.065), (0.3, 0.1, 0.05)):
        bx, by, ww, hh = x + h * dx, ground - h * bh, h * bw, h * bh
        a.rect(bx, by, ww, hh, fill)
        a.line([(bx + ww / 2, by), (bx + ww / 2, ground)], 4, GLOW)
        a.line([(bx, by + hh * 0.45), (bx + ww, by + hh * 0.45)], 4, GLOW)
        a.blob([(bx + ww / 2, by, 0), (bx + ww / 2 - 16, by - 14), (bx + ww / 2 - 18, by - 2, 0)],
               GLOW)
        a.blob([(bx + ww / 2, by, 0), (bx + ww / 2 + 16, by - 14), (bx + ww / 2 + 18, by - 2, 0)],
               GLOW)


def pocket_watch(a, x, y, r, fill=INK, face=PAPER, opacity=None):
    out = Art()
    out.circle(x, y, r * 1.08, fill)
    out.circle(x, y, r * 0.92, face)
    out.circle(x, y - r * 1.2, r * 0.14, fill)
    out.rect(x - r * 0.1, y - r * 1.2, r * 0.2, r * 0.2, fill)
    for i in range(12):
        ang = math.radians(i * 30)
        rr = r * (0.78 if i % 3 else 0.72)
        out.line([(x + math.sin(ang) * rr, y - math.cos(ang) * rr),
                  (x + math.sin(ang) * r * 0.84, y - math.cos(ang) * r * 0.84)],
                 r * (0.035 if i % 3 else 0.06), fill)
    out.line([(x, y), (x + r * 0.4, y - r * 0.35)], r * 0.06, fill)
    out.line([(x, y), (x - r * 0.1, y - r * 0.62)], r * 0.04, fill)
    out.circle(x, y, r * 0.07, fill)
    a.put(out, opacity=opacity)


def mushroom(a, x, ground, h, fill=INK):
    a.taper([(x, ground), (x + h * 0.04, ground - h * 0.7)], [h * 0.22, h * 0.16], fill)
    a.blob([(x - h * 0.55, ground - h * 0.62, 0), (x - h * 0.4, ground - h * 0.95),
            (x + h * 0.05, ground - h * 1.08), (x + h * 0.5, ground - h * 0.92),
            (x + h * 0.62, ground - h * 0.62, 0)], fill)
    dots(a, (x - h * 0.3, ground - h * 0.82), (x + h * 0.35, ground - h * 0.84), 3, h * 0.05)


def arch_frame(a, w, h, x0, x1, spring, top, fill=INK):
    """A dark wall with a pointed arch cut through it (evenodd)."""
    cx = (x0 + x1) / 2.0
    outer = "M-10 -10H%s V%s H-10Z" % (w + 10, h + 10)
    hw = (x1 - x0) / 2.0
    inner = ("M%s %s V%s Q%s %s %s %s Q%s %s %s %s V%s Z" %
             (x0, h + 10, spring, x0, spring - (spring - top) * 0.75, cx, top,
              x1, spring - (spring - top) * 0.75, x1, spring, h + 10))
    a.path(outer + inner, [(0, 0), (w, h)], fill, extra='fill-rule="evenodd"')
    # stones around the opening
    for i in range(9):
        t = i / 8.0
        ang = math.radians(180 - 180 * t)
        px = cx + math.cos(ang) * (hw + 22)
        py = spring - math.sin(ang) * (spring - top) * 0.9 - 10
        a.circle(px, py, 5, GLOW, nobox=True, opacity=0.6)


def vignette(doc, w, h, strength=0.55):
    """Darkened corners, the look of a lamp-lit sheet."""
    from svgkit import NIGHT
    g = doc.radial([(0.55, INK, 0), (0.85, RUST, strength * 0.35), (1.0, INK, strength)],
                   cx=0.5, cy=0.45, r=0.75)
    return '<rect width="%d" height="%d" fill="%s"/>' % (w, h, g)


def lamp_rect(doc, w, h, cx=0.5, cy=0.42, r=0.75, stops=None):
    g = doc.radial(stops or LAMP_STOPS, cx=cx, cy=cy, r=r)
    return '<rect width="%d" height="%d" fill="%s"/>' % (w, h, g)
