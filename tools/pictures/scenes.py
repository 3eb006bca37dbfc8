"""The tale cards' top pictures: each tale's main scene on the lamp-lit sheet."""

import math

from svgkit import (AMBER, APRICOT, EMBER, GLOW, HONEY, INK, NIGHT, PAPER, RUST, Art, Doc,
                    LAMP_STOPS, arc_pts, compose, rotate, translate, star_pts)
import characters as ch
from cast import person, dots
import scenery as sc

W, H = 1080, 720
GROUND = 668


def at(art, x, ground, s, flip=False):
    """Matrix putting art's feet centre at (x, ground) at scale s."""
    cx = (art.x0 + art.x1) / 2.0
    sx = -s if flip else s
    return (sx, 0, 0, s, x - sx * cx, ground - s * art.y1)


def at_origin(x, y, s, flip=False):
    """Matrix putting art's own origin at (x, y)."""
    return (-s if flip else s, 0, 0, s, x, y)


def stage(doc, cx=0.5, cy=0.4, r=0.8, night=False):
    if night:
        stops = [(0.0, GLOW), (0.25, HONEY), (0.5, AMBER), (0.72, EMBER), (0.9, RUST),
                 (1.0, NIGHT)]
    else:
        stops = LAMP_STOPS
    doc.add(sc.lamp_rect(doc, doc.w, doc.h, cx, cy, r, stops))


def far(doc, art, opacity=0.32):
    """A flat far back: the same ink, only fainter."""
    g = Art()
    g.put(art, opacity=opacity)
    doc.add(g)


def finish(doc):
    doc.add(sc.vignette(doc, doc.w, doc.h, 0.5))
    return doc


# ---------------------------------------------------------------- the tales
def top_kolobok():
    d = Doc(W, H)
    stage(d, 0.55, 0.35)
    back = Art()
    sc.hills(back, W, 470, 70, 6, 11)
    sc.hut(back, 170, 420, 150, 160)
    for x, hh in ((330, 170), (390, 220), (860, 240), (930, 190), (1010, 230)):
        sc.fir(back, x, 470 + 10, hh)
    far(d, back, 0.3)
    mid = Art()
    line = sc.hills(mid, W, 600, 40, 5, 12)
    for x, hh in ((40, 330), (110, 260), (1000, 360), (1060, 290)):
        sc.fir(mid, x, sc.ground_y(line, x) + 30, hh)
    far(d, mid, 0.55)
    fg = Art()
    # a winding path down to the front
    fg.path("M-20 %d C200 640 380 700 560 680 S900 640 1100 660 V740 H-20Z" % (GROUND - 10),
            [(0, GROUND), (W, H)])
    sc.grass(fg, -10, 1090, GROUND - 4, 21, 22)
    kol = ch.kolobok()
    fg.put(kol, at(kol, 640, GROUND + 4, 0.9))
    # rolling marks
    for i, r in enumerate((80, 110, 140)):
        fg.line(arc_pts(640, GROUND - 86, r, r * 0.8, 150, 210, 6), 7 - i * 1.5, GLOW)
    hare = ch.hare("wave")
    fg.put(hare, at(hare, 860, GROUND + 4, 0.8, flip=True))
    fox = ch.fox_upright()
    sc.fir(fg, 220, GROUND + 12, 420)
    fg.put(fox, at(fox, 330, GROUND + 4, 0.55))
    d.add(fg)
    return finish(d)


def top_repka():
    d = Doc(W, H)
    stage(d, 0.6, 0.3)
    back = Art()
    sc.hills(back, W, 500, 60, 6, 21)
    sc.hut(back, 120, 500, 170, 190)
    # a wattle fence
    for i in range(22):
        x = 250 + i * 22
        back.rect(x, 440 + (i % 2) * 8, 10, 80)
    back.rect(250, 462, 484, 8)
    back.rect(250, 490, 484, 8)
    far(d, back, 0.28)
    fg = Art()
    fg.rect(-10, GROUND - 6, W + 20, 80)
    sc.grass(fg, -10, 1090, GROUND - 4, 22, 16)
    t = ch.turnip(1.15)
    fg.put(t, at_origin(915, GROUND + 8, 0.9))
    s = 0.58
    xs = [765, 662, 570, 440, 282, 130]
    figs = [
        person(520, "old", "shirt", pose="pull", hat=None, beard_kind="long", lean=16),
        person(480, "woman", "skirt", pose="pull", hat="kerchief", lean=16, belly=0.15),
        person(380, "girl", "sarafan", pose="pull", hair_kind="braid", snub=True, hat="kerchief",
               lean=14),
        ch.dog_quad("trot"), ch.cat_quad("trot"), ch.mouse_quad("trot", 1.6)]
    for x, f_ in zip(xs, figs):
        fg.put(f_, at(f_, x, GROUND + 2, s))
    d.add(fg)
    return finish(d)


def top_bremen():
    d = Doc(W, H)
    stage(d, 0.5, 0.35, night=True)
    sky = Art()
    sc.moon(sky, 880, 130, 55, GLOW, 0.9)
    sc.stars(sky, W, 280, 18, 31, PAPER, 0.7)
    d.add(sky)
    back = Art()
    sc.town(back, W, 560, 32, INK, hmin=140, hmax=240)
    far(d, back, 0.3)
    house = Art()
    house.rect(230, 170, 620, 540)
    house.poly([(200, 180, 0), (540, 40, 0), (880, 180, 0)])
    house.rect(700, 60, 50, 100)
    far(d, house, 0.55)
    # the robbers' lit window
    win = Art()
    win.rect(360, 220, 360, 280, GLOW)
    d.add(win)
    inside = Art()   # robbers at their table, fainter behind the glass
    rob = person(540, "man", "coat", pose="both", hat="feathercap", beard_kind="short")
    inside.put(rob, at(rob, 420, 620, 0.6))
    rob2 = person(540, "man", "shirt", pose="raise", hat="cap", beard_kind="full", belly=0.4)
    inside.put(rob2, at(rob2, 660, 620, 0.56, flip=True))
    inside.rect(400, 420, 280, 18)
    d.add('<g clip-path="%s">' % d.clip_path("M360 220H720V500H360Z"))
    far(d, inside, 0.4)
    d.add("</g>")
    frame = Art()
    frame.rect(350, 210, 380, 16)
    frame.rect(350, 494, 380, 20)
    frame.rect(350, 210, 14, 300)
    frame.rect(716, 210, 14, 300)
    frame.rect(533, 210, 14, 290)
    frame.rect(350, 352, 380, 10)
    far(d, frame, 0.8)
    fg = Art()
    fg.rect(-10, GROUND - 6, W + 20, 80)
    sc.grass(fg, -10, 1090, GROUND - 4, 33, 14)
    sc.bare_tree(fg, 80, GROUND, 520, 34, lean=8)
    sc.bare_tree(fg, 1010, GROUND, 470, 35, lean=-10)
    donkey = ch.donkey_quad("stand")
    s = 0.64
    fg.put(donkey, at(donkey, 520, GROUND + 2, s))
    back_y = GROUND - (120 + 170) * s + 4
    dog = ch.dog_quad("stand", 0.95)
    fg.put(dog, at(dog, 505, back_y + 14, s))
    cat = ch.cat_quad("stand", 0.95)
    cat_y = back_y + 14 - (92 * 0.95 + 100 * 0.95) * s + 10
    fg.put(cat, at(cat, 500, cat_y, s))
    roo = ch.rooster(250)
    fg.put(roo, at(roo, 500, cat_y - (72 + 88) * 0.95 * s + 10, s))
    d.add(fg)
    return finish(d)


def top_redhat():
    d = Doc(W, H)
    stage(d, 0.45, 0.35)
    back = Art()
    for i, x in enumerate(range(-20, 1120, 125)):
        sc.round_tree(back, x, 560, 280 + (i * 37) % 90, 40 + i)
    far(d, back, 0.25)
    mid = Art()
    for i, x in enumerate((60, 300, 720, 960)):
        sc.bare_tree(mid, x, GROUND, 420 + (i * 53) % 120, 50 + i, lean=(-6, 5, -4, 8)[i])
    far(d, mid, 0.6)
    fg = Art()
    fg.rect(-10, GROUND - 6, W + 20, 80)
    sc.grass(fg, -10, 1090, GROUND - 4, 41, 20)
    sc.flower_row(fg, 40, 700, GROUND - 2, 42, n=5)
    girl = person(400, "girl", "short", pose="walk", hat="hood", hair_kind="curls", snub=True,
                  cape=True, props=(("basket", "near", 0.9, 0),))
    fg.put(girl, at(girl, 430, GROUND + 2, 0.82))
    # the wolf peeps from behind a great trunk
    wolf = ch.wolf_upright("raise")
    fg.put(wolf, at(wolf, 840, GROUND + 2, 0.68, flip=True))
    fg.taper([(900, GROUND + 10), (890, 300), (905, -20)], [150, 110, 100])
    fg.taper([(895, 240), (1000, 140), (1090, 110)], [50, 34, 22])
    d.add(fg)
    return finish(d)


def top_masha():
    d = Doc(W, H)
    stage(d, 0.5, 0.32)
    back = Art()
    sc.hills(back, W, 520, 60, 5, 51)
    sc.town(back, 520, 520, 52, hmin=60, hmax=100)
    far(d, back, 0.25)
    mid = Art()
    for x, hh in ((640, 300), (720, 380), (800, 330), (880, 420), (960, 360), (1040, 400)):
        sc.fir(mid, x, GROUND - 30, hh)
    far(d, mid, 0.5)
    fg = Art()
    fg.rect(-10, GROUND - 6, W + 20, 80)
    sc.grass(fg, -10, 1090, GROUND - 4, 53, 18)
    bear = ch.bear_quad("walk")
    s = 0.95
    m = at(bear, 520, GROUND + 2, s)
    fg.put(bear, m)
    # the big basket on the bear's back, Masha peeping out
    bx, by = 500, GROUND - (110 + 170 * 1.05) * s + 10
    masha = person(390, "girl", "sarafan", pose="wave", hat="kerchief", snub=True)
    fg.put(masha, at(masha, bx + 10, by + 110, 0.75))
    fg.poly([(bx - 110, by - 40, 0), (bx + 110, by - 40, 0), (bx + 92, by + 60, 0),
             (bx - 92, by + 60, 0)])
    fg.line([(bx - 116, by - 42), (bx + 116, by - 42)], 14)
    for i in range(2):
        fg.line([(bx - 100 + i * 6, by - 8 + i * 36), (bx + 100 - i * 6, by - 8 + i * 36)],
                3, GLOW)
    d.add(fg)
    return finish(d)


def top_koza():
    d = Doc(W, H)
    stage(d, 0.4, 0.35)
    back = Art()
    sc.hills(back, W, 520, 50, 5, 61)
    for x, hh in ((40, 260), (100, 320), (160, 250)):
        sc.fir(back, x, 540, hh)
    far(d, back, 0.3)
    fg = Art()
    fg.rect(-10, GROUND - 6, W + 20, 80)
    sc.grass(fg, -10, 1090, GROUND - 4, 62, 16)
    sc.hut(fg, 760, GROUND, 420, 500, window=True, door=True, door_open=True)
    kid = ch.goat_quad("stand", 0.62, kid=True)
    fg.put(kid, at(kid, 888, GROUND - 2, 0.55, flip=True))
    goat = person(500, "woman", "sarafan", pose="hold",
                  animal=dict(r=0.08, snout=1.25, depth=0.75, ears="floppy", ear=0.5,
                              horns="goat", beard=True, nose=False),
                  props=(("basket", "near", 1.0, 0),))
    fg.put(goat, at(goat, 470, GROUND + 2, 0.72))
    kid2 = ch.goat_quad("walk", 0.62, kid=True)
    fg.put(kid2, at(kid2, 360, GROUND + 2, 0.55))
    # the wolf behind a tree, listening
    wolf = ch.wolf_upright("hips")
    fg.put(wolf, at(wolf, 175, GROUND + 2, 0.6))
    fg.taper([(80, GROUND + 10), (85, 300), (70, -20)], [140, 100, 90])
    d.add(fg)
    return finish(d)


def top_alice():
    d = Doc(W, H)
    stage(d, 0.5, 0.35)
    back = Art()
    sc.pocket_watch(back, 760, 250, 190, INK, APRICOT)
    far(d, back, 0.35)
    cards = Art()
    for i, (x, y, ang) in enumerate(((120, 160, -18), (230, 110, 12), (340, 190, -6))):
        c = Art()
        c.rect(-40, -58, 80, 116, PAPER, rx=8)
        c.poly(ch.heart_pts(0, 0, 22), RUST)
        cards.put(c, compose(translate(x, y), rotate(ang)))
    far(d, cards, 0.55)
    fg = Art()
    fg.rect(-10, GROUND - 6, W + 20, 80)
    sc.grass(fg, -10, 1090, GROUND - 4, 71, 22)
    sc.mushroom(fg, 80, GROUND, 210)
    sc.mushroom(fg, 190, GROUND, 120)
    sc.mushroom(fg, 1000, GROUND, 170)
    rabbit = person(440, "child", "tails", pose="run", paws=True, tail=ch.puff_tail(1.1),
                    animal=dict(r=0.085, snout=0.3, depth=0.7, ears="long", ear=1.0,
                                whiskers=True))
    fg.put(rabbit, at(rabbit, 700, GROUND + 2, 0.8))
    w = Art()
    sc.pocket_watch(w, 0, 0, 34, INK, GLOW)
    fg.put(w, translate(790, GROUND - 250))
    alice = person(410, "girl", "short", pose="walk", hat="bow", hair_kind="long", snub=True,
                   hem=1.2)
    fg.put(alice, at(alice, 430, GROUND + 2, 0.85))
    d.add(fg)
    return finish(d)


def top_beauty():
    d = Doc(W, H)
    stage(d, 0.5, 0.45, night=True)
    sky = Art()
    sc.stars(sky, W, 300, 20, 81, PAPER, 0.6)
    sc.moon(sky, 540, 150, 40, GLOW, 0.8)
    d.add(sky)
    back = Art()
    sc.castle(back, 540, 560, 0.9)
    far(d, back, 0.35)
    fg = Art()
    sc.arch_frame(fg, W, H, 180, 900, 300, 40)
    fg.rect(-10, GROUND - 6, W + 20, 80)
    # the rose under its glass, between them
    fg.rect(505, GROUND - 90, 70, 90)
    fg.rect(490, GROUND - 100, 100, 14)
    r = Art()
    r.line(arc_pts(540, GROUND - 150, 36, 56, 180, 360, 10), 4, PAPER)
    r.line([(504, GROUND - 150), (504, GROUND - 100)], 4, PAPER)
    r.line([(576, GROUND - 150), (576, GROUND - 100)], 4, PAPER)
    fg.put(r, opacity=0.8)
    rose = Art()
    ch.prop(rose, "rose", (540, GROUND - 100), 0.8)
    fg.put(rose)
    beauty = ch.beauty_cast()["beauty"]()
    fg.put(beauty, at(beauty, 370, GROUND + 2, 0.72))
    beast = ch.beauty_cast()["beast"]()
    fg.put(beast, at(beast, 730, GROUND + 2, 0.7, flip=True))
    for x in (210, 870):
        for k in range(4):
            fg.circle(x + (k - 1.5) * 26, GROUND - 24 - (k % 2) * 14, 22)
        sc.flower_row(fg, x - 50, x + 50, GROUND - 30, 82 + x, n=3)
    d.add(fg)
    return finish(d)


def top_ivan():
    d = Doc(W, H)
    stage(d, 0.5, 0.3, night=True)
    sky = Art()
    sc.stars(sky, W, 300, 22, 91, PAPER, 0.7)
    sc.moon(sky, 160, 120, 50, GLOW, 0.9)
    d.add(sky)
    back = Art()
    sc.hills(back, W, 520, 50, 5, 92)
    sc.domes(back, 870, 500, 0.9)
    far(d, back, 0.3)
    mid = Art()
    for x, hh in ((20, 330), (90, 260), (160, 300)):
        sc.fir(mid, x, GROUND - 10, hh)
    far(d, mid, 0.55)
    fg = Art()
    fg.rect(-10, GROUND - 6, W + 20, 80)
    sc.grass(fg, -10, 1090, GROUND - 4, 93, 18)
    wolf = ch.wolf_quad("run")
    s = 1.0
    wm = at(wolf, 520, GROUND - 12, s)
    fg.put(wolf, wm)
    ivan = person(540, "man", "kaftan", pose="ride", hat="furcap", cape=True,
                  props=(("sword", "far", 0.9, 70),))
    # hips on the wolf's back
    fg.put(ivan, at(ivan, 500, GROUND - (160 + 125 * 0.7) * s + 48, 0.6))
    for i, r in enumerate((90, 130)):
        fg.line(arc_pts(320, GROUND - 190, r, r, 150, 210, 6), 6 - 2 * i, GLOW)
    bird = ch.firebird()
    fg.put(bird, at(bird, 850, 330, 0.5))
    d.add(fg)
    return finish(d)


def top_nutcracker():
    d = Doc(W, H)
    stage(d, 0.4, 0.4)
    win = Art()   # a night window with stars and falling snow
    win.rect(90, 90, 300, 380, NIGHT)
    snow = Art()
    sc.stars(snow, 290, 360, 14, 101, PAPER, 0.85, 5)
    sc.stars(snow, 290, 360, 16, 102, PAPER, 0.7, 4)
    win.put(snow, translate(95, 95))
    d.add(win)
    frame = Art()
    frame.rect(76, 76, 328, 16)
    frame.rect(76, 464, 328, 20)
    frame.rect(76, 76, 16, 400)
    frame.rect(388, 76, 16, 400)
    frame.rect(232, 76, 14, 400)
    frame.rect(76, 270, 328, 12)
    far(d, frame, 0.85)
    fg = Art()
    fg.rect(-10, GROUND - 6, W + 20, 80)
    sc.xmas_tree(fg, 830, GROUND, 560, 103)
    nut = ch.nutcracker()
    fg.put(nut, at(nut, 520, GROUND + 2, 0.82))
    sol = person(480, "man", "uniform", pose="shoulder", hat="shako", beard_kind="moustache",
                 props=(("rifle", "near", 1.0, 5),))
    fg.put(sol, at(sol, 330, GROUND + 2, 0.62))
    mk = ch.mouse_upright(460, props=(("sword", "near", 1.0, 25),))
    fg.put(mk, at(mk, 120, GROUND + 2, 0.55))
    d.add(fg)
    return finish(d)


TOPS = {
    "Kolobok": top_kolobok,
    "Repka": top_repka,
    "Bremenskie": top_bremen,
    "RedHat": top_redhat,
    "Masha": top_masha,
    "Koza": top_koza,
    "Alice": top_alice,
    "BeautyAndTheBeast": top_beauty,
    "IvanKing": top_ivan,
    "Shelkynchik": top_nutcracker,
}
