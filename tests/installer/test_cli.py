#!/usr/bin/env python3
"""Unit tests of slotwright-install: the command line's statuses and messages.

Run: python3 -m unittest test_cli  (in this directory)
"""

import os
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

sys.dont_write_bytecode = True  # nothing written into the source tree

ROOT = Path(__file__).resolve().parents[2]
TOOL = ROOT / "tools" / "slotwright-install"
sys.path.insert(0, str(ROOT / "installer"))
from slotwright_install import encodings, fonts as font_reading, status as statuses  # noqa: E402
from fixtures import afm  # noqa: E402


class CommandLineTest(unittest.TestCase):
    """Statuses the installer gives before it runs any tool."""

    def run_installer(self, arguments, cwd, env=None):
        full = dict(os.environ, SLOTWRIGHT=os.environ.get("SLOTWRIGHT", "/bin/true"))
        full.update(env or {})
        result = subprocess.run([sys.executable, str(TOOL)] + arguments, cwd=cwd, env=full,
                                capture_output=True, text=True)
        return result.returncode, result.stdout, result.stderr

    def test_statuses(self):
        with tempfile.TemporaryDirectory() as scratch:
            Path(scratch, "Foo-Regular.afm").write_text(afm("Foo", "Foo Regular", font_name="Foo-Regular"))
            Path(scratch, "Bar-Regular.afm").write_text(afm("Bar", "Bar Regular", font_name="Bar-Regular"))
            Path(scratch, "notes.txt").write_text("text\n")
            cases = [
                ([], statuses.USAGE, "no font files given"),
                (["--frobnicate", "Foo-Regular.afm"], statuses.USAGE, "unrecognized arguments"),
                (["--threshold", "0", "Foo-Regular.afm"], statuses.USAGE, "--threshold 0"),
                (["--user", "--texmf", "x", "Foo-Regular.afm"], statuses.USAGE, "exclude each other"),
                (["Missing.afm"], statuses.BAD_FONT, "Missing.afm is not found"),
                (["notes.txt"], statuses.BAD_FONT, "not a font file this installer takes"),
                (["Foo-Regular.afm", "Bar-Regular.afm"], statuses.NOT_ONE_FAMILY, "belong to 2 families"),
            ]
            for arguments, status, phrase in cases:
                with self.subTest(arguments=arguments):
                    got, out, err = self.run_installer(arguments, scratch)
                    self.assertEqual(got, status, err)
                    self.assertEqual(len(err.splitlines()), 1, err)
                    self.assertTrue(err.startswith("slotwright-install: ") and phrase in err, err)
            got, out, err = self.run_installer(["Foo-Regular.afm"], scratch, {"SLOTWRIGHT": "", "PATH": "/nonexistent"})
            self.assertEqual(got, statuses.MISSING_PROGRAM, err)
            got, out, err = self.run_installer(["--help"], scratch)
            self.assertEqual((got, err), (0, ""))
            self.assertIn("usage: slotwright-install [options] FONTFILE...", out)

    def test_encoding_lists(self):
        known = ["OT1", "T1", "TS1", "T2A", "KOI8-R", "ISO1"]
        self.assertEqual(encodings.parse_encoding_list(["t1,TS1", "T1", "t2a"], known), ["T1", "TS1", "T2A"])
        for text, phrase in (("T9", "unknown encoding T9"), ("koi8-r", "KOI8-R is a code page"), (",", "names no encoding")):
            with self.subTest(text), self.assertRaises(statuses.InstallError) as caught:
                encodings.parse_encoding_list([text], known)
            self.assertEqual(caught.exception.status, statuses.BAD_ENCODINGS)
            self.assertIn(phrase, caught.exception.message)

    def test_pairing(self):
        with tempfile.TemporaryDirectory() as scratch:
            folder = Path(scratch)
            for name in ("Foo-Regular.afm", "Foo-Regular.pfb", "Foo-Bold.AFM", "Foo-Bold.t1", "Solo.afm", "Face.ttf",
                         "Face.afm"):
                (folder / name).write_bytes(b"x")
            pairs = font_reading.pair_inputs([str(folder / n) for n in ("Foo-Regular.pfb", "Foo-Bold.t1", "Solo.afm", "Face.ttf")])
            self.assertEqual([(f.name if f else None, a.name if a else None) for f, a in pairs],
                             [("Foo-Regular.pfb", "Foo-Regular.afm"), ("Foo-Bold.t1", "Foo-Bold.AFM"),
                              (None, "Solo.afm"), ("Face.ttf", None)])
            pairs = font_reading.pair_inputs([str(folder / "Face.afm")])
            self.assertEqual([(f.name, a.name) for f, a in pairs], [("Face.ttf", "Face.afm")])


if __name__ == "__main__":
    unittest.main()
