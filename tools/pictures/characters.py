"""Each tale's puppets, built from the parts in cast.py."""

import math

from svgkit import GLOW, INK, Art, compose, rotate, translate, arc_pts, star_pts
from cast import (Pose, person, quad, quad_tail, bushy_tail, thin_tail, puff_tail, animal_head,
                  prop, dots, heart_pts, _walk)


# ---------------------------------------------------------------- shared people
def grandpa(props=(("stick", "near", 1.0, -4),), pose="hold", hat="cap"):
    return person(520, "old", "shirt", pose=pose, hat=hat, beard_kind="long", stoop=0.4,
                  props=props)


def grandma(props=(), pose="stand", hat="kerchief"):
    return person(480, "woman", "skirt", pose=pose, hat=hat,
                  hair_kind=None if hat == "kerchief" else "bun", stoop=0.35,
                  belly=0.15, props=props)


def kolobok():
    a = Art()
    r = 95
    a.circle(0, -r, r)
    a.eye(28, -125, 9)
    a.eye(62, -120, 8)
    a.line(arc_pts(40, -92, 32, 22, 20, 160, 10), 7, GLOW)
    a.circle(-42, -150, 6, GLOW, nobox=True)
    a.circle(-55, -110, 5, GLOW, nobox=True)
    a.circle(-20, -170, 4.5, GLOW, nobox=True)
    return a


def turnip(s=1.0):
    a = Art()
    r = 120 * s
    a.blob([(0, -r * 2.05), (r * 0.95, -r * 1.6), (r * 1.1, -r * 0.95), (r * 0.6, -r * 0.3),
            (r * 0.08, -r * 0.02, 0), (0, r * 0.35, 0), (-r * 0.08, -r * 0.02, 0),
            (-r * 0.6, -r * 0.3), (-r * 1.1, -r * 0.95), (-r * 0.95, -r * 1.6)])
    for ang, ln in ((-35, 1.3), (-12, 1.6), (10, 1.5), (32, 1.2)):
        base = (ang * r * 0.008, -r * 1.95)
        tip = _walk(base, 180 + ang, r * ln)
        mid = _walk(base, 180 + ang * 1.2, r * ln * 0.55)
        a.taper([base, mid, tip], [r * 0.12, r * 0.42, r * 0.05])
    dots(a, (-r * 0.6, -r * 1.2), (r * 0.6, -r * 1.2), 5, r * 0.05)
    return a


def hare(pose="stand", props=()):
    return person(430, "child", "fur", pose=pose, paws=True, tail=puff_tail(1.3),
                  animal=dict(r=0.085, snout=0.35, depth=0.7, ears="long", ear=1.0,
                              whiskers=True), props=props)


def wolf_upright(pose="stand", props=(), dress="fur", hat=None, h=560):
    return person(h, "man", dress, pose=pose, paws=True, tail=bushy_tail("hang", 1.0),
                  animal=dict(r=0.075, snout=1.15, depth=0.6, ears="pointed", ear=0.9,
                              ruff=True, mouth=0.15), props=props, hat=hat)


def bear_upright(pose="stand", props=()):
    return person(600, "man", "fur", pose=pose, paws=True, belly=0.55, tail=puff_tail(1.0),
                  animal=dict(r=0.085, snout=0.6, depth=0.75, ears="round", ear=1.1),
                  props=props)


def fox_upright(pose="hips", props=()):
    return person(470, "woman", "fur", pose=pose, paws=True, tail=bushy_tail("sweep", 1.2),
                  animal=dict(r=0.075, snout=1.2, depth=0.45, ears="pointed", ear=1.25,
                              ruff=True), props=props)


def dog_quad(gait="stand", size=1.0):
    return quad(length=170 * size, height=92 * size, leg=100 * size, legw=24 * size,
                neck=(38, 62 * size), head_r=40 * size, head_ang=-8,
                head=dict(snout=0.85, depth=0.75, ears="floppy", mouth=0.05),
                tail=quad_tail("up", 1.2), gait=gait)


def cat_quad(gait="stand", size=1.0):
    return quad(length=150 * size, height=72 * size, leg=88 * size, legw=17 * size,
                neck=(30, 36 * size), head_r=38 * size, head_ang=0, belly=-6 * size,
                head=dict(snout=0.1, depth=0.85, ears="cat", ear=1.1, whiskers=True, nose=False),
                tail=quad_tail("cat", 1.35), gait=gait)


def mouse_quad(gait="stand", size=1.0):
    return quad(length=80 * size, height=50 * size, leg=22 * size, legw=10 * size,
                neck=(75, 20 * size), head_r=22 * size, head_ang=10,
                head=dict(snout=0.8, depth=0.6, ears="mouse", ear=0.9, whiskers=True),
                tail=quad_tail("mouse", 1.3), gait=gait, belly=4 * size)


def donkey_quad(gait="stand"):
    return quad(length=250, height=120, leg=170, legw=24, neck=(35, 110), head_r=42,
                head_ang=32, hooves=True, mane=True, thick=0.9,
                head=dict(snout=1.5, depth=0.9, ears="donkey", ear=1.5, nose=False),
                tail=quad_tail("tuft", 1.0), gait=gait)


def goat_quad(gait="stand", size=1.0, kid=False):
    return quad(length=170 * size, height=90 * size, leg=130 * size, legw=17 * size,
                neck=(30, 66 * size), head_r=32 * size, head_ang=25, hooves=True, thick=0.85,
                head=dict(snout=1.1, depth=0.7, ears="pointed", ear=0.55,
                          horns="small" if kid else "goat", beard=not kid, nose=False),
                tail=quad_tail("stub", 1.2), gait=gait)


def wolf_quad(gait="stand", size=1.0):
    return quad(length=250 * size, height=125 * size, leg=160 * size, legw=30 * size,
                neck=(58, 80 * size), head_r=48 * size, head_ang=-5, chest=10 * size,
                head=dict(snout=1.3, depth=0.6, ears="pointed", ear=0.95, ruff=True),
                tail=quad_tail("bushy", 1.0), gait=gait, belly=0)


def bear_quad(gait="walk", size=1.0):
    return quad(length=280 * size, height=170 * size, leg=110 * size, legw=44 * size,
                neck=(78, 62 * size), head_r=60 * size, head_ang=-5, hump=0.2,
                head=dict(snout=0.75, depth=0.75, ears="round", ear=1.05),
                tail=quad_tail("stub", 0.6), gait=gait, thick=1.1)


def rooster(h=300):
    a = Art()
    s = h / 300.0
    # legs
    for dx in (-10, 12):
        a.line([(dx * s, -95 * s), (dx * s + 6 * s, -10 * s)], 9 * s)
        a.line([(dx * s - 14 * s, 0), (dx * s + 6 * s, -10 * s), (dx * s + 34 * s, 0)], 6 * s,
               smooth=False)
    # body
    a.blob([(70 * s, -200 * s), (75 * s, -140 * s), (30 * s, -90 * s), (-50 * s, -95 * s),
            (-95 * s, -150 * s), (-60 * s, -175 * s), (20 * s, -165 * s)])
    # tail plumes
    for i, (ang, ln) in enumerate(((-170, 150), (-150, 165), (-130, 150), (-112, 120))):
        base = (-70 * s, -150 * s)
        tip = _walk(base, ang + 360, ln * s)
        mid = _walk(base, ang + 360 + 15, ln * s * 0.6)
        a.taper([base, mid, tip], [30 * s, 34 * s, 4 * s])
    # wing with cut feathers
    a.blob([(25 * s, -160 * s), (-10 * s, -110 * s, 0), (-55 * s, -125 * s, 0),
            (-60 * s, -150 * s)], t=0.8)
    # neck and head
    a.taper([(45 * s, -170 * s), (70 * s, -225 * s), (80 * s, -255 * s)], [60 * s, 40 * s, 40 * s])
    a.circle(82 * s, -258 * s, 24 * s)
    a.poly([(100 * s, -265 * s, 0), (128 * s, -253 * s, 0), (100 * s, -246 * s, 0)])
    # comb and wattle
    comb = [(62 * s, -272 * s, 0)]
    for i in range(4):
        comb.append((66 * s + i * 12 * s, -305 * s + (i % 2) * 4 * s))
        comb.append((72 * s + i * 12 * s, -282 * s, 0))
    comb.append((104 * s, -268 * s, 0))
    a.blob(comb)
    a.blob([(95 * s, -243 * s), (104 * s, -222 * s), (88 * s, -228 * s)])
    a.eye(88 * s, -262 * s, 5 * s)
    return a


def firebird(h=340):
    """The firebird: raised wings, a crest and long plumes with lit eyes."""
    a = Art()
    # plumes first, so the body sits over their roots
    for dy, ln, w in ((0, 1.0, 30), (50, 0.92, 28), (100, 0.85, 26), (-45, 0.9, 26),
                      (150, 0.7, 22)):
        base = (-20, -250)
        pts = [base, (-110 * ln, -235 + dy * 0.3), (-200 * ln, -175 + dy * 0.7),
               (-250 * ln, -95 + dy), (-235 * ln, -55 + dy)]
        a.taper(pts, [10, w * 0.7, w, w * 0.9, 4])
        e = pts[3]
        a.circle(e[0] + 4, e[1] - 6, w * 0.24, GLOW, nobox=True)
    a.blob([(120, -330), (95, -275), (30, -230), (-40, -235), (-10, -270), (60, -300)])
    a.taper([(85, -300), (118, -350), (128, -372)], [46, 34, 30])
    a.circle(130, -378, 22)
    a.poly([(146, -386, 0), (178, -376, 0), (148, -368, 0)])
    for i in range(3):
        base = (124 + i * 6, -398)
        tip = _walk(base, 195 - i * 25, 42)
        a.line([base, tip], 4)
        a.circle(tip[0], tip[1], 6)
    a.eye(136, -382, 5)
    # the raised wing, feathers cut at the tip
    a.blob([(50, -290), (20, -360), (-30, -450, 0), (-25, -405), (-80, -440, 0), (-62, -395),
            (-115, -405, 0), (-80, -352), (-120, -345, 0), (-40, -280)])
    dots(a, (10, -330), (-60, -380), 3, 5)
    out = Art()
    out.put(a, translate(0, -a.y1))
    return out


def sitting_cat(h=330, grin=True):
    a = Art()
    s = h / 330.0
    a.taper([(-60 * s, -20 * s), (-130 * s, -10 * s), (-150 * s, -80 * s), (-120 * s, -130 * s)],
            [26 * s, 22 * s, 18 * s, 14 * s])
    a.blob([(-75 * s, 0, 0), (70 * s, 0, 0), (60 * s, -60 * s), (45 * s, -150 * s),
            (10 * s, -215 * s), (-50 * s, -160 * s), (-85 * s, -70 * s)])
    a.line([(40 * s, -140 * s), (50 * s, -10 * s)], 22 * s)
    a.ellipse(60 * s, -8 * s, 22 * s, 10 * s)
    hd = Art()
    animal_head(hd, 0, 0, 62 * s, snout=0.05, depth=0.9, ears="cat", ear=1.2, nose=False,
                whiskers=True, grin=grin, eye=False)
    hd.eye(22 * s, -22 * s, 9 * s)
    hd.eye(-12 * s, -24 * s, 8 * s)
    a.put(hd, translate(20 * s, -250 * s))
    return a


def mouse_upright(h=420, crown=True, props=()):
    return person(h, "man", "tails", pose="raise", paws=True, tail=thin_tail(1.0, 1.2),
                  animal=dict(r=0.1, snout=0.9, depth=0.55, ears="mouse", ear=0.85,
                              whiskers=True), hat="crown" if crown else None, cape=True,
                  props=props)


# ---------------------------------------------------------------- tales
def kolobok_cast():
    return {
        "kolobok": kolobok,
        "hare": hare,
        "wolf": lambda: wolf_upright("hips"),
        "bear": lambda: bear_upright("both"),
        "fox": fox_upright,
        "grandpa": grandpa,
    }


def repka_cast():
    return {
        "grandpa": lambda: grandpa(props=(), pose="both", hat=None),
        "grandma": lambda: grandma(pose="both"),
        "granddaughter": lambda: person(380, "girl", "sarafan", pose="both", hair_kind="braid",
                                        snub=True, hat="kerchief"),
        "dog": dog_quad,
        "cat": cat_quad,
        "mouse": lambda: mouse_quad(size=1.6),
    }


def bremen_cast():
    return {
        "donkey": donkey_quad,
        "dog": lambda: dog_quad(size=1.05),
        "cat": cat_quad,
        "rooster": rooster,
        "robber": lambda: person(540, "man", "coat", pose="hips", hat="feathercap",
                                 beard_kind="short", nose=1.5, props=(("sabre", "far", 1.0, 150),)),
    }


def ivan_cast():
    return {
        "ivan": lambda: person(540, "man", "kaftan", pose="raise", hat="furcap",
                               props=(("sword", "near", 1.0, 20),)),
        "wolf": lambda: wolf_quad("stand"),
        "firebird": firebird,
        "tsar": lambda: person(540, "man", "robe", pose="hold", hat="crown", beard_kind="full",
                               belly=0.5, props=(("orb_sceptre", "near", 1.0, 0),)),
        "elena": lambda: person(520, "woman", "gown", pose="hold", hat="kokoshnik",
                                hair_kind="braid", hem=0.75, props=(("flower", "near", 1.2, 10),)),
    }


def koza_cast():
    return {
        "goat": lambda: person(500, "woman", "sarafan", pose="hold", paws=False,
                               animal=dict(r=0.08, snout=1.25, depth=0.75, ears="floppy",
                                           ear=0.5, horns="goat", beard=True, nose=False),
                               props=(("basket", "near", 1.0, 0),)),
        "kid": lambda: goat_quad("walk", 0.7, kid=True),
        "wolf": lambda: wolf_upright("hips"),
        "blacksmith": lambda: person(560, "man", "shirt", pose="raise", beard_kind="full",
                                     hair_kind="short", belly=0.3,
                                     props=(("hammer", "near", 1.2, 30),)),
    }


def masha_cast():
    return {
        "masha": lambda: person(390, "girl", "sarafan", pose="hold", hat="kerchief",
                                hair_kind="braid", snub=True, props=(("basket", "near", 0.9, 0),)),
        "bear": lambda: bear_upright("hold", props=(("pies", "near", 0.9, 0),)),
        "grandpa": lambda: grandpa(),
        "grandma": lambda: grandma(pose="wave"),
        "dog": lambda: dog_quad("walk"),
    }


def redhat_cast():
    return {
        "redhat": lambda: person(400, "girl", "short", pose="hold", hat="hood", hair_kind="curls",
                                 snub=True, cape=True, props=(("basket", "near", 0.9, 0),)),
        "wolf": lambda: wolf_upright("raise"),
        "grandma": lambda: person(470, "woman", "gown", pose="hold", hat="bonnet", stoop=0.5,
                                  hem=0.6, props=(("stick", "near", 0.9, -2),)),
        "hunter": lambda: person(560, "man", "coat", pose="shoulder", hat="feathercap",
                                 beard_kind="moustache", props=(("axe", "near", 1.1, -30),)),
    }


def alice_cast():
    return {
        "alice": lambda: person(410, "girl", "short", pose="hold", hat="bow", hair_kind="long",
                                snub=True, hem=1.2),
        "rabbit": lambda: person(440, "child", "tails", pose="hold", paws=True,
                                 tail=puff_tail(1.1),
                                 animal=dict(r=0.085, snout=0.3, depth=0.7, ears="long",
                                             ear=1.0, whiskers=True),
                                 props=(("watch", "near", 1.1, 0),)),
        "cat": sitting_cat,
        "queen": lambda: person(540, "woman", "gown", pose="hold", hat="crown", hair_kind="bun",
                                nose=1.3, belly=0.4, props=(("sceptre", "near", 1.0, 0),)),
        "hatter": lambda: person(520, "man", "tails", pose="hold", hat="madhat", nose=1.8,
                                 hair_kind="short", props=(("teacup", "near", 1.3, 0),)),
    }


def beauty_cast():
    return {
        "beauty": lambda: person(520, "woman", "gown", pose="hold", hat="tiara", hair_kind="long",
                                 props=(("rose", "near", 1.2, 15),)),
        "beast": lambda: person(620, "man", "kaftan", pose="hips", paws=True, cape=True,
                                tail=None,
                                animal=dict(r=0.085, snout=0.55, depth=0.85, ears="pointed",
                                            ear=0.5, horns="ram", mane=True, ruff=True,
                                            mouth=0.1)),
        "merchant": lambda: person(530, "old", "coat", pose="hold", hat="tophat",
                                   beard_kind="short", stoop=0.3,
                                   props=(("stick", "near", 1.0, -4),)),
    }


def nutcracker_cast():
    return {
        "nutcracker": lambda: nutcracker(),
        "soldier": lambda: person(480, "man", "uniform", pose="shoulder", hat="shako",
                                  beard_kind="moustache", props=(("rifle", "near", 1.0, 5),)),
        "mouseking": lambda: mouse_upright(460, props=(("sword", "near", 1.0, 25),)),
        "clara": lambda: person(400, "girl", "short", pose="both", hair_kind="curls", snub=True,
                                hat="bow", hem=1.3, props=(("nutdoll", "near", 1.0, 0),)),
        "drosselmeyer": lambda: person(560, "old", "coat", pose="hold", hat="tophat", cape=True,
                                       nose=1.6, beard_kind="goatee",
                                       props=(("lantern", "near", 1.1, 0),)),
    }


def nutcracker():
    """Big head, square jaw, tall shako: a wooden toy that stands to attention."""
    a = person(500, "man", "uniform", pose="raise", hat="shako", head_scale=1.35,
               props=(("sabre", "near", 1.0, 0),), nose=1.3)
    # the nut-cracking jaw: a block under the face
    hr = 500 * 0.092 * 1.35
    hx, hy = 500 * 0.012, -500 + hr
    a.poly([(hx - hr * 0.3, hy + hr * 0.35, 0), (hx + hr * 1.05, hy + hr * 0.4, 0),
            (hx + hr * 1.0, hy + hr * 1.25, 0), (hx - hr * 0.1, hy + hr * 1.2, 0)])
    a.line([(hx + hr * 0.55, hy + hr * 0.6), (hx + hr * 1.05, hy + hr * 0.6)], 4, GLOW)
    return a


CASTS = {
    "Kolobok": kolobok_cast,
    "Repka": repka_cast,
    "Bremenskie": bremen_cast,
    "IvanKing": ivan_cast,
    "Koza": koza_cast,
    "Masha": masha_cast,
    "RedHat": redhat_cast,
    "Alice": alice_cast,
    "BeautyAndTheBeast": beauty_cast,
    "Shelkynchik": nutcracker_cast,
}
