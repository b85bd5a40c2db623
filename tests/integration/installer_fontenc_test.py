#!/usr/bin/env python3
"""slotwright-install run without -e on a real family, its printed `use it:`
line pasted into a document as a user would, judged by pdfLaTeX and the
poppler tools.

The document types « » ß € and Ω (U+2126, TS1's \\textohm) in UTF-8, and
TS1 symbols many fonts lack (double brackets, the open bullet, the musical
note) on a page of their own. It must compile without an error or a missing character;
pdffonts must list the family's own font for every page, and TeX Live's
TS1 font that the summary names as filling the family's TS1 only on a page
whose symbols the family lacks; pdftotext must give back the text typed
(compatibility forms folded: a font's Ω glyph may read as U+03A9); the
installed TS1 encoding files and .sty must agree with what the summary says
is filled and declared.

Cases: dejavuserif dejavusansmono ptserif libertine termes
Usage: installer_fontenc_test.py --installer PATH --slotwright PATH --work DIR CASE
Exits 77 (skipped) when a TeX tool or a font is missing.
"""

import argparse
import os
import re
import shutil
import sys
import unicodedata
from pathlib import Path

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, str(Path(__file__).resolve().parent))
import texchecks as tc  # noqa: E402

FAMILIES = {
    "dejavuserif": ("dejavuserif", [Path("/usr/share/fonts/truetype/dejavu") / f"DejaVuSerif{s}.ttf"
                                    for s in ("", "-Bold")]),
    "dejavusansmono": ("dejavusansmono", [Path("/usr/share/fonts/truetype/dejavu") / f"DejaVuSansMono{s}.ttf"
                                          for s in ("", "-Bold")]),
    "ptserif": ("ptserif", [Path("/usr/share/fonts/truetype/paratype") / f"PTF{n}F.ttf" for n in (55, 56, 75, 76)]),
    "libertine": ("linuxlibertineo", [Path("/usr/share/fonts/opentype/linux-libertine") / f"LinLibertine_{s}.otf"
                                      for s in ("R", "RI", "RB", "RBI")]),
    "termes": ("texgyretermes", [Path("/usr/share/texmf/fonts/opentype/public/tex-gyre") / f"texgyretermes-{s}.otf"
                                 for s in ("regular", "italic", "bold", "bolditalic")]),
}
TOOLS = ["pdflatex", "pdffonts", "pdftotext", "kpsewhich"]

# (LaTeX, the text pdftotext gives back, the TS1 commands of the symbols it sets)
PAGES = [
    ("«Straße» € \u2126", "«Straße» € \u2126", ["texteuro", "textohm"]),
    (r"Note \textlbrackdbl x\textrbrackdbl\ \textopenbullet\ \textmusicalnote", "Note \u27e6x\u27e7 \u25e6 \u266a",
     ["textlbrackdbl", "textrbrackdbl", "textopenbullet", "textmusicalnote"]),
]
# The character of each of those symbols.
SYMBOLS = {"texteuro": "€", "textohm": "\u2126", "textlbrackdbl": "\u27e6", "textrbrackdbl": "\u27e7",
           "textopenbullet": "\u25e6", "textmusicalnote": "\u266a"}


def ts1_slots(workdir):
    """command -> TS1 slot, from LaTeX's ts1enc.def."""
    path = tc.run(["kpsewhich", "ts1enc.def"], cwd=workdir)[1].strip()
    text = Path(path).read_text(encoding="latin-1")
    return {c: int(n) for c, n in re.findall(r"\\DeclareTextSymbol\{\\(\w+)\}\{TS1\}\{(\d+)\}", text)}


# TS1's double brackets stand for either pair of white square brackets
# (ts1enc.dfu maps neither): DejaVu Sans Mono's are U+301A and U+301B.
SAME_SYMBOL = str.maketrans({"\u301a": "\u27e6", "\u301b": "\u27e7"})


def folded(text):
    return " ".join(unicodedata.normalize("NFKC", text).translate(SAME_SYMBOL).split())


def read_vector(path):
    text = "\n".join(line.split("%")[0] for line in path.read_text(encoding="latin-1").splitlines())
    names = re.findall(r"/([^\s\[\]/{}]+)", text)
    return names[1:257]


def names_pdftex_reads(workdir):
    """The glyph names glyphtounicode.tex gives a character."""
    path = tc.run(["kpsewhich", "glyphtounicode.tex"], cwd=workdir)[1].strip()
    if not path:
        return set()
    return set(re.findall(r"\\pdfglyphtounicode\{([^}]+)\}", Path(path).read_text(encoding="latin-1")))


def same_text(got, typed, unreadable):
    """pdftotext's text against the text typed, where a character in
    `unreadable` (set by a glyph whose name pdfTeX gives no character)
    may read as any one character."""
    got, typed = folded(got), folded(typed)
    return len(got) == len(typed) and all(a == b or b in unreadable for a, b in zip(got, typed))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--installer", required=True)
    parser.add_argument("--slotwright", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("case", choices=sorted(FAMILIES))
    arguments = parser.parse_args()
    name, fonts = FAMILIES[arguments.case]
    lacking = [str(f) for f in fonts if not f.is_file()] + [t for t in TOOLS if shutil.which(t) is None]
    if lacking:
        print("skipped, missing: " + "; ".join(lacking))
        return tc.SKIP_STATUS
    failures = tc.Failures(f"slotwright-install {arguments.case}, its use-it line in a document")
    workdir = tc.fresh_directory(Path(arguments.work) / arguments.case)
    env = {"SLOTWRIGHT": os.path.abspath(arguments.slotwright), "TMPDIR": str(tc.fresh_directory(workdir / "tmp"))}
    status, out, err = tc.run([sys.executable, os.path.abspath(arguments.installer)] + [str(f) for f in fonts],
                              cwd=workdir, env=env)
    print(out, end="")
    if not failures.check(status == 0 and not err, f"install: status {status}: {err}"):
        return failures.exit_status()
    tree = workdir / "texmf"
    use = re.search(r"^use it: (\\usepackage\[([^\]]*)\]\{fontenc\}\\usepackage\{" + name + r"\})", out, re.M)
    if not failures.check(use is not None, "no use-it line naming the family"):
        return failures.exit_status()
    line, loaded = use.group(1), use.group(2).split(",")
    failures.check(loaded[-1] == "T1" and "TS1" in loaded and "OT6" not in loaded,
                   f"the line loads {loaded}: T1 last, TS1 in it, no OT6")
    chosen = re.findall(r"^  (\S+) +chosen: ", out, re.M)
    failures.check(chosen[:2] == ["T1", "TS1"] and set(chosen) <= {"T1", "TS1", "T2A", "LGR", "T5"},
                   f"a run without -e chose {chosen}")

    # What the summary says fills the regular font's TS1, against its encoding file.
    # The regular font's TS1 TeX font, from its progress line.
    listed_regular = re.search(r"^  (\S+) +TS1 +m/n: .* -> (\S+)$", out, re.M)
    if not failures.check(listed_regular is not None, "the run made no TS1 font of an m/n font"):
        return failures.exit_status()
    regular_label, regular_ts1 = listed_regular.groups()
    enc_path = tree / f"fonts/enc/dvips/{name}/{regular_ts1}.enc"
    if not failures.check(enc_path.is_file(), f"no {enc_path.name} in the tree"):
        return failures.exit_status()
    regular_vector = read_vector(enc_path)
    slot_of = ts1_slots(workdir)
    lacks = {slot_of[c] for _, _, commands in PAGES for c in commands if regular_vector[slot_of[c]] == ".notdef"}
    fill_ps = None
    fill_lines = {m.group(1): m.group(2) for m in re.finditer(r"^  TS1 (\S+): \d+ symbols the font lacks are set "
                                                               r"from (\S+) ", out, re.M)}
    if regular_label in fill_lines:
        tfm = fill_lines[regular_label]
        listed = {int(s, 16) for s in re.search(r"^  TS1 " + re.escape(regular_label) + r": .*: ([0-9A-Fx ]+)$",
                                                out, re.M).group(1).split()}
        failures.check(lacks <= listed, f"the summary lists {sorted(listed)}, the font lacks {sorted(lacks)}")
        map_path = tc.run(["kpsewhich", "pdftex.map"], cwd=workdir)[1].strip()
        map_line = next((l for l in Path(map_path).read_text(encoding="latin-1").splitlines()
                         if l.split()[:1] == [tfm]), None)
        failures.check(map_line is not None, f"pdfTeX's map has no line for {tfm}")
        fill_ps = map_line.split()[1] if map_line else None
    else:
        failures.check(not lacks, f"{regular_label} lacks {sorted(lacks)}, and the summary names no font filling them")
    declared = re.search(r"\\DeclareEncodingSubset\{TS1\}\{" + name + r"\}\{(\d)\}",
                         (tree / f"tex/latex/{name}/{name}.sty").read_text())
    failures.check(declared is not None and int(declared.group(1)) <= 6,
                   f"the .sty declares {declared and declared.group(0)}: the Euro would be faked")

    # Symbols set by glyphs whose names glyphtounicode.tex lacks (Latin
    # Modern's and TeX Gyre's "ohm") read back as their slot's code until
    # the install writes ToUnicode lines of its own; they are named.
    readable = names_pdftex_reads(workdir)
    lm_path = tc.run(["kpsewhich", "lm-ts1.enc"], cwd=workdir)[1].strip()
    lm_vector = read_vector(Path(lm_path)) if lm_path else [".notdef"] * 256
    unreadable = set()
    for command, ch in SYMBOLS.items():
        slot = slot_of[command]
        glyph = regular_vector[slot] if regular_vector[slot] != ".notdef" else lm_vector[slot]
        if glyph not in readable and not re.fullmatch(r"uni[0-9A-F]{4}|u[0-9A-F]{4,6}", glyph):
            unreadable.add(folded(ch))
            failures.note(f"{ch} is set by the glyph {glyph}, which glyphtounicode.tex does not name: "
                          "its text is not compared")

    # The document: the printed line, as pasted.
    doc = tc.fresh_directory(workdir / "doc")
    body = "\n\\newpage\n".join(latex for latex, _, _ in PAGES)
    (doc / "test.tex").write_text("\\documentclass{article}\n" + line + "\n\\pdfgentounicode=1 \\input glyphtounicode\n"
                                  "\\pagestyle{empty}\n\\begin{document}\n" + body + "\n\\end{document}\n",
                                  encoding="utf-8")
    status, console, err = tc.run(["pdflatex", "-interaction=nonstopmode", "test.tex"], cwd=doc,
                                  env={"TEXMFHOME": str(tree), "max_print_line": "10000"})
    log = (doc / "test.log").read_text(encoding="latin-1") if (doc / "test.log").is_file() else ""
    errors = [l for l in log.splitlines() if l.startswith("!")]
    if not failures.check(status == 0 and not errors and (doc / "test.pdf").is_file(),
                          f"pdflatex: status {status}, errors {errors}\n{console[-1500:]}"):
        return failures.exit_status()
    failures.check(not re.findall(r"Missing character: There is no .*", log), "characters missing")
    family_ps = {f["name"].split("+")[-1] for f in tc.pdf_fonts(doc / "test.pdf", (1, 1))} - {fill_ps}
    failures.check(len(family_ps) == 1, f"page 1 is set in {sorted(family_ps)} besides the fill font")
    for number, (latex, text, commands) in enumerate(PAGES, 1):
        slots = {slot_of[c] for c in commands}
        status, got, _ = tc.run(["pdftotext", "-enc", "UTF-8", "-f", str(number), "-l", str(number),
                                 "test.pdf", "-"], cwd=doc)
        failures.check(same_text(got, text, unreadable), f"page {number}: pdftotext gives {folded(got)!r}, "
                       f"typed {folded(text)!r}")
        names = {f["name"].split("+")[-1] for f in tc.pdf_fonts(doc / "test.pdf", (number, number))}
        wanted_fill = bool(slots & lacks)
        own = names - {fill_ps}
        failures.check(own == family_ps and (fill_ps in names) == wanted_fill,
                       f"page {number}: fonts {sorted(names)}; the family's one font"
                       + (f" and {fill_ps} for {sorted(slots & lacks)}" if wanted_fill else " alone"))
    failures.note(f"{line}; TS1 filled from {fill_ps or 'nothing'} for {sorted(lacks)} of the symbols typed")
    return failures.exit_status()


if __name__ == "__main__":
    sys.exit(main())
