#!/usr/bin/env python3
"""Unit tests of slotwright-install: series and shape from a font's own data (OS/2 classes, italic
angle, the words of its style name).

Run: python3 -m unittest test_style  (in this directory)
"""

import sys
import unittest
from pathlib import Path

sys.dont_write_bytecode = True  # nothing written into the source tree

ROOT = Path(__file__).resolve().parents[2]
TOOL = ROOT / "tools" / "slotwright-install"
sys.path.insert(0, str(ROOT / "installer"))
from slotwright_install import family as families, style  # noqa: E402
from fixtures import afm, member, series_shapes  # noqa: E402


class StyleDetectionTest(unittest.TestCase):
    # (case, [(stem, AFM header)], {stem: series/shape})
    CASES = [
        ("URW's four", [("R", afm("Nimbus Roman", "Nimbus Roman Regular")),
                        ("I", afm("Nimbus Roman", "Nimbus Roman Italic", angle=-15)),
                        ("B", afm("Nimbus Roman", "Nimbus Roman Bold", "Bold")),
                        ("BI", afm("Nimbus Roman", "Nimbus Roman Bold Italic", "Bold", -15))],
         {"R": "m/n", "I": "m/it", "B": "b/n", "BI": "b/it"}),
        # Computer Modern's bold is extended; the italic's Weight says Medium,
        # its name says only Italic: the regular weight.
        ("bold extended", [("rm", afm("CMU Serif", "CMU Serif Roman", "Medium")),
                           ("ti", afm("CMU Serif", "CMU Serif Italic", "Medium", -14)),
                           ("bx", afm("CMU Serif", "CMU Serif Bold Extended Roman", "Bold")),
                           ("rb", afm("CMU Serif", "CMU Serif BoldNonextended", "Bold"))],
         {"rm": "m/n", "ti": "m/it", "bx": "bx/n", "rb": "b/n"}),
        ("weights and widths written together or apart",
         [("a", afm("Foo Sans", "Foo Sans SemiBold Condensed Oblique")),
          ("b", afm("Foo Sans", "Foo Sans Extra Light")),
          ("c", afm("Foo Sans", "Foo Sans ExtraLight Italic")),
          ("d", afm("Foo Sans", "Foo Sans Light Expanded")),
          ("e", afm("Foo Sans", "Foo Sans Black")),
          ("f", afm("Foo Sans", "Foo Sans Thin")),
          ("g", afm("Foo Sans", "Foo Sans Heavy Narrow"))],
         {"a": "sbc/sl", "b": "el/n", "c": "el/it", "d": "lx/n", "e": "ub/n", "f": "ul/n", "g": "ebc/n"}),
        ("names without style words: Weight and slant decide",
         [("x", afm("Foo", "Foo", "Bold", -12)), ("y", afm("Foo", None, "Book"))],
         {"x": "b/it", "y": "m/n"}),
        ("the PostScript name's style part",
         [("x", afm(None, None, "", font_name="Foo-BoldItalic")), ("y", afm(None, None, "", font_name="Foo-Regular"))],
         {"x": "b/it", "y": "m/n"}),
        ("upright italic and small capitals",
         [("u", afm("Foo", "Foo Upright Italic")), ("s", afm("Foo", "Foo Small Caps")),
          ("t", afm("Foo", "Foo Italic Small Caps", angle=-10)), ("r", afm("Foo", "Foo Regular"))],
         {"u": "m/ui", "s": "m/sc", "t": "m/scit", "r": "m/n"}),
        ("medium beside a regular", [("r", afm("Foo", "Foo Regular")), ("m", afm("Foo", "Foo Medium"))],
         {"r": "m/n", "m": "mb/n"}),
        ("medium as the lightest", [("m", afm("Foo", "Foo Medium")), ("b", afm("Foo", "Foo Bold"))],
         {"m": "m/n", "b": "b/n"}),
        # The family name may hold style words of its own.
        ("family name with a width word", [("n", afm("Nimbus Sans Narrow", "Nimbus Sans Narrow Bold Oblique", "Bold", -12))],
         {"n": "b/sl"}),
    ]

    def test_cases(self):
        for name, fonts, expected in self.CASES:
            with self.subTest(name):
                family = families.form_family([member(stem, text) for stem, text in fonts])
                self.assertEqual(series_shapes(family), expected)

    def test_words(self):
        self.assertEqual(style.split_words("BoldItalic-Cond_12pt"), ["bold", "italic", "cond", "12", "pt"])
        self.assertEqual(style.style_words("Semi Bold"), [("weight", 600)])
        self.assertEqual(style.style_words("SemiBoldItalic"), [("weight", 600), ("shape", "it")])
        self.assertEqual(style.without_family("EB Garamond 12 Bold", "EB Garamond"), "12 bold")

    def test_sfnt_classes_without_words(self):
        facts = style.StyleFacts(family="Foo", full_name="Foo", weight_class=600, width_class=3, italic_flag=True)
        self.assertEqual(style.detect_style(facts), (600, "c", "it"))

    def test_series_composition(self):
        for weight, width, series in [("m", "m", "m"), ("b", "m", "b"), ("m", "c", "c"), ("b", "x", "bx"),
                                      ("sb", "c", "sbc")]:
            self.assertEqual(style.nfss_series(weight, width), series)
        self.assertEqual([style.nfss_weight(w) for w in (100, 250, 400, 450, 700, 950)], ["ul", "el", "m", "m", "b", "ub"])


if __name__ == "__main__":
    unittest.main()
