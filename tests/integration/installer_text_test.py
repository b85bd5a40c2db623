#!/usr/bin/env python3
"""slotwright-install on real families, then the text a reader copies from
the PDF: for each encoding a pdfLaTeX document types pangrams, precomposed
accented letters and the ligature inputs (fi fl ffi, -- ---, `` '' ,, << >>
as users type them) in running text, in every shape of the family, and
pdftotext must give back exactly the text typed, character for character,
where TeX's ligature inputs read as the characters they make (-- as an en
dash). pdffonts must list only the family's own fonts, each with a
ToUnicode map; the dry run must list the files the install writes.

  freeserif   FreeSerif (fonts-freefont-otf), four fonts in T1, T2A, LGR
  dejavu      DejaVu Serif (fonts-dejavu-core), four fonts in T1, T2A, LGR
  lmlike      Latin Modern Roman 10 (lmodern) as a family of its own in T1
              and T2A, whose Cyrillic slots hold Latin look-alikes (A for
              Cyrillic A, three for Ze): one more raw font each

Out of the text: letters TeX builds with \\accent, LGR capitals with
breathings, hyphenated line ends (hyphenation is off), and the Ukrainian
and Macedonian i and je of T2A, which LaTeX puts in the slots of the Latin
i and j (one slot cannot give back two characters); T2A's Gje and Kje are
built with \accent.

Usage: installer_text_test.py --installer PATH --slotwright PATH --work DIR CASE
Prints, per document, how many characters differ. Exits 77 (skipped) when
a program or a font is missing.
"""

import difflib
import re
import shutil
import sys
import zlib
from dataclasses import dataclass, field
from pathlib import Path

sys.dont_write_bytecode = True
sys.path.insert(0, str(Path(__file__).resolve().parent))
import texchecks as tc  # noqa: E402

TOOLS = {"pdflatex": "texlive-latex-base", "pdftotext": "poppler-utils", "pdffonts": "poppler-utils",
         "kpsewhich": "texlive-base"}

T1_TEXT = (
    "Zwölf Boxkämpfer jagen Viktor quer über den großen Sylter Deich. "
    "Voix ambiguë d'un cœur qui, au zéphyr, préfère les jattes de kiwis. "
    "Pchnąć w tę łódź jeża lub ośm skrzyń fig. Příliš žluťoučký kůň úpěl ďábelské ódy. "
    "Árvíztűrő tükörfúrógép. Ærøskøbing, Œuvre, Ångström, façade, naïve, São Tomé, İstanbul, "
    "eğitim şart, Þórður, Ðakovo. "
    "Fine flowers, office, affluent, coffee, shuffle, fjord; pages 1--2, yes---no, ``quoted'' "
    "and `single', ,,Zitat`` <<guillemets>>, !`Hola! ?`Qué? "
    "“curly” ‘single’ „direkt“ «direct» ‹one› — – ¡ ¿ "
    "\\SS{} and Straße, 50 \\% \\& \\$ \\# @ [a] (b) a < b > c | d, 3 + 4 = 7; x/y * z."
)

T2A_TEXT = (
    "Съешь же ещё этих мягких французских булок, да выпей чаю. "
    "Жълтата дюля беше щастлива, че пухът, който цъфна, замръзна като гьон. "
    "Чуєш їх, доцю, га? Ґава ґелґоче. Љубав, Њива, Џем, Ѕвезда, Ђорђе, Ћук, Ўсход, ўзор. "
    "«ёлки» <<палки>> ,,цитата`` ``кавычки'' 1--2, да---нет, № 5, fine flour, office."
)

LGR_TEXT = (
    "Ξεσκεπάζω την ψυχοφθόρα βδελυγμία. "
    "Γαζέες καὶ μυρτιὲς δὲν θὰ βρῶ πιὰ στὸ χρυσαφὶ ξέφωτο. "
    "ἄνδρα μοι ἔννεπε, μοῦσα, πολύτροπον, ὃς μάλα πολλὰ πλάγχθη. "
    "Ϊ ΐ ϊ ΰ ϋ ᾳ ῃ ῳ ᾷ ῷ ῥ ῤ. ((λόγος)) «λόγος» 1--2, ναί---όχι."
)

# Look-alikes alone: the Cyrillic letters Latin Modern fills with Latin
# glyphs (and three for Ze, I for palochka), beside the Latin letters.
LOOKALIKE_T2A_TEXT = (
    "ТАКСА, КОРМ, ХОР, МОРЕ, СОК, ЗАКАТ, ТЕРМОС, ЅЕХ, ҮӀ — сера, роса, оса, хоре, ѕеро, һа. "
    "Anna, TAXI, Tea, Y 3 I, fine flour, office, 1--2."
)

# What TeX's ligature inputs and LaTeX's commands in the text make: the
# characters a reader copies.
TEXT_INPUTS = {
    "T1": [("---", "—"), ("--", "–"), ("``", "“"), ("''", "”"), (",,", "„"), ("<<", "«"), (">>", "»"),
           ("!`", "¡"), ("?`", "¿"), ("`", "‘"), ("'", "’"), ("\\SS{}", "SS"), ("\\%", "%"), ("\\&", "&"),
           ("\\$", "$"), ("\\#", "#")],
    "LGR": [("---", "—"), ("--", "–"), ("((", "«"), ("))", "»")],
}
TEXT_INPUTS["T2A"] = TEXT_INPUTS["T1"]

# The shapes each document sets its text in, one paragraph each.
SHAPES = [("m", "n", r"\mdseries\upshape"), ("m", "it", r"\mdseries\itshape"), ("b", "it", r"\bfseries\itshape"),
          ("b", "n", r"\bfseries\upshape")]


@dataclass
class Case:
    fonts: list
    package: str
    encodings: list
    texts: dict                 # encoding -> text typed
    font_names: tuple           # what the names of the family's fonts in pdffonts begin with
    family: str = None
    shapes: list = field(default_factory=lambda: SHAPES)
    copies: dict = field(default_factory=dict)   # encoding -> raw fonts more, at least, for each font
    # The dry run sees look-alikes only, not the glyph names in parts (est_obratnyj) whose
    # texts need raw fonts more: where the family has those, it lists fewer copies.
    dry_run_exact: bool = True


FREEFONT = Path("/usr/share/fonts/opentype/freefont")
DEJAVU = Path("/usr/share/fonts/truetype/dejavu")
LM = Path("/usr/share/texmf/fonts/type1/public/lm")

CASES = {
    "freeserif": Case([FREEFONT / f"FreeSerif{s}.otf" for s in ("", "Bold", "Italic", "BoldItalic")],
                      "fonts-freefont-otf", ["T1", "T2A", "LGR"],
                      {"T1": T1_TEXT, "T2A": T2A_TEXT, "LGR": LGR_TEXT}, ("FreeSerif",), dry_run_exact=False),
    "dejavu": Case([DEJAVU / f"DejaVuSerif{s}.ttf" for s in ("", "-Bold", "-Italic", "-BoldItalic")],
                   "fonts-dejavu-core", ["T1", "T2A", "LGR"],
                   {"T1": T1_TEXT, "T2A": T2A_TEXT, "LGR": LGR_TEXT}, ("DejaVuSerif",)),
    "lmlike": Case([LM / "lmr10.pfb"], "lmodern", ["T1", "T2A"], {"T1": T1_TEXT, "T2A": LOOKALIKE_T2A_TEXT},
                   ("LMRoman10-Regular",), family="lmlike", shapes=SHAPES[:1], copies={"T2A": 1}),
}


def expected_text(encoding, typed):
    for given, made in TEXT_INPUTS[encoding]:
        typed = typed.replace(given, made)
    return " ".join(typed.split())


def differing_characters(expected, got):
    """How many characters of the two texts differ (replaced, left out or
    added), and the first few differences."""
    count, shown = 0, []
    for op, i1, i2, j1, j2 in difflib.SequenceMatcher(None, expected, got, autojunk=False).get_opcodes():
        if op != "equal":
            count += max(i2 - i1, j2 - j1)
            if len(shown) < 8:
                shown.append(f"{expected[i1:i2]!r} -> {got[j1:j2]!r}")
    return count, shown


def document(family, encoding, text, shapes, options=""):
    encodings = "T1,LGR" if encoding == "LGR" else encoding
    body = "\n\n".join(f"{switch} {text}" for _, _, switch in shapes)
    return "\n".join([
        r"\documentclass{article}",
        rf"\usepackage[{encodings}]{{fontenc}}",
        # LaTeX turns ToUnicode maps on itself: off, so that the package is what turns them on.
        r"\pdfgentounicode=0",
        rf"\usepackage[{options}]{{{family}}}",
        r"\pagestyle{empty}",
        r"\hyphenpenalty=10000 \exhyphenpenalty=10000",
        r"\begin{document}",
        rf"\raggedright\fontencoding{{{encoding}}}\selectfont",
        body,
        r"\end{document}", ""])


def compile_document(failures, workdir, name, text, tree):
    (workdir / f"{name}.tex").write_text(text, encoding="utf-8")
    status, out, _ = tc.run(["pdflatex", "-interaction=nonstopmode", "-halt-on-error", f"{name}.tex"], cwd=workdir,
                            env={"TEXMFHOME": str(tree), "max_print_line": "10000"})
    log = (workdir / f"{name}.log").read_bytes() if (workdir / f"{name}.log").is_file() else b""
    ok = failures.check(status == 0, f"{name}: pdflatex status {status}: {tc.log_errors(log)[:3] or out[-600:]}")
    lost = tc.lost_characters(log)
    failures.check(not lost, f"{name}: missing characters {lost[:10]}")
    return ok


# The T1 slots whose text is more than one character, which pdftotext would
# read from the glyph names if the ToUnicode map lacked them.
T1_SEQUENCES = {0x1B: "ff", 0x1C: "fi", 0x1D: "fl", 0x1E: "ffi", 0x1F: "ffl", 0xDF: "SS"}


def tounicode_maps(pdf):
    """CMap name -> {code: text} of every ToUnicode map in the PDF."""
    maps = {}
    data = pdf.read_bytes()
    for match in re.finditer(rb"stream\r?\n(.*?)endstream", data, re.S):
        try:
            text = zlib.decompress(match.group(1)).decode("latin-1")
        except zlib.error:
            continue
        name = re.search(r"/CMapName /(\S+) def", text)
        if name is None:
            continue
        codes = {}
        for block in re.findall(r"beginbfchar(.*?)endbfchar", text, re.S):
            for code, units in re.findall(r"<([0-9A-F]+)>\s*<([0-9A-F]+)>", block):
                codes[int(code, 16)] = bytes.fromhex(units).decode("utf-16-be", "replace")
        for block in re.findall(r"beginbfrange(.*?)endbfrange", text, re.S):
            for low, high, first in re.findall(r"<([0-9A-F]+)>\s*<([0-9A-F]+)>\s*<([0-9A-F]+)>", block):
                for offset in range(int(high, 16) - int(low, 16) + 1):
                    codes[int(low, 16) + offset] = chr(int(first, 16) + offset)
        maps[name.group(1)] = codes
    return maps


def dry_run_files(out):
    """The files the dry run says it would write."""
    files = []
    for line in out.splitlines():
        match = re.match(r"^  (\S.*)/: (.*)$", line)
        if match:
            files += [f"{match.group(1)}/{name}" for name in match.group(2).split()]
    return sorted(files)


def run_case(key, installer, slotwright, work):
    case = CASES[key]
    missing = [f"{tool} (Debian package {package})" for tool, package in TOOLS.items() if shutil.which(tool) is None]
    missing += [f"{font} (Debian package {case.package})" for font in case.fonts if not font.is_file()]
    for encoding in case.encodings:
        if encoding != "T1" and not tc.run(["kpsewhich", f"{encoding.lower()}enc.dfu"], cwd=".")[1].strip():
            missing.append(f"{encoding.lower()}enc.dfu (texlive-lang-cyrillic, texlive-lang-greek)")
    if missing:
        print("skipped, missing: " + "; ".join(missing))
        return tc.SKIP_STATUS
    failures = tc.Failures(f"the text of {key} in {', '.join(case.encodings)}")
    workdir = tc.fresh_directory(Path(work) / key)
    tree = workdir / "texmf"
    env = {"SLOTWRIGHT": slotwright, "TMPDIR": str(tc.fresh_directory(workdir / "tmp"))}
    command = [sys.executable, installer, "-e", ",".join(case.encodings), "--texmf", str(tree)]
    command += (["--family", case.family] if case.family else []) + [str(f) for f in case.fonts]
    status, dry, err = tc.run(command + ["--dry-run"], cwd=workdir, env=env)
    failures.check(status == 0, f"--dry-run: status {status}: {err.strip()[-600:]}")
    status, out, err = tc.run(command, cwd=workdir, env=env)
    if not failures.check(status == 0, f"slotwright-install: status {status}: {err.strip()[-800:]}"):
        return failures.exit_status()
    written = sorted(str(p.relative_to(tree)) for p in tree.rglob("*") if p.is_file())
    planned = dry_run_files(dry)
    listed_only, written_only = tc.dry_run_differences(planned, written)
    if case.dry_run_exact:
        written_only = sorted(set(written) - set(planned))   # every copy foreseen
    failures.check(not listed_only and not written_only,
                   f"the dry run lists {listed_only} that are not written, and not {written_only}")
    family = case.family or next(p.stem for p in tree.rglob("*.sty"))
    map_text = next(tree.rglob(f"{family}.map")).read_text(encoding="latin-1")
    for encoding, least in case.copies.items():
        copies = re.findall(rf"^(\S+-{encoding.lower()}-raw\d+) ", map_text, re.MULTILINE)
        failures.check(len(copies) >= least * len(case.fonts), f"{encoding}: the map names the copies {copies}")
        for name in copies:
            failures.check(any(tree.rglob(f"{name}.tfm")), f"{name}.tfm is not installed")

    total = 0
    for encoding in case.encodings:
        name = f"text-{encoding.lower()}"
        if not compile_document(failures, workdir, name, document(family, encoding, case.texts[encoding],
                                                                  case.shapes), tree):
            continue
        _, got, _ = tc.run(["pdftotext", "-enc", "UTF-8", f"{name}.pdf", "-"], cwd=workdir)
        got = " ".join(got.split())
        expected = " ".join([expected_text(encoding, case.texts[encoding])] * len(case.shapes))
        count, shown = differing_characters(expected, got)
        total += count
        failures.note(f"{encoding}: {count} of {len(expected)} characters differ{': ' if shown else ''}"
                      f"{'; '.join(shown)}")
        failures.check(count == 0, f"{encoding}: pdftotext gives back {count} characters other than typed: "
                       f"{'; '.join(shown)}")
        fonts = tc.pdf_fonts(workdir / f"{name}.pdf")
        names = [font["name"].split("+")[-1] for font in fonts]
        failures.check(fonts and all(n.startswith(case.font_names) for n in names),
                       f"{encoding}: pdffonts lists fonts not of the family: {names}")
        _, listing, _ = tc.run(["pdffonts", f"{name}.pdf"], cwd=workdir)
        failures.check(all(line.split()[-3] == "yes" for line in listing.splitlines()[2:]),
                       f"{encoding}: a font without a ToUnicode map:\n{listing}")
        if encoding == "T1":
            maps = [codes for cmap, codes in tounicode_maps(workdir / f"{name}.pdf").items() if "-t1-raw" in cmap]
            found = [(slot, codes[slot]) for codes in maps for slot in T1_SEQUENCES if slot in codes]
            failures.check(found and all(T1_SEQUENCES[slot] == text for slot, text in found),
                           f"T1: the ToUnicode maps give the ligatures and \\SS {found}")
    failures.note(f"{key}: {total} characters differ in all")

    # With the option notounicode the package leaves \pdfgentounicode as it is (0).
    encoding = case.encodings[0]
    if compile_document(failures, workdir, "plain", document(family, encoding, case.texts[encoding], case.shapes[:1],
                                                             "notounicode"), tree):
        _, listing, _ = tc.run(["pdffonts", "plain.pdf"], cwd=workdir)
        failures.check(all(line.split()[-3] == "no" for line in listing.splitlines()[2:]),
                       f"notounicode: a font with a ToUnicode map:\n{listing}")
    return failures.exit_status()


def main():
    arguments = tc.installer_case_arguments(__doc__.splitlines()[0], CASES)
    return run_case(arguments.case, arguments.installer, arguments.slotwright, arguments.work)


if __name__ == "__main__":
    sys.exit(main())
