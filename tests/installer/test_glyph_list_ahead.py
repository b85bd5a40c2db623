#!/usr/bin/env python3
"""Tests of what slottext reads in the background from the start of a run:
GlyphListAhead, the glyph names pdfTeX knows in every document
(glyphtounicode.tex), the same as read in the foreground, none where the
file is not found, a failing look-up failing where the result is asked
for; EncodingTextsAhead, the slot texts of the encodings a run is likely to
make (likely_encodings), the same as read in the foreground, those of the
encodings not guessed read when asked for.

Run: python3 -m unittest test_glyph_list_ahead  (in this directory)
"""

import os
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


class LikelyEncodingsTest(unittest.TestCase):
    KNOWN = ["OT1", "T1", "TS1", "T2A", "LGR", "CP1251"]

    def test_cases(self):
        # The last three are lists -e refuses (a code page among them).
        for named, expected in ((None, ["T1", "TS1"]), (["t1"], ["T1", "TS1"]), (["T2A,LGR"], ["T2A", "LGR"]),
                                (["T1,TS1", "T2A"], ["T1", "TS1", "T2A"]), (["TS1,T1"], ["TS1", "T1"]),
                                (["T1,XYZ"], []), ([","], []), (["CP1251"], [])):
            with self.subTest(named=named):
                self.assertEqual(slottext.likely_encodings(named, self.KNOWN), expected)

    def test_ts1_only_where_known(self):
        self.assertEqual(slottext.likely_encodings(None, ["OT1", "T1"]), ["T1"])


@unittest.skipUnless(os.environ.get("SLOTWRIGHT"), "needs SLOTWRIGHT")
class EncodingTextsAheadTest(unittest.TestCase):
    def test_guessed_and_not_guessed_read_as_in_the_foreground(self):
        slotwright = os.environ["SLOTWRIGHT"]
        with tempfile.TemporaryDirectory() as work:
            ahead = slottext.EncodingTextsAhead(slotwright, ["T1", "TS1", "NOSUCH"], Path(work))
            got = ahead.result(["T1", "T2A"])
            self.assertEqual(list(got), ["T1", "T2A"])
            self.assertEqual(got, slottext.encoding_texts(slotwright, ["T1", "T2A"], Path(work)))
            self.assertEqual(got["T1"][0x41], "A")


if __name__ == "__main__":
    unittest.main()
