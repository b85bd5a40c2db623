#!/usr/bin/env python3
"""Tests of which form of a TrueType font the install puts into the tree
(installer/slotwright_install/embedding.py): the OS/2 versions a pdfTeX
embeds, read from `pdftex --version` (a stand-in pdftex on PATH for the
versions this machine has not), the members whose fonts are installed as
the copy os2.py makes, and what the manifest and summary say of them. The
whole install through pdfLaTeX is tex.install-os2.

Run: python3 -m unittest test_embedding  (in this directory)
"""

import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

sys.dont_write_bytecode = True
from fixtures import TOOL, afm, member  # noqa: E402
from slotwright_install import embedding, os2  # noqa: E402
from slotwright_install.family import Family  # noqa: E402
from slotwright_install.status import BAD_FONT, PROOF_FAILED, InstallError  # noqa: E402
from slotwright_install.tree import manifest_text  # noqa: E402
from test_os2 import HAVE_FONTTOOLS, small_truetype  # noqa: E402

OLD = embedding.PdftexReading(3, "pdfTeX 1.40.24")
NEW = embedding.PdftexReading(5, "pdfTeX 1.40.25")


class VersionLine(unittest.TestCase):
    def test_the_newest_os2_version_of_each_pdftex(self):
        cases = [
            ("pdfTeX 3.141592653-2.6-1.40.24 (TeX Live 2022/Debian)", 3, "pdfTeX 1.40.24"),
            ("pdfTeX 3.14159265-2.6-1.40.21 (TeX Live 2020/Debian)", 3, "pdfTeX 1.40.21"),
            ("pdfTeX 3.141592653-2.6-1.40.25 (TeX Live 2023)", 5, "pdfTeX 1.40.25"),
            ("pdfTeX 3.141592653-2.6-1.40.26 (TeX Live 2024)", 5, "pdfTeX 1.40.26"),
            ("pdfTeX 3.141592653-2.6-1.41.0 (TeX Live 2030)", 5, "pdfTeX 1.41.0"),
        ]
        for line, newest, name in cases:
            with self.subTest(line=line):
                self.assertEqual(embedding.newest_os2_for(line), embedding.PdftexReading(newest, name))

    def test_a_line_naming_no_pdftex_version(self):
        for line in ("", "XeTeX 3.141592653-2.6-0.999994", "pdfTeX", "pdfTeX 3.14-2.6-beta"):
            with self.subTest(line=line):
                self.assertIsNone(embedding.newest_os2_for(line))


class InstalledPdftex(unittest.TestCase):
    """The pdfTeX on PATH, a shell script standing in for it."""

    def reading_with(self, scripts):
        with tempfile.TemporaryDirectory() as bin_dir:
            for name, text in scripts.items():
                path = Path(bin_dir) / name
                path.write_text("#!/bin/sh\n" + text + "\n")
                path.chmod(0o755)
            saved = os.environ["PATH"]
            os.environ["PATH"] = bin_dir
            embedding.installed_pdftex.cache_clear()
            try:
                return embedding.installed_pdftex()
            finally:
                os.environ["PATH"] = saved
                embedding.installed_pdftex.cache_clear()

    def test_what_pdftex_says(self):
        self.assertEqual(self.reading_with({"pdftex": "echo 'pdfTeX 3.141592653-2.6-1.40.25 (TeX Live 2023)'"}),
                         NEW)
        self.assertEqual(self.reading_with({"pdftex": "echo 'pdfTeX 3.141592653-2.6-1.40.24 (TeX Live 2022)'"}),
                         OLD)

    def test_pdflatex_where_no_pdftex(self):
        self.assertEqual(self.reading_with({"pdflatex": "echo 'pdfTeX 3.141592653-2.6-1.40.26'"}).newest_os2_version,
                         5)

    def test_a_pdftex_that_gives_no_version_is_taken_as_reading_up_to_3(self):
        for scripts in ({}, {"pdftex": "echo something else"}, {"pdftex": "exit 3"}):
            with self.subTest(scripts=scripts):
                reading = self.reading_with(scripts)
                self.assertEqual(reading.newest_os2_version, os2.PDFTEX_NEWEST_OS2_VERSION)
                self.assertIn("not found", reading.pdftex)


@unittest.skipUnless(HAVE_FONTTOOLS, "needs fontTools (Debian: python3-fonttools)")
class PatchedMembers(unittest.TestCase):
    def setUp(self):
        self.directory = tempfile.TemporaryDirectory()
        self.addCleanup(self.directory.cleanup)

    def family(self, versions, kind="truetype"):
        members = []
        for version in versions:
            path = Path(self.directory.name) / f"Versioned{version}.ttf"
            path.write_bytes(small_truetype(version))
            font = member(f"Versioned{version}", afm("Versioned", f"Versioned {version}"), kind=kind)
            font.font_path, font.base = path, f"Versioned{version}"
            members.append(font)
        return Family("versioned", "Versioned", members)

    def test_which_fonts_are_patched_for_each_pdftex(self):
        for reading, patched in ((OLD, {"Versioned4": 4, "Versioned5": 5}), (NEW, {})):
            with self.subTest(pdftex=reading.pdftex):
                family = self.family([1, 3, 4, 5])
                embedding.plan_pdftex_forms(family, reading)
                self.assertEqual({m.base: m.os2_patched for m in family.members if m.os2_patched}, patched)
                lines = embedding.patched_lines(family)
                self.assertEqual(len(lines), len(patched))
                for line, (base, version) in zip(lines, sorted(patched.items())):
                    self.assertIn(f"OS/2 version {version}, which {reading.pdftex} does not embed", line)
                    self.assertIn(f"{base}.ttf is installed as a copy whose version field says 3", line)

    def test_only_truetype_members_are_read(self):
        family = self.family([4], kind="cff")
        embedding.plan_pdftex_forms(family, OLD)
        self.assertIsNone(family.members[0].os2_patched)

    def test_the_installed_bytes(self):
        family = self.family([3, 4])
        embedding.plan_pdftex_forms(family, OLD)
        kept, patched = family.members
        for font in family.members:
            data = font.font_path.read_bytes()
            form = embedding.pdftex_form(font, data)
            self.assertEqual(form, embedding.pdftex_form(font, data))
            self.assertEqual(os2.os2_versions(form), [3])
        self.assertEqual(embedding.pdftex_form(kept, kept.font_path.read_bytes()), kept.font_path.read_bytes())
        self.assertEqual(embedding.pdftex_form(patched, patched.font_path.read_bytes()),
                         os2.embeddable_by_pdftex(patched.font_path.read_bytes()))

    def test_the_manifest_names_the_copy_and_its_font(self):
        family = self.family([3, 5])
        embedding.plan_pdftex_forms(family, OLD)
        fonts = json.loads(manifest_text(family, ["T1"], {}, "none"))["fonts"]
        self.assertNotIn("installed_as_copy", fonts[0])
        self.assertEqual(fonts[1]["installed_as_copy"],
                         {"file": "fonts/truetype/public/versioned/Versioned5.ttf",
                          "of": str(family.members[1].font_path.absolute()),
                          "os2_version": 5, "os2_version_written": 3})

    def test_a_font_that_is_no_truetype_font_after_all(self):
        family = self.family([4])
        family.members[0].font_path.write_bytes(b"\0\1\0\0" + b"\xff" * 20)
        with self.assertRaises(InstallError) as raised:
            embedding.plan_pdftex_forms(family, OLD)
        self.assertEqual(raised.exception.status, BAD_FONT)
        self.assertNotIn("\n", raised.exception.message)


@unittest.skipIf(not HAVE_FONTTOOLS or shutil.which("kpsewhich") is None or not os.environ.get("SLOTWRIGHT"),
                 "needs fontTools, kpsewhich (texlive-binaries) and SLOTWRIGHT")
class WholeInstalls(unittest.TestCase):
    """A font of OS/2 version 4 installed by the installer itself, under the
    pdfTeX of this machine and under a stand-in that says it is newer."""

    def install(self, folder, tree, pdftex_line=None, stand_ins=("pdftex", "pdflatex"), more=(), status=0):
        env = dict(os.environ, TMPDIR=str(folder))
        if pdftex_line is not None:
            bin_dir = folder / f"bin-{tree}"
            bin_dir.mkdir()
            for name in stand_ins:
                (bin_dir / name).write_text(f"#!/bin/sh\necho '{pdftex_line}'\n")
                (bin_dir / name).chmod(0o755)
            env["PATH"] = f"{bin_dir}{os.pathsep}{env['PATH']}"
        result = subprocess.run([sys.executable, str(TOOL), "-e", "T1", *more, "--texmf", tree,
                                 "Versioned-Regular.ttf"], cwd=folder, env=env, stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE)
        self.assertEqual(result.returncode, status, result.stderr.decode("utf-8", "replace"))
        if status:
            return result.stderr.decode("utf-8", "replace")
        installed = folder / tree / "fonts/truetype/public/versioned/Versioned-Regular.ttf"
        manifest = json.loads((folder / tree / "slotwright/versioned.json").read_text(encoding="utf-8"))
        return installed.read_bytes(), manifest["fonts"][0], result.stdout.decode("utf-8")

    def test_the_font_as_each_pdftex_embeds_it(self):
        with tempfile.TemporaryDirectory() as directory:
            folder = Path(directory)
            source = small_truetype(4)
            (folder / "Versioned-Regular.ttf").write_bytes(source)
            old, old_entry, old_out = self.install(folder, "old", "pdfTeX 3.141592653-2.6-1.40.24 (TeX Live 2022)")
            self.assertEqual(old, os2.embeddable_by_pdftex(source))
            self.assertEqual(old_entry["installed_as_copy"]["os2_version"], 4)
            self.assertIn("OS/2 version 4, which pdfTeX 1.40.24 does not embed", old_out)
            new, new_entry, new_out = self.install(folder, "new", "pdfTeX 3.141592653-2.6-1.40.25 (TeX Live 2023)")
            self.assertEqual(new, source)
            self.assertNotIn("installed_as_copy", new_entry)
            self.assertNotIn("OS/2 version", new_out)
            again, _, _ = self.install(folder, "again", "pdfTeX 3.141592653-2.6-1.40.24 (TeX Live 2022)")
            self.assertEqual(again, old)

    @unittest.skipIf(shutil.which("pdflatex") is None, "needs pdflatex (texlive-latex-base)")
    def test_a_proof_that_stops_at_the_os2_version_says_why(self):
        embedding.installed_pdftex.cache_clear()
        if embedding.installed_pdftex().newest_os2_version > 3:
            self.skipTest("this pdfTeX embeds OS/2 version 4")
        with tempfile.TemporaryDirectory() as directory:
            folder = Path(directory)
            (folder / "Versioned-Regular.ttf").write_bytes(small_truetype(4))
            # A pdftex that claims to be newer than the pdflatex that runs.
            err = self.install(folder, "claimed", "pdfTeX 3.141592653-2.6-1.40.25", stand_ins=("pdftex",),
                               more=("--proof",), status=PROOF_FAILED)
            self.assertIn("unknown version of OS/2 table", err)
            self.assertIn("hint: the pdfTeX that ran does not embed the OS/2 version", err)
            self.assertIn("(pdfTeX 1.40.25)", err)
            self.assertFalse((folder / "claimed").exists())


if __name__ == "__main__":
    unittest.main()
