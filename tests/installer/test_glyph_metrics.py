#!/usr/bin/env python3
"""slotwright's --glyph-metrics report as the installer reads it: the
parser's refusals, and the report's advances and bounds against fontTools'
(hmtx or the charstring widths, BoundsPen) on real fonts from Debian's
packages: Linux Libertine O and TeX Gyre Termes (CFF with fractional
coordinates, which FreeType rounds down to whole units: within one unit),
Noto Serif (TrueType: whole units, its curves' extremes to the 64th), URW's raw Type 1 fonts (whole units: within
the 64th the report counts in).

Run: python3 -m unittest test_glyph_metrics  (in this directory); SLOTWRIGHT
names the program.
"""

import os
import subprocess
import sys
import unittest
from pathlib import Path

sys.dont_write_bytecode = True
ROOT = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "installer"))

from slotwright_install.program import GlyphReport, GlyphRow, parse_glyph_metrics  # noqa: E402
from slotwright_install.status import SLOTWRIGHT_FAILED, InstallError  # noqa: E402

try:
    from fontTools import t1Lib
    from fontTools.pens.boundsPen import BoundsPen
    from fontTools.ttLib import TTFont
    HAVE_FONTTOOLS = True
except ImportError:
    HAVE_FONTTOOLS = False

SLOTWRIGHT = os.environ.get("SLOTWRIGHT") or str(ROOT / "build" / "slotwright")
HEADER = "glyph\tname\tadvance\tx_min\ty_min\tx_max\ty_max\n"
TEXGYRE = [Path("/usr/share/texmf/fonts/opentype/public/tex-gyre"), Path("/usr/share/fonts/opentype/texgyre")]

# font, (package), largest difference of a box edge allowed, in font units
REAL_FONTS = [
    (Path("/usr/share/fonts/opentype/linux-libertine/LinLibertine_R.otf"), "fonts-linuxlibertine", 1.0),
    (Path("/usr/share/fonts/opentype/linux-libertine/LinLibertine_RBI.otf"), "fonts-linuxlibertine", 1.0),
    (next((d / "texgyretermes-regular.otf" for d in TEXGYRE if (d / "texgyretermes-regular.otf").is_file()),
          TEXGYRE[0] / "texgyretermes-regular.otf"), "fonts-texgyre", 1.0),
    (Path("/usr/share/fonts/opentype/ebgaramond/EBGaramond12-Regular.otf"), "fonts-ebgaramond", 1.0),
    (Path("/usr/share/fonts/truetype/noto/NotoSerif-Regular.ttf"), "fonts-noto-core", 1 / 64),
    (Path("/usr/share/fonts/type1/urw-base35/NimbusRoman-Regular.t1"), "fonts-urw-base35", 1 / 32),
    (Path("/usr/share/fonts/type1/urw-base35/URWGothic-Book.t1"), "fonts-urw-base35", 1 / 32),
]


class ParsingTest(unittest.TestCase):
    def test_rows_by_the_header_names(self):
        # Columns in another order, one more column: read by name.
        text = ("name\tglyph\tx_min\ty_min\tx_max\ty_max\tadvance\textra\n"
                ".notdef\t0\t50\t0\t100\t100\t500\tz\n"
                "bump\t1\t-0.5\t-0.015625\t3.015625\t700.984375\t450.015625\tz\n"
                "space\t2\t\t\t\t\t250\tz\n"
                "\t3\t\t\t\t\t300\tz\n"
                "broken\t4\t\t\t\t\t\tz\n")
        self.assertEqual(parse_glyph_metrics(text), [
            GlyphRow(".notdef", 500.0, (50.0, 0.0, 100.0, 100.0)),
            GlyphRow("bump", 450.015625, (-0.5, -0.015625, 3.015625, 700.984375)),
            GlyphRow("space", 250.0, None),
            GlyphRow(".notdef", 300.0, None),   # a name no encoding holds
            GlyphRow("broken", None, None)])

    def test_refusals(self):
        cases = [
            ("glyph\tname\tadvance\n0\ta\t1\n", "lacks the columns x_min"),
            (HEADER, "no glyph lines"),
            (HEADER + "0\ta\t500\t0\t0\t1\n", "has 6 cells"),
            (HEADER + "1\ta\t500\t0\t0\t1\t1\n", "glyph '1' where glyph 0"),
            (HEADER + "0\ta\twide\t0\t0\t1\t1\n", "not a number"),
            (HEADER + "0\ta\t500\t10\t0\t1\t1\n", "upside down"),
        ]
        for text, message in cases:
            with self.subTest(message=message):
                with self.assertRaises(ValueError) as caught:
                    parse_glyph_metrics(text)
                self.assertIn(message, str(caught.exception))

    def test_a_report_gives_its_names_at_once_and_its_numbers_when_asked(self):
        good = HEADER + "0\t.notdef\t500\t0\t0\t1\t1\n1\t\t250\t\t\t\t\n2\tA\t600\t0\t0\t500\t700\n"
        report = GlyphReport(good, "Font", ["slotwright", "font.otf", "--glyph-metrics"])
        self.assertEqual(report.names, [".notdef", ".notdef", "A"])
        self.assertEqual(len(report), 3)
        self.assertEqual(list(report), parse_glyph_metrics(good))
        self.assertEqual(report[2], GlyphRow("A", 600.0, (0.0, 0.0, 500.0, 700.0)))
        # A wrong cell count is found with the names; a wrong number, when
        # a row is first asked for, as a numbered failure naming the font.
        with self.assertRaises(ValueError):
            GlyphReport(HEADER + "0\ta\t500\n", "Font", [])
        late = GlyphReport(HEADER + "0\ta\twide\t0\t0\t1\t1\n", "Font", ["slotwright"])
        self.assertEqual(late.names, ["a"])
        with self.assertRaises(InstallError) as caught:
            late[0]
        self.assertEqual(caught.exception.status, SLOTWRIGHT_FAILED)
        self.assertIn("slotwright's glyph metrics of Font cannot be read: not a number", caught.exception.message)


def report(font):
    out = subprocess.run([SLOTWRIGHT, str(font), "--glyph-metrics"], stdout=subprocess.PIPE, check=True).stdout
    return parse_glyph_metrics(out.decode("ascii"))


def fonttools_metrics(font, rows):
    """[(advance, box)] in glyph index order; a Type 1 font's glyphs (which
    carry their names) matched by name."""
    if font.suffix == ".t1":
        t1 = t1Lib.T1Font(str(font))
        glyph_set = t1.getGlyphSet()
        result = []
        for row in rows:
            pen = BoundsPen(glyph_set)
            glyph_set[row.name].draw(pen)
            result.append((glyph_set[row.name].width, pen.bounds))
        return result
    tt = TTFont(str(font))
    glyph_set = tt.getGlyphSet()
    result = []
    for name in tt.getGlyphOrder():
        pen = BoundsPen(glyph_set)
        glyph_set[name].draw(pen)
        result.append((tt["hmtx"][name][0], pen.bounds))
    return result


@unittest.skipUnless(HAVE_FONTTOOLS, "fontTools is missing (Debian: python3-fonttools)")
@unittest.skipUnless(Path(SLOTWRIGHT).is_file(), "no slotwright built")
class RealFontsTest(unittest.TestCase):
    def test_advances_equal_and_bounds_within_the_rounding(self):
        largest = {}
        for font, package, allowed in REAL_FONTS:
            if not font.is_file():
                print(f"(no {font.name}: install {package})", file=sys.stderr)
                continue
            with self.subTest(font=font.name):
                rows = report(font)
                theirs = fonttools_metrics(font, rows)
                self.assertEqual(len(rows), len(theirs))
                worst = (0.0, None)
                for index, (row, (advance, box)) in enumerate(zip(rows, theirs)):
                    self.assertEqual(row.advance, advance, f"glyph {index} {row.name}")
                    self.assertEqual(row.box is None, box is None, f"glyph {index} {row.name}: {row.box} {box}")
                    if box is not None:
                        difference = max(abs(a - b) for a, b in zip(row.box, box))
                        if difference > worst[0]:
                            worst = (difference, row.name)
                self.assertLessEqual(worst[0], allowed, f"glyph {worst[1]}")
                largest[font.name] = worst
        print("largest difference of a box edge from BoundsPen, in font units: "
              + "; ".join(f"{name} {d:.4f} ({glyph})" for name, (d, glyph) in largest.items()), file=sys.stderr)


if __name__ == "__main__":
    unittest.main()
