#!/usr/bin/env python3
"""Tests of TS1's filling fonts (installer/slotwright_install/ts1fill.py):
the TFM reader against TFMs our writer makes and tftopl reads, the choice
of a TeX Live TS1 font by style from what kpsewhich and pdfTeX's map find
(and none where the map lacks its line), the virtual font that sets the
missing symbols from it (read back by vftovp), and the sub-encoding then
declared.

Run: python3 -m unittest test_ts1fill  (in this directory)
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

from fixtures import afm, member
from slotwright_install import enc as encfile
from slotwright_install import family as families
from slotwright_install import ts1, ts1fill
from slotwright_install.texfont import FontMetrics, GlyphMetrics, make_tex_font
from slotwright_install.tfm import UNITY, CharDimensions, tfm_bytes


def kpsewhich(name):
    if not shutil.which("kpsewhich"):
        return None
    found = subprocess.run(["kpsewhich", name], stdout=subprocess.PIPE, text=True).stdout.strip()
    return found or None


HAVE_LM = kpsewhich("ts1-lmr10.tfm") is not None


class ReadTfmTest(unittest.TestCase):
    def test_our_writers_tfm_read_back(self):
        chars = {0x24: CharDimensions(500000, 700000, 10000, 0), 0xBF: CharDimensions(600000, 650000, 0, 2000),
                 0x57: CharDimensions(750000, 680000, 0, 0)}
        made = tfm_bytes(chars, [0, 300000, 100000, 50000, 400000, UNITY], "TS1", "Fixture")
        checksum, design, read = ts1fill.read_tfm(made.data)
        self.assertEqual(checksum, made.checksum)
        self.assertEqual(design, 10 * UNITY)
        self.assertEqual(sorted(read), sorted(chars))
        for code in chars:
            # The writer rounds dimensions into its tables; what it wrote is what tftopl reads.
            self.assertEqual(read[code].width, made.widths[code])

    def test_damaged_files_are_refused(self):
        made = tfm_bytes({65: CharDimensions(500000, 0, 0, 0)}, [0, 0, 0, 0, 0, UNITY], "X", "X").data
        # Padding after the words the file states is what TeX leaves unread.
        self.assertEqual(ts1fill.read_tfm(made + bytes(64)), ts1fill.read_tfm(made))
        for what, data in (("empty", b""), ("cut short", made[:-4]), ("odd length", made + b"\0"),
                           ("lengths that do not add up", b"\0\x07" + made[2:])):
            with self.subTest(what):
                with self.assertRaises(ts1fill.TfmError):
                    ts1fill.read_tfm(data)

    @unittest.skipUnless(HAVE_LM and shutil.which("tftopl"),
                         "needs Latin Modern's TS1 TFMs (Debian package lmodern) and tftopl")
    def test_tex_lives_ts1_fonts_as_tftopl_reads_them(self):
        for name in ("ts1-lmr10", "ts1-lmtt10", "tcrm1000", "tctt1000"):
            path = kpsewhich(f"{name}.tfm")
            if path is None:
                continue
            with self.subTest(name):
                _, design, chars = ts1fill.read_tfm(Path(path).read_bytes())
                pl = subprocess.run(["tftopl", path], stdout=subprocess.PIPE, text=True).stdout
                codes = {ord(v) if k == "C" else int(v, 8)
                         for k, v in re.findall(r"^\(CHARACTER (C|O) (\S+)", pl, re.M)}
                self.assertEqual(set(chars), codes)
                self.assertEqual(design, 10 * UNITY)
                euro = re.search(r"^\(CHARACTER O 277\n\s+\(CHARWD R ([-\d.]+)\)", pl, re.M)
                self.assertAlmostEqual(chars[0xBF].width / UNITY, float(euro.group(1)), places=5)


def family_of(*specs, fixed=False):
    """A family of fixture members: (stem, weight, angle)."""
    return families.form_family([member(stem, afm("Fixture", stem.replace("-", " "), weight, angle, stem, fixed))
                                 for stem, weight, angle in specs])


class StyleTest(unittest.TestCase):
    def test_style_of_members(self):
        serif = family_of(("Fixture-Regular", "Regular", 0), ("Fixture-BoldItalic", "Bold", -12),
                          ("Fixture-Semibold", "Semibold", 0))
        keys = {m.stem: ts1fill.style_key(serif, m) for m in serif.members}
        self.assertEqual(keys, {"Fixture-Regular": ("serif", "regular", "upright"),
                                "Fixture-BoldItalic": ("serif", "bold", "italic"),
                                "Fixture-Semibold": ("serif", "demi", "upright")})
        mono = family_of(("Fixture-Regular", "Regular", 0), fixed=True)
        self.assertEqual(ts1fill.style_key(mono, mono.members[0]), ("mono", "regular", "upright"))
        sans = family_of(("Fixture-Regular", "Regular", 0))
        sans.role = "sf"
        self.assertEqual(ts1fill.style_key(sans, sans.members[0]), ("sans", "regular", "upright"))

    def test_every_style_has_candidates(self):
        for style in ("serif", "sans", "mono"):
            for weight in ("regular", "demi", "bold"):
                for slant in ("upright", "italic", "slanted"):
                    self.assertTrue(ts1fill.FILL_FONTS[(style, weight, slant)])


@unittest.skipUnless(HAVE_LM and kpsewhich("pdftex.map"),
                     "needs Latin Modern (Debian package lmodern) and pdfTeX's map")
class FillFontsTest(unittest.TestCase):
    def test_the_font_of_each_style_as_installed(self):
        fills = ts1fill.FillFonts()
        serif = family_of(("Fixture-Regular", "Regular", 0), ("Fixture-BoldItalic", "Bold", -12))
        mono = family_of(("Fixture-Regular", "Regular", 0), fixed=True)
        chosen = {m.stem: fills.for_member(serif, m).tfm_name for m in serif.members}
        self.assertEqual(chosen, {"Fixture-Regular": "ts1-lmr10", "Fixture-BoldItalic": "ts1-lmbxi10"})
        fill = fills.for_member(mono, mono.members[0])
        self.assertEqual(fill.tfm_name, "ts1-lmtt10")
        self.assertTrue(fill.map_line.startswith("ts1-lmtt10 ") and "<lmtt10.pfb" in fill.map_line, fill.map_line)
        # Latin Modern's typewriter lacks three TS1 symbols of its own.
        self.assertEqual(sorted(set(ts1.symbol_slots()) - set(fill.chars)), [0x97, 0x98, 0x9F])

    def test_no_font_where_pdftexs_map_lacks_its_line(self):
        with tempfile.TemporaryDirectory() as home:
            fills = ts1fill.FillFonts(stripped_map_home(home))
            serif = family_of(("Fixture-Regular", "Regular", 0))
            self.assertIsNone(fills.for_member(serif, serif.members[0]))
            # The lines are what is missing: the installed map has them.
            self.assertIsNotNone(ts1fill.FillFonts().for_member(serif, serif.members[0]))


def character_block(vpl, code):
    """The property list of one character of vftovp's output."""
    spelled = f"C {chr(code)}" if chr(code).isalnum() and code < 128 else f"O {code:o}"
    return re.search(r"^\(CHARACTER " + re.escape(spelled) + r"\n(.*?)^   \)", vpl, re.M | re.S).group(1)


def ts1_vector(lacking):
    """A TS1 vector that names a glyph in every symbol slot but `lacking`."""
    vector = [".notdef"] * 256
    for slot in ts1.symbol_slots():
        if slot not in lacking:
            vector[slot] = f"sym{slot:02X}"
    return vector


@unittest.skipUnless(HAVE_LM and kpsewhich("pdftex.map") and shutil.which("vftovp"),
                     "needs Latin Modern (Debian package lmodern), pdfTeX's map and vftovp")
class FilledVirtualFontTest(unittest.TestCase):
    def test_missing_symbols_are_set_from_the_fill_font(self):
        serif = family_of(("Fixture-Regular", "Regular", 0))
        fill = ts1fill.FillFonts().for_member(serif, serif.members[0])
        lacking = {0x62, 0x57, 0x94}   # born, ohm, interrobang
        vector = ts1_vector(lacking)
        glyphs = {name: GlyphMetrics(500, 700) for name in vector if name != ".notdef"}
        metrics = FontMetrics("Fixture", 1000, glyphs)
        text = "/TS1Fixture [\n" + "\n".join("/" + g for g in vector) + "\n] def\n"
        encoding = encfile.parse_encoding_file(text)
        serif.members[0].ts1_fills = [fill]
        built, others = ts1fill.fill_of(serif.members[0], encoding)
        self.assertEqual(sorted(built), sorted(lacking))
        font = make_tex_font(metrics, encoding, "Fixture-ts1-raw", built, others=others)
        with tempfile.TemporaryDirectory() as directory:
            for name, data in (("Fixture-ts1-raw.tfm", font.raw_tfm), ("Fixture-ts1.tfm", font.tfm),
                               ("Fixture-ts1.vf", font.vf)):
                Path(directory, name).write_bytes(data)
            result = subprocess.run(["vftovp", "Fixture-ts1.vf", "Fixture-ts1.tfm"], cwd=directory,
                                    stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertNotIn("checksum", result.stderr.lower())
        vpl = result.stdout
        self.assertIn("(MAPFONT D 1\n   (FONTNAME ts1-lmr10)", vpl)
        for slot in lacking:
            block = character_block(vpl, slot)
            self.assertIn("(SELECTFONT D 1)", block)
            width = float(re.search(r"\(CHARWD R ([-\d.]+)\)", block).group(1))
            self.assertAlmostEqual(width, fill.chars[slot].width / UNITY, places=5)
        own = character_block(vpl, 0xBF)
        self.assertNotIn("SELECTFONT", own)   # the font's own Euro
        self.assertAlmostEqual(float(re.search(r"\(CHARWD R ([-\d.]+)\)", own).group(1)), 0.5, places=5)

    def test_sub_encoding_declared(self):
        serif = family_of(("Fixture-Regular", "Regular", 0), ("Fixture-Bold", "Bold", 0))
        fills = ts1fill.FillFonts()
        regular, bold = serif.members
        mono = family_of(("Fixture-Regular", "Regular", 0), fixed=True)
        tt = fills.for_member(mono, mono.members[0])
        everything_lacking = set(ts1.symbol_slots())
        cases = [
            # (what, [(lacking, fill)], n)
            ("all there", [(set(), None)], 0),
            ("the Euro and born filled", [({0xBF, 0x62}, fills.for_member(serif, regular))], 0),
            ("no fill: born faked, the interrobang left out", [({0x94, 0x62}, None)], 2),
            ("nothing of its own, all filled", [(everything_lacking, fills.for_member(serif, bold))], 0),
            # Latin Modern's typewriter lacks 0x98 and 0x9F (class 2) and 0x97 (class 0).
            ("typewriter fill lacking three", [({0x98, 0x97, 0x24}, tt)], 2),
            ("the highest font decides", [(set(), None), ({0xA4}, None)], 6),
        ]
        for what, fonts, n in cases:
            with self.subTest(what):
                pairs = [(ts1_vector(lacking), fill) for lacking, fill in fonts]
                self.assertEqual(ts1fill.family_subencoding(pairs), n)

    def test_the_fill_that_has_the_symbols_is_taken(self):
        mono = family_of(("Fixture-Regular", "Regular", 0), fixed=True)
        candidates = ts1fill.FillFonts().candidates(mono, mono.members[0])
        names = [fill.tfm_name for fill in candidates]
        if "tctt1000" not in names:
            self.skipTest("needs cm-super's tctt1000 (cm-super-minimal)")
        self.assertEqual(names[0], "ts1-lmtt10")
        cases = [({0x24, 0x62}, "ts1-lmtt10"),     # Latin Modern has both: the likest
                 ({0x24, 0x98}, "tctt1000"),       # Latin Modern lacks 0x98 (the guarani)
                 (set(), "ts1-lmtt10")]
        for lacking, chosen in cases:
            with self.subTest(lacking=sorted(lacking)):
                self.assertEqual(ts1fill.best_fill(candidates, ts1_vector(lacking)).tfm_name, chosen)
        self.assertIsNone(ts1fill.best_fill([], ts1_vector({0x24})))

    def test_report_names_the_fill_font_and_its_slots(self):
        serif = family_of(("Fixture-Regular", "Regular", 0))
        ts1fill.choose_fill_fonts(serif)
        n, lines = ts1fill.family_report(serif, {(serif.members[0].base, "TS1"): ts1_vector({0x62, 0x94})})
        self.assertEqual(n, 0)
        self.assertIn("2 symbols the font lacks are set from ts1-lmr10 (lmr10.pfb): 0x62 0x94", lines[0])
        self.assertIn("\\DeclareEncodingSubset{TS1}{fixture}{0}", lines[-1])


def stripped_map_home(home):
    """A TEXMFHOME and TEXMFVAR in which kpsewhich finds a pdftex.map
    without the lines of the filling fonts; the environment."""
    maps = Path(home, "fonts/map/pdftex/updmap")
    maps.mkdir(parents=True)
    installed = Path(kpsewhich("pdftex.map")).read_text(encoding="latin-1").splitlines()
    names = {n for names in ts1fill.FILL_FONTS.values() for n in names}
    kept = [line for line in installed if not line.split() or line.split()[0] not in names]
    (maps / "pdftex.map").write_text("\n".join(kept) + "\n", encoding="latin-1")
    return dict(os.environ, TEXMFHOME=home, TEXMFVAR=home)


@unittest.skipUnless(HAVE_LM and kpsewhich("pdftex.map") and os.environ.get("SLOTWRIGHT"),
                     "needs Latin Modern (Debian package lmodern), pdfTeX's map and SLOTWRIGHT")
class InstallTest(unittest.TestCase):
    """The sample font (an AFM without a font file) with -e T1: TS1 comes
    with it, filled from Latin Modern where pdfTeX's map has it, else
    declared at the sub-encoding that fakes the fewest of its symbols."""

    def install(self, folder, env):
        tool = Path(__file__).resolve().parents[2] / "tools" / "slotwright-install"
        sample = Path(__file__).resolve().parents[2] / "examples" / "Quillon-Regular.afm"
        result = subprocess.run([sys.executable, str(tool), "-e", "T1", "--texmf", str(folder / "texmf"), str(sample)],
                                cwd=folder, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                                timeout=300)
        self.assertEqual((result.returncode, result.stderr), (0, ""))
        sty = (folder / "texmf/tex/latex/quillon/quillon.sty").read_text()
        n = int(re.search(r"\\DeclareEncodingSubset\{TS1\}\{quillon\}\{(\d)\}", sty).group(1))
        enc = (folder / "texmf/fonts/enc/dvips/quillon/Quillon-Regular-ts1.enc").read_text(encoding="latin-1")
        names = re.findall(r"/([^\s\[\]/]+)", enc)[1:257]
        own = [slot for slot, name in enumerate(names) if name != ".notdef"]
        return result.stdout, n, own

    def test_filled_and_not(self):
        with tempfile.TemporaryDirectory() as directory:
            folder = Path(directory)
            out, n, own = self.install(folder, dict(os.environ))
            lacking = [slot for slot in ts1.symbol_slots() if slot not in own]
            self.assertTrue(lacking, "the sample has every TS1 symbol: the case tests nothing")
            self.assertIn(f"symbols the font lacks are set from ts1-lmr10 (lmr10.pfb): {ts1fill.slot_list(lacking)}",
                          out)
            self.assertEqual(n, 0)
            vf = (folder / "texmf/fonts/vf/public/quillon/Quillon-Regular-ts1.vf").read_bytes()
            self.assertIn(b"ts1-lmr10", vf)

            home = folder / "home"
            home.mkdir()
            out, n, own = self.install(folder, stripped_map_home(str(home)))
            self.assertIn("no TS1 font of TeX Live's of its style (serif/regular/upright) is installed", out)
            self.assertEqual(n, ts1.chosen_subencoding(own))
            self.assertLessEqual(n, ts1.HIGHEST_CHOSEN)
            vf = (folder / "texmf/fonts/vf/public/quillon/Quillon-Regular-ts1.vf").read_bytes()
            self.assertNotIn(b"ts1-lm", vf)


if __name__ == "__main__":
    unittest.main()
