#!/usr/bin/env python3
"""Reads the table of voice lines, assets/voice/lines.tsv, for the build.

    voice_lines.py --table assets/voice/lines.tsv --out-dir DIR [--lang CODE]
    voice_lines.py --table assets/voice/lines.tsv --languages

The table has a header row "name<TAB>en<TAB>ar<TAB>..." (English first, then one column per
language code) and one row per line: the line's name without the language prefix, and the
words spoken in each language. The English asset is "en_" + name (en_gc_red); a language
pack's file for the same line is "<lang>/" + name + ".ogg" (de/gc_red.ogg).

Writes DIR/NAME.txt with the words of every line in the language CODE (English when not
given), touching only the files whose words changed (so the build speaks again only the lines
that were edited), removes the files of lines no longer in the table, and prints the names as
a CMake list. With --languages it only checks the table and prints its language codes but
English as a CMake list. Any fault in the table (a row with fewer or more cells than the header, a bad or
repeated name or language code, empty words in any language) is reported with its row number
and stops the build.
"""

import argparse
import os
import re
import sys

NAME = re.compile(r"^[a-z0-9]+(_[a-z0-9]+)*$")
LANG = re.compile(r"^[a-z]{2}$")


class TableError(Exception):
    pass


def read_header(path, row):
    cells = row.split("\t")
    if len(cells) < 2 or cells[0] != "name" or cells[1] != "en":
        raise TableError(f"{path}:1: the header must be 'name<TAB>en' followed by one "
                         "column per language")
    for code in cells[1:]:
        if not LANG.match(code):
            raise TableError(f"{path}:1: '{code}' is not a two-letter language code")
        if cells[1:].count(code) > 1:
            raise TableError(f"{path}:1: the language '{code}' has two columns")
    return cells[1:]


def read_table(path):
    """{language code: {line name: words}}, every language with every line, in table order."""
    with open(path, encoding="utf-8") as f:
        rows = [line.rstrip("\r\n") for line in f]
    if not rows:
        raise TableError(f"{path}: the table is empty")
    languages = read_header(path, rows[0])
    table = {code: {} for code in languages}
    for number, row in enumerate(rows[1:], start=2):
        if not row.strip():
            continue
        cells = row.split("\t")
        where = f"{path}:{number}"
        if len(cells) != len(languages) + 1:
            raise TableError(f"{where}: {len(cells)} columns where the header has "
                             f"{len(languages) + 1}")
        name = cells[0].strip()
        if not NAME.match(name):
            raise TableError(f"{where}: '{name}' is not a line name (lower case, digits, '_')")
        if name.startswith("en_"):
            raise TableError(f"{where}: '{name}': names are written without the language prefix")
        if name in table["en"]:
            raise TableError(f"{where}: '{name}' is listed twice")
        for code, text in zip(languages, cells[1:]):
            text = text.strip()
            if not re.search(r"\w", text):
                raise TableError(f"{where}: '{name}' has no words in '{code}'")
            table[code][name] = text
    if not table["en"]:
        raise TableError(f"{path}: no lines")
    return table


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
    ap.add_argument("--out-dir")
    ap.add_argument("--lang", default="en")
    ap.add_argument("--languages", action="store_true")
    args = ap.parse_args()
    if not args.languages and not args.out_dir:
        ap.error("--out-dir is needed unless --languages is given")
    try:
        table = read_table(args.table)
        if args.languages:
            print(";".join(code for code in table if code != "en"), end="")
            return 0
        if args.lang not in table:
            raise TableError(f"{args.table}: no column for the language '{args.lang}'")
        lines = table[args.lang]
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
