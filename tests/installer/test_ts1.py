#!/usr/bin/env python3
"""Tests of the TS1 sub-encoding classes (installer/slotwright_install/ts1.py).

The table is checked against LaTeX's own files as installed: ts1enc.def
gives the slot of every TS1 command, latex.ltx the class each command is
checked at; and pdfLaTeX itself, for each n from 0 to 9, says which
commands it fakes for a family declared at n. Then the choice of n for
fonts that lack symbols.

Run: python3 -m unittest test_ts1  (in this directory)
"""

import random
import re
import shutil
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

sys.dont_write_bytecode = True
SOURCE = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(SOURCE / "installer"))

from slotwright_install import ts1  # noqa: E402

BRACED = r"\{(?:[^{}]|\{[^{}]*\})*\}"
CHECK = re.compile(r"(?:\\tc@check@symbol|\\tc@check@accent\{[^{}]*\}|\\CheckEncodingSubset\\[\w@]+\{TS1\}(?:"
                   + BRACED + r"|\\[\w@]+))\s*\{?(\d)\}?\s*(\\[A-Za-z]+)")


def latex_file(name):
    found = subprocess.run(["kpsewhich", name], stdout=subprocess.PIPE, text=True).stdout.strip() \
        if shutil.which("kpsewhich") else ""
    return Path(found) if found else None


def ts1_commands(ts1enc):
    """Command -> slots it prints, from ts1enc.def."""
    commands = {}
    for command, slot in re.findall(r"\\DeclareText(?:Symbol|Accent)\{(\\\w+)\}\{TS1\}\{(\d+)\}", ts1enc):
        commands.setdefault(command, set()).add(int(slot))
    for command, body in re.findall(r"\\DeclareTextCommand\s*\{?(\\\w+)\}?\s*\{TS1\}(.*?)(?=\\DeclareText|\\endinput)",
                                    ts1enc, re.S):
        commands.setdefault(command, set()).update(int(c) for c in re.findall(r"\\char\s*(\d+)", body))
    return commands


def command_classes(kernel):
    """Command -> class it is checked at, from latex.ltx (0 where unchecked)."""
    classes = {}
    for k, command in CHECK.findall(kernel):
        classes[command] = max(classes.get(command, 0), int(k))
    return classes


def slot_classes(commands, classes):
    table = {}
    for command, slots in commands.items():
        for slot in slots:
            table[slot] = max(table.get(slot, 0), classes.get(command, 0))
    return table


TS1ENC, KERNEL = latex_file("ts1enc.def"), latex_file("latex.ltx")


@unittest.skipUnless(TS1ENC and KERNEL, "needs LaTeX's ts1enc.def and latex.ltx (texlive-latex-base)")
class ClassesFromLatexTest(unittest.TestCase):
    def setUp(self):
        self.commands = ts1_commands(TS1ENC.read_text("latin-1"))
        self.classes = command_classes(KERNEL.read_text("latin-1"))

    def test_every_checked_command_is_a_ts1_command(self):
        self.assertTrue(self.classes, "no class found in latex.ltx: its form has changed")
        self.assertEqual(set(self.classes) - set(self.commands), set())

    def test_the_table_is_latexs(self):
        from_latex = slot_classes(self.commands, self.classes)
        ours = {slot: k for slot, k in enumerate(ts1.TS1_CLASSES) if k is not None}
        self.assertEqual(len(ts1.TS1_CLASSES), 256)
        self.assertEqual(ours, from_latex)

    def test_the_classes_the_install_relies_on(self):
        for command, k in (("\\texteuro", 8), ("\\textinterrobang", 8), ("\\textblank", 8),
                           ("\\textohm", 7), ("\\textmu", 7), ("\\textminus", 7), ("\\textfractionsolidus", 7)):
            with self.subTest(command):
                self.assertEqual(self.classes[command], k)
                (slot,) = self.commands[command]
                self.assertEqual(ts1.TS1_CLASSES[slot], k)


def faked_commands_by_pdflatex(commands, n):
    """The commands pdfLaTeX fakes in a family declared at n: those whose
    fallback branch LaTeX's \\CheckEncodingSubset takes."""
    lines = [r"\documentclass{article}\usepackage[T1]{fontenc}",
             r"\DeclareFontFamily{TS1}{sub}{}\DeclareFontShape{TS1}{sub}{m}{n}{<->ssub * cmr/m/n}{}",
             r"\DeclareEncodingSubset{TS1}{sub}{" + str(n) + "}",
             # LaTeX's own test, its fallback branch marked in the log.
             r"\makeatletter\let\checkedsubset\CheckEncodingSubset"
             r"\def\CheckEncodingSubset#1#2#3{\checkedsubset{#1}{#2}{\@latex@info{FAKED}#3}}\makeatother",
             r"\begin{document}\fontfamily{sub}\selectfont"]
    for command in sorted(commands):
        argument = "{A}" if command.startswith("\\capital") or command in ("\\t", "\\newtie", "\\textcircled") else ""
        lines.append(r"\makeatletter\@latex@info{BEGIN " + command[1:] + r"}\makeatother " + command + argument
                     + r"\makeatletter\@latex@info{END}\makeatother")
    lines.append(r"\end{document}")
    with tempfile.TemporaryDirectory() as directory:
        Path(directory, "doc.tex").write_text("\n".join(lines))
        subprocess.run(["pdflatex", "-interaction=nonstopmode", "-draftmode", "doc.tex"], cwd=directory,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=120,
                       env={"PATH": "/usr/bin:/bin", "max_print_line": "100000"})
        log = Path(directory, "doc.log").read_text("latin-1")
    faked = set()
    for command, between in re.findall(r"BEGIN (\w+)(.*?)END", log, re.S):
        if "FAKED" in between:
            faked.add("\\" + command)
    return faked


@unittest.skipUnless(TS1ENC and KERNEL and shutil.which("pdflatex"), "needs pdfLaTeX (texlive-latex-base)")
class PdfLatexFakesTest(unittest.TestCase):
    def test_pdflatex_fakes_a_slot_exactly_from_its_class_on(self):
        commands = ts1_commands(TS1ENC.read_text("latin-1"))
        first_faked = {}
        for n in range(10):
            for command in faked_commands_by_pdflatex(commands, n):
                first_faked.setdefault(command, n)
        self.assertIn("\\texteuro", first_faked, "pdfLaTeX faked no Euro at 9: the log's form has changed")
        for slot, k in enumerate(ts1.TS1_CLASSES):
            if k is None:
                continue
            printing = [c for c, slots in commands.items() if slot in slots]
            with self.subTest(slot=hex(slot), commands=printing):
                # The slot's class is where the last of its commands begins to be faked.
                self.assertEqual(max(first_faked.get(c, 0) for c in printing), k)


def slots_of_class(*classes):
    return {slot for slot, k in enumerate(ts1.TS1_CLASSES) if k in classes}


ALL = set(ts1.symbol_slots())
EURO, INTERROBANG, CURRENCY, OHM, DOLLAR, BORN = 0xBF, 0x94, 0xA4, 0x57, 0x24, 0x62


class SubEncodingTest(unittest.TestCase):
    def test_cases(self):
        cases = [
            # (what, slots the fonts lack, true n, chosen n, left missing at the chosen n)
            ("every symbol", set(), 0, 0, []),
            ("no interrobang", {INTERROBANG}, 8, 0, [INTERROBANG]),
            ("no interrobang, no born", {INTERROBANG, BORN}, 8, 2, [INTERROBANG]),
            ("no currency sign", {CURRENCY}, 6, 6, []),
            ("no Euro", {EURO}, 8, 0, [EURO]),
            ("no ohm", {OHM}, 7, 0, [OHM]),
            ("no dollar: class 0, no n fakes it", {DOLLAR}, 0, 0, [DOLLAR]),
            ("nothing of classes 7 and 8", slots_of_class(7, 8), 8, 0, sorted(slots_of_class(7, 8))),
        ]
        for what, lacking, true_n, chosen, missing in cases:
            with self.subTest(what):
                filled = ALL - lacking
                self.assertEqual(ts1.true_subencoding(filled), true_n)
                self.assertEqual(ts1.chosen_subencoding(filled), chosen)
                self.assertEqual(ts1.left_missing(chosen, filled), missing)
                self.assertEqual(ts1.unfakeable_missing(filled), [DOLLAR] if DOLLAR in lacking else [])
        self.assertEqual(ts1.faked_although_filled(0, ALL), [])
        self.assertEqual(len(ts1.faked_although_filled(2, ALL)), 66)

    def test_the_true_n_fakes_every_classed_symbol_lacking(self):
        rng = random.Random(21)
        for _ in range(300):
            filled = {s for s in ALL if rng.random() < 0.9}
            n = ts1.true_subencoding(filled)
            self.assertEqual(set(ts1.left_missing(n, filled)), set(ts1.unfakeable_missing(filled)))
            if n:
                self.assertTrue(set(ts1.left_missing(n - 1, filled)) - set(ts1.unfakeable_missing(filled)))

    def test_the_chosen_n_is_the_best_under_7_and_never_fakes_the_euro(self):
        """Against every n from 0 to 6: fewest symbols left missing, then
        fewest of the family's own faked."""
        rng = random.Random(5)
        for _ in range(300):
            filled = {s for s in ALL if rng.random() < rng.choice((0.5, 0.9, 0.99))}
            best = min(range(7), key=lambda n: (len(ts1.left_missing(n, filled)),
                                                len(ts1.faked_although_filled(n, filled))))
            chosen = ts1.chosen_subencoding(filled)
            self.assertEqual(chosen, best, sorted(ALL - filled))
            faked = set(ts1.faked_although_filled(chosen, filled))
            self.assertFalse(faked & (slots_of_class(7, 8, 9) | {EURO}))


if __name__ == "__main__":
    unittest.main()
