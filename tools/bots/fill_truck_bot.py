#!/usr/bin/env python3
"""Plays the fill-the-truck game through the game's automation interface, as a check anyone can
run: the game is started headless with --control, the bot reads the truck and the pieces from
`state` and drags each piece of the truck's colour onto its cargo bed with touch point 0.

    fill_truck_bot.py HUEPALS [--trucks N] [--seed S]

For every truck it prints one line (its colour, the shapes it took, the praise line it left
with) and checks: five pieces, one of each shape, into the load places 170, 120, 70, 20, -30;
one praise line when it drives off; the next truck in the next colour of the order. It exits 0
when every truck kept those rules, 1 with the reason otherwise.
"""

import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile

PLACES = [170, 120, 70, 20, -30]
COLOURS = ["grey", "black", "purple", "orange", "blue", "pink", "brown", "red", "yellow", "green",
           "white"]
PATIENCE = 900  # frames to wait for something before giving up


class Game:
    def __init__(self, binary, save_dir, trace, seed):
        with open(os.path.join(save_dir, "setting.json"), "w") as f:
            f.write('{"lang":"en","run":1}')
        config = os.path.join(save_dir, "bot-config.json")
        with open(config, "w") as f:
            # No interstitial covers the game between trucks.
            f.write('{"ads_test_inter_fills": false}')
        self.p = subprocess.Popen(
            [binary, "--headless", "--control", "--save-dir", save_dir, "--seed", str(seed),
             "--config", config, "--trace", trace, "--launch", "rm_g1_fillTruck"],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)

    def send(self, line):
        try:
            self.p.stdin.write(line + "\n")
            self.p.stdin.flush()
            text = self.p.stdout.readline()
        except BrokenPipeError:
            text = ""
        if not text:
            raise RuntimeError(f"the game ended before answering {line!r}")
        answer = json.loads(text)
        if not answer.get("ok"):
            raise RuntimeError(f"{line}: {answer}")
        return answer

    def step(self, n=1):
        return self.send(f"step {n}")

    def state(self):
        return self.send("state")

    def touch(self, phase, x, y):
        self.send(f"touch {phase} 0 {x:.2f} {y:.2f}")

    def quit(self):
        self.send("quit")
        self.p.wait(timeout=10)


def of_type(st, name):
    return [e for e in st["entities"] if e["type"] == name]


def truck_of(st):
    trucks = of_type(st, "g1_truck")
    return trucks[0] if trucks else None


def free_point(st, piece):
    """A point of the piece's box that no other piece's box covers."""
    left, top, right, bottom = piece["bbox"]
    for fy in (0.5, 0.3, 0.7):
        for fx in (0.5, 0.3, 0.7):
            x, y = left + fx * (right - left), top + fy * (bottom - top)
            if not any(o["id"] != piece["id"] and o["bbox"] and
                       o["bbox"][0] <= x <= o["bbox"][2] and o["bbox"][1] <= y <= o["bbox"][3]
                       for o in of_type(st, "g1_shape")):
                return x, y
    return None


def takeable(st, color):
    for p in of_type(st, "g1_shape"):
        f = p["fields"]
        if (f["color"] == color and not f["p_placed"] and not f["busy"] and not f["moveBack"]
                and not f["md"] and not f["hit"] and not f["fade"]):
            at = free_point(st, p)
            if at:
                return p, at
    return None, None


def drag(game, x, y, to_x, to_y, frames=8):
    game.touch("down", x, y)
    game.step()
    for i in range(1, frames + 1):
        game.touch("move", x + (to_x - x) * i / frames, y + (to_y - y) * i / frames)
        game.step()
    game.touch("up", to_x, to_y)
    game.step()


def voices_since(trace, mark):
    with open(trace) as f:
        lines = [json.loads(l) for l in f if l.strip()]
    sounds = [l for l in lines if l["type"] == "sound"]
    return [s["asset"] for s in sounds[mark:] if s["kind"] == "voice"], len(sounds)


def play(game, trace, trucks):
    last_id = None
    order = None
    mark = 0
    for n in range(trucks):
        for _ in range(PATIENCE):
            st = game.state()
            t = truck_of(st)
            if t and t["id"] != last_id and t["alpha"] == 1:
                break
            game.step(3)
        else:
            return f"truck {n + 1} never came"
        control = of_type(st, "g1_control")[0]["fields"]
        if n == 0:
            order = control["colors"]
        color = t["fields"]["color"]
        if n < 11 and color != order[n]:
            return f"truck {n + 1} is colour {color}, the order says {order[n]}"
        shapes = []
        for _ in range(PATIENCE):
            if len(shapes) == 5:
                break
            st = game.state()
            piece, at = takeable(st, color)
            if not piece:
                game.step(3)
                continue
            tr = truck_of(st)
            drag(game, at[0], at[1], tr["x"] + 70, tr["y"] - 60)
            after = next(e for e in game.state()["entities"] if e["id"] == piece["id"])
            if not after["fields"]["p_placed"]:
                return f"truck {n + 1}: a piece of its colour did not go in"
            if after["fields"]["tx"] != PLACES[len(shapes)]:
                return f"truck {n + 1}: load {len(shapes) + 1} went to {after['fields']['tx']}"
            shapes.append(after["fields"]["shape"])
        if sorted(shapes) != [0, 1, 2, 3, 4]:
            return f"truck {n + 1} took shapes {shapes}"
        for _ in range(PATIENCE):
            game.step(2)
            now = truck_of(game.state())
            if not now or now["id"] != t["id"]:
                break
        else:
            return f"truck {n + 1} never drove off"
        voices, mark = voices_since(trace, mark)
        praise = [v for v in voices if v.startswith("en_gc_win_")]
        if len(praise) != 1:
            return f"truck {n + 1} left with praise {praise}"
        print(f"truck {n + 1}: {COLOURS[color]}, shapes {shapes}, {praise[0]}")
        last_id = t["id"]
    return None


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("binary")
    parser.add_argument("--trucks", type=int, default=12)
    parser.add_argument("--seed", type=int, default=1)
    args = parser.parse_args()
    work = tempfile.mkdtemp(prefix="huepals-bot-")
    try:
        trace = os.path.join(work, "trace.jsonl")
        game = Game(args.binary, work, trace, args.seed)
        try:
            problem = play(game, trace, args.trucks)
            game.quit()
        except (RuntimeError, OSError, ValueError) as e:
            problem = str(e)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    if problem:
        print("FAILED: " + problem, file=sys.stderr)
        return 1
    print(f"{args.trucks} trucks filled")
    return 0


if __name__ == "__main__":
    sys.exit(main())
