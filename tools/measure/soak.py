#!/usr/bin/env python3
"""Resident memory over a long monkey soak: after the first engine minute and at the end.

Runs the suite's monkey soak (MonkeySoakJourney in build/lanternfolk_tests) for longer: a seeded
random script of taps, drags, keys, pauses, focus changes, tales opened and closed and language
switches, played headless by build/lanternfolk, one run per screen size, side by side. The
script and the run's log are kept in build/journeys/monkey-<size>/.

  tools/measure/soak.py [--minutes 20] [--sizes 540x960,1080x1920] [--seed 7] [--margin 10]
"""
import argparse
import os
import pathlib
import re
import subprocess
import sys
import time

ROOT = pathlib.Path(__file__).resolve().parents[2]
LINE = re.compile(r"^soak .*$", re.M)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--minutes", type=float, default=20)
    ap.add_argument("--sizes", default="540x960,1080x1920")
    ap.add_argument("--seed", type=int, default=7)
    ap.add_argument("--margin", type=float, default=10, help="percent of growth allowed")
    ap.add_argument("--tests", default=str(ROOT / "build" / "lanternfolk_tests"))
    a = ap.parse_args()

    runs = []
    for size in a.sizes.split(","):
        env = dict(os.environ, LANTERNFOLK_SOAK_MINUTES=str(a.minutes), LANTERNFOLK_SOAK_SIZE=size,
                   LANTERNFOLK_SOAK_SEED=str(a.seed), LANTERNFOLK_SOAK_MARGIN=str(a.margin))
        proc = subprocess.Popen([a.tests, "--gtest_filter=MonkeySoakJourney.*"], env=env,
                                stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        runs.append((size, proc, time.time()))
    status = 0
    for size, proc, start in runs:
        out = proc.communicate()[0]
        found = LINE.findall(out)
        wall = time.time() - start
        if proc.returncode != 0 or not found:
            status = 1
            print(f"soak {size}: FAILED after {wall:.0f} s wall", file=sys.stderr)
            sys.stderr.write(out[-4000:])
        for line in found:
            print(f"{line}  [{wall:.0f} s wall]")
    return status


if __name__ == "__main__":
    sys.exit(main())
