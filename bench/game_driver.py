"""Drives huepals through --control: start it, step frames (paced like the real loop or as
fast as it answers), tap entities by their type, take screenshots. Used by the frame-cost
benchmark and the screenshot comparison; not a test."""

import json
import os
import subprocess
import tempfile
import time

FRAME = 1 / 30


class Game:
    def __init__(self, binary, *, headless, save_dir=None, seed=1, clock="2026-06-01T09:00",
                 env=None, extra=()):
        if save_dir is None:
            save_dir = tempfile.mkdtemp(prefix="huepals-bench-")
        os.makedirs(save_dir, exist_ok=True)
        # A second run: the language is chosen, so start-up leads to the menu.
        with open(os.path.join(save_dir, "setting.json"), "w") as f:
            f.write('{"lang":"en","run":1}')
        args = [binary, "--control", "--save-dir", save_dir, "--seed", str(seed),
                "--clock", clock, *extra]
        if headless:
            args.append("--headless")
        self.proc = subprocess.Popen(args, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     stderr=subprocess.DEVNULL, text=True, env=env, bufsize=1)
        self.pid = self.proc.pid
        self.frame = -1

    def ask(self, line):
        self.proc.stdin.write(line + "\n")
        self.proc.stdin.flush()
        answer = json.loads(self.proc.stdout.readline())
        if not answer.get("ok"):
            raise RuntimeError(f"{line}: {answer}")
        return answer

    def step(self, n=1, paced=False):
        """Runs n frames; paced, one every thirtieth of a second as the window's loop does."""
        if not paced:
            self.frame = self.ask(f"step {n}")["frame"]
            return
        due = time.monotonic()
        for _ in range(n):
            self.frame = self.ask("step")["frame"]
            due += FRAME
            pause = due - time.monotonic()
            if pause > 0:
                time.sleep(pause)

    def state(self):
        return self.ask("state")

    def room(self):
        return self.state()["room"]

    def find(self, type_name):
        for e in self.state()["entities"]:
            if e["type"] == type_name and e["visible"]:
                return e
        raise RuntimeError(f"no {type_name} on {self.room()}")

    def tap(self, type_name, paced=False):
        e = self.find(type_name)
        self.ask(f"touch down 0 {e['x']} {e['y']}")
        self.step(1, paced)
        self.ask(f"touch up 0 {e['x']} {e['y']}")
        self.step(1, paced)

    def wait_room(self, room, limit=300, paced=False):
        for _ in range(limit):
            if self.room() == room:
                return
            self.step(1, paced)
        raise RuntimeError(f"never reached {room} (on {self.room()})")

    def screenshot(self, path):
        self.ask(f"screenshot {path}")

    def quit(self):
        try:
            self.ask("quit")
        except (BrokenPipeError, ValueError, RuntimeError):
            pass
        self.proc.wait(timeout=10)


def to_training(game, paced=False):
    """From the menu, taps the training button and waits for the training screen."""
    game.tap("btnGame0", paced)
    game.wait_room("rm_g0_training", paced=paced)


def back_to_menu(game, paced=False):
    """From a game screen, taps its back button and waits for the menu."""
    game.tap("btnBack", paced)
    game.wait_room("rm_menu", paced=paced)
