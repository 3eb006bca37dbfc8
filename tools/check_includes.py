#!/usr/bin/env python3
"""Checks that every #include "..." in engine/ and app/ points down the layers.

The layer table below is the one definition of which folder may include which; the table in
docs/architecture.md is its printout (--table) and a test keeps the two the same. A file may
include its own folder, a folder of a lower layer, and a folder it shares a group with. Every
other include is a crossing: the check prints file:line and the include for each one that is
not in ALLOWED, and fails. An ALLOWED entry that no longer matches any include fails too, so
the list shrinks as the crossings are removed.

  tools/check_includes.py [--root DIR]   check the tree (default: this repository)
  tools/check_includes.py --table        print the layer table as Markdown
"""
import argparse
import pathlib
import re
import sys

# (folder, layer, what it owns). Lower layers first; a folder sees only layers below its own.
LAYERS = [
    ("engine/core", 0, "objects, components, scenes and the `World`; `Ref`, reflection "
     "(`TypeInfo`, `TypeBuilder`, `TypeRegistry`), values, events, input, time, routines, "
     "tasks, log, random, settings"),
    ("engine/assets", 1, "the asset database and its loaders by extension, the catalog, "
     "the on-demand content loader (pack, HTTP, verified cache), pictures' pixels, text "
     "assets, prefabs, resources by name"),
    ("engine/scene", 2, "scene and project files: the JSON reader, scene loading and "
     "building, the scene manager (`Scenes`), load errors"),
    ("engine/services", 3, "localization, crash reports, messaging, review, the torch "
     "bridge, the address opener, device stand-ins"),
    ("engine/ui", 4, "rectangles and layout, widgets, the UI world, the event system, "
     "rich text, scroll snap, animator, particles, transition effect"),
    ("engine/media", 5, "audio clips and streams, audio sources, the mixer, video clips, "
     "decoder and player"),
    ("engine/render", 5, "what to draw, free of SDL: draw lists and their builder, culling, "
     "picture decoding (PNG, SVG), fonts, text layout and markup, text cache"),
    ("engine/tween", 5, "tweens, sequences and the tween manager; widget tweens; the older "
     "table-driven animations"),
    ("engine/runtime", 6, "the `lanternfolk` program: command line, frame loop, SDL "
     "window, renderer and audio device, headless twins, screenshots, scripted input"),
    ("app/audio", 6, "music manager, audio manager, volume controls"),
    ("app/content", 6, "tale records, text lookup, story loading, bulk asset loading, the "
     "pack validator"),
    ("app/language", 6, "language selection"),
    ("app/menu", 6, "planet carousel, loading overlay and links, sky and decorations, "
     "screen states, older menu animations, hint and menu video"),
    ("app/platform", 6, "singletons and utilities, flashlight, start-up, screen classes, "
     "crash reporting and messaging"),
    ("app/screens", 6, "tale card, character figures, slide reader, scrolling viewer, older "
     "preview and review, text links"),
]

# Folders of one layer that may include each other. The app's subsystems reach each other's
# components directly (PlanetUIManager, StoryController, MusicManager), so they form one group.
GROUPS = [
    {"app/audio", "app/content", "app/language", "app/menu", "app/platform", "app/screens"},
]

# Crossings that exist today, as (including file, included file). Each goes when the thing it
# includes moves to where it belongs; do not add to this list, move the code instead.
ALLOWED = [
    # The load errors and the JSON reader live in engine/scene though loaders below it throw
    # and read them; they belong in engine/core.
    ("engine/assets/AssetDatabase.cpp", "engine/scene/AssetFileError.h"),
    ("engine/assets/AssetDatabase.cpp", "engine/scene/MissingFileError.h"),
    ("engine/assets/AssetDatabase.cpp", "engine/scene/SceneError.h"),
    ("engine/assets/Catalog.cpp", "engine/scene/JsonTree.h"),
    ("engine/assets/Catalog.cpp", "engine/scene/SceneError.h"),
    ("engine/assets/ContentCache.cpp", "engine/scene/SceneError.h"),
    ("engine/assets/ContentLoader.cpp", "engine/scene/SceneError.h"),
    ("engine/assets/HttpDownload.cpp", "engine/scene/SceneError.h"),
    ("engine/assets/Picture.cpp", "engine/scene/SceneError.h"),
    ("engine/assets/Prefab.cpp", "engine/scene/SceneError.h"),
    ("engine/assets/Resources.cpp", "engine/scene/SceneError.h"),
    ("engine/assets/Sha256.cpp", "engine/scene/SceneError.h"),
    ("engine/assets/TextAsset.cpp", "engine/scene/SceneError.h"),
    # Scene and prefab files are parsed by engine/scene; it should register its JSON loaders
    # with the asset database the way pictures and clips register theirs.
    ("engine/assets/JsonAssetLoader.cpp", "engine/scene/SceneFile.h"),
    ("engine/assets/Prefab.h", "engine/scene/SceneFile.h"),
    # Text shaping sits in engine/render though widgets measure and lay out text; it belongs
    # in a folder of its own below engine/ui.
    ("engine/ui/ContentSizeFitter.cpp", "engine/render/FontCache.h"),
    ("engine/ui/ContentSizeFitter.cpp", "engine/render/TextLayout.h"),
    ("engine/ui/RichText.cpp", "engine/render/FontCache.h"),
    ("engine/ui/RichText.cpp", "engine/render/TextLayout.h"),
    ("engine/ui/RichText.cpp", "engine/render/TextMarkup.h"),
    ("engine/ui/TextGraphic.h", "engine/render/TextStyle.h"),
    # The fade interface is implemented by widgets; it belongs in engine/ui beside them.
    ("engine/ui/Graphic.h", "engine/tween/IAlphaTarget.h"),
    # The validator builds a scene the way the program does; lf_app does not link lf_runtime.
    ("app/content/PackValidator.cpp", "engine/runtime/Subcommands.h"),
]

SOURCE_SUFFIXES = {".h", ".hpp", ".cpp", ".cc", ".inl"}
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def folder_of(path):
    """The table's folder holding a repository-relative path, or None."""
    best = None
    for folder, _, _ in LAYERS:
        if (path == folder or path.startswith(folder + "/")) and (
                best is None or len(folder) > len(best)):
            best = folder
    return best


LAYER = {folder: layer for folder, layer, _ in LAYERS}


def may_include(source, target):
    if source == target or LAYER[target] < LAYER[source]:
        return True
    return any(source in group and target in group for group in GROUPS)


def scan(root):
    """Yields (path, line number, included path) for every quoted include under engine/, app/."""
    for top in ("engine", "app"):
        for file in sorted((root / top).rglob("*")):
            if not file.is_file() or file.suffix not in SOURCE_SUFFIXES:
                continue
            rel = file.relative_to(root).as_posix()
            with open(file, encoding="utf-8", errors="replace") as f:
                for number, line in enumerate(f, 1):
                    match = INCLUDE.match(line)
                    if match:
                        yield rel, number, match.group(1)


def check(root):
    """Problems as printable lines; empty when the tree keeps the layers."""
    problems = []
    allowed = set(ALLOWED)
    used = set()
    for path, number, included in scan(root):
        source = folder_of(path)
        if source is None:
            problems.append(f"{path}:{number}: folder not in the layer table "
                            f"(add it to LAYERS in tools/check_includes.py)")
            continue
        target = folder_of(included)
        if target is None:
            if included.split("/")[0] in ("engine", "app", "tools", "tests", "bench"):
                problems.append(f"{path}:{number}: #include \"{included}\": "
                                f"not a folder of the layer table")
            continue  # a header of our own folder by a relative name, or a system one
        if may_include(source, target):
            continue
        if (path, included) in allowed:
            used.add((path, included))
            continue
        problems.append(f"{path}:{number}: #include \"{included}\": {source} may not "
                        f"include {target}")
    for path, included in ALLOWED:
        if (path, included) not in used:
            problems.append(f"{path}: allowed crossing to \"{included}\" no longer found; "
                            f"remove it from ALLOWED in tools/check_includes.py")
    return problems


def table():
    """The layer table as Markdown, top layer first."""
    lines = ["| layer | folder | owns | may include |", "| --- | --- | --- | --- |"]
    for folder, layer, owns in sorted(LAYERS, key=lambda row: -row[1]):
        seen = []
        if layer > 0:
            seen.append(f"layers 0-{layer - 1}" if layer > 1 else "layer 0")
        peers = [f for f, l, _ in LAYERS if f != folder and l == layer and may_include(folder, f)]
        if peers and all(p.startswith("app/") for p in peers):
            seen.append("the other `app/` folders")
        elif peers:
            seen.append(", ".join(f"`{p}/`" for p in peers))
        lines.append(f"| {layer} | `{folder}/` | {owns} | {'; '.join(seen) or 'nothing of ours'} |")
    return "\n".join(lines) + "\n"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", type=pathlib.Path,
                        default=pathlib.Path(__file__).resolve().parent.parent)
    parser.add_argument("--table", action="store_true", help="print the layer table")
    args = parser.parse_args()
    if args.table:
        sys.stdout.write(table())
        return 0
    problems = check(args.root)
    for problem in problems:
        print(problem)
    if problems:
        print(f"check_includes: {len(problems)} problem(s) with the layers of docs/architecture.md")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
