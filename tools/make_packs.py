#!/usr/bin/env python3
"""Makes the default language-pack source and the built-in packs from the spoken voice lines.

    make_packs.py --spoken WORK/spoken --table assets/voice/lines.tsv
                  --voices assets/voice/voices.json --strings assets/strings/strings.json
                  --source-out DATA/packs --builtin-out DATA/voice [--builtin ru]...
                  [--max-pack-bytes N]

Every language of the string table but English gets a pack holding its own voice lines, as
tools/speak_pack.py spoke them into WORK/spoken/<code>/ (listed in WORK/spoken/<code>.json), one
file per line of the voice table under the line's name (<code>/gc_red.ogg). A language without
its spoken list, a list that lacks a line of the table or names a file that is not there, or a
pack over --max-pack-bytes (1.5 MiB) stops the build, naming the language and the lines.

A --builtin language is written into the built-in folder instead, and its manifest entry lists
no files, so it is ready from the first start without a download. The source folder gets
manifest.json (format 1: every pack with its name, version and each file's path, size and
SHA-256; services/README.md) and one folder per pack. Every pack's version is voices.json's
"pack_version": raising it makes devices that hold an older pack fetch the new one. Both output
folders are emptied first, so a removed line or language leaves nothing behind.
"""

import argparse
import hashlib
import json
import os
import shutil
import sys

import voice_lines

MAX_PACK_BYTES = 3 * 512 * 1024  # 1.5 MiB


class PackError(Exception):
    pass


def fresh_dir(path):
    shutil.rmtree(path, ignore_errors=True)
    os.makedirs(path)


def spoken_files(spoken_dir, code, lines):
    """[(line, path)] of a language's spoken lines, in the table's order."""
    listing_path = os.path.join(spoken_dir, code + ".json")
    try:
        with open(listing_path, encoding="utf-8") as f:
            listed = json.load(f)["lines"]
    except FileNotFoundError:
        raise PackError(f"'{code}': its lines were not spoken ({listing_path} is missing)")
    except (ValueError, KeyError, TypeError):
        raise PackError(f"{listing_path}: not a list of spoken lines") from None
    missing = [line for line in lines if line not in listed]
    if missing:
        raise PackError(f"'{code}' has no spoken {', '.join(missing)}")
    out = []
    for line in lines:
        path = os.path.join(spoken_dir, code, listed[line]["file"])
        if not os.path.isfile(path) or os.path.getsize(path) == 0:
            raise PackError(f"'{code}/{line}': the spoken file {path} is missing or empty")
        out.append((line, path))
    return out


def write_pack(files, folder):
    """Copies the files into the pack's folder; returns their manifest entries."""
    os.makedirs(folder)
    entries = []
    for line, src in files:
        dst = os.path.join(folder, f"{line}.ogg")
        shutil.copyfile(src, dst)
        with open(dst, "rb") as f:
            data = f.read()
        entries.append({"path": f"{line}.ogg", "size": len(data),
                        "sha256": hashlib.sha256(data).hexdigest()})
    return entries


def make_packs(args):
    with open(args.strings, encoding="utf-8") as f:
        languages = [code for code in json.load(f)["languages"] if code != "en"]
    with open(args.voices, encoding="utf-8") as f:
        version = json.load(f).get("pack_version")
    if not isinstance(version, int) or version < 1:
        raise PackError(f"{args.voices}: 'pack_version' must be a whole number from 1")
    lines = list(voice_lines.read_table(args.table)["en"])

    fresh_dir(args.source_out)
    fresh_dir(args.builtin_out)
    packs, too_big = [], []
    for code in languages:
        files = spoken_files(args.spoken, code, lines)
        builtin = code in args.builtin
        folder = os.path.join(args.builtin_out if builtin else args.source_out, code)
        entries = write_pack(files, folder)
        size = sum(e["size"] for e in entries)
        if size > args.max_pack_bytes:
            too_big.append(f"'{code}' ({size} bytes)")
        packs.append({"name": code, "version": version, "files": [] if builtin else entries})
    if too_big:
        raise PackError(f"packs over {args.max_pack_bytes} bytes: {', '.join(too_big)}")

    manifest = os.path.join(args.source_out, "manifest.json")
    with open(manifest + ".tmp", "w", encoding="utf-8") as f:
        json.dump({"format": 1, "packs": packs}, f, indent=1)
        f.write("\n")
    os.replace(manifest + ".tmp", manifest)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--spoken", required=True)
    ap.add_argument("--table", required=True)
    ap.add_argument("--voices", required=True)
    ap.add_argument("--strings", required=True)
    ap.add_argument("--source-out", required=True)
    ap.add_argument("--builtin-out", required=True)
    ap.add_argument("--builtin", action="append", default=[])
    ap.add_argument("--max-pack-bytes", type=int, default=MAX_PACK_BYTES)
    args = ap.parse_args()
    try:
        make_packs(args)
    except (OSError, ValueError, PackError, voice_lines.TableError) as e:
        print(f"make_packs: {e}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
