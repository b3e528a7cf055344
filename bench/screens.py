#!/usr/bin/env python3
"""Screenshots of a seeded tour (start-up, menu, the push onto the training game, its
introduction, the way back, the menu again), for comparing two builds pixel by pixel.

  bench/screens.py BINARY OUT_DIR [--sdl]     write the tour's screenshots
  bench/screens.py --compare DIR_A DIR_B      compare two tours: identical, or by how much not

Headless by default; --sdl takes them from the window backend (run under xvfb-run)."""

import argparse
import os
import struct
import sys
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from game_driver import Game, back_to_menu, to_training  # noqa: E402

# Frames of the menu, the push and the training game at which a screenshot is taken.
PUSH_FRAMES = (1, 6, 12, 18, 24, 30)
TRAINING_FRAMES = (45, 90, 150, 240)


def tour(binary, out, sdl, window):
    os.makedirs(out, exist_ok=True)
    game = Game(binary, headless=not sdl, extra=("--window", window))
    shots = []

    def shot(name):
        path = os.path.join(out, f"{len(shots):02d}-{name}.png")
        game.screenshot(path)
        shots.append(path)

    game.step(1)
    shot("start")
    for f in (3, 8, 12):
        game.step(f - game.frame)
        shot(f"fade{f}")
    game.wait_room("rm_menu")
    game.step(60)
    shot("menu")
    for visit in (1, 2):
        game.tap("btnGame0")
        start = game.frame
        for f in PUSH_FRAMES:
            game.step(start + f - game.frame)
            shot(f"push{visit}-{f}")
        game.wait_room("rm_g0_training")
        start = game.frame
        for f in TRAINING_FRAMES:
            game.step(start + f - game.frame)
            shot(f"training{visit}-{f}")
        back_to_menu(game)
        for f in (3, 6, 9):
            game.step(3)
            shot(f"menu{visit}-{f}")
        game.step(60)
        shot(f"menu{visit}-still")
    game.quit()
    return shots


def read_png(path):
    """The pixels of an 8-bit RGB or RGBA PNG without interlace: (width, height, channels,
    rows as bytearrays)."""
    with open(path, "rb") as f:
        data = f.read()
    pos, idat, w = 8, b"", 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            w, h, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or colour not in (2, 6) or interlace:
                raise ValueError(f"{path}: unsupported PNG")
            ch = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = w * ch
    rows, prev = [], bytearray(stride)
    for y in range(h):
        ftype = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - ch] if i >= ch else 0
            b = prev[i]
            c = prev[i - ch] if i >= ch else 0
            if ftype == 1:
                line[i] = (line[i] + a) & 255
            elif ftype == 2:
                line[i] = (line[i] + b) & 255
            elif ftype == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif ftype == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        prev = line
    return w, h, ch, rows


def compare(dir_a, dir_b):
    names = sorted(n for n in os.listdir(dir_a) if n.endswith(".png"))
    if not names:
        print(f"no screenshots in {dir_a}")
        return 1
    missing = [n for n in names if not os.path.exists(os.path.join(dir_b, n))]
    if missing:
        print(f"missing in {dir_b}: {', '.join(missing)}")
        return 1
    worst = 0
    for n in names:
        pa, pb = os.path.join(dir_a, n), os.path.join(dir_b, n)
        with open(pa, "rb") as fa, open(pb, "rb") as fb:
            if fa.read() == fb.read():
                print(f"{n}: identical")
                continue
        wa, ha, ca, ra = read_png(pa)
        wb, hb, cb, rb = read_png(pb)
        if (wa, ha, ca) != (wb, hb, cb):
            print(f"{n}: sizes differ ({wa}x{ha} and {wb}x{hb})")
            worst = 256
            continue
        differ, most = 0, 0
        for la, lb in zip(ra, rb):
            if la == lb:
                continue
            for x in range(0, len(la), ca):
                d = max(abs(la[x + k] - lb[x + k]) for k in range(ca))
                if d:
                    differ += 1
                    most = max(most, d)
        worst = max(worst, most)
        print(f"{n}: {differ} pixels differ, by at most {most}/255 in a channel")
    print("all identical" if worst == 0 else f"largest difference {worst}/255")
    return 0 if worst == 0 else 1


def main():
    ap = argparse.ArgumentParser(description=__doc__,
                                 formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--compare", nargs=2, metavar=("DIR_A", "DIR_B"))
    ap.add_argument("--sdl", action="store_true", help="the window backend (under xvfb-run)")
    ap.add_argument("--window", default="1280x720")
    ap.add_argument("binary", nargs="?")
    ap.add_argument("out", nargs="?")
    a = ap.parse_args()
    if a.compare:
        return compare(*a.compare)
    if not a.binary or not a.out:
        ap.error("give BINARY and OUT_DIR, or --compare DIR_A DIR_B")
    for path in tour(a.binary, a.out, a.sdl, a.window):
        print(path)
    return 0


if __name__ == "__main__":
    sys.exit(main())
