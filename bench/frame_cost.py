#!/usr/bin/env python3
"""What a frame costs, measured beside a peer in one run (a benchmark, not a test).

Starts its own Xvfb at 1280x720 and measures, for Hue Pals (the window backend, on SDL's
software renderer as there is no graphics chip) and for GCompris (an open educational suite
for children, Debian package gcompris-qt, on its software renderer), interleaved:

  cpu_menu      CPU % of one core over 10 s on the still main menu
  cpu_activity  CPU % of one core over 10 s in an activity: Hue Pals' training introduction
                (characters walking in), GCompris' colours activity (--launch colors)
  rss           resident memory (MiB) on that screen; for Hue Pals after
                menu -> training -> menu -> training, reached by taps through --control
  first_frame   seconds from launch to the first picture on the screen (the median of the runs)

  bench/frame_cost.py [--game build/release/huepals] [--runs 5] [--no-peer]

Needs Xvfb and libX11 (both come with the game's test dependencies) and, for the peer,
gcompris-qt: `apt-get install gcompris-qt` (only for this measurement; the game does not need
it). Hue Pals is started as the window game, exactly as a player starts it, except that the
memory and training figures drive it with --control, one frame every thirtieth of a second,
so that the taps land on the buttons."""

import argparse
import ctypes
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from game_driver import Game, back_to_menu, to_training  # noqa: E402

WIDTH, HEIGHT = 1280, 720
PEER = "/usr/games/gcompris-qt"
TICKS = os.sysconf("SC_CLK_TCK")


# ---- the display --------------------------------------------------------------------------

def start_xvfb(tries=5):
    """A fresh Xvfb on a free display; other programs on the machine may start theirs at once."""
    for _ in range(tries):
        read, write = os.pipe()
        proc = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write), "-screen", "0", f"{WIDTH}x{HEIGHT}x24", "-br",
             "-nolisten", "tcp"], pass_fds=(write,), stderr=subprocess.DEVNULL)
        os.close(write)
        number = os.read(read, 16).decode().strip()
        os.close(read)
        time.sleep(0.5)
        if number and proc.poll() is None:
            return proc, f":{number}"
        stop(proc)
    raise RuntimeError("cannot start Xvfb")


class XImage(ctypes.Structure):
    pass


XImage._fields_ = [
    ("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
    ("format", ctypes.c_int), ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int),
    ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int),
    ("bitmap_pad", ctypes.c_int), ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int),
    ("bits_per_pixel", ctypes.c_int), ("red_mask", ctypes.c_ulong),
    ("green_mask", ctypes.c_ulong), ("blue_mask", ctypes.c_ulong),
    ("obdata", ctypes.c_void_p), ("create_image", ctypes.c_void_p),
    ("destroy_image", ctypes.CFUNCTYPE(ctypes.c_int, ctypes.POINTER(XImage))),
]


class Screen:
    """The whole screen's pixels, read straight from the X server."""

    def __init__(self, display):
        self.x = ctypes.CDLL("libX11.so.6")
        self.x.XOpenDisplay.restype = ctypes.c_void_p
        self.x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x.XDefaultRootWindow.restype = ctypes.c_ulong
        self.x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.x.XGetImage.restype = ctypes.POINTER(XImage)
        self.x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                     ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        self.dpy = self.x.XOpenDisplay(display.encode())
        if not self.dpy:
            raise RuntimeError(f"cannot open display {display}")
        self.root = self.x.XDefaultRootWindow(self.dpy)

    def press_escape(self):
        """Escape pressed and let go, as a keyboard gives it (through the XTEST extension)."""
        xtst = ctypes.CDLL("libXtst.so.6")
        xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int,
                                           ctypes.c_ulong]
        self.x.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        self.x.XFlush.argtypes = [ctypes.c_void_p]
        escape = self.x.XKeysymToKeycode(self.dpy, 0xFF1B)
        xtst.XTestFakeKeyEvent(self.dpy, escape, 1, 0)
        xtst.XTestFakeKeyEvent(self.dpy, escape, 0, 30)
        self.x.XFlush(self.dpy)

    def grab(self):
        img = self.x.XGetImage(self.dpy, self.root, 0, 0, WIDTH, HEIGHT, 0xFFFFFFFF, 2)
        data = ctypes.string_at(img.contents.data, img.contents.bytes_per_line * HEIGHT)
        img.contents.destroy_image(img)
        return data


def first_frame_seconds(screen, args, env):
    """Seconds from starting `args` until the screen first changes."""
    blank = screen.grab()
    start = time.monotonic()
    proc = subprocess.Popen(args, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    seconds = None
    while time.monotonic() - start < 20:
        if screen.grab() != blank:
            seconds = time.monotonic() - start
            break
        time.sleep(0.002)
    stop(proc)
    time.sleep(0.3)
    return seconds


# ---- processes ------------------------------------------------------------------------------

def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICKS  # utime + stime, every thread


def cpu_percent(pid, seconds=10.0, during=None):
    """CPU % of one core used by `pid` over `seconds` (while `during(seconds)` runs, if given)."""
    before, start = cpu_seconds(pid), time.monotonic()
    if during:
        during(seconds)
    else:
        time.sleep(seconds)
    return 100 * (cpu_seconds(pid) - before) / (time.monotonic() - start)


def memory_mib(pid):
    values = {}
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            key, _, rest = line.partition(":")
            if key in ("VmRSS", "VmHWM"):
                values[key] = int(rest.split()[0]) / 1024
    return values["VmRSS"], values["VmHWM"]


def stop(proc):
    if proc.poll() is None:
        proc.send_signal(signal.SIGTERM)
        try:
            proc.wait(timeout=5)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()


# ---- Hue Pals -------------------------------------------------------------------------------

def game_save_dir():
    d = tempfile.mkdtemp(prefix="huepals-bench-")
    with open(os.path.join(d, "setting.json"), "w") as f:
        f.write('{"lang":"en","run":1}')
    return d


def game_menu_cpu(binary, env):
    save = game_save_dir()
    proc = subprocess.Popen([binary, "--save-dir", save], env=env, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
    time.sleep(4)  # start-up and the fade onto the menu
    cpu = cpu_percent(proc.pid)
    stop(proc)
    shutil.rmtree(save, ignore_errors=True)
    return cpu


def game_training(binary, env):
    """CPU in the training introduction, and memory after menu -> training -> menu -> training."""
    game = Game(binary, headless=False, save_dir=game_save_dir(), env=env)
    game.wait_room("rm_menu", paced=True)
    game.step(30, paced=True)
    to_training(game, paced=True)
    game.step(30, paced=True)  # the push is over; the characters walk in
    cpu = cpu_percent(game.pid, during=lambda s: game.step(int(s * 30), paced=True))
    back_to_menu(game, paced=True)
    game.step(30, paced=True)
    to_training(game, paced=True)
    game.step(60, paced=True)
    rss, peak = memory_mib(game.pid)
    game.quit()
    return cpu, rss, peak


# ---- the peer -------------------------------------------------------------------------------

def peer_args(*extra):
    return [PEER, "--window", "--software-renderer", "--mute", *extra]


def peer_measure(screen, env, extra, settle=8):
    proc = subprocess.Popen(peer_args(*extra), env=env, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
    time.sleep(settle)
    # An activity without its voices installed says so in a box that waits; a parent closes
    # it (Escape) before the child plays.
    if extra:
        screen.press_escape()
    time.sleep(3)
    cpu = cpu_percent(proc.pid)
    rss, peak = memory_mib(proc.pid)
    stop(proc)
    return cpu, rss, peak


# ---- the run --------------------------------------------------------------------------------

def main():
    ap = argparse.ArgumentParser(description=__doc__,
                                 formatter_class=argparse.RawDescriptionHelpFormatter)
    here = os.path.dirname(os.path.abspath(__file__))
    ap.add_argument("--game", default=os.path.join(here, "..", "build", "release", "huepals"))
    ap.add_argument("--runs", type=int, default=5, help="launches timed per program")
    ap.add_argument("--no-peer", action="store_true", help="measure Hue Pals alone")
    a = ap.parse_args()
    peer = not a.no_peer
    if peer and not os.path.exists(PEER):
        sys.exit(f"{PEER} is missing: apt-get install gcompris-qt, or give --no-peer")

    xvfb, display = start_xvfb()
    peer_home = tempfile.mkdtemp(prefix="huepals-bench-peer-")
    env = dict(os.environ, DISPLAY=display)
    env.pop("WAYLAND_DISPLAY", None)
    peer_env = dict(env, HOME=peer_home, XDG_RUNTIME_DIR=peer_home, QT_QUICK_BACKEND="software")
    try:
        screen = Screen(display)
        if peer:  # its first start writes its configuration; later starts are the usual ones
            peer_measure(screen, peer_env, [], settle=6)
        first = {"game": [], "peer": []}
        for _ in range(a.runs):
            save = game_save_dir()
            first["game"].append(first_frame_seconds(screen, [a.game, "--save-dir", save], env))
            shutil.rmtree(save, ignore_errors=True)
            if peer:
                first["peer"].append(first_frame_seconds(screen, peer_args(), peer_env))
        results = {"game": {}, "peer": {}}
        results["game"]["cpu_menu"] = game_menu_cpu(a.game, env)
        if peer:
            results["peer"]["cpu_menu"], _, _ = peer_measure(screen, peer_env, [])
        cpu, rss, peak = game_training(a.game, env)
        results["game"].update(cpu_activity=cpu, rss=rss, peak=peak)
        if peer:
            cpu, rss, peak = peer_measure(screen, peer_env, ["--launch", "colors"])
            results["peer"].update(cpu_activity=cpu, rss=rss, peak=peak)
        for who in results:
            times = [t for t in first[who] if t is not None]
            if times:
                results[who]["first_frame"] = statistics.median(times)
                results[who]["first_frames"] = times
    finally:
        stop(xvfb)
        shutil.rmtree(peer_home, ignore_errors=True)

    rows = [("CPU, idle main menu (% of a core)", "cpu_menu", "{:.1f}"),
            ("CPU, activity (% of a core)", "cpu_activity", "{:.1f}"),
            ("resident memory on the game screen (MiB)", "rss", "{:.1f}"),
            ("peak resident memory (MiB)", "peak", "{:.1f}"),
            ("launch to first painted frame (s, median)", "first_frame", "{:.3f}")]
    print(f"| figure | Hue Pals | {'GCompris' if peer else ''} |")
    print("|---|---|---|")
    for label, key, fmt in rows:
        cells = [fmt.format(results[w][key]) if key in results[w] else "-"
                 for w in ("game", "peer")]
        print(f"| {label} | {cells[0]} | {cells[1] if peer else ''} |")
    for who, name in (("game", "Hue Pals"), ("peer", "GCompris")):
        if results[who].get("first_frames"):
            print(f"{name} launches: " + ", ".join(f"{t:.3f}" for t in results[who]["first_frames"]))
    return 0


if __name__ == "__main__":
    sys.exit(main())
