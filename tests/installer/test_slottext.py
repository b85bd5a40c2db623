#!/usr/bin/env python3
"""Tests of the copies of raw TFMs an install makes for the text of its
slots (installer/slotwright_install/slottext.py), run whole on the sample
font of examples/, whose "less" also fills T1's slot of the single
guillemet: the dry run lists the copy the install writes, the map gives it
a line, the .fd gives it the guillemet's text, and a file of its name that
TeX finds elsewhere refuses the install before the tree is touched.

Run: python3 -m unittest test_slottext  (in this directory; SLOTWRIGHT
names the built program)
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

from test_install import SAMPLE, TOOL, environment, files_of  # noqa: E402
from slotwright_install import status as statuses  # noqa: E402

COPY = "Quillon-Regular-t1-raw1"


@unittest.skipIf(shutil.which("kpsewhich") is None or not os.environ.get("SLOTWRIGHT"),
                 "needs kpsewhich (texlive-binaries) and SLOTWRIGHT")
class CopiesInstallTest(unittest.TestCase):
    def setUp(self):
        self.folder = Path(tempfile.mkdtemp())
        self.addCleanup(shutil.rmtree, self.folder)
        shutil.copy(SAMPLE, self.folder / SAMPLE.name)

    def install(self, *arguments):
        result = subprocess.run([sys.executable, str(TOOL), "-e", "T1", "--texmf", "tree", SAMPLE.name, *arguments],
                                cwd=self.folder, env=environment(), capture_output=True, text=True, timeout=300)
        return result.returncode, result.stdout, result.stderr

    def test_the_dry_run_map_and_fd_name_the_copy(self):
        status, dry, err = self.install("--dry-run")
        self.assertEqual((status, err), (0, ""))
        status, out, err = self.install()
        self.assertEqual((status, err), (0, ""))
        tree = self.folder / "tree"
        written = sorted(p.name for p in tree.rglob("*") if p.is_file())
        planned = sorted(name for line in dry.splitlines() if re.match(r"^  \S+/: ", line)
                         for name in line.split(": ", 1)[1].split())
        self.assertEqual(planned, written)
        self.assertIn(f"{COPY}.tfm", written)
        raw = next(tree.rglob("Quillon-Regular-t1-raw.tfm"))
        self.assertEqual(next(tree.rglob(f"{COPY}.tfm")).read_bytes(), raw.read_bytes())
        lines = next(tree.rglob("quillon.map")).read_text().splitlines()[1:]
        # T1 brings TS1, whose raw font needs no copy.
        self.assertEqual([line.split()[0] for line in lines], ["Quillon-Regular-t1-raw", COPY, "Quillon-Regular-ts1-raw"])
        self.assertEqual(lines[0].split()[1:], lines[1].split()[1:])
        fd = next(tree.rglob("t1quillon.fd")).read_text()
        self.assertIn("\\SlotwrightToUnicode{tfm:Quillon-Regular-t1-raw/less}{003C}\n", fd)
        self.assertIn(f"\\SlotwrightToUnicode{{tfm:{COPY}/less}}{{2039}}\n", fd)
        self.assertIn(f"Quillon-Regular in T1: 1 more raw font ({COPY})", out)

    def test_a_copy_that_tex_finds_elsewhere_refuses_the_install(self):
        other = self.folder / "tree" / "fonts" / "tfm" / "public" / "other" / f"{COPY}.tfm"
        other.parent.mkdir(parents=True)
        other.write_bytes(b"another font")
        before = files_of(self.folder / "tree")
        status, out, err = self.install()
        self.assertEqual(status, statuses.SHADOWS_A_FILE, err)
        self.assertTrue(err.startswith(f"slotwright-install: {COPY}.tfm is found already at {other}: "), err)
        self.assertEqual(files_of(self.folder / "tree"), before)


if __name__ == "__main__":
    unittest.main()
