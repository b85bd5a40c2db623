#!/usr/bin/env python3
"""Unit tests of how slotwright-install makes names from a font safe: the
reducing functions (shown text, family, command and TeX font names), the
PostScript names a map line takes, the generated files with hostile names,
and the check that no file of the install shadows one TeX finds already
(with a stand-in kpsewhich, and with the real one where it is installed).

Run: python3 -m unittest test_names  (in this directory)
"""

import os
import random
import re
import shutil
import struct
import subprocess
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
    install,
    latex,
    names as safe_names,
    proof,
    status as statuses,
    style,
    type1,
)

HOSTILE = [
    "Evil\n\\input{/etc/hostname}\n%",
    "Evil]\\immediate\\write18{touch x}[",
    "Evil}\\def\\c{}{",
    "Evil^^5cinput^^7bs^^7d^^0a",
    "Evil #1 $x$ & ~ _ ##",
    "Evil\r\ncmr10 <evil.enc <evil.ttf\n%",
    "\u00c9vil \u00dcn\u00efcode \u2044\u00ad\u200b\x00\x7f",
]
# What shown text may hold: printable ASCII without the characters TeX acts on.
SHOWN = re.compile(r"[ !\"'()*+,\-./0-9:;<=>?@A-Z`a-z|]*")


def afm_member(stem, family, font_name="Foo-Regular", kind="type1"):
    facts = style.StyleFacts(family=family, full_name=f"{family} Regular", font_name=font_name)
    return families.Member(stem, facts, kind)


def random_texts(count=400, seed=17):
    """Strings of ASCII, control characters, Latin and other letters."""
    pool = [chr(c) for c in range(0, 0x80)] + list("ÄéßİıﬁＫ\u212a\u0301\u2028\u0428\u4e2d\U0001f600")
    chooser = random.Random(seed)
    return ["".join(chooser.choice(pool) for _ in range(chooser.randrange(0, 40))) for _ in range(count)]


class ReducingTest(unittest.TestCase):
    def test_shown_text(self):
        cases = [
            ("Nimbus Roman", "Nimbus Roman"),
            ("Evil\n\\input{/etc/hostname}\n%", "Evil input /etc/hostname"),
            ("Evil]\\immediate\\write18{touch x}[", "Evil immediate write18 touch x"),
            ("Evil^^5cinput^^7bs^^7d", "Evil 5cinput 7bs 7d"),
            ("Evil #1 $x$ & ~ _ ##", "Evil 1 x"),
            ("Zwölf Éphémère", "Zwolf Ephemere"),
            ("\u0428\u0440\u0438\u0444\u0442", ""),
            ("a\tb\x00c\x7fd\u2028e", "a b c d e"),
            ("", ""),
            (None, ""),
        ]
        for text, expected in cases:
            with self.subTest(text=text):
                self.assertEqual(safe_names.shown_text(text), expected)
        self.assertEqual(len(safe_names.shown_text("x" * 500)), safe_names.SHOWN_TEXT_LIMIT)

    def test_shown_text_holds_nothing_tex_acts_on(self):
        for text in random_texts() + HOSTILE:
            shown = safe_names.shown_text(text)
            self.assertRegex(shown, SHOWN, repr(text))
            self.assertEqual(safe_names.shown_text(shown), shown, "reducing twice changes nothing")

    def test_family_key(self):
        for text, expected in [("Nimbus Roman", "nimbusroman"), ("C059", "c059"), ("lmb10", "lmb10"),
                               ("Éphémère", "ephemere"), ("Evil\n%\\input", "evilinput"),
                               ("\u0428\u0440\u0438\u0444\u0442", ""), ("\u212a", "k"), ("ﬁne", "fine")]:
            with self.subTest(text=text):
                self.assertEqual(safe_names.family_key(text), expected)
        for text in random_texts():
            self.assertRegex(safe_names.family_key(text), r"[a-z0-9]*\Z", repr(text))

    def test_command_letters(self):
        for name, expected in [("nimbusroman", "nimbusroman"), ("c059", "czerofivenine"), ("lmb10", "lmbonezero"),
                               ("123", "onetwothree"), ("foo-lf", "foolf")]:
            with self.subTest(name=name):
                self.assertEqual(safe_names.command_letters(name), expected)
        for text in random_texts():
            letters = safe_names.command_letters(safe_names.family_key(text))
            self.assertTrue(letters == "" or (letters.isascii() and letters.isalpha()), repr(text))

    def test_tex_names_and_file_names(self):
        for text in random_texts() + HOSTILE + ["DejaVu\\input{^^2fetc^^2fhostname}"]:
            self.assertRegex(safe_names.tex_name(text), r"[A-Za-z0-9-]*\Z", repr(text))
        self.assertEqual(safe_names.tex_name("DejaVu\\input{^^2fetc^^2fhostname}"), "DejaVuinput2fetc2fhostname")

    def test_printable_is_one_line(self):
        self.assertEqual(safe_names.printable("Evil\nx"), "Evil\\nx")
        self.assertEqual(safe_names.printable("NimbusRoman-Regular"), "NimbusRoman-Regular")
        self.assertEqual(safe_names.printable("A" * 100), "A" * 80 + "...")
        for text in random_texts():
            self.assertNotRegex(safe_names.printable(text), r"[\x00-\x1f\x7f\u2028]")


class PostScriptNameTest(unittest.TestCase):
    def test_safe_names_pass_unchanged(self):
        for name in ("NimbusRoman-Regular", "EBGaramond12-Regular", "Foo.Bar_1+2", "A" * 127):
            with self.subTest(name=name):
                self.assertEqual(safe_names.postscript_name(afm_member("Foo", "Foo", name)), name)

    def test_unsafe_names_are_refused_by_name(self):
        for name in ('X" 4 ExtendFont "', "A" * 128, "Foo Bold", "Foo\nBar", "Foo%", "Foo<bar", "Fo\u00f6",
                     "Foo/Bar", "Foo(1)", "Foo{x}"):
            with self.subTest(name=name), self.assertRaises(statuses.InstallError) as caught:
                safe_names.postscript_name(afm_member("Foo", "Foo", name))
            self.assertEqual(caught.exception.status, statuses.UNSAFE_NAME)
            self.assertIn(safe_names.printable(name), caught.exception.message)
            self.assertNotIn("\n", caught.exception.message)

    def test_map_line_takes_no_unsafe_token(self):
        member = afm_member("Foo-Regular", "Foo")
        families.form_family([member])
        self.assertEqual(latex.map_line(member, "T1", "FooRegularT1"),
                         'Foo-Regular-t1-raw Foo-Regular " FooRegularT1 ReEncodeFont " '
                         "<Foo-Regular-t1.enc <Foo-Regular.pfb")
        with self.assertRaises(statuses.InstallError):
            latex.map_line(member, "T1", 'V" 4 ExtendFont "')
        member.facts.font_name = 'X" 4 ExtendFont "'
        with self.assertRaises(statuses.InstallError) as caught:
            latex.map_line(member, "T1", "FooRegularT1")
        self.assertEqual(caught.exception.status, statuses.UNSAFE_NAME)
        # A TrueType font's map line does not carry its PostScript name.
        truetype = afm_member("Foo-Regular", "Foo", 'X" 4 ExtendFont "', kind="truetype")
        families.form_family([truetype])
        self.assertEqual(latex.map_line(truetype, "T1", "V"), "Foo-Regular-t1-raw <Foo-Regular-t1.enc <Foo-Regular.ttf")


class GeneratedFilesTest(unittest.TestCase):
    def hostile_family(self, family_name):
        members = [afm_member("Evil\n\\input{s}%Regular", family_name, "Evil-Regular"),
                   afm_member("Evil Bold", family_name, "Evil-Bold")]
        members[1].facts.full_name = f"{family_name} Bold"
        return families.form_family(members)

    @staticmethod
    def texts(family):
        return {"fd": latex.fd_text(family, "T1"), "sty": latex.sty_text(family, ["T1"], 3),
                "map": latex.map_text(family, ["T1"], {(m.base, "T1"): "V" for m in family.members}),
                "proof": proof.proof_text(family, ["T1"])}

    def test_no_code_from_the_names(self):
        plain = {kind: set(re.findall(r"\\[A-Za-z@]+", text))
                 for kind, text in self.texts(self.hostile_family("Plain")).items()}
        for family_name in HOSTILE:
            if not safe_names.family_key(family_name):
                continue
            with self.subTest(family=family_name):
                family = self.hostile_family(family_name)
                self.assertRegex(family.name, r"[a-z0-9-]+\Z")
                texts = self.texts(family)
                command = f"\\{safe_names.command_letters(family.name)}family"
                for kind, text in texts.items():
                    # The control sequences of a plain family's files, and the family's command.
                    words = set(re.findall(r"\\[A-Za-z@]+", text)) - {command}
                    self.assertLessEqual(words, plain[kind], kind)
                    self.assertNotIn("^^", text)
                    for line in text.splitlines():
                        self.assertNotIn("%", line.lstrip("%"), (kind, line))
                    if kind != "proof":
                        self.assertRegex(text, r"[ -~\n]*\Z", kind)
                lines = texts["map"].splitlines()
                self.assertEqual(len(lines), 3)
                self.assertTrue(lines[0].startswith("% ") and all(l.split()[0].endswith("-t1-raw") for l in lines[1:]))

    def test_digits_make_one_name_and_redefine_nothing(self):
        family = families.form_family([afm_member("C059-Roman", "C059", "C059-Roman")])
        self.assertEqual(family.name, "c059")
        text = latex.sty_text(family, ["T1"])
        self.assertNotRegex(text, r"\\c0")
        self.assertIn("\\@namedef{c059@role}{rm}", text.splitlines())
        self.assertIn("\\expandafter\\renewcommand\\csname\\@nameuse{c059@role}default\\endcsname{c059}",
                      text.splitlines())
        self.assertIn("\\@ifundefined{czerofiveninefamily}{\\@namedef{czerofiveninefamily}"
                      "{\\fontfamily{c059}\\selectfont}}", text)
        # Every control word the package uses is one TeX reads as written.
        for word in re.findall(r"\\([A-Za-z@]+)", text):
            self.assertNotEqual(word, "c")

    def test_family_names_refused(self):
        fonts = [afm_member("Foo-Regular", "Foo")]
        for name in ("Evil\nx", "a]b", "x" * 65, "\u0428\u0440\u0438\u0444\u0442"):
            with self.subTest(name=name), self.assertRaises(statuses.InstallError) as caught:
                families.form_family(fonts, family_name=name)
            self.assertEqual(caught.exception.status, statuses.NOT_ONE_FAMILY)
            self.assertNotIn("\n", caught.exception.message)
        self.assertEqual(families.form_family(fonts, family_name="x" * 64).name, "x" * 64)
        for family in ("\u0428\u0440\u0438\u0444\u0442", "y" * 65):
            with self.subTest(family=family), self.assertRaises(statuses.InstallError) as caught:
                families.form_family([afm_member("Foo-Regular", family)])
            self.assertEqual(caught.exception.status, statuses.NOT_ONE_FAMILY)
            self.assertIn("--family", caught.exception.message)
        with self.assertRaises(statuses.InstallError) as caught:
            families.form_family([afm_member("F" * 101, "Foo")])
        self.assertEqual(caught.exception.status, statuses.UNSAFE_NAME)

    def test_display_is_reduced(self):
        family = self.hostile_family("Evil\n\\input{s}")
        self.assertEqual((family.name, family.display), ("evilinputs", "Evil input s"))


def encrypt_eexec(plain, seed):
    """The eexec encryption of four random bytes and `plain`."""
    key, out = 55665, bytearray()
    for byte in bytes(random.Random(seed).randrange(256) for _ in range(4)) + plain:
        cipher = byte ^ (key >> 8)
        key = ((cipher + key) * 52845 + 22719) & 0xFFFF
        out.append(cipher)
    return bytes(out)


def pfb(*segments):
    return b"".join(b"\x80" + bytes([kind]) + struct.pack("<I", len(part)) + part for kind, part in segments) + b"\x80\x03"


class SameFontTest(unittest.TestCase):
    CLEAR = b"%!PS-AdobeFont-1.0: Foo 001\n/FontName /Foo def\ncurrentfile eexec\n"
    PRIVATE = b"dup /Private 8 dict dup begin /RD{string currentfile exch readstring pop}executeonly def"
    TRAILER = b"\n" + b"0" * 64 + b"\ncleartomark\n"

    def test_type1_programs(self):
        ours = pfb((1, self.CLEAR), (2, encrypt_eexec(self.PRIVATE, 1)), (1, self.TRAILER))
        # Encrypted anew, line ends as CR: the same font.
        theirs = pfb((1, self.CLEAR.replace(b"\n", b"\r")), (2, encrypt_eexec(self.PRIVATE, 2)),
                     (1, self.TRAILER.replace(b"\n", b"\r\n")))
        self.assertNotEqual(ours, theirs)
        self.assertTrue(safe_names.same_font_file(ours, theirs))
        other = pfb((1, self.CLEAR), (2, encrypt_eexec(self.PRIVATE.replace(b"8", b"9"), 1)), (1, self.TRAILER))
        self.assertFalse(safe_names.same_font_file(ours, other))
        more = pfb((1, self.CLEAR), (2, encrypt_eexec(self.PRIVATE, 1)), (1, self.TRAILER + b"(evil) print\n"))
        self.assertFalse(safe_names.same_font_file(ours, more))
        for damaged in (ours[:20], ours[:-2], b"\x80\x07" + ours[2:], b""):
            self.assertFalse(safe_names.same_font_file(ours, damaged))
            self.assertIsNone(type1.pfb_segments(damaged))

    def test_other_files_by_their_bytes(self):
        self.assertTrue(safe_names.same_font_file(b"\x00\x01\x00\x00font", b"\x00\x01\x00\x00font"))
        self.assertFalse(safe_names.same_font_file(b"\x00\x01\x00\x00font", b"\x00\x01\x00\x00fonT"))


def fake_kpsewhich(bindir, lines):
    """A kpsewhich that logs its arguments and prints the lines given."""
    script = bindir / "kpsewhich"
    log = bindir / "calls"
    script.write_text("#!/bin/sh\necho \"$TEXMFHOME $*\" >> " + str(log) + "\n"
                      + "".join(f"echo '{line}'\n" for line in lines))
    script.chmod(0o755)
    return log


class ShadowingTest(unittest.TestCase):
    def setUp(self):
        self.scratch = Path(tempfile.mkdtemp())
        self.addCleanup(shutil.rmtree, self.scratch)
        self.bindir = self.scratch / "bin"
        self.bindir.mkdir()
        self.tree = self.scratch / "texmf"
        self.work = self.scratch / "work"
        self.work.mkdir()
        path = os.environ.get("PATH", "")
        self.addCleanup(os.environ.__setitem__, "PATH", path)
        os.environ["PATH"] = f"{self.bindir}{os.pathsep}{path}"
        self.font = self.scratch / "Foo-Regular.ttf"
        self.font.write_bytes(b"\x00\x01\x00\x00 a TrueType font")
        member = afm_member("Foo-Regular", "Foo", kind="truetype")
        member.font_path = self.font
        self.family = families.form_family([member])

    def check(self, lines):
        log = fake_kpsewhich(self.bindir, ["/usr/share/texmf/web2c/texmf.cnf"] + lines)
        installer = install.Installer(install.Options([]))
        try:
            installer.check_names(self.family, ["T1", "TS1"], self.tree, self.work)
        finally:
            self.calls = log.read_text().splitlines() if log.is_file() else []

    def test_names_looked_up_in_one_run(self):
        self.check([])
        self.assertEqual(len(self.calls), 1)
        self.assertEqual(self.calls[0].split(), [
            str(self.tree), "-all", "texmf.cnf", "foo.sty", "foo.map", "t1foo.fd", "ts1foo.fd",
            "Foo-Regular-t1.enc", "Foo-Regular-t1.tfm", "Foo-Regular-t1.vf", "Foo-Regular-t1-raw.tfm",
            "Foo-Regular-t1-raw.vf", "Foo-Regular-ts1.enc", "Foo-Regular-ts1.tfm", "Foo-Regular-ts1.vf",
            "Foo-Regular-ts1-raw.tfm", "Foo-Regular-ts1-raw.vf", "Foo-Regular.ttf"])

    def test_own_files_and_the_same_font_pass(self):
        same = self.scratch / "fonts" / "Foo-Regular.ttf"
        same.parent.mkdir()
        same.write_bytes(self.font.read_bytes())
        self.check([f"{self.tree}/tex/latex/foo/foo.sty", f"{self.tree}/fonts/tfm/public/foo/Foo-Regular-t1.tfm",
                    f"{self.tree}/fonts/truetype/public/foo/Foo-Regular.ttf", str(same)])

    def test_others_are_refused(self):
        other_font = self.scratch / "elsewhere" / "Foo-Regular.ttf"
        other_font.parent.mkdir()
        other_font.write_bytes(b"\x00\x01\x00\x00 another font")
        cases = [
            ("/usr/share/texmf/tex/latex/foo/t1foo.fd", "t1foo.fd", "--family NAME"),
            # A directory whose name begins with the family's is another family's.
            (f"{self.tree}/tex/latex/foobar/foo.sty", "foo.sty", "--family NAME"),
            (f"{self.tree}/fonts/tfm/public/bar/Foo-Regular-t1.tfm", "Foo-Regular-t1.tfm", "rename the font file"),
            ("/usr/share/texmf/fonts/vf/public/x/Foo-Regular-t1-raw.vf", "Foo-Regular-t1-raw.vf", "rename the font file"),
            (str(other_font), "Foo-Regular.ttf", "rename the font file Foo-Regular.ttf"),
        ]
        for line, name, advice in cases:
            with self.subTest(line=line), self.assertRaises(statuses.InstallError) as caught:
                self.check([line])
            self.assertEqual(caught.exception.status, statuses.SHADOWS_A_FILE)
            self.assertTrue(caught.exception.message.startswith(f"{name} is found already at {line}:"),
                            caught.exception.message)
            self.assertIn(advice, caught.exception.message)
        with self.assertRaises(statuses.InstallError) as caught:
            self.check([c[0] for c in cases])
        self.assertIn("(and 4 more)", caught.exception.message)
        self.assertEqual(len(caught.exception.details), 4)

    def test_a_lookup_that_finds_nothing_at_all_is_no_answer(self):
        fake_kpsewhich(self.bindir, [])
        with self.assertRaises(statuses.InstallError) as caught:
            install.Installer(install.Options([])).check_names(self.family, ["T1"], self.tree, self.work)
        self.assertEqual(caught.exception.status, statuses.MISSING_PROGRAM)

    def test_unsafe_postscript_name_first(self):
        self.family.members[0].kind = "type1"
        self.family.members[0].facts.font_name = "Foo Regular"
        with self.assertRaises(statuses.InstallError) as caught:
            self.check([])
        self.assertEqual(caught.exception.status, statuses.UNSAFE_NAME)
        self.assertEqual(self.calls, [])


def kpsewhich_first(name):
    if shutil.which("kpsewhich") is None:
        return ""
    return subprocess.run(["kpsewhich", name], capture_output=True, text=True).stdout.strip()


@unittest.skipUnless(kpsewhich_first("graphicx.sty"), "kpsewhich with LaTeX's graphicx.sty (Debian texlive-latex-base)")
class RealKpsewhichTest(unittest.TestCase):
    def test_a_family_named_graphicx(self):
        with tempfile.TemporaryDirectory() as scratch:
            member = afm_member("Foo-Regular", "Graphicx", kind="metrics")
            family = families.form_family([member])
            with self.assertRaises(statuses.InstallError) as caught:
                install.Installer(install.Options([])).check_names(family, ["T1"], Path(scratch) / "texmf", Path(scratch))
            found = kpsewhich_first("graphicx.sty")
            self.assertEqual(caught.exception.status, statuses.SHADOWS_A_FILE)
            self.assertIn(f"graphicx.sty is found already at {found}", caught.exception.message)
            # The same family under another name is free.
            family = families.form_family([afm_member("Foo-Regular", "Graphicx", kind="metrics")], family_name="Grafix Test")
            install.Installer(install.Options([])).check_names(family, ["T1"], Path(scratch) / "texmf", Path(scratch))


if __name__ == "__main__":
    unittest.main()
