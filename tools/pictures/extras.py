"""Planets, page backgrounds, sky pieces, interface glyphs, previews and the intro."""

import math
import random

from svgkit import (AMBER, APRICOT, EMBER, GLOW, HONEY, INK, NIGHT, PAPER, RUST, WHITE, Art, Doc,
                    LAMP_STOPS, arc_pts, compose, fit_matrix, rotate, scale, translate, star_pts,
                    smooth_closed, poly_d)
import characters as ch
from cast import person, dots, prop
import scenery as sc
from scenes import at


# ====================================================================== planets
def planet(motif, seed, r=178, cx=300, cy=392, motif_h=170, extras=None, size=(600, 600),
           around=()):
    """A round world lit from the upper left, its motif standing on top. `around` holds more
    (motif, height, degrees): each stands on the rim that far clockwise from the top, for a
    world the menu shows over several pages while it turns a quarter per page."""
    d = Doc(*size)
    rng = random.Random(seed)
    halo = d.radial([(0.0, GLOW, 0.55), (0.6, AMBER, 0.18), (1.0, AMBER, 0)], cx=cx - 30,
                    cy=cy - 30, r=r * 1.55, units=True)
    d.add('<circle cx="%d" cy="%d" r="%d" fill="%s"/>' % (cx, cy, r * 1.55, halo))
    body = d.radial([(0.0, GLOW), (0.25, HONEY), (0.5, AMBER), (0.75, APRICOT), (0.92, EMBER),
                     (1.0, RUST)], cx=cx, cy=cy, r=r, fx=cx - r * 0.45, fy=cy - r * 0.5,
                    units=True)
    d.add('<circle cx="%d" cy="%d" r="%d" fill="%s"/>' % (cx, cy, r, body))
    clip = d.clip_circle(cx, cy, r)
    spots = Art()
    for _ in range(7):
        a = rng.uniform(0, 2 * math.pi)
        dd = rng.uniform(0.1, 0.8) * r
        rr = rng.uniform(0.06, 0.16) * r
        spots.ellipse(cx + math.cos(a) * dd, cy + math.sin(a) * dd, rr, rr * 0.8, RUST,
                      rot=rng.uniform(0, 180), opacity=0.35)
    # hills along the rim, as in a paper cut-out
    rim = Art()
    n = 30
    pts = []
    for i in range(n):
        a = math.pi * 2 * i / n
        rr = r * (0.86 + 0.06 * math.sin(i * 2.3 + seed))
        pts.append((cx + math.cos(a) * rr, cy + math.sin(a) * rr))
    d.add('<g clip-path="%s">%s</g>' % (clip, spots.svg()))
    shade = d.radial([(0.0, INK, 0), (0.6, INK, 0), (1.0, INK, 0.55)], cx=cx - r * 0.45,
                     cy=cy - r * 0.5, r=r * 1.9, units=True)
    d.add('<circle cx="%d" cy="%d" r="%d" fill="%s"/>' % (cx, cy, r, shade))
    d.add('<circle cx="%d" cy="%d" r="%d" fill="none" stroke="%s" stroke-width="6" '
          'stroke-opacity="0.6"/>' % (cx, cy, r - 3, RUST))
    top = cy - r
    fg = Art()
    if extras:
        extras(fg, cx, top, r)
    if motif is not None:
        motif_h = min(motif_h, 175)
        fg.put(motif, at(motif, cx, top + motif_h * 0.06, motif_h / motif.height))
    d.add(fg)
    for other, h, degrees in around:
        h = min(h, 175)
        g = Art()
        g.put(other, at(other, cx, top + h * 0.06, h / other.height))
        d.add('<g transform="rotate(%g %g %g)">%s</g>' % (degrees, cx, cy, g.svg()))
    return d


def motif_winter():
    a = Art()
    for dx, h in ((-95, 150), (0, 210), (95, 160)):
        sc.fir(a, dx, 0, h)
    a.rect(-160, -6, 320, 10)
    return a


def small_trees(a, cx, top, r, seed=1):
    for dx, hh in ((-130, 80), (-100, 110), (115, 95), (145, 70)):
        y = top + r - math.sqrt(max(r * r - dx * dx, 0)) + 10
        sc.fir(a, cx + dx, y, hh)


def motif_stage():
    a = Art()
    a.rect(-150, -30, 300, 30)
    a.rect(-170, -50, 340, 24)
    a.rect(-150, -260, 300, 40)
    for side in (-1, 1):
        a.blob([(side * 150, -225, 0), (side * 150, -40, 0), (side * 95, -40),
                (side * 120, -130), (side * 60, -225, 0)])
        a.rect(side * 150 - (side > 0) * 18, -270, 18, 240)
    p = ch.fox_upright()
    a.put(p, at(p, -20, -50, 0.28))
    k = ch.kolobok()
    a.put(k, at(k, 55, -50, 0.32))
    for i in range(7):
        a.circle(-120 + i * 40, -240, 7, GLOW, nobox=True)
    return a


def motif_lamp():
    a = Art()
    a.blob([(-80, 0, 0), (80, 0, 0), (60, -40), (-60, -40)])
    a.blob([(-70, -40), (70, -40), (95, -95), (40, -130), (-40, -130), (-95, -95)])
    a.taper([(70, -90), (130, -110), (150, -140)], [30, 20, 10])
    a.line(arc_pts(-110, -80, 30, 40, 90, 270, 8), 12)
    a.rect(-22, -150, 44, 24)
    a.blob([(0, -290, 0), (26, -220), (16, -170), (-16, -170), (-26, -220)], GLOW)
    a.blob([(0, -250, 0), (12, -205), (0, -178), (-12, -205)], APRICOT)
    return a


def motif_figures():
    a = Art()
    f_ = ch.hare()
    a.put(f_, at(f_, -70, -60, 0.5))
    g = ch.wolf_upright("hips")
    a.put(g, at(g, 80, -60, 0.42, flip=True))
    for x in (-70, 80):
        a.line([(x - 5, -70), (x - 20, 60)], 6)
    a.line([(-110, 0), (120, 0)], 0.1)
    return a


def motif_scenery():
    a = Art()
    sc.fir(a, -90, 0, 220)
    sc.round_tree(a, 80, 0, 200, 7)
    h = Art()
    sc.hut(h, 0, 0, 120, 140)
    a.put(h, translate(0, 0))
    a.rect(-170, -6, 340, 10)
    return a


def motif_bag():
    a = Art()
    a.blob([(-90, -150, 0), (90, -150, 0), (110, 0, 0), (-110, 0, 0)])
    for x in (-45, 45):
        a.line(arc_pts(x, -150, 28, 50, 180, 360, 10), 12)
    a.poly(star_pts(0, -80, 42, 18), GLOW)
    return a


def motif_friends():
    a = Art()
    kids = [person(380, "girl", "short", pose="raise", hair_kind="braid", snub=True, hat="bow"),
            person(400, "child", "shirt", pose="raise", hair_kind="short", snub=True),
            person(380, "girl", "sarafan", pose="raise", hat="kerchief", snub=True)]
    for i, k in enumerate(kids):
        a.put(k, at(k, -130 + i * 130, 0, 0.55, flip=(i == 2)))
    a.line([(-100, -150), (-30, -160), (30, -160), (100, -150)], 12)
    return a


def motif_star():
    a = Art()
    a.poly(star_pts(0, -120, 120, 50), GLOW)
    a.poly(star_pts(0, -120, 100, 40), HONEY)
    a.circle(-40, -130, 9, INK)
    a.circle(30, -130, 9, INK)
    a.line(arc_pts(-5, -110, 28, 18, 20, 160, 8), 7, INK)
    a.line([(0, 0), (0, -30)], 0.1, INK)
    return a


def motif_moon():
    a = Art()
    sc.moon(a, -40, -140, 130, PAPER, phase=0.35)
    a.circle(-40 + 95, -175, 11, INK)
    a.line(arc_pts(-40 + 80, -120, 22, 16, 10, 150, 8), 7, INK)
    a.poly(star_pts(110, -230, 26, 10), GLOW)
    a.poly(star_pts(150, -120, 16, 6), GLOW)
    a.line([(0, 0), (0, -10)], 0.1, INK)
    return a


RU_PLANETS = [(motif_stage, 165), (motif_lamp, 175), (motif_figures, 160), (motif_scenery, 150),
              (motif_bag, 140), (motif_friends, 140), (motif_star, 150), (motif_moon, 170)]


def en_motif(tale):
    cast = ch.CASTS[tale]()
    if tale == "Kolobok":
        return cast["kolobok"](), 150
    if tale == "Repka":
        return ch.turnip(), 200
    if tale == "Bremenskie":
        a = Art()
        dn = ch.donkey_quad()
        a.put(dn, at(dn, 0, 0, 0.5))
        r = ch.rooster(230)
        a.put(r, at(r, 0, -140, 0.5))
        return a, 210
    if tale == "IvanKing":
        return cast["firebird"](), 200
    if tale == "Koza":
        return cast["kid"](), 150
    if tale == "Masha":
        return cast["bear"](), 200
    if tale == "RedHat":
        return cast["redhat"](), 190
    if tale == "Alice":
        return cast["rabbit"](), 200
    if tale == "BeautyAndTheBeast":
        a = Art()
        prop(a, "rose", (0, 0), 1.8)
        a.rect(-40, -6, 80, 12)
        a.line(arc_pts(0, -130, 60, 90, 180, 360, 12), 6, PAPER)
        a.line([(-60, -130), (-60, -6)], 6, PAPER)
        a.line([(60, -130), (60, -6)], 6, PAPER)
        return a, 190
    if tale == "Shelkynchik":
        return cast["nutcracker"](), 200
    raise KeyError(tale)


# ====================================================================== page backgrounds
def page_background(n):
    w, h = 1080, 1920
    d = Doc(w, h)
    cy = (0.3, 0.38, 0.25, 0.35, 0.3, 0.4)[n]
    stops = [(0.0, GLOW), (0.28, HONEY), (0.5, AMBER), (0.72, APRICOT), (0.9, EMBER), (1.0, RUST)]
    d.add(sc.lamp_rect(d, w, h, 0.5, cy, 0.85, stops))
    if n in (3, 4):   # evening pages: a touch of night at the top
        g = d.linear([(0.0, NIGHT, 0.5), (0.12, NIGHT, 0.3), (0.32, NIGHT, 0)])
        d.add('<rect width="%d" height="%d" fill="%s"/>' % (w, h, g))
        s = Art()
        sc.stars(s, w, 600, 24, 300 + n, PAPER, 0.6)
        d.add(s)
    far_ = Art()
    near = Art()
    base = 1650
    if n == 0:
        line = sc.hills(far_, w, base - 60, 90, 6, 200)
        for x, hh in ((90, 220), (160, 300), (880, 260), (960, 330), (1030, 240)):
            sc.fir(far_, x, sc.ground_y(line, x) + 30, hh)
        sc.hills(near, w, base + 80, 60, 5, 201)
    elif n == 1:
        sc.hills(far_, w, base - 40, 60, 5, 210)
        sc.town(far_, w, base - 40, 211, hmin=80, hmax=150)
        line = sc.hills(near, w, base + 100, 50, 5, 212)
        sc.hut(near, 820, sc.ground_y(line, 820) + 20, 180, 210)
    elif n == 2:
        for i, x in enumerate(range(-40, 1120, 110)):
            sc.round_tree(far_, x, base + 40, 300 + (i * 41) % 120, 220 + i)
        for i, x in enumerate((60, 240, 860, 1030)):
            sc.fir(near, x, base + 160, 420 + (i * 70) % 150)
        near.rect(-10, base + 140, w + 20, 300)
    elif n == 3:
        sc.castle(far_, 540, base, 1.4)
        sc.hills(far_, w, base, 40, 4, 230)
        sc.hills(near, w, base + 120, 60, 5, 231)
        for x in (80, 1000):
            sc.bare_tree(near, x, base + 160, 480, 232 + x, lean=(6 if x < 500 else -6))
    elif n == 4:
        sc.hills(far_, w, base - 20, 70, 5, 240)
        sc.domes(far_, 700, base - 20, 1.3)
        line = sc.hills(near, w, base + 110, 50, 5, 241)
        for x, hh in ((60, 330), (150, 250), (990, 300)):
            sc.fir(near, x, sc.ground_y(line, x) + 30, hh)
    else:
        sc.town(far_, w, base, 250, hmin=180, hmax=320)
        sc.town(near, w, base + 150, 251, lit=True, hmin=90, hmax=160)
        near.rect(-10, base + 150, w + 20, 200)
    g = Art()
    g.put(far_, opacity=0.22)
    g.put(near, opacity=0.4)
    d.add(g)
    d.add(sc.vignette(d, w, h, 0.45))
    return d


# ====================================================================== sky
def sky_circle():
    d = Doc(512, 512)
    g = d.radial([(0.0, WHITE, 1), (0.35, WHITE, 0.75), (0.7, WHITE, 0.25), (1.0, WHITE, 0)])
    d.add('<circle cx="256" cy="256" r="256" fill="%s"/>' % g)
    return d


def cloud_art(seed, w, h, fill=WHITE):
    rng = random.Random(seed)
    a = Art()
    n = rng.randint(4, 6)
    base = h * 0.72
    for i in range(n):
        t = (i + 0.5) / n
        x = w * (0.14 + 0.72 * t)
        bump = math.sin(t * math.pi)
        r = h * (0.16 + 0.2 * bump) * rng.uniform(0.85, 1.15)
        a.circle(x, base - r * 0.55 - bump * h * 0.08, r, fill)
    a.rect(w * 0.12, base - h * 0.18, w * 0.76, h * 0.18 + 1, fill, rx=h * 0.09)
    return a


def sky_cloud(i):
    sizes = [(512, 256), (640, 256), (480, 240), (600, 300), (420, 210)]
    w, h = sizes[i]
    d = Doc(w, h)
    blur = d.blur(h * 0.025)
    a = cloud_art(400 + i, w, h)
    g = Art()
    g.put(a, fit_matrix(a, w, h, margin=h * 0.09, anchor="centre"))
    d.add('<g filter="%s" opacity="0.95">%s</g>' % (blur, g.svg()))
    return d


def snowflake(color=WHITE, size=64):
    d = Doc(size, size)
    c = size / 2.0
    a = Art()
    for k in range(6):
        ang = math.radians(k * 60)
        dx, dy = math.sin(ang), -math.cos(ang)
        tip = (c + dx * size * 0.44, c + dy * size * 0.44)
        a.line([(c, c), tip], size * 0.06, color)
        for t, ln in ((0.5, 0.13), (0.75, 0.09)):
            p = (c + dx * size * 0.44 * t, c + dy * size * 0.44 * t)
            for side in (-1, 1):
                a2 = ang + side * math.radians(45)
                q = (p[0] + math.sin(a2) * size * ln, p[1] - math.cos(a2) * size * ln)
                a.line([p, q], size * 0.045, color)
    a.circle(c, c, size * 0.07, color)
    d.add(a)
    return d


# ====================================================================== interface
def icon(draw, w=128, h=128):
    d = Doc(w, h)
    a = Art()
    draw(a)
    d.add(a)
    return d


def _tri(a, pts):
    a.poly([(x, y, 0) for x, y in pts], PAPER)


def g_play(a):
    a.blob([(40, 24), (104, 64), (40, 104)], PAPER, t=0.25)


def g_pause(a):
    a.rect(34, 26, 22, 76, PAPER, rx=6)
    a.rect(72, 26, 22, 76, PAPER, rx=6)


def g_back(a):
    a.line([(88, 22), (44, 64), (88, 106)], 18, PAPER, smooth=False)


def g_prev(a):
    a.blob([(90, 26), (40, 64), (90, 102)], PAPER, t=0.25)
    a.rect(26, 26, 14, 76, PAPER, rx=5)


def g_next(a):
    a.blob([(38, 26), (88, 64), (38, 102)], PAPER, t=0.25)
    a.rect(88, 26, 14, 76, PAPER, rx=5)


def g_hand(a):
    # a hand, forefinger raised, in paper with a dark rim so it shows on any sky
    for col, g in ((INK, 6), (PAPER, 0)):
        a.rect(48 - g, 10 - g, 22 + 2 * g, 66 + 2 * g, col, rx=11 + g)
        a.rect(68 - g, 44 - g, 20 + 2 * g, 34 + 2 * g, col, rx=10 + g)
        a.rect(86 - g, 50 - g, 18 + 2 * g, 30 + 2 * g, col, rx=9 + g)
        a.blob([(40 - g, 62), (102 + g, 62), (104 + g, 90), (92 + g, 118 + g),
                (46 - g, 118 + g), (34 - g, 92)], col, t=0.35)
        a.line([(42, 92), (22, 70)], 18 + 2 * g, col)


def g_page_turn(a):
    # a page with its corner turned and an arrow: the next page
    a.poly([(26, 14, 0), (80, 14, 0), (106, 40, 0), (106, 114, 0), (26, 114, 0)], PAPER)
    a.poly([(80, 14, 0), (80, 40, 0), (106, 40, 0)], INK, opacity=0.45)
    a.line([(42, 78), (80, 78)], 10, INK)
    a.poly([(74, 62, 0), (94, 78, 0), (74, 94, 0)], INK)


def g_page_back(a):
    # the same page, turned the other way: the page before
    a.poly([(102, 14, 0), (48, 14, 0), (22, 40, 0), (22, 114, 0), (102, 114, 0)], PAPER)
    a.poly([(48, 14, 0), (48, 40, 0), (22, 40, 0)], INK, opacity=0.45)
    a.line([(86, 78), (48, 78)], 10, INK)
    a.poly([(54, 62, 0), (34, 78, 0), (54, 94, 0)], INK)


def g_close(a):
    a.line([(32, 32), (96, 96)], 18, PAPER)
    a.line([(96, 32), (32, 96)], 18, PAPER)


def g_text(a):
    # an open book
    a.blob([(62, 36), (38, 24), (12, 28), (12, 98), (38, 94), (62, 104)], PAPER, t=0.5)
    a.blob([(66, 36), (90, 24), (116, 28), (116, 98), (90, 94), (66, 104)], PAPER, t=0.5)
    for y in (46, 60, 74):
        a.line([(22, y), (52, y + 3)], 4, INK, opacity=0.35)
        a.line([(76, y + 3), (106, y)], 4, INK, opacity=0.35)


def g_music(a):
    a.poly([(48, 30, 0), (104, 18, 0), (104, 32, 0), (48, 44, 0)], PAPER)
    a.line([(52, 34), (52, 90)], 10, PAPER)
    a.line([(100, 24), (100, 80)], 10, PAPER)
    a.ellipse(40, 92, 16, 12, PAPER, rot=-20)
    a.ellipse(88, 82, 16, 12, PAPER, rot=-20)


def g_speaker(a):
    a.poly([(16, 48, 0), (38, 48, 0), (66, 24, 0), (66, 104, 0), (38, 80, 0), (16, 80, 0)], PAPER)


def g_voice(a):
    a.rect(48, 14, 32, 58, PAPER, rx=16)
    a.line(arc_pts(64, 52, 30, 30, 0, 180, 10), 8, PAPER)
    a.line([(64, 82), (64, 104)], 8, PAPER)
    a.line([(44, 108), (84, 108)], 8, PAPER)


def g_mute(a):
    g_speaker(a)
    a.line([(82, 48), (112, 80)], 10, PAPER)
    a.line([(112, 48), (82, 80)], 10, PAPER)


def g_lamp(on):
    def draw(a):
        if on:
            for k in range(7):
                ang = math.radians(-90 + (k - 3) * 30)
                a.line([(64 + math.cos(ang) * 40, 54 + math.sin(ang) * 40),
                        (64 + math.cos(ang) * 56, 54 + math.sin(ang) * 56)], 7, PAPER)
        a.blob([(64, 28, 0), (78, 50), (70, 66), (58, 66), (50, 50)], PAPER if on else INK,
               opacity=None if on else 0)
        if not on:
            a.blob([(64, 28, 0), (78, 50), (70, 66), (58, 66), (50, 50)], PAPER, opacity=0.35)
        a.rect(54, 68, 20, 10, PAPER)
        a.blob([(22, 100, 0), (106, 100, 0), (96, 82), (32, 82)], PAPER)
        a.rect(38, 100, 52, 10, PAPER, rx=4)
        if not on:
            a.line([(24, 24), (104, 112)], 9, PAPER)
    return draw


def g_auto(a):
    for y in (26, 48, 70):
        a.rect(16, y, 62, 10, PAPER, rx=5)
    a.line([(100, 24), (100, 92)], 10, PAPER)
    a.poly([(82, 86, 0), (118, 86, 0), (100, 110, 0)], PAPER)


def g_menu(a):
    for y in (30, 58, 86):
        a.rect(20, y, 88, 14, PAPER, rx=7)


def g_lang(code):
    def draw(a):
        a.circle(64, 64, 52, PAPER)
        if code == "ru":
            # onion dome
            a.blob([(64, 24, 0), (80, 50), (86, 70), (74, 82), (54, 82), (42, 70), (48, 50)], INK)
            a.rect(48, 82, 32, 22, INK)
            a.rect(58, 90, 12, 14, PAPER)
        else:
            # a tower with a clock
            a.rect(48, 40, 32, 64, INK)
            a.poly([(44, 40, 0), (64, 16, 0), (84, 40, 0)], INK)
            a.circle(64, 56, 9, PAPER)
            a.line([(64, 56), (64, 50)], 2.5, INK)
    return draw


def g_star(a):
    a.blob(star_pts(64, 68, 56, 24), PAPER, t=0.15)


def g_shop(a):
    a.blob([(24, 46, 0), (104, 46, 0), (112, 112, 0), (16, 112, 0)], PAPER, t=0.3)
    a.line(arc_pts(64, 48, 22, 28, 180, 360, 10), 10, PAPER)
    a.blob(star_pts(64, 80, 18, 8), INK, t=0.1)


def g_social(a):
    for x, y, r in ((40, 44, 16), (88, 44, 16), (64, 30, 14)):
        a.circle(x, y, r, PAPER)
    a.blob([(14, 104), (20, 72), (40, 64), (60, 72), (64, 104)], PAPER)
    a.blob([(64, 104), (68, 72), (88, 64), (108, 72), (114, 104)], PAPER)


def button_plate():
    d = Doc(480, 140)
    g = d.linear([(0.0, GLOW), (0.45, AMBER), (1.0, APRICOT)])
    d.add('<rect x="6" y="6" width="468" height="128" rx="64" fill="%s" stroke="%s" '
          'stroke-width="10"/>' % (g, INK))
    d.add('<rect x="30" y="20" width="420" height="34" rx="17" fill="%s" opacity="0.35"/>' % WHITE)
    d.add('<rect x="18" y="18" width="444" height="104" rx="52" fill="none" stroke="%s" '
          'stroke-width="3" stroke-dasharray="10 10" opacity="0.45"/>' % RUST)
    return d


def slider_track():
    d = Doc(600, 24)
    g = d.linear([(0.0, RUST), (1.0, EMBER)], x2=1, y2=0)
    d.add('<rect x="3" y="3" width="594" height="18" rx="9" fill="%s" stroke="%s" '
          'stroke-width="4"/>' % (g, INK))
    return d


def slider_handle():
    d = Doc(64, 64)
    g = d.radial([(0.0, GLOW), (0.6, AMBER), (1.0, APRICOT)], cx=0.4, cy=0.35, r=0.7)
    d.add('<circle cx="32" cy="32" r="27" fill="%s" stroke="%s" stroke-width="6"/>' % (g, INK))
    d.add('<circle cx="32" cy="32" r="8" fill="%s" opacity="0.7"/>' % RUST)
    return d


def panel():
    d = Doc(900, 1200)
    g = d.radial([(0.0, PAPER), (0.75, PAPER), (1.0, HONEY)], cx=0.5, cy=0.45, r=0.75)
    d.add('<rect x="8" y="8" width="884" height="1184" rx="48" fill="%s" stroke="%s" '
          'stroke-width="16"/>' % (g, INK))
    d.add('<rect x="36" y="36" width="828" height="1128" rx="30" fill="none" stroke="%s" '
          'stroke-width="4" opacity="0.5"/>' % RUST)
    a = Art()
    for x, y in ((60, 60), (840, 60), (60, 1140), (840, 1140)):
        a.poly(star_pts(x, y, 16, 6), RUST)
    d.add(a)
    return d


UI = {
    "play": g_play, "pause": g_pause, "back": g_back, "next": g_next, "prev": g_prev,
    "close": g_close, "text": g_text, "music": g_music, "voice": g_voice, "mute": g_mute,
    "lamp-on": g_lamp(True), "lamp-off": g_lamp(False), "auto-scroll": g_auto, "menu": g_menu,
    "language-ru": g_lang("ru"), "language-en": g_lang("en"), "star": g_star, "shop": g_shop,
    "social": g_social, "hand": g_hand, "page-turn": g_page_turn,
    "page-back": g_page_back,
}


# ====================================================================== previews
def preview_background(tale):
    w, h = 1080, 1920
    d = Doc(w, h)
    d.add(sc.lamp_rect(d, w, h, 0.5, 0.3, 0.85))
    far_, mid, near = Art(), Art(), Art()
    base = 1500
    if tale == "Kolobok":
        line = sc.hills(far_, w, base - 100, 110, 6, 500)
        sc.hut(far_, 250, sc.ground_y(line, 250) + 30, 220, 250)
        line2 = sc.hills(mid, w, base + 60, 80, 5, 501)
        for x, hh in ((60, 420), (160, 340), (900, 460), (1010, 380)):
            sc.fir(mid, x, sc.ground_y(line2, x) + 40, hh)
        near.path("M-20 1700 C300 1640 600 1760 1100 1690 V1940 H-20Z", [(0, 1640), (w, h)])
        sc.grass(near, -10, 1090, 1700, 502, 26)
    else:
        sc.hills(far_, w, base - 80, 80, 6, 510)
        sc.hut(far_, 800, base - 40, 260, 290)
        for i in range(28):
            far_.rect(40 + i * 22, base - 120 + (i % 2) * 8, 10, 110)
        mid.rect(-10, base + 100, w + 20, 400)
        near.rect(-10, 1720, w + 20, 220)
        sc.grass(near, -10, 1090, 1722, 511, 26)
    g = Art()
    g.put(far_, opacity=0.28)
    g.put(mid, opacity=0.5)
    g.put(near)
    d.add(g)
    d.add(sc.vignette(d, w, h, 0.45))
    return d


def preview_cloud():
    d = Doc(600, 300)
    blur = d.blur(6)
    a = cloud_art(600, 600, 300, PAPER)
    g = Art()
    g.put(a, fit_matrix(a, 600, 300, margin=24, anchor="centre"))
    d.add('<g filter="%s">%s</g>' % (blur, g.svg()))
    return d


def row(a, items, x0, x1, ground, gap=None):
    """Lays figures out left to right between x0 and x1; a negative gap overlaps them."""
    widths = [art.width * s for art, s, _ in items]
    if gap is None:
        gap = (x1 - x0 - sum(widths)) / max(1, len(items) - 1)
    x = x0
    for (art, s, flip), w in zip(items, widths):
        a.put(art, at(art, x + w / 2.0, ground, s, flip))
        x += w + gap


def preview_characters(tale):
    d = Doc(1000, 700)
    cast = ch.CASTS[tale]()
    a = Art()
    ground = 690
    if tale == "Kolobok":
        names = ["grandma", "grandpa", "hare", "wolf", "bear", "fox", "kolobok"]
        cast["grandma"] = ch.grandma
        items = [(cast[n](), 0.6 if n != "kolobok" else 0.5, n == "kolobok") for n in names]
        row(a, items, 10, 990, ground)
    else:
        names = ["mouse", "cat", "dog", "granddaughter", "grandma", "grandpa"]
        items = [(cast[n](), 0.6, False) for n in names]
        t = ch.turnip(1.1)
        items.append((t, 0.62, False))
        row(a, items, 10, 990, ground)
    d.add(a)
    return d


def hero(art):
    d = Doc(300, 300)
    g = d.radial([(0.0, GLOW), (0.45, HONEY), (0.8, AMBER), (1.0, APRICOT)], cx=0.5, cy=0.42,
                 r=0.6)
    d.add('<circle cx="150" cy="150" r="140" fill="%s"/>' % g)
    clip = d.clip_circle(150, 150, 138)
    head = getattr(art, "head", None)
    if head:
        # a bust: the head a little above the middle, shoulders cut by the frame
        hx, hy, hr = head
        s = 62.0 / hr
        m = (s, 0, 0, s, 150 - s * hx, 118 - s * hy)
    else:
        s = min(220.0 / art.width, 220.0 / art.height)
        cx = (art.x0 + art.x1) / 2.0
        m = (s, 0, 0, s, 150 - s * cx, 260 - s * art.y1)
    g2 = Art()
    g2.put(art, m)
    d.add('<g clip-path="%s">%s</g>' % (clip, g2.svg()))
    d.add('<circle cx="150" cy="150" r="140" fill="none" stroke="%s" stroke-width="10"/>' % INK)
    d.add('<circle cx="150" cy="150" r="128" fill="none" stroke="%s" stroke-width="3" '
          'opacity="0.5"/>' % RUST)
    return d


# ====================================================================== intro and icon
def title_lamp():
    w, h = 1080, 1920
    d = Doc(w, h)
    bg = d.linear([(0.0, "#0d1020"), (0.45, NIGHT), (0.8, "#2a1a14"), (1.0, INK)])
    d.add('<rect width="%d" height="%d" fill="%s"/>' % (w, h, bg))
    lx, ly = 540, 1300
    glow = d.radial([(0.0, GLOW, 0.95), (0.18, HONEY, 0.7), (0.42, AMBER, 0.32),
                     (0.7, APRICOT, 0.12), (1.0, RUST, 0)], cx=lx, cy=ly - 120, r=760, units=True)
    d.add('<rect width="%d" height="%d" fill="%s"/>' % (w, h, glow))
    s = Art()
    sc.stars(s, w, 800, 40, 900, PAPER, 0.55, 6)
    d.add(s)
    a = Art()
    # table edge
    a.rect(-10, 1560, w + 20, 400)
    a.blob([(-10, 1560), (w + 10, 1560), (w + 10, 1580), (-10, 1580)], INK)
    # a paraffin lamp: foot, round fount, collar and a tall glass chimney
    a.blob([(lx - 150, 1562, 0), (lx + 150, 1562, 0), (lx + 110, 1530), (lx + 40, 1505),
            (lx - 40, 1505), (lx - 110, 1530)])
    a.rect(lx - 34, 1470, 68, 40)
    a.blob([(lx - 40, 1475), (lx + 40, 1475), (lx + 150, 1420), (lx + 120, 1350),
            (lx - 120, 1350), (lx - 150, 1420)])
    a.rect(lx - 70, 1325, 140, 30, rx=8)
    a.circle(lx + 92, 1340, 14)
    dots(a, (lx - 110, 1420), (lx + 110, 1420), 7, 6)
    d.add(a)
    glass = Art()
    glass.blob([(lx - 40, 990, 0), (lx + 40, 990, 0), (lx + 44, 1100), (lx + 92, 1200),
                (lx + 82, 1290), (lx + 60, 1328, 0), (lx - 60, 1328, 0), (lx - 82, 1290),
                (lx - 92, 1200), (lx - 44, 1100)], PAPER, opacity=0.22)
    glass.blob([(lx, 1120, 0), (lx + 34, 1220), (lx + 22, 1300), (lx - 22, 1300), (lx - 34, 1220)],
               GLOW)
    glass.blob([(lx, 1175, 0), (lx + 15, 1240), (lx, 1295), (lx - 15, 1240)], AMBER)
    d.add(glass)
    # puppets gathering at the lamp
    f = Art()
    hare = ch.hare("wave")
    f.put(hare, at(hare, 200, 1562, 0.62))
    fox = ch.fox_upright()
    f.put(fox, at(fox, 880, 1562, 0.6, flip=True))
    k = ch.kolobok()
    f.put(k, at(k, 330, 1562, 0.55))
    d.add(f)
    return d


def app_icon():
    d = Doc(512, 512)
    g = d.radial([(0.0, GLOW), (0.35, HONEY), (0.6, AMBER), (0.85, APRICOT), (1.0, RUST)],
                 cx=0.5, cy=0.4, r=0.72)
    d.add('<rect x="0" y="0" width="512" height="512" rx="112" fill="%s"/>' % g)
    a = Art()
    a.rect(0, 430, 512, 82)
    hare = ch.hare("wave")
    a.put(hare, at(hare, 250, 436, 0.82))
    for x in (210, 290):
        a.line([(x, 300), (x - 30, 520)], 9)
    sc.fir(a, 80, 440, 200)
    sc.fir(a, 440, 440, 170)
    moon = Art()
    sc.moon(moon, 400, 100, 42, PAPER)
    clip = d.clip_path("M112 0H400A112 112 0 0 1 512 112V400A112 112 0 0 1 400 512H112"
                       "A112 112 0 0 1 0 400V112A112 112 0 0 1 112 0Z")
    d.add('<g clip-path="%s">%s%s</g>' % (clip, moon.svg(), a.svg()))
    return d
