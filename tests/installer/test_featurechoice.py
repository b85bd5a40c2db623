#!/usr/bin/env python3
"""Tests of the features a user asks for (--features): the list read, and
which variants a font's substitutions make of a vector for what is asked
(figure styles of the figure features asked for, small caps, superiors,
titling capitals and all small caps only where asked for), nothing read
for none, and the summary's "asked for but absent".

Run: python3 -m unittest test_featurechoice  (in this directory)
"""

import sys
import unittest
from pathlib import Path
from types import SimpleNamespace

sys.dont_write_bytecode = True
sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "installer"))

from slotwright_install import cli, status  # noqa: E402
from slotwright_install import variants as V  # noqa: E402

DIGITS = ("zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine")
NAMES = ["A", "B", "a", "b", *DIGITS, "a.sc", "b.sc", "A.titl", *(d + ".oldstyle" for d in DIGITS),
         *(d + ".sups" for d in DIGITS)]


def base_slots():
    slots = [None] * 256
    for letter in "ABab":
        slots[ord(letter)] = letter
    for i, name in enumerate(DIGITS):
        slots[0x30 + i] = name
    return slots


def fonts(wanted):
    source = V.FontSubstitutions(glyph_names=NAMES, wanted=wanted)
    return {f.key: f for f in V.encoding_variants(source, base_slots(), "T1")}


class FeatureListTest(unittest.TestCase):
    def test_lists(self):
        cases = [
            (["smcp,onum"], ("smcp", "onum")),
            (["onum, smcp"], ("smcp", "onum")),          # in one order, blanks ignored
            (["smcp", "sups,smcp"], ("smcp", "sups")),   # given more than once
            (["c2sc,titl,tnum"], ("tnum", "titl", "c2sc")),
            (["none"], ()),
            (["smcp,"], ("smcp",)),
        ]
        for values, expected in cases:
            with self.subTest(values=values):
                self.assertEqual(V.parse_feature_list(values), expected)

    def test_what_is_refused(self):
        for values, message in ((["smcp,bogus"], "'bogus': not a feature"), ([""], "an empty list"),
                                (["none,smcp"], "none excludes every feature")):
            with self.subTest(values=values):
                with self.assertRaises(ValueError) as caught:
                    V.parse_feature_list(values)
                self.assertIn(message, str(caught.exception))

    def test_command_line(self):
        self.assertEqual(cli.parse_arguments(["f.otf"]).features, V.WANTED_FEATURES)
        self.assertEqual(cli.parse_arguments(["--features", "none", "f.otf"]).features, ())
        with self.assertRaises(status.InstallError) as caught:
            cli.parse_arguments(["--features", "smallcaps", "f.otf"])
        self.assertEqual(caught.exception.status, status.USAGE)
        self.assertTrue(caught.exception.message.startswith("--features: 'smallcaps': not a feature"))


class VariantsAskedForTest(unittest.TestCase):
    def made(self, found):
        return sorted(key for key, font in found.items() if font.made)

    def test_the_default_makes_what_it_made(self):
        found = fonts(V.WANTED_FEATURES)
        self.assertEqual(self.made(found), ["osf", "osf-sc", "sc", "sup"])
        self.assertTrue(found["titl"].absent and found["c2sc"].absent)

    def test_old_style_figures_alone(self):
        found = fonts(("onum",))
        self.assertEqual(self.made(found), ["osf"])
        self.assertEqual(found["osf"].slots[0x31], "one.oldstyle")
        self.assertEqual(found["tosf"].same_as, "osf")    # no tnum asked: the font's spacing
        self.assertEqual(found["lf"].same_as, "")
        self.assertTrue(found["sc"].absent and found["sup"].absent and found["osf-sc"].absent)

    def test_none_makes_nothing(self):
        found = fonts(())
        self.assertEqual(self.made(found), [])
        self.assertTrue(all(f.absent or f.same_as == "" for f in found.values()))

    def test_titling_and_all_small_caps(self):
        found = fonts(("titl", "c2sc"))
        self.assertEqual(self.made(found), ["c2sc", "titl"])
        self.assertEqual(found["titl"].slots[ord("A")], "A.titl")
        self.assertEqual(found["titl"].slots[ord("B")], "B")         # titling keeps what it has no form of
        c2sc = found["c2sc"].slots
        self.assertEqual((c2sc[ord("A")], c2sc[ord("a")], c2sc[ord("B")]), ("a.sc", "a.sc", "b.sc"))
        self.assertTrue(found["sc"].absent)

    def test_a_feature_that_moves_nothing_makes_no_variant(self):
        source = V.FontSubstitutions(glyph_names=["A", "a", "a.sc"], wanted=("smcp", "titl"))
        found = {f.key: f for f in V.encoding_variants(source, base_slots(), "T1")}
        self.assertTrue(found["titl"].absent)
        self.assertEqual(V.candidate_keys(source, "T1"), ["sc"])

    def test_nothing_is_read_for_none(self):
        # A member with nothing to read: asking for no feature reads nothing.
        source = V.read_substitutions(SimpleNamespace(), wanted=())
        self.assertEqual((source.features, source.glyph_names, source.present("latn")), (None, None, frozenset()))


class SummaryTest(unittest.TestCase):
    def test_absent_means_asked_for(self):
        family = SimpleNamespace(members=[SimpleNamespace(label="Test-Regular", base="Test-Regular")])
        variants = {"Test-Regular": V.MemberVariants(found=frozenset({"smcp", "sups"}),
                                                     installed=frozenset({"smcp"}), asked=("smcp", "onum"))}
        lines = V.feature_lines(family, variants)
        self.assertEqual(lines[1].split(None, 1)[1], "smcp sups; smcp; onum")


if __name__ == "__main__":
    unittest.main()
