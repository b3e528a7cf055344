#!/usr/bin/env python3
"""Renders a tune written in ABC into a seamless Ogg Vorbis loop.

    render_music.py --abc assets/music/NAME.abc --out data/sound/NAME.ogg [--work DIR]
                    [--lufs -20] [--soundfont FluidR3_GM.sf2]
                    [--abc2midi abc2midi] [--fluidsynth fluidsynth] [--sox sox] [--ffmpeg ffmpeg]

1. abc2midi turns the ABC into MIDI; an error in the ABC stops the build.
2. The MIDI file gives the tune's exact length: its last note ends on a bar line (anything else
   is an error), and bars times the bar's length at the file's tempo is the loop's length,
   rounded to a whole sample. The tunes pick tempos that make a bar a whole number of samples.
3. fluidsynth plays the MIDI through the General MIDI soundfont; it keeps rendering after the
   last note until every voice and the room have died away.
4. The render is cut at the loop's length, and the part past the cut (the notes ringing on and
   the reverb of the last bar) is mixed onto the head of the loop, which is where it would be
   heard when the loop plays again. So the loop point lands exactly on the first beat and the
   end flows into the start with no gap, no click and no sudden silence of the room.
5. The loop is set to the target loudness (EBU R128 integrated, measured by ffmpeg; -20 LUFS
   by default, so voices stay on top) and encoded as Ogg Vorbis, checking that the peak stays
   under -1 dBFS and that the encoded file keeps the loop's exact length.
"""

import argparse
import os
import re
import struct
import subprocess
import sys

RATE = 44100
PEAK_LIMIT_DB = -1.0


class MusicError(Exception):
    pass


def run(cmd, **kw):
    res = subprocess.run(cmd, capture_output=True, text=True, **kw)
    if res.returncode != 0:
        raise MusicError(f"{os.path.basename(cmd[0])} failed: {(res.stderr or res.stdout).strip()[-600:]}")
    return res


def read_vlq(data, i):
    value = 0
    while True:
        byte = data[i]
        i += 1
        value = (value << 7) | (byte & 0x7F)
        if byte < 0x80:
            return value, i


def midi_timing(path):
    """(ticks per quarter, microseconds per quarter, quarters per bar, tick of the last note's
    end) of a MIDI file with one tempo and one time signature, as abc2midi writes them."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:4] != b"MThd":
        raise MusicError(f"{path}: not a MIDI file")
    _, tracks, division = struct.unpack(">HHH", data[8:14])
    if division & 0x8000:
        raise MusicError(f"{path}: SMPTE timing is not supported")
    tempos, meters, last_note = set(), set(), 0
    pos = 8 + struct.unpack(">I", data[4:8])[0]
    for _ in range(tracks):
        if data[pos:pos + 4] != b"MTrk":
            raise MusicError(f"{path}: damaged track")
        length = struct.unpack(">I", data[pos + 4:pos + 8])[0]
        track = data[pos + 8:pos + 8 + length]
        pos += 8 + length
        i, tick, status = 0, 0, 0
        while i < len(track):
            delta, i = read_vlq(track, i)
            tick += delta
            byte = track[i]
            if byte == 0xFF:
                kind = track[i + 1]
                size, j = read_vlq(track, i + 2)
                body = track[j:j + size]
                i = j + size
                if kind == 0x51:
                    tempos.add(int.from_bytes(body, "big"))
                elif kind == 0x58:
                    meters.add((body[0], 2 ** body[1]))
            elif byte in (0xF0, 0xF7):
                size, j = read_vlq(track, i + 1)
                i = j + size
            else:
                if byte & 0x80:
                    status = byte
                    i += 1
                high = status & 0xF0
                i += 1 if high in (0xC0, 0xD0) else 2
                if high in (0x80, 0x90):
                    last_note = max(last_note, tick)
    if len(tempos) != 1 or len(meters) != 1:
        raise MusicError(f"{path}: a looping tune keeps one tempo and one metre throughout")
    (tempo,), ((beats, unit),) = tempos, meters
    return division, tempo, beats * 4 / unit, last_note


def loop_samples(abc_name, timing):
    division, tempo, quarters_per_bar, last_note = timing
    bar_ticks = quarters_per_bar * division
    bars = round(last_note / bar_ticks)
    if bars < 1 or abs(last_note - bars * bar_ticks) > division / 8:
        raise MusicError(f"{abc_name}: the tune must end on a bar line "
                         f"(its last note ends {last_note / bar_ticks:.3f} bars in)")
    seconds = bars * bar_ticks / division * tempo / 1e6
    return bars, round(seconds * RATE)


def loudness(ffmpeg, path):
    res = run([ffmpeg, "-hide_banner", "-nostats", "-i", path, "-af", "ebur128", "-f", "null", "-"])
    found = re.findall(r"I:\s+(-?[\d.]+)\s+LUFS", res.stderr)
    if not found:
        raise MusicError("ffmpeg could not measure the loudness")
    return float(found[-1])


def peak_db(sox, path):
    stats = run([sox, path, "-n", "stats"]).stderr
    m = re.search(r"^Pk lev dB\s+(-?[\d.]+|-inf)", stats, re.M)
    return float(m.group(1)) if m and m.group(1) != "-inf" else -200.0


def render(args):
    name = os.path.splitext(os.path.basename(args.abc))[0]
    w = lambda f: os.path.join(args.work, f)  # noqa: E731
    res = run([args.abc2midi, args.abc, "-o", w("tune.mid")])
    problems = [l for l in res.stdout.splitlines() if l.startswith("Error")]
    if problems:
        raise MusicError(f"{args.abc}: " + "; ".join(problems))
    for line in res.stdout.splitlines():
        if line.startswith("Warning"):
            print(f"{args.abc}: {line}", file=sys.stderr)
    bars, n = loop_samples(args.abc, midi_timing(w("tune.mid")))

    run([args.fluidsynth, "-ni", "-q", "-F", w("render.wav"), "-r", str(RATE), "-O", "float",
         "-g", "0.5", args.soundfont, w("tune.mid")])
    total = int(run([args.sox, "--i", "-s", w("render.wav")]).stdout.strip())
    if total <= n:
        raise MusicError(f"{name}: fluidsynth rendered {total} samples, less than the loop's {n}")
    f32 = ["-b", "32", "-e", "floating-point"]
    run([args.sox, w("render.wav"), *f32, w("head.wav"), "trim", "0", f"{n}s"])
    # The tail fades over its last 50 ms, in case fluidsynth stopped before the room was silent.
    run([args.sox, w("render.wav"), *f32, w("tail.wav"), "trim", f"{n}s", "fade", "t", "0",
         "-0", "0.05"])
    if total - n >= n:
        raise MusicError(f"{name}: the ringing after the last bar outlasts the whole tune")
    run([args.sox, "-m", "-v", "1", w("head.wav"), "-v", "1", w("tail.wav"), *f32, w("loop.wav")])

    gain = args.lufs - loudness(args.ffmpeg, w("loop.wav"))
    run([args.sox, w("loop.wav"), *f32, w("level.wav"), "gain", f"{gain:.2f}"])
    peak = peak_db(args.sox, w("level.wav"))
    if peak > PEAK_LIMIT_DB - 0.5:
        raise MusicError(f"{name}: at {args.lufs} LUFS its peak would reach {peak:.1f} dBFS")
    tmp = args.out + ".tmp.ogg"
    run([args.sox, w("level.wav"), "-C", "5", tmp])
    encoded = int(run([args.sox, "--i", "-s", tmp]).stdout.strip())
    if encoded != n:
        raise MusicError(f"{name}: the encoded loop has {encoded} samples instead of {n}")
    os.replace(tmp, args.out)
    print(f"{name}: {bars} bars, {n} samples ({n / RATE:.3f} s), "
          f"tail of {(total - n) / RATE:.2f} s wrapped onto the head, gain {gain:+.1f} dB")


def main():
    # sox's repeatable mode: the same seeds for dither every time, so builds are the same.
    os.environ["SOX_OPTS"] = "-R"
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--abc", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("--work", default=".")
    ap.add_argument("--lufs", type=float, default=-20.0)
    ap.add_argument("--soundfont", default="/usr/share/sounds/sf2/FluidR3_GM.sf2")
    ap.add_argument("--abc2midi", default="abc2midi")
    ap.add_argument("--fluidsynth", default="fluidsynth")
    ap.add_argument("--sox", default="sox")
    ap.add_argument("--ffmpeg", default="ffmpeg")
    args = ap.parse_args()
    os.makedirs(args.work, exist_ok=True)
    try:
        render(args)
    except (OSError, ValueError, MusicError) as e:
        print(f"render_music: {e}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
