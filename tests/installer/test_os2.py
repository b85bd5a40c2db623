#!/usr/bin/env python3
"""Tests of the OS/2 version patch (installer/slotwright_install/os2.py).

Small TrueType fonts made by fontTools with each OS/2 version 0 to 5 show
which versions the installed pdfTeX embeds (found by experiment and held
against the module's constant), that the copy differs from the font only in
the version field and the two checksums, and that fontTools finds those
checksums true. Noto Serif and Charis SIL (Debian's fonts-noto-core and
fonts-sil-charis) then go through pdfLaTeX: the font as shipped makes no
PDF, the copy does, pdffonts lists it embedded and pdftotext reads the text
back. The map line and .enc come from the built slotwright, the TFM from
ttf2afm and afm2tfm.

Run: python3 -m unittest test_os2  (in this directory; SLOTWRIGHT names the
built program, else build/slotwright of the source tree is taken)
"""

import io
import logging
import re
import sys
import tempfile
import unittest
from pathlib import Path

sys.dont_write_bytecode = True
SOURCE = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(SOURCE / "installer"))

from tex_tools import slotwright, have, run  # noqa: E402
from slotwright_install import os2  # noqa: E402

try:
    from fontTools.fontBuilder import FontBuilder
    from fontTools.pens.ttGlyphPen import TTGlyphPen
    from fontTools.ttLib import TTCollection, TTFont
    from fontTools.ttLib.sfnt import SFNTReader, calcChecksum
    HAVE_FONTTOOLS = True
    # A version 5 table that says 3 is four bytes longer than fontTools
    # expects; it says so, and that is no fault here.
    logging.getLogger("fontTools.ttLib.tables.O_S_2f_2").setLevel(logging.ERROR)
except ImportError:
    HAVE_FONTTOOLS = False

NOTO_SERIF = Path("/usr/share/fonts/truetype/noto/NotoSerif-Regular.ttf")
CHARIS_SIL = Path("/usr/share/fonts/truetype/charis/CharisSIL-Regular.ttf")
FREE_SERIF_OTF = Path("/usr/share/fonts/opentype/freefont/FreeSerif.otf")
GLYPHS = [".notdef", "space", "A", "B", "C", "a", "b", "c"]
TEXT = "Cab"





def small_truetype(os2_version):
    """A TrueType font of a few square glyphs whose OS/2 table has the version given."""
    builder = FontBuilder(1000, isTTF=True)
    builder.setupGlyphOrder(GLYPHS)
    builder.setupCharacterMap({ord(n): n for n in GLYPHS if len(n) == 1} | {0x20: "space"})
    glyphs = {}
    for name in GLYPHS:
        pen = TTGlyphPen(None)
        if name != "space":
            pen.moveTo((50, 0))
            pen.lineTo((50, 600))
            pen.lineTo((450, 600))
            pen.lineTo((450, 0))
            pen.closePath()
        glyphs[name] = pen.glyph()
    builder.setupGlyf(glyphs)
    builder.setupHorizontalMetrics({n: (500, 50) for n in GLYPHS})
    builder.setupHorizontalHeader(ascent=800, descent=-200)
    builder.setupNameTable({"familyName": "Versioned", "styleName": "Regular"})
    builder.setupOS2(version=os2_version, sTypoAscender=800, sTypoDescender=-200, usWinAscent=800, usWinDescent=200)
    builder.setupPost()
    out = io.BytesIO()
    builder.save(out)
    return out.getvalue()


def table_entry(data, tag):
    return SFNTReader(io.BytesIO(data)).tables[tag]


def allowed_positions(data):
    """The byte positions the patch may change: the OS/2 version, the OS/2
    record's checksum in the table directory, head.checkSumAdjustment."""
    os2_entry, head = table_entry(data, "OS/2"), table_entry(data, "head")
    count = int.from_bytes(data[4:6], "big")
    record = next(12 + 16 * i for i in range(count) if data[12 + 16 * i:16 + 16 * i] == b"OS/2")
    return ({os2_entry.offset, os2_entry.offset + 1} | set(range(record + 4, record + 8))
            | set(range(head.offset + 8, head.offset + 12)))


def assert_checksums_true(test, data):
    """Every table's checksum as fontTools computes it, and the whole font
    summing to 0xB1B0AFBA with head.checkSumAdjustment counted."""
    reader = SFNTReader(io.BytesIO(data), checkChecksums=0)
    for tag, entry in reader.tables.items():
        table = bytearray(data[entry.offset:entry.offset + entry.length])
        if tag == "head":
            table[8:12] = b"\0\0\0\0"
        test.assertEqual(calcChecksum(bytes(table)), entry.checkSum, f"the checksum of {tag}")
    padded = data + b"\0" * (-len(data) % 4)
    test.assertEqual(calcChecksum(padded), 0xB1B0AFBA, "the whole font's checksum")


@unittest.skipUnless(HAVE_FONTTOOLS, "needs fontTools (python3-fonttools)")
class PatchTest(unittest.TestCase):
    def test_versions_pdftex_takes_come_back_unchanged(self):
        for version in range(0, os2.PDFTEX_NEWEST_OS2_VERSION + 1):
            with self.subTest(version=version):
                data = small_truetype(version)
                self.assertEqual(os2.os2_versions(data), [version])
                self.assertEqual(os2.embeddable_by_pdftex(data), data)

    def test_newer_versions_say_3_with_true_checksums_and_nothing_else_changed(self):
        for version in (4, 5):
            with self.subTest(version=version):
                data = small_truetype(version)
                patched = os2.embeddable_by_pdftex(data)
                self.assertEqual(len(patched), len(data))
                font = TTFont(io.BytesIO(patched), checkChecksums=2)
                self.assertEqual(font["OS/2"].version, 3)
                assert_checksums_true(self, patched)
                changed = {i for i in range(len(data)) if data[i] != patched[i]}
                self.assertTrue(changed, "nothing was patched")
                self.assertLessEqual(changed, allowed_positions(data))
                self.assertIn(table_entry(data, "OS/2").offset + 1, changed)
                # The same font gives the same copy, and the copy needs no patch.
                self.assertEqual(os2.embeddable_by_pdftex(data), patched)
                self.assertEqual(os2.embeddable_by_pdftex(patched), patched)

    def test_version_5_keeps_its_optical_size_fields(self):
        data = small_truetype(5)
        entry = table_entry(data, "OS/2")
        patched = os2.embeddable_by_pdftex(data)
        self.assertEqual(patched[entry.offset + 2:entry.offset + entry.length],
                         data[entry.offset + 2:entry.offset + entry.length])

    def test_fonts_without_a_truetype_os2_table_come_back_unchanged(self):
        type1 = b"\x80\x01\x10\x00\x00\x00%!PS-AdobeFont-1.0: Versioned"
        self.assertEqual(os2.os2_versions(type1), [])
        self.assertEqual(os2.embeddable_by_pdftex(type1), type1)
        if FREE_SERIF_OTF.is_file():
            cff = FREE_SERIF_OTF.read_bytes()
            self.assertEqual(os2.embeddable_by_pdftex(cff), cff)

    def test_collections(self):
        def collection(*versions):
            fonts = TTCollection()
            fonts.fonts = [TTFont(io.BytesIO(small_truetype(v))) for v in versions]
            out = io.BytesIO()
            fonts.save(out)
            return out.getvalue()
        taken = collection(2, 3)
        self.assertEqual(os2.os2_versions(taken), [2, 3])
        self.assertEqual(os2.embeddable_by_pdftex(taken), taken)
        with self.assertRaisesRegex(os2.Os2Error, r"collection with OS/2 versions \[3, 4\].*own"):
            os2.embeddable_by_pdftex(collection(3, 4))

    def test_broken_fonts_are_refused_in_one_line(self):
        data = small_truetype(4)
        entry = table_entry(data, "OS/2")
        cases = {
            "truncated directory": data[:20],
            "OS/2 cut off": data[:entry.offset + 1],
        }
        for name, broken in cases.items():
            with self.subTest(name):
                with self.assertRaises(os2.Os2Error) as caught:
                    os2.embeddable_by_pdftex(broken)
                self.assertNotIn("\n", str(caught.exception))


def raw_font_files(test, directory, font_name):
    """The map line and TFM of font_name in T1: the .enc and map line from
    slotwright -p, the TFM from ttf2afm and afm2tfm. Returns the map line."""
    program = slotwright()
    status, _, err = run([program, font_name, "-n", "t1", "-p"], directory)
    test.assertEqual(status, 0, err)
    stem = Path(font_name).stem
    proof = (Path(directory) / f"{stem}-t1.tex").read_text("latin-1")
    tex_font, enc, font_file = re.search(r"\\pdfmapline\{\+(\S+) <(\S+) <(\S+)\}", proof).groups()
    test.assertEqual(font_file, font_name)
    status, _, err = run(["ttf2afm", "-o", f"{stem}.afm", font_name], directory)
    test.assertEqual(status, 0, err)
    status, _, err = run(["afm2tfm", f"./{stem}.afm", "-p", f"./{enc}", f"{tex_font}.tfm"], directory)
    test.assertEqual(status, 0, err)
    return tex_font, f"{tex_font} <{enc} <{font_file}"


def typeset(directory, tex_font, map_line, text):
    document = (r"\documentclass{article}\pdfmapline{+" + map_line + "}" "\n"
                r"\font\installed=" + tex_font + r" \pagestyle{empty}\begin{document}\installed " + text + r"\end{document}" "\n")
    (Path(directory) / "doc.tex").write_text(document)
    return run(["pdflatex", "-interaction=nonstopmode", "-halt-on-error", "doc.tex"], directory)


@unittest.skipUnless(HAVE_FONTTOOLS, "needs fontTools (python3-fonttools)")
@unittest.skipUnless(have("pdftex", "pdflatex", "ttf2afm", "afm2tfm", "pdffonts", "pdftotext"),
                     "needs pdfTeX, ttf2afm, afm2tfm and poppler-utils")
@unittest.skipUnless(slotwright(), "needs the built slotwright (SLOTWRIGHT or build/slotwright)")
class PdfTexTest(unittest.TestCase):
    def test_pdftex_embeds_exactly_the_versions_the_module_says(self):
        """The experiment that gives the constant: each OS/2 version 0 to 5 in a small font."""
        embedded = []
        for version in range(6):
            with tempfile.TemporaryDirectory() as directory, self.subTest(version=version):
                Path(directory, "versioned.ttf").write_bytes(small_truetype(version))
                tex_font, map_line = raw_font_files(self, directory, "versioned.ttf")
                status, out, _ = typeset(directory, tex_font, map_line, TEXT)
                if status == 0:
                    embedded.append(version)
                    continue
                self.assertIn(f"unknown version of OS/2 table ({version:04x})", out)
                # The copy whose version says 3 is taken, version 5's longer table too.
                Path(directory, "versioned.ttf").write_bytes(os2.embeddable_by_pdftex(small_truetype(version)))
                status, out, _ = typeset(directory, tex_font, map_line, TEXT)
                self.assertEqual(status, 0, out[-1500:])
                _, extracted, _ = run(["pdftotext", "doc.pdf", "-"], directory)
                self.assertEqual(extracted.strip(), TEXT)
        self.assertEqual(embedded, list(range(os2.PDFTEX_NEWEST_OS2_VERSION + 1)))

    def test_noto_serif_and_charis_sil_make_a_pdf_only_when_patched(self):
        text = "Sphinx of black quartz, judge my vow."
        for font, package in ((NOTO_SERIF, "fonts-noto-core"), (CHARIS_SIL, "fonts-sil-charis")):
            with self.subTest(font.name):
                if not font.is_file():
                    self.skipTest(f"{font} is missing: install {package}")
                original = font.read_bytes()
                self.assertTrue(any(v > os2.PDFTEX_NEWEST_OS2_VERSION for v in os2.os2_versions(original)),
                                f"{font.name} no longer needs the patch: {os2.os2_versions(original)}")
                patched = os2.embeddable_by_pdftex(original)
                assert_checksums_true(self, patched)
                changed = {i for i in range(len(original)) if original[i] != patched[i]}
                self.assertLessEqual(changed, allowed_positions(original))
                with tempfile.TemporaryDirectory() as directory:
                    Path(directory, font.name).write_bytes(original)
                    tex_font, map_line = raw_font_files(self, directory, font.name)
                    status, out, _ = typeset(directory, tex_font, map_line, text)
                    self.assertNotEqual(status, 0)
                    self.assertIn("unknown version of OS/2 table", out)

                    Path(directory, font.name).write_bytes(patched)
                    status, out, _ = typeset(directory, tex_font, map_line, text)
                    self.assertEqual(status, 0, out[-1500:])
                    _, fonts, _ = run(["pdffonts", "doc.pdf"], directory)
                    family = TTFont(io.BytesIO(original))["name"].getDebugName(6)
                    rows = [line.split() for line in fonts.splitlines()[2:]]
                    ours = [row for row in rows if row[0].split("+")[-1] == family]
                    self.assertEqual(len(ours), 1, fonts)
                    self.assertEqual(ours[0][1], "TrueType", fonts)
                    self.assertEqual(ours[0][3], "yes", fonts)  # emb
                    _, extracted, _ = run(["pdftotext", "doc.pdf", "-"], directory)
                    self.assertEqual(" ".join(extracted.split()), text)


if __name__ == "__main__":
    unittest.main()
