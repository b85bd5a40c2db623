#!/usr/bin/env python3
"""Unit tests of slotwright-install: slotwright's coverage report read, and the choice of encodings
from it.

Run: python3 -m unittest test_encodings  (in this directory)
"""

import sys
import unittest
from pathlib import Path

sys.dont_write_bytecode = True  # nothing written into the source tree

ROOT = Path(__file__).resolve().parents[2]
TOOL = ROOT / "tools" / "slotwright-install"
sys.path.insert(0, str(ROOT / "installer"))
from slotwright_install import encodings, program  # noqa: E402


class CoverageTest(unittest.TestCase):
    REPORT = ("encoding\tslots\tfont\tlookalike\tempty\n"
              "LO1\t127\t120\t0\t7\n"
              "T1\t256\t243\t2\t11\n"
              "T2A\t256\t60\t38\t158\n"
              "TS1\t134\t121\t0\t13\n"
              "KOI8-R\t128\t128\t0\t0\n")

    def test_parse(self):
        rows = program.parse_coverage(self.REPORT)
        self.assertEqual(rows["T1"], (256, 243, 2, 11))
        self.assertEqual(len(rows), 5)
        # By the header's names, whatever their order and whatever else is there.
        shuffled = "empty\tnote\tencoding\tfont\tslots\tlookalike\n11\tx\tt1\t243\t256\t2\n\nslot\tcode\n0\t1\n"
        self.assertEqual(program.parse_coverage(shuffled), {"T1": (256, 243, 2, 11)})

    def test_bad_reports(self):
        for text in ("", "encoding\tslots\tfont\tempty\nT1\t256\t243\t13\n",
                     "encoding\tslots\tfont\tlookalike\tempty\nT1\t256\t243\t2\t10\n",
                     "encoding\tslots\tfont\tlookalike\tempty\nT1\t256\tmany\t2\t11\n",
                     "encoding\tslots\tfont\tlookalike\tempty\n"):
            with self.subTest(text=text), self.assertRaises(ValueError):
                program.parse_coverage(text)

    def test_choice(self):
        order = ["LO1", "T1", "T2A", "TS1", "KOI8-R"]
        rows = program.parse_coverage(self.REPORT)
        chosen, reasons = encodings.choose_encodings({"Foo-Regular": rows}, order, 90)
        # 243/256 = 94.9% and 121/134 = 90.3%; T2A's look-alikes do not count;
        # the code page is never a candidate.
        self.assertEqual(chosen, ["LO1", "T1", "TS1"])
        self.assertEqual([r[0] for r in reasons], ["LO1", "T1", "T2A", "TS1"])
        self.assertEqual(reasons[2][2], "Foo-Regular fills 60 of 256 slots with its own glyphs (23.4%), below 90%")
        # Exactly at the threshold counts.
        self.assertEqual(encodings.choose_encodings({"F": rows}, ["TS1"], 100 * 121 / 134)[0], ["TS1"])
        # The regular font decides; the others that fall short are named.
        bold = dict(rows, T1=(256, 100, 0, 156))
        chosen, reasons = encodings.choose_encodings({"Foo-Regular": rows, "Foo-Bold": bold}, order, 90, ["Foo-Regular"])
        self.assertEqual(chosen, ["LO1", "T1", "TS1"])
        self.assertEqual(dict((r[0], r[2]) for r in reasons)["T1"],
                         "Foo-Regular fills 243 of 256 slots with its own glyphs (94.9%); Foo-Bold only 100 (39.1%)")
        # Without deciding fonts the weakest of all decides.
        chosen, reasons = encodings.choose_encodings({"Foo-Regular": rows, "Foo-Bold": bold}, order, 90)
        self.assertEqual(chosen, ["LO1", "TS1"])
        self.assertIn("Foo-Bold fills 100 of 256", dict((r[0], r[2]) for r in reasons)["T1"])
        # An encoding LaTeX cannot load is never chosen.
        chosen, reasons = encodings.choose_encodings({"F": rows}, order, 90, latex_knows=lambda e: e != "LO1")
        self.assertEqual((chosen, reasons[0]), (["T1", "TS1"], ("LO1", False, "LaTeX has no lo1enc.def here")))
        # A font without a line for the encoding.
        chosen, reasons = encodings.choose_encodings({"F": {"T1": (256, 250, 0, 6)}}, ["T1", "T2A"], 90)
        self.assertEqual((chosen, reasons[1]), (["T1"], ("T2A", False, "F has no coverage line for it")))


if __name__ == "__main__":
    unittest.main()
