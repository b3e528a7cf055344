#!/usr/bin/env python3
"""Lets a speech recogniser listen to the English voice lines and says what it heard.

    hear_lines.py --data DATA_DIR --table assets/voice/lines.tsv
                  [--pocketsphinx pocketsphinx_continuous] [--sox sox] [--jobs 4]

Every English line (DATA_DIR/sound/en_<line>.ogg) is turned into 16 kHz mono and given to
pocketsphinx with its US English model, the only recogniser model Debian has for any of the
game's languages. For each line it prints what was said, what was heard, and whether the key
word (the word after "...", or the line's first word when it has none) was heard; then the
count of key words heard. A report, not a test: a recogniser mishears even clear speech, and
the count is for comparing voices and wordings, as the voice README does.
"""

import argparse
import concurrent.futures
import os
import re
import subprocess
import sys
import tempfile

import voice_lines

# The recogniser's dictionary spells some words its own way.
SPELLINGS = {"grey": "gray", "colour": "color"}


def words(text):
    return [SPELLINGS.get(w, w) for w in re.findall(r"[a-z']+", text.lower())]


def key_word(text):
    after = text.split("...", 1)[1] if "..." in text else text
    found = words(after)
    return found[0] if found else ""


def hear(args, name, text):
    src = os.path.join(args.data, "sound", f"en_{name}.ogg")
    with tempfile.TemporaryDirectory() as work:
        wav = os.path.join(work, "line.wav")
        subprocess.run([args.sox, src, "-r", "16000", "-c", "1", "-b", "16", wav],
                       check=True, capture_output=True)
        res = subprocess.run([args.pocketsphinx, "-infile", wav, "-logfn", os.devnull],
                             check=True, capture_output=True, text=True)
    heard = " ".join(res.stdout.split()).lower()
    return name, text, heard, key_word(text) in words(heard)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--data", required=True)
    ap.add_argument("--table", required=True)
    ap.add_argument("--pocketsphinx", default="pocketsphinx_continuous")
    ap.add_argument("--sox", default="sox")
    ap.add_argument("--jobs", type=int, default=4)
    args = ap.parse_args()
    try:
        lines = voice_lines.read_table(args.table)["en"]
        with concurrent.futures.ThreadPoolExecutor(max(1, args.jobs)) as pool:
            results = list(pool.map(lambda kv: hear(args, *kv), lines.items()))
    except (OSError, subprocess.CalledProcessError, voice_lines.TableError) as e:
        print(f"hear_lines: {e}", file=sys.stderr)
        return 1
    print("| line | said | heard | key word heard |")
    print("|---|---|---|---|")
    for name, text, heard, ok in results:
        print(f"| {name} | {text} | {heard or '(nothing)'} | {'yes' if ok else 'no'} |")
    hits = sum(1 for r in results if r[3])
    print(f"\nhear_lines: {hits} of {len(results)} key words heard")
    return 0


if __name__ == "__main__":
    sys.exit(main())
