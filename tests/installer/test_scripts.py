#!/usr/bin/env python3
"""Unit tests of slotwright-install: the letter slots of the script
encodings, against the slots pdfLaTeX sets for each letter of the script
that LaTeX's Unicode map of the encoding (as kpsewhich finds it) names,
against what LaTeX's encoding definitions send straight to one slot, and
against slotwright's tables.

Run: python3 -m unittest test_scripts  (in this directory)
"""

import re
import shutil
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
from slotwright_install import defaults, program, scripts, ssub  # noqa: E402
from fixtures import nimbus_family  # noqa: E402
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


def dfu_letters(encoding, name_prefix):
    """The letters whose names begin with name_prefix that the encoding's
    .dfu maps, in code order."""
    text = latex_files(encoding)[1].read_text("latin-1")
    codes = {int(code, 16) for code in re.findall(r"\\DeclareUnicodeCharacter\{([0-9A-Fa-f]+)\}", text)}
    return [chr(code) for code in sorted(codes) if is_letter_of(code, name_prefix)]


PDFLATEX_ENV = {"PATH": "/usr/bin:/bin", "max_print_line": "100000", "MKTEXTFM": "0"}
# One character as TeX's log shows it: ^^xx, ^^ and a character (slots
# 0x00-0x1F and 0x7F), or the byte itself.
LOGGED_CHARACTER = rb"(\^\^[0-9a-f]{2}|\^\^[\x3f-\x5f]|[^\n])"


def logged_code(text):
    if len(text) == 4:
        return int(text[2:], 16)
    return text[2] ^ 0x40 if len(text) == 3 else text[0]


def pdflatex_slots(encoding, letters):
    """(letter -> the one slot pdfLaTeX sets it in, the letters it set by a
    ligature, whether it set them in nullfont for want of the encoding's
    fonts). A letter built of an accent and a letter, or of several
    characters, has no slot; the encoding's compound word mark before a
    letter is not counted."""
    boxes = [r"\textcompwordmark"] + letters
    lines = [r"\documentclass{article}", r"\usepackage[T1," + encoding + r"]{fontenc}",
             r"\showboxdepth=1 \showboxbreadth=10 \tracinglostchars=1 \tracingonline=1 \begin{document}"]
    lines += [r"\message{[BEGIN]}\setbox0\hbox{\fontencoding{" + encoding + r"}\selectfont " + text + r"}\showbox0"
              for text in boxes]
    lines.append(r"\end{document}")
    with tempfile.TemporaryDirectory() as directory:
        Path(directory, "doc.tex").write_text("\n".join(lines), encoding="utf-8")
        subprocess.run(["pdflatex", "-interaction=nonstopmode", "doc.tex"], cwd=directory, env=PDFLATEX_ENV,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=300)
        log = Path(directory, "doc.log").read_bytes()
    # Slot 0x0A, the new-line character, is logged as a line end.
    log = re.sub(rb"^(\.\\\S+ )\n\n", rb"\1^^J\n", log, flags=re.M)
    log = log.replace(b"There is no \n in font", b"There is no ^^J in font")
    parts = log.split(b"[BEGIN]")[1:]
    if len(parts) != len(boxes):
        raise AssertionError(f"pdfLaTeX typeset {len(parts)} of {len(boxes)} boxes in {encoding}")
    item = rb"\.\\" + encoding.encode() + rb"/\S+ " + LOGGED_CHARACTER + rb"( \(ligature [^\n]*\))?"
    lost = rb"^Missing character: There is no " + LOGGED_CHARACTER + rb" in font nullfont!"
    mark = None
    slots, ligatures, in_nullfont = {}, set(), False
    for index, (text, part) in enumerate(zip(boxes, parts)):
        missing = re.findall(lost, part, re.M)
        in_nullfont |= bool(missing)
        box = re.search(rb"^> \\box0=\n\\hbox\([^\n]*\n((?:\.[^\n]*\n)*)", part, re.M)
        items = [line for line in (box.group(1).split(b"\n")[:-1] if box else []) if line != mark]
        if index == 0:  # the compound word mark alone
            mark = items[0] if len(items) == 1 else None
            continue
        one = re.fullmatch(item, items[0]) if len(items) == 1 else None
        if one and not missing:
            slots[text] = logged_code(one.group(1))
            if one.group(2):
                ligatures.add(text)
        elif len(missing) == 1 and not items:
            slots[text] = logged_code(missing[0])
    return slots, ligatures, in_nullfont


@unittest.skipUnless(shutil.which("pdflatex"), "needs pdfLaTeX")
class LetterSlotsTest(unittest.TestCase):
    def test_table_is_what_pdflatex_sets(self):
        """Every table is exactly the slots pdfLaTeX sets the script's letters
        in; of them, those LaTeX's files send a letter straight to, and the
        others only by the font's ligatures."""
        checked = 0
        for encoding, script in scripts.SCRIPTS.items():
            with self.subTest(encoding=encoding):
                if None in latex_files(encoding):
                    continue
                letters = dfu_letters(encoding, UNICODE_SCRIPT[script])
                slots, ligatures, in_nullfont = pdflatex_slots(encoding, letters)
                straight = latex_letters(encoding, UNICODE_SCRIPT[script])
                if in_nullfont and straight != scripts.letter_slots(encoding):
                    self.skipTest(f"the {encoding} fonts are not installed: their ligatures cannot be seen")
                # Most letters are slots of their own; the test fails if the log's form changes.
                self.assertGreater(len(slots), len(letters) / 2, sorted(set(letters) - set(slots)))
                found = set(slots.values())
                table = scripts.letter_slots(encoding)
                self.assertEqual(sorted(table - found), [], f"{encoding}: slots the table has and pdfLaTeX does not")
                self.assertEqual(sorted(found - table), [], f"{encoding}: slots pdfLaTeX sets and the table does not")
                self.assertEqual(sorted(straight - found), [], f"{encoding}: slots the .def and .dfu give and "
                                                               "pdfLaTeX does not set")
                by_ligature = {slots[letter] for letter in ligatures}
                self.assertEqual(sorted(found - straight - by_ligature), [])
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


def table_names(encoding, scratch):
    """slot -> the glyph name slotwright's table of the encoding puts there."""
    out = subprocess.run([slotwright(), str(program.NO_GLYPHS_AFM), "--coverage=tsv", "-n", encoding.lower()],
                         cwd=scratch, capture_output=True, text=True, check=True).stdout
    return {int(line.split("\t")[0], 16): line.split("\t")[2] for line in out.splitlines() if line.startswith("0x")}


def afm_without(scratch, name, encoding, left_out):
    """An AFM font with a glyph for every slot of the encoding but those in
    left_out; its file name in scratch."""
    names = sorted({glyph for slot, glyph in table_names(encoding, scratch).items() if slot not in left_out})
    lines = ["StartFontMetrics 2.0", f"FontName {name}", f"StartCharMetrics {len(names)}"]
    lines += [f"C -1 ; WX 500 ; N {glyph} ; B 0 0 400 600 ;" for glyph in names]
    Path(scratch, f"{name}.afm").write_text("\n".join(lines + ["EndCharMetrics", "EndFontMetrics"]) + "\n")
    return f"{name}.afm"


LGR_LIGATURES = frozenset(range(0x84, 0x88)) | frozenset(range(0x8C, 0x90)) | {0x94, 0x95, 0x96, 0x9C, 0x9D, 0x9E} \
    | frozenset(range(0xA4, 0xA8)) | frozenset(range(0xAC, 0xB0)) | frozenset(range(0xB4, 0xB8)) \
    | frozenset(range(0xBC, 0xC0)) | {0xC4, 0xC5, 0xC6, 0xF8, 0xF9, 0xFA}


class BothUsesTest(unittest.TestCase):
    """The default choice and the shapes that lack a script count the same
    letters of a font, by slotwright's report of it."""

    CASES = [
        # (encoding, slots the font lacks, own letters, chosen by default at 90%, the italic lacks the script)
        ("T5", {0x1E, 0x1F}, 133, True, False),             # Đ đ, sent straight to a slot
        ("T5", set(range(0x80, 0x100)), 7, False, True),    # Vietnamese without its accented letters
        ("T2A", {0x0D}, 126, True, False),                  # the palochka, logged as ^^M
        ("LGR", LGR_LIGATURES, 144, False, False),          # monotonic Greek, no polytonic ligatures
        # No accented Greek at all (slotwright's table has Ϋ ϋ in 0x0D, 0x0F too).
        ("LGR", set(range(0x80, 0x100)) | {0x0D, 0x0F}, 58, False, True),
    ]

    def test_cases(self):
        with tempfile.TemporaryDirectory() as scratch:
            for encoding, lacks, own, chosen, lacking in self.CASES:
                with self.subTest(encoding=encoding, lacks=len(lacks)):
                    full = afm_without(scratch, "Full", encoding, set())
                    font = afm_without(scratch, "Gappy", encoding, lacks)
                    letters = len(scripts.letter_slots(encoding))
                    unfilled = program.slots_not_own(slotwright(), font, encoding, scratch, "Gappy")
                    self.assertEqual(defaults.letter_share(unfilled, encoding), (own, letters))
                    coverage = {"R": {encoding: (256, 256, 0, 0)}}
                    got, _ = defaults.choose_default_encodings(
                        coverage, [encoding], 90.0, ["R"], lambda _, e: defaults.letter_share(unfilled, e))
                    self.assertEqual(got == [encoding], chosen)
                    # The italic is the gappy font, the other three full.
                    fills = {}
                    family = nimbus_family()
                    for member in family.members:
                        name = font if member.label.endswith("-Italic") else full
                        row, listed = program.slot_coverage(slotwright(), name, encoding, scratch, member.label)
                        fills[(member.label, encoding)] = ssub.letter_fill(row, listed, encoding)
                    italic = next(m for m in family.members if m.label.endswith("-Italic"))
                    self.assertEqual(fills[(italic.label, encoding)].own, own)
                    plan = ssub.plan_scripts(family, [encoding], fills, 90.0)
                    self.assertEqual((italic.base, encoding) in plan.stand_ins, lacking)


if __name__ == "__main__":
    unittest.main()
