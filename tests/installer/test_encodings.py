#!/usr/bin/env python3
"""Unit tests of slotwright-install: slotwright's coverage report read (the encodings are chosen
from it in test_defaults).

Run: python3 -m unittest test_encodings  (in this directory)
"""

import sys
import unittest
from pathlib import Path

sys.dont_write_bytecode = True  # nothing written into the source tree

ROOT = Path(__file__).resolve().parents[2]
TOOL = ROOT / "tools" / "slotwright-install"
sys.path.insert(0, str(ROOT / "installer"))
from slotwright_install import program  # noqa: E402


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


if __name__ == "__main__":
    unittest.main()
