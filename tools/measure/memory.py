#!/usr/bin/env python3
"""Resident memory of the program on the menu, on a tale's card and while reading.

Runs build/lanternfolk with a script that takes a screenshot on each screen, watches for each
screenshot from outside and reads VmRSS/VmHWM from /proc/PID/status when it appears; the peak
column is the highest VmRSS sampled since the previous screen. Headless by default; --window
runs in a window under xvfb-run.

--until PHASE ends the run after that screen; --heaptrack profiles the run with heaptrack and
sums the heap at its peak by asset kind (from the allocating call stacks). Run with --until
menu for the menu's breakdown, --until reading for the reading screen's.

--startup instead times start-up: the wall time from the program's start to the menu being
interactive (its lock gone, when the screenshot taken then begins to be written), over --runs
runs.

  tools/measure/memory.py [--window] [--size 540x960] [--until menu] [--heaptrack]
  tools/measure/memory.py --startup [--window] [--size 540x960] [--runs 5]
"""
import argparse
import collections
import glob
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile
import time

ROOT = pathlib.Path(__file__).resolve().parents[2]

# A first start on a Russian phone: the menu, the red-hat tale's card, then reading it.
# One flick turns one page; the red-hat tale is six pages on.
SWIPE = "drag 1000 700 100 700 0.35\nwait 0.7\n"
SCRIPT = """\
wait 4
wait-active 5 Canvas/Menu true
wait 3
screenshot mem/menu
wait 2
""" + SWIPE * 6 + """\
tap Canvas/Menu/Planets/Russian/Carousel/Content/Page06RedHat/Play
wait-active 10 Canvas/Card true
wait 3
screenshot mem/card
wait 2
tap Canvas/Card/Play
wait 3
screenshot mem/reading
wait 6
screenshot mem/reading-later
wait 2
quit
"""

PHASES = ["menu", "card", "reading", "reading-later"]

# Start-up: the menu is interactive once its lock (up from the main scene's first frame) goes.
STARTUP_SCRIPT = """\
wait-active 30 Canvas/Lock true
wait-active 30 Canvas/Lock false
screenshot mem/interactive
quit
"""
INTRO_SECONDS = 5.0

# Heap at its peak, by the first of these found in the allocating stack (leaf first).
KINDS = [
    ("decoded pictures", ("SvgFile::Decode", "PngFile::Decode")),
    ("text bitmaps", ("TextRasterizer", "TextCache")),
    ("audio clips", ("AudioClip", "AudioStream", "Mixer")),
    ("video buffers", ("Video",)),
    ("GPU textures", ("Renderer::Upload", "Renderer::Texture", "Renderer::Setup",
                      "Renderer::Offscreen", "Renderer::ForWindow")),
    ("drawing (driver work under the scene drawer)", ("Renderer::", "SceneDrawer")),
    ("fonts and glyphs", ("FontCache", "FT_", "hb_")),
    ("scene objects and assets", ("AssetDatabase", "Scenes::", "SceneFile", "Prefab")),
]


def heap_by_kind(profile):
    stacks = profile + ".stacks"
    subprocess.run(["heaptrack_print", "-f", profile, "--flamegraph-cost-type", "peak",
                    "-F", stacks], check=True, stdout=subprocess.DEVNULL)
    sums = collections.Counter()
    with open(stacks, errors="replace") as f:
        for line in f:
            stack, _, cost = line.rstrip("\n").rpartition(" ")
            if not cost.isdigit():
                continue
            frames = stack.split(";")[::-1]
            kind = "other"
            for frame in frames:
                hit = next((k for k, keys in KINDS if any(key in frame for key in keys)), None)
                if hit:
                    kind = hit
                    break
            sums[kind] += int(cost)
    total = sum(sums.values())
    print(f"heap at its peak: {total / 2**20:.1f} MB")
    for kind, cost in sums.most_common():
        print(f"  {kind:48s} {cost / 2**20:8.1f} MB")


def status(pid):
    out = {}
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith(("VmRSS:", "VmHWM:")):
                    key, value = line.split(":", 1)
                    out[key] = int(value.split()[0]) // 1024  # MB (MiB)
    except OSError:
        pass
    return out


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--window", action="store_true")
    ap.add_argument("--size", default="1080x1920")
    ap.add_argument("--program", default=str(ROOT / "build" / "lanternfolk"))
    ap.add_argument("--until", choices=PHASES, default=PHASES[-1])
    ap.add_argument("--heaptrack", action="store_true")
    ap.add_argument("--keep", help="keep the run's files (log, screenshots) in this folder")
    ap.add_argument("--startup", action="store_true")
    ap.add_argument("--runs", type=int, default=3)
    a = ap.parse_args()
    if a.startup:
        return startup(a)
    return measure(a)


def process_start(pid):
    """The process's start, in seconds since the epoch."""
    with open("/proc/stat") as f:
        boot = next(int(line.split()[1]) for line in f if line.startswith("btime"))
    # The command may hold spaces and parentheses: the fields after the last ')'.
    fields = pathlib.Path(f"/proc/{pid}/stat").read_text().rpartition(")")[2].split()
    return boot + int(fields[19]) / os.sysconf("SC_CLK_TCK")


def startup(a):
    times = []
    for run in range(a.runs):
        work = pathlib.Path(tempfile.mkdtemp(prefix="lf-startup-"))
        (work / "user").mkdir()
        _, _, rc, err, pid_start, shot_begun = run_program(a, work, STARTUP_SCRIPT,
                                                           ["interactive"])
        if rc != 0 or shot_begun is None or pid_start is None:
            print(f"run incomplete (exit {rc}); see {work}", file=sys.stderr)
            sys.stderr.write(err[-2000:])
            return 1
        times.append(shot_begun - pid_start)
        shutil.rmtree(work)
    mode = "window" if a.window else "headless"
    times.sort()
    median = times[len(times) // 2]
    # Headless frames are not paced (engine time runs as fast as frames are made), so the
    # intro takes no fixed wall time there.
    beyond = (f"; beyond the intro's {INTRO_SECONDS:.0f} s: {median - INTRO_SECONDS:.2f} s"
              if a.window else "")
    print(f"{mode} {a.size}: start to interactive menu over {len(times)} runs: "
          f"median {median:.2f} s (min {times[0]:.2f}, max {times[-1]:.2f}){beyond}")
    return 0


def measure(a):
    work = pathlib.Path(a.keep or tempfile.mkdtemp(prefix="lf-memory-"))
    if work.exists() and a.keep:
        shutil.rmtree(work)
    (work / "user").mkdir(parents=True)
    phases = PHASES[:PHASES.index(a.until) + 1]
    text = SCRIPT
    if a.until != PHASES[-1]:
        text = text[:text.index(f"screenshot mem/{a.until}\n")] + f"screenshot mem/{a.until}\nquit\n"
    rows, pending, rc, err, _, _ = run_program(a, work, text, phases)
    mode = "window" if a.window else "headless"
    print(f"{mode} {a.size}: phase  VmRSS MB  peak since last MB  VmHWM MB  wall s")
    for name, rss, pk, hwm, t in rows:
        print(f"  {name:14s} {rss:6d} {pk:8d} {hwm:8d} {t:7.1f}")
    if a.heaptrack and not pending:
        heap_by_kind(sorted(glob.glob(str(work / "heap*")))[0])
    if pending or rc != 0:
        print(f"run incomplete (exit {rc}; missing: {pending}); see {work}", file=sys.stderr)
        sys.stderr.write(err[-2000:])
        return 1
    return 0


def run_program(a, work, text, phases):
    """Runs the script; returns the phases' rows, those not reached, the exit status, stderr,
    the program's start time and when the first phase's screenshot began to be written."""
    script = work / "memory.txt"
    script.write_text(text)
    args = [a.program, "--data", str(ROOT / "build" / "pack"), "--user-dir", str(work / "user"),
            "--log", str(work / "run.log"), "--script", str(script),
            "--screenshot-dir", str(work), "--size", a.size, "--seconds", "120"]
    if not a.window:
        args.insert(1, "--headless")
    env = dict(os.environ, LC_ALL="ru_RU.UTF-8")
    env.pop("LANG", None)
    env.pop("LC_MESSAGES", None)
    if a.heaptrack:
        args = ["heaptrack", "-o", str(work / "heap")] + args
    if a.window:
        w, h = a.size.split("x")
        args = ["xvfb-run", "-a", "-s", f"-screen 0 {w}x{h}x24"] + args
    proc = subprocess.Popen(args, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)

    # Under xvfb-run or heaptrack the program is a descendant: find it by its parent chain.
    def program_pid():
        if not a.window and not a.heaptrack:
            return proc.pid
        for p in pathlib.Path("/proc").iterdir():
            if not p.name.isdigit():
                continue
            try:
                exe = os.readlink(p / "exe")
                stat = (p / "stat").read_text().split()
            except OSError:
                continue
            if os.path.basename(exe) == os.path.basename(a.program) and int(stat[3]) != 1:
                chain, q = set(), int(p.name)
                while q > 1 and q not in chain:
                    chain.add(q)
                    try:
                        q = int(pathlib.Path(f"/proc/{q}/stat").read_text().split()[3])
                    except OSError:
                        break
                if proc.pid in chain:
                    return int(p.name)
        return None

    pid, pid_start, rows, peak, start = None, None, [], 0, time.time()
    pending = list(phases)
    # A screenshot is written to NAME.png.part and renamed: the part file marks its start.
    first_shot = work / "mem" / f"{phases[0]}.png"
    shot_begun = None
    while proc.poll() is None and pending:
        if shot_begun is None and (first_shot.exists() or
                                   first_shot.with_suffix(".png.part").exists()):
            shot_begun = time.time()
        if not pid:
            pid = program_pid()
            if pid:
                try:
                    pid_start = process_start(pid)
                except OSError:
                    pid = None
        if pid:
            s = status(pid)
            peak = max(peak, s.get("VmRSS", 0))
            if (work / "mem" / f"{pending[0]}.png").exists():
                rows.append((pending[0], s.get("VmRSS", 0), peak, s.get("VmHWM", 0),
                             time.time() - start))
                pending.pop(0)
                peak = 0
        time.sleep(0.005 if a.startup else 0.05)
    err = proc.communicate()[1].decode(errors="replace")
    return rows, pending, proc.returncode, err, pid_start, shot_begun


if __name__ == "__main__":
    sys.exit(main())
