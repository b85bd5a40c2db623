#!/usr/bin/env python3
"""Unit tests of slotwright-install: the .fd, map and .sty text of a family.

Run: python3 -m unittest test_latex  (in this directory)
"""

import sys
import unittest
from pathlib import Path

sys.dont_write_bytecode = True  # nothing written into the source tree

ROOT = Path(__file__).resolve().parents[2]
TOOL = ROOT / "tools" / "slotwright-install"
sys.path.insert(0, str(ROOT / "installer"))
from slotwright_install import family as families, latex, names as safe_names  # noqa: E402
from fixtures import afm, member, nimbus_family  # noqa: E402


class FdTextTest(unittest.TestCase):
    def test_four_shapes_and_their_stand_ins(self):
        self.assertEqual(latex.fd_text(nimbus_family(), "T1"), "\n".join([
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
        family = families.form_family([
            member("F08", afm("Foo", "Foo 08 Regular"), sizes=(8.0, 0.0, 9.4)),
            member("F12", afm("Foo", "Foo 12 Regular"), sizes=(12.0, 9.5, 120.0)),
            member("F24", afm("Foo", "Foo 24 Regular"), sizes=(24.0, 17.0, 120.0))])
        self.assertIn("\\DeclareFontShape{T2A}{foo}{m}{n}{<-9.5> F08-t2a <9.5-17> F12-t2a <17-> F24-t2a}{}",
                      latex.fd_text(family, "T2A").splitlines())

    def test_lacking_shapes(self):
        # The italic of the same series stands in for the missing upright
        # shape (rather than the bold upright), bx for b.
        family = families.form_family([member("I", afm("Foo", "Foo Italic", angle=-10)),
                                 member("X", afm("Foo", "Foo Bold Extended", "Bold"))])
        lines = latex.fd_text(family, "T1").splitlines()[3:]
        self.assertEqual(lines, [
            "\\DeclareFontShape{T1}{foo}{m}{it}{<-> I-t1}{}",
            "\\DeclareFontShape{T1}{foo}{bx}{n}{<-> X-t1}{}",
            "\\DeclareFontShape{T1}{foo}{m}{sl}{<-> ssub * foo/m/it}{}",
            "\\DeclareFontShape{T1}{foo}{b}{n}{<-> ssub * foo/bx/n}{}",
            "\\DeclareFontShape{T1}{foo}{m}{n}{<-> ssub * foo/m/it}{}",
        ])

    def test_typewriter_breaks_no_words(self):
        family = families.form_family([member("M", afm("Foo Mono", "Foo Mono Regular", fixed=True))])
        self.assertIn("\\DeclareFontFamily{OT1}{foomono}{\\hyphenchar\\font=-1}", latex.fd_text(family, "OT1"))

    def test_file_names_follow_latex(self):
        # LaTeX lower-cases encoding and family together: t2acmuserif.fd
        family = families.form_family([member("A", afm("CMU Serif", "CMU Serif Roman"))])
        self.assertEqual([safe_names.fd_file_name(family, e) for e in ("T2A", "OT1TT", "LGR")],
                         ["t2acmuserif.fd", "ot1ttcmuserif.fd", "lgrcmuserif.fd"])


class MapAndPackageTest(unittest.TestCase):
    def test_map_lines(self):
        family = nimbus_family()
        regular = family.members[0]
        self.assertEqual(latex.map_line(regular, "T1", "NimbusRoman-RegularT1"),
                         'NimbusRoman-Regular-t1-raw NimbusRoman-Regular " NimbusRoman-RegularT1 ReEncodeFont " '
                         "<NimbusRoman-Regular-t1.enc <NimbusRoman-Regular.pfb")
        truetype = member("cmunrm", afm("CMU Serif", "CMU Serif Roman", font_name="CMUSerif-Roman"), kind="truetype")
        families.form_family([truetype])
        self.assertEqual(latex.map_line(truetype, "T2A", "cmunrmT2A"), "cmunrm-t2a-raw <cmunrm-t2a.enc <cmunrm.ttf")
        cff = member("EBGaramond12-Regular", afm("EB Garamond", "EB Garamond 12 Regular"), kind="cff")
        families.form_family([cff])
        self.assertTrue(latex.map_line(cff, "T1", "V").endswith("<EBGaramond12-Regular-t1.enc <EBGaramond12-Regular.pfb"))

    def test_map_text_has_a_line_per_font_and_encoding(self):
        family = nimbus_family()
        names = {(m.base, e): f"{m.base}{e}" for m in family.members for e in ("T1", "TS1")}
        lines = latex.map_text(family, ["T1", "TS1"], names).splitlines()
        self.assertTrue(lines[0].startswith("% nimbusroman.map"))
        self.assertEqual([l.split()[0] for l in lines[1:]],
                         [f"NimbusRoman-{s}-{e}-raw" for s in ("Regular", "Italic", "Bold", "BoldItalic")
                          for e in ("t1", "ts1")])

    def test_package(self):
        text = latex.sty_text(nimbus_family(), ["T1", "TS1"], 9)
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
        self.assertNotIn("DeclareEncodingSubset", latex.sty_text(nimbus_family(), ["T1"], None))


if __name__ == "__main__":
    unittest.main()
