#!/usr/bin/env python3
"""Unit tests of slotwright-install: the AFM an install gives afm2tfm.

Run: python3 -m unittest test_afm  (in this directory)
"""

import sys
import unittest
from pathlib import Path

sys.dont_write_bytecode = True  # nothing written into the source tree

ROOT = Path(__file__).resolve().parents[2]
TOOL = ROOT / "tools" / "slotwright-install"
sys.path.insert(0, str(ROOT / "installer"))
from slotwright_install import afm as afm_files, program  # noqa: E402


class AfmTest(unittest.TestCase):
    def test_metrics_text(self):
        source = ("StartFontMetrics 2.0\nComment Converted at Mon Dec 1 2026\nFontName Foo\nStartCharMetrics 3\n"
                  "C 102 ; WX 300 ; N f ; B 0 0 1 1 ; L i fi ; L l fl ;\nC 105 ; WX 250 ; N i ;\n"
                  "C -1 ; WX 550 ; N fi ;\nEndCharMetrics\nEndFontMetrics\n")
        self.assertEqual(afm_files.afm_for_metrics(source, [("f", "i", -20)]),
                         "StartFontMetrics 2.0\nFontName Foo\nStartCharMetrics 3\n"
                         "C 102 ; WX 300 ; N f ; B 0 0 1 1 ;\nC 105 ; WX 250 ; N i ;\n"
                         "C -1 ; WX 550 ; N fi ;\nEndCharMetrics\n"
                         "StartKernData\nStartKernPairs 1\nKPX f i -20\nEndKernPairs\nEndKernData\nEndFontMetrics\n")
        self.assertEqual(afm_files.afm_glyph_names(source), ["f", "i", "fi"])
        self.assertEqual(afm_files.afm_header(source), {"FontName": "Foo"})

    def test_encoding_vector(self):
        text = "% LIGKERN f i =: fi ;\n/FooT1 [\n" + "".join(f"/g{i}\n" for i in range(255)) + "/.notdef\n] def\n"
        name, vector = program.read_vector(text)
        self.assertEqual((name, len(vector), vector[0], vector[255]), ("FooT1", 256, "g0", ".notdef"))


if __name__ == "__main__":
    unittest.main()
