#!/usr/bin/env python3
"""Tests of the look-up of TS1's filling fonts (ts1fill.FillFonts): the
scan of pdfTeX's map for the candidates' lines alone, the two kpsewhich
runs made in the background while the fonts are read, and the paths they
find kept for the encoding files the ToUnicode lines are read from.

Run: python3 -m unittest test_ts1fill_lookup  (in this directory)
"""

import tempfile
import unittest
from pathlib import Path

from test_ts1fill import HAVE_LM, family_of, kpsewhich, stripped_map_home
from slotwright_install import ts1fill, varianttext


def map_file(directory, text):
    path = Path(directory, "pdftex.map")
    path.write_bytes(text.encode("latin-1"))
    return str(path)


class MapLinesTest(unittest.TestCase):
    MAP = ("% tcrm1000 TCRoman <commented.pfb\n"
           "#tcrm1000 hashed\n"
           "tcrm10000 Longer <longer.pfb\n"
           "tcrm1000x Suffixed <suffixed.pfb\n"
           "  tcrm1000 TCRoman \" enc \" <[cm-super-ts1.enc <sfrm1000.pfb  \n"
           "tcrm1000 Second <second.pfb\n"
           "ts1-lmr10 LMRoman10-Regular \"enclmrts1 ReEncodeFont\" <[lm-ts1.enc <lmr10.pfb\r\n"
           "ts1-lmri10\tLMRoman10-Italic <lmri10.pfb\n"
           "ts1-lmb10\n"
           "lmr10 LMRoman10-Regular <lmr10.pfb\n"
           "tcrm1000-not TCRoman")

    def test_the_first_line_of_each_name_asked_for(self):
        with tempfile.TemporaryDirectory() as directory:
            lines = ts1fill.map_lines(map_file(directory, self.MAP),
                                      ["tcrm1000", "ts1-lmr10", "ts1-lmri10", "ts1-lmb10", "tcss1000"])
        self.assertEqual(lines, {
            # Not commented out, not a longer name, leading and trailing blanks stripped.
            "tcrm1000": "tcrm1000 TCRoman \" enc \" <[cm-super-ts1.enc <sfrm1000.pfb",
            "ts1-lmr10": "ts1-lmr10 LMRoman10-Regular \"enclmrts1 ReEncodeFont\" <[lm-ts1.enc <lmr10.pfb",
            "ts1-lmri10": "ts1-lmri10\tLMRoman10-Italic <lmri10.pfb",
            "ts1-lmb10": "ts1-lmb10",
        })

    def test_what_the_whole_map_splits_into_for_those_names(self):
        """The scan agrees with reading the map line by line."""
        path = kpsewhich("pdftex.map")
        if path is None:
            self.skipTest("needs pdfTeX's map")
        names = sorted({n for names in ts1fill.FILL_FONTS.values() for n in names})
        expected = {}
        with open(path, encoding="latin-1") as file:
            for line in file:
                fields = line.split()
                if fields and not line.startswith(("%", "#")) and fields[0] in names:
                    expected.setdefault(fields[0], line.strip())
        self.assertEqual(ts1fill.map_lines(path, names), expected)

    def test_no_map_or_no_names(self):
        with tempfile.TemporaryDirectory() as directory:
            self.assertEqual(ts1fill.map_lines(str(Path(directory, "missing.map")), ["tcrm1000"]), {})
            self.assertEqual(ts1fill.map_lines(map_file(directory, self.MAP), []), {})
        self.assertEqual(ts1fill.map_lines(None, ["tcrm1000"]), {})


@unittest.skipUnless(HAVE_LM and kpsewhich("pdftex.map"),
                     "needs Latin Modern (Debian package lmodern) and pdfTeX's map")
class BackgroundLookUpTest(unittest.TestCase):
    def test_started_ahead_finds_what_a_look_up_on_demand_finds(self):
        serif = family_of(("Fixture-Regular", "Regular", 0), ("Fixture-BoldItalic", "Bold", -12))
        ahead, on_demand = ts1fill.FillFonts().start(), ts1fill.FillFonts()
        for m in serif.members:
            self.assertEqual(ahead.candidates(serif, m), on_demand.candidates(serif, m))
        fill = ahead.for_member(serif, serif.members[0])
        files = ts1fill.font_files_of(fill.map_line)
        self.assertTrue(files)
        for name in files:
            self.assertEqual(fill.path_of(name), kpsewhich(name), name)

    def test_the_environment_is_that_of_the_background_runs(self):
        with tempfile.TemporaryDirectory() as home:
            fills = ts1fill.FillFonts(stripped_map_home(home)).start()
            serif = family_of(("Fixture-Regular", "Regular", 0))
            self.assertIsNone(fills.for_member(serif, serif.members[0]))

    def test_the_encoding_file_is_read_from_the_path_found(self):
        serif = family_of(("Fixture-Regular", "Regular", 0))
        fill = ts1fill.FillFonts().start().for_member(serif, serif.members[0])

        def no_second_look_up(name):
            raise AssertionError(f"{name} looked up again")
        vector = varianttext.read_fill_vector(fill, find=no_second_look_up)
        self.assertEqual(len(vector), 256)
        self.assertEqual(vector, varianttext.read_fill_vector(
            ts1fill.FillFont(fill.tfm_name, fill.checksum, fill.design_size, fill.chars, fill.map_line)))


if __name__ == "__main__":
    unittest.main()
