#!/usr/bin/env python3
"""Reads the table of voice lines, assets/voice/lines.tsv, for the build.

    voice_lines.py --table assets/voice/lines.tsv --out-dir DIR

The table has a header row "name<TAB>text" and one row per line: the line's name without the
language prefix, and the words spoken. The English asset is "en_" + name (en_gc_red); a
language pack's file for the same line is "<lang>/" + name + ".ogg" (de/gc_red.ogg).

Writes DIR/NAME.txt with the words of every line, touching only the files whose words changed
(so the build speaks again only the lines that were edited), removes the files of lines no
longer in the table, and prints the names as a CMake list. Any fault in the table (a row
without two columns, a bad or repeated name, empty words) is reported with its row number
and stops the build.
"""

import argparse
import os
import re
import sys

NAME = re.compile(r"^[a-z0-9]+(_[a-z0-9]+)*$")


class TableError(Exception):
    pass


def read_table(path):
    with open(path, encoding="utf-8") as f:
        rows = [line.rstrip("\r\n") for line in f]
    if not rows or rows[0].split("\t") != ["name", "text"]:
        raise TableError(f"{path}:1: the header must be 'name<TAB>text'")
    lines = {}
    for number, row in enumerate(rows[1:], start=2):
        if not row.strip():
            continue
        cells = row.split("\t")
        where = f"{path}:{number}"
        if len(cells) != 2:
            raise TableError(f"{where}: {len(cells)} columns where there must be 2")
        name, text = cells[0].strip(), cells[1].strip()
        if not NAME.match(name):
            raise TableError(f"{where}: '{name}' is not a line name (lower case, digits, '_')")
        if name.startswith("en_"):
            raise TableError(f"{where}: '{name}': names are written without the language prefix")
        if name in lines:
            raise TableError(f"{where}: '{name}' is listed twice")
        if not re.search(r"\w", text):
            raise TableError(f"{where}: '{name}' has no words")
        lines[name] = text
    if not lines:
        raise TableError(f"{path}: no lines")
    return lines


def write_if_changed(path, text):
    try:
        with open(path, encoding="utf-8") as f:
            if f.read() == text:
                return
    except FileNotFoundError:
        pass
    tmp = path + ".tmp"
    with open(tmp, "w", encoding="utf-8") as f:
        f.write(text)
    os.replace(tmp, path)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--table", required=True)
    ap.add_argument("--out-dir", required=True)
    args = ap.parse_args()
    try:
        lines = read_table(args.table)
        os.makedirs(args.out_dir, exist_ok=True)
        for name, text in lines.items():
            write_if_changed(os.path.join(args.out_dir, name + ".txt"), text + "\n")
        for stale in os.listdir(args.out_dir):
            if stale.endswith(".txt") and stale[:-4] not in lines:
                os.remove(os.path.join(args.out_dir, stale))
    except (OSError, UnicodeDecodeError, TableError) as e:
        print(f"voice_lines: {e}", file=sys.stderr)
        return 1
    print(";".join(lines), end="")
    return 0


if __name__ == "__main__":
    sys.exit(main())
