#!/usr/bin/env python3
"""Tests of tools/folder_graph.py: the game's own tree has no cycle among its top folders, and
a cycle of two or of three folders is found, named and shown by the include lines that make it.

    folder_graph_test.py SOURCE_ROOT
"""
import os
import subprocess
import sys
import tempfile
import unittest

ROOT = sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..")
SCRIPT = os.path.join(ROOT, "tools", "folder_graph.py")


def run(root):
    done = subprocess.run([sys.executable, SCRIPT, root], capture_output=True, text=True)
    return done.returncode, done.stdout + done.stderr


def make_tree(files):
    """A small source tree: {path: text}."""
    top = tempfile.mkdtemp(prefix="folder-graph-")
    for path, text in files.items():
        full = os.path.join(top, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w") as out:
            out.write(text)
    return top


class FolderGraph(unittest.TestCase):
    def test_the_game_has_no_cycle_and_core_stands_on_the_runtime_alone(self):
        status, out = run(ROOT)
        print(out)
        self.assertEqual(status, 0, out)
        self.assertIn("folder_graph: no cycles", out)
        self.assertRegex(out, r"(?m)^core\s+-> runtime$")
        self.assertRegex(out, r"(?m)^runtime\s+-> \(nothing\)$")

    def test_a_cycle_is_found_and_shown_by_its_include_lines(self):
        cases = {
            "two folders": (
                {"core/a.h": '#include "runtime/r.h"\n#include "ui/b.h"\n',
                 "ui/b.h": '#pragma once\n#include "core/a.h"\n',
                 "runtime/r.h": ""},
                "cycle among core ui: core -> ui -> core",
                ["core/a.h:2: #include \"ui/b.h\"", "ui/b.h:2: #include \"core/a.h\""]),
            "three folders": (
                {"core/a.cpp": '#include "input/b.h"\n',
                 "input/b.h": '#include "ui/c.h"\n',
                 "ui/c.h": '#include "core/a.h"\n',
                 "core/a.h": ""},
                "cycle among core input ui: core -> input -> ui -> core",
                ["core/a.cpp:1:", "input/b.h:1:", "ui/c.h:1:"]),
        }
        for name, (files, cycle, lines) in cases.items():
            with self.subTest(name):
                status, out = run(make_tree(files))
                self.assertEqual(status, 1, out)
                self.assertIn(cycle, out)
                for line in lines:
                    self.assertIn(line, out)

    def test_a_layered_tree_and_includes_within_a_folder_are_no_cycle(self):
        status, out = run(make_tree({
            "core/a.h": '#include "core/b.h"\n#include "runtime/r.h"\n',
            "core/b.h": '#include "core/a.h"\n',
            "ui/c.h": '#include "core/a.h"\n  #  include "runtime/r.h"\n',
            "app/main.cpp": '#include "ui/c.h"\n#include <vector>\n',
            "runtime/r.h": "",
        }))
        self.assertEqual(status, 0, out)
        self.assertRegex(out, r"(?m)^ui\s+-> runtime core$")
        self.assertRegex(out, r"(?m)^app\s+-> ui$")

    def test_a_tree_without_core_is_refused(self):
        status, out = run(tempfile.mkdtemp())
        self.assertEqual(status, 2, out)


if __name__ == "__main__":
    unittest.main()
