#!/usr/bin/env python3
"""Unit tests of slotwright-install: the grouping of fonts into one family and its members' series
and shapes.

Run: python3 -m unittest test_family  (in this directory)
"""

import sys
import unittest
from pathlib import Path

sys.dont_write_bytecode = True  # nothing written into the source tree

ROOT = Path(__file__).resolve().parents[2]
TOOL = ROOT / "tools" / "slotwright-install"
sys.path.insert(0, str(ROOT / "installer"))
from slotwright_install import family as families, names as safe_names, status as statuses  # noqa: E402
from fixtures import afm, member, nimbus_family, series_shapes  # noqa: E402


class FamilyTest(unittest.TestCase):
    def test_two_families_are_refused(self):
        fonts = [member("A", afm("Nimbus Roman", "Nimbus Roman Regular")),
                 member("B", afm("Nimbus Sans", "Nimbus Sans Regular"))]
        with self.assertRaises(statuses.InstallError) as caught:
            families.form_family(fonts)
        self.assertEqual(caught.exception.status, statuses.NOT_ONE_FAMILY)
        self.assertIn("Nimbus Roman: A", caught.exception.message)
        self.assertIn("Nimbus Sans: B", caught.exception.message)
        self.assertIn("--family", caught.exception.message)

    def test_family_option_joins_and_names(self):
        fonts = [member("A", afm("Nimbus Roman", "Nimbus Roman Regular")),
                 member("B", afm("Nimbus Sans", "Nimbus Sans Bold", "Bold"))]
        family = families.form_family(fonts, family_name="My Nimbus")
        self.assertEqual((family.name, family.display), ("mynimbus", "My Nimbus"))
        self.assertEqual(series_shapes(family), {"A": "m/n", "B": "b/n"})
        for bad in ("", "$$", "a{b}"):
            with self.subTest(bad), self.assertRaises(statuses.InstallError) as caught:
                families.form_family([member("A", afm("Foo", "Foo Regular"))], family_name=bad)
            self.assertEqual(caught.exception.status, statuses.NOT_ONE_FAMILY)

    def test_family_name_from_the_fonts(self):
        family = nimbus_family()
        self.assertEqual((family.name, family.display, family.role), ("nimbusroman", "Nimbus Roman", "rm"))
        self.assertEqual(families.form_family([member("S", afm("Foo Sans", "Foo Sans Regular"))]).role, "sf")
        self.assertEqual(families.form_family([member("M", afm("Foo Mono", "Foo Mono Regular", fixed=True))]).role, "tt")

    def test_two_fonts_of_one_shape_are_refused(self):
        fonts = [member("A", afm("Foo", "Foo Regular")), member("B", afm("Foo", "Foo Book"))]
        with self.assertRaises(statuses.InstallError) as caught:
            families.form_family(fonts)
        self.assertEqual(caught.exception.status, statuses.NOT_ONE_FAMILY)
        self.assertIn("A and B are all m/n", caught.exception.message)

    def test_optical_sizes_share_a_shape(self):
        fonts = [member("F12", afm("Foo", "Foo 12 Regular"), sizes=(12.0, 9.5, 120.0)),
                 member("F08", afm("Foo", "Foo 08 Regular"), sizes=(8.0, 0.0, 9.4))]
        family = families.form_family(fonts)
        self.assertEqual([m.stem for m in family.shapes()[("m", "n")]], ["F08", "F12"])
        same = [member("F12", afm("Foo", "Foo 12 Regular"), sizes=(12.0, 9.5, 120.0)),
                member("G12", afm("Foo", "Foo 12 Book"), sizes=(12.0, 9.5, 120.0))]
        with self.assertRaises(statuses.InstallError):
            families.form_family(same)

    def test_overrides(self):
        fonts = [member("Foo-Regular", afm("Foo", "Foo Regular", font_name="Foo-Regular")),
                 member("Foo-Book", afm("Foo", "Foo Book", font_name="Foo-Book"))]
        family = families.form_family(fonts, series_overrides=["Foo-Book=l"], shape_overrides=["foo-regular=sl"])
        self.assertEqual(series_shapes(family), {"Foo-Regular": "m/sl", "Foo-Book": "l/n"})
        for series, shapes, phrase in [(["Bar=b"], [], "names no font"), (["Foo-Book=Bold!"], [], "give FONT=SERIES"),
                                       ([], ["Foo-Book"], "give FONT=SHAPE")]:
            with self.subTest(series + shapes), self.assertRaises(statuses.InstallError) as caught:
                families.form_family([member("Foo-Regular", afm("Foo", "Foo Regular")),
                                member("Foo-Book", afm("Foo", "Foo Book"))], None, series, shapes)
            self.assertEqual(caught.exception.status, statuses.NOT_ONE_FAMILY)
            self.assertIn(phrase, caught.exception.message)

    def test_tex_names(self):
        self.assertEqual(safe_names.tex_name("My Font_Bold (v2)"), "My-Font-Bold-v2")
        self.assertEqual(safe_names.tex_name("cmunrm"), "cmunrm")
        with self.assertRaises(statuses.InstallError):
            families.form_family([member("A b", afm("Foo", "Foo Regular")), member("A-b", afm("Foo", "Foo Bold"))])


if __name__ == "__main__":
    unittest.main()
