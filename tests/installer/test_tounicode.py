#!/usr/bin/env python3
"""Tests of the ToUnicode lines (installer/slotwright_install/tounicode.py).

The lines and the engine switch, hostile glyph names, the raw fonts a
look-alike needs; then pdfLaTeX on DejaVu Serif in T2A with Cyrillic A
forced onto the Latin A glyph: the raw TFM from ttf2afm and afm2tfm, a
second copy of it under another name with its own map line, a virtual font
made by vptovf from a VPL written here that sets the look-alike slot from
the copy, and pdftotext reading back exactly the text typed. Without the
second raw font the same document gives a Latin A: the reason it exists.
The block also goes through plain pdfTeX and LuaLaTeX.

Run: python3 -m unittest test_tounicode  (in this directory; SLOTWRIGHT
names the built program, else build/slotwright of the source tree is taken)
"""

import re
import shutil
import sys
import tempfile
import unittest
from pathlib import Path

sys.dont_write_bytecode = True
SOURCE = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(SOURCE / "installer"))

from tex_tools import slotwright, have, run  # noqa: E402
from slotwright_install import tounicode  # noqa: E402

DEJAVU_SERIF = Path("/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf")
CYRILLIC_A_SLOT = 0xC0





class TextTest(unittest.TestCase):
    def test_utf16_hex(self):
        cases = [("A", "0041"), ("fi", "0066 0069"), ("SS", "0053 0053"), ("\u0410", "0410"),
                 ("\U0001D400", "D835 DC00"), ("\U00010000", "D800 DC00"), ("\U0010FFFF", "DBFF DFFF"),
                 ("", None), ("\ud800", None), ("a\udc00", None)]
        for text, expected in cases:
            with self.subTest(text=text):
                self.assertEqual(tounicode.utf16_hex(text), expected)


    def test_slot_text(self):
        cases = [([0x41], "A"), ([0xFB01], "fi"), ([0xFB00], "ff"), ([0xFB03], "ffi"), ([0xFB04], "ffl"),
                 ([0xFB05], "st"), ([0xE053], "SS"), ([0x1D400], "\U0001D400"), ([0x66, 0x69], "fi"),
                 ([0x0410], "\u0410")]
        for codes, expected in cases:
            with self.subTest(codes=codes):
                self.assertEqual(tounicode.slot_text(codes), expected)
        self.assertEqual(tounicode.utf16_hex(tounicode.slot_text([0xE053])), "0053 0053")


class BlockTest(unittest.TestCase):
    def test_lines_and_what_is_left_out(self):
        texts = {"A": "A", "fi": "fi", "germandbls.sc": "SS", "uni0041_alt": "A", "f-f": "ff",
                 "u1D400": "\U0001D400", ".notdef": "x", "bad\udfff": "x", "lone": "\ud800"}
        hostile = ["a b", "a}b", "a{b", "a\\b", "%", "#", "a/b", "é", "", "tab\t", "x~", "a^^5c"]
        texts.update({name: "A" for name in hostile})
        block = tounicode.tounicode_block([("rawfont", texts)])
        lines = re.findall(r"^\\SlotwrightToUnicode\{tfm:([^/]*)/(.*)\}\{(.*)\}$", block.tex, re.MULTILINE)
        # The units of a sequence apart by \space, as LaTeX reads an .fd file with spaces ignored.
        self.assertEqual(lines, [("rawfont", "A", "0041"), ("rawfont", "fi", "0066\\space 0069"),
                                 ("rawfont", "germandbls.sc", "0053\\space 0053"), ("rawfont", "uni0041_alt", "0041"),
                                 ("rawfont", "f-f", "0066\\space 0066"), ("rawfont", "u1D400", "D835\\space DC00")])
        reasons = {s.glyph: s.reason for s in block.skipped}
        self.assertEqual(reasons[".notdef"], "an empty slot")
        self.assertEqual(reasons["lone"], "no text a ToUnicode map can hold")
        for name in hostile + ["bad\udfff"]:
            self.assertEqual(reasons.get(name), "a glyph name outside [A-Za-z0-9._-]", repr(name))
        self.assertEqual(len(block.skipped), len(hostile) + 3)
        self.assertIn(r"\global\pdfgentounicode=1", block.tex)
        self.assertNotIn("gentounicode", tounicode.tounicode_block([("rawfont", texts)], gentounicode=False).tex)

    def test_raw_font_names_are_refused_unless_safe(self):
        for raw in ("raw font", "raw}", "raw/x", "", "r\\x"):
            with self.subTest(raw=raw), self.assertRaises(ValueError):
                tounicode.tounicode_block([(raw, {"A": "A"})])


class RawFontTest(unittest.TestCase):
    @unittest.skipIf(tounicode.agl is None, "needs fontTools' glyph list (python3-fonttools)")
    def test_the_glyph_name_decides_which_text_stays_not_the_slot(self):
        plan = tounicode.assign_raw_fonts({0x10: "A", 0x41: "A"}, {0x10: "\u0410", 0x41: "A"})
        self.assertEqual(plan.raw_font_of_slot, {0x10: 1, 0x41: 0})
        self.assertEqual(plan.texts, [{"A": "A"}, {"A": "\u0410"}])

    def test_cases(self):
        cyrillic_a, ukrainian_i, palochka = "\u0410", "\u0406", "\u04C0"
        cases = [
            # (what, slot -> glyph, slot -> text, raw font per slot, texts per raw font)
            ("no glyph twice", {0x41: "A", 0x1C: "fi"}, {0x41: "A", 0x1C: "fi"},
             {0x41: 0, 0x1C: 0}, [{"A": "A", "fi": "fi"}]),
            ("one glyph, one text, two slots", {0x2D: "hyphen", 0x7F: "hyphen"}, {0x2D: "-", 0x7F: "-"},
             {0x2D: 0, 0x7F: 0}, [{"hyphen": "-"}]),
            ("Cyrillic A on the Latin A glyph", {0x41: "A", 0xC0: "A", 0xC1: "uni0411"},
             {0x41: "A", 0xC0: cyrillic_a, 0xC1: "\u0411"},
             {0x41: 0, 0xC0: 1, 0xC1: 0}, [{"A": "A", "uni0411": "\u0411"}, {"A": cyrillic_a}]),
            ("a look-alike whose own slot the encoding lacks", {0xC7: "three"}, {0xC7: "\u0417"},
             {0xC7: 0}, [{"three": "\u0417"}]),
            ("T2B's I for I, I and palochka", {0x49: "I", 0xC9: "I", 0x8D: "I"},
             {0x49: "I", 0xC9: ukrainian_i, 0x8D: palochka},
             {0x49: 0, 0x8D: 1, 0xC9: 2}, [{"I": "I"}, {"I": palochka}, {"I": ukrainian_i}]),
            ("a slot without text is set from raw font 0 and has no line", {0x41: "A", 0x17: "uni200C"}, {0x41: "A"},
             {0x41: 0, 0x17: 0}, [{"A": "A"}]),
        ]
        for what, slot_glyph, slot_text, raw_of_slot, texts in cases:
            with self.subTest(what):
                plan = tounicode.assign_raw_fonts(slot_glyph, slot_text)
                self.assertEqual(plan.raw_font_of_slot, raw_of_slot)
                self.assertEqual(plan.texts, texts)


def proof_slots(proof_tex):
    """slot -> (glyph, code point) from the cells of slotwright's proof."""
    return {int(slot, 16): (glyph, int(code, 16))
            for slot, glyph, code in re.findall(r'\\m(?:one|two)\{\\char"([0-9A-F]{2})\}\{([^}]*)\}\{([0-9A-F]+)\}',
                                                proof_tex)}


def vpl_from_pl(pl_text, raw_names, raw_font_of_slot, ligatures=()):
    """A VPL with the raw fonts as its local fonts and every character of
    the raw TFM's property list set from the raw font its slot is given;
    the ligatures (first, second, ligature slot) where the raw TFM has none."""
    head, _, characters = pl_text.partition("(CHARACTER ")
    head = re.sub(r"^\(CHECKSUM.*\n", "", head, flags=re.MULTILINE)
    if ligatures and "(LIGTABLE" not in head:
        head += "(LIGTABLE\n" + "".join(f"   (LABEL O {a:o})\n   (LIG O {b:o} O {c:o})\n   (STOP)\n"
                                        for a, b, c in ligatures) + "   )\n"
    maps = "".join(f"(MAPFONT D {i}\n   (FONTNAME {name})\n   )\n" for i, name in enumerate(raw_names))
    out = [head, maps]
    for block in ("(CHARACTER " + characters).split("(CHARACTER ")[1:]:
        kind, value = block.split(None, 2)[:2]
        slot = int(value, 8) if kind == "O" else ord(value)
        font = raw_font_of_slot.get(slot, 0)
        select = f"(SELECTFONT D {font}) " if font else ""
        body = block.rstrip()
        assert body.endswith(")")
        out.append(f"(CHARACTER {body[:-1].rstrip()}\n   (MAP {select}(SETCHAR O {slot:o}))\n   )\n")
    return "".join(out)


@unittest.skipUnless(have("pdflatex", "ttf2afm", "afm2tfm", "tftopl", "vptovf", "pdftotext", "pdffonts"),
                     "needs pdfLaTeX, ttf2afm, afm2tfm, tftopl, vptovf and poppler-utils")
@unittest.skipUnless(slotwright(), "needs the built slotwright (SLOTWRIGHT or build/slotwright)")
@unittest.skipUnless(DEJAVU_SERIF.is_file(), f"needs {DEJAVU_SERIF} (fonts-dejavu-core)")
class PdfLatexTest(unittest.TestCase):
    TEXT = "Аня и Anna: Съешь же ещё этих мягких французских булок, да выпей чаю. Финал fine «ёж»"

    def build(self, directory, second_raw_font):
        directory = Path(directory)
        shutil.copy(DEJAVU_SERIF, directory / DEJAVU_SERIF.name)
        status, _, err = run([slotwright(), DEJAVU_SERIF.name, "-n", "t2a", "-p"], directory)
        self.assertEqual(status, 0, err)
        slots = proof_slots((directory / "DejaVuSerif-t2a.tex").read_text("latin-1"))
        self.assertEqual(slots[CYRILLIC_A_SLOT], ("uni0410", 0x410))
        self.assertEqual(slots[0x41], ("A", 0x41))
        # Cyrillic A forced onto the Latin A glyph, as a look-alike fills it.
        enc = (directory / "DejaVuSerif-t2a.enc").read_text("latin-1")
        enc, count = re.subn(r"^/uni0410$", "/A", enc, flags=re.MULTILINE)
        self.assertEqual(count, 1)
        (directory / "forced.enc").write_text(enc, "latin-1")
        # An empty slot shows no glyph name in the proof.
        slot_glyph = {slot: glyph for slot, (glyph, _) in slots.items() if glyph not in ("", ".notdef")}
        slot_glyph[CYRILLIC_A_SLOT] = "A"
        slot_text = {slot: tounicode.slot_text([code]) for slot, (_, code) in slots.items()}
        plan = tounicode.assign_raw_fonts(slot_glyph, slot_text)
        if second_raw_font:
            self.assertEqual(len(plan.texts), 2)
            self.assertEqual({s for s, k in plan.raw_font_of_slot.items() if k}, {CYRILLIC_A_SLOT})
        else:
            plan = tounicode.RawFontPlan({s: 0 for s in slot_glyph}, plan.texts[:1])
        raw_names = ["dvsr8t2a", "dvsr8t2a-1"][:len(plan.texts)]

        self.assertEqual(run(["ttf2afm", "-o", "dvs.afm", DEJAVU_SERIF.name], directory)[0], 0)
        status, _, err = run(["afm2tfm", "./dvs.afm", "-p", "./forced.enc", f"{raw_names[0]}.tfm"], directory)
        self.assertEqual(status, 0, err)
        for name in raw_names[1:]:
            shutil.copy(directory / f"{raw_names[0]}.tfm", directory / f"{name}.tfm")
        status, pl, err = run(["tftopl", f"{raw_names[0]}.tfm"], directory)
        self.assertEqual((status, err), (0, ""))
        # f i makes the fi ligature of slot 0x1C, whose text is spelled out.
        self.assertEqual(slots[0x1C], ("fi", 0xFB01))
        (directory / "dvst2a.vpl").write_text(
            vpl_from_pl(pl, raw_names, plan.raw_font_of_slot, [(ord("f"), ord("i"), 0x1C)]), "latin-1")
        status, out, err = run(["vptovf", "dvst2a.vpl", "dvst2a.vf", "dvst2a.tfm"], directory)
        self.assertEqual(status, 0, out + err)

        block = tounicode.tounicode_block(list(zip(raw_names, plan.texts)))
        self.assertEqual(block.skipped, [])
        map_lines = "".join(f"\\pdfmapline{{+{name} <forced.enc <{DEJAVU_SERIF.name}}}\n" for name in raw_names)
        document = (r"\documentclass{article}\usepackage[T2A]{fontenc}\pagestyle{empty}" "\n"
                    + map_lines + block.tex
                    + r"\DeclareFontFamily{T2A}{dvs}{}\DeclareFontShape{T2A}{dvs}{m}{n}{<-> dvst2a}{}" "\n"
                    r"\begin{document}\fontfamily{dvs}\selectfont\raggedright " + self.TEXT + "\n\\end{document}\n")
        (directory / "doc.tex").write_text(document, "utf-8")
        status, out, _ = run(["pdflatex", "-interaction=nonstopmode", "-halt-on-error", "doc.tex"], directory)
        self.assertEqual(status, 0, out[-2000:])
        self.assertNotIn("Missing character", (directory / "doc.log").read_text("latin-1"))
        _, fonts, _ = run(["pdffonts", "doc.pdf"], directory)
        ours = [line for line in fonts.splitlines()[2:] if "DejaVuSerif" in line.split()[0]]
        self.assertEqual(len(ours), len(raw_names), fonts)
        self.assertTrue(all(line.split()[-3] == "yes" for line in ours), fonts)  # uni: a ToUnicode map
        _, text, _ = run(["pdftotext", "doc.pdf", "-"], directory)
        self.assertIn(f"/{raw_names[0]}/fi", (directory / "doc.tex").read_text("utf-8").replace("tfm:", "/"))
        return " ".join(text.split())

    def test_the_text_comes_back_exactly_look_alike_included(self):
        with tempfile.TemporaryDirectory() as directory:
            self.assertEqual(self.build(directory, second_raw_font=True), self.TEXT)

    def test_without_the_second_raw_font_the_look_alike_reads_as_latin(self):
        with tempfile.TemporaryDirectory() as directory:
            self.assertEqual(self.build(directory, second_raw_font=False), "A" + self.TEXT[1:])


class EnginesTest(unittest.TestCase):
    """The block is read without a word by pdfTeX (plain and LaTeX) and
    LuaLaTeX, a glyph name with each of . _ - included."""
    BLOCK = tounicode.tounicode_block([("rawfont", {"A.sc": "A", "uni0041_alt": "A", "f-f": "ff"}),
                                       ("rawfont-1", {"A": "\u0410"})]).tex

    def compile(self, engine, document):
        if not have(engine):
            self.skipTest(f"{engine} is missing")
        with tempfile.TemporaryDirectory() as directory:
            Path(directory, "doc.tex").write_text(document)
            status, out, _ = run([engine, "-interaction=nonstopmode", "-halt-on-error", "doc.tex"], directory)
            self.assertEqual(status, 0, out[-1500:])
            log = Path(directory, "doc.log").read_text("utf-8", "replace")
            self.assertNotIn("Undefined control sequence", log)
            self.assertNotIn("Missing number", log)
            return log

    def test_plain_pdftex(self):
        self.compile("pdftex", r"\pdfoutput=1 " + self.BLOCK + r"\message{[gentounicode=\the\pdfgentounicode]}"
                     r"\expandafter\ifx\csname SlotwrightToUnicode\endcsname\relax\message{[local]}\fi x\bye")

    def test_pdflatex(self):
        log = self.compile("pdflatex", r"\documentclass{article}" + self.BLOCK +
                           r"\typeout{[gentounicode=\the\pdfgentounicode]}\begin{document}x\end{document}")
        self.assertIn("[gentounicode=1]", log)

    def test_lualatex(self):
        log = self.compile("lualatex", r"\documentclass{article}" + self.BLOCK +
                           r"\typeout{[gentounicode=\the\pdfvariable gentounicode]}\begin{document}x\end{document}")
        self.assertIn("[gentounicode=1]", log)


if __name__ == "__main__":
    unittest.main()


class GlyphPartsTest(unittest.TestCase):
    """pdfTeX reads a glyph name before its first dot, in parts at each
    underscore: the texts are given to the parts, a raw font more where
    two glyphs' parts would clash."""

    def test_parts_and_clashes(self):
        e, ereversed = "\u0435", "\u044D"
        cases = [
            # (what, slot -> glyph, slot -> text, generic, raw font per slot, texts per raw font)
            ("a part that is another glyph's name", {0xE5: "est", 0xFD: "est_obratnyj"}, {0xE5: e, 0xFD: ereversed},
             {}, {0xE5: 0, 0xFD: 1}, [{"est": e}, {"est": ereversed}]),
            ("parts pdfTeX knows already", {0x1C: "f_i", 0x66: "f", 0x69: "i"}, {0x1C: "fi", 0x66: "f", 0x69: "i"},
             {"f": "f", "i": "i"}, {0x1C: 0, 0x66: 0, 0x69: 0}, [{"f": "f", "i": "i"}]),
            ("the text before the known part", {0x1C: "ff_i"}, {0x1C: "ffi"}, {"i": "i"},
             {0x1C: 0}, [{"ff": "ff"}]),
            ("a suffix after the dot", {0x41: "A", 0x61: "A.sc"}, {0x41: "A", 0x61: "a"}, {},
             {0x41: 0, 0x61: 1}, [{"A": "A"}, {"A": "a"}]),
        ]
        for what, slot_glyph, slot_text, generic, raw_of_slot, texts in cases:
            with self.subTest(what):
                plan = tounicode.assign_raw_fonts(slot_glyph, slot_text, generic)
                self.assertEqual(plan.raw_font_of_slot, raw_of_slot)
                self.assertEqual(plan.texts, texts)

    def test_glyph_list(self):
        text = "\\pdfglyphtounicode{A}{0041}\n\\pdfglyphtounicode{ffi}{0066 0066 0069}\n" \
               "\\pdfglyphtounicode{u1D400}{D835 DC00}\n\\pdfglyphtounicode{bad}{D800}\n"
        self.assertEqual(tounicode.read_glyph_list(text), {"A": "A", "ffi": "ffi", "u1D400": "\U0001D400"})


class DryRunCountTest(unittest.TestCase):
    def test_raw_fonts_from_the_report(self):
        from slotwright_install.program import SlotRow
        codes = {0x41: 0x41, 0xC0: 0x410, 0x33: 0x33, 0xC7: 0x417, 0xC1: 0x411, 0x0E: 0x2329}
        texts = {slot: chr(code) for slot, code in codes.items()}
        cases = [
            ("own glyphs only", {}, 1),
            ("Cyrillic A on the glyph of A", {0xC0: SlotRow(0x410, "lookalike", "A", 0x41)}, 2),
            ("a look-alike whose code point has no slot here",
             {0x0E: SlotRow(0x2329, "lookalike", "guilsinglleft", 0x2039)}, 1),
            ("an empty slot", {0xC1: SlotRow(0x411, "missing")}, 1),
        ]
        for what, rows, count in cases:
            with self.subTest(what):
                self.assertEqual(tounicode.raw_font_count(rows, codes, texts), count)


class SlotRowsTest(unittest.TestCase):
    HEADER = "encoding\tslots\tfont\tlookalike\tempty\nT2A\t256\t1\t1\t254\nslot\tcode\tname\tsource\tglyph\tglyph_code\n"

    def test_rows_and_refusals(self):
        from slotwright_install.program import parse_slot_rows
        rows = parse_slot_rows(self.HEADER + "0xC0\tU+0410\tuni0410\tlookalike\tA\tU+0041\n0x01\tU+00B4\tacute\tmissing\t\t\n")
        self.assertEqual((rows[0xC0].code, rows[0xC0].glyph, rows[0xC0].glyph_code), (0x410, "A", 0x41))
        self.assertEqual((rows[0x01].source, rows[0x01].glyph), ("missing", None))
        for bad in ("0xC0\tU+0410\tuni0410\tlookalike\t\tU+0041\n", "0xC0\tU+110000\tx\tmissing\t\t\n",
                    "0x1\tU+0041\tA\tmissing\t\t\n", "0xC0\tU+0410\tuni0410\tfont\tA\tU+0041\n",
                    "0x01\tU+00B4\tacute\tmissing\t\t\n0x01\tU+00B4\tacute\tmissing\t\t\n", "0x01\tU+00B4\n"):
            with self.subTest(bad=bad), self.assertRaises(ValueError):
                parse_slot_rows(self.HEADER + bad)
        with self.assertRaises(ValueError):
            parse_slot_rows("encoding\tslots\n")


@unittest.skipUnless(have("tftopl", "vftovp"), "TeX's font tools are missing: install texlive-binaries")
class CopiesTest(unittest.TestCase):
    """The virtual font of an encoding whose Cyrillic A is the glyph A:
    the copy of the raw TFM is font 1, that slot is set from it, and the
    font's kerns hold across the copies (Cyrillic A then V as A then V)."""

    def test_the_copy_is_font_one_and_kerns_hold_across(self):
        from test_tfm import TexReaders
        from slotwright_install import enc
        from slotwright_install.texfont import FontMetrics, GlyphMetrics, make_tex_font
        slots = [None] * 256
        slots[0x41], slots[0x56], slots[0xC0] = "A", "V", "A"
        vector = enc.EncodingFile("Cyr", slots)
        metrics = FontMetrics("Copies", 1000, {"A": GlyphMetrics(600, 700), "V": GlyphMetrics(650, 700)},
                              {("A", "V"): -80, ("V", "A"): -60})
        plan = tounicode.raw_font_plan(slots, {0x41: "A", 0x56: "V", 0xC0: "\u0410"})
        copies = tounicode.copy_names("cyrraw", len(plan.texts))
        self.assertEqual(copies, ["cyrraw1"])
        font = make_tex_font(metrics, vector, "cyrraw", copies=copies, raw_font_of_slot=plan.raw_font_of_slot)
        with tempfile.TemporaryDirectory() as d:
            for name in ["cyrraw"] + copies:
                Path(d, f"{name}.tfm").write_bytes(font.raw_tfm)
            Path(d, "cyr.tfm").write_bytes(font.tfm)
            Path(d, "cyr.vf").write_bytes(font.vf)
            pl = TexReaders(self, Path(d)).vftovp("cyr")
        self.assertEqual(pl.fonts[1]["FONTNAME"], ["cyrraw1"])
        self.assertEqual(pl.maps[0xC0], [("SELECTFONT", "D", "1"), ("SETCHAR", "O", "300")])
        self.assertEqual(pl.maps[0x41], [("SETCHAR", "C", "A")])
        kerns = pl.kerns()
        for pair, value in (((0x41, 0x56), -0.08), ((0xC0, 0x56), -0.08), ((0x56, 0xC0), -0.06), ((0x56, 0x41), -0.06)):
            self.assertAlmostEqual(kerns[pair], value, delta=1e-6, msg=pair)
        self.assertEqual(len(kerns), 4)
