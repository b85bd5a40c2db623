#!/usr/bin/env python3
"""Tests of the text of variant fonts and of TS1's filling fonts
(installer/slotwright_install/varianttext.py): the lines of a variant's raw
font from the encoding's slot texts, with a copy where a glyph stands for
two characters; the filling font's lines for the slots set from it, and
none that would change the text of another of its glyphs; TeX Live's
encoding files read as they are written.

Run: python3 -m unittest test_varianttext  (in this directory)
"""

import sys
import unittest
from pathlib import Path

sys.dont_write_bytecode = True
sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "installer"))

from types import SimpleNamespace  # noqa: E402

from slotwright_install import ts1fill, varianttext as VT, variants as V  # noqa: E402

LM_TS1 = Path("/usr/share/texmf/fonts/enc/dvips/lm/lm-ts1.enc")


def vector(**slots):
    names = [None] * 256
    for slot, glyph in slots.items():
        names[int(slot[1:], 16)] = glyph
    return names


class VariantPlanTest(unittest.TestCase):
    def setUp(self):
        self.member = SimpleNamespace(base="Test-Regular")

    def test_variant_glyphs_take_the_slot_texts(self):
        texts = {"T1": {0x61: "a", 0x41: "A", 0x31: "1"}}
        plan, copies = VT.variant_font_plan(self.member, "T1", "sc", vector(x61="smcpa", x41="A", x31="one.osf"),
                                            texts, {})
        self.assertEqual(copies, [])
        self.assertEqual(plan.texts[0], {"smcpa": "a", "A": "A", "one": "1"})

    def test_a_glyph_in_two_slots_gets_a_copy(self):
        # An all-small-caps font: a.sc stands for a and for A.
        texts = {"T1": {0x61: "a", 0x41: "A"}}
        plan, copies = VT.variant_font_plan(self.member, "T1", "c2sc", vector(x61="a.sc", x41="a.sc"), texts, {})
        self.assertEqual(copies, ["Test-Regular-t1-c2sc-raw1"])
        self.assertEqual(sorted(t["a"] for t in plan.texts), ["A", "a"])
        self.assertEqual(plan.raw_font_of_slot, {0x41: 1, 0x61: 0})


class FillTextTest(unittest.TestCase):
    TEXTS = {0x62: "\u2605", 0x6D: "\u26AD", 0x57: "\u2126", 0x17: None}

    def test_lines_for_the_filled_slots_only(self):
        texts = {k: v for k, v in self.TEXTS.items() if v}
        fill = VT.fill_text("ts1-test", vector(x62="born", x6D="married", x57="ohm"), [0x62, 0x57, 0x17], texts, {})
        self.assertEqual(fill.texts, {"born": "\u2605", "ohm": "\u2126"})
        self.assertEqual(fill.left, {})

    def test_a_line_that_would_change_another_glyph_is_left_out(self):
        # born.alt in the filled slot shares its name's part with "born",
        # whose own slot stands for another text: no line, and said why.
        texts = {0x62: "\u2605", 0x63: "*"}
        fill = VT.fill_text("ts1-test", vector(x62="born.alt", x63="born"), [0x62], texts, {})
        self.assertEqual(fill.texts, {})
        self.assertIn(0x62, fill.left)

    def test_an_encoding_file_not_found(self):
        fill = VT.fill_text("ts1-test", None, [0x62], {0x62: "\u2605"}, {})
        self.assertEqual((fill.texts, list(fill.left)), ({}, [0x62]))


class FillTextsTest(unittest.TestCase):
    """The slots of a family's TS1 fonts that the filling font sets, its
    variants' too (superiors leave the symbols' slots empty)."""

    def test_the_variants_slots_count(self):
        fill = ts1fill.FillFont("ts1-test", 0, 0, {0x62: None, 0x6D: None}, "ts1-test X <test.enc <test.pfb")
        member = SimpleNamespace(base="Test-Regular", stand_ins={}, ts1_fills=[fill])
        family = SimpleNamespace(members=[member])
        base = vector(x62="born", x6D=None)
        variants = {"Test-Regular": V.MemberVariants(slots={("TS1", "sup"): vector(), ("T1", "sup"): vector()})}
        texts = {0x62: "\u2605", 0x6D: "\u26AD"}
        read = lambda found: vector(x62="born", x6D="married")  # noqa: E731
        only_base = VT.fill_texts(family, {("Test-Regular", "TS1"): base}, texts, {}, read_vector=read)
        self.assertEqual([f.texts for f in only_base], [{"married": "\u26AD"}])
        with_variants = VT.fill_texts(family, {("Test-Regular", "TS1"): base}, texts, {}, variants, read_vector=read)
        self.assertEqual([f.texts for f in with_variants], [{"born": "\u2605", "married": "\u26AD"}])


class EncodingVectorTest(unittest.TestCase):
    def test_names_several_to_a_line_and_comments(self):
        names = " ".join(f"/g{i}" for i in range(255))
        text = f"% a comment /notthis\n/enc[ {names}\n/.notdef ] def\n"
        found = VT.encoding_vector(text)
        self.assertEqual((found[0], found[254], found[255]), ("g0", "g254", None))

    def test_what_is_no_vector(self):
        for text in ("", "/enc [ /a /b ] def", "[ " + "/a " * 256 + "]"):
            with self.subTest(text=text[:20]):
                self.assertIsNone(VT.encoding_vector(text))

    @unittest.skipUnless(LM_TS1.is_file(), "needs lm-ts1.enc (Debian package lmodern)")
    def test_latin_modern_ts1(self):
        found = VT.encoding_vector(LM_TS1.read_text(encoding="latin-1"))
        self.assertEqual((found[0x62], found[0x6D], found[0x57]), ("born", "married", "ohm"))


if __name__ == "__main__":
    unittest.main()
