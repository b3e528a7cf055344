#!/usr/bin/env python3
"""Checks that every sound the game asks for by name was built.

    check_sounds.py --catalogue DATA_DIR/sound/sounds.json --required assets/sound/required.txt
                    --stamp STAMP

The required list holds one "NAME KIND" a line ('#' starts a comment). Every name must be in
the catalogue with that kind, or the build stops with a message naming each missing or
mismatched sound. On success the stamp file is written, so the check runs again only when the
catalogue or the list changes.
"""

import argparse
import json
import sys

KINDS = ("effect", "voice", "music")


class CheckError(Exception):
    pass


def read_required(path):
    required = {}
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, start=1):
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            cells = line.split()
            if len(cells) != 2 or cells[1] not in KINDS:
                raise CheckError(f"{path}:{number}: expected 'NAME KIND' with KIND one of "
                                 f"{', '.join(KINDS)}")
            if cells[0] in required:
                raise CheckError(f"{path}:{number}: '{cells[0]}' is listed twice")
            required[cells[0]] = cells[1]
    return required


def faults(required, catalogue):
    missing = sorted(n for n in required if n not in catalogue)
    wrong = sorted(f"{n} (built as {catalogue[n].get('kind')}, needed as {k})"
                   for n, k in required.items() if n in catalogue and catalogue[n].get("kind") != k)
    return missing, wrong


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--catalogue", required=True)
    ap.add_argument("--required", required=True)
    ap.add_argument("--stamp", required=True)
    args = ap.parse_args()
    try:
        required = read_required(args.required)
        with open(args.catalogue, encoding="utf-8") as f:
            catalogue = json.load(f)
    except (OSError, ValueError, CheckError) as e:
        print(f"check_sounds: {e}", file=sys.stderr)
        return 1
    missing, wrong = faults(required, catalogue)
    if missing:
        print(f"check_sounds: {len(missing)} sound(s) the game needs were not built: "
              f"{', '.join(missing)}. Add a recipe (assets/sound/NAME.sh), a tune "
              f"(assets/music/NAME.abc) or a line (assets/voice/lines.tsv) for each.",
              file=sys.stderr)
    if wrong:
        print(f"check_sounds: sound(s) of the wrong kind: {', '.join(wrong)}", file=sys.stderr)
    if missing or wrong:
        return 1
    with open(args.stamp, "w", encoding="utf-8") as f:
        f.write(f"{len(required)} sounds present\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
