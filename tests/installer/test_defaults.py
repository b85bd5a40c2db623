#!/usr/bin/env python3
"""Tests of the encodings a run without -e installs and of the fontenc line
(installer/slotwright_install/defaults.py).

The letter slots are checked against LaTeX as installed: every letter of
the script that t2aenc.dfu, lgrenc.dfu and t5enc.dfu map is typeset by
pdfLaTeX in that encoding, and the slot it sets (in the box, or in the
"Missing character" line where the encoding's fonts are not installed) is
a letter slot. Which encodings may join T1 on the fontenc line is checked by
compiling « » ß € and Ω (U+2126) in T1 with each one loaded beside it.

Run: python3 -m unittest test_defaults  (in this directory)
"""

import re
import shutil
import subprocess
import tempfile
import unicodedata
import unittest
from pathlib import Path

import fixtures  # noqa: F401  (the installer's package on the path)
from slotwright_install import defaults

SCRIPTS = {"T2A": "CYRILLIC", "LGR": "GREEK", "T5": "LATIN"}
PDFLATEX_ENV = {"PATH": "/usr/bin:/bin", "max_print_line": "100000", "MKTEXTFM": "0"}


def kpsewhich(name):
    if not shutil.which("kpsewhich"):
        return None
    found = subprocess.run(["kpsewhich", name], stdout=subprocess.PIPE, text=True).stdout.strip()
    return found or None


def script_letters_of_dfu(encoding):
    """The letters of the encoding's script that its .dfu maps."""
    text = Path(kpsewhich(f"{encoding.lower()}enc.dfu")).read_text("latin-1")
    letters = set()
    for code in re.findall(r"\\DeclareUnicodeCharacter\{([0-9A-Fa-f]+)\}", text):
        ch = chr(int(code, 16))
        if unicodedata.category(ch).startswith("L") and unicodedata.name(ch, "").startswith(SCRIPTS[encoding] + " "):
            letters.add(ch)
    return sorted(letters)


def slots_pdflatex_sets(encoding, letters):
    """letter -> the one slot pdfLaTeX sets for it in the encoding (letters
    it builds of an accent and a letter, or of several, have none)."""
    lines = [r"\documentclass{article}", r"\usepackage[" + encoding + r",T1]{fontenc}",
             r"\showboxdepth=1 \showboxbreadth=10 \tracinglostchars=1 \tracingonline=1 \begin{document}"]
    lines += [r"\message{[BEGIN]}\setbox0\hbox{\fontencoding{" + encoding + r"}\selectfont " + ch + r"}\showbox0"
              for ch in letters]
    lines.append(r"\end{document}")
    with tempfile.TemporaryDirectory() as directory:
        Path(directory, "doc.tex").write_text("\n".join(lines), encoding="utf-8")
        subprocess.run(["pdflatex", "-interaction=nonstopmode", "doc.tex"], cwd=directory, env=PDFLATEX_ENV,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=300)
        log = Path(directory, "doc.log").read_text("latin-1")
    parts = log.split("[BEGIN]")[1:]
    if len(parts) != len(letters):
        raise AssertionError(f"pdfLaTeX typeset {len(parts)} of {len(letters)} letters in {encoding}")
    slots = {}
    for ch, part in zip(letters, parts):
        lost = re.findall(r"^Missing character: There is no (.) in font nullfont!", part, re.M)
        box = re.search(r"^> \\box0=\n\\hbox\([^\n]*\n((?:\.[^\n]*\n)*)", part, re.M)
        items = box.group(1).splitlines() if box else []
        one = re.fullmatch(r"\.\\" + encoding + r"/\S+ (.)(?: \(ligature .*\))?", items[0]) if len(items) == 1 else None
        if one and not lost:
            slots[ch] = ord(one.group(1))
        elif len(lost) == 1 and not items:
            slots[ch] = ord(lost[0])
    return slots


@unittest.skipUnless(shutil.which("pdflatex") and all(kpsewhich(f"{e.lower()}enc.dfu") for e in SCRIPTS),
                     "needs pdfLaTeX and LaTeX's t2aenc.dfu, lgrenc.dfu, t5enc.dfu (texlive-lang-cyrillic, "
                     "-greek, -other)")
class LetterSlotsFromLatexTest(unittest.TestCase):
    def test_the_table_is_latexs(self):
        for encoding in SCRIPTS:
            with self.subTest(encoding):
                letters = script_letters_of_dfu(encoding)
                slots = slots_pdflatex_sets(encoding, letters)
                # Most letters are slots of their own; the test fails if the log's form changes.
                self.assertGreater(len(slots), len(letters) / 2, sorted(set(letters) - set(slots)))
                self.assertEqual(set(slots.values()), defaults.LETTER_SLOTS[encoding])


def coverage(slots_and_own):
    return {label: {e: (slots, own, 0, slots - own) for e, (slots, own) in rows.items()}
            for label, rows in slots_and_own.items()}


KNOWN = ["OT1", "T1", "TS1", "T2A", "T2B", "T5", "LGR", "KOI8-R"]


class DefaultChoiceTest(unittest.TestCase):
    def test_cases(self):
        full = {e: (256, 256) for e in KNOWN}
        cases = [
            # (what, letters filled per (font, encoding), chosen)
            ("a Latin font", {}, ["T1", "TS1"]),
            ("Cyrillic at the threshold", {("R", "T2A"): 114}, ["T1", "TS1", "T2A"]),
            ("Cyrillic just below", {("R", "T2A"): 113}, ["T1", "TS1"]),
            ("all three scripts", {("R", "T2A"): 126, ("R", "LGR"): 170, ("R", "T5"): 127},
             ["T1", "TS1", "T2A", "T5", "LGR"]),
            ("the bold's lack does not decide", {("R", "LGR"): 170, ("B", "LGR"): 0}, ["T1", "TS1", "LGR"]),
        ]
        for what, letters, chosen in cases:
            with self.subTest(what):
                def letters_filled(label, encoding):
                    total = len(defaults.LETTER_SLOTS[encoding])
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
