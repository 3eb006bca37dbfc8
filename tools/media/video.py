#!/usr/bin/env python3
"""Renders the pack's videos with ffmpeg from the pack's own pictures (rasterized with
rsvg-convert). Both play once; frames are VP9 in WebM, yuv420p, with no timestamps or
metadata, encoded on one thread so the same pictures give the same bytes.

  video.py --ffmpeg FFMPEG --rsvg RSVG --video intro|menu --data DATA --work DIR --out FILE
"""

import argparse
import os
import shutil
import subprocess
import sys

FPS = 30
ENCODE = ["-c:v", "libvpx-vp9", "-pix_fmt", "yuv420p", "-b:v", "0", "-crf", "36",
          "-deadline", "good", "-cpu-used", "4", "-threads", "1", "-row-mt", "0",
          "-g", "150", "-an", "-map_metadata", "-1", "-fflags", "+bitexact",
          "-flags:v", "+bitexact", "-metadata", "encoder=", "-f", "webm"]


def run(cmd):
    result = subprocess.run(cmd, capture_output=True, text=True)
    if result.returncode != 0:
        sys.exit(f"video: {os.path.basename(cmd[0])} failed ({' '.join(cmd)}):\n"
                 f"{result.stderr.strip()[-2000:]}")


def raster(rsvg, svg, png, width, height):
    if not os.path.isfile(svg):
        sys.exit(f"video: {svg}: no such picture")
    run([rsvg, "-w", str(width), "-h", str(height), svg, "-o", png])


def intro(a):
    """The title comes up in the light of the lamp: dark at first, the light grows and
    flickers, then the name fades in above the flame. 5 seconds."""
    png = os.path.join(a.work, "title.png")
    raster(a.rsvg, os.path.join(a.data, "pictures/intro/title-lamp.svg"), png, 540, 960)
    font = os.path.join(a.data, "fonts/DejaVuSans-Bold.ttf")
    if not os.path.isfile(font):
        sys.exit(f"video: {font}: no such font")
    light = "1.52-0.2*min(t\\,3.5)+0.035*sin(t*13)+0.02*sin(t*29)"
    title = ("drawtext=fontfile='{font}':text='Lanternfolk':fontsize=78:fontcolor=0xffd58a:"
             "x=(w-text_w)/2:y=h*0.2:shadowcolor=0x8c3b22:shadowx=0:shadowy=3:"
             "alpha='min(max((t-1.6)/1.4\\,0)\\,1)'").format(font=font)
    filters = ",".join([
        "format=rgb24",
        "fade=t=in:st=0:d=1.2",
        f"vignette=angle='{light}':eval=frame",
        "eq=eval=frame:brightness='0.025*sin(t*17)*min(t\\,1)'",
        title,
        "format=yuv420p",
    ])
    run([a.ffmpeg, "-hide_banner", "-nostdin", "-y", "-loop", "1", "-framerate", str(FPS),
         "-i", png, "-t", "5", "-vf", filters] + ENCODE + [a.out])


def menu(a):
    """Three tales' top pictures, one after another in flickering lamp light, slowly
    growing, crossfading. 8 seconds."""
    tales = ["Kolobok", "Repka", "Masha"]
    inputs = []
    for i, tale in enumerate(tales):
        png = os.path.join(a.work, f"{tale}.png")
        raster(a.rsvg, os.path.join(a.data, f"pictures/tales/{tale}/top.svg"), png, 768, 512)
        inputs += ["-loop", "1", "-framerate", str(FPS), "-t", "3.2", "-i", png]
    light = "0.55+0.04*sin(t*11)+0.02*sin(t*23)"
    parts = []
    for i in range(len(tales)):
        parts.append(f"[{i}:v]format=rgb24,scale=w='720':h='480',setsar=1[s{i}]")
    parts.append("[s0][s1]xfade=transition=fade:duration=0.6:offset=2.6[x1]")
    parts.append("[x1][s2]xfade=transition=fade:duration=0.6:offset=5.2[x2]")
    parts.append(f"[x2]vignette=angle='{light}':eval=frame,fade=t=in:st=0:d=0.5,"
                 "fade=t=out:st=7.5:d=0.5,format=yuv420p[v]")
    run([a.ffmpeg, "-hide_banner", "-nostdin", "-y"] + inputs +
        ["-filter_complex", ";".join(parts), "-map", "[v]", "-t", "8"] + ENCODE + [a.out])


def main(argv):
    p = argparse.ArgumentParser()
    for k in ("ffmpeg", "rsvg", "video", "data", "work", "out"):
        p.add_argument("--" + k, required=True)
    a = p.parse_args(argv)
    if a.video not in ("intro", "menu"):
        sys.exit(f"video: no video '{a.video}' (known: intro, menu)")
    shutil.rmtree(a.work, ignore_errors=True)
    os.makedirs(a.work)
    os.makedirs(os.path.dirname(a.out), exist_ok=True)
    # Written in the work folder first, so a half-made file never sits in the pack.
    tmp = os.path.join(a.work, "out.webm")
    a.out, final = tmp, a.out
    (intro if a.video == "intro" else menu)(a)
    os.replace(tmp, final)
    shutil.rmtree(a.work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
