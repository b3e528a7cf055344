#!/usr/bin/env python3
"""Writes the sound catalogue of the game's data directory, sound/sounds.json.

    sound_catalogue.py --data DATA_DIR --out DATA_DIR/sound/sounds.json [--sox SOX] ENTRY...

Each ENTRY is either a sound recipe (assets/sound/NAME.sh, whose "# kind: ..." line gives the
kind) or NAME=KIND for a sound made some other way. Every sound must already exist as
DATA_DIR/sound/NAME.ogg; its length comes from `sox --i -D`, the length the game counts its
frames from. The catalogue is written to a temporary file and renamed over the old one, so a
build stopped halfway never leaves half a catalogue behind.
"""

import argparse
import json
import os
import re
import subprocess
import sys

KINDS = ("effect", "voice", "music")
KIND_LINE = re.compile(r"^#\s*kind:\s*(\w+)\s*$")


def recipe_kind(path):
    with open(path, encoding="utf-8") as f:
        for _, line in zip(range(10), f):
            m = KIND_LINE.match(line.strip())
            if m:
                return m.group(1)
    raise ValueError(f"{path}: no '# kind: effect|voice|music' line near the top")


def parse_entry(entry):
    if "=" in entry and not entry.endswith(".sh"):
        name, kind = entry.split("=", 1)
    else:
        name = os.path.splitext(os.path.basename(entry))[0]
        kind = recipe_kind(entry)
    if kind not in KINDS:
        raise ValueError(f"{entry}: kind '{kind}' is not one of {', '.join(KINDS)}")
    return name, kind


def sound_length(sox, path):
    if not os.path.isfile(path):
        raise ValueError(f"{path}: no such sound was made")
    out = subprocess.run([sox, "--i", "-D", path], check=True, capture_output=True, text=True)
    length = float(out.stdout.strip())
    if length <= 0:
        raise ValueError(f"{path}: has no length")
    return round(length, 6)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--data", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("--sox", default="sox")
    ap.add_argument("entries", nargs="*")
    args = ap.parse_args()

    catalogue = {}
    try:
        for entry in args.entries:
            name, kind = parse_entry(entry)
            if name in catalogue:
                raise ValueError(f"{name}: listed twice")
            rel = f"sound/{name}.ogg"
            catalogue[name] = {
                "file": rel,
                "length": sound_length(args.sox, os.path.join(args.data, rel)),
                "kind": kind,
            }
    except (OSError, ValueError, subprocess.CalledProcessError) as e:
        print(f"sound_catalogue: {e}", file=sys.stderr)
        return 1

    tmp = args.out + ".tmp"
    with open(tmp, "w", encoding="utf-8") as f:
        json.dump(catalogue, f, indent=2, sort_keys=True)
        f.write("\n")
    os.replace(tmp, args.out)
    return 0


if __name__ == "__main__":
    sys.exit(main())
