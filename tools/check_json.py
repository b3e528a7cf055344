#!/usr/bin/env python3
"""Checks a content JSON file and copies it into the game's data directory.

    check_json.py sprite|settings IN OUT [--density D]
    check_json.py density D OUT

sprite:   a strip description {"frames": n >= 1, "xorigin": x, "yorigin": y}; with --density
          the copy also says the picture holds D pixels a room unit ("density": D).
settings: the product settings {"name": {"value": V, "about": "meaning"}, ...}.
density:  writes {"density": D} for a picture that has no description of its own.

A mistake in these files would otherwise surface only when the game starts; here it stops
the build with the file and the reason.
"""

import json
import os
import shutil
import sys


def check_sprite(doc):
    if not isinstance(doc, dict):
        return "must be an object"
    frames = doc.get("frames")
    if not isinstance(frames, int) or isinstance(frames, bool) or frames < 1:
        return '"frames" must be a whole number of at least 1'
    for key in ("xorigin", "yorigin"):
        if not isinstance(doc.get(key), (int, float)) or isinstance(doc.get(key), bool):
            return f'"{key}" must be a number'
    return None


def check_settings(doc):
    if not isinstance(doc, dict):
        return "must be an object of settings"
    for name, setting in doc.items():
        if not isinstance(setting, dict) or set(setting) != {"value", "about"}:
            return f'"{name}" must be {{"value": ..., "about": "..."}}'
        if not isinstance(setting["about"], str) or not setting["about"].strip():
            return f'"{name}" needs an "about" that says what it means'
    return None


CHECKS = {"sprite": check_sprite, "settings": check_settings}


def parse_density(text):
    try:
        d = float(text)
    except ValueError:
        return None
    return d if 0 < d <= 8 else None


def write_json(doc, dst):
    tmp = dst + ".tmp"
    with open(tmp, "w", encoding="utf-8") as f:
        json.dump(doc, f)
    os.replace(tmp, dst)


def main():
    args = sys.argv[1:]
    density = None
    if len(args) == 5 and args[3] == "--density":
        density = parse_density(args[4])
        args = args[:3]
        if density is None:
            print(f"--density must be a number above 0, not {sys.argv[5]}", file=sys.stderr)
            return 2
    if len(args) == 3 and args[0] == "density":
        d = parse_density(args[1])
        if d is None:
            print(f"the density must be a number above 0, not {args[1]}", file=sys.stderr)
            return 2
        write_json({"density": d}, args[2])
        return 0
    if len(args) != 3 or args[0] not in CHECKS:
        print(__doc__, file=sys.stderr)
        return 2
    kind, src, dst = args
    try:
        with open(src, encoding="utf-8") as f:
            doc = json.load(f)
    except (OSError, ValueError) as e:
        print(f"{src}: {e}", file=sys.stderr)
        return 1
    problem = CHECKS[kind](doc)
    if problem:
        print(f"{src}: {problem}", file=sys.stderr)
        return 1
    if density is not None:
        doc["density"] = density
        write_json(doc, dst)
        return 0
    tmp = dst + ".tmp"
    shutil.copyfile(src, tmp)
    os.replace(tmp, dst)
    return 0


if __name__ == "__main__":
    sys.exit(main())
