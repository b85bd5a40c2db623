#!/usr/bin/env python3
"""Unit tests of the metrics the installer's TeX fonts are made of: an sfnt
font's glyphs matched to slotwright's names by glyph index (fontTools' own
names play no part), its widths, boxes and kerning in its own units (not
thousandths), CFF bounds from the outlines, a Type 1 font's charstrings
against its AFM, and a damaged font named in one error.

Run: python3 -m unittest test_metrics  (in this directory)
"""

import sys
import unittest
from io import BytesIO
from pathlib import Path

sys.dont_write_bytecode = True
ROOT = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "installer"))

try:
    from fontTools.fontBuilder import FontBuilder
    from fontTools.pens.boundsPen import ControlBoundsPen
    from fontTools.pens.t2CharStringPen import T2CharStringPen
    from fontTools.pens.ttGlyphPen import TTGlyphPen
    from fontTools.feaLib.builder import addOpenTypeFeaturesFromString
    from slotwright_install import metrics as metrics_mod
    from slotwright_install.fonts import FontReading
    from slotwright_install.status import BAD_FONT, InstallError
    from slotwright_install.texfont import GlyphMetrics
    HAVE_FONTTOOLS = True
except ImportError:
    HAVE_FONTTOOLS = False

URW = Path("/usr/share/fonts/type1/urw-base35")
GLYPHS = [".notdef", "A", "V", "space"]
# (advance, box) of each glyph; the box None for one without an outline.
SHAPES = {".notdef": (1000, (100, 0, 900, 1400)), "A": (1300, (20, -30, 1350, 1500)),
          "V": (1250, (10, 0, 1240, 1450)), "space": (512, None)}


def rectangle(pen, box):
    x0, y0, x1, y1 = box
    pen.moveTo((x0, y0))
    pen.lineTo((x0, y1))
    pen.lineTo((x1, y1))
    pen.lineTo((x1, y0))
    pen.closePath()


def make_font(cff=False, post_names=True):
    """A font of 2048 units to the em; GPOS kerns A V by -37 units."""
    builder = FontBuilder(2048, isTTF=not cff)
    builder.setupGlyphOrder(GLYPHS)
    builder.setupCharacterMap({0x41: "A", 0x56: "V", 0x20: "space"})
    outlines = {}
    for name, (advance, box) in SHAPES.items():
        pen = T2CharStringPen(advance, None) if cff else TTGlyphPen(None)
        if box:
            rectangle(pen, box)
        outlines[name] = pen.getCharString() if cff else pen.glyph()
    if cff:
        builder.setupCFF("Test-Regular", {"FullName": "Test Regular"}, outlines, {})
    else:
        builder.setupGlyf(outlines)
    builder.setupHorizontalMetrics({n: (a, (b or (0, 0, 0, 0))[0]) for n, (a, b) in SHAPES.items()})
    builder.setupHorizontalHeader(ascent=1600, descent=-400)
    builder.setupNameTable({"familyName": "Test", "styleName": "Regular", "psName": "Test-Regular"})
    builder.setupOS2()
    builder.setupPost(keepGlyphNames=post_names)
    addOpenTypeFeaturesFromString(builder.font, "feature kern { pos A V -37; } kern;")
    data = BytesIO()
    builder.save(data)
    return data.getvalue()


@unittest.skipUnless(HAVE_FONTTOOLS, "fontTools is missing: install python3-fonttools")
class SfntMetricsTest(unittest.TestCase):
    # slotwright's names, in glyph index order, whatever fontTools calls them
    NAMES = [".notdef", "Alpha", "Vee", "blank"]

    def test_glyphs_are_matched_by_index_in_the_fonts_own_units(self):
        for cff in (False, True):
            for post_names in (True, False):
                with self.subTest(cff=cff, post_names=post_names):
                    source = metrics_mod.SfntSource(make_font(cff, post_names), "cff" if cff else "truetype",
                                                    "Test-Regular", self.NAMES)
                    got = source.metrics({"Alpha", "Vee", "blank"})
                    self.assertEqual(got.units_per_em, 2048)
                    a, v, blank = got.glyphs["Alpha"], got.glyphs["Vee"], got.glyphs["blank"]
                    self.assertEqual((a.width, a.height, a.depth, a.italic), (1300, 1500, 30, 50))
                    self.assertEqual((v.width, v.height, v.depth, v.italic), (1250, 1450, 0, 0))
                    self.assertEqual((blank.width, blank.height, blank.depth), (512, 0, 0))
                    # -37 of 2048, not rounded to thousandths of an em
                    self.assertEqual(got.kerning, {("Alpha", "Vee"): -37})
                    self.assertNotIn("A", got.glyphs)

    def test_kerns_only_between_the_glyphs_wanted(self):
        source = metrics_mod.SfntSource(make_font(), "truetype", "Test-Regular", self.NAMES)
        self.assertEqual(source.metrics({"Alpha"}).kerning, {})

    def test_a_damaged_font_is_named_in_one_error(self):
        data = make_font()
        cut = data[:len(data) // 2]
        source = metrics_mod.SfntSource(cut, "truetype", "Test-Regular", self.NAMES)
        with self.assertRaises(InstallError) as caught:
            with FontReading("cut.ttf"):
                source.metrics({"Alpha", "Vee"})
        self.assertEqual(caught.exception.status, BAD_FONT)
        self.assertTrue(caught.exception.message.startswith("cut.ttf cannot be read as a font"),
                        caught.exception.message)


@unittest.skipUnless(HAVE_FONTTOOLS, "fontTools is missing: install python3-fonttools")
@unittest.skipUnless((URW / "NimbusRoman-Italic.t1").is_file(), "fonts-urw-base35 is missing")
class Type1MetricsTest(unittest.TestCase):
    def test_charstrings_give_the_afms_widths_and_boxes(self):
        """The raw .t1 without its AFM: every width as the AFM states it,
        every box within a unit of the AFM's (which rounds the bounds)."""
        font = URW / "NimbusRoman-Italic.t1"
        source = metrics_mod.Type1Source(font.read_bytes(), str(font))
        afm = metrics_mod.AfmSource(font.with_suffix(".afm"), "NimbusRoman-Italic")
        header = source.header()
        self.assertEqual(header["FontName"], "NimbusRoman-Italic")
        self.assertEqual(float(header["ItalicAngle"]), -15.5)
        wanted = set(afm.glyph_names) & set(source.glyph_names)
        self.assertGreater(len(wanted), 300)
        ours, theirs = source.metrics(wanted), afm.metrics(wanted)
        self.assertEqual(ours.units_per_em, 1000)
        self.assertEqual(ours.kerning, {})
        glyph_set = source.font.getGlyphSet()
        control_boxes = 0
        for name in sorted(wanted):
            mine, given = ours.glyphs[name], theirs.glyphs[name]
            self.assertEqual(mine.width, given.width, name)
            if not (given.height or given.depth):
                continue
            if all(abs(getattr(mine, w) - getattr(given, w)) <= 1 for w in ("height", "depth", "italic")):
                continue
            # A few boxes of the AFM are those of the control points; the
            # outline's own lie within them.
            pen = ControlBoundsPen(glyph_set)
            glyph_set[name].draw(pen)
            self.assertEqual(GlyphMetrics.from_bounds(mine.width, pen.bounds), given, name)
            self.assertTrue(mine.height <= given.height and mine.depth <= given.depth, name)
            control_boxes += 1
        self.assertLess(control_boxes, 10)

    def test_a_font_that_is_no_type1_is_refused(self):
        with self.assertRaises(InstallError) as caught:
            metrics_mod.Type1Source(b"\x80\x01\x05\x00\x00\x00%!PS-\x80\x03", "bad.pfb")
        self.assertEqual(caught.exception.status, BAD_FONT)


if __name__ == "__main__":
    unittest.main()
