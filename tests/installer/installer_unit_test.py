#!/usr/bin/env python3
"""Unit tests of slotwright-install: series and shape from a font's own data,
the grouping into one family, the .fd, map and .sty text, the coverage
report's reading and the choice of encodings, the AFM afm2tfm reads, Type 1
forms, the sfnt reader on small fonts made here with fontTools, and the
command line's statuses.

Run: python3 -m unittest installer_unit_test  (in this directory)
"""

import importlib.machinery
import importlib.util
import io
import os
import struct
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

sys.dont_write_bytecode = True  # nothing written into the source tree

TOOL = Path(__file__).resolve().parents[2] / "tools" / "slotwright-install"
_loader = importlib.machinery.SourceFileLoader("slotwright_install", str(TOOL))
_spec = importlib.util.spec_from_loader(_loader.name, _loader)
si = importlib.util.module_from_spec(_spec)
_loader.exec_module(si)

try:
    from fontTools.feaLib.builder import addOpenTypeFeaturesFromString
    from fontTools.fontBuilder import FontBuilder
    from fontTools.pens.t2CharStringPen import T2CharStringPen
    from fontTools.pens.ttGlyphPen import TTGlyphPen
    from fontTools.ttLib import newTable
    from fontTools.ttLib.tables._k_e_r_n import KernTable_format_0
    HAVE_FONTTOOLS = True
except ImportError:
    HAVE_FONTTOOLS = False


def afm(family, full, weight="Regular", angle=0, font_name=None, fixed=False):
    """The header lines of an AFM file that the installer reads."""
    lines = ["StartFontMetrics 2.0"]
    if font_name:
        lines.append(f"FontName {font_name}")
    if full is not None:
        lines.append(f"FullName {full}")
    if family is not None:
        lines.append(f"FamilyName {family}")
    lines += [f"Weight {weight}", f"ItalicAngle {angle}", f"IsFixedPitch {'true' if fixed else 'false'}",
              "StartCharMetrics 1", "C 65 ; WX 600 ; N A ;", "EndCharMetrics", "EndFontMetrics"]
    return "\n".join(lines) + "\n"


def member(stem, afm_text, sizes=None, kind="type1"):
    facts = si.StyleFacts()
    si.apply_afm_header(facts, si.afm_header(afm_text))
    return si.Member(stem, facts, kind, sizes=sizes)


def nimbus_family():
    return si.form_family([
        member("NimbusRoman-Regular", afm("Nimbus Roman", "Nimbus Roman Regular", font_name="NimbusRoman-Regular")),
        member("NimbusRoman-Italic", afm("Nimbus Roman", "Nimbus Roman Italic", angle=-15, font_name="NimbusRoman-Italic")),
        member("NimbusRoman-Bold", afm("Nimbus Roman", "Nimbus Roman Bold", "Bold", font_name="NimbusRoman-Bold")),
        member("NimbusRoman-BoldItalic", afm("Nimbus Roman", "Nimbus Roman Bold Italic", "Bold", -15,
                                             font_name="NimbusRoman-BoldItalic")),
    ])


def series_shapes(family):
    return {m.stem: f"{m.series}/{m.shape}" for m in family.members}


class StyleDetectionTest(unittest.TestCase):
    # (case, [(stem, AFM header)], {stem: series/shape})
    CASES = [
        ("URW's four", [("R", afm("Nimbus Roman", "Nimbus Roman Regular")),
                        ("I", afm("Nimbus Roman", "Nimbus Roman Italic", angle=-15)),
                        ("B", afm("Nimbus Roman", "Nimbus Roman Bold", "Bold")),
                        ("BI", afm("Nimbus Roman", "Nimbus Roman Bold Italic", "Bold", -15))],
         {"R": "m/n", "I": "m/it", "B": "b/n", "BI": "b/it"}),
        # Computer Modern's bold is extended; the italic's Weight says Medium,
        # its name says only Italic: the regular weight.
        ("bold extended", [("rm", afm("CMU Serif", "CMU Serif Roman", "Medium")),
                           ("ti", afm("CMU Serif", "CMU Serif Italic", "Medium", -14)),
                           ("bx", afm("CMU Serif", "CMU Serif Bold Extended Roman", "Bold")),
                           ("rb", afm("CMU Serif", "CMU Serif BoldNonextended", "Bold"))],
         {"rm": "m/n", "ti": "m/it", "bx": "bx/n", "rb": "b/n"}),
        ("weights and widths written together or apart",
         [("a", afm("Foo Sans", "Foo Sans SemiBold Condensed Oblique")),
          ("b", afm("Foo Sans", "Foo Sans Extra Light")),
          ("c", afm("Foo Sans", "Foo Sans ExtraLight Italic")),
          ("d", afm("Foo Sans", "Foo Sans Light Expanded")),
          ("e", afm("Foo Sans", "Foo Sans Black")),
          ("f", afm("Foo Sans", "Foo Sans Thin")),
          ("g", afm("Foo Sans", "Foo Sans Heavy Narrow"))],
         {"a": "sbc/sl", "b": "el/n", "c": "el/it", "d": "lx/n", "e": "ub/n", "f": "ul/n", "g": "ebc/n"}),
        ("names without style words: Weight and slant decide",
         [("x", afm("Foo", "Foo", "Bold", -12)), ("y", afm("Foo", None, "Book"))],
         {"x": "b/it", "y": "m/n"}),
        ("the PostScript name's style part",
         [("x", afm(None, None, "", font_name="Foo-BoldItalic")), ("y", afm(None, None, "", font_name="Foo-Regular"))],
         {"x": "b/it", "y": "m/n"}),
        ("upright italic and small capitals",
         [("u", afm("Foo", "Foo Upright Italic")), ("s", afm("Foo", "Foo Small Caps")),
          ("t", afm("Foo", "Foo Italic Small Caps", angle=-10)), ("r", afm("Foo", "Foo Regular"))],
         {"u": "m/ui", "s": "m/sc", "t": "m/scit", "r": "m/n"}),
        ("medium beside a regular", [("r", afm("Foo", "Foo Regular")), ("m", afm("Foo", "Foo Medium"))],
         {"r": "m/n", "m": "mb/n"}),
        ("medium as the lightest", [("m", afm("Foo", "Foo Medium")), ("b", afm("Foo", "Foo Bold"))],
         {"m": "m/n", "b": "b/n"}),
        # The family name may hold style words of its own.
        ("family name with a width word", [("n", afm("Nimbus Sans Narrow", "Nimbus Sans Narrow Bold Oblique", "Bold", -12))],
         {"n": "b/sl"}),
    ]

    def test_cases(self):
        for name, fonts, expected in self.CASES:
            with self.subTest(name):
                family = si.form_family([member(stem, text) for stem, text in fonts])
                self.assertEqual(series_shapes(family), expected)

    def test_words(self):
        self.assertEqual(si.split_words("BoldItalic-Cond_12pt"), ["bold", "italic", "cond", "12", "pt"])
        self.assertEqual(si.style_words("Semi Bold"), [("weight", 600)])
        self.assertEqual(si.style_words("SemiBoldItalic"), [("weight", 600), ("shape", "it")])
        self.assertEqual(si.without_family("EB Garamond 12 Bold", "EB Garamond"), "12 bold")

    def test_sfnt_classes_without_words(self):
        facts = si.StyleFacts(family="Foo", full_name="Foo", weight_class=600, width_class=3, italic_flag=True)
        self.assertEqual(si.detect_style(facts), (600, "c", "it"))

    def test_series_composition(self):
        for weight, width, series in [("m", "m", "m"), ("b", "m", "b"), ("m", "c", "c"), ("b", "x", "bx"),
                                      ("sb", "c", "sbc")]:
            self.assertEqual(si.nfss_series(weight, width), series)
        self.assertEqual([si.nfss_weight(w) for w in (100, 250, 400, 450, 700, 950)], ["ul", "el", "m", "m", "b", "ub"])


class FamilyTest(unittest.TestCase):
    def test_two_families_are_refused(self):
        fonts = [member("A", afm("Nimbus Roman", "Nimbus Roman Regular")),
                 member("B", afm("Nimbus Sans", "Nimbus Sans Regular"))]
        with self.assertRaises(si.InstallError) as caught:
            si.form_family(fonts)
        self.assertEqual(caught.exception.status, si.NOT_ONE_FAMILY)
        self.assertIn("Nimbus Roman: A", caught.exception.message)
        self.assertIn("Nimbus Sans: B", caught.exception.message)
        self.assertIn("--family", caught.exception.message)

    def test_family_option_joins_and_names(self):
        fonts = [member("A", afm("Nimbus Roman", "Nimbus Roman Regular")),
                 member("B", afm("Nimbus Sans", "Nimbus Sans Bold", "Bold"))]
        family = si.form_family(fonts, family_name="My Nimbus")
        self.assertEqual((family.name, family.display), ("mynimbus", "My Nimbus"))
        self.assertEqual(series_shapes(family), {"A": "m/n", "B": "b/n"})
        for bad in ("", "$$", "a{b}"):
            with self.subTest(bad), self.assertRaises(si.InstallError) as caught:
                si.form_family([member("A", afm("Foo", "Foo Regular"))], family_name=bad)
            self.assertEqual(caught.exception.status, si.NOT_ONE_FAMILY)

    def test_family_name_from_the_fonts(self):
        family = nimbus_family()
        self.assertEqual((family.name, family.display, family.role), ("nimbusroman", "Nimbus Roman", "rm"))
        self.assertEqual(si.form_family([member("S", afm("Foo Sans", "Foo Sans Regular"))]).role, "sf")
        self.assertEqual(si.form_family([member("M", afm("Foo Mono", "Foo Mono Regular", fixed=True))]).role, "tt")

    def test_two_fonts_of_one_shape_are_refused(self):
        fonts = [member("A", afm("Foo", "Foo Regular")), member("B", afm("Foo", "Foo Book"))]
        with self.assertRaises(si.InstallError) as caught:
            si.form_family(fonts)
        self.assertEqual(caught.exception.status, si.NOT_ONE_FAMILY)
        self.assertIn("A and B are all m/n", caught.exception.message)

    def test_optical_sizes_share_a_shape(self):
        fonts = [member("F12", afm("Foo", "Foo 12 Regular"), sizes=(12.0, 9.5, 120.0)),
                 member("F08", afm("Foo", "Foo 08 Regular"), sizes=(8.0, 0.0, 9.4))]
        family = si.form_family(fonts)
        self.assertEqual([m.stem for m in family.shapes()[("m", "n")]], ["F08", "F12"])
        same = [member("F12", afm("Foo", "Foo 12 Regular"), sizes=(12.0, 9.5, 120.0)),
                member("G12", afm("Foo", "Foo 12 Book"), sizes=(12.0, 9.5, 120.0))]
        with self.assertRaises(si.InstallError):
            si.form_family(same)

    def test_overrides(self):
        fonts = [member("Foo-Regular", afm("Foo", "Foo Regular", font_name="Foo-Regular")),
                 member("Foo-Book", afm("Foo", "Foo Book", font_name="Foo-Book"))]
        family = si.form_family(fonts, series_overrides=["Foo-Book=l"], shape_overrides=["foo-regular=sl"])
        self.assertEqual(series_shapes(family), {"Foo-Regular": "m/sl", "Foo-Book": "l/n"})
        for series, shapes, phrase in [(["Bar=b"], [], "names no font"), (["Foo-Book=Bold!"], [], "give FONT=SERIES"),
                                       ([], ["Foo-Book"], "give FONT=SHAPE")]:
            with self.subTest(series + shapes), self.assertRaises(si.InstallError) as caught:
                si.form_family([member("Foo-Regular", afm("Foo", "Foo Regular")),
                                member("Foo-Book", afm("Foo", "Foo Book"))], None, series, shapes)
            self.assertEqual(caught.exception.status, si.NOT_ONE_FAMILY)
            self.assertIn(phrase, caught.exception.message)

    def test_tex_names(self):
        self.assertEqual(si.tex_name("My Font_Bold (v2)"), "My-Font-Bold-v2")
        self.assertEqual(si.tex_name("cmunrm"), "cmunrm")
        with self.assertRaises(si.InstallError):
            si.form_family([member("A b", afm("Foo", "Foo Regular")), member("A-b", afm("Foo", "Foo Bold"))])


class FdTextTest(unittest.TestCase):
    def test_four_shapes_and_their_stand_ins(self):
        self.assertEqual(si.fd_text(nimbus_family(), "T1"), "\n".join([
            "%% t1nimbusroman.fd: Nimbus Roman in T1, written by slotwright-install.",
            "\\ProvidesFile{t1nimbusroman.fd}[2026/12/01 v1.05 Nimbus Roman in T1 (slotwright-install)]",
            "\\DeclareFontFamily{T1}{nimbusroman}{}",
            "\\DeclareFontShape{T1}{nimbusroman}{m}{n}{<-> NimbusRoman-Regular-t1}{}",
            "\\DeclareFontShape{T1}{nimbusroman}{m}{it}{<-> NimbusRoman-Italic-t1}{}",
            "\\DeclareFontShape{T1}{nimbusroman}{b}{n}{<-> NimbusRoman-Bold-t1}{}",
            "\\DeclareFontShape{T1}{nimbusroman}{b}{it}{<-> NimbusRoman-BoldItalic-t1}{}",
            "\\DeclareFontShape{T1}{nimbusroman}{m}{sl}{<-> ssub * nimbusroman/m/it}{}",
            "\\DeclareFontShape{T1}{nimbusroman}{b}{sl}{<-> ssub * nimbusroman/b/it}{}",
            "\\DeclareFontShape{T1}{nimbusroman}{bx}{n}{<-> ssub * nimbusroman/b/n}{}",
            "\\DeclareFontShape{T1}{nimbusroman}{bx}{it}{<-> ssub * nimbusroman/b/it}{}",
            "\\DeclareFontShape{T1}{nimbusroman}{bx}{sl}{<-> ssub * nimbusroman/b/sl}{}",
        ]) + "\n")

    def test_optical_sizes(self):
        family = si.form_family([
            member("F08", afm("Foo", "Foo 08 Regular"), sizes=(8.0, 0.0, 9.4)),
            member("F12", afm("Foo", "Foo 12 Regular"), sizes=(12.0, 9.5, 120.0)),
            member("F24", afm("Foo", "Foo 24 Regular"), sizes=(24.0, 17.0, 120.0))])
        self.assertIn("\\DeclareFontShape{T2A}{foo}{m}{n}{<-9.5> F08-t2a <9.5-17> F12-t2a <17-> F24-t2a}{}",
                      si.fd_text(family, "T2A").splitlines())

    def test_lacking_shapes(self):
        # The italic of the same series stands in for the missing upright
        # shape (rather than the bold upright), bx for b.
        family = si.form_family([member("I", afm("Foo", "Foo Italic", angle=-10)),
                                 member("X", afm("Foo", "Foo Bold Extended", "Bold"))])
        lines = si.fd_text(family, "T1").splitlines()[3:]
        self.assertEqual(lines, [
            "\\DeclareFontShape{T1}{foo}{m}{it}{<-> I-t1}{}",
            "\\DeclareFontShape{T1}{foo}{bx}{n}{<-> X-t1}{}",
            "\\DeclareFontShape{T1}{foo}{m}{sl}{<-> ssub * foo/m/it}{}",
            "\\DeclareFontShape{T1}{foo}{b}{n}{<-> ssub * foo/bx/n}{}",
            "\\DeclareFontShape{T1}{foo}{m}{n}{<-> ssub * foo/m/it}{}",
        ])

    def test_typewriter_breaks_no_words(self):
        family = si.form_family([member("M", afm("Foo Mono", "Foo Mono Regular", fixed=True))])
        self.assertIn("\\DeclareFontFamily{OT1}{foomono}{\\hyphenchar\\font=-1}", si.fd_text(family, "OT1"))

    def test_file_names_follow_latex(self):
        # LaTeX lower-cases encoding and family together: t2acmuserif.fd
        family = si.form_family([member("A", afm("CMU Serif", "CMU Serif Roman"))])
        self.assertEqual([si.fd_file_name(family, e) for e in ("T2A", "OT1TT", "LGR")],
                         ["t2acmuserif.fd", "ot1ttcmuserif.fd", "lgrcmuserif.fd"])


class MapAndPackageTest(unittest.TestCase):
    def test_map_lines(self):
        family = nimbus_family()
        regular = family.members[0]
        self.assertEqual(si.map_line(regular, "T1", "NimbusRoman-RegularT1"),
                         'NimbusRoman-Regular-t1-raw NimbusRoman-Regular " NimbusRoman-RegularT1 ReEncodeFont " '
                         "<NimbusRoman-Regular-t1.enc <NimbusRoman-Regular.pfb")
        truetype = member("cmunrm", afm("CMU Serif", "CMU Serif Roman", font_name="CMUSerif-Roman"), kind="truetype")
        si.form_family([truetype])
        self.assertEqual(si.map_line(truetype, "T2A", "cmunrmT2A"), "cmunrm-t2a-raw <cmunrm-t2a.enc <cmunrm.ttf")
        cff = member("EBGaramond12-Regular", afm("EB Garamond", "EB Garamond 12 Regular"), kind="cff")
        si.form_family([cff])
        self.assertTrue(si.map_line(cff, "T1", "V").endswith("<EBGaramond12-Regular-t1.enc <EBGaramond12-Regular.pfb"))

    def test_map_text_has_a_line_per_font_and_encoding(self):
        family = nimbus_family()
        names = {(m.base, e): f"{m.base}{e}" for m in family.members for e in ("T1", "TS1")}
        lines = si.map_text(family, ["T1", "TS1"], names).splitlines()
        self.assertTrue(lines[0].startswith("% nimbusroman.map"))
        self.assertEqual([l.split()[0] for l in lines[1:]],
                         [f"NimbusRoman-{s}-{e}-raw" for s in ("Regular", "Italic", "Bold", "BoldItalic")
                          for e in ("t1", "ts1")])

    def test_package(self):
        text = si.sty_text(nimbus_family(), ["T1", "TS1"], 9)
        for line in ("\\ProvidesPackage{nimbusroman}[2026/12/01 v1.05 Nimbus Roman (slotwright-install)]",
                     "\\@namedef{nimbusroman@role}{rm}",
                     "\\DeclareOption{sf}{\\@namedef{nimbusroman@role}{sf}}",
                     "\\expandafter\\renewcommand\\csname\\@nameuse{nimbusroman@role}default\\endcsname{nimbusroman}",
                     "\\@ifundefined{nimbusromanfamily}{\\@namedef{nimbusromanfamily}{\\fontfamily{nimbusroman}"
                     "\\selectfont}}{\\PackageWarningNoLine{nimbusroman}{\\string\\nimbusromanfamily\\space is "
                     "defined already and is left as it is}}",
                     "  \\ifnum\\pdfoutput>0 \\pdfmapfile{=nimbusroman.map}\\fi",
                     "  \\DeclareEncodingSubset{TS1}{nimbusroman}{9}"):
            self.assertIn(line, text.splitlines())
        self.assertNotIn("DeclareEncodingSubset", si.sty_text(nimbus_family(), ["T1"], None))

    def test_ts1_subset(self):
        full = ["a"] * 256
        self.assertEqual(si.ts1_subset([full]), 0)
        for slot, number in ((191, 8), (21, 9), (79, 2), (60, 3)):
            lacking = list(full)
            lacking[slot] = ".notdef"
            with self.subTest(slot=slot):
                self.assertEqual(si.ts1_subset([full, lacking]), number)


class CoverageTest(unittest.TestCase):
    REPORT = ("encoding\tslots\tfont\tlookalike\tempty\n"
              "LO1\t127\t120\t0\t7\n"
              "T1\t256\t243\t2\t11\n"
              "T2A\t256\t60\t38\t158\n"
              "TS1\t134\t121\t0\t13\n"
              "KOI8-R\t128\t128\t0\t0\n")

    def test_parse(self):
        rows = si.parse_coverage(self.REPORT)
        self.assertEqual(rows["T1"], (256, 243, 2, 11))
        self.assertEqual(len(rows), 5)
        # By the header's names, whatever their order and whatever else is there.
        shuffled = "empty\tnote\tencoding\tfont\tslots\tlookalike\n11\tx\tt1\t243\t256\t2\n\nslot\tcode\n0\t1\n"
        self.assertEqual(si.parse_coverage(shuffled), {"T1": (256, 243, 2, 11)})

    def test_bad_reports(self):
        for text in ("", "encoding\tslots\tfont\tempty\nT1\t256\t243\t13\n",
                     "encoding\tslots\tfont\tlookalike\tempty\nT1\t256\t243\t2\t10\n",
                     "encoding\tslots\tfont\tlookalike\tempty\nT1\t256\tmany\t2\t11\n",
                     "encoding\tslots\tfont\tlookalike\tempty\n"):
            with self.subTest(text=text), self.assertRaises(ValueError):
                si.parse_coverage(text)

    def test_choice(self):
        order = ["LO1", "T1", "T2A", "TS1", "KOI8-R"]
        rows = si.parse_coverage(self.REPORT)
        chosen, reasons = si.choose_encodings({"Foo-Regular": rows}, order, 90)
        # 243/256 = 94.9% and 121/134 = 90.3%; T2A's look-alikes do not count;
        # the code page is never a candidate.
        self.assertEqual(chosen, ["LO1", "T1", "TS1"])
        self.assertEqual([r[0] for r in reasons], ["LO1", "T1", "T2A", "TS1"])
        self.assertEqual(reasons[2][2], "Foo-Regular fills 60 of 256 slots with its own glyphs (23.4%), below 90%")
        # Exactly at the threshold counts.
        self.assertEqual(si.choose_encodings({"F": rows}, ["TS1"], 100 * 121 / 134)[0], ["TS1"])
        # The regular font decides; the others that fall short are named.
        bold = dict(rows, T1=(256, 100, 0, 156))
        chosen, reasons = si.choose_encodings({"Foo-Regular": rows, "Foo-Bold": bold}, order, 90, ["Foo-Regular"])
        self.assertEqual(chosen, ["LO1", "T1", "TS1"])
        self.assertEqual(dict((r[0], r[2]) for r in reasons)["T1"],
                         "Foo-Regular fills 243 of 256 slots with its own glyphs (94.9%); Foo-Bold only 100 (39.1%)")
        # Without deciding fonts the weakest of all decides.
        chosen, reasons = si.choose_encodings({"Foo-Regular": rows, "Foo-Bold": bold}, order, 90)
        self.assertEqual(chosen, ["LO1", "TS1"])
        self.assertIn("Foo-Bold fills 100 of 256", dict((r[0], r[2]) for r in reasons)["T1"])
        # An encoding LaTeX cannot load is never chosen.
        chosen, reasons = si.choose_encodings({"F": rows}, order, 90, latex_knows=lambda e: e != "LO1")
        self.assertEqual((chosen, reasons[0]), (["T1", "TS1"], ("LO1", False, "LaTeX has no lo1enc.def here")))
        # A font without a line for the encoding.
        chosen, reasons = si.choose_encodings({"F": {"T1": (256, 250, 0, 6)}}, ["T1", "T2A"], 90)
        self.assertEqual((chosen, reasons[1]), (["T1"], ("T2A", False, "F has no coverage line for it")))


class AfmTest(unittest.TestCase):
    def test_metrics_text(self):
        source = ("StartFontMetrics 2.0\nComment Converted at Mon Dec 1 2026\nFontName Foo\nStartCharMetrics 3\n"
                  "C 102 ; WX 300 ; N f ; B 0 0 1 1 ; L i fi ; L l fl ;\nC 105 ; WX 250 ; N i ;\n"
                  "C -1 ; WX 550 ; N fi ;\nEndCharMetrics\nEndFontMetrics\n")
        self.assertEqual(si.afm_for_metrics(source, [("f", "i", -20)]),
                         "StartFontMetrics 2.0\nFontName Foo\nStartCharMetrics 3\n"
                         "C 102 ; WX 300 ; N f ; B 0 0 1 1 ;\nC 105 ; WX 250 ; N i ;\n"
                         "C -1 ; WX 550 ; N fi ;\nEndCharMetrics\n"
                         "StartKernData\nStartKernPairs 1\nKPX f i -20\nEndKernPairs\nEndKernData\nEndFontMetrics\n")
        self.assertEqual(si.afm_glyph_names(source), ["f", "i", "fi"])
        self.assertEqual(si.afm_header(source), {"FontName": "Foo"})

    def test_encoding_vector(self):
        text = "% LIGKERN f i =: fi ;\n/FooT1 [\n" + "".join(f"/g{i}\n" for i in range(255)) + "/.notdef\n] def\n"
        name, vector = si.read_vector(text)
        self.assertEqual((name, len(vector), vector[0], vector[255]), ("FooT1", 256, "g0", ".notdef"))


class Type1Test(unittest.TestCase):
    CLEAR = b"%!PS-AdobeFont-1.0: Foo 001\n/FontName /Foo def\ncurrentfile eexec\r\n"
    BINARY = bytes(range(200, 256)) + b"\x00\x01\x02"
    TRAILER = b"\n" + (b"0" * 64 + b"\n") * 8 + b"cleartomark\n"

    def test_forms(self):
        raw = self.CLEAR + self.BINARY + self.TRAILER
        self.assertEqual(si.type1_kind(raw), "raw")
        self.assertEqual(si.type1_kind(self.CLEAR + b"a1b2c3d4e5f60718293a4b5c6d7e8f90\n" + self.TRAILER), "pfa")
        self.assertEqual(si.type1_kind(b"\x80\x01\x10\x00\x00\x00%!PS"), "pfb")
        self.assertIsNone(si.type1_kind(b"StartFontMetrics 2.0\n"))

    def test_raw_to_pfb(self):
        pfb = si.raw_type1_to_pfb(self.CLEAR + self.BINARY + self.TRAILER)
        segments, i = [], 0
        while pfb[i + 1] != 3:
            length = struct.unpack("<I", pfb[i + 2:i + 6])[0]
            segments.append((pfb[i + 1], pfb[i + 6:i + 6 + length]))
            i += 6 + length
        self.assertEqual(pfb[i:], b"\x80\x03")
        self.assertEqual(segments, [(1, self.CLEAR), (2, self.BINARY), (1, self.TRAILER)])
        with self.assertRaises(ValueError):
            si.raw_type1_to_pfb(b"%!PS-AdobeFont-1.0: Foo\nno encrypted part\n")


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
               italic_angle=0.0, fixed=False):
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
    builder.setupPost(italicAngle=italic_angle, isFixedPitch=int(fixed))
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
        font = si.SfntFont(build_font(self.NAMES, units=2000, features=self.KERN))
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
        font = si.SfntFont(build_font(self.NAMES, features=features))
        self.assertEqual(font.kerning(self.NAMES, {"A", "V", "o"}), [("A", "V", -80), ("A", "o", -5)])

    def test_kern_table_without_gpos(self):
        font = si.SfntFont(build_font(self.NAMES, kern_table={("A", "V"): -90, ("T", "o"): -40}))
        self.assertEqual(font.kerning(self.NAMES, {"A", "V", "T", "o"}), [("A", "V", -90), ("T", "o", -40)])

    def test_design_size(self):
        self.assertEqual(si.SfntFont(build_font(self.NAMES, features=self.KERN)).design_size_range(), (10.0, 8.0, 14.0))
        self.assertIsNone(si.SfntFont(build_font(self.NAMES)).design_size_range())

    def test_cff_glyph_names(self):
        font = si.SfntFont(build_font(self.NAMES, cff=True))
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
            found = si.read_member(path, None)
        self.assertEqual((found.kind, found.facts.family, found.facts.subfamily, found.facts.font_name),
                         ("truetype", "Test", "SemiBold Condensed Italic", "TestSans-SemiBoldCondensedItalic"))
        self.assertEqual((found.facts.weight_class, found.facts.width_class, found.facts.italic_angle,
                          found.facts.italic_flag, found.facts.fixed_pitch), (600, 3, -11.5, True, True))
        self.assertEqual(series_shapes(si.form_family([found])), {"TestSans-SemiBoldCondensedItalic": "sbc/it"})

    def test_damaged_fonts(self):
        good = build_font(self.NAMES, features=self.KERN)
        for name, data in [("empty", b""), ("collection", b"ttcf" + good[4:]), ("web font", b"wOFF" + good[4:]),
                           ("cut short", good[:40]), ("not a font", b"StartFontMetrics 2.0\n" * 10)]:
            with self.subTest(name), tempfile.TemporaryDirectory() as scratch:
                path = Path(scratch) / "Bad.ttf"
                path.write_bytes(data)
                with self.assertRaises(si.InstallError) as caught:
                    si.read_member(path, None)
                self.assertEqual(caught.exception.status, si.BAD_FONT)
                self.assertTrue(caught.exception.message.startswith(f"{path} "), caught.exception.message)
        # Truncated tables inside: read errors, never a crash.
        for cut in range(200, len(good), 97):
            damaged = good[:cut] + bytes(len(good) - cut)
            try:
                font = si.SfntFont(damaged)
                font.kerning(self.NAMES, set(self.NAMES))
                font.design_size_range()
                font.names()
            except si.FontFormatError:
                pass


class CommandLineTest(unittest.TestCase):
    """Statuses the installer gives before it runs any tool."""

    def run_installer(self, arguments, cwd, env=None):
        full = dict(os.environ, SLOTWRIGHT=os.environ.get("SLOTWRIGHT", "/bin/true"))
        full.update(env or {})
        result = subprocess.run([sys.executable, str(TOOL)] + arguments, cwd=cwd, env=full,
                                capture_output=True, text=True)
        return result.returncode, result.stdout, result.stderr

    def test_statuses(self):
        with tempfile.TemporaryDirectory() as scratch:
            Path(scratch, "Foo-Regular.afm").write_text(afm("Foo", "Foo Regular", font_name="Foo-Regular"))
            Path(scratch, "Bar-Regular.afm").write_text(afm("Bar", "Bar Regular", font_name="Bar-Regular"))
            Path(scratch, "notes.txt").write_text("text\n")
            cases = [
                ([], si.USAGE, "no font files given"),
                (["--frobnicate", "Foo-Regular.afm"], si.USAGE, "unrecognized arguments"),
                (["--threshold", "0", "Foo-Regular.afm"], si.USAGE, "--threshold 0"),
                (["--user", "--texmf", "x", "Foo-Regular.afm"], si.USAGE, "exclude each other"),
                (["Missing.afm"], si.BAD_FONT, "Missing.afm is not found"),
                (["notes.txt"], si.BAD_FONT, "not a font file this installer takes"),
                (["Foo-Regular.afm", "Bar-Regular.afm"], si.NOT_ONE_FAMILY, "belong to 2 families"),
            ]
            for arguments, status, phrase in cases:
                with self.subTest(arguments=arguments):
                    got, out, err = self.run_installer(arguments, scratch)
                    self.assertEqual(got, status, err)
                    self.assertEqual(len(err.splitlines()), 1, err)
                    self.assertTrue(err.startswith("slotwright-install: ") and phrase in err, err)
            got, out, err = self.run_installer(["Foo-Regular.afm"], scratch, {"SLOTWRIGHT": "", "PATH": "/nonexistent"})
            self.assertEqual(got, si.MISSING_PROGRAM, err)
            got, out, err = self.run_installer(["--help"], scratch)
            self.assertEqual((got, err), (0, ""))
            self.assertIn("usage: slotwright-install [options] FONTFILE...", out)

    def test_encoding_lists(self):
        known = ["OT1", "T1", "TS1", "T2A", "KOI8-R", "ISO1"]
        self.assertEqual(si.parse_encoding_list(["t1,TS1", "T1", "t2a"], known), ["T1", "TS1", "T2A"])
        for text, phrase in (("T9", "unknown encoding T9"), ("koi8-r", "KOI8-R is a code page"), (",", "names no encoding")):
            with self.subTest(text), self.assertRaises(si.InstallError) as caught:
                si.parse_encoding_list([text], known)
            self.assertEqual(caught.exception.status, si.BAD_ENCODINGS)
            self.assertIn(phrase, caught.exception.message)

    def test_pairing(self):
        with tempfile.TemporaryDirectory() as scratch:
            folder = Path(scratch)
            for name in ("Foo-Regular.afm", "Foo-Regular.pfb", "Foo-Bold.AFM", "Foo-Bold.t1", "Solo.afm", "Face.ttf",
                         "Face.afm"):
                (folder / name).write_bytes(b"x")
            pairs = si.pair_inputs([str(folder / n) for n in ("Foo-Regular.pfb", "Foo-Bold.t1", "Solo.afm", "Face.ttf")])
            self.assertEqual([(f.name if f else None, a.name if a else None) for f, a in pairs],
                             [("Foo-Regular.pfb", "Foo-Regular.afm"), ("Foo-Bold.t1", "Foo-Bold.AFM"),
                              (None, "Solo.afm"), ("Face.ttf", None)])
            pairs = si.pair_inputs([str(folder / "Face.afm")])
            self.assertEqual([(f.name, a.name) for f, a in pairs], [("Face.ttf", "Face.afm")])


if __name__ == "__main__":
    unittest.main()
