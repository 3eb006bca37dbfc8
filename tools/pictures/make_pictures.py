#!/usr/bin/env python3
"""Draws every picture of the app into data/pictures.

    python3 tools/pictures/make_pictures.py [--out DIR] [--check]

Deterministic: the same script always writes byte-identical files. --check also parses each
file back and fails on anything librsvg or the app would trip over.
"""

import argparse
import os
import re
import sys
import xml.etree.ElementTree as ET

sys.dont_write_bytecode = True   # keep the source folder clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from svgkit import Art, Doc, fit_matrix, precision  # noqa: E402
import characters as ch  # noqa: E402
import scenes  # noqa: E402
import extras as ex  # noqa: E402

TALES = ["Alice", "BeautyAndTheBeast", "Bremenskie", "IvanKing", "Kolobok", "Koza", "Masha",
         "RedHat", "Repka", "Shelkynchik"]
PREVIEW_TALES = ["Kolobok", "Repka"]

# The Russian menu's pages each planet is shown on (alone or fading), its home page among them,
# as the menu's planet table and the main scene have them.
RU_SERVES = [[0, 1, 2, 3], [4, 5, 6], [7, 8, 9], [10, 11], [12, 13, 14, 15], [16], [17, 18], [19]]
RU_HOMES = [0, 4, 7, 10, 14, 16, 17, 19]
RU_TALE_PAGES = {1: "Kolobok", 2: "Repka", 3: "Koza", 5: "Masha", 6: "RedHat", 7: "Bremenskie",
                 8: "IvanKing", 9: "Shelkynchik", 10: "Alice", 11: "BeautyAndTheBeast"}
RU_PAGE_MOTIFS = {p: (lambda t=t: ex.en_motif(t)) for p, t in RU_TALE_PAGES.items()}
RU_PAGE_MOTIFS.update({12: lambda: (ex.motif_scenery(), 150), 13: lambda: (ex.motif_figures(), 160),
                       15: lambda: (ex.motif_friends(), 140), 18: lambda: (ex.motif_winter(), 150)})
MAX_BYTES = 30 * 1024


def figure_doc(art):
    d = Doc(400, 600)
    g = Art()
    g.put(art, fit_matrix(art, 400, 600, margin=14))
    d.add(g)
    return d


def build():
    """Every file as (relative path, Doc)."""
    out = []
    for tale in TALES:
        out.append(("tales/%s/top.svg" % tale, scenes.TOPS[tale]()))
        for name, fn in ch.CASTS[tale]().items():
            out.append(("tales/%s/figures/%s.svg" % (tale, name), figure_doc(fn())))
        motif, mh = ex.en_motif(tale)
        out.append(("planets/en-%s.svg" % tale,
                    ex.planet(motif, 700 + TALES.index(tale), motif_h=mh,
                              extras=lambda a, cx, top, r, t=tale: ex.small_trees(a, cx, top, r))))
    # A Russian planet serves several pages: its own emblem stands on top on its home page, and
    # each other page it serves has its emblem a quarter turn further round, so the one on top
    # is always the page's. The body sits in the middle, with room for emblems on every side.
    for i, (fn, mh) in enumerate(ex.RU_PLANETS):
        home = RU_HOMES[i]
        own, own_h = RU_PAGE_MOTIFS[home]() if home in RU_PAGE_MOTIFS else (fn(), mh)
        around = [RU_PAGE_MOTIFS[p]() + (90 * (p - home),) for p in RU_SERVES[i] if p != home]
        out.append(("planets/ru-%d.svg" % i,
                    ex.planet(own, 800 + i, motif_h=own_h, cx=392, cy=392, size=(784, 784),
                              around=around)))
    for n in range(6):
        out.append(("backgrounds/page-%d.svg" % n, ex.page_background(n)))
    out.append(("sky/circle.svg", ex.sky_circle()))
    for i in range(5):
        out.append(("sky/cloud-%d.svg" % i, ex.sky_cloud(i)))
    with precision(1):   # small canvases want the finer grid
        out.append(("sky/snowflake.svg", ex.snowflake()))
        for name, draw in ex.UI.items():
            out.append(("ui/%s.svg" % name, ex.icon(draw)))
    out.append(("ui/button-plate.svg", ex.button_plate()))
    out.append(("ui/slider-track.svg", ex.slider_track()))
    out.append(("ui/slider-handle.svg", ex.slider_handle()))
    out.append(("ui/panel.svg", ex.panel()))
    for tale in PREVIEW_TALES:
        base = "tales/%s/preview/" % tale
        out.append((base + "background.svg", ex.preview_background(tale)))
        out.append((base + "cloud.svg", ex.preview_cloud()))
        out.append((base + "characters.svg", ex.preview_characters(tale)))
        for name, fn in ch.CASTS[tale]().items():
            out.append((base + "hero-%s.svg" % name, ex.hero(fn())))
    out.append(("intro/title-lamp.svg", ex.title_lamp()))
    out.append(("app-icon.svg", ex.app_icon()))
    return out


def check(path, text):
    """Problems with one file, as messages naming it."""
    probs = []
    try:
        root = ET.fromstring(text.encode("utf-8"))
    except ET.ParseError as e:
        return ["%s: not well-formed XML: %s" % (path, e)]
    ns = "{http://www.w3.org/2000/svg}"
    if root.tag != ns + "svg":
        probs.append("%s: root element is %s, not svg" % (path, root.tag))
    for attr in ("width", "height", "viewBox"):
        if not root.get(attr):
            probs.append("%s: root has no %s" % (path, attr))
    vb = root.get("viewBox", "").split()
    if len(vb) == 4 and (vb[2] != root.get("width") or vb[3] != root.get("height")):
        probs.append("%s: viewBox %s does not match %sx%s" % (path, root.get("viewBox"),
                                                             root.get("width"), root.get("height")))
    ids = set()
    for el in root.iter():
        tag = el.tag.replace(ns, "")
        if tag in ("text", "tspan", "image", "use", "foreignObject", "script", "style"):
            probs.append("%s: has a <%s> element" % (path, tag))
        if tag.startswith("fe") and tag != "feGaussianBlur":
            probs.append("%s: filter primitive %s" % (path, tag))
        if el.get("id"):
            if el.get("id") in ids:
                probs.append("%s: id %s used twice" % (path, el.get("id")))
            ids.add(el.get("id"))
    for ref in re.findall(r"url\(#([^)]+)\)", text):
        if ref not in ids:
            probs.append("%s: url(#%s) points nowhere" % (path, ref))
    if re.search(r"(href|url\()\s*=?\s*[\"']?(https?:|file:|data:)", text):
        probs.append("%s: external reference" % path)
    if re.search(r"nan|inf", " ".join(re.findall(r'd="([^"]*)"', text))):
        probs.append("%s: a path has a non-finite number" % path)
    if len(text.encode("utf-8")) > MAX_BYTES:
        probs.append("%s: %d bytes, over %d" % (path, len(text.encode("utf-8")), MAX_BYTES))
    return probs


def main(argv=None):
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", default=os.path.join(here, "..", "..", "data", "pictures"))
    ap.add_argument("--check", action="store_true", help="validate every file written")
    args = ap.parse_args(argv)
    files = build()
    problems = []
    for rel, doc in files:
        text = doc.text()
        path = os.path.join(args.out, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8", newline="\n") as fh:
            fh.write(text)
        if args.check:
            problems += check(rel, text)
    print("wrote %d pictures to %s" % (len(files), os.path.normpath(args.out)))
    for p in problems:
        print("problem: " + p, file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
