#!/usr/bin/env python3
"""Makes the default language-pack source and the built-in packs from the game's data.

    make_packs.py --sound-dir DATA/sound --source-out DATA/packs --builtin-out DATA/voice
                  --strings assets/strings/strings.json --prefix gc_ [--builtin ru]...

Until every language has recorded lines, each pack holds the English recordings of the lines
whose names start with one of the --prefix values, under the pack's own names (en_gc_red.ogg
becomes <code>/gc_red.ogg); a line a pack lacks plays in English. Every language of the string
table but English gets a pack. A --builtin language is written into the built-in folder instead
and its manifest entry lists no files, so it is ready from the first start without a download.

The source folder gets manifest.json (format 1: every pack with its name, version and each
file's path, size and SHA-256; services/README.md) and one folder per pack. Both output
folders are emptied first, so a removed line or language leaves nothing behind.
"""

import argparse
import hashlib
import json
import os
import shutil
import sys


def pack_lines(sound_dir, prefixes):
    lines = []
    for name in sorted(os.listdir(sound_dir)):
        if not (name.startswith("en_") and name.endswith(".ogg")):
            continue
        line = name[3:-4]
        if any(line.startswith(p) for p in prefixes):
            lines.append(line)
    return lines


def fresh_dir(path):
    shutil.rmtree(path, ignore_errors=True)
    os.makedirs(path)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--sound-dir", required=True)
    ap.add_argument("--source-out", required=True)
    ap.add_argument("--builtin-out", required=True)
    ap.add_argument("--strings", required=True)
    ap.add_argument("--prefix", action="append", required=True)
    ap.add_argument("--builtin", action="append", default=[])
    args = ap.parse_args()

    with open(args.strings, encoding="utf-8") as f:
        languages = [code for code in json.load(f)["languages"] if code != "en"]
    lines = pack_lines(args.sound_dir, args.prefix)
    if not lines:
        print(f"make_packs: no lines starting with {args.prefix} in {args.sound_dir}",
              file=sys.stderr)
        return 1

    fresh_dir(args.source_out)
    fresh_dir(args.builtin_out)
    packs = []
    for code in languages:
        builtin = code in args.builtin
        folder = os.path.join(args.builtin_out if builtin else args.source_out, code)
        os.makedirs(folder)
        files = []
        for line in lines:
            src = os.path.join(args.sound_dir, f"en_{line}.ogg")
            dst = os.path.join(folder, f"{line}.ogg")
            shutil.copyfile(src, dst)
            with open(dst, "rb") as f:
                data = f.read()
            files.append({"path": f"{line}.ogg", "size": len(data),
                          "sha256": hashlib.sha256(data).hexdigest()})
        packs.append({"name": code, "version": 1, "files": [] if builtin else files})

    manifest = os.path.join(args.source_out, "manifest.json")
    with open(manifest + ".tmp", "w", encoding="utf-8") as f:
        json.dump({"format": 1, "packs": packs}, f, indent=1)
        f.write("\n")
    os.replace(manifest + ".tmp", manifest)
    return 0


if __name__ == "__main__":
    sys.exit(main())
