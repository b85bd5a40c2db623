#!/usr/bin/env python3
"""Tests of the date the family's package and .fd files carry
(installer/slotwright_install/dates.py): SOURCE_DATE_EPOCH where set, else
the newest font's own date (head.modified of fonts made by fontTools, a
Type 1 font's %%CreationDate, an AFM's Creation Date), else the installer's
own; each formatted as LaTeX reads it; whole installs that write the same
bytes twice, with and without SOURCE_DATE_EPOCH, and refuse one that is
no number.

Run: python3 -m unittest test_dates  (in this directory)
"""

import io
import os
import shutil
import subprocess
import sys
import tempfile
import unittest
from datetime import date
from pathlib import Path

sys.dont_write_bytecode = True
from fixtures import ROOT, TOOL, afm, member  # noqa: E402
from slotwright_install import dates  # noqa: E402
from slotwright_install.family import Family  # noqa: E402
from slotwright_install.latex import fd_text, sty_text  # noqa: E402
from slotwright_install.status import USAGE, InstallError  # noqa: E402

try:
    from fontTools.fontBuilder import FontBuilder
    from fontTools.misc.timeTools import timestampFromString
    from fontTools.pens.ttGlyphPen import TTGlyphPen
    HAVE_FONTTOOLS = True
except ImportError:
    HAVE_FONTTOOLS = False

SAMPLE = ROOT / "examples" / "Quillon-Regular.afm"
URW = Path("/usr/share/fonts/type1/urw-base35")
URW_PFB = Path("/usr/share/fonts/X11/Type1")


def dated_truetype(modified):
    """A TrueType font of one square glyph whose head.modified is the date
    text given (fontTools' "Fri Dec 25 13:19:35 2020")."""
    names = [".notdef", "A"]
    builder = FontBuilder(1000, isTTF=True)
    builder.setupGlyphOrder(names)
    builder.setupCharacterMap({0x41: "A"})
    pen = TTGlyphPen(None)
    pen.moveTo((50, 0))
    pen.lineTo((50, 600))
    pen.lineTo((450, 600))
    pen.lineTo((450, 0))
    pen.closePath()
    builder.setupGlyf({".notdef": TTGlyphPen(None).glyph(), "A": pen.glyph()})
    builder.setupHorizontalMetrics({n: (500, 50) for n in names})
    builder.setupHorizontalHeader(ascent=800, descent=-200)
    builder.setupNameTable({"familyName": "Dated", "styleName": "Regular"})
    builder.setupOS2()
    builder.setupPost()
    builder.font["head"].modified = timestampFromString(modified) if modified else 0
    builder.font.recalcTimestamp = False
    out = io.BytesIO()
    builder.save(out)
    return out.getvalue()


class Formats(unittest.TestCase):
    def test_source_date_epoch(self):
        cases = [
            ({}, None),
            ({"SOURCE_DATE_EPOCH": ""}, None),
            ({"SOURCE_DATE_EPOCH": "0"}, "1970/01/01"),
            ({"SOURCE_DATE_EPOCH": "1700000000"}, "2023/11/14"),   # 22:13:20 UTC
            ({"SOURCE_DATE_EPOCH": "1700006399"}, "2023/11/14"),   # 23:59:59 UTC, the next day east of it
            ({"SOURCE_DATE_EPOCH": "1700006400"}, "2023/11/15"),
        ]
        for environ, expected in cases:
            with self.subTest(environ=environ):
                day = dates.epoch_date(environ)
                self.assertEqual(day and dates.latex_date(day), expected)

    def test_a_source_date_epoch_that_is_no_date(self):
        for value in ("12x", "-5", "1.5", " 17", "1e9", "١٢٣", "999999999999999"):
            with self.subTest(value=value):
                with self.assertRaises(InstallError) as raised:
                    dates.epoch_date({"SOURCE_DATE_EPOCH": value})
                self.assertEqual(raised.exception.status, USAGE)
                self.assertIn("SOURCE_DATE_EPOCH", raised.exception.message)

    def test_date_texts_of_fonts(self):
        cases = [
            ("Wed May 17 2017", date(2017, 5, 17)),                  # URW's Type 1 fonts
            ("5/17/2017", date(2017, 5, 17)),                        # URW's AFM files
            ("Fri Jan 21 13:23:06 2011", date(2011, 1, 21)),
            ("2009-11-03 12:00", date(2009, 11, 3)),
            ("2009/11/03", date(2009, 11, 3)),
            ("17 September 1999", date(1999, 9, 17)),
            ("Sept. 7, 1999", date(1999, 9, 7)),
            ("", None),
            ("yesterday", None),
            ("13/45/2017", None),                                    # no such day
            ("Feb 30 2017", None),
            ("Jan 1 1900", None),                                    # before any font format of ours
            ("May 2017", None),                                      # no day
            ("Decorated 12 2017", None),                             # no month
        ]
        for text, expected in cases:
            with self.subTest(text=text):
                self.assertEqual(dates.text_date(text), expected)

    def test_head_dates(self):
        for seconds, expected in ((0, None), (-1, None), (3691747175, date(2020, 12, 25)), (1, None),
                                  (1 << 62, None), (None, None)):
            with self.subTest(seconds=seconds):
                self.assertEqual(dates.head_date(seconds), expected)

    def test_type1_and_afm_dates(self):
        self.assertEqual(dates.type1_date(b"%!PS-AdobeFont-1.0: Demo 001.000\r%%CreationDate: Fri Jan 21 "
                                          b"13:23:06 2011\r%%VMusage: 1 1\r11 dict begin\r"), date(2011, 1, 21))
        self.assertIsNone(dates.type1_date(b"%!PS-AdobeFont-1.0: Demo 001.000\n11 dict begin\n"))
        self.assertEqual(dates.afm_date("StartFontMetrics 2.0\nComment Creation Date: 5/17/2017\n"),
                         date(2017, 5, 17))
        self.assertIsNone(dates.afm_date(SAMPLE.read_text(encoding="latin-1")))

    def test_real_type1_fonts(self):
        for path in (URW / "C059-Roman.t1", URW_PFB / "C059-Roman.pfb", URW / "C059-Roman.afm"):
            with self.subTest(font=path.name):
                if not path.is_file():
                    self.skipTest(f"{path} is not installed (fonts-urw-base35)")
                data = path.read_bytes()
                day = dates.afm_date(data.decode("latin-1")) if path.suffix == ".afm" else dates.type1_date(data)
                self.assertEqual(day, date(2017, 5, 17))


@unittest.skipUnless(HAVE_FONTTOOLS, "needs fontTools (Debian: python3-fonttools)")
class FamilyDates(unittest.TestCase):
    def setUp(self):
        self.directory = tempfile.TemporaryDirectory()
        self.addCleanup(self.directory.cleanup)

    def family(self, modified_dates):
        members = []
        for number, modified in enumerate(modified_dates):
            path = Path(self.directory.name) / f"Dated{number}.ttf"
            path.write_bytes(dated_truetype(modified))
            font = member(f"Dated{number}", afm("Dated", f"Dated {number}"), kind="truetype")
            font.font_path, font.base = path, f"Dated{number}"
            members.append(font)
        return Family("dated", "Dated", members)

    def test_the_newest_font(self):
        family = self.family(["Fri Dec 25 13:19:35 2020", "Wed Feb  9 14:06:10 2022", None])
        self.assertEqual(dates.family_date(family, {}), "2022/02/09")

    def test_source_date_epoch_before_the_fonts(self):
        family = self.family(["Fri Dec 25 13:19:35 2020"])
        self.assertEqual(dates.family_date(family, {"SOURCE_DATE_EPOCH": "1700000000"}), "2023/11/14")

    def test_fonts_without_a_date(self):
        family = self.family([None])
        self.assertEqual(dates.family_date(family, {}), dates.INSTALLER_DATE)

    def test_the_files_carry_it(self):
        family = self.family(["Fri Dec 25 13:19:35 2020"])
        family.date = dates.family_date(family, {})
        self.assertIn("\\ProvidesPackage{dated}[2020/12/25 v1.05 Dated (slotwright-install)]",
                      sty_text(family, ["T1"]).splitlines())
        self.assertIn("\\ProvidesFile{t1dated.fd}[2020/12/25 v1.05 Dated in T1 (slotwright-install)]",
                      fd_text(family, "T1").splitlines())


@unittest.skipIf(shutil.which("kpsewhich") is None or not os.environ.get("SLOTWRIGHT"),
                 "needs kpsewhich (texlive-binaries) and SLOTWRIGHT")
class WholeInstalls(unittest.TestCase):
    """The sample AFM (no date of its own) and a font made by fontTools,
    installed by the installer itself."""

    def setUp(self):
        self.directory = tempfile.TemporaryDirectory()
        self.addCleanup(self.directory.cleanup)
        self.folder = Path(self.directory.name)

    def install(self, font, tree, epoch=None):
        env = {k: v for k, v in os.environ.items() if k != "SOURCE_DATE_EPOCH"}
        if epoch is not None:
            env["SOURCE_DATE_EPOCH"] = epoch
        env["TMPDIR"] = str(self.folder)
        result = subprocess.run([sys.executable, str(TOOL), "-e", "T1", "--texmf", tree, str(font)], cwd=self.folder,
                                env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        return result.returncode, result.stderr.decode("utf-8", "replace")

    def provides(self, tree, family):
        sty = (self.folder / tree / "tex" / "latex" / family / f"{family}.sty").read_text(encoding="utf-8")
        return [line for line in sty.splitlines() if line.startswith("\\ProvidesPackage")][0]

    def files(self, tree):
        return {str(p.relative_to(self.folder / tree)): p.read_bytes()
                for p in sorted((self.folder / tree).rglob("*")) if p.is_file()}

    def test_each_source_of_the_date(self):
        shutil.copyfile(SAMPLE, self.folder / SAMPLE.name)
        cases = [(SAMPLE.name, None, f"[{dates.INSTALLER_DATE} v1.05"),
                 (SAMPLE.name, "1700000000", "[2023/11/14 v1.05")]
        if HAVE_FONTTOOLS:
            (self.folder / "Dated-Regular.ttf").write_bytes(dated_truetype("Fri Dec 25 13:19:35 2020"))
            cases += [("Dated-Regular.ttf", None, "[2020/12/25 v1.05"),
                      ("Dated-Regular.ttf", "1700000000", "[2023/11/14 v1.05")]
        for number, (font, epoch, expected) in enumerate(cases):
            with self.subTest(font=font, epoch=epoch):
                family = "quillon" if font == SAMPLE.name else "dated"
                first, second = f"a{number}", f"b{number}"
                for tree in (first, second):
                    status, err = self.install(font, tree, epoch)
                    self.assertEqual(status, 0, err)
                self.assertIn(expected, self.provides(first, family))
                # Two runs, the same bytes (the manifest names the tree's fonts alike).
                self.assertEqual(self.files(first), self.files(second))

    def test_a_source_date_epoch_that_is_no_date_writes_nothing(self):
        shutil.copyfile(SAMPLE, self.folder / SAMPLE.name)
        status, err = self.install(SAMPLE.name, "tree", "tomorrow")
        self.assertEqual(status, USAGE)
        self.assertIn("SOURCE_DATE_EPOCH", err)
        self.assertEqual(len(err.strip().splitlines()), 1)
        self.assertFalse((self.folder / "tree").exists())


if __name__ == "__main__":
    unittest.main()
