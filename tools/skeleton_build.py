#!/usr/bin/env python3
"""Builds one skeleton of the game from its artist's sources.

    skeleton_build.py --rig NAME.rig.json --json OUT/NAME.json --atlas OUT/NAME.atlas.png
                      --work DIR --rsvg rsvg-convert --pack hp_atlas_pack
                      --check hp_skeleton_check [--require Idle1,Run1,...]

The rig names its SVG (the whole skeleton drawn in its setup pose, every drawable layer a
<g id="LAYER">), the canvas point that becomes the skeleton's (0,0), the bones by the canvas
positions of their pivots (parents first), the slots in draw order with the layer each shows
and its colour role, and the animations in the game's own format, inline or in a shared file
("animations_file"), whose translations "animation_scale" multiplies (art drawn at another
size than the one the shared animations were made for), and "atlas_scale" (at most 1), the
atlas pixels a unit of the art: art drawn larger than the game ever shows it (the circle, drawn
twice as large and always shown at half scale) is packed at fewer pixels, and the atlas's
description beside it (NAME.atlas.json, {"density": d}) tells the game, which places and draws
every region in units of the art all the same.

Each layer is rendered alone at the canvas size, cut to its opaque pixels and packed into the
atlas; a region's origin is the pivot of the bone its slot hangs on. The result is loaded with
the game's own loader before it replaces the old one. Any fault stops the build with the rig
and the place: an unknown bone, slot or layer, a layer without pixels, a required animation
missing.
"""

import argparse
import json
import math
import os
import subprocess
import sys
import xml.etree.ElementTree as ET

SVG_NS = "http://www.w3.org/2000/svg"
ROLES = ("none", "body", "cap", "juice")
# Elements that draw nothing by themselves and may be used by any layer.
NOT_DRAWN = {"defs", "style", "title", "desc", "metadata", "linearGradient", "radialGradient",
             "clipPath", "mask", "filter", "pattern", "symbol", "marker"}


class BuildError(Exception):
    pass


def local_name(tag):
    return tag.rsplit("}", 1)[-1] if isinstance(tag, str) else ""


def quoted(s):
    return json.dumps(s)


def is_number(v):
    return isinstance(v, (int, float)) and not isinstance(v, bool) and math.isfinite(v)


def point(value, where):
    if not (isinstance(value, list) and len(value) == 2 and all(is_number(v) for v in value)):
        raise BuildError(f"{where}: must be [x, y]")
    return float(value[0]), float(value[1])


def read_json(path, what):
    try:
        with open(path, encoding="utf-8") as f:
            return json.load(f)
    except OSError as e:
        raise BuildError(f"{path}: {what} cannot be read ({e.strerror})")
    except json.JSONDecodeError as e:
        raise BuildError(f"{path}:{e.lineno}:{e.colno}: {what} is not valid JSON: {e.msg}")


# ---------------------------------------------------------------- the rig

def read_bones(rig, origin):
    bones = rig.get("bones")
    if not isinstance(bones, list) or not bones:
        raise BuildError("bones: missing, empty or not an array")
    out = []
    by_name = {}
    for i, b in enumerate(bones):
        where = f"bones[{i}]"
        if not isinstance(b, dict) or not isinstance(b.get("name"), str) or not b["name"]:
            raise BuildError(f"{where}: needs a name")
        name = b["name"]
        where += f" {quoted(name)}"
        if name in by_name:
            raise BuildError(f"{where}: defined twice")
        at = point(b.get("at"), f"{where}.at")
        parent = b.get("parent")
        if i == 0:
            if parent is not None:
                raise BuildError(f"{where}: the first bone is the root, its parent is null")
            local = (at[0] - origin[0], at[1] - origin[1])
        else:
            if parent not in by_name:
                raise BuildError(f"{where}: unknown parent {quoted(parent)} "
                                 "(one root first, parents before their children)")
            pat = out[by_name[parent]]["at"]
            local = (at[0] - pat[0], at[1] - pat[1])
        by_name[name] = len(out)
        out.append({"name": name, "parent": parent, "at": at, "local": local})
    return out, by_name


def read_slots(rig, bone_index):
    slots = rig.get("slots")
    if not isinstance(slots, list) or not slots:
        raise BuildError("slots: missing, empty or not an array")
    out = []
    names = set()
    for i, s in enumerate(slots):
        where = f"slots[{i}]"
        if not isinstance(s, dict) or not isinstance(s.get("name"), str) or not s["name"]:
            raise BuildError(f"{where}: needs a name")
        where += f" {quoted(s['name'])}"
        if s["name"] in names:
            raise BuildError(f"{where}: defined twice")
        names.add(s["name"])
        if s.get("bone") not in bone_index:
            raise BuildError(f"{where}: unknown bone {quoted(s.get('bone'))}")
        layer = s.get("layer")
        if layer is not None and (not isinstance(layer, str) or not layer):
            raise BuildError(f"{where}: \"layer\" must be a layer id or null")
        role = s.get("role", "none")
        if role not in ROLES:
            raise BuildError(f"{where}: unknown role {quoted(role)} (none, body, cap or juice)")
        alpha = s.get("alpha", 1)
        if not is_number(alpha):
            raise BuildError(f"{where}: \"alpha\" must be a number")
        out.append({"name": s["name"], "bone": s["bone"], "layer": layer, "role": role,
                    "alpha": alpha, "where": where})
    return out


def scaled_translations(animations, k):
    for anim in animations.values():
        for tracks in (anim.get("bones") or {}).values():
            for key in (tracks.get("translate") or []) if isinstance(tracks, dict) else []:
                for axis in ("x", "y"):
                    if is_number(key.get(axis)):
                        key[axis] = key[axis] * k
    return animations


def read_animations(rig, rig_dir):
    anims = {}
    source = {}
    if "animations_file" in rig:
        name = rig["animations_file"]
        if not isinstance(name, str):
            raise BuildError("animations_file: must be a file name beside the rig")
        path = os.path.join(rig_dir, name)
        shared = read_json(path, "the animations file")
        if not isinstance(shared, dict):
            raise BuildError(f"{path}: must be an object of animations")
        k = rig.get("animation_scale", 1)
        if not is_number(k) or k <= 0:
            raise BuildError("animation_scale: must be a positive number")
        anims.update(scaled_translations(shared, k))
        source.update({a: name for a in shared})
    elif "animation_scale" in rig:
        raise BuildError("animation_scale: scales a shared animations_file, and there is none")
    inline = rig.get("animations", {})
    if not isinstance(inline, dict):
        raise BuildError("animations: must be an object")
    anims.update(inline)
    source.update({a: "animations" for a in inline})
    return anims, source


def check_animations(anims, source, bone_index, slots):
    """Names in the animations must be the rig's; gives {layer: [slots whose keys name it]}."""
    slot_by_name = {s["name"]: s for s in slots}
    keyed = {}
    for aname, anim in anims.items():
        where = f"{source[aname]}: {aname}"
        if not isinstance(anim, dict):
            raise BuildError(f"{where}: must be an object")
        bones = anim.get("bones", {})
        slot_tracks = anim.get("slots", {})
        if not isinstance(bones, dict) or not isinstance(slot_tracks, dict):
            raise BuildError(f"{where}: \"bones\" and \"slots\" must be objects")
        for bname in bones:
            if bname not in bone_index:
                raise BuildError(f"{where}.bones.{bname}: unknown bone")
        for sname, tracks in slot_tracks.items():
            if sname not in slot_by_name:
                raise BuildError(f"{where}.slots.{sname}: unknown slot")
            keys = tracks.get("attachment", []) if isinstance(tracks, dict) else []
            for i, key in enumerate(keys if isinstance(keys, list) else []):
                layer = key.get("name") if isinstance(key, dict) else None
                if layer is None:
                    continue
                if not isinstance(layer, str) or not layer:
                    raise BuildError(f"{where}.slots.{sname}.attachment[{i}]: "
                                     "\"name\" must be a layer id or null")
                keyed.setdefault(layer, {})[sname] = f"{where}.slots.{sname}.attachment[{i}]"
    return keyed


def layer_bones(slots, keyed):
    """{layer: (bone, where)}: the bone whose pivot is the layer's origin."""
    out = {}

    def take(layer, bone, where):
        if layer in out and out[layer][0] != bone:
            raise BuildError(f"{where}: layer {quoted(layer)} is also shown on bone "
                             f"{quoted(out[layer][0])} ({out[layer][1]}); a layer has one "
                             "origin, draw a copy with its own id")
        out.setdefault(layer, (bone, where))

    slot_by_name = {s["name"]: s for s in slots}
    for s in slots:
        if s["layer"]:
            take(s["layer"], s["bone"], s["where"])
    for layer, by_slot in sorted(keyed.items()):
        for sname, where in sorted(by_slot.items()):
            take(layer, slot_by_name[sname]["bone"], where)
    return out


# ---------------------------------------------------------------- the SVG

def register_namespaces(svg_path):
    for _, (prefix, uri) in ET.iterparse(svg_path, events=("start-ns",)):
        ET.register_namespace(prefix, uri)


def parse_svg(svg_path):
    try:
        register_namespaces(svg_path)
        return ET.parse(svg_path)
    except OSError as e:
        raise BuildError(f"{svg_path}: cannot be read ({e.strerror})")
    except ET.ParseError as e:
        raise BuildError(f"{svg_path}: not valid XML: {e}")


def find_layers(tree, layers, svg_path):
    """{layer: the path of elements from the root down to its <g>}."""
    found = {}

    def walk(elem, path):
        for child in elem:
            cid = child.get("id")
            here = path + [child]
            if cid in layers:
                if local_name(child.tag) != "g":
                    raise BuildError(f"{svg_path}: layer {quoted(cid)} must be a <g>")
                if cid in found:
                    raise BuildError(f"{svg_path}: id {quoted(cid)} is used twice")
                inner = [p.get("id") for p in path if p.get("id") in layers]
                if inner:
                    raise BuildError(f"{svg_path}: layer {quoted(cid)} lies inside layer "
                                     f"{quoted(inner[-1])}; layers do not nest")
                found[cid] = here
            walk(child, here)

    walk(tree.getroot(), [])
    return found


def hidden_all_but(tree, path):
    """A copy of the document showing only the last element of `path` (and what it uses)."""
    keep = set(id(e) for e in path)
    root = ET.fromstring(ET.tostring(tree.getroot()))
    # The copy has the same shape, so walk both in step.
    def walk(orig, copy):
        for o, c in zip(list(orig), list(copy)):
            if id(o) == id(path[-1]):
                # A layer the setup pose does not show is hidden in the SVG; alone, it shows.
                c.attrib.pop("display", None)
                c.set("style", c.get("style", "") + ";display:inline")
                continue
            if id(o) in keep:
                walk(o, c)
            elif local_name(o.tag) not in NOT_DRAWN and isinstance(o.tag, str):
                style = c.get("style", "")
                c.set("style", (style + ";" if style else "") + "display:none")
    walk(tree.getroot(), root)
    return ET.ElementTree(root)


def render_layers(tree, found, work, rsvg, zoom):
    os.makedirs(work, exist_ok=True)
    jobs = []
    for layer in sorted(found):
        svg = os.path.join(work, layer + ".svg")
        png = os.path.join(work, layer + ".png")
        hidden_all_but(tree, found[layer]).write(svg, encoding="utf-8", xml_declaration=True)
        jobs.append((layer, svg, png))
    limit = max(1, os.cpu_count() or 1)
    running = []
    for job in jobs:
        running.append((job, subprocess.Popen(
            [rsvg, "--format=png", f"--zoom={zoom}", "--output=" + job[2], job[1]],
            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)))
        if len(running) >= limit:
            finish(running.pop(0))
    while running:
        finish(running.pop(0))
    return {layer: png for layer, _, png in jobs}


def finish(entry):
    (layer, svg, _), proc = entry
    _, err = proc.communicate()
    if proc.returncode != 0:
        raise BuildError(f"layer {quoted(layer)}: rsvg-convert failed on {svg}: "
                         f"{err.decode(errors='replace').strip()}")


def pack(pngs, atlas_tmp, work, packer):
    rects_path = os.path.join(work, "rects.json")
    args = [packer, atlas_tmp, rects_path] + [f"{l}={p}" for l, p in sorted(pngs.items())]
    proc = subprocess.run(args, capture_output=True, text=True)
    if proc.returncode != 0:
        raise BuildError(f"packing the atlas failed: {proc.stderr.strip()}")
    with open(rects_path, encoding="utf-8") as f:
        return json.load(f)


# ---------------------------------------------------------------- the output

def skeleton_json(atlas_name, bones, bone_index, slots, origins, rects, anims, scale):
    """Regions in units of the art: atlas pixels divided by the atlas scale."""
    regions = {}
    for layer in sorted(origins):
        r = rects["regions"][layer]
        at = bones[bone_index[origins[layer][0]]]["at"]
        regions[layer] = {"x": tidy(r["x"] / scale), "y": tidy(r["y"] / scale),
                          "w": tidy(r["w"] / scale), "h": tidy(r["h"] / scale),
                          "ox": tidy(at[0] - r["left"] / scale),
                          "oy": tidy(at[1] - r["top"] / scale)}
    return {
        "atlas": atlas_name,
        "regions": regions,
        "bones": [{"name": b["name"], "parent": b["parent"], "x": tidy(b["local"][0]),
                   "y": tidy(b["local"][1]), "rotation": 0, "scale_x": 1, "scale_y": 1}
                  for b in bones],
        "slots": [{"name": s["name"], "bone": s["bone"], "attachment": s["layer"],
                   "role": s["role"], "alpha": s["alpha"]} for s in slots],
        "animations": anims,
    }


def tidy(v):
    """Whole numbers as integers, so the output reads like the sources."""
    r = round(v, 6)
    return int(r) if r == int(r) else r


def build(args):
    rig_dir = os.path.dirname(os.path.abspath(args.rig))
    rig = read_json(args.rig, "the rig")
    if not isinstance(rig, dict):
        raise BuildError("the rig must be an object")
    if not isinstance(rig.get("svg"), str):
        raise BuildError("svg: missing (the SVG file beside the rig)")
    svg_path = os.path.join(rig_dir, rig["svg"])
    origin = point(rig.get("origin"), "origin")
    bones, bone_index = read_bones(rig, origin)
    slots = read_slots(rig, bone_index)
    anims, source = read_animations(rig, rig_dir)
    for name in args.require:
        if name not in anims:
            raise BuildError(f"animations: {quoted(name)} is missing (this skeleton must have "
                             f"{', '.join(args.require)})")
    origins = layer_bones(slots, check_animations(anims, source, bone_index, slots))
    if not origins:
        raise BuildError("slots: no slot shows a layer")

    tree = parse_svg(svg_path)
    found = find_layers(tree, set(origins), svg_path)
    for layer, (_, where) in sorted(origins.items()):
        if layer not in found:
            raise BuildError(f"{where}: unknown layer {quoted(layer)} "
                             f"(no <g id={quoted(layer)}> in {rig['svg']})")

    scale = rig.get("atlas_scale", 1)
    if isinstance(scale, bool) or not isinstance(scale, (int, float)) or not 0 < scale <= 1:
        raise BuildError("atlas_scale: must be a number above 0 and at most 1")
    atlas_tmp = args.atlas + ".tmp.png"
    rects = pack(render_layers(tree, found, args.work, args.rsvg, scale), atlas_tmp, args.work,
                 args.pack)
    for layer, (_, where) in sorted(origins.items()):
        if rects["regions"][layer]["w"] == 0:
            raise BuildError(f"{where}: layer {quoted(layer)} has no visible pixels in "
                             f"{rig['svg']}")

    doc = skeleton_json(os.path.basename(args.atlas), bones, bone_index, slots, origins, rects,
                        anims, scale)
    json_tmp = args.json + ".tmp"
    with open(json_tmp, "w", encoding="utf-8") as f:
        json.dump(doc, f, indent=1)
        f.write("\n")
    proc = subprocess.run([args.check, json_tmp], capture_output=True, text=True)
    if proc.returncode != 0:
        for tmp in (json_tmp, atlas_tmp):
            os.remove(tmp)
        why = proc.stderr.strip().removeprefix(json_tmp + ": ")
        raise BuildError(f"the game's loader refuses the result: {why}")
    meta = os.path.splitext(args.atlas)[0] + ".json"
    with open(meta + ".tmp", "w", encoding="utf-8") as f:
        json.dump({"density": scale}, f)
    os.replace(meta + ".tmp", meta)
    os.replace(atlas_tmp, args.atlas)
    os.replace(json_tmp, args.json)


def main():
    p = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    p.add_argument("--rig", required=True)
    p.add_argument("--json", required=True)
    p.add_argument("--atlas", required=True)
    p.add_argument("--work", required=True)
    p.add_argument("--rsvg", default="rsvg-convert")
    p.add_argument("--pack", required=True)
    p.add_argument("--check", required=True)
    p.add_argument("--require", default="", type=lambda s: [a for a in s.split(",") if a])
    args = p.parse_args()
    try:
        build(args)
    except BuildError as e:
        msg = str(e)
        if not msg.startswith(("/", args.rig)):
            msg = f"{args.rig}: {msg}"
        print(f"error: {msg}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
