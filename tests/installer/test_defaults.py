#!/usr/bin/env python3
"""Tests of the encodings a run without -e installs and of the fontenc line
(installer/slotwright_install/defaults.py).

The choice counts the letter slots of scripts.py, which test_scripts checks
against the slots pdfLaTeX sets. Which encodings may join T1 on the fontenc
line is checked by compiling « » ß € and Ω (U+2126) in T1 with each one
loaded beside it.

Run: python3 -m unittest test_defaults  (in this directory)
"""

import math
import shutil
import subprocess
import tempfile
import unittest
from pathlib import Path

import fixtures  # noqa: F401  (the installer's package on the path)
from slotwright_install import defaults, scripts

PDFLATEX_ENV = {"PATH": "/usr/bin:/bin", "max_print_line": "100000", "MKTEXTFM": "0"}


def kpsewhich(name):
    if not shutil.which("kpsewhich"):
        return None
    found = subprocess.run(["kpsewhich", name], stdout=subprocess.PIPE, text=True).stdout.strip()
    return found or None


def coverage(slots_and_own):
    return {label: {e: (slots, own, 0, slots - own) for e, (slots, own) in rows.items()}
            for label, rows in slots_and_own.items()}


KNOWN = ["OT1", "T1", "TS1", "T2A", "T2B", "T5", "LGR", "KOI8-R"]


class DefaultChoiceTest(unittest.TestCase):
    def test_cases(self):
        full = {e: (256, 256) for e in KNOWN}
        slots_of = {e: len(scripts.letter_slots(e)) for e in defaults.SCRIPT_ENCODINGS}
        at_threshold = math.ceil(0.9 * slots_of["T2A"])
        cases = [
            # (what, letters filled per (font, encoding), chosen)
            ("a Latin font", {}, ["T1", "TS1"]),
            ("Cyrillic at the threshold", {("R", "T2A"): at_threshold}, ["T1", "TS1", "T2A"]),
            ("Cyrillic just below", {("R", "T2A"): at_threshold - 1}, ["T1", "TS1"]),
            ("all three scripts", {("R", e): slots_of[e] for e in slots_of}, ["T1", "TS1", "T2A", "T5", "LGR"]),
            ("the bold's lack does not decide", {("R", "LGR"): slots_of["LGR"], ("B", "LGR"): 0},
             ["T1", "TS1", "LGR"]),
        ]
        for what, letters, chosen in cases:
            with self.subTest(what):
                def letters_filled(label, encoding):
                    total = len(scripts.letter_slots(encoding))
                    return letters.get((label, encoding), 0), total
                got, reasons = defaults.choose_default_encodings(coverage({"R": full, "B": full}), KNOWN, 90.0,
                                                                 ["R"], letters_filled)
                self.assertEqual(got, chosen)
                said = {e: taken for e, taken, _ in reasons}
                self.assertNotIn("KOI8-R", said)   # a code page, never a TeX font encoding
                self.assertFalse(said["OT1"] or said["T2B"])  # full, yet only with -e
                self.assertEqual([e for e, taken in said.items() if taken], chosen)

    def test_latex_without_the_definition_file(self):
        got, reasons = defaults.choose_default_encodings(coverage({"R": {e: (256, 256) for e in KNOWN}}), KNOWN, 90.0,
                                                         ["R"], lambda l, e: (1, 1), lambda e: e != "T5")
        self.assertEqual(got, ["T1", "TS1", "T2A", "LGR"])
        self.assertIn(("T5", False, "LaTeX has no t5enc.def here"), reasons)

    def test_fontenc_line(self):
        cases = [
            (["T1", "TS1", "T2A", "LGR"], ["TS1", "T2A", "LGR", "T1"], []),
            (["OT1", "OT2", "OT6", "T1"], ["OT1", "OT2", "T1"], ["OT6"]),
            (["OT6"], ["OT6"], []),
            (["T2A", "LGR"], ["LGR", "T2A"], []),
        ]
        for encodings, line, left_out in cases:
            with self.subTest(encodings):
                got, out = defaults.fontenc_line(encodings)
                self.assertEqual(got, line)
                self.assertEqual([e for e, _ in out], left_out)
        got, out = defaults.fontenc_line(["T1", "LAE"], lambda e: e != "LAE")
        self.assertEqual((got, out), (["T1"], [("LAE", "LaTeX has no laeenc.def here")]))


def utf8_errors_beside_t1(encoding):
    """pdfLaTeX's errors for « » ß € Ω typed in T1 text with `encoding` (or
    several, comma-separated) loaded too."""
    text = (r"\documentclass{article}\usepackage[" + encoding + r",T1]{fontenc}\begin{document}"
            "«Straße» € \u2126\\end{document}\n")
    with tempfile.TemporaryDirectory() as directory:
        Path(directory, "doc.tex").write_text(text, encoding="utf-8")
        subprocess.run(["pdflatex", "-interaction=nonstopmode", "-draftmode", "doc.tex"], cwd=directory,
                       env=PDFLATEX_ENV, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=120)
        log = Path(directory, "doc.log").read_text("latin-1")
    return [line for line in log.splitlines() if line.startswith("!")]


ENCODINGS_BESIDE_T1 = ["OT1", "OT2", "OT4", "OT6", "IL2", "LCY", "TS1", "T2A", "T2B", "T2C", "T5", "X2", "LGR", "LCYW"]


@unittest.skipUnless(shutil.which("pdflatex") and kpsewhich("tcrm1000.tfm") and kpsewhich("ecrm1000.tfm"),
                     "needs pdfLaTeX and the EC fonts (texlive-latex-base, cm-super-minimal)")
class Utf8BesideT1Test(unittest.TestCase):
    def test_the_encodings_left_off_the_line_are_those_that_break_t1s_input(self):
        broken = set()
        for encoding in ENCODINGS_BESIDE_T1:
            if not kpsewhich(f"{encoding.lower()}enc.def"):
                continue
            errors = utf8_errors_beside_t1(encoding)
            if errors:
                broken.add(encoding)
        self.assertEqual(broken, set(defaults.UTF8_CLASHES))
        # And all the others at once, as the fontenc line may load them.
        together = [e for e in ENCODINGS_BESIDE_T1 if kpsewhich(f"{e.lower()}enc.def") and e not in broken]
        self.assertEqual(utf8_errors_beside_t1(",".join(together)), [])


if __name__ == "__main__":
    unittest.main()
