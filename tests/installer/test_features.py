#!/usr/bin/env python3
"""Tests of the feature variants (installer/slotwright_install/features.py):
the GSUB single and alternate substitutions of small fonts made here with
fontTools' feature compiler (extension lookups, features sharing a lookup,
LookupList order against feature order, script fallback), fonts whose GSUB
would make fontTools expand far more than they hold, read under a memory
and a time limit, real fonts from Debian's packages (EB Garamond, Linux
Libertine O) against fontTools read independently here, the glyph names of
Latin Modern's AFMs, and the variant vectors of the .enc slotwright writes.

Run: python3 -m unittest test_features  (in this directory; SLOTWRIGHT
names the built program, else build/slotwright of the source tree is taken)
"""

import io
import random
import resource
import struct
import subprocess
import sys
import tempfile
import textwrap
import unittest
from pathlib import Path

sys.dont_write_bytecode = True
SOURCE = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(SOURCE / "installer"))

from tex_tools import slotwright  # noqa: E402
from slotwright_install import enc  # noqa: E402
from slotwright_install import features as F  # noqa: E402

try:
    from fontTools.feaLib.builder import addOpenTypeFeaturesFromString
    from fontTools.fontBuilder import FontBuilder
    from fontTools.pens.ttGlyphPen import TTGlyphPen
    from fontTools.ttLib import TTFont
    from font_bombs import base_font
    HAVE_FONTTOOLS = True
except ImportError:
    HAVE_FONTTOOLS = False

EB_GARAMOND = Path("/usr/share/fonts/opentype/ebgaramond/EBGaramond12-Regular.otf")
LIBERTINE = Path("/usr/share/fonts/opentype/linux-libertine/LinLibertine_R.otf")
LIBERTINE_ITALIC = Path("/usr/share/fonts/opentype/linux-libertine/LinLibertine_RI.otf")
LIBERTINE_BOLD = Path("/usr/share/fonts/opentype/linux-libertine/LinLibertine_RB.otf")
EB_GARAMOND_ITALIC = Path("/usr/share/fonts/opentype/ebgaramond/EBGaramond12-Italic.otf")
FULL_AGREEMENT_FONTS = (EB_GARAMOND, EB_GARAMOND_ITALIC, LIBERTINE, LIBERTINE_ITALIC, LIBERTINE_BOLD)
LM_AFM = Path("/usr/share/texmf/fonts/afm/public/lm/lmr10.afm")
MEMORY_LIMIT = 1 << 30
TIME_LIMIT = 60
NEEDS_FONTTOOLS = unittest.skipUnless(HAVE_FONTTOOLS, "fontTools is missing: install python3-fonttools")



def fea_font(glyphs, fea, widths=None):
    """The bytes of a TrueType font of the glyphs (squares, 500 units wide
    unless `widths` says otherwise) whose GSUB the feature code makes."""
    builder = FontBuilder(1000, isTTF=True)
    builder.setupGlyphOrder(glyphs)
    builder.setupCharacterMap({})
    pen = TTGlyphPen(None)
    pen.moveTo((0, 0))
    pen.lineTo((400, 0))
    pen.lineTo((400, 400))
    pen.closePath()
    square = pen.glyph()
    builder.setupGlyf({name: square for name in glyphs})
    builder.setupHorizontalMetrics({name: ((widths or {}).get(name, 500), 0) for name in glyphs})
    builder.setupHorizontalHeader(ascent=800, descent=-200)
    builder.setupNameTable({"familyName": "Test", "styleName": "Regular"})
    builder.setupOS2()
    builder.setupPost()
    addOpenTypeFeaturesFromString(builder.font, fea)
    out = io.BytesIO()
    builder.save(out)
    return out.getvalue()


def read(data, glyphs):
    return F.read_sfnt_features(data, glyphs)


# ---------------------------------------------------------------- small fonts

SMALL_GLYPHS = [".notdef", "a", "b", "c", "A", "one", "two", "a.sc", "b.sc", "c.sc", "a.alt1", "a.alt2",
                "one.tf", "one.osf", "one.tosf", "two.osf", "f", "i", "f_i", "one.sups"]


@NEEDS_FONTTOOLS
class SmallFontSubstitutions(unittest.TestCase):
    """What a shaper makes of each glyph alone, for fonts whose lookups are
    written out in feature code here."""

    def substitutions(self, fea, feature_list, script="latn", glyphs=SMALL_GLYPHS):
        font = read(fea_font(glyphs, fea), glyphs)
        return F.substitutions(font, feature_list, script)

    def test_single_alternate_and_extension_lookups(self):
        fea = """
            languagesystem DFLT dflt;
            languagesystem latn dflt;
            lookup SINGLE { sub a by a.sc; sub b by b.sc; } SINGLE;
            lookup EXTENDED useExtension { sub c by c.sc; } EXTENDED;
            lookup ALTERNATES { sub a from [a.alt1 a.alt2]; } ALTERNATES;
            lookup EXTENDED_ALTERNATES useExtension { sub one from [one.osf one.tf]; } EXTENDED_ALTERNATES;
            feature smcp { lookup SINGLE; lookup EXTENDED; } smcp;
            feature swsh { lookup ALTERNATES; } swsh;
            feature onum { lookup EXTENDED_ALTERNATES; } onum;
        """
        cases = [
            (["smcp"], {"a": "a.sc", "b": "b.sc", "c": "c.sc"}),
            (["swsh"], {"a": "a.alt1"}),       # the first alternate
            (["onum"], {"one": "one.osf"}),    # an alternate substitution inside an extension
            (["lnum"], {}),                    # a feature the font has not
        ]
        for feature_list, expected in cases:
            with self.subTest(feature_list):
                self.assertEqual(self.substitutions(fea, feature_list), expected)

    def test_lookups_apply_in_lookup_list_order_not_feature_order(self):
        # TABULAR comes first in the LookupList; onum's lookup sits after it
        # and makes old-style tabular figures of tabular ones.
        fea = """
            languagesystem latn dflt;
            lookup TABULAR { sub one by one.tf; } TABULAR;
            lookup OLDSTYLE { sub one.tf by one.tosf; sub one by one.osf; sub two by two.osf; } OLDSTYLE;
            feature onum { lookup OLDSTYLE; } onum;
            feature tnum { lookup TABULAR; } tnum;
        """
        expected = {"one": "one.tosf", "two": "two.osf", "one.tf": "one.tosf"}
        self.assertEqual(self.substitutions(fea, ["onum", "tnum"]), expected)
        self.assertEqual(self.substitutions(fea, ["tnum", "onum"]), expected)
        self.assertEqual(self.substitutions(fea, ["onum"]), {"one": "one.osf", "two": "two.osf", "one.tf": "one.tosf"})

    def test_a_lookup_two_features_share_applies_once(self):
        # Applied twice, the swap would give every glyph back.
        fea = """
            languagesystem latn dflt;
            lookup SWAP { sub a by b; sub b by a; } SWAP;
            feature smcp { lookup SWAP; } smcp;
            feature c2sc { lookup SWAP; } c2sc;
        """
        self.assertEqual(self.substitutions(fea, ["smcp", "c2sc"]), {"a": "b", "b": "a"})

    def test_a_chain_within_one_lookup_is_one_step(self):
        fea = """
            languagesystem latn dflt;
            lookup CHAIN { sub a by b; sub b by c; } CHAIN;
            lookup NEXT { sub c by c.sc; } NEXT;
            feature smcp { lookup CHAIN; lookup NEXT; } smcp;
        """
        # a becomes b, not c: a lookup is one pass; b becomes c, then c.sc.
        self.assertEqual(self.substitutions(fea, ["smcp"]), {"a": "b", "b": "c.sc", "c": "c.sc"})

    def test_first_subtable_covering_a_glyph_decides(self):
        # The feature compiler refuses a glyph in two subtables of a lookup:
        # the second subtable gets it afterwards.
        fea = """
            languagesystem latn dflt;
            lookup TWO_SUBTABLES { sub a by a.sc; subtable; sub b by b.sc; } TWO_SUBTABLES;
            feature smcp { lookup TWO_SUBTABLES; } smcp;
        """
        font = TTFont(io.BytesIO(fea_font(SMALL_GLYPHS, fea)))
        second = font["GSUB"].table.LookupList.Lookup[0].SubTable[1]
        second.mapping["a"] = "a.alt1"
        out = io.BytesIO()
        font.save(out)
        self.assertEqual(F.substitutions(read(out.getvalue(), SMALL_GLYPHS), ["smcp"], "latn"),
                         {"a": "a.sc", "b": "b.sc"})

    def test_other_lookup_types_are_left_out_and_reported(self):
        fea = """
            languagesystem latn dflt;
            lookup LIGATURE { sub f i by f_i; } LIGATURE;
            lookup SINGLE { sub a by a.sc; } SINGLE;
            feature smcp { lookup LIGATURE; lookup SINGLE; } smcp;
        """
        font = read(fea_font(SMALL_GLYPHS, fea), SMALL_GLYPHS)
        self.assertEqual(F.substitutions(font, ["smcp"], "latn"), {"a": "a.sc"})
        self.assertEqual(set(font.other_lookups.values()), {4})

    def test_script_fallback_and_language_systems(self):
        fea = """
            languagesystem DFLT dflt;
            languagesystem latn dflt;
            languagesystem latn TRK;
            languagesystem cyrl dflt;
            feature smcp {
                script DFLT; sub b by b.sc;
                script latn; sub a by a.sc;
                language TRK; sub c by c.sc;
                script cyrl; sub one by one.sups;
            } smcp;
        """
        font = read(fea_font(SMALL_GLYPHS, fea), SMALL_GLYPHS)
        cases = [
            # script asked for, the record used, the substitutions of smcp there
            ("latn", "latn", {"a": "a.sc"}),           # the default language, not TRK's
            ("cyrl", "cyrl", {"one": "one.sups"}),
            ("grek", "DFLT", {"b": "b.sc"}),           # no record for grek: DFLT
            ("DFLT", "DFLT", {"b": "b.sc"}),
        ]
        for script, record, expected in cases:
            with self.subTest(script):
                self.assertEqual(F.resolve_script(font, script), record)
                self.assertEqual(F.substitutions(font, ["smcp"], script), expected)
        self.assertEqual(F.features_by_script(font), {s: frozenset({"smcp"}) for s in ("DFLT", "latn", "cyrl")})

    def test_latn_stands_in_where_there_is_no_default_script(self):
        fea = """
            languagesystem latn dflt;
            languagesystem grek dflt;
            feature smcp { script latn; sub a by a.sc; script grek; sub b by b.sc; } smcp;
            feature onum { script grek; sub one by one.osf; } onum;
        """
        font = read(fea_font(SMALL_GLYPHS, fea), SMALL_GLYPHS)
        self.assertEqual(F.resolve_script(font, "cyrl"), "latn")
        self.assertEqual(F.substitutions(font, ["smcp"], "cyrl"), {"a": "a.sc"})
        self.assertEqual(F.features_present(font, "grek"), {"smcp", "onum"})
        self.assertEqual(F.features_present(font, "latn"), {"smcp"})

    def test_a_script_without_any_fallback_has_no_features(self):
        fea = "languagesystem cyrl dflt; feature smcp { sub a by a.sc; } smcp;"
        font = read(fea_font(SMALL_GLYPHS, fea), SMALL_GLYPHS)
        self.assertIsNone(F.resolve_script(font, "grek"))
        self.assertEqual(F.substitutions(font, ["smcp"], "grek"), {})
        self.assertEqual(F.features_present(font, "grek"), frozenset())

    def test_a_language_record_tagged_dflt_stands_for_the_default(self):
        fea = "languagesystem latn dflt; feature smcp { sub a by a.sc; } smcp;"
        font = TTFont(io.BytesIO(fea_font(SMALL_GLYPHS, fea)))
        script = font["GSUB"].table.ScriptList.ScriptRecord[0].Script
        from fontTools.ttLib.tables import otTables
        record = otTables.LangSysRecord()
        record.LangSysTag, record.LangSys = "dflt", script.DefaultLangSys
        script.DefaultLangSys, script.LangSysRecord, script.LangSysCount = None, [record], 1
        out = io.BytesIO()
        font.save(out)
        self.assertEqual(F.substitutions(read(out.getvalue(), SMALL_GLYPHS), ["smcp"], "latn"), {"a": "a.sc"})

    def test_lookup_flags_pass_over_glyphs_as_a_shaper_does(self):
        glyphs = [".notdef", "a", "b", "f_i", "acutecomb", "gravecomb",
                  "a.sc", "b.sc", "f_i.sc", "acutecomb.sc", "gravecomb.sc"]
        lookups = """
            lookup MARKS { lookupflag IgnoreMarks; sub a by a.sc; sub acutecomb by acutecomb.sc; } MARKS;
            lookup BASES { lookupflag IgnoreBaseGlyphs; sub a by a.sc; sub acutecomb by acutecomb.sc; } BASES;
            lookup LIGATURES { lookupflag IgnoreLigatures; sub b by b.sc; sub f_i by f_i.sc; } LIGATURES;
            lookup FILTERED { lookupflag UseMarkFilteringSet [acutecomb];
                              sub acutecomb by acutecomb.sc; sub gravecomb by gravecomb.sc; sub b by b.sc; } FILTERED;
            lookup ATTACHED { lookupflag MarkAttachmentType [gravecomb];
                              sub acutecomb by acutecomb.sc; sub gravecomb by gravecomb.sc; } ATTACHED;
            feature smcp { lookup MARKS; } smcp;
            feature c2sc { lookup BASES; } c2sc;
            feature sups { lookup LIGATURES; } sups;
            feature swsh { lookup FILTERED; } swsh;
            feature titl { lookup ATTACHED; } titl;
        """
        classes = "table GDEF { GlyphClassDef [a b], [f_i], [acutecomb gravecomb], ; } GDEF;"
        with_classes = read(fea_font(glyphs, "languagesystem latn dflt;" + classes + lookups), glyphs)
        cases = [
            ("smcp", {"a": "a.sc"}),
            ("c2sc", {"acutecomb": "acutecomb.sc"}),
            ("sups", {"b": "b.sc"}),
            ("swsh", {"acutecomb": "acutecomb.sc", "b": "b.sc"}),   # marks outside the set passed over
            ("titl", {"gravecomb": "gravecomb.sc"}),                # marks of another attachment class
        ]
        for feature, expected in cases:
            with self.subTest(feature):
                self.assertEqual(F.substitutions(with_classes, [feature], "latn"), expected)
        # Without glyph classes no glyph is passed over.
        without = read(fea_font(glyphs, "languagesystem latn dflt;" + lookups.replace(
            "lookupflag MarkAttachmentType [gravecomb];", "")), glyphs)
        self.assertEqual(F.substitutions(without, ["smcp"], "latn"), {"a": "a.sc", "acutecomb": "acutecomb.sc"})

    def test_names_a_font_lists_twice_keep_their_glyph_ids(self):
        # Glyph 3 and glyph 9 are both called "a.sc" by the caller (as a
        # damaged post table can name them): the substitution of b, which
        # goes to glyph 8, must not move.
        fea = "languagesystem latn dflt; feature smcp { sub a by a.sc; sub b by b.sc; } smcp;"
        named = list(SMALL_GLYPHS)
        named[SMALL_GLYPHS.index("c")] = "a.sc"
        font = read(fea_font(SMALL_GLYPHS, fea), named)
        self.assertEqual(F.substitutions(font, ["smcp"], "latn"), {"a": "a.sc", "b": "b.sc"})

    def test_without_gsub_there_are_no_features(self):
        builder_glyphs = [".notdef", "a"]
        data = base_font(glyphs=builder_glyphs)
        font = read(data, builder_glyphs)
        self.assertEqual(font.scripts, {})
        self.assertEqual(F.substitutions(font, ["smcp"], "latn"), {})
        self.assertEqual(font.widths, {".notdef": 500, "a": 500})


@NEEDS_FONTTOOLS
class DamagedFonts(unittest.TestCase):
    """A table that cannot be read is FeatureTableError, one line."""

    FEA = "languagesystem latn dflt; feature smcp { sub a by a.sc; } smcp;"

    def gsub_replaced(self, change):
        font = TTFont(io.BytesIO(fea_font(SMALL_GLYPHS, self.FEA)))
        gsub = font.getTableData("GSUB")
        return base_font(raw_tables={"GSUB": change(gsub)}, glyphs=SMALL_GLYPHS)

    def test_damaged_tables_raise_the_module_error(self):
        cases = [
            ("cut short", lambda gsub: gsub[:len(gsub) // 2]),
            ("lookup list beyond the table", lambda gsub: gsub[:8] + b"\xff\xf0" + gsub[10:]),
            ("script list beyond the table", lambda gsub: gsub[:4] + b"\xff\xf0" + gsub[6:]),
        ]
        for label, change in cases:
            with self.subTest(label):
                with self.assertRaises(F.FeatureTableError) as caught:
                    F.read_sfnt_features(self.gsub_replaced(change), SMALL_GLYPHS)
                self.assertNotIn("\n", str(caught.exception))
                self.assertIn("its GSUB cannot be read", str(caught.exception))

    def test_what_is_no_sfnt_and_names_that_do_not_fit(self):
        data = fea_font(SMALL_GLYPHS, self.FEA)
        for label, font_data, names in (("a Type 1 font", b"%!PS-AdobeFont-1.0: X", SMALL_GLYPHS),
                                        ("a WOFF font", b"wOFF" + data[4:], SMALL_GLYPHS),
                                        ("a collection", b"ttcf" + data[4:], SMALL_GLYPHS),
                                        ("too few names", data, SMALL_GLYPHS[:-1])):
            with self.subTest(label):
                with self.assertRaises(F.FeatureTableError):
                    F.read_sfnt_features(font_data, names)

    def test_what_fonttools_warns_of_stays_off_standard_error(self):
        # Coverage ranges out of order (fontTools warns and sorts them):
        # SingleSubst format 2, A -> T and V -> o.
        coverage = _u16s(2, 2) + _u16s(2, 2, 1) + _u16s(1, 1, 0)
        subtable = _u16s(2, 10, 2, BOMB_GLYPHS.index("T"), BOMB_GLYPHS.index("o")) + coverage
        data = base_font(raw_tables={"GSUB": gsub_table(shared_lookups(1, 1, subtable))})
        import contextlib
        caught = io.StringIO()
        with contextlib.redirect_stderr(caught):
            font = F.read_sfnt_features(data, BOMB_GLYPHS)
        self.assertEqual(caught.getvalue(), "")
        # The coverage index of each range, not its place in the table, pairs
        # a glyph with its substitute.
        self.assertEqual(F.substitutions(font, ["smcp"], "latn"), {"A": "T", "V": "o"})

    def test_bytes_changed_at_random_raise_the_module_errors_alone(self):
        fea = """
            languagesystem DFLT dflt; languagesystem latn dflt;
            lookup S { sub a by a.sc; sub b by b.sc; } S;
            lookup E useExtension { sub c by c.sc; sub one by one.tf; } E;
            lookup A { sub a from [a.alt1 a.alt2]; } A;
            lookup L { sub f i by f_i; } L;
            feature smcp { lookup S; lookup E; lookup L; } smcp;
            feature swsh { lookup A; } swsh;
            feature tnum { lookup E; } tnum;
        """
        gsub = TTFont(io.BytesIO(fea_font(SMALL_GLYPHS, fea))).getTableData("GSUB")
        chance = random.Random(22)
        outcomes = set()
        for _ in range(500):
            damaged = bytearray(gsub)
            for _ in range(chance.randint(1, 6)):
                damaged[chance.randrange(len(damaged))] = chance.randrange(256)
            data = base_font(raw_tables={"GSUB": bytes(damaged)}, glyphs=SMALL_GLYPHS)
            try:
                font = F.read_sfnt_features(data, SMALL_GLYPHS)
                for script in ("latn", "grek"):
                    F.substitutions(font, ["smcp", "swsh", "tnum"], script)
                outcomes.add("read")
            except (F.FeatureTableError, F.FeaturesTooCostly) as error:
                self.assertNotIn("\n", str(error))
                outcomes.add(type(error).__name__)
        # Both happen: the changes are not all harmless, nor all fatal.
        self.assertLessEqual({"read", "FeatureTableError"}, outcomes)

    def test_lookup_indices_beyond_the_list_substitute_nothing(self):
        fea = ("languagesystem latn dflt; lookup L { sub a by a.sc; } L; "
               "feature smcp { lookup L; } smcp;")
        font = TTFont(io.BytesIO(fea_font(SMALL_GLYPHS, fea)))
        font["GSUB"].table.FeatureList.FeatureRecord[0].Feature.LookupListIndex = [0, 7]
        out = io.BytesIO()
        font.save(out)
        self.assertEqual(F.substitutions(read(out.getvalue(), SMALL_GLYPHS), ["smcp"], "latn"), {"a": "a.sc"})


# ---------------------------------------------------------------- bombs

def _u16s(*values):
    return struct.pack(f">{len(values)}H", *values)


def gsub_table(lookup_list, feature="smcp", lookup_count=1):
    """A GSUB table: script latn, default language, one feature of lookups
    0..lookup_count-1, and the lookup list's bytes as given."""
    script_list = _u16s(1) + b"latn" + _u16s(6) + _u16s(4, 0) + _u16s(0, 0xFFFF, 1, 0)
    feature_list = _u16s(1) + feature.encode() + _u16s(8) + _u16s(0, lookup_count) + _u16s(*range(lookup_count))
    script_at = 10
    feature_at = script_at + len(script_list)
    lookup_at = feature_at + len(feature_list)
    return (struct.pack(">IHHH", 0x00010000, script_at, feature_at, lookup_at)
            + script_list + feature_list + lookup_list)


def shared_lookups(lookup_count, subtable_offsets, subtable):
    """A lookup list of `lookup_count` records all pointing at one lookup of
    type 1 whose `subtable_offsets` subtable offsets all point at `subtable`."""
    lookup = _u16s(1, 0, subtable_offsets)
    first = len(lookup) + 2 * subtable_offsets
    lookup += _u16s(*([first] * subtable_offsets)) + subtable
    return _u16s(lookup_count) + _u16s(*([2 + 2 * lookup_count] * lookup_count)) + lookup


def single_delta(coverage, delta):
    """SingleSubst format 1: every covered glyph to the glyph `delta` on."""
    return _u16s(1, 6) + struct.pack(">h", delta) + coverage


def distinct_subtables_of_one_coverage(count, coverage):
    """One lookup of type 1 with `count` subtables of their own, 6 bytes
    each, all pointing at one coverage."""
    header = 6 + 2 * count
    subtables_at = [header + 6 * i for i in range(count)]
    coverage_at = header + 6 * count
    lookup = _u16s(1, 0, count) + _u16s(*subtables_at)
    lookup += b"".join(_u16s(1, coverage_at - at, 1) for at in subtables_at) + coverage
    return _u16s(1, 4) + lookup


def full_ranges(count):
    return _u16s(2, count) + _u16s(0, 0xFFFF, 0) * count


BOMB_GLYPHS = [".notdef", "A", "V", "T", "o", "a"]
# Enough glyphs that coverage ranges clipped to the font's glyphs still
# span far more than the table holds.
MANY_GLYPHS = [".notdef"] + [f"g{i:04d}" for i in range(1, 3000)]


def bombs():
    """name -> (the bytes of the font, its glyph names, what reading its
    smcp must give: "too costly" or the substitutions)."""
    return {
        # 400 KB: one coverage of 65535 ranges over every glyph id, in a
        # font of 3000 glyphs: 200 million glyph names when expanded.
        "coverage ranges": (base_font(raw_tables={"GSUB": gsub_table(
            shared_lookups(1, 1, single_delta(full_ranges(65535), 1)))}, glyphs=MANY_GLYPHS),
            MANY_GLYPHS, "too costly"),
        # The same in a font of 6 glyphs: the ranges reach glyph id 65535,
        # but beyond the font's glyphs there is nothing to name: 65535 x 7
        # names, and each glyph goes to the next.
        "coverage ranges beyond the glyphs": (base_font(raw_tables={"GSUB": gsub_table(
            shared_lookups(1, 1, single_delta(full_ranges(65535), 1)))}), BOMB_GLYPHS,
            dict(zip(BOMB_GLYPHS, BOMB_GLYPHS[1:]))),
        # 3000 subtables of their own, each a coverage offset to one range
        # over every glyph id of 3000 glyphs: 9 million names read anew
        # through each.
        "subtables sharing a coverage": (base_font(raw_tables={"GSUB": gsub_table(
            distinct_subtables_of_one_coverage(3000, full_ranges(1)))}, glyphs=MANY_GLYPHS),
            MANY_GLYPHS, "too costly"),
        # 2000 lookup records that are one lookup of 2000 subtable offsets to
        # one subtable over every glyph id: read once, it moves each glyph on
        # by one, 2000 lookups in turn, so all end at the last glyph.
        "one lookup and subtable through many offsets": (base_font(raw_tables={"GSUB": gsub_table(
            shared_lookups(2000, 2000, single_delta(full_ranges(1), 1)), lookup_count=2000)}),
            BOMB_GLYPHS, {glyph: "a" for glyph in BOMB_GLYPHS[:-1]}),
    }


BOMB_READER = textwrap.dedent("""
    import json, sys
    sys.path.insert(0, sys.argv[1])
    from slotwright_install import features
    data = open(sys.argv[2], "rb").read()
    try:
        font = features.read_sfnt_features(data, sys.argv[3].split())
    except features.FeaturesTooCostly:
        print(json.dumps("too costly"))
    else:
        print(json.dumps(features.substitutions(font, ["smcp"], "latn")))
""")


def limit_memory():
    resource.setrlimit(resource.RLIMIT_AS, (MEMORY_LIMIT, MEMORY_LIMIT))


@NEEDS_FONTTOOLS
class FontsThatAskForMoreThanTheyHold(unittest.TestCase):
    """Each is read in a child under a memory and a time limit: a reading
    that follows fontTools' expansion would run out of both."""

    def test_bombs(self):
        import json
        with tempfile.TemporaryDirectory() as work:
            for name, (data, glyphs, expected) in bombs().items():
                with self.subTest(name):
                    path = Path(work) / "bomb.ttf"
                    path.write_bytes(data)
                    done = subprocess.run([sys.executable, "-B", "-c", BOMB_READER, str(SOURCE / "installer"),
                                           str(path), " ".join(glyphs)],
                                          capture_output=True, text=True, timeout=TIME_LIMIT, preexec_fn=limit_memory)
                    self.assertEqual(done.returncode, 0, done.stderr[-2000:])
                    self.assertEqual(json.loads(done.stdout), expected)
                    self.assertEqual(done.stderr, "")

    def test_the_budget_grows_with_the_font(self):
        self.assertGreater(F.ReadingBudget(10_000_000).limit, F.ReadingBudget(10_000).limit)


# ---------------------------------------------------------------- real fonts

def independent_substitute(font, glyph, feature_list, script="latn"):
    """What the GSUB of a TTFont read in full makes of one glyph: the
    lookups of the features in the script's default language system, in
    LookupList order, each once; the first subtable covering the glyph
    decides; the first alternate. Lookup flags are not followed: the
    lookups read must carry none."""
    gsub = font["GSUB"].table
    record = next(r for r in gsub.ScriptList.ScriptRecord if r.ScriptTag == script)
    indices = set()
    for index in record.Script.DefaultLangSys.FeatureIndex:
        feature = gsub.FeatureList.FeatureRecord[index]
        if feature.FeatureTag in feature_list:
            indices.update(feature.Feature.LookupListIndex)
    for index in sorted(indices):
        lookup = gsub.LookupList.Lookup[index]
        if lookup.LookupFlag:
            raise AssertionError(f"lookup {index} has flags {lookup.LookupFlag:#x}: not followed here")
        for subtable in lookup.SubTable:
            kind = lookup.LookupType
            if kind == 7:
                kind, subtable = subtable.ExtensionLookupType, subtable.ExtSubTable
            if kind == 1 and glyph in subtable.mapping:
                glyph = subtable.mapping[glyph]
                break
            if kind == 3 and glyph in subtable.alternates:
                glyph = subtable.alternates[glyph][0]
                break
    return glyph


REAL_FONT_CASES = {
    # font: (feature list, glyph, the substitute its GSUB gives)
    EB_GARAMOND: [
        (["smcp"], "a", "a.sc"), (["smcp"], "A", "A"), (["c2sc"], "A", "A.sc"),
        (["lnum"], "one", "one.lnum"), (["tnum"], "one", "one.taboldstyle"),
        (["lnum", "tnum"], "one", "one.tablining"), (["onum", "tnum"], "one", "one.taboldstyle"),
        (["sups"], "one", "one.sups"), (["sinf"], "two", "two.sinf"),
    ],
    LIBERTINE: [
        (["smcp"], "a", "a.sc"), (["c2sc"], "A", "a.sc"),
        (["onum"], "one", "one.taboldstyle"), (["pnum"], "one", "one.fitted"),
        (["onum", "pnum"], "one", "one.oldstyle"), (["sups"], "one", "one.superior"),
    ],
}
DEFAULT_FIGURES = {EB_GARAMOND: "OsF", LIBERTINE: "TLF"}


@NEEDS_FONTTOOLS
class RealFonts(unittest.TestCase):

    def font(self, path):
        if not path.is_file():
            self.skipTest(f"{path} is missing (fonts-ebgaramond, fonts-linuxlibertine)")
        reference = TTFont(path)
        return reference, F.read_sfnt_features(path.read_bytes(), reference.getGlyphOrder())

    def test_substitutions_the_fonts_name(self):
        for path, cases in REAL_FONT_CASES.items():
            with self.subTest(path.name):
                reference, font = self.font(path)
                for feature_list, glyph, substitute in cases:
                    with self.subTest(f"{glyph} {'+'.join(feature_list)}"):
                        ours = F.substitutions(font, feature_list, "latn")
                        self.assertEqual(ours.get(glyph, glyph), substitute)
                        self.assertEqual(independent_substitute(reference, glyph, feature_list), substitute)

    def test_every_glyph_agrees_with_fonttools_read_in_full(self):
        # Every glyph, every feature alone, the figure pairs and all small
        # caps, in upright and italic faces.
        for path in FULL_AGREEMENT_FONTS:
            with self.subTest(path.name):
                reference, font = self.font(path)
                for feature_list in [[f] for f in F.FEATURES] + [["onum", "tnum"], ["lnum", "pnum"], ["smcp", "c2sc"]]:
                    ours = F.substitutions(font, feature_list, "latn")
                    for glyph in reference.getGlyphOrder():
                        expected = independent_substitute(reference, glyph, feature_list)
                        if ours.get(glyph, glyph) != expected:
                            self.fail(f"{path.name}: {'+'.join(feature_list)} of {glyph}: "
                                      f"{ours.get(glyph)} where fontTools gives {expected}")

    def test_script_records_of_cyrillic_and_greek(self):
        # Each script's own record, read independently through the same
        # script: EB Garamond has Greek small caps, neither font Cyrillic
        # ones (a T2A variant keeps its Cyrillic letters).
        cases = [(EB_GARAMOND, "grek", 0x03B1, "alpha.sc"), (EB_GARAMOND, "cyrl", 0x0436, None),
                 (LIBERTINE, "cyrl", 0x0436, None), (EB_GARAMOND, "cyrl", ord("a"), "a.sc")]
        for path, script, code, substitute in cases:
            with self.subTest(f"{path.name} {script} U+{code:04X}"):
                reference, font = self.font(path)
                glyph = reference.getBestCmap()[code]
                ours = F.substitutions(font, ["smcp"], script).get(glyph)
                self.assertEqual(ours, substitute)
                self.assertEqual(independent_substitute(reference, glyph, ["smcp"], script), substitute or glyph)

    def test_italic_small_caps_and_swashes(self):
        for path, expected in ((EB_GARAMOND_ITALIC, {"smcp", "swsh"}), (LIBERTINE_ITALIC, {"smcp"})):
            with self.subTest(path.name):
                reference, font = self.font(path)
                self.assertLessEqual(expected, F.features_present(font, "latn"))
                self.assertEqual(F.substitutions(font, ["smcp"], "latn")["a"],
                                 independent_substitute(reference, "a", ["smcp"]))

    def test_features_found_and_default_figures(self):
        for path, suffix in DEFAULT_FIGURES.items():
            with self.subTest(path.name):
                reference, font = self.font(path)
                self.assertTrue({"smcp", "c2sc", "onum", "lnum", "tnum", "pnum", "sups", "sinf"}
                                <= F.features_present(font, "latn"))
                self.assertEqual(F.features_present(font, "cyrl"), F.features_present(font, "latn"))
                widths = [reference["hmtx"][d][0] for d in F.DIGITS]
                self.assertEqual(len(set(widths)) == 1, suffix.startswith("T"))
                maps = {f: F.substitutions(font, [f], "latn") for f in F.FEATURES}
                self.assertEqual(F.figure_style(F.DIGITS, font.widths, maps).suffix, suffix)

    def test_variant_vectors_of_the_t1_encoding_slotwright_writes(self):
        program = slotwright()
        if not program:
            self.skipTest("slotwright is not built (set SLOTWRIGHT)")
        for path in (EB_GARAMOND, LIBERTINE):
            with self.subTest(path.name):
                reference, font = self.font(path)
                with tempfile.TemporaryDirectory() as work:
                    out = Path(work) / "t1.enc"
                    subprocess.run([program, str(path), "-n", "T1", "-o", str(out)], check=True,
                                   capture_output=True)
                    base = enc.parse_encoding_file(out.read_text(encoding="latin-1"), str(out)).slots
                small_caps = F.variant_slots(base, F.substitutions(font, ["smcp"], "latn"), ["smcp"])
                self.assertEqual((small_caps[ord("a")], small_caps[ord("z")]), ("a.sc", "z.sc"))
                self.assertEqual((small_caps[ord("A")], small_caps[ord("1")]), ("A", base[ord("1")]))
                self.assertTrue(F.variant_differs(base, small_caps))
                superiors = F.variant_slots(base, F.substitutions(font, ["sups"], "latn"), ["sups"])
                self.assertEqual(superiors[ord("1")], independent_substitute(reference, "one", ["sups"]))
                # Every slot of the superiors holds a substitute or nothing.
                sups = F.substitutions(font, ["sups"], "latn")
                for slot, glyph in enumerate(superiors):
                    self.assertIn(glyph, (None, sups.get(base[slot])), f"slot {slot:#04x}")
                # Lining figures of a font whose figures are lining already
                # are its base.
                lining = F.variant_slots(base, F.substitutions(font, ["lnum"], "latn"), ["lnum"])
                self.assertEqual(F.variant_differs(base, lining), path == EB_GARAMOND)


# ---------------------------------------------------------------- names (Type 1, AFM)

FIXTURE_AFM_NAMES = """
a b A B Aacute aacute ae AE germandbls one two onesuperior oneinferior a.sc b.sc Aacutesmall AEsmall
Germandblssmall one.lf two.lf oneoldstyle one.tf one.tosf one.sups two.superior a.sc.alt one.sinf
""".split()


def afm_widths(text):
    """glyph name -> WX of the character metrics of an AFM (fontTools' AFM
    reader takes no fractional widths, Latin Modern's have them)."""
    widths = {}
    for line in text.splitlines():
        if line.startswith("C "):
            fields = dict(part.strip().split(None, 1) for part in line.split(";") if part.strip())
            widths[fields["N"]] = float(fields["WX"])
    return widths


class GlyphNameSubstitutions(unittest.TestCase):

    def test_suffixes_and_expert_names(self):
        cases = [
            (["smcp"], {"a": "a.sc", "b": "b.sc", "aacute": "Aacutesmall", "ae": "AEsmall",
                        "germandbls": "Germandblssmall"}),
            (["c2sc"], {"A": "a.sc", "B": "b.sc", "Aacute": "Aacutesmall", "AE": "AEsmall"}),
            (["lnum"], {"one": "one.lf", "two": "two.lf"}),
            (["onum"], {"one": "oneoldstyle"}),
            (["tnum"], {"one": "one.tf"}),
            (["onum", "tnum"], {"one": "one.tosf"}),
            # onesuperior is U+00B9 and oneinferior U+2081, no variants.
            (["sups"], {"one": "one.sups", "two": "two.superior"}),
            (["sinf"], {"one": "one.sinf"}),
            (["swsh"], {}),
        ]
        for feature_list, expected in cases:
            with self.subTest(feature_list):
                self.assertEqual(F.name_substitutions(FIXTURE_AFM_NAMES, feature_list), expected)

    def test_latin_modern_afm(self):
        if not LM_AFM.is_file():
            self.skipTest(f"{LM_AFM} is missing (lmodern)")
        widths = afm_widths(LM_AFM.read_text(encoding="latin-1"))
        names = list(widths)
        cases = [(["onum"], "one.oldstyle"), (["onum", "tnum"], "one.taboldstyle"),
                 (["onum", "pnum"], "one.oldstyle"), (["lnum", "pnum"], "one.prop"),
                 (["lnum", "tnum"], "one"), (["sups"], "one.superior")]
        for feature_list, expected in cases:
            with self.subTest(feature_list):
                self.assertEqual(F.name_substitutions(names, feature_list).get("one", "one"), expected)
        maps = {f: F.name_substitutions(names, [f]) for f in ("onum", "lnum", "tnum", "pnum")}
        self.assertEqual(F.figure_style(F.DIGITS, widths, maps).suffix, "TLF")


# ---------------------------------------------------------------- vectors and figure styles

class VectorsAndFigureStyles(unittest.TestCase):

    def test_variant_slots(self):
        base = ["a", "b", None, "one", "space"]
        sub = {"a": "a.sc", "one": "one.sups"}
        self.assertEqual(F.variant_slots(base, sub, ["smcp"]), ["a.sc", "b", None, "one.sups", "space"])
        for empty in (["sups"], ["sinf"], ["sups", "onum"]):
            self.assertEqual(F.variant_slots(base, sub, empty), ["a.sc", None, None, "one.sups", None])

    def test_variant_differs(self):
        cases = [
            (["a", "b"], ["a", "b"], False),
            (["a", "b"], ["a.sc", "b"], True),
            (["a", "b"], [None, None], False),     # superiors of a font without any
            ([None, "b"], ["x", "b"], True),
        ]
        for base, variant, differs in cases:
            with self.subTest(variant):
                self.assertEqual(F.variant_differs(base, variant), differs)

    def test_figure_style(self):
        digits = F.DIGITS
        equal = {d: 500 for d in digits}
        varied = dict(equal, one=300)
        moved = {d: d + ".x" for d in digits}
        cases = [
            # widths, features that change the figures, old_style, tabular
            (equal, ["onum"], False, True),
            (varied, ["lnum", "tnum"], True, False),
            (varied, ["onum", "lnum"], None, False),   # both change them: not told
            ({}, ["tnum"], None, False),               # no widths: tnum changes them
            ({}, ["pnum", "onum"], False, True),
            ({}, [], None, None),
        ]
        for widths, changing, old_style, tabular in cases:
            with self.subTest(changing=changing, widths=bool(widths)):
                style = F.figure_style(digits, widths, {f: moved for f in changing})
                self.assertEqual((style.old_style, style.tabular), (old_style, tabular))
        self.assertEqual(F.FigureStyle(True, True).suffix, "TOsF")
        self.assertEqual(F.FigureStyle(False, False).suffix, "LF")
        self.assertIsNone(F.FigureStyle(None, True).suffix)
        self.assertIsNone(F.FigureStyle(False, None).suffix)

    def test_compose_is_linear_where_groups_collapse_and_part(self):
        # Everything onto one glyph, then back and forth many times: each
        # step moves the whole group at once.
        glyphs = [f"g{i}" for i in range(20000)]
        steps = [{g: "x" for g in glyphs}] + [{"x": "y"}, {"y": "x"}] * 20000
        # y, never moved before, goes to x in the last step as well.
        self.assertEqual(F.compose(steps), {**{g: "x" for g in glyphs}, "y": "x"})


if __name__ == "__main__":
    unittest.main()
