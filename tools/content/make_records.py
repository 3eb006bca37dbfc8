#!/usr/bin/env python3
"""Writes the hand-authored records of the pack: tale cards, figure groups, older previews,
sky palettes and the preview scene (data/records, data/prefabs/figures, data/scenes).

  python3 tools/content/make_records.py

Deterministic: the same tables give byte-identical files. Change the tables here, not the
JSON files.
"""
import json
import os

D = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "data")
TALES = {
 "Alice": ("Алиса в Стране чудес", "Девочка Алиса бежит за Белым Кроликом, падает в нору и попадает в удивительную страну, где всё идёт шиворот-навыворот.", "12 мин", "2–4",
   [("alice","Алиса"),("rabbit","Белый Кролик"),("cat","Чеширский Кот"),("queen","Королева"),("hatter","Шляпник")], "#7a4fa0ff"),
 "BeautyAndTheBeast": ("Красавица и Чудовище", "Добрая Красавица попадает в заколдованный замок и своей любовью расколдовывает страшное Чудовище.", "12 мин", "2–3",
   [("beauty","Красавица"),("beast","Чудовище"),("merchant","Купец")], "#a03a4aff"),
 "Bremenskie": ("Бременские музыканты", "Осёл, Пёс, Кот и Петух отправляются в город Бремен петь песни, а по дороге прогоняют разбойников.", "12 мин", "2–4",
   [("donkey","Осёл"),("dog","Пёс"),("cat","Кот"),("rooster","Петух"),("robber","Разбойник")], "#3f6fa0ff"),
 "IvanKing": ("Иван-царевич и серый волк", "Иван-царевич ищет Жар-птицу, и верный Серый Волк помогает ему найти и птицу, и Елену Прекрасную.", "15 мин", "2–4",
   [("ivan","Иван-царевич"),("wolf","Серый Волк"),("firebird","Жар-птица"),("tsar","Царь"),("elena","Елена Прекрасная")], "#b06a20ff"),
 "Kolobok": ("Колобок", "Румяный Колобок убегает от деда и бабы и катится по лесу, распевая свою песенку, пока не встречает хитрую Лису.", "8 мин", "1–3",
   [("kolobok","Колобок"),("grandpa","Дед"),("hare","Заяц"),("wolf","Волк"),("bear","Медведь"),("fox","Лиса")], "#d08a2aff"),
 "Koza": ("Волк и семеро козлят", "Мама-коза уходит на луг, а хитрый Волк стучится в избушку к козлятам. Кто откроет дверь?", "10 мин", "1–3",
   [("goat","Коза"),("kid","Козлёнок"),("wolf","Волк"),("blacksmith","Кузнец")], "#6a8a3aff"),
 "Masha": ("Маша и медведь", "Маша заблудилась в лесу и попала к Медведю, но перехитрила его и вернулась домой к дедушке и бабушке.", "10 мин", "1–3",
   [("masha","Маша"),("bear","Медведь"),("grandpa","Дедушка"),("grandma","Бабушка"),("dog","Собака")], "#b04a3aff"),
 "RedHat": ("Красная Шапочка", "Девочка в красной шапочке несёт бабушке пирожки, а в лесу её поджидает Серый Волк.", "10 мин", "2–3",
   [("redhat","Красная Шапочка"),("wolf","Волк"),("grandma","Бабушка"),("hunter","Охотник")], "#c0302aff"),
 "Repka": ("Репка", "Выросла у деда репка большая-пребольшая. Тянут-потянут, а вытянуть не могут, пока на помощь не прибежит Мышка.", "6 мин", "1–4",
   [("grandpa","Дед"),("grandma","Бабка"),("granddaughter","Внучка"),("dog","Жучка"),("cat","Кошка"),("mouse","Мышка")], "#8a9a2aff"),
 "Shelkynchik": ("Щелкунчик", "В рождественскую ночь игрушечный Щелкунчик оживает и ведёт солдатиков в бой с Мышиным королём.", "15 мин", "2–4",
   [("nutcracker","Щелкунчик"),("soldier","Солдатик"),("mouseking","Мышиный король"),("clara","Мари"),("drosselmeyer","Крёстный")], "#2a6a6aff"),
}
# The English menu's cards: title and description; the rest is shared with the Russian card.
ENGLISH_CARDS = {
 "Kolobok": ("The Runaway Bun", "A rosy little bun runs away from Grandpa and Grandma and rolls through the forest singing his song, until he meets the sly Fox."),
 "Repka": ("The Giant Turnip", "Grandpa grows a turnip so big that it takes the whole family, the dog, the cat and a little mouse to pull it out."),
 "Koza": ("The Wolf and the Seven Little Kids", "Mother goat goes to the meadow, and the cunning Wolf knocks on the kids' door. Who will open it?"),
 "Masha": ("Masha and the Bear", "Lost in the forest, clever Masha finds her way home from the Bear's hut in a basket of pies."),
 "RedHat": ("Little Red Riding Hood", "A girl in a red hood takes pies to her grandmother, and the Grey Wolf waits in the woods."),
 "Bremenskie": ("The Town Musicians of Bremen", "A donkey, a dog, a cat and a rooster set off to make music, and scare a band of robbers on the way."),
 "IvanKing": ("Prince Ivan and the Grey Wolf", "Prince Ivan and the faithful Grey Wolf ride after the Firebird and win Elena the Fair."),
 "Shelkynchik": ("The Nutcracker", "On Christmas night a wooden nutcracker comes alive and leads the toy soldiers against the Mouse King."),
 "Alice": ("Alice in Wonderland", "Alice follows the White Rabbit down the hole to a very strange tea party and a very cross Queen."),
 "BeautyAndTheBeast": ("Beauty and the Beast", "For her father's sake Beauty goes to the Beast's castle, and her kind heart breaks a spell."),
}

# Narrower than the card, so the outer figures' names keep clear of its corner stars.
GROUP_W, GROUP_H = 860, 340
FIG_W, FIG_H = 170, 330

def dumps(v, ind=0):
    flat = json.dumps(v, ensure_ascii=False)
    if not isinstance(v, (dict, list)) or len(flat) + ind <= 96:
        return flat.replace(".0,", ",").replace(".0]", "]") if isinstance(v, list) else flat
    pad = "  " * (ind // 2 + 1)
    if isinstance(v, list):
        return "[\n" + ",\n".join(pad + dumps(x, ind + 2) for x in v) + "\n" + "  " * (ind // 2) + "]"
    return "{\n" + ",\n".join(pad + json.dumps(k, ensure_ascii=False) + ": " + dumps(x, ind + 2)
                               for k, x in v.items()) + "\n" + "  " * (ind // 2) + "}"

def write(path, header, obj):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        if header: f.write("// " + header + "\n")
        f.write(dumps(obj) + "\n")

def english_names():
    """The translation table's English for each term, to size a name for both languages."""
    import csv
    with open(os.path.join(D, "localization.csv"), encoding="utf-8") as f:
        return {row["Term"]: row["English"] for row in csv.DictReader(f)}

ENGLISH = english_names()

def name_size(name, width):
    """The largest of the usual sizes at which the longest word of the name, in either
    language, fits the name's width: a name breaks between words, never inside one."""
    words = (name + " " + ENGLISH.get(name, "")).replace("-", "- ").split()
    longest = max(len(w) for w in words)
    for size in (26, 22, 18):
        if longest * size * 0.78 <= width:
            return size
    return 16

def figure(tale, key, name, x, step):
    return {
      "name": key,
      "rect": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0.5, 0],
               "anchoredPosition": [x, 0], "size": [FIG_W, FIG_H]},
      "components": [{"type": "CharacterFigure", "fields": {
          "charIamge": {"ref": key + "/CharImage"}, "charName": {"ref": key + "/CharName"}}}],
      "children": [
        {"name": "CharImage",
         "rect": {"anchorMin": [0.5, 1], "anchorMax": [0.5, 1], "pivot": [0.5, 1], "size": [160, 240]},
         "components": [{"type": "Image", "fields": {
             "sprite": {"asset": f"pictures/tales/{tale}/figures/{key}.svg"}, "preserveAspect": True,
             "raycastTarget": False}}]},
        {"name": "CharName",
         "rect": {"anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "pivot": [0.5, 0], "size": [round(step) - 4, 84]},
         "components": [{"type": "RichText", "fields": {
             "text": name, "fontSize": name_size(name, round(step) - 4), "bold": True, "alignment": "UpperCenter", "wrapping": True,
             "color": "#1d120cff", "raycastTarget": False}},  # ink on the card's paper
             # the name is a term of the translation table, so the English card names it too
             {"type": "Localize", "fields": {"term": name}}]},
      ],
    }

for tale, (title, desc, time, players, figs, color) in TALES.items():
    assert 3 <= len(figs) <= 6
    step = GROUP_W / len(figs)
    children = [figure(tale, k, n, round(step * (i + 0.5)), step) for i, (k, n) in enumerate(figs)]
    prefab = {"root": {
        "name": f"{tale}Figures",
        "rect": {"anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "pivot": [0, 0],
                 "anchoredPosition": [-GROUP_W / 2, 50], "size": [GROUP_W, GROUP_H]},
        "components": [
            {"type": "CanvasGroup", "fields": {"alpha": 1}},
            {"type": "Fader", "fields": {}},
            {"type": "CharactersPreview", "fields": {"characters": [{"ref": k} for k, _ in figs]}},
        ],
        "children": children}}
    write(f"{D}/prefabs/figures/{tale}.prefab.json",
          f"The figures of {tale}: the card copies this group and makes each figure jump into place.", prefab)
    card = {"type": "SecondScreenFlatData", "fields": {
        "id": tale, "title": title, "description": desc, "time": time,
        "figuresCount": str(len(figs)), "playersCount": players, "buttonsColor": color,
        "charactersPreview": {"asset": f"prefabs/figures/{tale}.prefab.json"},
        "top": {"asset": f"pictures/tales/{tale}/top.svg"}}}
    write(f"{D}/records/cards/{tale}.card.json", f"The tale card of {tale}.", card)
    en_title, en_desc = ENGLISH_CARDS[tale]
    card["fields"].update(title=en_title, description=en_desc, time=time.replace(" мин", " min"))
    write(f"{D}/records/cards/{tale} eng.card.json", f"The tale card of {tale}, in English.", card)

PREVIEW = {
  "Kolobok": ([0, -40, 0], [1, 1, 1], True, [40, 0, 0], [1.5, 1.5, 1.5]),
  "Repka": ([0, -20, 0], [0.95, 0.95, 1], True, [-60, 20, 0], [1.4, 1.4, 1.4]),
}
for tale, (offset, scale, show, coff, cscale) in PREVIEW.items():
    title, desc, _, _, figs, _ = TALES[tale]
    p = f"pictures/tales/{tale}/preview"
    fields = {
        "id": tale, "names": [n for _, n in figs],
        "sprites": [{"asset": f"{p}/hero-{k}.svg"} for k, _ in figs],
        "description": desc,
        "background": {"asset": f"{p}/background.svg"},
        "cloud": {"asset": f"{p}/cloud.svg"},
        "heros": {"asset": f"{p}/characters.svg"},
        "offset": offset, "charectersScaleOveride": scale, "showCloud": show,
        "cloudOffset": coff, "cloudScale": cscale}
    write(f"{D}/records/previews/{tale}.preview.json", None, fields)

# Sky palettes, from dusk to night; circles warm near the horizon, clouds tinted to match.
SKIES = [
  ("Lamp-lit dusk", ["#ffd58aff", "#f7be62e6", "#f2a54acc", "#e8844ab3", "#b3552c99"],
                    ["#f6e6c8d9", "#ffd58ac0", "#f7be62b3", "#e8844aa6", "#f6e6c899"]),
  ("Ember evening", ["#f2a54aff", "#e8844ae6", "#b3552ccc", "#8c3b22b3", "#5a2a2a99"],
                    ["#f7be62cc", "#e8844ab3", "#f2a54aa6", "#b3552c99", "#ffd58a8c"]),
  ("Plum twilight", ["#c0705aff", "#a85a50e6", "#8a4a4acc", "#6a3a42b3", "#4a2a3a99"],
                    ["#f0c8a0b3", "#e0a888a6", "#c89080a0", "#f6e6c880", "#d8a07a8c"]),
  ("Candle glow", ["#fff0d0ff", "#f6e0b8e6", "#e8c898cc", "#d0a070b3", "#a0704a99"],
                  ["#ffffffcc", "#fff4e0b3", "#f6e6c8a6", "#e8d0b099", "#ffffff80"]),
]
for n, (label, circles, clouds) in enumerate(SKIES):
    assert len(circles) == 5 and len(clouds) == 5
    write(f"{D}/records/sky/pallet-{n}.sky.json", f"Sky palette {n}: {label.lower()}.",
          {"type": "SkyPallet", "fields": {"CircleColors": circles, "CloudColors": clouds}})

# A preview scene: one page per tale (top picture, texts, figure group), switched by a row of
# invisible tabs along the bottom so a script can tap through them.
def stretch():
    return {"anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]}

def rtext(text, size, bold=False, align="MiddleCenter"):
    return {"type": "RichText", "fields": {"text": text, "fontSize": size, "bold": bold,
            "alignment": align, "wrapping": True, "color": "#f6e6c8ff", "raycastTarget": False}}

def top_rect(y, w, h):
    return {"anchorMin": [0.5, 1], "anchorMax": [0.5, 1], "pivot": [0.5, 1],
            "anchoredPosition": [0, y], "size": [w, h]}

ids = list(TALES)
pages = []
for i, tale in enumerate(ids):
    title, desc, time, players, figs, _ = TALES[tale]
    pages.append({
        "name": tale, "active": i == 0, "rect": stretch(),
        "children": [
            {"name": "Top", "rect": top_rect(-60, 1080, 720),
             "components": [{"type": "Image", "fields": {
                 "sprite": {"asset": f"pictures/tales/{tale}/top.svg"}, "raycastTarget": False}}]},
            {"name": "Title", "rect": top_rect(-810, 1000, 110), "components": [rtext(title, 56, True)]},
            {"name": "Description", "rect": top_rect(-930, 940, 200),
             "components": [rtext(desc, 38, False, "UpperCenter")]},
            {"name": "Numbers", "rect": top_rect(-1140, 1000, 60),
             "components": [rtext(f"{time}  ·  фигур: {len(figs)}  ·  игроков: {players}", 36)]},
            # the figures stand on paper, as on the card
            {"name": "Paper", "rect": {"anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "pivot": [0.5, 0],
                                       "anchoredPosition": [0, 150], "size": [GROUP_W + 40, GROUP_H + 60]},
             "components": [{"type": "Image", "fields": {"sprite": {"asset": "pictures/ui/panel.svg"},
                                                          "raycastTarget": False}}]},
            {"prefab": f"prefabs/figures/{tale}.prefab.json", "name": "Figures",
             "rect": {"anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "pivot": [0, 0],
                      "anchoredPosition": [-GROUP_W / 2, 180], "size": [GROUP_W, GROUP_H]}},
        ]})
tabs = []
for i, tale in enumerate(ids):
    tabs.append({
        "name": tale,
        "rect": {"anchorMin": [i / len(ids), 0], "anchorMax": [(i + 1) / len(ids), 1], "size": [0, 0]},
        "components": [
            {"type": "Image", "fields": {"color": "#00000000"}},
            {"type": "Button", "fields": {"onClick": [
                {"target": f"Canvas/{t}", "call": "SetActive", "arg": t == tale} for t in ids]}}]})
scene = {"objects": [{
    "name": "Canvas",
    "components": [{"type": "Canvas", "fields": {"referenceResolution": [1080, 1920]}}],
    "children": [
        {"name": "Lamp", "rect": stretch(), "components": [
            {"type": "Image", "fields": {"sprite": {"asset": "pictures/backgrounds/page-0.svg"},
                                          "raycastTarget": False}}]},
        {"name": "Shade", "rect": stretch(), "components": [
            {"type": "Image", "fields": {"color": "#1d120c99", "raycastTarget": False}}]},
    ] + pages + [
        {"name": "Tabs", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 0], "pivot": [0.5, 0],
                                  "size": [0, 90]}, "children": tabs}]}]}
write(f"{D}/scenes/preview.scene.json",
      "Every tale's top picture, card texts and figure group, one page at a time.\n"
      "// The invisible tabs along the bottom switch pages (tools/preview/screenshots.py taps them).",
      scene)
