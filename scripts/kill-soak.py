#!/usr/bin/env python3
"""Kills the headless game at random moments, many times over, on one save directory.

Every run sends its analytics events to a local collector that is up or down at random, and is
killed (SIGKILL) after a random short while, often in the middle of a write. Afterwards one last
run delivers what is left. What must hold:

  - every analytics event written to the log reached the collector (0 lost);
  - no temporary file of an atomic write is left after a start (0 stale);
  - every saved file is a JSON object (the maps) or whole JSON lines, readable by the user only.

    scripts/kill-soak.py build/debug/huepals --kills 1000

Prints the figures and exits non-zero when something did not hold.
"""
import argparse
import http.server
import json
import os
import random
import re
import signal
import stat
import subprocess
import sys
import tempfile
import threading
import time

TEMP = re.compile(r"^\..+\.tmp-\d+-\d+$")


class Collector(http.server.ThreadingHTTPServer):
    def __init__(self):
        super().__init__(("127.0.0.1", 0), Handler)
        self.ids = set()
        self.up = True
        self.lock = threading.Lock()


class Handler(http.server.BaseHTTPRequestHandler):
    def do_POST(self):
        body = self.rfile.read(int(self.headers.get("Content-Length", 0)))
        if not self.server.up:
            self.send_response(503)
            self.end_headers()
            return
        try:
            events = json.loads(body)
            with self.server.lock:
                for e in events:
                    self.server.ids.add(e["id"])
            self.send_response(200)
        except (ValueError, KeyError, TypeError):
            self.send_response(400)
        self.end_headers()

    def log_message(self, *args):
        pass


def stale_files(save):
    found = []
    for folder, _, files in os.walk(save):
        found += [os.path.join(folder, f) for f in files if TEMP.match(f)]
    return found


def logged_ids(save):
    ids = []
    for name in ("events.1.jsonl", "events.jsonl"):
        path = os.path.join(save, "analytics", name)
        if not os.path.exists(path):
            continue
        with open(path, encoding="utf-8", errors="replace") as f:
            for line in f:
                try:
                    ids.append(json.loads(line)["id"])
                except (ValueError, KeyError, TypeError):
                    pass  # a line torn by a kill: never reported as written
    return ids


def check_files(save):
    problems = []
    for folder, _, files in os.walk(save):
        for f in files:
            path = os.path.join(folder, f)
            if stat.S_IMODE(os.stat(path).st_mode) != 0o600:
                problems.append(f"{path} is not readable by the user only")
            if f.endswith((".json", ".map")) and not TEMP.match(f):
                try:
                    with open(path, encoding="utf-8") as text:
                        if not isinstance(json.loads(text.read() or "null"), (dict, list)):
                            problems.append(f"{path} holds no JSON object")
                except ValueError:
                    problems.append(f"{path} is not JSON")
    return problems


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("game", help="the huepals binary")
    parser.add_argument("--kills", type=int, default=1000)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--max-seconds", type=float, default=0.6)
    args = parser.parse_args()
    rng = random.Random(args.seed)

    collector = Collector()
    threading.Thread(target=collector.serve_forever, daemon=True).start()
    work = tempfile.mkdtemp(prefix="huepals-kills-")
    save = os.path.join(work, "save")
    config = os.path.join(work, "config.json")
    with open(config, "w") as f:
        json.dump({"analytics_collector_url": f"http://127.0.0.1:{collector.server_port}/events",
                   "analytics_log_max_bytes": 1000000000}, f)
    base = [args.game, "--headless", "--save-dir", save, "--config", config]

    left_by_kills = 0
    stale_after_start = 0
    begun = time.time()
    for i in range(args.kills):
        collector.up = rng.random() < 0.5
        left_by_kills += len(stale_files(save))
        game = subprocess.Popen(base + ["--seed", str(i + 1)], stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL)
        wait = rng.uniform(0.02, args.max_seconds)
        time.sleep(wait)
        # Stale files of earlier runs must be gone once this one has surely opened the folder.
        if wait > 0.3:
            stale_after_start += len([p for p in stale_files(save)
                                      if f".tmp-{game.pid}-" not in os.path.basename(p)])
        game.send_signal(signal.SIGKILL)
        game.wait()
    killing = time.time() - begun

    # The last run delivers what is left: until the collector has everything or stops gaining.
    collector.up = True
    left_by_kills += len(stale_files(save))
    for _ in range(20):
        before = len(collector.ids)
        subprocess.run(base + ["--frames", "400"], stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, check=False)
        if set(logged_ids(save)) <= collector.ids or len(collector.ids) == before:
            break
    logged = logged_ids(save)
    lost = [i for i in logged if i not in collector.ids]
    stale = stale_files(save)
    problems = check_files(save)
    print(f"kill-soak: {args.kills} kills in {killing:.0f} s; {len(logged)} events logged, "
          f"{len(collector.ids)} delivered, {len(lost)} lost; {left_by_kills} temporary files "
          f"left by kills, {stale_after_start} still there after the next start, {len(stale)} "
          f"at the end; {len(problems)} damaged or open files")
    for p in problems[:10]:
        print("  " + p)
    ok = not lost and not stale and not stale_after_start and not problems
    if ok:
        subprocess.run(["rm", "-rf", work], check=False)
    else:
        print(f"kill-soak: the save directory is kept in {work}")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
