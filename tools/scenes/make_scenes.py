#!/usr/bin/env python3
"""Writes the start scene and the main scene of the pack.

  make_scenes.py --data DIR --out DIR

The main scene repeats the same shapes many times (twenty Russian pages, ten English ones,
planets, sky pieces, tale buttons), so it is written from this description rather than by
hand. Objects are built as a tree of Node; references and bindings name nodes, and their
paths are only spelled out when the file is written, so moving an object never leaves a
dangling path behind. Output is deterministic: same inputs, same bytes.
"""

import argparse
import json
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from jsonc import strip_comments  # noqa: E402

TALES = ["Kolobok", "Repka", "Koza", "Masha", "RedHat", "Bremenskie", "IvanKing",
         "Shelkynchik", "Alice", "BeautyAndTheBeast"]
SLIDE_TALES = {"Kolobok", "Repka", "Koza", "Masha"}

MENU_MUSIC = "music/menu.ogg"
CARD_MUSIC = "music/card-1.ogg"
READING_MUSIC = "music/reading-1.ogg"
CLICK_SOUND = "music/click.ogg"
INTRO_VIDEO = "video/intro.webm"
MENU_VIDEO = "video/menu.webm"
FONT_TITLE = 84

RATE_US = "market://details?id=com.lanternly.lanternfolk"
SHOP = "https://lanternly.example/shop"
SOCIAL = "https://lanternly.example/social"

PAPER = "#f6e6c8ff"
INK = "#1d120cff"
AMBER = "#f2a54aff"
GLOW = "#ffd58aff"
CLEAR = "#00000000"
DIM = "#1d120c00"
# A band of the puppets' dark paper behind words that lie on a bright, changing sky.
SHADE = "#1d120cc0"


class SceneBuildError(Exception):
    pass


# ----------------------------------------------------------------------------- the tree


class Node:
    def __init__(self, name, rect=None, comps=(), children=(), active=None, position=None,
                 scale=None, rotation=None, prefab=None, overrides=None):
        if "/" in name:
            raise SceneBuildError(f"object name '{name}' holds '/'")
        self.name = name
        self.rect = rect
        self.comps = list(comps)
        self.children = []
        self.parent = None
        self.active = active
        self.position = position
        self.scale = scale
        self.rotation = rotation
        self.prefab = prefab
        self.overrides = list(overrides or [])
        self.survives = False
        for c in children:
            self.add(c)

    def add(self, *nodes):
        for n in nodes:
            if n.parent is not None:
                raise SceneBuildError(f"'{n.name}' is placed twice")
            n.parent = self
            self.children.append(n)
        return nodes[0] if len(nodes) == 1 else nodes

    @property
    def path(self):
        return self.name if self.parent is None else self.parent.path + "/" + self.name

    def path_from(self, root):
        """Path relative to `root` (for animation curves and prefab overrides)."""
        parts, n = [], self
        while n is not root:
            if n is None:
                raise SceneBuildError(f"'{self.name}' is not below '{root.name}'")
            parts.append(n.name)
            n = n.parent
        return "/".join(reversed(parts))

    def comp(self, type_name):
        for c in self.comps:
            if c.type == type_name:
                return c
        raise SceneBuildError(f"'{self.path}' has no {type_name}")


class Comp:
    def __init__(self, type_name, enabled=None, **fields):
        self.type = type_name
        self.enabled = enabled
        self.fields = fields


class Ref:
    def __init__(self, node):
        self.node = node


class StoryButtonRef(Ref):
    """The play button inside a page made from the page prefab."""


class Asset:
    def __init__(self, path):
        self.path = path


class Bind:
    def __init__(self, node, component, call, arg=None, has_arg=None):
        self.node = node
        self.component = component
        self.call = call
        self.arg = arg
        self.has_arg = arg is not None if has_arg is None else has_arg


class ArgRef:
    def __init__(self, node, component=None):
        self.node = node
        self.component = component


def value(v):
    if isinstance(v, StoryButtonRef):
        return {"ref": v.node.path + "/Play"}
    if isinstance(v, Ref):
        return {"ref": v.node.path}
    if isinstance(v, Asset):
        return {"asset": v.path}
    if isinstance(v, Bind):
        out = {"target": v.node.path}
        if v.component:
            out["component"] = v.component
        out["call"] = v.call
        if v.has_arg:
            out["arg"] = value(v.arg)
        return out
    if isinstance(v, ArgRef):
        out = {"ref": v.node.path}
        if v.component:
            out["component"] = v.component
        return out
    if isinstance(v, (list, tuple)):
        return [value(x) for x in v]
    if isinstance(v, dict):
        return {k: value(x) for k, x in v.items()}
    if isinstance(v, float):
        return round(v, 4)
    return v


def node_json(n):
    out = {"name": n.name}
    if n.prefab:
        out["prefab"] = n.prefab
    if n.active is not None:
        out["active"] = n.active
    if n.position is not None:
        out["position"] = value(list(n.position))
    if n.rotation is not None:
        out["rotation"] = value(list(n.rotation))
    if n.scale is not None:
        out["scale"] = value(list(n.scale))
    if n.rect is not None:
        out["rect"] = value(n.rect)
    if n.overrides:
        out["overrides"] = [value(o) for o in n.overrides]
    if n.comps:
        cs = []
        for c in n.comps:
            cj = {"type": c.type}
            if c.enabled is not None:
                cj["enabled"] = c.enabled
            if c.fields:
                cj["fields"] = value(c.fields)
            cs.append(cj)
        out["components"] = cs
    if n.children:
        out["children"] = [node_json(c) for c in n.children]
    if n.survives:
        out["survivesLoads"] = True
    return out


def rect(amin=(0.5, 0.5), amax=None, pivot=(0.5, 0.5), pos=(0, 0), size=(100, 100)):
    return {"anchorMin": list(amin), "anchorMax": list(amax or amin), "pivot": list(pivot),
            "anchoredPosition": list(pos), "size": list(size)}


def stretch(inset=(0, 0, 0, 0)):
    """Fills the parent, less (left, bottom, right, top)."""
    l, b, r, t = inset
    return {"anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5],
            "anchoredPosition": [(l - r) / 2, (b - t) / 2], "size": [-(l + r), -(b + t)]}


def at(x, y, w, h, pivot=(0.5, 0.5)):
    """A fixed-size rectangle at (x, y) from the parent's lower-left corner."""
    return rect(amin=(0, 0), pivot=pivot, pos=(x, y), size=(w, h))


def image(path=None, color=None, raycast=None, **extra):
    fields = dict(extra)
    if path:
        fields["sprite"] = Asset(path)
    if color:
        fields["color"] = color
    if raycast is not None:
        fields["raycastTarget"] = raycast
    return Comp("Image", **fields)


def text(s, size=44, color=PAPER, align="MiddleCenter", bold=False, rich=False, raycast=False):
    fields = {"text": s, "fontSize": size, "color": color, "alignment": align,
              "raycastTarget": raycast}
    if bold:
        fields["bold"] = True
    return Comp("RichText" if rich else "Text", **fields)


def button(*bindings):
    return Comp("Button", onClick=list(bindings))


def set_active(node, on):
    return Bind(node, None, "SetActive", on)


def icon_button(name, r, icon, *bindings, plate=True, active=None):
    """A round plate with a glyph: the plate takes the press."""
    n = Node(name, rect=r, active=active,
             comps=[image("pictures/ui/button-plate.svg" if plate else None,
                          color=None if plate else CLEAR, raycast=True),
                    button(*bindings)])
    n.add(Node("Icon", rect=stretch((18, 10, 18, 10)),
               comps=[image(icon, raycast=False, preserveAspect=True)]))
    return n


def caption(node, words, size=24, color=INK, localize=True):
    """A word under a control, following the language unless it is a language's own name."""
    comps = [text(words, size, color, bold=True)]
    if localize:
        comps.append(Comp("Localize", term=words))
    node.add(Node("Caption", rect=rect(amin=(0.5, 0), pivot=(0.5, 1), pos=(0, -4),
                                       size=(190 if size < 30 else 300, round(size * 1.4))),
                  comps=comps))
    return node


def label_button(name, r, label, *bindings, size=40, active=None, inset=(20, 8, 20, 8)):
    n = Node(name, rect=r, active=active,
             comps=[image("pictures/ui/button-plate.svg", raycast=True), button(*bindings)])
    n.add(Node("Label", rect=stretch(inset), comps=[text(label, size, INK, bold=True)]))
    return n


# ----------------------------------------------------------------------------- content


def read_json(path):
    try:
        with open(path, encoding="utf-8") as f:
            return json.loads(strip_comments(f.read()))
    except (OSError, ValueError) as e:
        raise SceneBuildError(f"{path}: {e}")


def need(data, rel):
    if not os.path.exists(os.path.join(data, rel)):
        raise SceneBuildError(f"{rel}: missing from {data}")
    return rel


def card_title(data, tale, english=False):
    """The tale's one title in a language: every screen shows this one."""
    rel = f"records/cards/{tale}{' eng' if english else ''}.card.json"
    fields = read_json(os.path.join(data, need(data, rel))).get("fields", {})
    title = fields.get("title")
    if not isinstance(title, str) or not title:
        raise SceneBuildError(f"{rel}: fields.title: expected the tale's title")
    return title


ENGLISH_LINES = {
    "Kolobok": "A round little bun rolls away from everyone... almost.",
    "Repka": "It takes the whole family, the cat and a mouse.",
    "Koza": "Mother goat warns her kids never to open the door.",
    "Masha": "A clever girl outwits a big forest bear.",
    "RedHat": "A basket for grandma and a wolf in the woods.",
    "Bremenskie": "A donkey, a dog, a cat and a rooster set off to make music.",
    "IvanKing": "A prince, a grey wolf and a bird of fire.",
    "Shelkynchik": "A wooden soldier comes alive on Christmas night.",
    "Alice": "Down the rabbit hole to a very strange tea party.",
    "BeautyAndTheBeast": "A rose, a castle and a kind heart.",
}

# Russian wheel: what each of the twenty pages shows. Tales sit where their planet is.
RU_PAGES = [
    ("info", "Театр теней", "Лампа, ширма и картонные фигурки: целый театр у вас дома."),
    ("tale", "Kolobok"), ("tale", "Repka"), ("tale", "Koza"),
    ("info", "Свет лампы", "Включите фонарик телефона: он станет лампой вашего театра."),
    ("tale", "Masha"), ("tale", "RedHat"),
    ("tale", "Bremenskie"), ("tale", "IvanKing"), ("tale", "Shelkynchik"),
    ("tale", "Alice"), ("tale", "BeautyAndTheBeast"),
    ("info", "Как поставить спектакль", "Натяните ширму, поставьте лампу позади и раздайте роли."),
    ("info", "Роли и голоса", "Один читает, другие ведут фигурки. Меняйтесь ролями!"),
    ("shop", "Магазин", "Новые фигурки и сказки для вашего театра."),
    ("social", "Мы в сети", "Фотографии спектаклей наших зрителей."),
    ("social", "Друзья театра", "Поделитесь своим спектаклем с друзьями."),
    ("info", "Звёздный вечер", "Самые уютные спектакли получаются вечером."),
    ("info", "Зимняя сказка", "Когда за окном снег, сказка звучит особенно тепло."),
    ("info", "Спокойной ночи", "Выключите лампу: пора спать. До новой сказки!"),
]

# The Russian page whose emblem each planet carries: stage, lamp, figures, scenery, shop bag,
# friends, star, moon. Each lies where the menu shows that planet alone.
RU_PLANET_PAGES = [0, 4, 7, 10, 14, 16, 17, 19]

# The planet pictures' round body sits 208/600 up from their lower edge: the planets turn
# about it, so the body stays in place on the wheel's middle and only the emblem goes round.
PLANET_PIVOT_Y = 208 / 600
# The Russian planets carry an emblem for each page they serve, all round: their pictures are
# 784 square with the body in the middle, drawn at the English planets' scale (820 per 600).
RU_PLANET_SIZE = round(784 * 820 / 600)
WHEEL_Y = 634


# ----------------------------------------------------------------------------- the main scene


class Main:
    """Builds the main scene; fields name the nodes others refer to."""

    def __init__(self, data):
        self.data = data
        self.roots = []
        self.story_buttons = []

    def build(self):
        self.services()
        self.canvas_root()
        self.wire()
        self.localize_chrome()
        return {"objects": [node_json(r) for r in self.roots]}

    # -- services: components without a picture

    def services(self):
        cam = Node("Main Camera", comps=[Comp("Camera", fieldOfView=60)])
        crash = Node("Crashlytics", comps=[Comp("CrashlyticsInit")])
        example = Node("Example Assets")
        svc = Node("Services")
        self.story = svc.add(Node("Story", comps=[Comp("StoryController"),
                                                  Comp("AddressableStoryLoader")]))
        self.texts = svc.add(Node("Texts", comps=[Comp(
            "TextManager",
            texts=[Asset(need(self.data, f"texts/{t}.txt")) for t in TALES],
            engTexts=[Asset(need(self.data, f"texts/{t} eng.txt")) for t in TALES])]))
        svc.add(Node("Tales", comps=[Comp("TailNames_TailDictionary", stories=[])]))
        music = svc.add(Node("Music", comps=[Comp("MusicManager")]))
        self.music = music
        self.src_menu = music.add(Node("MainMenuMusic", comps=[Comp(
            "AudioSource", clip=Asset(MENU_MUSIC), loop=True, playOnAwake=True, volume=0.6)]))
        self.src_card = music.add(Node("SecondScreenMusic", comps=[Comp(
            "AudioSource", clip=Asset(CARD_MUSIC), loop=True, volume=0.5)]))
        self.src_reading = music.add(Node("ThirdScreenMusic", comps=[Comp(
            "AudioSource", clip=Asset(READING_MUSIC), loop=True, volume=0.25)]))
        self.src_voice = music.add(Node("ThirdScreenVoice", comps=[Comp(
            "AudioSource", loop=False)]))
        # Sources start only when played, the menu music excepted. The clicks fall on top of
        # the music, so they are kept at half volume for the sum to stay within full scale.
        self.src_click = music.add(Node("ClickSound", comps=[Comp(
            "AudioSource", clip=Asset(CLICK_SOUND), loop=False, volume=0.5)]))
        audio = svc.add(Node("Audio"))
        a_music = audio.add(Node("Music", comps=[Comp("AudioSource", loop=True)]))
        a_voice = audio.add(Node("Voice", comps=[Comp("AudioSource")]))
        a_click = audio.add(Node("Click", comps=[Comp("AudioSource", clip=Asset(CLICK_SOUND),
                                                      volume=0.5)]))
        # The second audio service keeps quiet in the menu: the music manager plays there.
        audio.comps.append(Comp(
            "AudioManagerr", startDelay=2.0, voiceDelay=1.0, mainMenuMusic=Asset(MENU_MUSIC),
            startScreenMusic=Asset(CARD_MUSIC), musicSource=Ref(a_music),
            voiceSource=Ref(a_voice), clickSource=Ref(a_click), canPlayInMenu=False))
        self.audio = audio
        music.comp("MusicManager").fields.update(
            mainMenuMusic=Ref(self.src_menu), secondScreenMusic=Ref(self.src_card),
            thirdScreenMusic=Ref(self.src_reading), thirdScreenVoice=Ref(self.src_voice),
            clickSound=Ref(self.src_click))
        self.flash = svc.add(Node("Flashlight", comps=[
            Comp("FlashlightPlugin"), Comp("FlashlightPluginIos"), Comp("FlashlightController"),
            Comp("IOSFlashLight"), Comp("AndroidFlashlight_deprecated"),
            Comp("FlashlightPluginWrapper")]))
        self.messaging = svc.add(Node("Messaging", comps=[Comp("NotificationDebug")]))
        svc.add(Node("CrashTester", comps=[Comp("CrashlyticsTester")]))
        svc.add(Node("Screen", comps=[Comp("ResolutionManager")]))
        self.language = svc.add(Node("Language", comps=[Comp("LanguageController")]))
        self.platform = svc.add(Node("Platform", comps=[
            Comp("SwipeDetector", detectSwipeAfterRelease=True), Comp("EscapeHandler"),
            Comp("Tester"), Comp("Storymanager"), Comp("ScrollingManager"),
            Comp("GooglePlayServisesFix"), Comp("IconBadgeCountCleaner"), Comp("CircleManager")]))
        self.loader = svc.add(Node("Loader", comps=[
            Comp("AddressablesController", _label="examples"), Comp("SecondFlatScreenLoader")]))
        # A root of its own: it marks its object to survive loads, which takes the whole root
        # along, and under Services a language reload would keep a second set of services.
        shot = Node("ScreenShot", comps=[Comp("ScreenShot")])
        self.crash = crash
        self.roots += [cam, crash, example, svc, shot]

    # -- the canvas

    def canvas_root(self):
        c = Node("Canvas", comps=[Comp("Canvas", referenceResolution=[1080, 1920])])
        self.canvas = c
        self.roots.append(c)
        # The side menu lies under the planets view, which shrinks aside to show it.
        self.side_menu()
        self.menu_view()
        self.title_band()
        self.top_bar()
        self.hint()
        self.card()
        self.preview()
        self.text_screen()
        self.lock()
        self.language_panel()
        self.debug_panel()
        self.focus_ring()
        c.add(Node("CenterPoint", rect=at(540, 960, 10, 10)))
        # Where the planets view, shrunk to half, stands beside the side menu: wholly on the
        # screen, its left edge at the middle.
        c.add(Node("RightPoint", rect=at(810, 960, 10, 10)))
        self.center_point = c.children[-2]
        self.right_point = c.children[-1]

    # the planets view: backgrounds, skies, wheels and both carousels

    def menu_view(self):
        view = self.canvas.add(Node("Menu", rect=stretch(), comps=[
            image(color=INK, raycast=False), Comp("Mask", showMaskGraphic=True)]))
        self.view = view
        bgs = view.add(Node("Backgrounds", rect=stretch()))
        self.backgrounds = []
        for k in range(len(RU_PAGES)):
            b = bgs.add(Node(f"Background{k:02d}", rect=stretch(), comps=[
                image(f"pictures/backgrounds/page-{k % 6}.svg", raycast=False)]))
            self.backgrounds.append(b)
        bgs.comps.append(Comp("BackgroundManager", backgrounds=[Ref(b) for b in self.backgrounds],
                              current=Ref(self.backgrounds[0])))
        self.sky_ru = self.sky(view, "SkyRu", False)
        self.sky_en = self.sky(view, "SkyEn", True)
        planets = view.add(Node("Planets", rect=stretch()))
        self.planets = planets
        self.ru_root, self.ru_wheel, self.ru_circles, self.ru_snap, self.ru_content, \
            self.ru_pages = self.language_menu(planets, "Russian", True)
        self.en_root, self.en_wheel, self.en_circles, self.en_snap, self.en_content, \
            self.en_pages = self.language_menu(planets, "English", False)
        self.big_back = view.add(Node("BigBack", rect=stretch(), active=False, comps=[
            image(color=CLEAR, raycast=True), button()]))

    def sky(self, parent, name, eng):
        sky = parent.add(Node(name, rect=stretch(), active=False))
        circles, clouds = [], []
        spots = [(200, 1500, 700), (880, 1320, 560), (540, 1750, 480), (120, 900, 420),
                 (950, 700, 380)]
        for k, (x, y, d) in enumerate(spots):
            circles.append(sky.add(Node(f"Circle{k}", rect=at(x, y, d, d), comps=[
                image("pictures/sky/circle.svg", raycast=False),
                Comp("Rotatation", Clockwise=k % 2 == 0, Duration=40.0 + 7 * k)])))
        for k in range(5):
            y = 1780 - 170 * k
            w = 520 - 30 * k
            frm, to = [-300.0 + 90 * k, 0.0], [300.0 - 60 * k, 0.0]
            cloud = sky.add(Node(f"Cloud{k}", rect=rect(amin=(0.5, 0), pos=(frm[0], y),
                                                         size=(w, w * 0.5)), comps=[
                image(f"pictures/sky/cloud-{k}.svg", raycast=False)]))
            # CloudMovement drives the anchored position, so give it the y too.
            cloud.comps.append(Comp("CloudMovement", From=[frm[0], y], To=[to[0], y],
                                    Duration=18.0 + 4 * k))
            clouds.append(cloud)
        sky.comps.append(Comp(
            "SkyController", Circles=[Ref(c) for c in circles], Clouds=[Ref(c) for c in clouds],
            SkyPallets=[Asset(need(self.data, f"records/sky/pallet-{k}.sky.json"))
                        for k in range(4)],
            isEng=eng))
        return sky

    def language_menu(self, parent, name, russian):
        root = parent.add(Node(name, rect=stretch(), active=russian))
        wheel = root.add(Node("Wheel", rect=rect(amin=(0.5, 0), pos=(0, WHEEL_Y), size=(10, 10))))
        circles = []
        count = 8 if russian else len(TALES)
        for k in range(count):
            pic = f"pictures/planets/ru-{k}.svg" if russian else f"pictures/planets/en-{TALES[k]}.svg"
            home = RU_PLANET_PAGES[k] if russian else k
            # The wheel stands at a quarter turn per page: turned back by its page's share,
            # a planet is upright on that page and turns about its own middle.
            circles.append(wheel.add(Node(
                f"Planet{k}", prefab="prefabs/menu/planet.prefab.json", active=russian,
                rect=({"pivot": [0.5, 0.5], "size": [RU_PLANET_SIZE, RU_PLANET_SIZE]} if russian
                      else {"pivot": [0.5, PLANET_PIVOT_Y]}),
                rotation=[0, 0, (-90 * home) % 360],
                overrides=[{"path": "", "component": "Image", "fields": {"sprite": Asset(pic)}},
                           {"path": "", "component": "CanvasGroup",
                            "fields": {"alpha": 1.0 if k == 0 else 0.0}}])))
        if russian:
            snow = root.add(Node("Snow", rect=rect(amin=(0.5, 1), pos=(0, -40), size=(1080, 10)),
                                 active=False))
            self.snow = [snow.add(Node("Flakes", rect=stretch(), comps=[Comp(
                "ParticleSystem", emissionRate=14, lifetime=9, startSpeed=190,
                direction=[0, -1], spreadAngle=20, gravity=[0, -10], startSize=34,
                startColor=PAPER, fadeOut=True, shapeWidth=1080, playOnAwake=True,
                maxParticles=160, randomSeed=7)]))]
            self.snow[0].comps.insert(0, image("pictures/sky/snowflake.svg", raycast=False))
        snap = root.add(Node("Carousel", rect=stretch(), comps=[image(color=CLEAR, raycast=True)]))
        pages = RU_PAGES if russian else [("tale", t) for t in TALES]
        content = snap.add(Node("Content", rect=rect(amin=(0, 0.5), pivot=(0, 0.5),
                                                     size=(1080 * len(pages), 1920))))
        snap.comps.append(Comp("ScrollSnap", content=Ref(content), pageWidth=1080,
                               snapSpeed=9))
        made = []
        for k, page in enumerate(pages):
            made.append(self.page(content, k, page, russian))
        return root, wheel, circles, snap, content, made

    def page(self, content, k, page, russian):
        r = rect(amin=(0, 0.5), pos=(540 + 1080 * k, 0), size=(1080, 1920))
        kind = page[0]
        if kind == "tale":
            tale = page[1]
            title = card_title(self.data, tale, english=not russian)
            line = ("Сказка для чтения вслух" if russian else ENGLISH_LINES[tale])
            n = Node(f"Page{k:02d}{tale}", prefab="prefabs/menu/tale-page.prefab.json", rect=r)
            n.tale = tale
            n.overrides += [
                {"path": "Title", "component": "Text", "fields": {"text": title}},
                {"path": "Line", "component": "Text", "fields": {"text": line}},
                {"path": "Play/Label", "component": "Text",
                 "fields": {"text": "Играть" if russian else "Play"}},
            ]
            n.kind = "tale"
        else:
            n = Node(f"Page{k:02d}Info", prefab="prefabs/menu/info-page.prefab.json", rect=r)
            n.overrides += [
                {"path": "Title", "component": "Text", "fields": {"text": page[1]}},
                {"path": "Line", "component": "Text", "fields": {"text": page[2]}},
            ]
            n.kind = kind
            n.tale = None
        content.add(n)
        return n

    # title band (the "main" screen of the menu states) and the list header

    def title_band(self):
        band = self.canvas.add(Node("TitleBand", rect=rect(amin=(0, 1), amax=(1, 1),
                                                           pivot=(0.5, 1), size=(0, 260)),
                                    comps=[Comp("CanvasGroup")]))
        self.title = band
        band.add(Node("Shade", rect=stretch(), comps=[image(color=SHADE, raycast=False)]))
        self.start_text = band.add(Node("StartText", rect=at(540, 150, 820, 120), comps=[
            text("Сказки у лампы", 72, GLOW, bold=True)]))
        # A halo only: the start button on it takes the press.
        self.glow = band.add(Node("Glow", rect=at(540, 50, 340, 120), comps=[
            image("pictures/sky/circle.svg", raycast=False), button()]))
        self.start_button = band.add(label_button("StartButton", at(540, 50, 300, 84),
                                                  "Сказки", size=38))
        header = self.canvas.add(Node("ListHeader", rect=rect(amin=(0, 1), amax=(1, 1),
                                                             pivot=(0.5, 1), size=(0, 200)),
                                      active=False, comps=[Comp("CanvasGroup", alpha=0.0)]))
        self.list_header = header
        header.add(Node("Shade", rect=stretch(), comps=[image(color=SHADE, raycast=False)]))
        self.list_back = header.add(icon_button("Back", at(110, 100, 130, 130),
                                                "pictures/ui/back.svg"))
        self.list_caption = header.add(Node("Caption", rect=at(540, 100, 700, 100), comps=[
            text("Выберите сказку", 52, PAPER, bold=True)]))

    def top_bar(self):
        bar = self.canvas.add(Node("TopBar", rect=rect(amin=(0, 0), amax=(1, 0), pivot=(0.5, 0),
                                                       size=(0, 200)),
                                   comps=[Comp("CanvasGroup")]))
        self.top = bar
        self.menu_button = bar.add(icon_button("MenuButton", at(110, 100, 130, 130),
                                               "pictures/ui/menu.svg"))
        # LanguageButton swaps the button's own picture, so no glyph may lie over it.
        self.lang_button = bar.add(Node("LanguageButton", rect=at(970, 100, 130, 130), comps=[
            image("pictures/ui/language-ru.svg", raycast=True), button()]))
        self.lang_button.comps += [
            Comp("LanguageButton", Eng=Asset("pictures/ui/language-en.svg"),
                 Rus=Asset("pictures/ui/language-ru.svg")),
            Comp("LanguageButtonAnimation"), Comp("ScalePancher")]
        self.rate_button = bar.add(icon_button("RateButton", at(830, 100, 110, 110),
                                               "pictures/ui/star.svg"))
        self.arrow = bar.add(Node("Arrow", rect=at(540, 100, 120, 120), comps=[
            image("pictures/ui/page-turn.svg", raycast=False, type="Filled",
                  fillMethod="Horizontal", fillAmount=0.0),
            Comp("ArrowController")]))
        self.arrow.comp("ArrowController").fields["img"] = Ref(self.arrow)

    def side_menu(self):
        # As wide as the half of the screen the shrunk planets view leaves free.
        side = self.canvas.add(Node("SideMenu", rect=rect(amin=(0, 0), amax=(0, 1),
                                                         pivot=(0, 0.5), size=(520, 0))))
        self.side = side
        # The title band and the list header stay up while the side menu is open, so nothing
        # of the side menu may reach into the top 260 px: their buttons would cover it. The
        # way back sits over the planets, which the side menu moves to the right.
        self.back_to_planets = self.canvas.add(icon_button(
            "BackToPlanets", at(855, 1560, 120, 120), "pictures/ui/back.svg"))
        entries = []
        # Up to 1640, under the title band; three lines of the longest title fit a plate.
        tales = side.add(Node("Tales", rect=at(30, 944, 460, 696, pivot=(0, 0)), comps=[
            image("pictures/ui/panel.svg", raycast=False)]))
        grid = tales.add(Node("Grid", rect=stretch((14, 14, 14, 14)), comps=[
            Comp("GridLayoutGroup", cellSize=[208, 124], spacing=[16, 12],
                 constraint="FixedColumnCount", constraintCount=2)]))
        self.side_tales = []
        for t in TALES:
            b = grid.add(label_button(f"Tale{t}", at(0, 0, 208, 124),
                                      card_title(self.data, t), size=24, inset=(12, 6, 12, 6)))
            b.tale = t
            self.side_tales.append(b)
        entries.append(tales)
        # Left-aligned with the tale panel above, at x 30 like it.
        entry = lambda y: at(30, y, 460, 90, pivot=(0, 0.5))
        self.side_language = side.add(label_button("Language", entry(885), "Язык / Language",
                                                   size=36))
        self.side_rate = side.add(label_button("Rate", entry(785), "Оценить", size=36))
        self.side_shop = side.add(label_button("Shop", entry(685), "Магазин", size=36))
        self.side_social = side.add(label_button("Social", entry(585), "Мы в сети", size=36))
        self.side_debug = side.add(label_button("Service", entry(485), "Служебное", size=36))
        video = side.add(Node("Video", rect=at(30, 60, 460, 259, pivot=(0, 0)), comps=[
            image(color="#ffffffff", raycast=False)]))
        video.comps += [Comp("VideoPlayer", clip=Asset(MENU_VIDEO), isLooping=False,
                             playOnAwake=False, targetImage=Ref(video)),
                        Comp("MenuVideo", videoPlayer=Ref(video))]
        self.menu_video = video
        entries += [self.side_language, self.side_rate, self.side_shop, self.side_social,
                    self.side_debug, video]
        self.menu_stuff = entries

    def hint(self):
        # Over the pages it is about, inside the planets view: when the view moves aside for
        # the side menu, the hand goes with it instead of hiding the menu's words.
        hint = self.view.add(Node("Hint", rect=stretch(), active=False))
        self.hint_from = hint.add(Node("From", rect=at(860, 620, 10, 10)))
        self.hint_to = hint.add(Node("To", rect=at(260, 620, 10, 10)))
        self.hint_hand = hint.add(Node("Hand", rect=at(860, 620, 200, 200), comps=[
            image("pictures/ui/hand.svg", raycast=False), Comp("CanvasGroup", alpha=0.0)]))

    # the tale card

    def card(self):
        card = self.canvas.add(Node("Card", rect=stretch(), active=False, comps=[
            Comp("CanvasGroup"), Comp("UiTransitionEffect")]))
        self.card_node = card
        # The panel's rounded corners show this, not the menu, so a covered menu draws nothing.
        card.add(Node("Backdrop", rect=stretch(), comps=[image(color=INK, raycast=False)]))
        self.card_bg = card.add(Node("Background", rect=stretch(), comps=[
            image("pictures/ui/panel.svg", raycast=True), Comp("CanvasGroup"), Comp("Fader")]))
        self.card_top_target = card.add(Node("TopTarget", rect=rect(
            amin=(0.5, 1), pivot=(0.5, 1), pos=(0, -40), size=(1000, 667))))
        self.card_mask = card.add(Node("TopMask", rect=rect(
            amin=(0.5, 1), pivot=(0.5, 1), pos=(0, -40), size=(1000, 0)), comps=[
            image(color="#ffffffff", raycast=False), Comp("Mask", showMaskGraphic=False)]))
        self.card_mask.comps.append(Comp("HeightChanger", target=Ref(self.card_top_target),
                                         rectTransform=Ref(self.card_mask)))
        self.card_top = self.card_mask.add(Node("Top", rect=rect(
            amin=(0.5, 1), pivot=(0.5, 1), size=(1000, 667)), comps=[image(raycast=False)]))
        # Two lines of the longest title fit.
        self.card_title = card.add(Node("Title", rect=rect(amin=(0.5, 1), pos=(0, -790),
                                                           size=(960, 150)), comps=[
            text("", 60, INK, bold=True, rich=True), Comp("CanvasGroup"), Comp("Fader")]))
        self.card_desc = card.add(Node("Description", rect=rect(amin=(0.5, 1), pos=(0, -985),
                                                                size=(940, 210)), comps=[
            text("", 38, INK), Comp("CanvasGroup"), Comp("Fader")]))
        badges = []
        # Each figure says what it counts, in a word over its plate.
        for k, (name, word) in enumerate([("Time", "Время"), ("Figures", "Фигурки"),
                                          ("Players", "Игроки")]):
            badge = card.add(Node(f"{name}Badge", rect=rect(amin=(0.5, 1),
                                                             pos=(-300 + 300 * k, -1195),
                                                             size=(260, 100)), comps=[
                image("pictures/ui/button-plate.svg", raycast=False)]))
            badges.append(badge.add(Node(name, rect=stretch((12, 8, 12, 8)), comps=[
                text("", 38, INK, bold=True, rich=True)])))
            badge.add(Node("Caption", rect=rect(amin=(0.5, 1), pivot=(0.5, 0), pos=(0, 2),
                                                size=(290, 42)),
                           comps=[text(word, 30, INK, bold=True), Comp("Localize", term=word)]))
        self.card_time, self.card_figures, self.card_players = badges
        # Between the badges (down to 635) and the figures (up to about 360).
        self.card_play = card.add(icon_button("Play", rect(amin=(0.5, 0), pos=(0, 530),
                                                              size=(200, 200)),
                                              "pictures/ui/play.svg"))
        self.card_back = card.add(icon_button("Back", rect(amin=(0, 1), pos=(100, -100),
                                                              size=(130, 130)),
                                              "pictures/ui/back.svg"))

    # the older preview

    def preview(self):
        # The controller stays active, so it starts with the scene and records where the
        # pictures sit before the first opening; the screen below it opens and closes.
        self.pv_ctl = self.canvas.add(Node("PreviewController"))
        pv = self.canvas.add(Node("Preview", rect=stretch(), active=False, comps=[
            Comp("CanvasGroup")]))
        self.pv = pv
        self.pv_bg = pv.add(Node("Background", rect=stretch(), comps=[image(raycast=True)]))
        panel = pv.add(Node("Panel", rect=stretch()))
        self.pv_panel = panel
        # Top to bottom: cloud behind the characters, description, cast caption, heroes,
        # and the two play buttons on the dark ground of the background.
        self.pv_cloud = panel.add(Node("Cloud", rect=rect(amin=(0.5, 1), pos=(0, -280),
                                                          size=(600, 300)),
                                       comps=[image(raycast=False)]))
        self.pv_chars = panel.add(Node("Characters", rect=rect(amin=(0.5, 1), pos=(0, -660),
                                                               size=(1000, 700)),
                                       comps=[image(raycast=False)]))
        self.pv_desc = panel.add(Node("Description", rect=rect(amin=(0.5, 1), pos=(0, -1160),
                                                               size=(940, 200)),
                                      comps=[text("", 38, INK)]))
        self.pv_roles = panel.add(Node("InRoles", rect=rect(amin=(0.5, 1), pos=(0, -1320),
                                                            size=(940, 60)),
                                       comps=[text("В ролях:", 40, INK, bold=True)]))
        # AutoCell makes the cells a 3.52nd of the grid's shorter side: 500 gives six heroes
        # of 142 in one row under the caption.
        heroes = panel.add(Node("Heroes", rect=rect(amin=(0.5, 1), pivot=(0.5, 1),
                                                   pos=(0, -1375), size=(940, 500))))
        self.pv_heroes = heroes
        heroes.comps += [Comp("GridLayoutGroup", cellSize=[142, 142], spacing=[14, 14],
                              constraint="FixedColumnCount", constraintCount=6,
                              childAlignment="UpperCenter")]
        hero = heroes.add(Node("Hero", rect=at(0, 0, 130, 130), active=False, comps=[
            Comp("AspectRatioFitter")]))
        self.pv_hero = hero
        hero_img = hero.add(Node("Image", rect=stretch((0, 30, 0, 0)),
                                 comps=[image(raycast=False, preserveAspect=True)]))
        # The names stand on a dark plate: the hills behind them are as dark as the ink.
        hero.add(Node("NamePlate", rect=rect(amin=(0.5, 0), pivot=(0.5, 0), size=(170, 36)),
                      comps=[image(color=SHADE, raycast=False)]))
        hero_name = hero.add(Node("Name", rect=rect(amin=(0.5, 0), pivot=(0.5, 0),
                                                    size=(170, 36)),
                                  comps=[text("", 24, PAPER)]))
        hero.comps.append(Comp("Hero", heroName=Ref(hero_name), heroImage=Ref(hero_img),
                               aspectRatioFitter=Ref(hero)))
        heroes.comps.append(Comp("AutoCell", rect=Ref(heroes), glg=Ref(heroes)))
        self.pv_play = panel.add(icon_button("Play", rect(amin=(0.5, 0), pos=(-140, 190),
                                                           size=(200, 200)),
                                             "pictures/ui/play.svg"))
        self.pv_play_text = panel.add(icon_button("PlayText", rect(amin=(0.5, 0),
                                                                    pos=(140, 190),
                                                                    size=(200, 200)),
                                                  "pictures/ui/text.svg"))
        self.pv_close = pv.add(icon_button("Close", rect(amin=(0, 1), pos=(100, -100),
                                                          size=(130, 130)),
                                           "pictures/ui/close.svg"))
        points = pv.add(Node("Points", rect=stretch()))
        self.pv_points = [points.add(Node(f"Point{k}", rect=at(x, y, 10, 10)))
                          for k, (x, y) in enumerate([(100, 300), (980, 2400), (540, -400)])]

    # the reading screen: scrolling text or slides

    def text_screen(self):
        ts = self.canvas.add(Node("TextScreen", rect=stretch(), active=False, comps=[
            Comp("CanvasGroup", alpha=0.0)]))
        self.ts = ts
        ts.add(Node("Backdrop", rect=stretch(), comps=[image(color=INK, raycast=False)]))
        reading = ts.add(Node("Reading", rect=stretch(), comps=[
            image("pictures/ui/panel.svg", raycast=True), Comp("CanvasGroup")]))
        self.reading = reading
        self.story_bg = reading.add(Node("StoryBackground", rect=stretch((30, 30, 30, 30)),
                                         comps=[image(color="#f6e6c8ff", raycast=False)]))
        self.text_trick = reading.add(Node("TextTrick", rect=stretch((60, 260, 60, 200)),
                                           comps=[image(color="#ffffff20", raycast=False)]))
        scroll_mode = reading.add(Node("ScrollMode", rect=stretch()))
        self.scroll_mode = scroll_mode
        # Above the row of controls and their words, which keep to the bottom 250.
        view = scroll_mode.add(Node("ScrollView", rect=stretch((70, 270, 110, 210)), comps=[
            image(color="#ffffff01", raycast=True), Comp("Mask", showMaskGraphic=False)]))
        # The text is the scrolled content itself: a fitter sizes only the object whose text it
        # is, and a taller text in a fixed box would be cut off at the top or the bottom.
        content = view.add(Node("StoryText", rect=rect(amin=(0, 1), amax=(1, 1), pivot=(0.5, 1),
                                                       size=(-20, 4000)), comps=[
            text("", 46, INK, align="UpperLeft", rich=True, raycast=True)]))
        self.story_text = content
        self.story_text.comps.append(Comp("AlignmentSetup"))
        content.comps.append(Comp("ContentSizeFitter", verticalFit="PreferredSize"))
        bar = scroll_mode.add(Node("Scrollbar", rect=rect(amin=(1, 0), amax=(1, 1),
                                                          pivot=(1, 0.5), pos=(-50, 0),
                                                          size=(40, -540)), comps=[
            image("pictures/ui/slider-track.svg", raycast=True)]))
        handle = bar.add(Node("Handle", rect=stretch(), comps=[
            image("pictures/ui/slider-handle.svg", raycast=True)]))
        bar.comps.append(Comp("Scrollbar", value=1.0, size=0.1, direction="BottomToTop",
                              handleRect=Ref(handle)))
        self.scrollbar = bar
        self.scroll_view = view
        view.comps += [Comp("ScrollRect", content=Ref(content), viewport=Ref(view),
                            horizontal=False, vertical=True, verticalScrollbar=Ref(bar))]
        # reading controls along the bottom, in one row that closes up over what a language
        # leaves out; each says what it does in a word under it
        ctl = scroll_mode.add(Node("Controls", rect=rect(amin=(0, 0), amax=(1, 0),
                                                         pivot=(0.5, 0), size=(0, 250)), comps=[
            Comp("GridLayoutGroup", cellSize=[130, 130], spacing=[30, 0],
                 constraint="FixedRowCount", constraintCount=1, childAlignment="UpperCenter")]))
        self.controls = ctl
        self.auto_run = ctl.add(caption(icon_button("AutoScrollRun", at(0, 0, 130, 130),
                                                    "pictures/ui/auto-scroll.svg", active=False),
                                        "Листать"))
        self.auto_stop = ctl.add(caption(icon_button("AutoScrollStop", at(0, 0, 130, 130),
                                                     "pictures/ui/pause.svg", active=False),
                                         "Пауза"))
        voice = ctl.add(Node("Voice", rect=at(0, 0, 130, 130),
                             comps=[Comp("MuteVoiceButtonState")]))
        self.voice_group = voice
        self.voice_mute = voice.add(caption(icon_button("VoiceMute", stretch(),
                                                        "pictures/ui/voice.svg", active=False),
                                            "Голос"))
        self.voice_unmute = voice.add(caption(icon_button("VoiceUnmute", stretch(),
                                                          "pictures/ui/mute.svg", active=False),
                                              "Голос"))
        self.voice_slider = self.sound_slider(ctl, "VoiceVolume", "Voice", at(0, 0, 130, 130))
        # The narrator's volume goes with the narrator: outside Russian both leave the row.
        self.voice_slider.comps.append(Comp("MuteVoiceButtonState"))
        self.music_mute = ctl.add(caption(icon_button("MusicMute", at(0, 0, 130, 130),
                                                      "pictures/ui/music.svg"), "Музыка"))
        self.music_unmute = ctl.add(caption(icon_button("MusicUnmute", at(0, 0, 130, 130),
                                                        "pictures/ui/mute.svg", active=False),
                                            "Музыка"))
        self.music_slider = self.sound_slider(ctl, "MusicVolume", "Music", at(0, 0, 130, 130))
        self.flash_off = ctl.add(caption(icon_button("FlashOff", at(0, 0, 130, 130),
                                                     "pictures/ui/lamp-on.svg", active=False),
                                         "Лампа"))
        self.flash_on = ctl.add(caption(icon_button("FlashOn", at(0, 0, 130, 130),
                                                    "pictures/ui/lamp-off.svg", active=False),
                                        "Лампа"))
        # slides
        slide_mode = ts.add(Node("SlideMode", rect=stretch(), active=False))
        self.slide_mode = slide_mode
        sr = slide_mode.add(Node("SlideReader", rect=stretch(), active=False, comps=[
            image("pictures/ui/panel.svg", raycast=True)]))
        self.slide_reader = sr
        self.slide_text = sr.add(Node("SlideText", rect=stretch((90, 420, 90, 260)), comps=[
            text("", 52, INK, align="MiddleCenter", rich=True, raycast=True)]))
        self.slide_prev = sr.add(icon_button("Prev", at(150, 250, 170, 170),
                                             "pictures/ui/page-back.svg"))
        self.slide_next = sr.add(icon_button("Next", at(930, 250, 170, 170),
                                             "pictures/ui/page-turn.svg"))
        self.slide_waves = sr.add(icon_button("VoiceWaves", at(540, 250, 190, 190),
                                              "pictures/ui/voice.svg", active=False))
        self.slide_silence = sr.add(icon_button("VoiceSilence", at(540, 250, 190, 190),
                                                "pictures/ui/play.svg"))
        self.text_close = ts.add(icon_button("Close", rect(amin=(1, 1), pos=(-100, -100),
                                                            size=(130, 130)),
                                             "pictures/ui/close.svg"))
        # In its place while the text was opened from the older preview.
        self.text_close_older = ts.add(icon_button(
            "CloseToPreview", rect(amin=(1, 1), pos=(-100, -100), size=(130, 130)),
            "pictures/ui/close.svg", active=False))

    def sound_slider(self, parent, name, kind, r):
        box = parent.add(Node(name, rect=r))
        collapsed = box.add(caption(icon_button("Open", stretch(),
                                                "pictures/ui/music.svg" if kind == "Music"
                                                else "pictures/ui/voice.svg"),
                                    "Музыка ±" if kind == "Music" else "Голос ±"))
        # Opened, it stands over the text, wholly inside it, from just above the row.
        sl = box.add(Node("Slider", rect=rect(amin=(0.5, 1), pivot=(0.5, 0), pos=(0, 24),
                                              size=(70, 520)), scale=[0, 0, 1]))
        track = sl.add(Node("Track", rect=stretch((20, 0, 20, 0)), comps=[
            image("pictures/ui/slider-track.svg", raycast=True)]))
        fill = sl.add(Node("Fill", rect=stretch((24, 0, 24, 0)), comps=[
            image(color=AMBER, raycast=False)]))
        handle = sl.add(Node("Handle", rect=rect(amin=(0.5, 0.5), size=(70, 70)), comps=[
            image("pictures/ui/slider-handle.svg", raycast=True)]))
        fake = sl.add(Node("Fake", rect=rect(amin=(0.5, 0.5), size=(80, 80)), active=False,
                           comps=[image("pictures/ui/button-plate.svg", raycast=False)]))
        # On a plate of its own: it floats over the page and the words on it.
        sl.add(Node("PercentPlate", rect=rect(amin=(0.5, 1), pivot=(0.5, 0), pos=(0, 10),
                                              size=(160, 60)),
                    comps=[image("pictures/ui/button-plate.svg", raycast=False)]))
        pct = sl.add(Node("Percent", rect=rect(amin=(0.5, 1), pivot=(0.5, 0), pos=(0, 10),
                                               size=(160, 60)),
                          comps=[text("", 34, INK, bold=True), Comp("Volume")]))
        setter = "SetThirdScreenMusicVolume" if kind == "Music" else "SetThirdScreenVoiceVolume"
        sl.comps += [
            Comp("Slider", minValue=0.0, maxValue=1.0, value=1.0, direction="BottomToTop",
                 fillRect=Ref(fill), handleRect=Ref(handle),
                 onValueChanged=[Bind(self.music, "MusicManager", setter),
                                 Bind(pct, "Volume", "SetVolume")]),
            Comp("SoundSlider", MusicManager=Ref(self.music), SoundToControl=kind,
                 CollapsedButton=Ref(collapsed), FakeButton=Ref(fake), Handle=Ref(handle),
                 TimeToHide=5.0)]
        collapsed.comp("Button").fields["onClick"].append(Bind(sl, "SoundSlider", "Show"))
        box.slider = sl
        box.track = track
        return box

    def lock(self):
        lock = self.canvas.add(Node("Lock", rect=stretch(), active=False, comps=[
            image(color="#1d120cd0", raycast=True)]))
        self.lock_text = lock.add(Node("LockText", rect=rect(amin=(0.5, 0.5), size=(900, 260)),
                                       comps=[text("", 64, PAPER, bold=True)]))
        lock.comps.append(Comp("LockScreen", lockText=Ref(self.lock_text)))
        self.lock_node = lock

    def language_panel(self):
        dim = self.canvas.add(Node("LanguageDim", rect=stretch(), active=False, comps=[
            image(color="#1d120c00", raycast=True), button()]))
        # The panel slides to an anchored position 35.1 below the edge; its pivot lies 50 under
        # its lower edge, so in place the whole panel is on the screen.
        panel = self.canvas.add(Node("LanguagePanel", rect=rect(
            amin=(0.5, 0), pivot=(0.5, -0.1), pos=(0, -535.1), size=(1000, 500)), comps=[
            image("pictures/ui/panel.svg", color="#ffffff00", raycast=True)]))
        panel.comps.append(Comp("LanguagePanel", lockScreen=Ref(dim)))
        self.lang_dim, self.lang_panel = dim, panel
        panel.add(Node("Caption", rect=rect(amin=(0.5, 1), pos=(0, -80), size=(900, 80)),
                       comps=[text("Язык / Language", 50, INK, bold=True)]))
        # Each language by its own name under its picture.
        self.lang_ru = panel.add(caption(icon_button("Russian", rect(amin=(0.5, 0),
                                                                     pos=(-200, 230),
                                                                     size=(200, 200)),
                                                     "pictures/ui/language-ru.svg"),
                                         "Русский", size=40, localize=False))
        self.lang_en = panel.add(caption(icon_button("English", rect(amin=(0.5, 0),
                                                                     pos=(200, 230),
                                                                     size=(200, 200)),
                                                     "pictures/ui/language-en.svg"),
                                         "English", size=40, localize=False))
        for b, lang in ((self.lang_ru, "Russian"), (self.lang_en, "English")):
            b.comps.append(Comp("LanguageButtonAnimation", UpAnimationEnded=[
                Bind(self.language, "LanguageController", "ChangeLanguageTo", lang),
                Bind(panel, "LanguagePanel", "Hide")]))

    def debug_panel(self):
        dbg = self.canvas.add(Node("Service", rect=stretch((60, 200, 60, 200)), active=False,
                                   comps=[image("pictures/ui/panel.svg", raycast=True)]))
        self.debug = dbg
        self.token_field = dbg.add(Node("Token", rect=rect(amin=(0.5, 1), pos=(0, -110),
                                                           size=(860, 90)),
                                        comps=[image(color="#ffffffff", raycast=True)]))
        token_text = self.token_field.add(Node("Text", rect=stretch((12, 6, 12, 6)),
                                               comps=[text("", 28, INK, align="MiddleLeft")]))
        self.token_field.comps.append(Comp("InputField", textComponent=Ref(token_text),
                                           readOnly=True))
        self.crash_log = dbg.add(Node("CrashLog", rect=rect(amin=(0.5, 1), pos=(0, -210),
                                                            size=(860, 70)),
                                      comps=[text("", 28, INK, align="MiddleLeft")]))
        self.banner = dbg.add(Node("Banner", rect=rect(amin=(0.5, 1), pos=(0, -290),
                                                       size=(860, 60)), active=False,
                                   comps=[text("Добро пожаловать в театр!", 32, INK)]))
        self.click_target = dbg.add(Node("Hidden", rect=at(0, 0, 1, 1), active=False, comps=[
            button(Bind(self.music, "MusicManager", "PlayClickSound"))]))
        self.debug_grid = dbg.add(Node("Buttons", rect=stretch((30, 30, 30, 360)), comps=[
            Comp("GridLayoutGroup", cellSize=[300, 90], spacing=[12, 12],
                 constraint="FixedColumnCount", constraintCount=3)]))
        self.debug_close = dbg.add(icon_button("Close", rect(amin=(1, 1), pos=(-70, -70),
                                                              size=(110, 110)),
                                               "pictures/ui/close.svg"))

    def focus_ring(self):
        # Over everything, taking no taps: a dark frame with a lamp-lit line inside it, seen
        # on the light pages and the dark ones alike.
        ring = self.canvas.add(Node("FocusRing", rect=at(540, 960, 100, 100), active=False))
        for inset, thick, colour in ((0, 18, INK), (5, 8, GLOW)):
            edges = {"Top": rect(amin=(0, 1), amax=(1, 1), pivot=(0.5, 1), pos=(0, -inset),
                                 size=(-2 * inset, thick)),
                     "Bottom": rect(amin=(0, 0), amax=(1, 0), pivot=(0.5, 0), pos=(0, inset),
                                    size=(-2 * inset, thick)),
                     "Left": rect(amin=(0, 0), amax=(0, 1), pivot=(0, 0.5), pos=(inset, 0),
                                  size=(thick, -2 * inset)),
                     "Right": rect(amin=(1, 0), amax=(1, 1), pivot=(1, 0.5), pos=(-inset, 0),
                                   size=(thick, -2 * inset))}
            for side, r in edges.items():
                ring.add(Node(f"{side}{'Line' if inset else 'Frame'}", rect=r,
                              comps=[image(color=colour, raycast=False)]))
        self.ring = ring

    def debug_button(self, label, *bindings):
        b = label_button(f"B{len(self.debug_grid.children):02d}", at(0, 0, 300, 90), label,
                         *bindings, size=22)
        self.debug_grid.add(b)
        return b

    # -- the menu's own words, outside either language's pages, follow the language

    def localize_chrome(self):
        texts = [self.start_text, self.start_button.children[0],
                 self.list_caption, self.pv_roles]
        texts += [b.children[0] for b in self.side_tales]
        texts += [e.children[0] for e in (self.side_language, self.side_rate, self.side_shop,
                                         self.side_social, self.side_debug)]
        for n in texts:
            n.comps.append(Comp("Localize", term=n.comp("Text").fields["text"]))

    # -- wiring: the references and bindings that tie the parts together

    def wire(self):
        ru_tales = [p for p in self.ru_pages if p.kind == "tale"]
        en_tales = self.en_pages
        planet_ui = Comp(
            "PlanetUIManager",
            planetsCenter=Ref(self.ru_wheel), engPlanetsCenter=Ref(self.en_wheel),
            content=Ref(self.ru_content), contentEng=Ref(self.en_content), contentStep=1080.0,
            canvasRectTransform=Ref(self.canvas),
            backgrounds=[Ref(b) for b in self.backgrounds],
            circles=[Ref(c) for c in self.ru_circles],
            talesPriwiew=self.previews(),
            secondScreen=Ref(self.pv_ctl), firstScreens=[Ref(p) for p in ru_tales],
            englishFirstScreens=[Ref(p) for p in en_tales], lockScreen=Ref(self.lock_node),
            russianRoot=Ref(self.ru_root), englishRoot=Ref(self.en_root),
            russianScrollSnap=Ref(self.ru_snap), englishScrollSnap=Ref(self.en_snap),
            russianSky=Ref(self.sky_ru), englishSky=Ref(self.sky_en),
            englshCircles=[Ref(c) for c in self.en_circles], showEnglish=False,
            snowPS=[Ref(s) for s in self.snow], secondScreenFlat=Ref(self.card_node),
            secondScreenFlatDatas=[Asset(f"records/cards/{t}.card.json") for t in TALES],
            engSecondScreenFlatDatas=[Asset(f"records/cards/{t} eng.card.json") for t in TALES],
            thirdScreenFlat=Ref(self.slide_reader), skyController=Ref(self.sky_ru),
            firstScreenButtonsToHide=[Ref(self.top), Ref(self.title)],
            rateUsAddress=RATE_US, shopAddress=SHOP, socialAddress=SOCIAL)
        self.view.comps.append(planet_ui)
        for sky in (self.sky_ru, self.sky_en):
            sky.comp("SkyController").fields["PlanetUIManager"] = Ref(self.view)

        # tale pages: play loads the tale and picks the reader for it
        for p in ru_tales + en_tales:
            self.play_bindings(p, p.tale, "Play")
            self.story_buttons.append((p, "Play"))
        for p in self.ru_pages:
            if p.kind == "shop":
                self.info_button(p, "Магазин", Bind(self.view, "PlanetUIManager", "OnGoToStore"))
            elif p.kind == "social":
                self.info_button(p, "Открыть", Bind(self.view, "PlanetUIManager", "OnInsta"))
        for b in self.side_tales:
            b.comp("Button").fields["onClick"] += self.load_bindings(b.tale)

        story = self.story
        story.comp("StoryController").fields["storyViewer"] = Ref(self.reading)
        story.comp("AddressableStoryLoader").fields["storyController"] = Ref(story)
        self.texts.comp("TextManager")

        self.wire_reading()
        self.wire_card()
        self.wire_preview()
        self.wire_menu_states()
        self.wire_legacy()
        self.wire_misc()
        self.wire_keys()

    def wire_keys(self):
        # Each key presses the first of its buttons a tap could press: the topmost screen's.
        keys = self.platform.comp("EscapeHandler").fields
        keys["backButtons"] = [Ref(b) for b in (
            self.debug_close, self.lang_dim, self.pv_close, self.text_close_older,
            self.text_close, self.card_back, self.back_to_planets, self.list_back)]
        keys["previousButtons"] = [Ref(self.slide_prev)]
        keys["nextButtons"] = [Ref(self.slide_next)]
        keys["pauseButtons"] = [Ref(b) for b in (self.auto_stop, self.auto_run, self.slide_waves,
                                                 self.slide_silence)]
        keys["carousels"] = [Ref(self.ru_snap), Ref(self.en_snap)]
        self.platform.comps.append(Comp("KeyboardFocus", ring=Ref(self.ring)))

    def load_bindings(self, tale):
        slides = tale in SLIDE_TALES
        return [Bind(self.story, "StoryController", "LoadStory", tale),
                set_active(self.slide_mode, slides), set_active(self.scroll_mode, not slides)]

    def play_bindings(self, page, tale, child):
        page.overrides.append({"path": child, "component": "Button",
                               "fields": {"onClick": self.load_bindings(tale) + [
                                   Bind(self.music, "MusicManager", "PlayClickSound")]}})

    def info_button(self, page, label, binding):
        page.overrides += [
            {"path": "Action", "active": True},
            {"path": "Action/Label", "component": "Text", "fields": {"text": label}},
            {"path": "Action", "component": "Button", "fields": {"onClick": [binding]}}]

    def previews(self):
        out = []
        folder = os.path.join(self.data, "records", "previews")
        for name in sorted(os.listdir(folder)) if os.path.isdir(folder) else []:
            if not name.endswith(".preview.json"):
                continue
            rec = read_json(os.path.join(folder, name))
            if "fields" in rec:
                rec = rec["fields"]
            rec = {k: v for k, v in rec.items()}
            out.append(rec)
        out.sort(key=lambda r: r.get("id", ""))
        return out

    def wire_reading(self):
        viewer_bind = lambda call: Bind(self.reading, "StoryViewer", call)
        self.reading.comps.append(Comp(
            "StoryViewer",
            components={"storyText": Ref(self.story_text), "textBackground": Ref(self.reading),
                         "backgroundForTextTrick": Ref(self.text_trick),
                         "storyBackground": Ref(self.story_bg),
                         "startAutoScroll": Ref(self.auto_run),
                         "pauseAutoScroll": Ref(self.auto_stop),
                         "scrollRect": Ref(self.scroll_view), "scroll": Ref(self.scrollbar)},
            voiceMute=Ref(self.voice_mute), voiceUnmute=Ref(self.voice_unmute),
            musicMute=Ref(self.music_mute), musicUnmute=Ref(self.music_unmute),
            autoScrolRun=Ref(self.auto_run), autoScrolstop=Ref(self.auto_stop)))
        onclick = lambda n: n.comp("Button").fields["onClick"]
        onclick(self.auto_run).append(viewer_bind("StartAutoscroll"))
        onclick(self.auto_stop).append(viewer_bind("StopAutoscroll"))
        onclick(self.voice_mute).extend([viewer_bind("MuteVoice"),
                                         set_active(self.voice_unmute, True),
                                         set_active(self.voice_mute, False)])
        onclick(self.voice_unmute).extend([viewer_bind("UnmuteVoice"),
                                           set_active(self.voice_mute, True),
                                           set_active(self.voice_unmute, False)])
        onclick(self.music_mute).extend([viewer_bind("MuteMusic"),
                                         set_active(self.music_unmute, True),
                                         set_active(self.music_mute, False)])
        onclick(self.music_unmute).extend([viewer_bind("UnmuteMusic"),
                                           set_active(self.music_mute, True),
                                           set_active(self.music_unmute, False)])
        self.scroll_view.comps.append(Comp("EventTrigger", triggers=[
            {"eventID": "PointerDown", "callback": [viewer_bind("OnPointerDown")]},
            {"eventID": "PointerUp", "callback": [viewer_bind("OnPointerUp")]},
            {"eventID": "Scroll", "callback": [viewer_bind("OnWheel")]}]))
        self.story_text.comps.append(Comp("LinkHandler", text=Ref(self.story_text), linkIds=[
            {"id": "theatre", "link": SOCIAL}, {"id": "shop", "link": SHOP}]))
        self.slide_text.comps.append(Comp("LinkHandler", text=Ref(self.slide_text), linkIds=[
            {"id": "theatre", "link": SOCIAL}, {"id": "shop", "link": SHOP}]))
        self.slide_reader.comps.append(Comp(
            "ThirdScreenFlat", privSlide=Ref(self.slide_prev), nextSlide=Ref(self.slide_next),
            voiceButtonWaves=Ref(self.slide_waves), voiceButtonSilence=Ref(self.slide_silence),
            textOutput=Ref(self.slide_text)))
        # Closing the text: back to the card with its music, the lamp off, the sky to the menu.
        onclick(self.text_close).extend([
            Bind(self.slide_reader, "ThirdScreenFlat", "Hide"),
            Bind(self.card_node, "SecondScreenFlat", "ShowFromThirdScreen"),
            Bind(self.canvas, "MainMenuAnimator", "TurnOffFlash")])
        # From the older preview the text closes onto the preview: there is no card to bring
        # back, and one shown under the preview would ghost over the menu when it closes.
        onclick(self.text_close_older).extend([
            Bind(self.slide_reader, "ThirdScreenFlat", "Hide"),
            Bind(self.canvas, "Animator", "Play", "TextToList"),
            Bind(self.canvas, "MainMenuAnimator", "TurnOffFlash")])

    def open_text_bindings(self):
        return [Bind(self.reading, "StoryViewer", "ResetParams"),
                set_active(self.reading, True),
                Bind(self.reading, "CanvasGroup", "SetAlpha", 1.0),
                set_active(self.music_mute, True), set_active(self.music_unmute, False),
                Bind(self.slide_reader, "ThirdScreenFlat", "Show"),
                Bind(self.music, "MusicManager", "PlayThirdScreen"),
                set_active(self.text_close, True), set_active(self.text_close_older, False)]

    def wire_card(self):
        c = self.card_node
        c.comps.insert(0, Comp(
            "SecondScreenFlat", topImage=Ref(self.card_top), topImageMask=Ref(self.card_mask),
            playButton=Ref(self.card_play), title=Ref(self.card_title),
            description=Ref(self.card_desc), time=Ref(self.card_time),
            figuresCount=Ref(self.card_figures), playersCount=Ref(self.card_players),
            backButton=Ref(self.card_back), canvasGroup=Ref(c), backgorund=Ref(self.card_bg),
            uiTransitionEffect=Ref(c)))
        self.card_play.comp("Button").fields["onClick"].extend(self.open_text_bindings())
        self.card_back.comp("Button").fields["onClick"].extend([
            Bind(self.slide_reader, "ThirdScreenFlat", "Hide"),
            Bind(self.music, "MusicManager", "PlayClickSound")])
        # The loading overlay faded the menu's buttons out under the tale; they return with
        # the menu.
        self.card_back.comp("Button").fields["onClick"].append(
            Bind(self.view, "PlanetUIManager", "FadeButtons", 1.0))

    def wire_preview(self):
        pv = self.pv_ctl
        pv.comps.append(Comp(
            "SecondScreen", cloud=Ref(self.pv_cloud), background=Ref(self.pv_bg),
            play=Ref(self.pv_play), description=Ref(self.pv_desc), hero=Ref(self.pv_hero),
            characters=Ref(self.pv_chars), root=Ref(self.pv), planetManager=Ref(self.view),
            textBackground=Ref(self.reading), inRoles=Ref(self.pv_roles),
            animationManager=Ref(self.canvas), storyController=Ref(self.story),
            heroCells=Ref(self.pv_heroes), playButtons=[Ref(self.pv_play),
                                                         Ref(self.pv_play_text)]))
        onclick = lambda n: n.comp("Button").fields["onClick"]
        text_screen_in = [Bind(self.canvas, "Animator", "Play", "StoryToText"),
                          Bind(self.canvas, "MainMenuAnimator", "TurnOnFlash"),
                          Bind(self.reading, "StoryViewer", "ResetParams"),
                          set_active(self.flash_off, True), set_active(self.flash_on, False),
                          set_active(self.voice_mute, True), set_active(self.voice_unmute, False),
                          set_active(self.music_mute, True), set_active(self.music_unmute, False),
                          set_active(self.text_close_older, True),
                          set_active(self.text_close, False)]
        # Each button sets the mode it reads in: the other one may have been used before.
        onclick(self.pv_play).extend([Bind(pv, "SecondScreen", "OnPlayStoryBySlides"),
                                      set_active(self.slide_mode, True),
                                      set_active(self.scroll_mode, False),
                                      set_active(self.reading, True),
                                      Bind(self.reading, "CanvasGroup", "SetAlpha", 1.0)]
                                     + text_screen_in)
        onclick(self.pv_play_text).extend([Bind(pv, "SecondScreen", "OnPlayStory"),
                                           set_active(self.slide_mode, False),
                                           set_active(self.scroll_mode, True)] + text_screen_in)
        onclick(self.pv_close).extend([Bind(pv, "SecondScreen", "Hide"),
                                       Bind(self.slide_reader, "ThirdScreenFlat", "Hide"),
                                       Bind(self.view, "PlanetUIManager", "FadeButtons", 1.0)])
        # Either close button also closes the older text when it is open.
        for close in (self.text_close, self.text_close_older):
            onclick(close).insert(0, Bind(pv, "SecondScreen", "HideText"))

    def wire_menu_states(self):
        anim = self.canvas
        clips = ["MainToList", "ListToMain", "ListToStory", "StoryToList", "StoryToText",
                 "TextToList"]
        anim.comps.append(Comp("Animator", layers=[{
            "name": "Menu", "defaultState": "Idle",
            "states": [{"name": "Idle", "clip": Asset("anims/menu/Idle.anim.json")}] + [
                {"name": c, "clip": Asset(f"anims/menu/{c}.anim.json")} for c in clips]}]))
        buttons = []
        for p, child in self.story_buttons:
            buttons.append(p)
        mma = Comp(
            "MainMenuAnimator", UIanimator=Ref(anim), stories=Ref(self.start_button),
            back=Ref(self.list_back), instagram=Ref(self.side_social),
            storyButtons=[StoryButtonRef(p) for p in buttons] + [Ref(b) for b in self.side_tales],
            openTextButton=Ref(self.card_play), closeStoryButton=Ref(self.card_back),
            closeTextButton=Ref(self.text_close), voiceOffButton=Ref(self.voice_mute),
            voiceOnButton=Ref(self.voice_unmute), flashOffButton=Ref(self.flash_off),
            flashOnButton=Ref(self.flash_on), pauseAutoScrollButton=Ref(self.auto_stop),
            startAutoScrollButton=Ref(self.auto_run))
        anim.comps.append(mma)
        onclick = lambda n: n.comp("Button").fields["onClick"]
        onclick(self.flash_off).extend([Bind(anim, "MainMenuAnimator", "TurnOffFlash"),
                                        set_active(self.flash_on, True),
                                        set_active(self.flash_off, False)])
        onclick(self.flash_on).extend([Bind(anim, "MainMenuAnimator", "TurnOnFlash"),
                                       set_active(self.flash_off, True),
                                       set_active(self.flash_on, False)])

    def wire_legacy(self):
        anim = self.canvas
        punch = [self.menu_button, self.rate_button, self.card_play, self.card_back,
                 self.pv_play, self.pv_play_text, self.text_close, self.text_close_older]
        anim.comps.append(Comp(
            "AnimationManager", mainMenu=Ref(self.view), menuButton=Ref(self.menu_button),
            backToPlanetsButton=Ref(self.back_to_planets), rightPoint=Ref(self.right_point),
            centerPoint=Ref(self.center_point), menuStuff=[Ref(e) for e in self.menu_stuff],
            planets=Ref(self.planets), startText=Ref(self.start_text),
            startButton=Ref(self.start_button), punchGameObjects=[Ref(b) for b in punch],
            closeStory=Ref(self.pv_close), storyPrewiew=Ref(self.pv_panel),
            animPointsCircle=[Ref(p) for p in self.pv_points], secondScreen=Ref(self.pv_ctl),
            storyScreenButtons=[Ref(self.pv_play), Ref(self.pv_play_text)],
            closeStoryPrewiewButton=Ref(self.pv_close), textCanvasGroup=Ref(self.reading),
            talePrewiewCanvasGroup=Ref(self.pv), planetsMaskIphoneX=Ref(self.view),
            tutorial=Ref(self.hint_hand), bigBackButtonInPlanets=Ref(self.big_back),
            menuVideo=Ref(self.menu_video)))
        self.hint_hand.comps.append(Comp(
            "Tutorial", canvasGroup=Ref(self.hint_hand), moveToTransform=Ref(self.hint_to),
            startPos=Ref(self.hint_from), planetUIManager=Ref(self.view)))
        onclick = lambda n: n.comp("Button").fields["onClick"]
        onclick(self.menu_button).append(Bind(anim, "AnimationManager", "ShowMenu"))
        onclick(self.back_to_planets).append(Bind(anim, "AnimationManager", "ShowPlanet"))
        onclick(self.big_back).append(Bind(anim, "AnimationManager", "ShowPlanet"))
        self.big_back.comps.append(Comp("EventTrigger", triggers=[
            {"eventID": "BeginDrag",
             "callback": [Bind(anim, "AnimationManager", "OnBeginDragPlanetsInMenu")]},
            {"eventID": "Drag", "callback": [Bind(anim, "AnimationManager", "OnDragPlanetsInMenu")]},
            {"eventID": "EndDrag",
             "callback": [Bind(anim, "AnimationManager", "OnEndDragPlanetsInMenu")]}]))
        for b in self.side_tales:
            onclick(b).append(Bind(anim, "AnimationManager", "ShowPlanet"))
        onclick(self.pv_close).append(Bind(anim, "AnimationManager", "InstantFadeOutMenuButton"))

    def wire_misc(self):
        view = self.view
        onclick = lambda n: n.comp("Button").fields["onClick"]
        onclick(self.rate_button).append(Bind(view, "PlanetUIManager", "OnRateUs"))
        onclick(self.side_rate).append(Bind(view, "PlanetUIManager", "OnRateUs"))
        onclick(self.side_shop).append(Bind(view, "PlanetUIManager", "OnGoToStore"))
        onclick(self.side_social).append(Bind(view, "PlanetUIManager", "OnInsta"))
        onclick(self.side_language).append(
            Bind(self.language, "LanguageController", "ShowPanelIfLanguageWasNotSelected"))
        self.lang_button.comp("LanguageButtonAnimation").fields["UpAnimationEnded"] = [
            Bind(self.lang_panel, "LanguagePanel", "Show")]
        onclick(self.lang_dim).append(Bind(self.lang_panel, "LanguagePanel", "Hide"))
        self.language.comp("LanguageController").fields["languagePanel"] = Ref(self.lang_panel)
        onclick(self.side_debug).append(set_active(self.debug, True))
        onclick(self.debug_close).append(set_active(self.debug, False))
        self.messaging.comp("NotificationDebug").fields["inputField"] = Ref(self.token_field)
        self.crash.comps[0].fields.update(textLog=Ref(self.crash_log),
                                          notificationDebug=Ref(self.messaging))
        self.platform.comps.append(Comp("BannerController", banner=Ref(self.banner)))
        self.platform.comps.append(Comp("ClickOnButton", buttonToClick=Ref(self.click_target)))
        # A halo that sits on the start button, takes its colour and clicks when it is seen.
        self.glow.comps += [Comp("DependentColor", imageToPickColor=Ref(self.start_button)),
                            Comp("FollowObject", ObjectToFolow=Ref(self.start_button))]
        onclick(self.glow).append(Bind(self.music, "MusicManager", "PlayClickSound"))
        self.menu_button.comps.append(Comp("ScalePancher"))
        # Operations nothing else calls, one button each.
        audio, msg, plat = self.audio, self.messaging, self.platform
        d = self.debug_button
        d("Токен", Bind(msg, "NotificationDebug", "ForceToken"))
        d("Показать токен", Bind(msg, "NotificationDebug", "DebugToken"))
        d("Сообщения", Bind(msg, "NotificationDebug", "GetStuff"))
        d("Музыка в меню", Bind(audio, "AudioManagerr", "SetPlayInMenu", True))
        d("Без музыки в меню", Bind(audio, "AudioManagerr", "SetPlayInMenu", False))
        d("Музыка в сказке", Bind(audio, "AudioManagerr", "SetPlayInStory", True))
        d("Без музыки в сказке", Bind(audio, "AudioManagerr", "SetPlayInStory", False))
        d("Мелодия меню", Bind(audio, "AudioManagerr", "PlayMenuMusic"))
        d("Мелодия начала", Bind(audio, "AudioManagerr", "PlaySartScreenMusic"))
        d("Мелодия текста", Bind(audio, "AudioManagerr", "PlayNextStoryTextMusic"))
        d("Голос", Bind(audio, "AudioManagerr", "CurrentStoryVoiceDelayedPlay"))
        d("Голос с начала", Bind(audio, "AudioManagerr", "PlayStoryVoice", 1.0))
        d("Голос тише", Bind(audio, "AudioManagerr", "MuteStoryVoice"))
        d("Тишина", Bind(audio, "AudioManagerr", "MuteStoryVoiceAndMusic"))
        d("Голос громче", Bind(audio, "AudioManagerr", "UnMuteStoryVoice"))
        d("Пауза голоса", Bind(audio, "AudioManagerr", "PauseStoryVoice"))
        d("Щелчок", Bind(audio, "AudioManagerr", "PlayClickSound"))
        d("Нажать", Bind(plat, "ClickOnButton", "Click"))
        d("Кнопки меню", Bind(self.view, "PlanetUIManager", "FadeButtons", 1.0))
        d("Упорядочить", Bind(self.view, "PlanetUIManager", "MakeStuff"))
        d("Выгрузить", Bind(self.loader, "SecondFlatScreenLoader", "UnloadAsset", "Kolobok"))
        d("Ячейки героев", Bind(self.pv_heroes, "AutoCell", "Recount"))
        d("Камера", Bind(self.flash, "AndroidFlashlight_deprecated", "CallPermission"))
        d("Лампа iOS", Bind(self.flash, "FlashlightPluginIos", "SetTourchLevelFromUI", 1.0))
        d("Подсказка", Bind(self.hint_hand, "Tutorial", "ShowTutorial"))
        d("Скрыть подсказку", Bind(self.hint_hand, "Tutorial", "StopTutorial"))
        d("Музыка меню", Bind(self.music, "MusicManager", "PlayFirstScreen"))
        d("Без голоса", Bind(self.music, "MusicManager", "MuteThirdScreenVoice", True))
        d("С голосом", Bind(self.music, "MusicManager", "MuteThirdScreenVoice", False))
        d("Без музыки", Bind(self.music, "MusicManager", "MuteThirdScreenMusic", True))
        d("С музыкой", Bind(self.music, "MusicManager", "MuteThirdScreenMusic", False))
        d("Свайпы", Bind(plat, "SwipeDetector", "DetectSwipe"))


def write(path, doc):
    text = json.dumps(doc, ensure_ascii=False, indent=1, sort_keys=False) + "\n"
    tmp = path + ".tmp"
    with open(tmp, "w", encoding="utf-8") as f:
        f.write("// Generated by tools/scenes/make_scenes.py; edit the generator, not this file.\n")
        f.write(text)
    os.replace(tmp, path)


def start_scene():
    canvas = Node("Canvas", comps=[Comp("Canvas", referenceResolution=[1080, 1920])])
    bg = canvas.add(Node("Dark", rect=stretch(), comps=[image(color=INK, raycast=False)]))
    intro = canvas.add(Node("Intro", rect=stretch(), comps=[image(color="#ffffffff",
                                                                  raycast=False)]))
    logo = bg.add(Node("Logo", rect=rect(amin=(0.5, 0.5), size=(600, 600)),
                       comps=[image("pictures/app-icon.svg", raycast=False)]))
    intro.comps += [Comp("VideoPlayer", clip=Asset(INTRO_VIDEO), isLooping=False,
                         playOnAwake=False, targetImage=Ref(intro)),
                    Comp("VideoScreen", videoPlayer=Ref(intro))]
    boot = Node("Boot", comps=[Comp("GeneralSceneAsyncLoad", logo=Ref(logo)),
                               Comp("GooglePlayServisesFix"), Comp("IconBadgeCountCleaner")])
    return {"objects": [node_json(canvas), node_json(boot)]}


def main(argv):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--data", required=True, help="the committed content (data/)")
    ap.add_argument("--out", required=True, help="where the scene files go (pack/scenes)")
    args = ap.parse_args(argv)
    try:
        os.makedirs(args.out, exist_ok=True)
        write(os.path.join(args.out, "main.scene.json"), Main(args.data).build())
        write(os.path.join(args.out, "start.scene.json"), start_scene())
    except SceneBuildError as e:
        print(f"make_scenes: {e}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
