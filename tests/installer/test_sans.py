#!/usr/bin/env python3
"""Tests of which default a family's package sets
(installer/slotwright_install/sans.py): monospaced families \\ttdefault;
sans serif ones \\sfdefault by their name, their OS/2 class or PANOSE, and
where those say nothing by the outlines of their regular I and l; every
other family \\rmdefault. Small fonts made by fontTools carry each
classification and each outline; real fonts from Debian's packages (Inter,
whose OS/2 says nothing, Noto Serif, Linux Biolinum, Charis SIL, DejaVu
Sans Mono, URW Gothic as Type 1) are read as the install reads them.

Run: python3 -m unittest test_sans  (in this directory)
"""

import io
import shutil
import sys
import tempfile
import unittest
from pathlib import Path

sys.dont_write_bytecode = True
from fixtures import ROOT, afm, member  # noqa: E402
from slotwright_install import sans  # noqa: E402
from slotwright_install.family import Family, form_family  # noqa: E402
from slotwright_install.fonts import apply_afm_header, read_font_file, read_member  # noqa: E402
from slotwright_install.metrics import AfmSource, SfntSource, Type1Source  # noqa: E402
from slotwright_install.style import StyleFacts  # noqa: E402

try:
    from fontTools.fontBuilder import FontBuilder
    from fontTools.pens.ttGlyphPen import TTGlyphPen
    from fontTools.ttLib import TTFont
    HAVE_FONTTOOLS = True
except ImportError:
    HAVE_FONTTOOLS = False

FONTS = Path("/usr/share/fonts")
# A stem 100 units wide, 700 high; a serifed letter has a foot 300 wide and
# 30 high (a slab, the shape that is hardest to tell from a stem).
STEM = [(200, 0), (200, 700), (300, 700), (300, 0)]
SERIFED = [(100, 0), (100, 30), (200, 30), (200, 670), (100, 670), (100, 700), (400, 700), (400, 670),
           (300, 670), (300, 30), (400, 30), (400, 0)]
# A box as wide as a letter, not a stem: every glyph of some test fonts.
BOX = [(50, 0), (50, 600), (450, 600), (450, 0)]
# A stem that swells towards its foot in a curve: no serif, a flare.
FLARED = [(200, 0), ("q", (230, 200)), (230, 350), (230, 700), (270, 700), (270, 350), ("q", (270, 200)),
          (300, 0)]


def outline_font(shapes, family_class=0, panose=(2, 0), names=("I", "l")):
    """A TrueType font whose letters I and l (glyphs named `names`) have the
    outlines given, with the OS/2 classification given."""
    order = [".notdef", "space", *names]
    builder = FontBuilder(1000, isTTF=True)
    builder.setupGlyphOrder(order)
    builder.setupCharacterMap({0x20: "space", 0x49: names[0], 0x6C: names[1]})
    glyphs = {".notdef": TTGlyphPen(None).glyph(), "space": TTGlyphPen(None).glyph()}
    for name, shape in zip(names, shapes):
        pen = TTGlyphPen(None)
        pen.moveTo(shape[0])
        for point in shape[1:]:
            if point[0] == "q":
                continue
            previous = shape[shape.index(point) - 1]
            if previous[0] == "q":
                pen.qCurveTo(previous[1], point)
            else:
                pen.lineTo(point)
        pen.closePath()
        glyphs[name] = pen.glyph()
    builder.setupGlyf(glyphs)
    builder.setupHorizontalMetrics({n: (500, 0) for n in order})
    builder.setupHorizontalHeader(ascent=800, descent=-200)
    builder.setupNameTable({"familyName": "Stems", "styleName": "Regular"})
    builder.setupOS2(sFamilyClass=family_class, panose=panose_object(panose))
    builder.setupPost()
    out = io.BytesIO()
    builder.save(out)
    return out.getvalue()


def panose_object(values):
    from fontTools.ttLib.tables.O_S_2f_2 import Panose
    panose = Panose()
    for field in ("bFamilyType", "bSerifStyle", "bWeight", "bProportion", "bContrast", "bStrokeVariation",
                  "bArmStyle", "bLetterForm", "bMidline", "bXHeight"):
        setattr(panose, field, 0)
    panose.bFamilyType, panose.bSerifStyle = values
    return panose


def facts(family_class=0, panose=()):
    return StyleFacts(family_class=family_class, panose=panose)


class Classification(unittest.TestCase):
    def test_what_the_os2_table_says(self):
        cases = [
            (facts(8 << 8 | 5), "sans"),          # FreeSans: class 8, subclass 5
            (facts(8 << 8), "sans"),
            (facts(1 << 8 | 5, (2, 11)), "serif"),  # the class decides before PANOSE
            (facts(7 << 8 | 15), "serif"),        # PT Serif: freeform serifs
            (facts(5 << 8 | 5), "serif"),         # slab serifs
            (facts(0, (2, 11)), "sans"),          # DejaVu Sans, Noto Sans
            (facts(0, (2, 13)), "sans"),
            (facts(0, (2, 2)), "serif"),          # Noto Serif: cove
            (facts(0, (2, 6)), "serif"),          # DejaVu Serif: square
            (facts(0, (2, 0)), None),             # Inter: any serif style
            (facts(0, (2, 1)), None),             # no fit
            (facts(0, (3, 11)), None),            # a script's PANOSE has no serif style
            (facts(10 << 8, (2, 11)), "sans"),    # a script class says nothing of serifs
            (facts(), None),                      # no OS/2 at all (Type 1, AFM)
        ]
        for given, said in cases:
            with self.subTest(family_class=given.family_class, panose=given.panose):
                self.assertEqual(sans.classification_says(given), said)


@unittest.skipUnless(HAVE_FONTTOOLS, "needs fontTools (Debian: python3-fonttools)")
class Outlines(unittest.TestCase):
    def spread(self, shape):
        glyph_set = TTFont(io.BytesIO(outline_font([shape, shape]))).getGlyphSet()
        return sans.foot_spread(glyph_set, "I")

    def test_the_foot_against_the_stem(self):
        self.assertAlmostEqual(self.spread(STEM), 1.0)
        self.assertAlmostEqual(self.spread(SERIFED), 3.0)
        self.assertGreater(self.spread(FLARED), sans.MOST_SANS_SPREAD)

    def test_a_glyph_without_an_outline_or_a_stem(self):
        glyph_set = TTFont(io.BytesIO(outline_font([STEM, BOX]))).getGlyphSet()
        self.assertIsNone(sans.foot_spread(glyph_set, "space"))
        self.assertIsNone(sans.foot_spread(glyph_set, "l"))


@unittest.skipUnless(HAVE_FONTTOOLS, "needs fontTools (Debian: python3-fonttools)")
class Roles(unittest.TestCase):
    def family(self, data, name="Stems", fixed=False, series_shape=("m", "n"), names=None):
        font = member(name, afm(name, f"{name} Regular", fixed=fixed), kind="truetype")
        font.series, font.shape = series_shape
        reader = TTFont(io.BytesIO(data))
        os2 = reader["OS/2"]
        font.facts.family_class = os2.sFamilyClass
        font.facts.panose = (os2.panose.bFamilyType, os2.panose.bSerifStyle)
        font.source = SfntSource(data, "truetype", name, names or reader.getGlyphOrder())
        return Family(name.lower(), name, [font])

    def test_each_way_to_a_role(self):
        cases = [
            # what the font says, its name, fixed pitch: the role
            (outline_font([STEM, STEM], panose=(2, 11)), "Stems", False, "sf"),
            (outline_font([SERIFED, SERIFED], family_class=8 << 8), "Stems", False, "sf"),
            (outline_font([STEM, STEM]), "Stems", False, "sf"),          # outlines alone
            (outline_font([SERIFED, SERIFED]), "Stems", False, "rm"),
            (outline_font([STEM, SERIFED]), "Stems", False, "rm"),       # one letter with serifs
            (outline_font([BOX, BOX]), "Stems", False, "rm"),            # no letters to measure
            (outline_font([STEM, BOX]), "Stems", False, "sf"),           # one letter measured
            (outline_font([STEM, STEM], family_class=1 << 8), "Stems", False, "rm"),  # its class decides
            (outline_font([STEM, STEM], panose=(2, 2)), "Stems", False, "rm"),
            (outline_font([SERIFED, SERIFED]), "Stems Sans", False, "sf"),  # its name decides
            (outline_font([STEM, STEM], panose=(2, 11)), "Stems", True, "tt"),
        ]
        for data, name, fixed, role in cases:
            with self.subTest(name=name, fixed=fixed, role=role):
                family = self.family(data, name, fixed)
                self.assertEqual(sans.family_role(family, sans.source_glyph_sets), role)

    def test_glyphs_named_by_their_code(self):
        data = outline_font([STEM, STEM], names=("uni0049", "uni006C"))
        self.assertEqual(sans.family_role(self.family(data), sans.source_glyph_sets), "sf")
        data = outline_font([SERIFED, SERIFED], names=("uni0049", "uni006C"))
        self.assertEqual(sans.family_role(self.family(data), sans.source_glyph_sets), "rm")

    def test_without_outlines_an_unclassified_family_is_roman(self):
        self.assertEqual(sans.family_role(self.family(outline_font([STEM, STEM]))), "rm")

    def test_only_the_upright_regular_font_is_measured(self):
        family = self.family(outline_font([STEM, STEM]), series_shape=("m", "it"))
        self.assertEqual(sans.family_role(family, sans.source_glyph_sets), "rm")

    def test_an_afm_beside_a_type1_font_that_cannot_be_read(self):
        with tempfile.TemporaryDirectory() as directory:
            afm_path, pfb_path = Path(directory) / "Box.afm", Path(directory) / "Box.pfb"
            shutil.copyfile(ROOT / "examples" / "Quillon-Regular.afm", afm_path)
            pfb_path.write_bytes(b"\x80\x01\x00\x00\x00\x00\x80\x03")
            font = member("Box", afm("Box", "Box Regular"), kind="type1")
            font.font_path, font.afm_path = pfb_path, afm_path
            font.source = AfmSource(afm_path, "Box")
            self.assertIsNone(sans.source_glyph_sets(font))
            self.assertEqual(sans.family_role(Family("box", "Box", [font]), sans.source_glyph_sets), "rm")

    def test_a_font_whose_outline_cannot_be_drawn(self):
        family = self.family(outline_font([STEM, STEM]))
        self.assertEqual(sans.family_role(family, lambda m: (object(), {"I": "I", "l": "l"})), "rm")


@unittest.skipUnless(HAVE_FONTTOOLS, "needs fontTools (Debian: python3-fonttools)")
class RealFonts(unittest.TestCase):
    """Real families read as the install reads them: the facts from the font
    file, the outlines through the metrics source."""

    def role(self, *paths):
        missing = [p for p in paths if not p.is_file()]
        if missing:
            self.skipTest(f"{missing[0]} is not installed")
        members = []
        for path in paths:
            font = read_member(path, None)
            data = read_font_file(path)
            if font.kind == "type1":
                font.source = Type1Source(data, font.label)
                apply_afm_header(font.facts, font.source.header())
            else:
                font.source = SfntSource(data, font.kind, font.label, TTFont(io.BytesIO(data)).getGlyphOrder())
            members.append(font)
        family = form_family(members)
        return family.role, sans.family_role(family, sans.source_glyph_sets), members

    def test_inter_is_sans_by_its_outlines(self):
        before, role, members = self.role(FONTS / "opentype/inter/Inter-Regular.otf",
                                          FONTS / "opentype/inter/Inter-Italic.otf",
                                          FONTS / "opentype/inter/Inter-Bold.otf")
        # Its OS/2 says nothing: class 0, PANOSE serif style 0.
        self.assertEqual([sans.classification_says(m.facts) for m in members], [None] * 3)
        self.assertEqual((before, role), ("rm", "sf"))

    def test_other_families(self):
        cases = [
            ((FONTS / "truetype/noto/NotoSerif-Regular.ttf", FONTS / "truetype/noto/NotoSerif-Italic.ttf"), "rm"),
            ((FONTS / "truetype/charis/CharisSIL-Regular.ttf",), "rm"),
            ((FONTS / "opentype/linux-libertine/LinBiolinum_R.otf",), "sf"),   # OS/2 class 8
            ((FONTS / "opentype/linux-libertine/LinLibertine_R.otf",), "rm"),
            ((FONTS / "truetype/dejavu/DejaVuSansMono.ttf",), "tt"),
            ((FONTS / "opentype/ebgaramond/EBGaramond12-Regular.otf",), "rm"),
            ((FONTS / "type1/urw-base35/URWGothic-Book.t1",), "sf"),          # Type 1: its outlines
            ((FONTS / "type1/urw-base35/C059-Roman.t1",), "rm"),
        ]
        for paths, expected in cases:
            with self.subTest(font=paths[0].name):
                self.assertEqual(self.role(*paths)[1], expected)


if __name__ == "__main__":
    unittest.main()
