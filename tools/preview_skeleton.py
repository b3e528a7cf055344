#!/usr/bin/env python3
"""Draws contact sheets of built skeletons, to look at poses and colours without the game.

    preview_skeleton.py SKELETON.json... --out sheet.png [--svg sheet.svg]
        [--mode frames|palette] [--anims Idle1,Run1] [--columns 8 | --every 3]
        [--colour 4] [--frame 0] [--scale 0.5] [--background #9CC3D5]

frames:  one row per skeleton and animation, its frames left to right (--columns frames spread
         over the cycle, or --every N frames), in palette colour --colour.
palette: one row per skeleton on a light and one on a dark ground, in every palette colour, in
         the pose of the first --anims animation at --frame (the setup pose by default).

Poses are evaluated as the game does (runtime/skeleton.cpp): keys shaped by their curve
(step, linear, ease = smoothstep), rotation the short way round, animated rotation and
translation added to the setup values and scale multiplied, a bone's transform translate *
rotate * scale under its parent's, rotations counterclockwise on screen with y down. The
circle is drawn at half the scale, as the game draws it. Masks are tinted by multiplying
their pixels with the palette colour, line art is drawn as it is. The sheet is an SVG
(the atlas embedded) rendered with rsvg-convert.
"""

import argparse
import base64
import bisect
import json
import math
import os
import subprocess
import sys

# The palette: (name, body colour, cap colour), by colour index.
PALETTE = [
    ("grey", "#858585", "#254BF1"), ("black", "#292929", "#2BCFCB"),
    ("purple", "#AE01FF", "#1FD278"), ("orange", "#FFB400", "#D001C9"),
    ("blue", "#1732FD", "#EC1A64"), ("pink", "#FD5AAD", "#33AAE7"),
    ("brown", "#B04C12", "#8AD41A"), ("red", "#FF1A0F", "#29E2FE"),
    ("yellow", "#FFF113", "#2C49CF"), ("green", "#87EE09", "#2C98CF"),
    ("white", "#EFF8FF", "#CD481D"), ("colorless", "#D6D6D6", "#D6D6D6"),
]
JUICE = "#FF8A1F"
LIGHT_GROUND, DARK_GROUND = "#9CC3D5", "#262A3B"


# ---------------------------------------------------------------- pose evaluation

def placement(x, y, degrees, sx, sy):
    rad = degrees * math.pi / 180.0
    cs, sn = math.cos(rad), math.sin(rad)
    # y grows down, so counterclockwise on screen turns +x towards -y.
    return (cs * sx, -sn * sx, sn * sy, cs * sy, x, y)


def multiply(m, o):
    a, b, c, d, tx, ty = m
    oa, ob, oc, od, otx, oty = o
    return (a * oa + c * ob, b * oa + d * ob, a * oc + c * od, b * oc + d * od,
            a * otx + c * oty + tx, b * otx + d * oty + ty)


def shaped(curve, t):
    if curve == "step":
        return 0.0
    if curve == "ease":
        return t * t * (3 - 2 * t)
    return t


def locate(keys, frame):
    frames = [k["frame"] for k in keys]
    i = max(0, bisect.bisect_right(frames, frame) - 1)
    if frame <= keys[i]["frame"] or i + 1 == len(keys):
        return i, 0.0
    t = (frame - keys[i]["frame"]) / (keys[i + 1]["frame"] - keys[i]["frame"])
    return i, shaped(keys[i].get("curve") or "linear", t)


def sample_scalar(keys, frame, default, angle):
    i, t = locate(keys, frame)
    v0 = keys[i].get("value", default)
    if t == 0:
        return v0
    delta = keys[i + 1].get("value", default) - v0
    if angle:
        delta = math.remainder(delta, 360.0)
    return v0 + delta * t


def sample_pair(keys, frame, default):
    i, t = locate(keys, frame)
    x0, y0 = keys[i].get("x", default), keys[i].get("y", default)
    if t == 0:
        return x0, y0
    x1, y1 = keys[i + 1].get("x", default), keys[i + 1].get("y", default)
    return x0 + (x1 - x0) * t, y0 + (y1 - y0) * t


def sample_attachment(keys, frame):
    frames = [k["frame"] for k in keys]
    return keys[max(0, bisect.bisect_right(frames, frame) - 1)].get("name") or ""


def evaluate(sk, animation, frame):
    """([world transform by bone], [(attachment, alpha) by slot])."""
    anim = sk.get("animations", {}).get(animation) if animation else None
    bone_tracks = (anim or {}).get("bones", {})
    slot_tracks = (anim or {}).get("slots", {})
    index = {}
    world = []
    for b in sk["bones"]:
        x, y = b.get("x", 0), b.get("y", 0)
        rot, sx, sy = b.get("rotation", 0), b.get("scale_x", 1), b.get("scale_y", 1)
        t = bone_tracks.get(b["name"], {})
        if t.get("rotate"):
            rot += sample_scalar(t["rotate"], frame, 0, True)
        if t.get("translate"):
            dx, dy = sample_pair(t["translate"], frame, 0)
            x, y = x + dx, y + dy
        if t.get("scale"):
            kx, ky = sample_pair(t["scale"], frame, 1)
            sx, sy = sx * kx, sy * ky
        local = placement(x, y, rot, sx, sy)
        parent = b.get("parent")
        world.append(multiply(world[index[parent]], local) if parent else local)
        index[b["name"]] = len(world) - 1
    slots = []
    for s in sk["slots"]:
        attachment, alpha = s.get("attachment") or "", s.get("alpha", 1)
        t = slot_tracks.get(s["name"], {})
        if t.get("attachment"):
            attachment = sample_attachment(t["attachment"], frame)
        if t.get("alpha"):
            alpha = sample_scalar(t["alpha"], frame, 1, False)
        slots.append((attachment, alpha))
    return world, slots, index


# ---------------------------------------------------------------- drawing

class Sheet:
    def __init__(self):
        self.defs = []
        self.body = []
        self.filters = set()
        self.atlases = {}

    def atlas(self, path):
        if path not in self.atlases:
            aid = f"atlas{len(self.atlases)}"
            with open(path, "rb") as f:
                data = base64.b64encode(f.read()).decode()
            self.defs.append(f'<image id="{aid}" href="data:image/png;base64,{data}"/>')
            self.atlases[path] = aid
        return self.atlases[path]

    def tint(self, colour):
        fid = "tint" + colour[1:]
        if fid not in self.filters:
            r, g, b = (int(colour[i:i + 2], 16) / 255 for i in (1, 3, 5))
            self.defs.append(
                f'<filter id="{fid}" color-interpolation-filters="sRGB" x="0" y="0" '
                f'width="1" height="1"><feColorMatrix type="matrix" values="{r:.4f} 0 0 0 0 '
                f'0 {g:.4f} 0 0 0 0 0 {b:.4f} 0 0 0 0 0 1 0"/></filter>')
            self.filters.add(fid)
        return fid

    def skeleton(self, sk, atlas_id, animation, frame, x, y, scale, colours):
        world, slots, index = evaluate(sk, animation, frame)
        out = [f'<g transform="translate({x:.2f} {y:.2f}) scale({scale})">']
        for s, (attachment, alpha) in zip(sk["slots"], slots):
            r = sk["regions"].get(attachment)
            if not r or alpha <= 0:
                continue
            m = world[index[s["bone"]]]
            colour = colours.get(s.get("role", "none"))
            filt = f' filter="url(#{self.tint(colour)})"' if colour else ""
            out.append(
                f'<g transform="matrix({" ".join(f"{v:.5f}" for v in m)})" opacity="{alpha}">'
                f'<g{filt}><svg x="{-r["ox"]}" y="{-r["oy"]}" width="{r["w"]}" '
                f'height="{r["h"]}" viewBox="{r["x"]} {r["y"]} {r["w"]} {r["h"]}">'
                f'<use href="#{atlas_id}"/></svg></g></g>')
        out.append("</g>")
        self.body.append("".join(out))

    def rect(self, x, y, w, h, fill):
        self.body.append(f'<rect x="{x}" y="{y}" width="{w}" height="{h}" fill="{fill}"/>')

    def label(self, x, y, text, fill):
        self.body.append(f'<text x="{x}" y="{y}" font-family="DejaVu Sans" font-size="13" '
                         f'fill="{fill}">{text}</text>')

    def svg(self, width, height):
        return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}">'
                f'<defs>{"".join(self.defs)}</defs>{"".join(self.body)}</svg>\n')


def colours_of(index):
    _, body, cap = PALETTE[index]
    return {"body": body, "cap": cap, "juice": JUICE}


def load(path):
    with open(path, encoding="utf-8") as f:
        sk = json.load(f)
    sk["_atlas"] = os.path.join(os.path.dirname(os.path.abspath(path)), sk["atlas"])
    sk["_name"] = os.path.splitext(os.path.basename(path))[0]
    return sk


def frames_of(anim, args):
    n = anim["frames"]
    if args.every:
        return list(range(0, n + 1, args.every))
    cols = max(2, args.columns)
    return [round(i * n / (cols - 1), 2) for i in range(cols)]


def sheet_frames(sheet, skeletons, args, cell_w, cell_h):
    rows = []
    for sk in skeletons:
        names = args.anims or sorted(sk.get("animations", {}))
        for name in names:
            if name not in sk.get("animations", {}):
                sys.exit(f"{sk['_name']}: no animation {name!r}")
            rows.append((sk, name, frames_of(sk["animations"][name], args)))
    width = cell_w * max(len(f) for _, _, f in rows)
    height = cell_h * len(rows)
    sheet.rect(0, 0, width, height, args.background)
    ink = "#FFFFFF" if args.background.lower() in (DARK_GROUND.lower(),) else "#3A2A4A"
    for r, (sk, name, frames) in enumerate(rows):
        for c, frame in enumerate(frames):
            cx, cy = c * cell_w + cell_w / 2, r * cell_h + cell_h * 0.52
            sheet.skeleton(sk, sheet.atlas(sk["_atlas"]), name, frame, cx, cy,
                           scale_for(sk, args), colours_of(args.colour))
            sheet.label(c * cell_w + 4, r * cell_h + 15, f"{sk['_name']} {name} {frame}", ink)
    return width, height


def sheet_palette(sheet, skeletons, args, cell_w, cell_h):
    name = args.anims[0] if args.anims else ""
    rows = [(sk, ground) for sk in skeletons for ground in (LIGHT_GROUND, DARK_GROUND)]
    width, height = cell_w * len(PALETTE), cell_h * len(rows)
    for r, (sk, ground) in enumerate(rows):
        sheet.rect(0, r * cell_h, width, cell_h, ground)
        ink = "#FFFFFF" if ground == DARK_GROUND else "#3A2A4A"
        for c, (cname, _, _) in enumerate(PALETTE):
            cx, cy = c * cell_w + cell_w / 2, r * cell_h + cell_h * 0.52
            sheet.skeleton(sk, sheet.atlas(sk["_atlas"]), name, args.frame, cx, cy,
                           scale_for(sk, args), colours_of(c))
            sheet.label(c * cell_w + 4, r * cell_h + 15, f"{c} {cname}", ink)
    return width, height


def scale_for(sk, args):
    return args.scale * (0.5 if "circle" in sk["_name"] else 1)


def main():
    p = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    p.add_argument("skeletons", nargs="+")
    p.add_argument("--out", required=True, help="the PNG to write")
    p.add_argument("--svg", help="also keep the sheet's SVG here")
    p.add_argument("--mode", choices=("frames", "palette"), default="frames")
    p.add_argument("--anims", type=lambda s: [a for a in s.split(",") if a], default=[])
    p.add_argument("--columns", type=int, default=8)
    p.add_argument("--every", type=int, default=0)
    p.add_argument("--colour", type=int, default=4, choices=range(len(PALETTE)))
    p.add_argument("--frame", type=float, default=0)
    p.add_argument("--scale", type=float, default=0.5)
    p.add_argument("--cell", default="", help="WxH of a cell (default from --scale)")
    p.add_argument("--background", default=LIGHT_GROUND)
    p.add_argument("--rsvg", default="rsvg-convert")
    args = p.parse_args()
    skeletons = [load(path) for path in args.skeletons]
    if args.cell:
        cell_w, cell_h = (int(v) for v in args.cell.split("x"))
    else:
        cell_w, cell_h = int(460 * args.scale), int(440 * args.scale) + 20
    sheet = Sheet()
    draw = sheet_frames if args.mode == "frames" else sheet_palette
    width, height = draw(sheet, skeletons, args, cell_w, cell_h)
    svg_path = args.svg or args.out + ".svg"
    with open(svg_path, "w", encoding="utf-8") as f:
        f.write(sheet.svg(width, height))
    subprocess.run([args.rsvg, "--format=png", "--output=" + args.out, svg_path], check=True)
    if not args.svg:
        os.remove(svg_path)


if __name__ == "__main__":
    main()
