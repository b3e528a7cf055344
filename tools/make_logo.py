#!/usr/bin/env python3
"""Draws the animated "Hue Pals" logo of the white logo screen as one SVG strip.

    make_logo.py --svg OUT.svg --json OUT.json [--frames N] [--frame-width W] [--frame-height H]
    make_logo.py --svg OUT.svg --only-frame K      (one frame alone, for looking at)

The strip holds N frames side by side, each W x H pixels, origin at the frame's centre (the
JSON beside the picture says so). The letters pop in one after another from left to right,
each growing from nothing with an overshoot and a little hop, in the bright colours of the
palette; then the five shapes of the game pop in underneath and the word gives one soft
squash. The last frame is the settled, complete logo, which the logo screen keeps showing.

The default 20 frames of 400 x 200 keep the strip 8000 pixels wide, inside the 8192-pixel
texture limit that many phone GPUs still have.

The letters are drawn as thick rounded strokes along hand-made centre lines rather than with
a font, so the logo looks the same on every machine. Each letter gets the look of the rest of
the art: a dark #3A2A4A outline, a flat colour, one soft shade along its lower right edge and
one highlight along its upper left edge.
"""

import argparse
import json
import math
import os
import sys

OUTLINE = "#3A2A4A"

# Centre lines in letter units: cap height 100, baseline at y = 100, x-height from y = 40.
LETTERS = {
    "H": ("M0,0 V100 M62,0 V100 M0,50 H62", 62),
    "u": ("M0,40 V72 C0,92 10,100 25,100 C40,100 50,92 50,72 M50,40 V100", 50),
    "e": ("M2,70 H50 C50,52 40,40 26,40 C10,40 0,54 0,70 C0,88 12,100 28,100 "
          "C38,100 45,96 49,90", 50),
    "P": ("M0,100 V0 H26 C44,0 54,12 54,27 C54,42 44,54 26,54 H0", 54),
    "a": ("M50,40 V100 M50,70 C50,52 40,40 25,40 C10,40 0,52 0,70 C0,88 10,100 25,100 "
          "C40,100 50,88 50,70", 50),
    "l": ("M0,0 V84 C0,94 5,100 14,100", 14),
    "s": ("M46,48 C42,42 35,40 26,40 C12,40 4,46 4,55 C4,64 12,67 25,70 C40,73 48,77 48,86 "
          "C48,95 38,100 25,100 C14,100 6,96 2,90", 48),
}

# Palette colours, each with its soft shade.
COLOURS = [
    ("#FF3B2F", "#C8262A"),  # red
    ("#FFB400", "#D98A12"),  # orange
    ("#FFE81A", "#D9B81E"),  # yellow
    ("#72D82A", "#4FA82A"),  # green
    ("#2F6BFF", "#2A4CC8"),  # blue
    ("#B044FF", "#8634C9"),  # purple
    ("#FD5AAD", "#D23E8C"),  # pink
]

STROKE = 30        # letter body width
RIM = 9            # outline on each side
GAP = 46           # between letters
SPACE = 78         # between the two words

# The five shapes of the game, drawn under the word: (kind, colour, shade).
SHAPES = [
    ("circle", "#FF3B2F", "#C8262A"),
    ("square", "#FFB400", "#D98A12"),
    ("triangle", "#72D82A", "#4FA82A"),
    ("rectangle", "#2F6BFF", "#2A4CC8"),
    ("pentagon", "#FD5AAD", "#D23E8C"),
]


def ease_out_back(p, overshoot=2.4):
    p -= 1
    return 1 + (overshoot + 1) * p ** 3 + overshoot * p ** 2


def pop(frame, start, length):
    """Progress 0..1 of a pop that starts at `start` and takes `length` frames."""
    return min(max((frame - start) / length, 0.0), 1.0)


def layout():
    """x of every letter in word units, and the word's full width."""
    xs, x = [], 0.0
    word = "Hue Pals"
    for ch in word:
        if ch == " ":
            x += SPACE - GAP
            continue
        xs.append((ch, x))
        x += LETTERS[ch][1] + GAP
    return xs, x - GAP


def letter_defs(index, ch):
    path = LETTERS[ch][0]
    return (f'<mask id="m{index}" maskUnits="userSpaceOnUse" x="-80" y="-80" width="260" '
            f'height="260"><path d="{path}" fill="none" stroke="#fff" stroke-width="{STROKE}" '
            f'stroke-linecap="round" stroke-linejoin="round"/></mask>')


def letter_body(index, ch, colour, shade):
    """Outline, then inside the letter: the shade, the colour shifted up-left so that a band of
    shade stays along the lower right, and a thin highlight along the upper left."""
    path = LETTERS[ch][0]
    common = 'fill="none" stroke-linecap="round" stroke-linejoin="round"'
    return (
        f'<path d="{path}" {common} stroke="{OUTLINE}" stroke-width="{STROKE + 2 * RIM}"/>'
        f'<g mask="url(#m{index})">'
        f'<path d="{path}" {common} stroke="{shade}" stroke-width="{STROKE}"/>'
        f'<path d="{path}" {common} stroke="{colour}" stroke-width="{STROKE}" '
        f'transform="translate(-5,-6)"/>'
        f'<path d="{path}" {common} stroke="#FFFFFF" stroke-width="6" opacity="0.6" '
        f'transform="translate(-7,-8)"/>'
        f'</g>')


def shape_path(kind, r):
    if kind == "circle":
        return f'<circle cx="0" cy="0" r="{r}"/>'
    if kind == "square":
        return f'<rect x="{-r * 0.85}" y="{-r * 0.85}" width="{r * 1.7}" height="{r * 1.7}" rx="{r * 0.25}"/>'
    if kind == "rectangle":
        return f'<rect x="{-r * 1.2}" y="{-r * 0.7}" width="{r * 2.4}" height="{r * 1.4}" rx="{r * 0.22}"/>'
    corners = 3 if kind == "triangle" else 5
    scale = 1.15 if corners == 3 else 1.0
    pts = []
    for k in range(corners):
        a = -math.pi / 2 + 2 * math.pi * k / corners
        pts.append(f"{r * scale * math.cos(a):.2f},{r * scale * math.sin(a) + (r * 0.18 if corners == 3 else 0):.2f}")
    return f'<polygon points="{" ".join(pts)}" stroke-linejoin="round"/>'


def shape_group(kind, colour, shade, r):
    body = shape_path(kind, r)
    return (f'<g stroke="{OUTLINE}" stroke-width="5" stroke-linejoin="round" fill="{shade}">{body}</g>'
            f'<g fill="{colour}" transform="translate({-r * 0.12:.2f},{-r * 0.14:.2f}) scale(0.86)">{body}</g>'
            f'<circle cx="{-r * 0.35:.2f}" cy="{-r * 0.38:.2f}" r="{r * 0.17:.2f}" fill="#FFFFFF" opacity="0.7"/>')


def frame_svg(frame, frames, fw, fh):
    xs, word_w = layout()
    letters = len(xs)
    # Timing, in frames: letters every 1.5 frames, each pop 6 frames long; the shapes follow,
    # then one squash of the whole word; everything is at rest on the last frame.
    pop_len = 6.0
    step = 1.5
    shapes_start = step * (letters - 1) + 3
    shape_step = 1.0
    squash_start = frames - 6
    unit = (fw * 0.88) / (word_w + STROKE + 2 * RIM)
    r = fh * 0.085
    row_gap = fh * 0.22
    # The word and the row of shapes together sit in the middle of the frame.
    rim = (STROKE / 2 + RIM) * unit
    block = rim + 100 * unit + row_gap + r * 1.15
    word_top = (fh - block) / 2 + rim
    out = [f'<g transform="translate({frame * fw},0)" clip-path="url(#frameclip)">']

    # The whole word's soft squash on landing, centred on its baseline.
    q = pop(frame, squash_start, 5)
    squash = 0.06 * math.sin(math.pi * q) * (1 - q * 0.3) if 0 < q < 1 else 0.0
    base_y = word_top + 100 * unit
    out.append(f'<g transform="translate({fw / 2:.2f},{base_y:.2f}) scale({1 + squash:.4f},'
               f'{1 - squash:.4f}) translate({-fw / 2:.2f},{-base_y:.2f})">')
    left = (fw - word_w * unit) / 2
    for i, (ch, x) in enumerate(xs):
        p = pop(frame, i * step, pop_len)
        if p <= 0:
            continue
        s = max(ease_out_back(p), 0.0)
        hop = -28 * math.sin(math.pi * min(p * 1.4, 1.0)) * (1 - p)
        tilt = (1 - p) ** 2 * (-18 if i % 2 else 18)
        cx = x + LETTERS[ch][1] / 2
        cy = 60
        colour, shade = COLOURS[i % len(COLOURS)]
        out.append(
            f'<g transform="translate({left:.2f},{word_top + hop:.2f}) scale({unit:.4f}) '
            f'translate({cx:.2f},{cy}) rotate({tilt:.2f}) scale({s:.4f}) translate({-cx:.2f},{-cy})">'
            f'<g transform="translate({x:.2f},0)">{letter_body(i, ch, colour, shade)}</g></g>')
    out.append("</g>")

    # The five shapes of the game under the word.
    row_y = base_y + row_gap
    spacing = r * 3.3
    row_left = fw / 2 - spacing * (len(SHAPES) - 1) / 2
    for k, (kind, colour, shade) in enumerate(SHAPES):
        p = pop(frame, shapes_start + k * shape_step, 5)
        if p <= 0:
            continue
        s = max(ease_out_back(p, 2.0), 0.0)
        out.append(f'<g transform="translate({row_left + k * spacing:.2f},{row_y:.2f}) '
                   f'scale({s:.4f})">{shape_group(kind, colour, shade, r)}</g>')
    out.append("</g>")
    return "".join(out)


def strip_svg(frames, fw, fh, only=None):
    xs, _ = layout()
    shown = [only] if only is not None else list(range(frames))
    width = fw * len(shown)
    defs = "".join(letter_defs(i, ch) for i, (ch, _) in enumerate(xs))
    body = []
    for slot, frame in enumerate(shown):
        g = frame_svg(frame, frames, fw, fh)
        # Frames are drawn at their own slot, each clipped to its box so nothing spills over.
        body.append(f'<g transform="translate({(slot - frame) * fw},0)">'
                    f'<clipPath id="c{slot}"><rect x="0" y="0" width="{fw}" height="{fh}"/></clipPath>'
                    + g.replace('clip-path="url(#frameclip)"', f'clip-path="url(#c{slot})"') + "</g>")
    return (f'<?xml version="1.0" encoding="UTF-8"?>\n'
            f'<!-- The animated Hue Pals logo, generated by tools/make_logo.py: {len(shown)} frame(s) '
            f'of {fw}x{fh}, canvas {width}x{fh}. -->\n'
            f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{fh}" '
            f'viewBox="0 0 {width} {fh}"><defs>{defs}</defs>{"".join(body)}</svg>\n')


def write_atomically(path, text):
    tmp = path + ".tmp"
    with open(tmp, "w", encoding="utf-8") as f:
        f.write(text)
    os.replace(tmp, path)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--svg", required=True)
    ap.add_argument("--json")
    ap.add_argument("--frames", type=int, default=20)
    ap.add_argument("--frame-width", type=int, default=400)
    ap.add_argument("--frame-height", type=int, default=200)
    ap.add_argument("--only-frame", type=int)
    a = ap.parse_args()
    if a.frames < 8 or a.frame_width < 100 or a.frame_height < 50:
        print("make_logo: at least 8 frames of 100x50 are needed", file=sys.stderr)
        return 2
    write_atomically(a.svg, strip_svg(a.frames, a.frame_width, a.frame_height, a.only_frame))
    if a.json:
        write_atomically(a.json, json.dumps({"frames": a.frames, "xorigin": a.frame_width // 2,
                                             "yorigin": a.frame_height // 2}) + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
