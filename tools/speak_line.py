#!/usr/bin/env python3
"""Speaks one English voice line of the game with flite and writes it as Ogg Vorbis.

    speak_line.py --text-file LINE.txt --delivery assets/voice/delivery.json --out OUT.ogg
                  [--work DIR] [--flite flite] [--sox sox] [--ffmpeg ffmpeg]

LINE.txt holds the line's words as written in assets/voice/lines.tsv. Every "..." in it is a
short pause before a key word ("Find the ... red one!"): flite reads it as a comma, which gives
the words before it the rising tone of a phrase that goes on, and the short gap flite leaves
there is then widened to the delivery's pause, so the key word comes fresh and clear.

The line is trimmed to its speech (a little breath of margin kept), rumble below 70 Hz is
removed, it is resampled to 44.1 kHz and set to the delivery's loudness (EBU R128 integrated
loudness measured by ffmpeg) with every peak held under -2 dBFS, given a margin of 30 ms of
quiet at the start and 100 ms at the end, and encoded.
"""

import argparse
import array
import collections
import json
import math
import os
import re
import subprocess
import sys

RATE = 44100
LEAD_MARGIN = 0.03  # seconds of quiet kept before the first sound
TRAIL_MARGIN = 0.10  # and after the last
PEAK_CEILING_DB = -2.0  # room under -1 dBFS for the Vorbis encoder, whose peaks overshoot
DELIVERY_KEYS = {
    "voice": str,
    "duration_stretch": float,
    "pause": float,
    "loudness_lufs": float,
}
# flite features passed on when the delivery names them; only some voices heed them.
OPTIONAL_FEATURES = {"f0_mean": "int_f0_target_mean", "f0_stddev": "int_f0_target_stddev"}


class LineError(Exception):
    pass


def run(cmd, **kw):
    res = subprocess.run(cmd, capture_output=True, **kw)
    if res.returncode != 0:
        err = res.stderr.decode(errors="replace") if isinstance(res.stderr, bytes) else res.stderr
        raise LineError(f"{os.path.basename(cmd[0])} failed: {err.strip()[-400:]}")
    return res


def read_delivery(path):
    with open(path, encoding="utf-8") as f:
        data = json.load(f)
    out = {"features": []}
    for key, feature in OPTIONAL_FEATURES.items():
        if key in data:
            out["features"] += ["--setf", f"{feature}={float(data[key])}"]
    for key, kind in DELIVERY_KEYS.items():
        if key not in data:
            raise LineError(f"{path}: '{key}' is missing")
        try:
            out[key] = kind(data[key])
        except (TypeError, ValueError):
            raise LineError(f"{path}: '{key}' must be a {kind.__name__}") from None
    return out


def spoken_text(text):
    """The line as flite reads it, and how many pauses it asks for. A "..." becomes a comma,
    so flite gives the word before it the rising, unfinished tone of a phrase that goes on
    (a part spoken on its own would fall as if the sentence had ended)."""
    pauses = text.count("...")
    spoken = re.sub(r"\s*\.\.\.\s*", ", ", text).strip(" ,")
    if not re.search(r"\w", spoken):
        raise LineError("the line has no words")
    return spoken, pauses


def load(sox, path, rate):
    raw = run([sox, path, "-t", "f32", "-c", "1", "-r", str(rate), "-"]).stdout
    samples = array.array("f")
    samples.frombytes(raw)
    return samples


def save(sox, samples, path, extra=()):
    run([sox, "-t", "f32", "-r", str(RATE), "-c", "1", "-", *extra, path],
        input=samples.tobytes())


def speech_bounds(x, rate, below_peak_db=45.0, win=0.01):
    """First and last sample of speech: where the 10 ms RMS comes within below_peak_db of the
    loudest 10 ms. Relative to the part's own level, so soft consonants are kept."""
    n = max(1, int(rate * win))
    frames = [math.sqrt(sum(v * v for v in x[i:i + n]) / n) for i in range(0, len(x), n)]
    loudest = max(frames, default=0.0)
    if loudest <= 0:
        raise LineError("flite produced silence")
    floor = loudest * 10 ** (-below_peak_db / 20)
    voiced = [i for i, r in enumerate(frames) if r >= floor]
    return voiced[0] * n, min(len(x), (voiced[-1] + 1) * n)


def fade(x, seconds_in, seconds_out):
    n_in = min(len(x), int(RATE * seconds_in))
    n_out = min(len(x), int(RATE * seconds_out))
    for i in range(n_in):
        x[i] *= math.sin(0.5 * math.pi * i / n_in)
    for i in range(n_out):
        x[len(x) - 1 - i] *= math.sin(0.5 * math.pi * i / n_out)
    return x


def render(args, delivery, text):
    wav = os.path.join(args.work, "flite.wav")
    run([args.flite, "-voice", delivery["voice"],
         "--setf", f"duration_stretch={delivery['duration_stretch']}", *delivery["features"],
         "-t", text, "-o", wav])
    return load(args.sox, wav, RATE)


def highpass(args, x):
    """Removes the rumble below 70 Hz (before the speech is found, so a low breath before
    the first word does not count as speech)."""
    raw = os.path.join(args.work, "raw.wav")
    shaped = os.path.join(args.work, "shaped.wav")
    save(args.sox, x, raw)
    run([args.sox, raw, "-b", "32", "-e", "floating-point", shaped, "highpass", "70"])
    return load(args.sox, shaped, RATE)


def widen_pauses(x, count, pause, frame=0.01, below_peak_db=40.0):
    """Stretches the `count` longest quiet gaps inside the speech (flite's comma pauses, 80 to
    200 ms depending on the voice) to `pause` seconds each by adding silence in their middle."""
    if count == 0:
        return x
    n = int(RATE * frame)
    frames = [math.sqrt(sum(v * v for v in x[i:i + n]) / n) for i in range(0, len(x), n)]
    floor = max(frames) * 10 ** (-below_peak_db / 20)
    loud = [r >= floor for r in frames]
    first, last = loud.index(True), len(loud) - 1 - loud[::-1].index(True)
    gaps, start = [], None
    for i in range(first, last + 1):
        if not loud[i] and start is None:
            start = i
        elif loud[i] and start is not None:
            gaps.append((i - start, start, i))
            start = None
    if len(gaps) < count:
        raise LineError(f"flite left {len(gaps)} pauses where the line asks for {count}")
    chosen = sorted(sorted(gaps, reverse=True)[:count], key=lambda g: g[1])
    out, pos = array.array("f"), 0
    for length, a, b in chosen:
        middle = (a + b) // 2 * n
        out.extend(x[pos:middle])
        out.extend(array.array("f", bytes(4 * max(0, int(RATE * (pause - length * frame))))))
        pos = middle
    out.extend(x[pos:])
    return out


def loudness(ffmpeg, path):
    """Integrated loudness in LUFS of the line exactly as it is written out, quiet margins
    and all (they fall under the measure's gate), so it is the figure anyone measuring the
    finished file gets."""
    res = run([ffmpeg, "-hide_banner", "-nostats", "-i", path, "-af", "ebur128",
               "-f", "null", "-"], text=True)
    m = re.findall(r"I:\s+(-?[\d.]+)\s+LUFS", res.stderr)
    if not m or float(m[-1]) <= -70:
        raise LineError("ffmpeg could not measure the loudness (a line needs at least 0.4 s)")
    return float(m[-1])


def level(args, delivery, x):
    """Brings the line to the target loudness. Where that would push a peak past the ceiling,
    a limiter holds those few peaks down, and the level is measured again (the limiting takes
    a little loudness away), so every line ends at the same loudness and none clips."""
    target = delivery["loudness_lufs"]
    tmp = os.path.join(args.work, "level.wav")
    ceiling = 10 ** (PEAK_CEILING_DB / 20)
    gain_db, last = 0.0, None
    for _ in range(8):
        g = 10 ** (gain_db / 20)
        y = limit(array.array("f", (v * g for v in x)), ceiling)
        save(args.sox, y, tmp)
        measured = loudness(args.ffmpeg, tmp)
        miss = target - measured
        if abs(miss) <= 0.15:
            return y
        # Where the limiter works, a decibel of gain buys less than a decibel of loudness:
        # step by the slope seen so far (a secant step) so a peaky line still settles quickly.
        slope = 1.0
        if last is not None and gain_db != last[0]:
            slope = min(1.0, max(0.2, (measured - last[1]) / (gain_db - last[0])))
        last = (gain_db, measured)
        gain_db += miss / slope
    raise LineError(f"could not bring the line to {target} LUFS under the peak ceiling")


def limit(x, ceiling, window=0.004):
    """A look-ahead limiter: the gain each sample needs to stay under the ceiling, taken as
    the least over a few milliseconds around it and then averaged over the same span, so the
    gain moves smoothly (no distortion) and still never lets a sample pass the ceiling."""
    need = [min(1.0, ceiling / abs(v)) if v else 1.0 for v in x]
    if min(need, default=1.0) >= 1.0:
        return x
    half = max(1, int(RATE * window / 2))
    held = running_min(need, half)
    smooth = moving_average(held, half)
    return array.array("f", (v * min(1.0, g) for v, g in zip(x, smooth)))


def running_min(values, half):
    out, q, n = [0.0] * len(values), collections.deque(), len(values)
    for i in range(n + half):
        if i < n:
            while q and values[q[-1]] >= values[i]:
                q.pop()
            q.append(i)
        j = i - half
        if j >= 0:
            while q[0] < j - half:
                q.popleft()
            out[j] = values[q[0]]
    return out


def moving_average(values, half):
    n = len(values)
    prefix = [0.0]
    for v in values:
        prefix.append(prefix[-1] + v)
    out = []
    for i in range(n):
        a, b = max(0, i - half), min(n, i + half + 1)
        out.append((prefix[b] - prefix[a]) / (b - a))
    return out


def speak(args):
    delivery = read_delivery(args.delivery)
    with open(args.text_file, encoding="utf-8") as f:
        text = f.read().strip()
    spoken, pauses = spoken_text(text)
    x = highpass(args, render(args, delivery, spoken))
    start, end = speech_bounds(x, RATE)
    margin = int(RATE * 0.02)
    x = fade(x[max(0, start - margin):min(len(x), end + margin)], 0.005, 0.02)
    line = widen_pauses(x, pauses, delivery["pause"])
    quiet = lambda s: array.array("f", bytes(4 * int(RATE * s)))  # noqa: E731
    final = level(args, delivery, quiet(LEAD_MARGIN) + line + quiet(TRAIL_MARGIN))
    tmp = args.out + ".tmp.ogg"
    save(args.sox, final, tmp, extra=("-C", "5"))
    os.replace(tmp, args.out)


def main():
    # sox's repeatable mode: the same seeds for dither every time, so builds are the same.
    os.environ["SOX_OPTS"] = "-R"
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--text-file", required=True)
    ap.add_argument("--delivery", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("--work", default=".")
    ap.add_argument("--flite", default="flite")
    ap.add_argument("--sox", default="sox")
    ap.add_argument("--ffmpeg", default="ffmpeg")
    args = ap.parse_args()
    os.makedirs(args.work, exist_ok=True)
    try:
        speak(args)
    except (OSError, ValueError, LineError) as e:
        print(f"speak_line: {args.text_file}: {e}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
