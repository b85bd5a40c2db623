#!/usr/bin/env python3
"""Tests of the variant TeX fonts (installer/slotwright_install/variants.py)
and their LaTeX files (nfss.py): which variants a font's substitutions make
of a vector, the LIGKERN rules that hold for the glyphs a variant holds, the
variant .enc written from slotwright's, the .fd files of a family whose
members have small caps, figures and superiors in part, and the summary.

Run: python3 -m unittest test_variants  (in this directory)
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

sys.dont_write_bytecode = True
sys.path.insert(0, str(Path(__file__).resolve().parent))

from fixtures import afm, member  # noqa: E402
from slotwright_install import enc, family as families  # noqa: E402
from slotwright_install import nfss, variants as V  # noqa: E402


DIGIT_NAMES = ("zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine")


def base_slots(extra=()):
    slots = [None] * 256
    for i, name in enumerate(DIGIT_NAMES):
        slots[0x30 + i] = name
    for letter in "AaBbfil":
        slots[ord(letter)] = letter
    slots[0x2D] = "hyphen"
    slots[0x15] = "endash"
    slots[0x1C] = "fi"
    for code, glyph in extra:
        slots[code] = glyph
    return slots


class LigkernRulesTest(unittest.TestCase):
    """A rule of the base as the variant's glyphs hold it."""

    SMALL_CAPS = {"f": "f.sc", "i": "i.sc", "l": "l.sc", "hyphen": "hyphen.sc", "a": "a.sc"}

    def test_rules(self):
        cases = [
            # a ligature of letters whose result has no variant is gone
            ("f i =: fi", self.SMALL_CAPS, None),
            ("f i =: uniFB01", self.SMALL_CAPS, None),
            ("f f =: f_f", self.SMALL_CAPS, None),
            # ... and stays, renamed, where it has one
            ("f i =: fi", {**self.SMALL_CAPS, "fi": "fi.sc"}, "f.sc i.sc =: fi.sc"),
            # punctuation made of substituted glyphs keeps its result
            ("hyphen hyphen =: endash", self.SMALL_CAPS, "hyphen.sc hyphen.sc =: endash"),
            ("endash hyphen =: emdash", self.SMALL_CAPS, "endash hyphen.sc =: emdash"),
            # untouched glyphs, the boundary, kern removals
            ("quoteleft quoteleft =: quotedblleft", self.SMALL_CAPS, "quoteleft quoteleft =: quotedblleft"),
            ("|| = 32", self.SMALL_CAPS, "|| = 32"),
            ("a {} *", self.SMALL_CAPS, "a.sc {} *"),
            ("|| a |=: b", {**self.SMALL_CAPS, "b": "b.sc"}, "|| a.sc |=: b.sc"),
            ("|| a |=: b", self.SMALL_CAPS, None),
        ]
        for command, substitution, expected in cases:
            with self.subTest(command=command):
                self.assertEqual(V.variant_command(command, substitution), expected)

    def test_rules_of_glyphs_not_held(self):
        # Superiors: the en dash's slot is empty, so -- makes nothing.
        held = {"hyphen.sups", "one.sups"}
        self.assertIsNone(V.variant_command("hyphen hyphen =: endash", {"hyphen": "hyphen.sups"}, held))
        self.assertEqual(V.variant_command("hyphen hyphen =: endash", {"hyphen": "hyphen.sups"}, held | {"endash"}),
                         "hyphen.sups hyphen.sups =: endash")
        self.assertEqual(V.variant_command("|| = 32", {}, held), "|| = 32")


class VariantEncTest(unittest.TestCase):
    BASE = ("% LIGKERN f i =: fi ;\n% LIGKERN hyphen hyphen =: endash ;\n/TestT1 [\n"
            + "".join(f"/{g or '.notdef'}\n" for g in base_slots()) + "] def\n")

    def test_vector_and_rules(self):
        slots = list(base_slots())
        substitution = {"f": "f.sc", "i": "i.sc", "hyphen": "hyphen.sc"}
        for code, glyph in enumerate(slots):
            slots[code] = substitution.get(glyph, glyph)
        slots[0x41] = None   # a slot left empty, as superiors leave it
        text = V.variant_enc_text(self.BASE, "TestT1Sc", slots, substitution)
        parsed = enc.parse_encoding_file(text)
        self.assertEqual(parsed.name, "TestT1Sc")
        self.assertEqual(parsed.slots, slots)
        self.assertEqual([(r.first, r.second, r.result) for r in parsed.ligatures],
                         [("hyphen.sc", "hyphen.sc", "endash")])
        self.assertIn("/.notdef\n", text)


class EncodingVariantsTest(unittest.TestCase):
    """Which variants a font's glyph names make of a vector."""

    def source(self, extra):
        names = [g for g in base_slots() if g] + list(extra)
        return V.FontSubstitutions(glyph_names=names)

    def fonts(self, extra):
        return {f.key: f for f in V.encoding_variants(self.source(extra), base_slots(), "T1")}

    def test_small_caps_and_old_style_figures(self):
        found = self.fonts(["a.sc", "b.sc", "f.sc", "i.sc"] + [d + ".oldstyle" for d in DIGIT_NAMES])
        self.assertTrue(found["sc"].made)
        self.assertEqual(found["sc"].slots[ord("a")], "a.sc")
        self.assertEqual(found["sc"].slots[ord("A")], "A")   # smcp keeps the capitals
        self.assertEqual(found["osf"].slots[0x31], "one.oldstyle")
        self.assertTrue(found["osf"].made)
        # No lining or tabular forms of their own: those styles are the base.
        self.assertEqual(found["lf"].same_as, "")
        self.assertEqual(found["tlf"].same_as, "")
        # Tabular old-style: the only old-style figures there are.
        self.assertEqual(found["tosf"].same_as, "osf")
        self.assertEqual(found["osf-sc"].slots[ord("a")], "a.sc")
        self.assertEqual(found["lf-sc"].same_as, "sc")
        self.assertTrue(found["sup"].absent)

    def test_without_small_caps_no_variant_of_them(self):
        found = self.fonts([d + ".oldstyle" for d in DIGIT_NAMES])
        self.assertTrue(found["sc"].absent)
        self.assertTrue(found["osf-sc"].absent)
        self.assertTrue(found["osf"].made)

    def test_superiors_leave_other_slots_empty(self):
        found = self.fonts(["one.sups", "two.sups", "a.sups", "onesuperior"])
        sup = found["sup"]
        self.assertTrue(sup.made)
        self.assertEqual(sup.slots[0x31], "one.sups")
        self.assertIsNone(sup.slots[0x30])
        self.assertIsNone(sup.slots[ord("b")])
        self.assertEqual(V.slot_base_glyphs(base_slots(), sup.slots), {0x31: "one", 0x32: "two", ord("a"): "a"})

    def test_a_font_without_variants(self):
        found = self.fonts([])
        self.assertFalse(any(f.made for f in found.values()))

    def test_vector_names(self):
        self.assertEqual(V.variant_vector_name("FontT1", "tosf-sc"), "FontT1TosfSc")
        long_names = ["A" * 125 + "T1", "A" * 124 + "BT1"]
        made = [V.variant_vector_name(n, "tosf-sc") for n in long_names]
        self.assertTrue(all(len(m) == 127 and m.endswith("TosfSc") for m in made))
        self.assertNotEqual(made[0], made[1])

    def test_scripts(self):
        self.assertEqual([V.encoding_script(e) for e in ("T1", "TS1", "T2A", "LGR", "X2", "OT1")],
                         ["latn", "latn", "cyrl", "grek", "cyrl", "latn"])


def family_of(*specs):
    """A family of (stem, weight, angle) members, formed as the installer
    forms it."""
    members = [member(stem, afm("Test Serif", f"Test Serif {weight}", weight, angle, font_name=stem))
               for stem, weight, angle in specs]
    return families.form_family(members)


def member_variants(member_, encoding, keys):
    """A MemberVariants whose fonts in `encoding` are those of `keys`
    (key -> True: a font of its own, "": the base, None: absent; a key not
    given: the base for figures, absent for small caps and superiors)."""
    fonts = {"": f"{member_.base}-{encoding.lower()}"}
    for variant in V.VARIANTS:
        value = keys.get(variant.key, "" if variant.figures_only else None)
        fonts[variant.key] = (V.variant_tex_name(member_, encoding, variant.key) if value is True
                              else fonts[""] if value == "" else None)
    made = [(k, V.variant_tex_name(member_, encoding, k), V.variant_raw_name(member_, encoding, k), "X", {})
            for k, v in keys.items() if v is True]
    return V.MemberVariants(fonts={encoding: fonts}, made={encoding: made})


class FdFilesTest(unittest.TestCase):
    """Regular and italic with small caps and figures, bold with none."""

    def setUp(self):
        self.family = family_of(("Test-Regular", "Regular", 0), ("Test-Italic", "Regular", -12),
                                ("Test-Bold", "Bold", 0))
        full = {"sc": True, "osf": True, "osf-sc": True, "sup": True, "tosf": True, "tosf-sc": True}
        by_stem = {"Test-Regular": full, "Test-Italic": {**full, "sup": None, "sw": True},
                   "Test-Bold": {"sc": None, "lf-sc": None, "osf-sc": None, "tlf-sc": None, "tosf-sc": None}}
        self.variants = {m.base: member_variants(m, "T1", by_stem[m.stem]) for m in self.family.members}
        self.files = {name: text for name, text, _ in nfss.variant_fd_files(self.family, ["T1"], self.variants)}

    def declared(self, name):
        return {(s, h): spec for s, h, spec in
                re.findall(r"\\DeclareFontShape\{T1\}\{[^}]*\}\{([^}]*)\}\{([^}]*)\}\{([^}]*)\}", self.files[name])}

    def test_files(self):
        self.assertEqual(sorted(self.files), sorted(f"t1testserif{s}.fd" for s in ("", "-lf", "-osf", "-tlf", "-tosf",
                                                                                   "-sup")))

    def test_small_caps_shapes(self):
        shapes = self.declared("t1testserif.fd")
        self.assertIn("Test-Regular-t1-sc", shapes[("m", "sc")])
        self.assertIn("Test-Italic-t1-sc", shapes[("m", "scit")])
        # The bold font has no small caps: its upright stands in, and bx
        # follows b as for the other shapes.
        self.assertEqual(shapes[("b", "sc")], "<-> ssub * testserif/b/n")
        self.assertEqual(shapes[("bx", "sc")], "<-> ssub * testserif/b/sc")
        self.assertIn("s*[\\csname testserif@scale\\endcsname] Test-Regular-t1}", self.files["t1testserif.fd"] + "}")

    def test_swashes_from_the_italic(self):
        self.assertIn("Test-Italic-t1-sw", self.declared("t1testserif.fd")[("m", "sw")])
        self.assertEqual(self.declared("t1testserif-osf.fd")[("m", "sw")], "<-> ssub * testserif/m/sw")
        self.assertNotIn(("b", "sw"), self.declared("t1testserif.fd"))

    def test_figure_families(self):
        osf = self.declared("t1testserif-osf.fd")
        self.assertIn("Test-Regular-t1-osf", osf[("m", "n")])
        self.assertIn("Test-Regular-t1-osf-sc", osf[("m", "sc")])
        self.assertIn("Test-Bold-t1}", osf[("b", "n")] + "}")   # the bold's own figures
        # A style no font has in a form of its own: the base fonts.
        lf = self.declared("t1testserif-lf.fd")
        self.assertIn("Test-Regular-t1}", lf[("m", "n")] + "}")

    def test_superiors(self):
        sup = self.declared("t1testserif-sup.fd")
        self.assertIn("Test-Regular-t1-sup", sup[("m", "n")])
        self.assertEqual(sup[("m", "it")], "<-> ssub * testserif-Sup/m/n")
        self.assertEqual(sup[("b", "n")], "<-> ssub * testserif-Sup/m/n")

    def test_package_lines(self):
        options, default, ending = nfss.sty_variant_lines(self.family, self.variants, 9)
        text = "\n".join(options + ending)
        for option in ("lining", "oldstyle", "osf", "tabular", "proportional", "supfootnotes"):
            self.assertIn(f"\\DeclareOption{{{option}}}", text)
        for command in ("textlf", "textosf", "texttlf", "texttosf", "textsu"):
            self.assertIn(f"\\DeclareRobustCommand\\{command}", text)
        for suffix in ("LF", "OsF", "TLF", "TOsF", "Sup"):
            self.assertIn(f"\\DeclareEncodingSubset{{TS1}}{{testserif-{suffix}}}{{9}}", text)
        self.assertEqual(default, "\\@nameuse{testserif@family}")


SAMPLE = Path(__file__).resolve().parents[2] / "examples" / "Quillon-Regular.afm"
TOOL = Path(__file__).resolve().parents[2] / "tools" / "slotwright-install"
# Small caps of a, f and i and old-style figures one and two, named as a
# Type 1 font names them.
VARIANT_GLYPHS = ["C -1 ; WX 400 ; N a.sc ; B 20 0 380 450 ;", "C -1 ; WX 300 ; N f.sc ; B 20 0 280 450 ;",
                  "C -1 ; WX 250 ; N i.sc ; B 20 0 230 450 ;", "C -1 ; WX 500 ; N one.oldstyle ; B 20 0 480 450 ;",
                  "C -1 ; WX 500 ; N two.oldstyle ; B 20 0 480 450 ;"]


@unittest.skipIf(shutil.which("kpsewhich") is None or not os.environ.get("SLOTWRIGHT"),
                 "needs kpsewhich (texlive-binaries) and SLOTWRIGHT")
class NamedVariantsInstallTest(unittest.TestCase):
    """An AFM whose glyph names hold small caps and old-style figures,
    installed: the variants, their ligatures and the LaTeX files; the same
    font without them installs no variant."""

    def install(self, text):
        folder = Path(tempfile.mkdtemp())
        self.addCleanup(shutil.rmtree, folder)
        (folder / "Quillon-Regular.afm").write_text(text, encoding="latin-1")
        result = subprocess.run([sys.executable, str(TOOL), "-e", "T1", "--texmf", "tree", "Quillon-Regular.afm"],
                                cwd=folder, capture_output=True, text=True, timeout=300)
        self.assertEqual((result.returncode, result.stderr), (0, ""))
        return folder / "tree", result.stdout

    def test_variants_of_the_names(self):
        text = SAMPLE.read_text(encoding="latin-1")
        count = int(re.search(r"StartCharMetrics (\d+)", text).group(1))
        text = text.replace(f"StartCharMetrics {count}", f"StartCharMetrics {count + len(VARIANT_GLYPHS)}")
        text = text.replace("EndCharMetrics", "\n".join(VARIANT_GLYPHS) + "\nEndCharMetrics")
        tree, out = self.install(text)
        enc_dir = tree / "fonts/enc/dvips/quillon"
        self.assertEqual(sorted(p.name for p in enc_dir.iterdir()),
                         ["Quillon-Regular-t1-osf-sc.enc", "Quillon-Regular-t1-osf.enc", "Quillon-Regular-t1-sc.enc",
                          "Quillon-Regular-t1.enc", "Quillon-Regular-ts1-osf.enc", "Quillon-Regular-ts1.enc"])
        sc = enc.parse_encoding_file((enc_dir / "Quillon-Regular-t1-sc.enc").read_text(encoding="latin-1"))
        self.assertEqual((sc.slots[ord("a")], sc.slots[ord("A")], sc.slots[ord("1")]), ("a.sc", "A", "one"))
        # f.sc i.sc make no fi: the font has no small-caps fi.
        self.assertNotIn(("f.sc", "i.sc"), {(r.first, r.second) for r in sc.ligatures})
        osf = enc.parse_encoding_file((enc_dir / "Quillon-Regular-t1-osf.enc").read_text(encoding="latin-1"))
        self.assertEqual((osf.slots[ord("1")], osf.slots[ord("3")]), ("one.oldstyle", "three"))
        fd = (tree / "tex/latex/quillon/t1quillon.fd").read_text()
        self.assertIn("{m}{sc}{<-> s*[\\csname quillon@scale\\endcsname] Quillon-Regular-t1-sc}", fd)
        self.assertTrue((tree / "tex/latex/quillon/t1quillon-tosf.fd").is_file())
        self.assertIn("Quillon-Regular-t1-sc-raw Quillon-Regular", (tree / "fonts/map/pdftex/quillon/quillon.map").read_text())
        self.assertRegex(out, r"Quillon-Regular +c2sc onum smcp; smcp onum; lnum pnum tnum sups sinf swsh")

    def test_superiors_take_nothing_from_ts1s_filling_font(self):
        text = SAMPLE.read_text(encoding="latin-1")
        sups = ["C -1 ; WX 300 ; N one.sups ; B 20 300 280 700 ;", "C -1 ; WX 300 ; N two.sups ; B 20 300 280 700 ;"]
        count = int(re.search(r"StartCharMetrics (\d+)", text).group(1))
        text = text.replace(f"StartCharMetrics {count}", f"StartCharMetrics {count + len(sups)}")
        text = text.replace("EndCharMetrics", "\n".join(sups) + "\nEndCharMetrics")
        tree, _ = self.install(text)
        vf_dir = tree / "fonts/vf/public/quillon"
        base, superiors = (vf_dir / "Quillon-Regular-ts1.vf").read_bytes(), (vf_dir / "Quillon-Regular-ts1-sup.vf").read_bytes()
        # The base font's TS1 takes the symbols it lacks from TeX Live's TS1
        # font; its superiors leave them empty rather than full-size.
        self.assertRegex(base, rb"ts1-lm|tc[a-z]+\d+")
        self.assertNotRegex(superiors, rb"ts1-lm|tc[a-z]+\d+")
        sup = enc.parse_encoding_file((tree / "fonts/enc/dvips/quillon/Quillon-Regular-ts1-sup.enc").read_text(encoding="latin-1"))
        self.assertEqual(sorted(n for n in sup.slots if n not in (None, ".notdef")), ["one.sups", "two.sups"])

    def test_without_variant_names_no_variants(self):
        tree, out = self.install(SAMPLE.read_text(encoding="latin-1"))
        self.assertEqual(sorted(p.name for p in (tree / "fonts/enc/dvips/quillon").iterdir()),
                         ["Quillon-Regular-t1.enc", "Quillon-Regular-ts1.enc"])
        self.assertNotIn("features", out)
        self.assertNotIn("scale", (tree / "tex/latex/quillon/quillon.sty").read_text())


    def test_unreadable_substitutions(self):
        """A font whose GSUB cannot be read is installed without variants,
        and the summary says why."""
        try:
            from font_bombs import base_font
        except ImportError:
            self.skipTest("fontTools is missing: install python3-fonttools")
        folder = Path(tempfile.mkdtemp())
        self.addCleanup(shutil.rmtree, folder)
        # A GSUB whose script list lies beyond the table.
        (folder / "Broken.ttf").write_bytes(base_font(raw_tables={"GSUB": b"\x00\x01\x00\x00\xff\xf0\x00\x0a\x00\x0a"}))
        result = subprocess.run([sys.executable, str(TOOL), "-e", "T1", "--texmf", "tree", "Broken.ttf"],
                                cwd=folder, capture_output=True, text=True, timeout=300)
        self.assertEqual((result.returncode, result.stderr), (0, ""))
        self.assertRegex(result.stdout, r"Broken +none: its substitutions cannot be read \(.*GSUB")
        self.assertEqual(sorted(p.name for p in (folder / "tree/fonts/enc/dvips/bomb").iterdir()),
                         ["Broken-t1.enc", "Broken-ts1.enc"])


class NoVariantsTest(unittest.TestCase):
    def test_a_family_without_variants_has_none(self):
        family = family_of(("Test-Regular", "Regular", 0))
        variants = {m.base: member_variants(m, "T1", {}) for m in family.members}
        self.assertFalse(nfss.has_variants(variants))
        self.assertEqual(nfss.figure_families(variants), [])
        self.assertEqual(V.feature_lines(family, {m.base: V.MemberVariants() for m in family.members}), [])


if __name__ == "__main__":
    unittest.main()
