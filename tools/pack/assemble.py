#!/usr/bin/env python3
"""Assembles the content pack in the build tree and writes its catalog.

  assemble.py link    --data DIR --pack DIR --manifest FILE --stamp FILE
  assemble.py catalog --pack DIR --manifest FILE --out FILE [--labels FILE]

The manifest (written by the build) lists the pack paths of the committed files ("data")
and of the generated ones ("generated"). `link` mirrors data/ as real directories holding
one symlink per file and removes anything the manifest no longer names. `catalog` hashes
every listed file and writes catalog.json; it runs last, so the catalog always matches.
"""

import argparse
import fnmatch
import hashlib
import json
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from jsonc import strip_comments  # noqa: E402

# Pack paths that are not assets of the catalog: the scene list, scenes (loaded by build
# index), fonts (read by the renderer) and the word timings (no loader yet).
# Older preview records are scene-generator input, embedded into the main scene.
SKIPPED = ["project.json", "catalog.json", "catalog-rules.json", "scenes/*", "*.scene.json",
           "*.words.json", "*.preview.json", "fonts/*", "*/LICENSE", "LICENSE"]

TYPES_BY_EXTENSION = [
    (".anim.json", "AnimationClip"),
    (".prefab.json", "Prefab"),
    (".txt", "TextAsset"), (".md", "TextAsset"),
    (".svg", "Picture"), (".png", "Picture"),
    (".wav", "AudioClip"), (".ogg", "AudioClip"), (".flac", "AudioClip"),
    (".webm", "VideoClip"), (".mp4", "VideoClip"), (".ogv", "VideoClip"),
]


class PackError(Exception):
    pass


def read_json(path, shown):
    try:
        with open(path, encoding="utf-8") as f:
            return json.loads(strip_comments(f.read()))
    except (OSError, UnicodeDecodeError) as e:
        raise PackError(f"{shown}: cannot read: {e}")
    except json.JSONDecodeError as e:
        raise PackError(f"{shown}: line {e.lineno}, column {e.colno}: {e.msg}")


def read_manifest(path):
    m = read_json(path, path)
    return sorted(set(m.get("data", []))), sorted(set(m.get("generated", [])))


def skipped(pack_path):
    return any(fnmatch.fnmatchcase(pack_path, p) for p in SKIPPED)


def asset_type(pack_path, file):
    """The registered type name of the asset, or None when it is not a catalog asset."""
    lower = pack_path.lower()
    for ext, name in TYPES_BY_EXTENSION:
        if lower.endswith(ext):
            return name
    if lower.endswith(".json"):
        doc = read_json(file, pack_path)
        if isinstance(doc, dict) and "root" in doc:
            return "Prefab"
        if isinstance(doc, dict) and isinstance(doc.get("type"), str) and doc["type"]:
            return doc["type"]
        raise PackError(f"{pack_path}: neither a record (\"type\") nor a prefab (\"root\")")
    return None


def asset_refs(value, out):
    """Every { "asset": "<pack path>" } inside a JSON value, in document order."""
    if isinstance(value, dict):
        if set(value.keys()) == {"asset"} and isinstance(value["asset"], str):
            out.append(os.path.normpath(value["asset"]).replace(os.sep, "/"))
        for v in value.values():
            asset_refs(v, out)
    elif isinstance(value, list):
        for v in value:
            asset_refs(v, out)
    return out


def sha256_of(file):
    h = hashlib.sha256()
    with open(file, "rb") as f:
        for chunk in iter(lambda: f.read(1 << 20), b""):
            h.update(chunk)
    return h.hexdigest()


def stem(pack_path):
    return os.path.basename(pack_path).split(".", 1)[0]


def load_label_rules(path):
    """Optional committed rules: [ { "files": "<glob>", "labels": [...], "address": "stem" } ]"""
    if not path or not os.path.exists(path):
        return []
    rules = read_json(path, path)
    if not isinstance(rules, list):
        raise PackError(f"{path}: expected a list of rules")
    for i, r in enumerate(rules):
        if not isinstance(r, dict) or not isinstance(r.get("files"), str):
            raise PackError(f"{path}: [{i}]: expected {{ \"files\": \"<glob>\", ... }}")
    return rules


def build_catalog(pack, paths, rules):
    entries = []
    problems = []
    for p in paths:
        if skipped(p):
            continue
        file = os.path.join(pack, p)
        if not os.path.isfile(file):
            raise PackError(f"{p}: listed for the pack but missing from {pack}")
        try:
            kind = asset_type(p, file)
        except PackError as e:
            problems.append(f"{e}; left out of the catalog")
            continue
        if kind is None:
            continue
        labels = [p.split("/", 1)[0]] if "/" in p else []
        address = p
        deps = []
        if p.lower().endswith(".json"):
            # What a record or prefab refers to arrives before it is decoded.
            deps = asset_refs(read_json(file, p), [])
        if kind == "Story":
            # Found by tale id.
            address = stem(p)
            labels = ["tales"]
        for r in rules:
            if fnmatch.fnmatchcase(p, r["files"]):
                labels += [l for l in r.get("labels", []) if l not in labels]
                if r.get("address") == "stem":
                    address = stem(p)
        entries.append({
            "address": address, "type": kind, "file": p, "labels": labels,
            "dependencies": list(dict.fromkeys(deps)),
            "size": os.path.getsize(file), "sha256": sha256_of(file),
        })
    # Dependencies are named by the address of the file referred to.
    address_of = {e["file"]: e["address"] for e in entries}
    for e in entries:
        missing = [d for d in e["dependencies"] if d not in address_of]
        for d in missing:
            problems.append(f"{e['file']}: refers to '{d}', which is not in the pack")
        e["dependencies"] = [address_of[d] for d in e["dependencies"] if d in address_of]
    seen = {}
    for e in entries:
        if e["address"] in seen:
            problems.append(f"{e['file']}: address '{e['address']}' is also "
                            f"{seen[e['address']]}'s")
        seen.setdefault(e["address"], e["file"])
    return entries, problems


def write_if_changed(path, text):
    try:
        with open(path, encoding="utf-8") as f:
            if f.read() == text:
                return
    except OSError:
        pass
    tmp = path + ".tmp"
    with open(tmp, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)
    os.replace(tmp, path)


def catalog_text(entries):
    lines = [json.dumps(e, ensure_ascii=False, separators=(", ", ": ")) for e in entries]
    return '{\n  "assets": [\n    ' + ",\n    ".join(lines) + "\n  ]\n}\n"


def cmd_catalog(a):
    data, generated = read_manifest(a.manifest)
    entries, problems = build_catalog(a.pack, sorted(set(data) | set(generated)),
                                      load_label_rules(a.labels))
    for line in problems:
        print(f"pack: {line}", file=sys.stderr)
    write_if_changed(a.out, catalog_text(entries))
    # Touched even when unchanged, so the build sees the step as done.
    os.utime(a.out)


def cmd_link(a):
    data, generated = read_manifest(a.manifest)
    keep = set(data) | set(generated) | {"catalog.json"}
    os.makedirs(a.pack, exist_ok=True)
    for p in data:
        src = os.path.abspath(os.path.join(a.data, p))
        dst = os.path.join(a.pack, p)
        os.makedirs(os.path.dirname(dst), exist_ok=True)
        if os.path.islink(dst) and os.readlink(dst) == src:
            continue
        if os.path.lexists(dst):
            os.remove(dst)
        os.symlink(src, dst)
    # Whatever the manifest no longer names (a deleted picture, a removed tale) goes. The
    # folders of listed files stay even when empty: generators may be writing into them now.
    keep_dirs = set()
    for p in keep:
        d = os.path.dirname(p)
        while d and d not in keep_dirs:
            keep_dirs.add(d)
            d = os.path.dirname(d)
    for root, dirs, files in os.walk(a.pack, topdown=False):
        for name in files:
            full = os.path.join(root, name)
            rel = os.path.relpath(full, a.pack).replace(os.sep, "/")
            if rel not in keep:
                os.remove(full)
        for name in dirs:
            full = os.path.join(root, name)
            rel = os.path.relpath(full, a.pack).replace(os.sep, "/")
            if rel in keep_dirs or os.path.islink(full):
                continue
            if os.path.isdir(full) and not os.listdir(full):
                os.rmdir(full)
    with open(a.stamp, "w") as f:
        f.write("linked\n")


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    sub = parser.add_subparsers(dest="command", required=True)
    link = sub.add_parser("link")
    link.add_argument("--data", required=True)
    link.add_argument("--pack", required=True)
    link.add_argument("--manifest", required=True)
    link.add_argument("--stamp", required=True)
    cat = sub.add_parser("catalog")
    cat.add_argument("--pack", required=True)
    cat.add_argument("--manifest", required=True)
    cat.add_argument("--out", required=True)
    cat.add_argument("--labels")
    a = parser.parse_args(argv)
    try:
        (cmd_link if a.command == "link" else cmd_catalog)(a)
    except PackError as e:
        print(f"pack: error: {e}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
