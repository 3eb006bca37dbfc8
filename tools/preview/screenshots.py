#!/usr/bin/env python3
"""Takes the pack's preview screenshots: each tale's top picture and figure group.

  screenshots.py --program BUILD/lanternfolk --pack BUILD/pack --out docs/pack

Runs data/scenes/preview.scene.json headless in a scratch pack (the assembled pack with a
project that lists only that scene), taps through its tabs and writes <tale id>.png.
"""

import argparse
import os
import subprocess
import sys
import tempfile

TALES = ["Alice", "BeautyAndTheBeast", "Bremenskie", "IvanKing", "Kolobok", "Koza", "Masha",
         "RedHat", "Repka", "Shelkynchik"]
HERE = os.path.dirname(os.path.abspath(__file__))
SCENE = os.path.join(HERE, "..", "..", "data", "scenes", "preview.scene.json")


def main(argv):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--program", required=True)
    ap.add_argument("--pack", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("--width", type=int, default=540)
    ap.add_argument("--height", type=int, default=960)
    a = ap.parse_args(argv)
    for path, what in ((a.program, "program"), (a.pack, "pack")):
        if not os.path.exists(path):
            sys.exit(f"screenshots: no {what} at {path}")
    os.makedirs(a.out, exist_ok=True)
    with tempfile.TemporaryDirectory(prefix="lanternfolk-preview-") as tmp:
        pack = os.path.join(tmp, "pack")
        os.makedirs(os.path.join(pack, "scenes"))
        for name in os.listdir(a.pack):
            if name not in ("project.json", "scenes"):
                os.symlink(os.path.abspath(os.path.join(a.pack, name)), os.path.join(pack, name))
        os.symlink(os.path.abspath(SCENE), os.path.join(pack, "scenes", "preview.scene.json"))
        with open(os.path.join(pack, "project.json"), "w") as f:
            f.write('{ "scenes": ["scenes/preview.scene.json"] }\n')
        script = os.path.join(tmp, "preview.txt")
        with open(script, "w") as f:
            for tale in TALES:
                f.write(f"tap Canvas/Tabs/{tale}\nwait 0.2\nexpect-active Canvas/{tale} true\n"
                        f"screenshot {tale}\n")
            f.write("quit\n")
        run = [a.program, "--headless", "--data", pack, "--script", script,
               "--screenshot-dir", os.path.abspath(a.out), "--size", f"{a.width}x{a.height}",
               "--user-dir", os.path.join(tmp, "user")]
        # The cards are Russian: so are the figure names shown with them.
        env = {k: v for k, v in os.environ.items() if k not in ("LANG", "LC_MESSAGES")}
        env["LC_ALL"] = "ru_RU.UTF-8"
        done = subprocess.run(run, capture_output=True, text=True, env=env)
        if done.returncode != 0:
            sys.stderr.write(done.stdout + done.stderr)
            sys.exit(f"screenshots: {a.program} failed with status {done.returncode}")
    for tale in TALES:
        print(os.path.join(a.out, tale + ".png"))


if __name__ == "__main__":
    main(sys.argv[1:])
