#!/usr/bin/env python3
"""Unit tests of slotwright-install: the sfnt reader on small fonts made here with fontTools.

Run: python3 -m unittest test_sfnt  (in this directory)
"""

import io
import struct
import sys
import tempfile
import unittest
from pathlib import Path

sys.dont_write_bytecode = True  # nothing written into the source tree

ROOT = Path(__file__).resolve().parents[2]
TOOL = ROOT / "tools" / "slotwright-install"
sys.path.insert(0, str(ROOT / "installer"))
from slotwright_install import (  # noqa: E402
    family as families,
    fonts as font_reading,
    sfnt,
    status as statuses,
)
from fixtures import series_shapes  # noqa: E402

try:
    from fontTools.feaLib.builder import addOpenTypeFeaturesFromString
    from fontTools.fontBuilder import FontBuilder
    from fontTools.pens.t2CharStringPen import T2CharStringPen
    from fontTools.pens.ttGlyphPen import TTGlyphPen
    from fontTools.ttLib import TTFont, newTable
    from fontTools.ttLib.tables._k_e_r_n import KernTable_format_0
    from font_bombs import base_font
    HAVE_FONTTOOLS = True
except ImportError:
    HAVE_FONTTOOLS = False


def square_glyph(cff):
    if cff:
        pen = T2CharStringPen(500, None)
    else:
        pen = TTGlyphPen(None)
    pen.moveTo((0, 0))
    pen.lineTo((400, 0))
    pen.lineTo((400, 400))
    pen.closePath()
    return pen.getCharString() if cff else pen.glyph()


def build_font(names, cff=False, units=1000, features="", kern_table=None, name_table=None, os2=None,
               italic_angle=0.0, fixed=False, post_names=True):
    """A small TrueType or CFF OpenType font made with fontTools."""
    builder = FontBuilder(units, isTTF=not cff)
    builder.setupGlyphOrder(names)
    builder.setupCharacterMap({ord(n): n for n in names if len(n) == 1})
    if cff:
        builder.setupCFF("Test-Regular", {"FullName": "Test Regular"}, {n: square_glyph(True) for n in names}, {})
    else:
        builder.setupGlyf({n: square_glyph(False) for n in names})
    builder.setupHorizontalMetrics({n: (500, 0) for n in names})
    builder.setupHorizontalHeader(ascent=800, descent=-200)
    builder.setupNameTable(name_table or {"familyName": "Test", "styleName": "Regular"})
    builder.setupOS2(**(os2 or {}))
    if (os2 or {}).get("fsSelection", 0) & 0x01:
        builder.updateHead(macStyle=0x02)
    builder.setupPost(italicAngle=italic_angle, isFixedPitch=int(fixed), keepGlyphNames=post_names)
    if features:
        addOpenTypeFeaturesFromString(builder.font, features)
    if kern_table:
        kern = newTable("kern")
        kern.version = 0
        table = KernTable_format_0()
        table.version, table.coverage, table.format = 0, 1, 0
        table.kernTable = dict(kern_table)
        kern.kernTables = [table]
        builder.font["kern"] = kern
    out = io.BytesIO()
    builder.save(out)
    return out.getvalue()


@unittest.skipUnless(HAVE_FONTTOOLS, "fontTools (Debian python3-fonttools) makes the test fonts")
class SfntTest(unittest.TestCase):
    NAMES = [".notdef", "A", "V", "T", "o", "a", "f_f", "uni0416"]
    KERN = """
        languagesystem DFLT dflt;
        languagesystem latn dflt;
        @ROUND = [o a];
        lookup pairs { pos A V -80; pos V A -70; } pairs;
        lookup classes useExtension { pos T @ROUND -60; pos @ROUND T -30; } classes;
        lookup later { pos A V -20; pos T o 10; } later;
        feature kern { lookup pairs; lookup classes; lookup later; } kern;
        feature size { parameters 10.0 0 80 140; } size;
    """

    def test_gpos_kerning(self):
        # Pair and class subtables, an extension lookup, values of later
        # lookups added, thousandths of an em from 2000 units.
        font = sfnt.SfntFont(build_font(self.NAMES, units=2000, features=self.KERN))
        pairs = font.kerning(self.NAMES, {"A", "V", "T", "o", "a"})
        self.assertEqual(sorted(pairs), sorted([("A", "V", -50), ("V", "A", -35), ("T", "o", -25), ("T", "a", -30),
                                                ("o", "T", -15), ("a", "T", -15)]))
        # Only among the glyphs asked for.
        self.assertEqual(font.kerning(self.NAMES, {"A", "T", "o"}), [("T", "o", -25), ("o", "T", -15)])

    def test_first_subtable_decides(self):
        features = """
            languagesystem DFLT dflt;
            feature kern { pos A V -80; subtable; pos A V -10; pos A o -5; } kern;
        """
        font = sfnt.SfntFont(build_font(self.NAMES, features=features))
        self.assertEqual(font.kerning(self.NAMES, {"A", "V", "o"}), [("A", "V", -80), ("A", "o", -5)])

    def test_kern_of_the_scripts_in_question(self):
        # The kern feature of Latin, Cyrillic, Greek and DFLT counts, each
        # lookup once however many scripts list it; Arabic's does not.
        features = """
            languagesystem DFLT dflt;
            languagesystem latn dflt;
            languagesystem cyrl dflt;
            languagesystem arab dflt;
            lookup shared { pos A V -80; } shared;
            lookup cyrillic useExtension { pos uni0416 o -30; } cyrillic;
            lookup arabic { pos T o -500; pos A V -500; } arabic;
            feature kern {
                script latn; lookup shared;
                script cyrl; lookup shared; lookup cyrillic;
                script arab; lookup arabic;
            } kern;
        """
        font = sfnt.SfntFont(build_font(self.NAMES, features=features))
        self.assertEqual(font.kerning(self.NAMES, {"A", "V", "T", "o", "uni0416"}),
                         [("A", "V", -80), ("uni0416", "o", -30)])

    def test_glyphs_matched_by_index(self):
        # A post format 3 font names no glyph; the caller's names (the ones
        # slotwright and the AFM use, in glyph index order) are what count,
        # whatever fontTools would call the glyphs.
        features = """
            languagesystem DFLT dflt;
            @ROUND = [o a];
            feature kern { pos A V -80; pos T @ROUND -60; } kern;
        """
        for cff in (False, True):
            with self.subTest(cff=cff):
                font = sfnt.SfntFont(build_font(self.NAMES, cff=cff, features=features, post_names=False))
                ours = [".notdef", "Alpha", "Vee", "Tee", "oh", "ay", "ff", "Zhe"]
                self.assertEqual(font.kerning(ours, {"Alpha", "Vee", "Tee", "oh", "ay"}),
                                 [("Alpha", "Vee", -80), ("Tee", "oh", -60), ("Tee", "ay", -60)])

    def test_a_name_listed_twice(self):
        # Two glyphs named "A" (ids 1 and 5): the name stands for the first,
        # the pairs of the second are not those of "A".
        features = """
            languagesystem DFLT dflt;
            feature kern { pos A V -80; pos a V -40; pos V a -20; } kern;
        """
        font = sfnt.SfntFont(build_font(self.NAMES, features=features))
        twice = [".notdef", "A", "V", "T", "o", "A", "f_f", "uni0416"]
        self.assertEqual(font.kerning(twice, {"A", "V"}), [("A", "V", -80)])

    def test_kern_table_versions(self):
        # Version 0 (OpenType) is read, Apple's version 1 is not.
        data = build_font(self.NAMES, kern_table={("A", "V"): -90})
        self.assertEqual(sfnt.SfntFont(data).kerning(self.NAMES, {"A", "V"}), [("A", "V", -90)])
        font = TTFont(io.BytesIO(data))
        font["kern"].version = 1.0
        for table in font["kern"].kernTables:
            table.apple = True
        out = io.BytesIO()
        font.save(out)
        self.assertEqual(sfnt.SfntFont(out.getvalue()).kerning(self.NAMES, {"A", "V"}), [])

    def test_kern_table_without_gpos(self):
        font = sfnt.SfntFont(build_font(self.NAMES, kern_table={("A", "V"): -90, ("T", "o"): -40}))
        self.assertEqual(font.kerning(self.NAMES, {"A", "V", "T", "o"}), [("A", "V", -90), ("T", "o", -40)])

    def test_design_size(self):
        self.assertEqual(sfnt.SfntFont(build_font(self.NAMES, features=self.KERN)).design_size_range(), (10.0, 8.0, 14.0))
        self.assertIsNone(sfnt.SfntFont(build_font(self.NAMES)).design_size_range())

    def test_design_size_counted_from_the_feature_list(self):
        # Some early fonts count the size parameters' offset from the
        # feature list rather than from the feature table.
        gpos = bytearray(TTFont(io.BytesIO(build_font(self.NAMES, features=self.KERN))).getTableData("GPOS"))
        feature_list = struct.unpack_from(">H", gpos, 6)[0]
        for i in range(struct.unpack_from(">H", gpos, feature_list)[0]):
            record = feature_list + 2 + 6 * i
            if gpos[record:record + 4] == b"size":
                feature = struct.unpack_from(">H", gpos, record + 4)[0]
                params = struct.unpack_from(">H", gpos, feature_list + feature)[0]
                struct.pack_into(">H", gpos, feature_list + feature, params + feature)
        font = sfnt.SfntFont(base_font(raw_tables={"GPOS": bytes(gpos)}, glyphs=self.NAMES))
        self.assertEqual(font.design_size_range(), (10.0, 8.0, 14.0))

    def test_cff_glyph_names(self):
        font = sfnt.SfntFont(build_font(self.NAMES, cff=True))
        self.assertTrue(font.is_cff)
        # Standard strings (A, V, ...) and the font's own (f_f, uni0416).
        self.assertEqual(font.cff_glyph_names(), self.NAMES)

    def test_names_and_style(self):
        data = build_font(self.NAMES, name_table={"familyName": "Test Sans", "styleName": "Italic",
                                                  "typographicFamily": "Test", "typographicSubfamily":
                                                  "SemiBold Condensed Italic", "fullName": "Test Sans SemiBold Condensed Italic",
                                                  "psName": "TestSans-SemiBoldCondensedItalic"},
                          os2={"usWeightClass": 600, "usWidthClass": 3, "fsSelection": 0x01}, italic_angle=-11.5,
                          fixed=True)
        with tempfile.TemporaryDirectory() as scratch:
            path = Path(scratch) / "TestSans-SemiBoldCondensedItalic.ttf"
            path.write_bytes(data)
            found = font_reading.read_member(path, None)
        self.assertEqual((found.kind, found.facts.family, found.facts.subfamily, found.facts.font_name),
                         ("truetype", "Test", "SemiBold Condensed Italic", "TestSans-SemiBoldCondensedItalic"))
        self.assertEqual((found.facts.weight_class, found.facts.width_class, found.facts.italic_angle,
                          found.facts.italic_flag, found.facts.fixed_pitch), (600, 3, -11.5, True, True))
        self.assertEqual(series_shapes(families.form_family([found])), {"TestSans-SemiBoldCondensedItalic": "sbc/it"})

    def test_damaged_fonts(self):
        good = build_font(self.NAMES, features=self.KERN)
        for name, data in [("empty", b""), ("collection", b"ttcf" + good[4:]), ("web font", b"wOFF" + good[4:]),
                           ("cut short", good[:40]), ("not a font", b"StartFontMetrics 2.0\n" * 10)]:
            with self.subTest(name), tempfile.TemporaryDirectory() as scratch:
                path = Path(scratch) / "Bad.ttf"
                path.write_bytes(data)
                with self.assertRaises(statuses.InstallError) as caught:
                    font_reading.read_member(path, None)
                self.assertEqual(caught.exception.status, statuses.BAD_FONT)
                self.assertTrue(caught.exception.message.startswith(f"{path} "), caught.exception.message)
        # Truncated tables inside: read errors, never a crash.
        for cut in range(200, len(good), 97):
            damaged = good[:cut] + bytes(len(good) - cut)
            try:
                font = sfnt.SfntFont(damaged)
                font.kerning(self.NAMES, set(self.NAMES))
                font.design_size_range()
                font.names()
            except sfnt.FontFormatError:
                pass


if __name__ == "__main__":
    unittest.main()
