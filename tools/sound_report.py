#!/usr/bin/env python3
"""Measures every sound of the game's data directory and, with --check, holds each to the
game's sound rules.

    sound_report.py --data DATA_DIR [--loop NAME]... [--check] [--table lines.tsv] [--jobs N]
                    [--sox sox] [--ffmpeg ffmpeg]

For each sound in DATA_DIR/sound/sounds.json it prints a row: length, sample peak (dBFS), RMS
(dBFS, whole sound), the loudest 50 ms (dBFS), integrated loudness (LUFS, EBU R128 by ffmpeg,
for sounds of at least 0.4 s), DC offset, and the quiet at the start and at the end (time to
the first and after the last sample above -50 dBFS). For the loops (every music asset and each
--loop NAME) it also measures the seam: the RMS of the last and first 20 ms, and how far the
first sample lands from where the last two samples were heading, against the same measure
taken everywhere else in those 40 ms ("seam x1.2" means the join is 1.2 times as abrupt as an
ordinary step of the waveform near it; a click is tens or hundreds of times), with the size
of that step in dBFS.

The language packs are measured too: every file of every pack in DATA_DIR/packs/manifest.json
(a pack listed without files is the built-in one in DATA_DIR/voice/<name>/), each row named
<pack>/<line> and held to the voice lines' rules. With --table (assets/voice/lines.tsv) every
language of the table must have a pack holding every line of the table, and each pack file's
size and SHA-256 must be what the manifest says.

--check fails (exit 1) naming every sound that breaks a rule: a peak at or above -1 dBFS,
a DC offset above 0.5 %, a voice line off -16 LUFS by more than 1 LU or with more than 0.1 s
of quiet at its start or 0.2 s at its end, music off -20 LUFS by more than 1 LU, an effect
with more than 0.1 s of quiet at its start, or a loop whose seam is abrupt (more than 4 times
an ordinary step, unless the step is below -60 dBFS and so inaudible), or an effect loop whose
two sides differ in level by more than 3 dB.
"""

import argparse
import array
import concurrent.futures
import hashlib
import json
import math
import os
import re
import subprocess
import sys

import voice_lines

SILENCE_DB = -50.0
SEAM_WINDOW = 0.02
RULES = {
    "peak_max": -1.0,
    "dc_max": 0.005,
    "voice_lufs": (-16.0, 1.0),
    "music_lufs": (-20.0, 1.0),
    "voice_lead_max": 0.1,
    "voice_trail_max": 0.2,
    "effect_lead_max": 0.1,
    "seam_ratio_max": 4.0,
    "seam_step_inaudible": -60.0,
    "seam_level_max": 3.0,
}


def db(v):
    return 20 * math.log10(v) if v > 0 else -math.inf


def run(cmd, **kw):
    return subprocess.run(cmd, capture_output=True, check=True, **kw)


def decode(sox, path):
    channels = int(run([sox, "--i", "-c", path], text=True).stdout)
    rate = int(run([sox, "--i", "-r", path], text=True).stdout)
    samples = array.array("f")
    samples.frombytes(run([sox, path, "-t", "f32", "-"]).stdout)
    return samples, channels, rate


def sox_stats(sox, path):
    text = run([sox, path, "-n", "stats", "-w", "0.05"], text=True).stderr
    def field(name):
        m = re.search(rf"^{re.escape(name)}\s+(\S+)", text, re.M)
        return float(m.group(1)) if m and m.group(1) not in ("-inf", "inf") else -math.inf
    return {"peak": field("Pk lev dB"), "rms": field("RMS lev dB"),
            "loudest": field("RMS Pk dB"), "dc": abs(field("DC offset"))}


def lufs(ffmpeg, path, length):
    if not ffmpeg or length < 0.4:
        return None
    res = subprocess.run([ffmpeg, "-hide_banner", "-nostats", "-i", path, "-af", "ebur128",
                          "-f", "null", "-"], capture_output=True, text=True)
    found = re.findall(r"I:\s+(-?[\d.]+)\s+LUFS", res.stderr)
    return float(found[-1]) if found else None


def quiet_ends(x, channels, rate):
    floor = 10 ** (SILENCE_DB / 20)
    frames = len(x) // channels
    loud = lambda i: any(abs(x[i * channels + c]) > floor for c in range(channels))  # noqa
    first = next((i for i in range(frames) if loud(i)), frames)
    last = next((i for i in range(frames - 1, -1, -1) if loud(i)), -1)
    return first / rate, (frames - 1 - last) / rate


def seam(x, channels, rate):
    """(seam ratio, the step at the seam in dBFS, RMS of the last 20 ms, RMS of the first
    20 ms) of a loop, for its worst channel."""
    frames = len(x) // channels
    w = int(rate * SEAM_WINDOW)
    worst, step, tail_rms, head_rms = 0.0, 0.0, [], []
    for c in range(channels):
        ch = [x[i * channels + c] for i in list(range(frames - w, frames)) + list(range(w))]
        # Second differences: how far each sample lands from the line through the two before.
        d2 = [abs(ch[i] - 2 * ch[i - 1] + ch[i - 2]) for i in range(2, len(ch))]
        at_seam = max(d2[w - 2], d2[w - 1])  # the two that straddle the join
        others = d2[:w - 2] + d2[w:]
        typical = math.sqrt(sum(v * v for v in others) / len(others)) or 1e-12
        worst = max(worst, at_seam / typical)
        step = max(step, at_seam)
        tail_rms.append(math.sqrt(sum(v * v for v in ch[:w]) / w))
        head_rms.append(math.sqrt(sum(v * v for v in ch[w:]) / w))
    return worst, db(step), db(max(tail_rms)), db(max(head_rms))


def measure(args, name, entry):
    path = os.path.join(args.data, entry["file"])
    x, channels, rate = decode(args.sox, path)
    length = len(x) / channels / rate
    row = {"name": name, "kind": entry["kind"], "length": length, **sox_stats(args.sox, path)}
    row["lufs"] = lufs(args.ffmpeg, path, length)
    row["lead"], row["trail"] = quiet_ends(x, channels, rate)
    if entry["kind"] == "music" or name in args.loop:
        row["seam"], row["seam_step"], row["tail_rms"], row["head_rms"] = seam(x, channels, rate)
    return row


def problems(row):
    out, r = [], RULES
    if row["peak"] >= r["peak_max"]:
        out.append(f"peak {row['peak']:.2f} dBFS is not below {r['peak_max']} dBFS")
    if row["dc"] > r["dc_max"]:
        out.append(f"DC offset {row['dc']:.4f}")
    kind = row["kind"]
    if kind in ("voice", "music"):
        target, slack = r[f"{kind}_lufs"]
        if row["lufs"] is None or abs(row["lufs"] - target) > slack:
            out.append(f"loudness {row['lufs']} LUFS is not {target} +/- {slack}")
    if kind == "voice" and row["lead"] > r["voice_lead_max"]:
        out.append(f"{row['lead']:.3f} s of quiet at the start")
    if kind == "voice" and row["trail"] > r["voice_trail_max"]:
        out.append(f"{row['trail']:.3f} s of quiet at the end")
    if kind == "effect" and row["lead"] > r["effect_lead_max"]:
        out.append(f"{row['lead']:.3f} s of quiet at the start")
    if "seam" in row:
        if row["seam"] > r["seam_ratio_max"] and row["seam_step"] > r["seam_step_inaudible"]:
            out.append(f"the loop's seam is {row['seam']:.1f} times an ordinary step "
                       f"({row['seam_step']:.1f} dBFS)")
        # Music may well start on a louder downbeat than the bar that leads into it; a steady
        # effect loop must not change level where it starts again.
        if kind != "music" and abs(row["tail_rms"] - row["head_rms"]) > r["seam_level_max"]:
            out.append(f"the loop's end ({row['tail_rms']:.1f} dB) and start "
                       f"({row['head_rms']:.1f} dB) differ in level")
    return out


def pack_sounds(data, table):
    """({row name: entry} of every pack file, [faults of the packs themselves])."""
    manifest_path = os.path.join(data, "packs", "manifest.json")
    if not os.path.isfile(manifest_path):
        return {}, ([f"{manifest_path}: no language packs were made"] if table else [])
    with open(manifest_path, encoding="utf-8") as f:
        packs = json.load(f)["packs"]
    sounds, faults = {}, []
    for pack in packs:
        name = pack["name"]
        if pack["files"]:
            folder = os.path.join("packs", name)
            files = pack["files"]
            for entry in files:
                path = os.path.join(data, folder, entry["path"])
                blob = open(path, "rb").read() if os.path.isfile(path) else None
                if blob is None:
                    faults.append(f"{name}/{entry['path']}: listed in the manifest but missing")
                elif len(blob) != entry["size"] or \
                        hashlib.sha256(blob).hexdigest() != entry["sha256"]:
                    faults.append(f"{name}/{entry['path']}: size or SHA-256 is not the manifest's")
            paths = [e["path"] for e in files]
        else:
            folder = os.path.join("voice", name)
            paths = sorted(p for p in os.listdir(os.path.join(data, folder)) if p.endswith(".ogg")) \
                if os.path.isdir(os.path.join(data, folder)) else []
        for rel in paths:
            if rel.endswith(".ogg"):
                sounds[f"{name}/{rel[:-4]}"] = {"file": os.path.join(folder, rel), "kind": "voice"}
    if table:
        languages = voice_lines.read_table(table)
        names = {p["name"] for p in packs}
        for code, lines in languages.items():
            if code == "en":
                continue
            if code not in names:
                faults.append(f"{code}: the voice table has the language but there is no pack")
                continue
            lacking = [line for line in lines if f"{code}/{line}" not in sounds]
            if lacking:
                faults.append(f"{code}: the pack lacks {', '.join(lacking)}")
    return sounds, faults


def fmt(v, spec):
    return "-" if v is None else format(v, spec)


def print_table(rows):
    print("| name | kind | length s | peak dBFS | RMS dBFS | loudest 50 ms dBFS | LUFS "
          "| lead s | trail s | seam: x ordinary step (step dBFS); end/start 20 ms RMS dB |")
    print("|---|---|---|---|---|---|---|---|---|---|")
    for r in rows:
        s = "-"
        if "seam" in r:
            s = f"x{r['seam']:.2f} ({r['seam_step']:.0f} dB); {r['tail_rms']:.1f}/{r['head_rms']:.1f}"
        print(f"| {r['name']} | {r['kind']} | {r['length']:.3f} | {r['peak']:.2f} | "
              f"{r['rms']:.2f} | {r['loudest']:.2f} | {fmt(r['lufs'], '.1f')} | "
              f"{r['lead']:.3f} | {r['trail']:.3f} | {s} |")


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--data", required=True)
    ap.add_argument("--loop", action="append", default=[])
    ap.add_argument("--check", action="store_true")
    ap.add_argument("--table")
    ap.add_argument("--jobs", type=int, default=4)
    ap.add_argument("--sox", default="sox")
    ap.add_argument("--ffmpeg", default="ffmpeg")
    args = ap.parse_args()
    try:
        with open(os.path.join(args.data, "sound", "sounds.json"), encoding="utf-8") as f:
            catalogue = json.load(f)
        packs, pack_faults = pack_sounds(args.data, args.table)
        order = {"effect": 0, "music": 1, "voice": 2}
        every = sorted(catalogue.items(), key=lambda kv: (order.get(kv[1]["kind"], 3), kv[0]))
        every += sorted(packs.items())
        with concurrent.futures.ProcessPoolExecutor(max(1, args.jobs)) as pool:
            rows = list(pool.map(measure, [args] * len(every), *zip(*every)))
    except (OSError, ValueError, KeyError, subprocess.CalledProcessError,
            voice_lines.TableError) as e:
        print(f"sound_report: {e}", file=sys.stderr)
        return 1
    print_table(rows)
    if not args.check:
        return 0
    bad = [(r["name"], p) for r in rows for p in problems(r)]
    bad += [("packs", p) for p in pack_faults]
    for name, p in bad:
        print(f"sound_report: {name}: {p}", file=sys.stderr)
    if bad:
        return 1
    print(f"sound_report: all {len(rows)} sounds keep the sound rules")
    return 0


if __name__ == "__main__":
    sys.exit(main())
