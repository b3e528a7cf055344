#!/usr/bin/env python3
"""Prints which top folders of the game include which, and fails on any cycle among them.

    tools/folder_graph.py [SOURCE_ROOT]

Reads every .h and .cpp file under the game's top folders (app, core, runtime, platform and the
subsystems) for `#include "folder/..."` lines. Prints one line a folder with the folders it
includes, lowest first, then any cycle with one include line for each step of it, so the fault
can be found. Exit status: 0 without cycles, 1 with, 2 when the tree cannot be read.

The folders are layered: a folder may include the ones below it and never one above, so a
change to a lower folder never needs a higher one. Tests, benchmarks and tools are outside the
layers and may include anything.
"""
import os
import re
import sys

FOLDERS = ["runtime", "platform", "core", "input", "audio", "services", "ui", "language",
           "parental", "ads", "games", "app"]
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"/]+)/[^"]*"')


def read_graph(root):
    """{folder: {included folder: first 'file:line' that includes it}}."""
    graph = {f: {} for f in FOLDERS}
    for folder in FOLDERS:
        top = os.path.join(root, folder)
        if not os.path.isdir(top):
            continue
        for dirpath, dirnames, filenames in os.walk(top):
            dirnames.sort()
            for name in sorted(filenames):
                if not name.endswith((".h", ".cpp")):
                    continue
                path = os.path.join(dirpath, name)
                with open(path, encoding="utf-8", errors="replace") as text:
                    for number, line in enumerate(text, 1):
                        match = INCLUDE.match(line)
                        if not match:
                            continue
                        target = match.group(1)
                        if target in graph and target != folder and target not in graph[folder]:
                            where = os.path.relpath(path, root)
                            graph[folder][target] = f"{where}:{number}: {line.strip()}"
    return graph


def find_cycles(graph):
    """The strongly connected groups of more than one folder (Tarjan), each as a list."""
    index, low, on_stack, stack, groups = {}, {}, set(), [], []
    counter = [0]

    def visit(v):
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on_stack.add(v)
        for w in sorted(graph[v]):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on_stack:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            group = []
            while True:
                w = stack.pop()
                on_stack.discard(w)
                group.append(w)
                if w == v:
                    break
            if len(group) > 1:
                groups.append(sorted(group, key=FOLDERS.index))

    for v in FOLDERS:
        if v not in index:
            visit(v)
    return groups


def cycle_path(graph, group):
    """One closed walk through `group`, from its first folder back to it."""
    start = group[0]
    members = set(group)
    # Breadth-first from start's successors back to start, inside the group.
    paths = {w: [start, w] for w in sorted(graph[start]) if w in members}
    queue = list(paths)
    while queue:
        v = queue.pop(0)
        if v == start:
            return paths[v]
        for w in sorted(graph[v]):
            if w in members and w not in paths:
                paths[w] = paths[v] + [w]
                queue.append(w)
            if w == start:
                return paths[v] + [start]
    return group + [start]


def main(argv):
    root = argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
    if not os.path.isdir(os.path.join(root, "core")):
        print(f"folder_graph: {root} holds no core/ folder", file=sys.stderr)
        return 2
    graph = read_graph(root)
    for folder in FOLDERS:
        below = sorted(graph[folder], key=FOLDERS.index)
        print(f"{folder:9} -> {' '.join(below) if below else '(nothing)'}")
    groups = find_cycles(graph)
    for group in groups:
        # Every folder of the group reaches every other; one cycle through it is shown, and
        # each pair that includes each other directly.
        path = cycle_path(graph, group)
        print(f"cycle among {' '.join(group)}: {' -> '.join(path)}")
        for a, b in zip(path, path[1:]):
            print(f"  {graph[a][b]}")
        for i, a in enumerate(group):
            for b in group[i + 1:]:
                if b in graph[a] and a in graph[b]:
                    print(f"  {a} <-> {b}: {graph[a][b]} / {graph[b][a]}")
    if groups:
        print(f"folder_graph: {len(groups)} cycle(s) among the top folders", file=sys.stderr)
        return 1
    print("folder_graph: no cycles")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
