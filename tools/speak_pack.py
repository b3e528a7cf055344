#!/usr/bin/env python3
"""Speaks every voice line of one language of the voice table with espeak-ng.

    speak_pack.py --table assets/voice/lines.tsv --voices assets/voice/voices.json --lang de
                  --out-dir DIR --cache DIR --list DIR.json
                  [--espeak espeak-ng] [--sox sox] [--ffmpeg ffmpeg]

Each line of the language's column becomes DIR/<line>.ogg, made as the English lines are: the
words are read by the language's voice (voices.json), every "..." is a pause of the delivery's
length before the key word, the line is trimmed to its speech, rumble under 70 Hz removed, it is
brought to the delivery's loudness (EBU R128, measured by ffmpeg on the encoded file) with every
decoded peak under -1.2 dBFS (a limiter, set lower where the encoder overshoots), given 30 ms of
quiet before the first word and 100 ms after the last, and encoded as Ogg Vorbis. A line that
comes out shorter than 0.45 s (one short word) is spoken again more slowly. ffmpeg measures and
encodes all of a language's lines in one run at a time, since its start costs more than a line.

Only lines whose words or voice changed are spoken again: each spoken line is kept in the cache
folder under a key made from its words, the voice's settings, the espeak-ng version and the way
this tool treats the sound (TREATMENT), and copied from there while the key stays the same.

Before speaking, the words are read by espeak-ng into phonemes: a line that espeak-ng would read
with another language's rules (it marks the switch, for instance "(en)", when it meets a word it
does not know as that language's) stops the build, since that word would be spoken wrong. After
speaking, a line that came out silent or too short for its words, or that fails to be made at
all, stops the build with the language and the line's name. Finally the list file records every
line with its file, length and key, written last, so a build stopped halfway leaves no list.
"""

import argparse
import hashlib
import html
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

import voice_lines

RATE = 22050  # espeak-ng speaks at 22.05 kHz: nothing is lost, and the packs stay small
LEAD_MARGIN = 0.03
TRAIL_MARGIN = 0.10
PEAK_CEILING = 0.71  # the limiter's first ceiling, -3 dBFS: room for the encoder's overshoot
PEAK_LIMIT_DB = -1.2  # every decoded sample stays under this (the game's rule is -1 dBFS)
PEAK_LIMIT = 10 ** (PEAK_LIMIT_DB / 20)
LOUDNESS_SLACK = 0.3  # LU either side of the target (the game's rule allows 1)
VORBIS_QUALITY = 3
# Bumped whenever the sound treatment below changes, so every cached line is made again.
TREATMENT = 3
# A line whose speech is shorter than this for each letter it has (or MIN_SPEECH, whichever is
# more) has lost words: espeak-ng speaks a letter in 0.05 to 0.1 s at the game's pace.
SECONDS_PER_LETTER = 0.03
MIN_SPEECH = 0.15
# Lines shorter than this are spoken again at the slower speeds (words a minute) in turn.
MIN_LENGTH = 0.45
SLOWER = (120, 100, 85)
VOICE_KEYS = {"voice": str, "speed": int, "pitch": int}
DELIVERY_KEYS = {"pause": float, "loudness_lufs": float}


class SpeakError(Exception):
    pass


def run(cmd, text=True, **kw):
    res = subprocess.run(cmd, capture_output=True, text=text, **kw)
    if res.returncode != 0:
        err = res.stderr if text else res.stderr.decode(errors="replace")
        raise SpeakError(f"{os.path.basename(cmd[0])} failed: {err.strip()[-400:]}")
    return res


def read_voices(path, lang):
    """The delivery for one language: the file's defaults overlaid with its own entry."""
    with open(path, encoding="utf-8") as f:
        data = json.load(f)
    languages = data.get("languages", {})
    if lang not in languages:
        raise SpeakError(f"{path}: no voice for the language '{lang}'")
    settings = {**data.get("defaults", {}), **languages[lang]}
    out = {}
    for key, kind in {**VOICE_KEYS, **DELIVERY_KEYS}.items():
        if key not in settings:
            raise SpeakError(f"{path}: '{lang}' has no '{key}'")
        try:
            out[key] = kind(settings[key])
        except (TypeError, ValueError):
            raise SpeakError(f"{path}: '{lang}': '{key}' must be a {kind.__name__}") from None
    out["variant"] = str(settings.get("variant", ""))
    return out


def ssml(text, pause):
    """The words as espeak-ng's SSML: each "..." a break of the pause's length."""
    parts = [html.escape(p.strip(), quote=False) for p in text.split("...")]
    spoken = f' <break time="{int(pause * 1000)}ms"/> '.join(p for p in parts if p)
    if not re.search(r"\w", spoken):
        raise SpeakError("the line has no words")
    return f"<speak>{spoken}</speak>"


def espeak_voice(voice):
    return voice["voice"] + (f"+{voice['variant']}" if voice["variant"] else "")


def phoneme_check(args, voice, text):
    """espeak-ng's reading of the words into phonemes; a switch to another language's rules
    (shown as "(xx)") means some word is not read as the line's language."""
    plain = re.sub(r"\s*\.\.\.\s*", ", ", text)
    res = run([args.espeak, "-q", "-x", "-b", "1", "-v", voice["voice"], plain])
    switches = sorted(set(re.findall(r"\(([a-z]{2,3}(?:-[a-z0-9]+)*)\)", res.stdout)))
    if switches:
        raise SpeakError(f"espeak-ng reads part of it with the rules of "
                         f"{', '.join(switches)}: {res.stdout.strip()}")
    if not re.search(r"[A-Za-z@]", res.stdout):
        raise SpeakError("espeak-ng finds no sounds in the words")


def line_key(text, voice, espeak_version):
    blob = json.dumps({"text": text, "voice": voice, "espeak": espeak_version,
                       "treatment": TREATMENT, "rate": RATE, "quality": VORBIS_QUALITY},
                      sort_keys=True, ensure_ascii=False)
    return hashlib.sha256(blob.encode("utf-8")).hexdigest()


def loudness_by_label(stderr, labels):
    """{label: (integrated loudness in LUFS, sample peak as a ratio)} from the summaries that
    ffmpeg's ebur128 meters named ebur128@LABEL print when they close (the last one counts: a
    meter set up again prints an empty summary first)."""
    found, current = {}, None
    for line in stderr.splitlines():
        m = re.match(r"\[ebur128@(\w+) @ [^]]*\] Summary:", line)
        if m:
            current = m.group(1)
            found[current] = [None, None]
            continue
        if current is None:
            continue
        m = re.match(r"\s+I:\s+(-?[\d.]+)\s+LUFS", line)
        if m:
            found[current][0] = float(m.group(1))
        m = re.match(r"\s+Peak:\s+(-?[\d.]+|-inf)\s+dBFS", line)
        if m:
            peak = -120.0 if m.group(1) == "-inf" else float(m.group(1))
            found[current][1] = 10 ** (peak / 20)
            current = None
    out = {}
    for label in labels:
        loud, peak = found.get(label, (None, None))
        if loud is None or peak is None:
            raise SpeakError(f"ffmpeg gave no loudness for {label}")
        out[label] = (loud, peak)
    return out


METER = "ebur128@{}=peak=sample:framelog=verbose"


def measure_all(args, paths):
    """{index: (loudness, peak)} of every file, all in one ffmpeg run (its start-up costs more
    than the measuring of a short line)."""
    inputs, graph, outputs = [], [], []
    for i, path in enumerate(paths):
        inputs += ["-i", path]
        graph.append(f"[{i}:a]{METER.format(f'l{i}')}[m{i}]")
        outputs += ["-map", f"[m{i}]", "-f", "null", "-"]
    res = run([args.ffmpeg, "-hide_banner", "-nostats", *inputs,
               "-filter_complex", ";".join(graph), *outputs])
    found = loudness_by_label(res.stderr, [f"l{i}" for i in range(len(paths))])
    return {i: found[f"l{i}"] for i in range(len(paths))}


def encode_all(args, jobs):
    """Writes each (source, gain in dB, peak ceiling, out) with its gain and the limiter as Ogg
    Vorbis, all in one ffmpeg run."""
    inputs, graph, outputs = [], [], []
    for i, (path, gain_db, ceiling, out) in enumerate(jobs):
        inputs += ["-i", path]
        graph.append(f"[{i}:a]volume={gain_db:.3f}dB,"
                     f"alimiter=limit={ceiling:.4f}:attack=2:release=30:level=disabled[o{i}]")
        outputs += ["-map", f"[o{i}]", "-c:a", "libvorbis", "-q:a", str(VORBIS_QUALITY),
                    "-y", out]
    run([args.ffmpeg, "-hide_banner", "-nostats", *inputs,
         "-filter_complex", ";".join(graph), *outputs])


def shape_line(args, voice, text, work):
    """Speaks one line and shapes it: trimmed, rumble removed, soft edges, margins of quiet.
    A line that comes out shorter than MIN_LENGTH (a single short word: too short for its
    loudness to be measured, and quick for a small child) is spoken again more slowly.
    Returns the shaped WAV's path."""
    os.makedirs(work, exist_ok=True)
    letters = len(re.findall(r"\w", text))
    for speed in (voice["speed"], *SLOWER):
        shaped, length = shape_at(args, voice, text, work, min(speed, voice["speed"]))
        if length >= MIN_LENGTH:
            break
    speech = length - LEAD_MARGIN - TRAIL_MARGIN
    if speech < max(MIN_SPEECH, SECONDS_PER_LETTER * letters):
        raise SpeakError(f"only {speech:.2f} s of speech came out for {letters} letters")
    return shaped


def shape_at(args, voice, text, work, speed):
    raw = os.path.join(work, "espeak.wav")
    run([args.espeak, "-m", "-b", "1", "-v", espeak_voice(voice), "-s", str(speed),
         "-p", str(voice["pitch"]), "-w", raw, ssml(text, voice["pause"])])
    # Below -55 dBFS counts as quiet at the ends; then the same lead and trail as English.
    trimmed = os.path.join(work, "trimmed.wav")
    run([args.sox, raw, "-b", "32", "-e", "floating-point", "-r", str(RATE), trimmed,
         "highpass", "70",
         "silence", "1", "0.002", "-55d", "reverse", "silence", "1", "0.002", "-55d", "reverse"])
    shaped = os.path.join(work, "shaped.wav")
    run([args.sox, trimmed, shaped,
         "fade", "q", "0.005", "-0", "0.02", "pad", str(LEAD_MARGIN), str(TRAIL_MARGIN)])
    return shaped, (os.path.getsize(shaped) - 44) / 4 / RATE  # 32-bit float mono, WAV header


def level_lines(args, target, shaped, faults):
    """Brings every shaped line {name: (wav, out)} to the target loudness with its peaks under
    PEAK_LIMIT, both measured on the encoded file as it will be played. Where the limiter holds
    peaks down a decibel of gain buys less than a decibel of loudness, so a line that misses is
    stepped again by the slope seen so far; a line whose encoding overshoots the limit has its
    limiter set lower by the overshoot."""
    names = list(shaped)
    measured = measure_all(args, [shaped[n][0] for n in names])
    state = {}
    for i, n in enumerate(names):
        loud, _ = measured[i]
        if loud <= -70:
            faults.append(f"{n}: it came out silent")
        else:
            state[n] = {"gain": target - loud, "ceiling": PEAK_CEILING, "last": None}
    for _ in range(12):
        if not state:
            return
        pending = list(state)
        tmp = {n: shaped[n][1] + ".tmp.ogg" for n in pending}
        encode_all(args, [(shaped[n][0], state[n]["gain"], state[n]["ceiling"], tmp[n])
                          for n in pending])
        results = measure_all(args, [tmp[n] for n in pending])
        for i, n in enumerate(pending):
            loud, peak = results[i]
            s = state[n]
            miss = target - loud
            if abs(miss) <= LOUDNESS_SLACK and peak < PEAK_LIMIT:
                os.replace(tmp[n], shaped[n][1])
                del state[n]
                continue
            if peak >= PEAK_LIMIT:
                s["ceiling"] = max(0.3, s["ceiling"] * PEAK_LIMIT / peak * 0.9)
            slope = 1.0
            if s["last"] is not None and s["gain"] != s["last"][0]:
                slope = min(1.0, max(0.2, (loud - s["last"][1]) / (s["gain"] - s["last"][0])))
            s["last"] = (s["gain"], loud)
            s["gain"] += miss / slope
    for n in state:
        faults.append(f"{n}: could not bring it to {target} LUFS with its peaks under "
                      f"{PEAK_LIMIT_DB} dBFS")


def speak_language(args):
    table = voice_lines.read_table(args.table)
    if args.lang not in table or args.lang == "en":
        raise SpeakError(f"{args.table}: no column for the language '{args.lang}'")
    lines = table[args.lang]
    voice = read_voices(args.voices, args.lang)
    version = run([args.espeak, "--version"]).stdout.strip()
    cache = os.path.join(args.cache, args.lang)
    os.makedirs(cache, exist_ok=True)
    os.makedirs(args.out_dir, exist_ok=True)
    keys = {name: line_key(text, voice, version) for name, text in lines.items()}
    cached = {name: os.path.join(cache, key + ".ogg") for name, key in keys.items()}
    missing = [name for name in lines if not os.path.isfile(cached[name])]
    faults = []
    with tempfile.TemporaryDirectory(prefix=f"speak_{args.lang}_") as work:
        shaped = {}
        for name in missing:
            try:
                phoneme_check(args, voice, lines[name])
                wav = shape_line(args, voice, lines[name], os.path.join(work, name))
                shaped[name] = (wav, cached[name])
            except (OSError, ValueError, SpeakError) as e:
                faults.append(f"{name}: {e}")
        if shaped:
            level_lines(args, voice["loudness_lufs"], shaped, faults)
    listing = {}
    for name in lines:
        if not os.path.isfile(cached[name]):
            if not any(f.startswith(name + ":") for f in faults):
                faults.append(f"{name}: no file was made")
            continue
        length = float(run([args.sox, "--i", "-D", cached[name]]).stdout)
        if length <= LEAD_MARGIN + TRAIL_MARGIN:
            faults.append(f"{name}: the spoken file holds only {length:.2f} s")
            continue
        shutil.copyfile(cached[name], os.path.join(args.out_dir, name + ".ogg"))
        listing[name] = {"file": name + ".ogg", "length": round(length, 6), "key": keys[name]}
    if faults:
        raise SpeakError(f"lines of '{args.lang}' that could not be spoken:\n  " +
                         "\n  ".join(f"{args.lang}/{f}" for f in sorted(faults)))
    spoken = len(missing)
    keep = {entry["key"] + ".ogg" for entry in listing.values()}
    for stale in os.listdir(cache):
        if stale not in keep:
            os.remove(os.path.join(cache, stale))
    wanted = {entry["file"] for entry in listing.values()}
    for stale in os.listdir(args.out_dir):
        if stale not in wanted:
            os.remove(os.path.join(args.out_dir, stale))
    tmp = args.list + ".tmp"
    with open(tmp, "w", encoding="utf-8") as f:
        json.dump({"language": args.lang, "voice": voice, "espeak": version,
                   "lines": listing}, f, indent=1, ensure_ascii=False)
        f.write("\n")
    os.replace(tmp, args.list)
    print(f"speak_pack: {args.lang}: {len(listing)} lines, {spoken} spoken, "
          f"{len(listing) - spoken} from the cache")


def main():
    os.environ["SOX_OPTS"] = "-R"  # the same dither every time: the same files every build
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--table", required=True)
    ap.add_argument("--voices", required=True)
    ap.add_argument("--lang", required=True)
    ap.add_argument("--out-dir", required=True)
    ap.add_argument("--cache", required=True)
    ap.add_argument("--list", required=True)
    ap.add_argument("--espeak", default="espeak-ng")
    ap.add_argument("--sox", default="sox")
    ap.add_argument("--ffmpeg", default="ffmpeg")
    args = ap.parse_args()
    try:
        speak_language(args)
    except (OSError, ValueError, SpeakError, voice_lines.TableError) as e:
        print(f"speak_pack: {e}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
