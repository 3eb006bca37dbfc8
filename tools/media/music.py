#!/usr/bin/env python3
"""Renders one music piece of the pack with sox: a looping progression of chords, each bar a
plucked arpeggio over a soft pad with a small seeded tune on top, then room reverb. The loop
wraps without a seam: the progression is played twice through the reverb and the second
pass is kept, so the first bar already carries the tail of the last.

  music.py --sox SOX --piece NAME --work DIR --out FILE.ogg
"""

import argparse
import os
import random
import shutil
import subprocess
import sys

RATE = 44100
NOTE = {"C": 0, "C#": 1, "Db": 1, "D": 2, "D#": 3, "Eb": 3, "E": 4, "F": 5, "F#": 6, "Gb": 6,
        "G": 7, "G#": 8, "Ab": 8, "A": 9, "A#": 10, "Bb": 10, "B": 11}
QUALITY = {"": (0, 4, 7), "m": (0, 3, 7), "7": (0, 4, 7, 10), "m7": (0, 3, 7, 10),
           "maj7": (0, 4, 7, 11), "sus": (0, 5, 7)}

# name: (beats per minute, beats per bar, progression, arpeggio steps per beat, pattern of
#        chord-tone indices (-1 rests), tune density 0..1, seed)
PIECES = {
    "menu": (76, 4, ["C", "Am", "F", "G", "C", "Em", "F", "G"], 2,
             [0, 2, 1, 2, 3, 2, 1, 2], 0.5, 11),
    "card-1": (84, 4, ["Dm", "C", "Bb", "A"], 2, [0, 1, 2, 1, 3, 1, 2, 1], 0.6, 21),
    "card-2": (92, 3, ["G", "Em", "C", "D"], 2, [0, 1, 2, 3, 2, 1], 0.55, 22),
    "card-3": (80, 4, ["Am", "F", "C", "G"], 2, [0, 2, 3, 2, 1, 2, 3, 2], 0.5, 23),
    "reading-1": (64, 4, ["F", "Dm", "Bb", "C"], 1, [0, 2, 1, 2], 0.25, 31),
    "reading-2": (60, 3, ["Em", "C", "G", "D"], 1, [0, 1, 2], 0.2, 32),
    "reading-3": (66, 4, ["Bb", "Gm", "Eb", "F"], 1, [0, 1, 2, 1], 0.3, 33),
}


def freq(semitone_from_c4):
    return 440.0 * 2 ** ((semitone_from_c4 - 9) / 12.0)


def parse_chord(name):
    root = name[:2] if name[1:2] in ("#", "b") else name[:1]
    return NOTE[root], QUALITY[name[len(root):]]


def run(sox, args):
    cmd = [sox, "-R", "-V1"] + args
    result = subprocess.run(cmd, capture_output=True, text=True)
    if result.returncode != 0:
        sys.exit(f"music: sox failed ({' '.join(cmd)}): {result.stderr.strip()}")


def plucks(sox, out, notes, length, gain):
    """notes: (start seconds, semitone from C4); one sox channel per note, delayed into place."""
    if not notes:
        run(sox, ["-n", "-r", str(RATE), "-c", "1", out, "trim", "0", f"{length:.4f}"])
        return
    synth = ["synth", f"{length:.4f}"]
    delays = ["delay"]
    for start, st in notes:
        synth += ["pluck", f"{freq(st):.3f}"]
        delays.append(f"{start:.4f}")
    run(sox, ["-r", str(RATE), "-c", str(len(notes)), "-n", "-c", "1", out] + synth + delays +
        ["remix", "-", "trim", "0", f"{length:.4f}", "fade", "q", "0.003", f"{length:.4f}",
         "0.03", "gain", f"{gain:.1f}"])


def pad(sox, out, tones, length):
    synth = ["synth", f"{length:.4f}"]
    for st in tones:
        synth += ["sine", f"{freq(st):.3f}"]
    run(sox, ["-r", str(RATE), "-c", str(len(tones)), "-n", "-c", "1", out] + synth +
        ["remix", "-", "fade", "h", f"{length * 0.3:.4f}", f"{length:.4f}", f"{length * 0.4:.4f}",
         "gain", "-22"])


def render_piece(sox, name, work):
    bpm, beats, chords, steps, pattern, density, seed = PIECES[name]
    rng = random.Random(seed)
    beat = 60.0 / bpm
    bar = beat * beats
    bars = []
    for i, chord in enumerate(chords):
        root, quality = parse_chord(chord)
        base = root - 12 if root > 4 else root  # keep the bass in one register
        tones = [base - 12] + [base + q for q in quality] + [base + 12 + quality[0]]
        arp = []
        step = beat / steps
        for k in range(beats * steps):
            idx = pattern[k % len(pattern)]
            if idx >= 0:
                arp.append((k * step, tones[1 + idx % (len(tones) - 1)]))
        arp.append((0.0, tones[0]))  # the bass note on the downbeat
        tune = []
        for k in range(beats):
            if k == 0 or rng.random() < density:
                tune.append((k * beat, base + 24 + quality[rng.randrange(len(quality))]))
        files = [os.path.join(work, f"bar{i}-{part}.wav") for part in ("arp", "tune", "pad")]
        plucks(sox, files[0], arp, bar, -9)
        plucks(sox, files[1], tune, bar, -13)
        pad(sox, files[2], [base, base + quality[1], base + quality[2]], bar)
        mixed = os.path.join(work, f"bar{i}.wav")
        run(sox, ["-m"] + files + [mixed])
        bars.append(mixed)
    return bars, bar * len(chords)


def render_click(sox, work, out):
    tick = os.path.join(work, "tick.wav")
    body = os.path.join(work, "body.wav")
    run(sox, ["-n", "-r", str(RATE), "-c", "1", tick, "synth", "0.012", "sine", "2800",
              "fade", "q", "0.001", "0.012", "0.008", "gain", "-14"])
    plucks(sox, body, [(0.0, 19), (0.004, 26)], 0.12, -6)
    mixed = os.path.join(work, "click.wav")
    run(sox, ["-m", tick, body, mixed])
    run(sox, [mixed, "--comment=", "-C", "4", out, "fade", "q", "0", "0.12", "0.06", "gain",
              "-n", "-3"])


def main(argv):
    p = argparse.ArgumentParser()
    p.add_argument("--sox", required=True)
    p.add_argument("--piece", required=True)
    p.add_argument("--work", required=True)
    p.add_argument("--out", required=True)
    a = p.parse_args(argv)
    if a.piece != "click" and a.piece not in PIECES:
        sys.exit(f"music: no piece '{a.piece}' (known: click, {', '.join(PIECES)})")
    shutil.rmtree(a.work, ignore_errors=True)
    os.makedirs(a.work)
    os.makedirs(os.path.dirname(a.out), exist_ok=True)
    # Made in the work folder and moved, so a failed run leaves nothing half-made.
    out = os.path.join(a.work, "out.ogg")
    if a.piece == "click":
        render_click(a.sox, a.work, out)
    else:
        bars, length = render_piece(a.sox, a.piece, a.work)
        twice = os.path.join(a.work, "twice.wav")
        run(a.sox, bars + bars + [twice, "reverb", "45", "50", "70"])
        run(a.sox, [twice, "--comment=", "-C", "3", out, "trim", f"{length:.4f}",
                    f"{length:.4f}", "gain", "-n", "-4"])
    os.replace(out, a.out)
    shutil.rmtree(a.work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
