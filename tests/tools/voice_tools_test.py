#!/usr/bin/env python3
"""Tests of the voice-line tools: reading the table, speaking a language with its cache and its
checks, and gathering the spoken lines into packs with their manifest.

    voice_tools_test.py TOOLS_DIR [--espeak espeak-ng] [--sox sox] [--ffmpeg ffmpeg]
"""

import argparse
import contextlib
import hashlib
import io
import json
import os
import subprocess
import sys
import tempfile
import unittest

ap = argparse.ArgumentParser()
ap.add_argument("tools")
ap.add_argument("--espeak", default="espeak-ng")
ap.add_argument("--sox", default="sox")
ap.add_argument("--ffmpeg", default="ffmpeg")
ARGS, UNITTEST_ARGS = ap.parse_known_args()
sys.path.insert(0, ARGS.tools)

import make_packs  # noqa: E402
import speak_pack  # noqa: E402
import voice_lines  # noqa: E402

HEADER = "name\ten\tde\tzh\n"
GOOD_ROWS = "gc_red\tRed!\tRot!\t红色！\ng2_find_red\tFind the ... red one!\tFinde die ... rote Figur!\t找到 ... 红色的那个！\n"
VOICES = {"pack_version": 3,
          "defaults": {"speed": 145, "pitch": 50, "pause": 0.35, "loudness_lufs": -16},
          "languages": {"de": {"voice": "de"}, "zh": {"voice": "cmn-latn-pinyin"}}}


class Folder(unittest.TestCase):
    def setUp(self):
        self._dir = tempfile.TemporaryDirectory()
        self.dir = self._dir.name

    def tearDown(self):
        self._dir.cleanup()

    def write(self, rel, text):
        path = os.path.join(self.dir, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
        return path


class TableTest(Folder):
    def test_every_language_has_every_line(self):
        table = voice_lines.read_table(self.write("lines.tsv", HEADER + GOOD_ROWS))
        self.assertEqual(list(table), ["en", "de", "zh"])
        self.assertEqual(table["de"]["g2_find_red"], "Finde die ... rote Figur!")
        self.assertEqual(list(table["zh"]), ["gc_red", "g2_find_red"])

    def test_faults_name_their_row_and_language(self):
        cases = [
            ("a cell too few", HEADER + "gc_red\tRed!\tRot!\n", "lines.tsv:2: 3 columns"),
            ("no words in one language", HEADER + "gc_red\tRed!\t ... \t红色！\n",
             "'gc_red' has no words in 'de'"),
            ("a line twice", HEADER + GOOD_ROWS + "gc_red\tRed!\tRot!\t红!\n",
             "lines.tsv:4: 'gc_red' is listed twice"),
            ("a language twice", "name\ten\tde\tde\n", "the language 'de' has two columns"),
            ("English not first", "name\tde\ten\n", "the header must be 'name<TAB>en'"),
        ]
        for label, text, message in cases:
            with self.subTest(label):
                with self.assertRaises(voice_lines.TableError) as caught:
                    voice_lines.read_table(self.write("lines.tsv", text))
                self.assertIn(message, str(caught.exception))


class SpeakTest(Folder):
    def speak(self, table_text, lang="de", voices=VOICES):
        table = self.write("lines.tsv", table_text)
        voices_path = self.write("voices.json", json.dumps(voices))
        args = argparse.Namespace(table=table, voices=voices_path, lang=lang,
                                  out_dir=os.path.join(self.dir, "spoken", lang),
                                  cache=os.path.join(self.dir, "cache"),
                                  list=os.path.join(self.dir, "spoken", lang + ".json"),
                                  espeak=ARGS.espeak, sox=ARGS.sox, ffmpeg=ARGS.ffmpeg)
        out = io.StringIO()
        with contextlib.redirect_stdout(out):
            speak_pack.speak_language(args)
        with open(args.list, encoding="utf-8") as f:
            return json.load(f), out.getvalue()

    def test_only_a_changed_line_is_spoken_again(self):
        listing, said = self.speak(HEADER + GOOD_ROWS)
        self.assertIn("2 spoken, 0 from the cache", said)
        self.assertEqual(set(listing["lines"]), {"gc_red", "g2_find_red"})
        for entry in listing["lines"].values():
            path = os.path.join(self.dir, "spoken", "de", entry["file"])
            loudness = speak_pack.measure_all(ARGS, [path])[0][0]
            self.assertAlmostEqual(loudness, -16.0, delta=0.5)
            self.assertGreater(entry["length"], 0.45)
        _, said = self.speak(HEADER + GOOD_ROWS)
        self.assertIn("0 spoken, 2 from the cache", said)
        changed = GOOD_ROWS.replace("Rot!", "Rot, rot!")
        again, said = self.speak(HEADER + changed)
        self.assertIn("1 spoken, 1 from the cache", said)
        self.assertEqual(again["lines"]["g2_find_red"]["key"],
                         listing["lines"]["g2_find_red"]["key"])
        self.assertNotEqual(again["lines"]["gc_red"]["key"], listing["lines"]["gc_red"]["key"])

    def test_a_word_read_with_another_languages_rules_stops_it(self):
        # espeak-ng's plain Mandarin voice reads characters as pinyin with English digits.
        voices = json.loads(json.dumps(VOICES))
        voices["languages"]["zh"]["voice"] = "cmn"
        with self.assertRaises(speak_pack.SpeakError) as caught:
            self.speak(HEADER + GOOD_ROWS, lang="zh", voices=voices)
        self.assertIn("zh/gc_red: espeak-ng reads part of it with the rules of", str(caught.exception))
        self.assertFalse(os.path.exists(os.path.join(self.dir, "spoken", "zh.json")))

    def test_a_language_without_a_voice_stops_it(self):
        voices = {"defaults": VOICES["defaults"], "languages": {"zh": {"voice": "cmn"}}}
        with self.assertRaises(speak_pack.SpeakError) as caught:
            self.speak(HEADER + GOOD_ROWS, voices=voices)
        self.assertIn("no voice for the language 'de'", str(caught.exception))

    def test_a_line_that_comes_out_silent_is_named(self):
        faults = []
        silent = os.path.join(self.dir, "silent.wav")
        subprocess.run([ARGS.sox, "-n", "-r", "22050", "-c", "1", "-b", "32", "-e",
                        "floating-point", silent, "trim", "0", "1"], check=True)
        speak_pack.level_lines(ARGS, -16.0, {"gc_red": (silent, silent + ".ogg")}, faults)
        self.assertEqual(faults, ["gc_red: it came out silent"])
        self.assertFalse(os.path.exists(silent + ".ogg"))


class PacksTest(Folder):
    LINES = ["gc_red", "g2_find_red"]

    def setUp(self):
        super().setUp()
        self.table = self.write("lines.tsv", "name\ten\tde\tru\n"
                                "gc_red\tRed!\tRot!\tКрасный!\n"
                                "g2_find_red\tFind the ... red one!\tFinde ... Rot!\tНайди ... красный!\n")
        self.strings = self.write("strings.json", json.dumps(
            {"languages": {"en": {}, "de": {}, "ru": {}}}))
        self.voices = self.write("voices.json", json.dumps(VOICES))
        for code in ("de", "ru"):
            self.spoken(code, self.LINES)

    def spoken(self, code, lines, size=100):
        listing = {}
        for line in lines:
            self.write(f"spoken/{code}/{line}.ogg", code * size + line)
            listing[line] = {"file": f"{line}.ogg", "length": 1.0, "key": "k"}
        self.write(f"spoken/{code}.json", json.dumps({"lines": listing}))

    def make(self, limit=make_packs.MAX_PACK_BYTES):
        args = argparse.Namespace(spoken=os.path.join(self.dir, "spoken"), table=self.table,
                                  voices=self.voices, strings=self.strings,
                                  source_out=os.path.join(self.dir, "packs"),
                                  builtin_out=os.path.join(self.dir, "voice"),
                                  builtin=["ru"], max_pack_bytes=limit)
        make_packs.make_packs(args)
        with open(os.path.join(self.dir, "packs", "manifest.json"), encoding="utf-8") as f:
            return json.load(f)

    def test_each_pack_holds_its_own_lines_with_their_sizes_and_hashes(self):
        manifest = self.make()
        self.assertEqual([(p["name"], p["version"]) for p in manifest["packs"]],
                         [("de", 3), ("ru", 3)])
        de = manifest["packs"][0]
        self.assertEqual([f["path"] for f in de["files"]], ["gc_red.ogg", "g2_find_red.ogg"])
        for entry in de["files"]:
            with open(os.path.join(self.dir, "packs", "de", entry["path"]), "rb") as f:
                blob = f.read()
            self.assertTrue(blob.startswith(b"dede"))
            self.assertEqual(entry["size"], len(blob))
            self.assertEqual(entry["sha256"], hashlib.sha256(blob).hexdigest())
        # Russian is built in: listed without files, its lines in the built-in folder.
        self.assertEqual(manifest["packs"][1]["files"], [])
        self.assertFalse(os.path.exists(os.path.join(self.dir, "packs", "ru")))
        self.assertEqual(sorted(os.listdir(os.path.join(self.dir, "voice", "ru"))),
                         ["g2_find_red.ogg", "gc_red.ogg"])

    def test_faults_name_the_language_and_the_line(self):
        cases = [
            ("a missing line", lambda: self.spoken("de", ["gc_red"]),
             "'de' has no spoken g2_find_red"),
            ("a language never spoken", lambda: os.remove(
                os.path.join(self.dir, "spoken", "ru.json")), "'ru': its lines were not spoken"),
            ("an empty file", lambda: self.write("spoken/de/gc_red.ogg", ""),
             "'de/gc_red': the spoken file"),
        ]
        for label, damage, message in cases:
            with self.subTest(label):
                for code in ("de", "ru"):
                    self.spoken(code, self.LINES)
                damage()
                with self.assertRaises(make_packs.PackError) as caught:
                    self.make()
                self.assertIn(message, str(caught.exception))

    def test_a_pack_over_the_limit_is_named(self):
        self.spoken("de", self.LINES, size=400)
        with self.assertRaises(make_packs.PackError) as caught:
            self.make(limit=1000)
        # Two files of 2 x 400 bytes each and the line's name.
        self.assertIn("'de' (1617 bytes)", str(caught.exception))
        self.assertNotIn("'ru'", str(caught.exception))


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0], *UNITTEST_ARGS], verbosity=2)
