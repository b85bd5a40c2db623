#!/usr/bin/env python3
"""Unit tests of slotwright-install: the letter slots of the script
encodings, against LaTeX's own encoding definitions and Unicode maps as
kpsewhich finds them, and against slotwright's tables.

Run: python3 -m unittest test_scripts  (in this directory)
"""

import subprocess
import sys
import tempfile
import unicodedata
import unittest
from pathlib import Path

sys.dont_write_bytecode = True  # nothing written into the source tree

ROOT = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "installer"))
sys.path.insert(0, str(ROOT / "tests" / "integration"))
from slotwright_install import program, scripts  # noqa: E402
import latexdefs as ld  # noqa: E402
from tex_tools import slotwright  # noqa: E402

# The first word of the Unicode names of a script's letters.
UNICODE_SCRIPT = {"Cyrillic": "CYRILLIC", "Greek": "GREEK", "Armenian": "ARMENIAN", "Vietnamese": "LATIN"}


def is_letter_of(code, name_prefix):
    return (unicodedata.category(chr(code)).startswith("L")
            and unicodedata.name(chr(code), "").split(" ")[0] == name_prefix)


def latex_files(encoding):
    return ld.kpsewhich(f"{encoding.lower()}enc.def"), ld.kpsewhich(f"{encoding.lower()}enc.dfu")


def latex_letters(encoding, name_prefix):
    """The slots LaTeX's Unicode map of the encoding sends letters whose
    names begin with name_prefix to, by its .def and .dfu files."""
    definition, unicode_map = latex_files(encoding)
    defs = ld.read_definitions(definition, encoding)
    # LGR's \textsigma is s\noboundary: the letter s, ended for the ligature program.
    defs.commands = {command: [t for t in body if t != ld.Cs("noboundary")] for command, body in defs.commands.items()}
    characters = ld.latex_characters(defs, ld.read_unicode_maps([unicode_map]))
    return {slot for slot, codes in characters.items() if any(is_letter_of(code, name_prefix) for code in codes)}


class LetterSlotsTest(unittest.TestCase):
    def test_table_is_latex_unicode_map(self):
        """Every table is exactly the slots LaTeX sends the script's letters to."""
        checked = 0
        for encoding, script in scripts.SCRIPTS.items():
            with self.subTest(encoding=encoding):
                if None in latex_files(encoding):
                    continue
                found = latex_letters(encoding, UNICODE_SCRIPT[script])
                table = scripts.letter_slots(encoding)
                self.assertEqual(sorted(table - found), [], f"{encoding}: slots the table has and LaTeX does not")
                self.assertEqual(sorted(found - table), [], f"{encoding}: slots LaTeX has and the table does not")
                checked += 1
        if not checked:
            self.skipTest("kpsewhich finds none of LaTeX's .dfu files (texlive-lang-cyrillic, texlive-lang-greek)")

    def test_every_script_encoding_has_a_table(self):
        """An encoding whose Unicode map sends letters of a script other than
        Latin to its slots is in the table, with that script."""
        out = subprocess.run([slotwright(), "--list-encodings"], capture_output=True, text=True, check=True).stdout
        seen = 0
        for encoding in out.split():
            definition, unicode_map = latex_files(encoding)
            if definition is None or unicode_map is None:
                continue
            seen += 1
            for script, prefix in UNICODE_SCRIPT.items():
                if prefix == "LATIN":
                    continue
                with self.subTest(encoding=encoding, script=script):
                    if len(latex_letters(encoding, prefix)) >= 20:
                        self.assertEqual(scripts.script_of(encoding), script)
        if not seen:
            self.skipTest("kpsewhich finds no .dfu file")

    def test_letter_slots_are_slotwright_slots(self):
        """Each letter slot is one of slotwright's table for the encoding,
        standing for a letter: a font without glyphs leaves all of them empty."""
        with tempfile.TemporaryDirectory() as scratch:
            afm = Path(scratch) / "Empty.afm"
            afm.write_text("StartFontMetrics 2.0\nFontName Empty\nStartCharMetrics 1\n"
                           "C 32 ; WX 250 ; N space ;\nEndCharMetrics\nEndFontMetrics\n")
            for encoding, letters in scripts.LETTER_SLOTS.items():
                with self.subTest(encoding=encoding):
                    out = subprocess.run([slotwright(), afm.name, "--coverage=tsv", "-n", encoding.lower()],
                                         cwd=scratch, capture_output=True, text=True, check=True).stdout
                    listed = program.parse_slot_coverage(out)
                    self.assertEqual(sorted(letters - set(listed)), [])
                    codes = {int(line.split("\t")[0], 16): line.split("\t")[1] for line in out.splitlines()
                             if line.startswith("0x")}
                    not_letters = [hex(s) for s in sorted(letters)
                                   if not unicodedata.category(chr(int(codes[s][2:], 16))).startswith("L")]
                    self.assertEqual(not_letters, [])

    def test_grid_is_checked(self):
        good = "0 1 2 3 4 5 6 7 8 9 A B C D E F\n" + "\n".join(
            f"{high:X}x " + " ".join("L" if (high, low) == (4, 1) else "." for low in range(16)) for high in range(16))
        self.assertEqual(scripts._grid(good), {0x41})
        for bad in (good.rsplit("\n", 1)[0], good.replace("4x", "5x", 1), good.replace("Fx .", "Fx", 1)):
            with self.subTest(bad=bad[-40:]), self.assertRaises(ValueError):
                scripts._grid(bad)

    def test_not_script_encodings(self):
        for encoding in ("T1", "TS1", "OT1", "LY1", "KOI8-R"):
            self.assertIsNone(scripts.letter_slots(encoding))
        self.assertEqual(scripts.letter_slots("t2a"), scripts.LETTER_SLOTS["T2A"])


if __name__ == "__main__":
    unittest.main()
