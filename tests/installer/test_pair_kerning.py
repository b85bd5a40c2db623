#!/usr/bin/env python3
"""Unit tests of slotwright-install: GPOS pair kerning read from the bytes
under fontTools' lazy record lists, against the same kerning read through
fontTools' own record objects; the TeX fonts' kern rows from a font's kerning
indexed once.

Run: python3 -m unittest test_pair_kerning  (in this directory)
"""

import random
import sys
import unittest
from pathlib import Path
from unittest import mock

sys.dont_write_bytecode = True  # nothing written into the source tree

ROOT = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "installer"))
from slotwright_install import enc, sfnt, texfont  # noqa: E402

try:
    from test_sfnt import build_font
    HAVE_FONTTOOLS = True
except ImportError:
    HAVE_FONTTOOLS = False

# Twelve right glyphs: fontTools reads pair sets and class rows of more
# than eight records lazily, and those are read from their bytes.
RIGHTS = [f"r{i:02d}" for i in range(12)]
NAMES = [".notdef", "A", "B", "C"] + RIGHTS
REAL_FONTS = [
    "/usr/share/texmf/fonts/opentype/public/tex-gyre/texgyretermes-regular.otf",
    "/usr/share/fonts/truetype/noto/NotoSerif-Regular.ttf",
    "/usr/share/fonts/opentype/linux-libertine/LinLibertine_RI.otf",
    "/usr/share/fonts/opentype/ebgaramond/EBGaramond12-Regular.otf",
    "/usr/share/fonts/opentype/inter/Inter-Regular.otf",
]


def through_objects(data, wanted):
    """The kerning as fontTools' record objects give it."""
    with mock.patch.object(sfnt, "_packed_x_advances", lambda *args: None):
        return sfnt.SfntFont(data).kerning_units(wanted)


def pair_features():
    # Value records of several formats: XAdvance alone, XPlacement before
    # it, YPlacement too, and a second value record after the first.
    rules = []
    for i, right in enumerate(RIGHTS):
        rules.append(f"pos A {right} {-10 * (i + 1)};")
        rules.append(f"pos B {right} <{i} 0 {-7 * i} 0>;")
        rules.append(f"pos C <3 {i} {5 * i - 20} 0> {right} <1 2 0 0>;")
    classes = "\n".join(f"@R{i} = [{right}];" for i, right in enumerate(RIGHTS))
    class_rules = " ".join(f"pos @L @R{i} <{i} 0 {-(i % 4) * 15} 0>;" for i in range(len(RIGHTS)))
    return f"""
        languagesystem DFLT dflt;
        languagesystem latn dflt;
        {classes}
        @L = [A B];
        lookup pairs {{ {' '.join(rules)} }} pairs;
        lookup classes {{ {class_rules} }} classes;
        feature kern {{ lookup pairs; lookup classes; }} kern;
    """


@unittest.skipUnless(HAVE_FONTTOOLS, "fontTools (Debian python3-fonttools) makes the test fonts")
class PackedPairsTest(unittest.TestCase):
    def test_pair_sets_and_class_rows(self):
        data = build_font(NAMES, features=pair_features())
        ids = {name: i for i, name in enumerate(NAMES)}
        cases = [
            ("every glyph", list(range(len(NAMES)))),
            ("some rights", sorted(ids[n] for n in ("A", "B", "C", "r00", "r03", "r07", "r11"))),
            ("no C", sorted(ids[n] for n in NAMES if n != "C")),
        ]
        for label, wanted in cases:
            with self.subTest(label):
                pairs = sfnt.SfntFont(data).kerning_units(wanted)
                self.assertEqual(pairs, through_objects(data, wanted))
        pairs = sfnt.SfntFont(data).kerning_units(list(range(len(NAMES))))
        # The pair lookup and the class lookup add up; XAdvance is read past
        # XPlacement and YPlacement; C's second value record counts nothing.
        self.assertEqual(pairs[(ids["A"], ids["r05"])], -60 + -15)
        self.assertEqual(pairs[(ids["B"], ids["r06"])], -42 + -30)
        self.assertEqual(pairs[(ids["C"], ids["r09"])], 25)
        self.assertNotIn((ids["C"], ids["r04"]), pairs)   # 5 * 4 - 20 = 0
        self.assertNotIn((ids["B"], ids["r00"]), pairs)   # 0 and class 0's 0

    def test_bytes_beyond_the_table(self):
        # A lazy list whose records would run past the table's bytes is left
        # to fontTools, which says what is wrong.
        class Reader:
            data = bytes(10)

        class Records(list):
            recordSize, pos, reader = 6, 4, Reader()
        records = Records([None, None])
        self.assertIsNone(sfnt._packed_x_advances(records, 0x0004, 2))
        one = Records([None])
        one.pos = 4
        self.assertEqual(sfnt._packed_x_advances(one, 0x0004, 2), ([0], [0]))
        self.assertIsNone(sfnt._packed_x_advances([None] * 12, 0x0004, 2))

    def test_real_fonts(self):
        found = [Path(p) for p in REAL_FONTS if Path(p).is_file()]
        if not found:
            self.skipTest("none of the real fonts is installed")
        for path in found:
            data = path.read_bytes()
            count = sfnt.SfntFont(data).glyph_count()
            some = sorted(random.Random(path.name).sample(range(count), min(count, 400)))
            for label, wanted in (("every glyph", list(range(count))), ("400 glyphs", some)):
                with self.subTest(path.name, glyphs=label):
                    pairs = sfnt.SfntFont(data).kerning_units(wanted)
                    self.assertTrue(pairs)
                    self.assertEqual(pairs, through_objects(data, wanted))


class KernRowsTest(unittest.TestCase):
    GLYPHS = ["A", "V", "T", "o", "W"]

    def font(self, kerning):
        glyphs = {g: texfont.GlyphMetrics(500, 700) for g in self.GLYPHS}
        return texfont.FontMetrics("Test-Regular", 1000, glyphs, kerning)

    def encoding(self, slots):
        vector = [None] * 256
        for code, glyph in slots.items():
            vector[code] = glyph
        return enc.EncodingFile("T1", vector, [], [], None)

    def rows(self, metrics, slots):
        encoding = self.encoding(slots)
        raws = [texfont.RawFont("raw", metrics, list(encoding.slots))]
        return texfont._kern_rows(raws, encoding, texfont.slots_from_encoding(encoding))

    def test_rows_follow_the_fonts_kerning(self):
        # Rows come in the order of each one's first kern in the font's
        # kerning (it orders the programs of the lig/kern table), each
        # sorted by next slot; the same font's index serves every encoding.
        metrics = self.font({("T", "o"): -50, ("A", "V"): -80, ("A", "T"): -60, ("o", "T"): 0,
                             ("V", "A"): -70, ("W", "o"): -1e-9})
        rows = self.rows(metrics, {65: "A", 86: "V", 84: "T", 111: "o", 87: "W"})
        fw = lambda units: texfont.fix_word(units, 1000)  # noqa: E731
        self.assertEqual(list(rows), [84, 65, 86])
        self.assertEqual(rows[65], [(84, fw(-60)), (86, fw(-80))])
        self.assertEqual(rows[84], [(111, fw(-50))])
        rows = self.rows(metrics, {1: "V", 2: "A", 3: "o", 4: "T"})
        self.assertEqual(list(rows), [4, 2, 1])
        self.assertEqual(rows[2], [(1, fw(-80)), (4, fw(-60))])

    def test_a_kern_too_large_is_named(self):
        # The first such pair in the font's kerning that the encoding places.
        metrics = self.font({("A", "V"): -80, ("W", "o"): 20000, ("T", "o"): -17000, ("o", "T"): float("nan")})
        with self.assertRaisesRegex(texfont.TexFontError, "glyph T o: its kern of -17000 units"):
            self.rows(metrics, {65: "A", 86: "V", 84: "T", 111: "o"})
        with self.assertRaisesRegex(texfont.TexFontError, "glyph W o: its kern of 20000 units"):
            self.rows(metrics, {65: "A", 84: "T", 111: "o", 87: "W"})
        # A kern of no number is named too, not raised as it comes.
        metrics = self.font({("A", "V"): -80, ("o", "T"): float("nan")})
        self.assertEqual(list(self.rows(metrics, {65: "A", 86: "V"})), [65])
        with self.assertRaisesRegex(texfont.TexFontError, "glyph o T: its kern of nan units"):
            self.rows(metrics, {84: "T", 111: "o"})


if __name__ == "__main__":
    unittest.main()
