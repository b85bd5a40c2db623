#!/usr/bin/env python3
"""Unit tests of slotwright-install: the fonts that lack a script encoding's
letters, the shape that stands in for them, and what the install writes
then (.fd, map, file list); slotwright's slot-by-slot coverage report read.

Run: python3 -m unittest test_ssub  (in this directory)
"""

import sys
import unittest
from pathlib import Path

sys.dont_write_bytecode = True  # nothing written into the source tree

ROOT = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "installer"))
from slotwright_install import family as families, install, latex, program, proof, scripts, ssub  # noqa: E402
from slotwright_install.names import names_found_by_tex  # noqa: E402
from fixtures import afm, member, nimbus_family  # noqa: E402

T2A_LETTERS = len(scripts.letter_slots("T2A"))  # 127
REGULAR, ITALIC, BOLD, BOLD_ITALIC = ("NimbusRoman-Regular", "NimbusRoman-Italic", "NimbusRoman-Bold",
                                      "NimbusRoman-BoldItalic")


def fill(own, letters=T2A_LETTERS, slots=256, lookalikes=0):
    """A LetterFill whose font has `own` of the letters."""
    empty = slots - (slots - letters) - own - lookalikes
    return ssub.LetterFill(letters, own, slots, slots - empty, lookalikes, empty)


def fills_of(own_by_label, encoding="T2A", letters=T2A_LETTERS):
    return {(label, encoding): fill(own, letters) for label, own in own_by_label.items()}


def stand_ins(plan):
    return {(base, encoding): "/".join(target) for (base, encoding), target in sorted(plan.stand_ins.items())}


class SlotCoverageTest(unittest.TestCase):
    REPORT = ("encoding\tslots\tfont\tlookalike\tempty\n"
              "LGR\t250\t43\t26\t181\n"
              "slot\tcode\tname\tsource\tglyph\tglyph_code\n"
              "0x01\tU+032F\tuni032F\tmissing\t\t\n"
              "0x41\tU+0391\tAlpha\tlookalike\tA\tU+0041\n"
              "0xE1\tU+1F00\tuni1F00\tmissing\t\t\n")

    def test_parse(self):
        self.assertEqual(program.parse_slot_coverage(self.REPORT),
                         {0x01: ("missing", None), 0x41: ("lookalike", 0x41), 0xE1: ("missing", None)})
        # By the header's names, whatever their order.
        shuffled = "slot\tsource\tglyph_code\tglyph\tcode\n0x10\tlookalike\tU+0410\tuni0410\tU+0041\n"
        self.assertEqual(program.parse_slot_coverage(shuffled), {0x10: ("lookalike", 0x410)})
        # A font that fills every slot lists none.
        self.assertEqual(program.parse_slot_coverage("slot\tcode\tname\tsource\tglyph\tglyph_code\n"), {})

    def test_bad_reports(self):
        header = "slot\tcode\tname\tsource\tglyph\tglyph_code\n"
        for text in ("encoding\tslots\tfont\tlookalike\tempty\nT1\t256\t256\t0\t0\n",   # no slot lines
                     "slot\tcode\tname\tglyph\n0x01\tU+0041\tA\tA\n",                     # no source column
                     header + "0x01\tU+0041\tA\tfont\tA\tU+0041\n",                      # a source not known
                     header + "0x100\tU+0041\tA\tmissing\t\t\n",                         # beyond the 256 slots
                     header + "x1\tU+0041\tA\tmissing\t\t\n",
                     header + "0x01\tU+0041\tmissing\n"):
            with self.subTest(text=text), self.assertRaises(ValueError):
                program.parse_slot_coverage(text)

    def test_letter_fill(self):
        letters = sorted(scripts.letter_slots("T2A"))
        listed = {letters[0]: ("lookalike", 0x41), letters[1]: ("missing", None), 0x20: ("missing", None)}
        result = ssub.letter_fill((256, 200, 20, 36), listed, "T2A")
        # Slot 0x20 is no letter slot: two of the letters are not the font's own.
        self.assertEqual(result, ssub.LetterFill(T2A_LETTERS, T2A_LETTERS - 2, 256, 220, 20, 36))


class PlanTest(unittest.TestCase):
    def plan(self, own_by_label, encodings=("T1", "T2A"), threshold=90, family=None, encoding="T2A"):
        family = family or nimbus_family()
        return family, ssub.plan_scripts(family, list(encodings), fills_of(own_by_label, encoding), threshold)

    def test_stand_ins(self):
        full, none, half = T2A_LETTERS, 4, (T2A_LETTERS + 1) // 2
        cases = [
            # (own letters of regular, italic, bold, bold italic) -> stand-ins
            ((full, full, full, full), {}),
            ((full, full, full, none), {("NimbusRoman-BoldItalic", "T2A"): "b/n"}),
            ((full, full, none, full), {("NimbusRoman-Bold", "T2A"): "b/it"}),
            ((full, none, full, full), {("NimbusRoman-Italic", "T2A"): "m/n"}),
            # Neither bold shape: the regular stands in for both.
            ((full, full, none, none), {("NimbusRoman-Bold", "T2A"): "m/n", ("NimbusRoman-BoldItalic", "T2A"): "m/n"}),
            ((full, none, none, none), {("NimbusRoman-Bold", "T2A"): "m/n", ("NimbusRoman-BoldItalic", "T2A"): "m/n",
                                        ("NimbusRoman-Italic", "T2A"): "m/n"}),
            # Half as well is well enough; under half is not.
            ((full - 1, full, full, (full - 1) // 2 + 1), {}),
            ((full - 1, full, full, (full - 1) // 2 - 1), {("NimbusRoman-BoldItalic", "T2A"): "b/n"}),
            # Measured against the regular font alone: a regular font that
            # lacks the script leaves every font installed.
            ((none, full, full, full), {}),
            ((half, full, full, none), {("NimbusRoman-BoldItalic", "T2A"): "b/n"}),
        ]
        for own, expected in cases:
            with self.subTest(own=own):
                family, plan = self.plan(dict(zip((REGULAR, ITALIC, BOLD, BOLD_ITALIC), own)))
                self.assertEqual(stand_ins(plan), expected)
                self.assertEqual(len(plan.lines), len(expected))

    def test_the_run_says_so(self):
        _, plan = self.plan({REGULAR: 125, ITALIC: 125, BOLD: 125, BOLD_ITALIC: 4})
        self.assertEqual(plan.lines, [
            "  NimbusRoman-BoldItalic           T2A    b/it: not installed: its own glyphs fill 4 of 127 Cyrillic "
            "letter slots (3.1%), under half the 125 (98.4%) of NimbusRoman-Regular; the .fd takes b/n for it (ssub)"])
        self.assertEqual(plan.warnings, [])

    def test_barely_filled_encoding_warns(self):
        letters = len(scripts.letter_slots("LGR"))
        family = nimbus_family()
        fills = {(m.label, "LGR"): ssub.LetterFill(letters, 6, 250, 69, 26, 181) for m in family.members}
        plan = ssub.plan_scripts(family, ["LGR", "T1"], fills, 90)
        self.assertEqual(plan.stand_ins, {})
        self.assertEqual(plan.warnings, [
            "warning: LGR: NimbusRoman-Regular fills 69 of 250 slots, 26 of them with look-alikes, and leaves 181 "
            "empty; its own glyphs fill only 6 of 180 Greek letter slots (3.3%), under the threshold of 90%: "
            "Greek text in LGR prints look-alikes and gaps"])
        # At the threshold, no warning; the threshold is the one given.
        at = {key: ssub.LetterFill(letters, 130, 250, 244, 0, 6) for key in fills}
        self.assertEqual(ssub.plan_scripts(family, ["LGR"], at, 100 * 130 / letters).warnings, [])
        self.assertEqual(len(ssub.plan_scripts(family, ["LGR"], at, 95).warnings), 1)

    def test_only_script_encodings_with_every_report(self):
        # T1 and TS1 have no letter slots; an encoding some font has no
        # report of is left as it is.
        family, plan = self.plan({REGULAR: 125, ITALIC: 125, BOLD: 125, BOLD_ITALIC: 0}, encodings=("T1", "TS1"))
        self.assertEqual((plan.stand_ins, plan.warnings), ({}, []))
        family = nimbus_family()
        fills = fills_of({REGULAR: 125, ITALIC: 125, BOLD_ITALIC: 0})
        self.assertEqual(ssub.plan_scripts(family, ["T2A"], fills, 90).stand_ins, {})

    def test_family_without_a_regular_font(self):
        family = families.form_family([member("B", afm("Foo", "Foo Bold", "Bold")),
                                       member("BI", afm("Foo", "Foo Bold Italic", "Bold", -12)),
                                       member("BC", afm("Foo", "Foo Bold Condensed", "Bold"))])
        _, plan = self.plan({"B": 20, "BI": 125, "BC": 3}, family=family)
        # The best font is the measure; the bold upright's own slope stands
        # in for it, and for the condensed font (no italic of its own, no
        # regular font) the best font's shape.
        self.assertEqual(stand_ins(plan), {("B", "T2A"): "b/it", ("BC", "T2A"): "b/it"})
        self.assertIn("under half the 125 (98.4%) of BI;", plan.lines[0])

    def test_optical_sizes_go_together(self):
        sizes = [member(f"I{n}", afm("Foo", f"Foo {n} Italic", angle=-10), sizes=(float(n), lo, hi))
                 for n, lo, hi in ((8, 0.0, 10.0), (12, 10.0, 100.0))]
        family = families.form_family([member("R", afm("Foo", "Foo Regular"))] + sizes)
        _, plan = self.plan({"R": 125, "I8": 2, "I12": 125}, family=family)
        self.assertEqual(plan.stand_ins, {})
        _, plan = self.plan({"R": 125, "I8": 2, "I12": 3}, family=family)
        self.assertEqual(stand_ins(plan), {("I12", "T2A"): "m/n", ("I8", "T2A"): "m/n"})


class WrittenFilesTest(unittest.TestCase):
    """With the bold italic lacking Cyrillic: the .fd, the map and the file
    list leave its T2A fonts out; T1 is as before."""

    def setUp(self):
        self.family = nimbus_family()
        fills = fills_of({REGULAR: 125, ITALIC: 125, BOLD: 125, BOLD_ITALIC: 4})
        self.unchanged_fd = latex.fd_text(self.family, "T2A")
        ssub.apply_plan(self.family, ssub.plan_scripts(self.family, ["T1", "T2A"], fills, 90))

    def test_fd(self):
        lines = latex.fd_text(self.family, "T2A").splitlines()
        self.assertIn("\\DeclareFontShape{T2A}{nimbusroman}{b}{it}{<-> ssub * nimbusroman/b/n}{}", lines)
        self.assertNotIn("NimbusRoman-BoldItalic-t2a", "\n".join(lines))
        # Only that line differs; bx/it still stands in through b/it.
        before = self.unchanged_fd.splitlines()
        self.assertEqual([(a, b) for a, b in zip(before, lines) if a != b],
                         [("\\DeclareFontShape{T2A}{nimbusroman}{b}{it}{<-> NimbusRoman-BoldItalic-t2a}{}",
                           "\\DeclareFontShape{T2A}{nimbusroman}{b}{it}{<-> ssub * nimbusroman/b/n}{}")])
        self.assertIn("\\DeclareFontShape{T1}{nimbusroman}{b}{it}{<-> NimbusRoman-BoldItalic-t1}{}",
                      latex.fd_text(self.family, "T1").splitlines())

    def test_map_and_files(self):
        names = {(m.base, e): f"{m.base}{e}" for m in self.family.members for e in ("T1", "T2A")}
        del names[("NimbusRoman-BoldItalic", "T2A")]
        raw_fonts = [line.split()[0] for line in latex.map_text(self.family, ["T1", "T2A"], names).splitlines()[1:]]
        self.assertEqual(len(raw_fonts), 7)
        self.assertNotIn("NimbusRoman-BoldItalic-t2a-raw", raw_fonts)
        files = install.planned_files(self.family, ["T1", "T2A"])
        self.assertEqual([f for f in files if "BoldItalic" in f],
                         ["fonts/enc/dvips/nimbusroman/NimbusRoman-BoldItalic-t1.enc",
                          "fonts/tfm/public/nimbusroman/NimbusRoman-BoldItalic-t1-raw.tfm",
                          "fonts/tfm/public/nimbusroman/NimbusRoman-BoldItalic-t1.tfm",
                          "fonts/type1/public/nimbusroman/NimbusRoman-BoldItalic.pfb",
                          "fonts/vf/public/nimbusroman/NimbusRoman-BoldItalic-t1.vf"])
        self.assertFalse([n for n, _ in names_found_by_tex(self.family, ["T1", "T2A"]) if "BoldItalic-t2a" in n])

    def test_proof_names_the_stand_in(self):
        text = proof.proof_text(self.family, ["T2A", "T1"])
        self.assertEqual(text.count("(lacks T2A: ssub b/n)"), 1)
        self.assertIn("b/it: NimbusRoman-BoldItalic (lacks T2A: ssub b/n)", text)

    def test_a_font_in_no_encoding_places_no_file(self):
        # With T2A alone the bold italic is installed in no encoding.
        files = install.planned_files(self.family, ["T2A"])
        self.assertFalse([f for f in files if "BoldItalic" in f])
        self.assertNotIn("NimbusRoman-BoldItalic.pfb", [n for n, _ in names_found_by_tex(self.family, ["T2A"])])


if __name__ == "__main__":
    unittest.main()
