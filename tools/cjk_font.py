#!/usr/bin/env python3
"""Makes the game's Chinese font: Noto Sans CJK SC cut down to the characters the game shows.

The whole collection is some twenty megabytes a weight; the interface strings need a few
hundred glyphs. The font keeps every Han, kana and full-width character found in the string
tables, all of the CJK punctuation and full-width forms, and printable ASCII, so that spaces,
digits and Latin punctuation inside a Chinese run keep the run's own metrics.

    cjk_font.py --pyftsubset PATH --font NotoSansCJK-Regular.ttc --font-number 2 \
                --out NotoSansCJKsc-Regular.otf strings.json [more.json ...]
"""
import argparse
import json
import os
import subprocess
import sys

ALWAYS = ["U+0020-007E", "U+3000-303F", "U+FF00-FFEF"]
CJK_RANGES = [
    (0x2E80, 0x2FDF), (0x3000, 0x303F), (0x3040, 0x30FF), (0x3100, 0x312F),
    (0x31A0, 0x31FF), (0x3400, 0x4DBF), (0x4E00, 0x9FFF), (0xF900, 0xFAFF),
    (0xFE30, 0xFE4F), (0xFF00, 0xFFEF), (0x20000, 0x2FA1F),
]


def is_cjk(ch):
    code = ord(ch)
    return any(lo <= code <= hi for lo, hi in CJK_RANGES)


def strings_in(value):
    if isinstance(value, str):
        yield value
    elif isinstance(value, dict):
        for key, item in value.items():
            yield key
            yield from strings_in(item)
    elif isinstance(value, list):
        for item in value:
            yield from strings_in(item)


def cjk_characters(files):
    found = set()
    for path in files:
        with open(path, encoding="utf-8") as f:
            try:
                table = json.load(f)
            except json.JSONDecodeError as e:
                sys.exit(f"{path}: not JSON: {e}")
        for text in strings_in(table):
            found.update(ch for ch in text if is_cjk(ch))
    return found


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--pyftsubset", required=True)
    parser.add_argument("--font", required=True)
    parser.add_argument("--font-number", type=int, default=0)
    parser.add_argument("--out", required=True)
    parser.add_argument("strings", nargs="+")
    args = parser.parse_args()

    chars = sorted(cjk_characters(args.strings))
    unicodes = ALWAYS + [f"U+{ord(ch):04X}" for ch in chars]
    tmp = args.out + ".tmp"
    subprocess.run(
        [args.pyftsubset, args.font, f"--font-number={args.font_number}",
         "--unicodes=" + ",".join(unicodes), "--layout-features=*",
         "--name-IDs=*", "--notdef-outline", f"--output-file={tmp}"],
        check=True)
    os.replace(tmp, args.out)
    print(f"{os.path.basename(args.out)}: {len(chars)} characters from the strings, "
          f"{os.path.getsize(args.out)} bytes")


if __name__ == "__main__":
    main()
