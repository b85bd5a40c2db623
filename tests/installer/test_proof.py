#!/usr/bin/env python3
"""Tests of the installer's proof document (installer/slotwright_install/
proof.py): the first encoding's sample and table stand on the first page,
below the title, and each further encoding begins a page of its own; a
whole install with --proof of a real font (Noto Serif, whose OS/2 version
pdfTeX 1.40.24 does not embed as it is, and URW's C059 as Type 1), read back
with pdftotext page by page.

Run: python3 -m unittest test_proof  (in this directory)
"""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

sys.dont_write_bytecode = True
from fixtures import TOOL, nimbus_family  # noqa: E402
from slotwright_install.proof import proof_text  # noqa: E402

NOTO_SERIF = Path("/usr/share/fonts/truetype/noto/NotoSerif-Regular.ttf")
C059 = Path("/usr/share/fonts/type1/urw-base35/C059-Roman.t1")


class ProofText(unittest.TestCase):
    def test_the_first_page_holds_the_first_encoding(self):
        for encodings in (["T1"], ["OT1", "T1"], ["T2A", "OT1", "T1"]):
            with self.subTest(encodings=encodings):
                text = proof_text(nimbus_family(), encodings)
                body = text.split("\\begin{document}", 1)[1]
                pages = body.split("\\clearpage")
                self.assertEqual(len(pages), len(encodings))
                self.assertIn("LaTeX family", pages[0])
                for page, encoding in zip(pages, encodings):
                    self.assertIn(f"Encoding {encoding}}}", page)
                    self.assertIn("\\begin{tabular}", page)

    def test_one_font_is_no_fonts(self):
        family = nimbus_family()
        family.members = family.members[:1]
        self.assertIn("1 font in T1", proof_text(family, ["T1"]))
        self.assertIn("4 fonts in T1", proof_text(nimbus_family(), ["T1"]))


@unittest.skipIf([t for t in ("pdflatex", "pdftotext", "pdfinfo", "kpsewhich") if shutil.which(t) is None]
                 or not os.environ.get("SLOTWRIGHT"), "needs pdflatex, poppler-utils, kpsewhich and SLOTWRIGHT")
class ProofPages(unittest.TestCase):
    def page_texts(self, font, encodings):
        if not font.is_file():
            self.skipTest(f"{font} is not installed")
        with tempfile.TemporaryDirectory() as directory:
            result = subprocess.run([sys.executable, str(TOOL), "-e", ",".join(encodings), "--proof", "--texmf",
                                     "tree", str(font)], cwd=directory, stdout=subprocess.PIPE,
                                    stderr=subprocess.PIPE, env={**os.environ, "TMPDIR": directory})
            self.assertEqual(result.returncode, 0, result.stderr.decode("utf-8", "replace"))
            pdf = next(Path(directory).glob("*-proof.pdf"))
            info = subprocess.run(["pdfinfo", str(pdf)], stdout=subprocess.PIPE).stdout.decode()
            count = int(next(line.split()[1] for line in info.splitlines() if line.startswith("Pages:")))
            return [subprocess.run(["pdftotext", "-enc", "UTF-8", "-f", str(page), "-l", str(page), str(pdf), "-"],
                                   stdout=subprocess.PIPE).stdout.decode("utf-8") for page in range(1, count + 1)]

    def test_every_page_shows_a_sample(self):
        for font in (NOTO_SERIF, C059):
            with self.subTest(font=font.name):
                pages = self.page_texts(font, ["T1", "OT1"])
                # TS1 comes with T1: a page of its own between them.
                self.assertEqual(len(pages), 3, pages)
                self.assertIn("LaTeX family", pages[0])
                self.assertIn("Encoding T1", pages[0])
                self.assertIn("Boxkämpfer", pages[0])
                self.assertIn("Encoding TS1", pages[1])
                self.assertIn("Encoding OT1", pages[2])
                self.assertIn("The quick brown fox", pages[2])


if __name__ == "__main__":
    unittest.main()
