#!/usr/bin/env python3
"""Tests of slottext.GlyphListAhead: the glyph names pdfTeX knows in every
document (glyphtounicode.tex), read in the background, are those read in
the foreground; a file not found gives none; a look-up that fails in the
background fails where the result is asked for.

Run: python3 -m unittest test_glyph_list_ahead  (in this directory)
"""

import tempfile
import unittest
from pathlib import Path

from test_ts1fill import kpsewhich
from slotwright_install import slottext


class GlyphListAheadTest(unittest.TestCase):
    def test_a_fixture_file(self):
        with tempfile.TemporaryDirectory() as directory:
            path = Path(directory, "glyphtounicode.tex")
            path.write_text("\\pdfglyphtounicode{Eng}{014A}\n% \\pdfglyphtounicode{x}{0078}\n"
                            "\\pdfglyphtounicode{f_f}{0066 0066}\n", encoding="latin-1")
            asked = []
            ahead = slottext.GlyphListAhead(lambda name: asked.append(name) or str(path))
            self.assertEqual(ahead.result(), slottext.glyph_list(str(path)))
            self.assertEqual(ahead.result()["f_f"], "ff")
            self.assertEqual(asked, ["glyphtounicode.tex"])

    def test_not_found(self):
        self.assertEqual(slottext.GlyphListAhead(lambda name: None).result(), {})

    def test_a_failure_is_raised_in_the_foreground(self):
        def failing(name):
            raise RuntimeError(f"cannot look up {name}")
        with self.assertRaisesRegex(RuntimeError, "glyphtounicode.tex"):
            slottext.GlyphListAhead(failing).result()

    def test_tex_lives_file(self):
        path = kpsewhich("glyphtounicode.tex")
        if path is None:
            self.skipTest("needs glyphtounicode.tex (Debian package texlive-base)")
        texts = slottext.GlyphListAhead(kpsewhich).result()
        self.assertEqual(texts, slottext.glyph_list(path))
        self.assertEqual(texts["Eng"], "\u014a")


if __name__ == "__main__":
    unittest.main()
