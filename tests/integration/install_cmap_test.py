#!/usr/bin/env python3
"""slotwright-install on fonts whose glyph names say less than their cmap:
the installed fonts hold the glyphs the cmap gives, and pdfLaTeX sets every
character typed in them.

  gfs-didot   GFS Didot (fonts-gfs-didot) in T1: its "=" is equalorig
  freeserif   FreeSerif (fonts-freefont-otf) in T2A: Zhivete is its Ж

For each: the installed encoding file names the cmap's glyph in the slot,
the raw TeX font (tftopl) has a character in that slot, and a pdfLaTeX
document that loads the installed package and types the text reports no
missing character and embeds the font alone.

Usage: install_cmap_test.py --installer PATH --slotwright PATH --work DIR CASE
Exits 77 (skipped) when a program or a font is missing.
"""

import re
import shutil
import sys
from dataclasses import dataclass
from pathlib import Path

sys.dont_write_bytecode = True
sys.path.insert(0, str(Path(__file__).resolve().parent))
import texchecks as tc  # noqa: E402

TOOLS = {"pdflatex": "texlive-latex-base", "afm2tfm": "texlive-binaries", "vptovf": "texlive-binaries",
         "tftopl": "texlive-binaries", "cfftot1": "lcdf-typetools", "t1rawafm": "lcdf-typetools",
         "pdffonts": "poppler-utils"}


@dataclass
class Case:
    font: Path
    package: str
    encoding: str
    slots: dict          # slot -> the glyph the cmap gives its character
    text: str            # typed in the document
    tex_package: str = None


CASES = {
    "gfs-didot": Case(Path("/usr/share/fonts/opentype/didot/GFSDidot.otf"), "fonts-gfs-didot", "T1",
                      {0x3D: "equalorig"}, "a = b + c, 2 + 3 = 5"),
    "freeserif": Case(Path("/usr/share/fonts/opentype/freefont/FreeSerif.otf"), "fonts-freefont-otf", "T2A",
                      {0xC6: "Zhivete", 0xE6: "zhivete", 0xC1: "Buky"},
                      "Съешь же ещё этих мягких французских булок, да выпей чаю. Жълтата дюля",
                      "t2aenc.def"),
}


def run_case(key, installer, slotwright, work):
    case = CASES[key]
    missing = [f"{tool} (Debian package {package})" for tool, package in TOOLS.items() if shutil.which(tool) is None]
    if not case.font.is_file():
        missing.append(f"{case.font} (Debian package {case.package})")
    if case.tex_package and not tc.run(["kpsewhich", case.tex_package], cwd=".")[1].strip():
        missing.append(f"{case.tex_package} (Debian package texlive-lang-cyrillic)")
    if missing:
        print("skipped, missing: " + "; ".join(missing))
        return tc.SKIP_STATUS
    failures = tc.Failures(f"slotwright-install {case.font.name} {case.encoding}")
    workdir = tc.fresh_directory(Path(work) / key)
    tree = workdir / "texmf"
    env = {"SLOTWRIGHT": slotwright, "TMPDIR": str(tc.fresh_directory(workdir / "tmp"))}
    status, out, err = tc.run([sys.executable, installer, "-e", case.encoding, str(case.font), "--texmf", str(tree)],
                              cwd=workdir, env=env)
    if not failures.check(status == 0, f"slotwright-install: status {status}: {err.strip()[-800:]}"):
        return failures.exit_status()
    encs = list(tree.rglob(f"*-{case.encoding.lower()}.enc"))
    stys = list(tree.rglob("*.sty"))
    if not failures.check(len(encs) == 1 and len(stys) == 1, f"installed {encs} {stys}"):
        return failures.exit_status()
    names = re.findall(r"^/(\S+)$", encs[0].read_text(encoding="latin-1"), re.MULTILINE)
    failures.check(len(names) == 256, f"{encs[0].name}: {len(names)} slot lines")
    for slot, glyph in case.slots.items():
        failures.check(len(names) == 256 and names[slot] == glyph,
                       f"{encs[0].name} slot {slot:#04x}: /{names[slot] if len(names) == 256 else '?'}, expected /{glyph}")

    raw = [p for p in tree.rglob("*.tfm") if p.stem.endswith("-raw") or "raw" in p.stem]
    tfm = raw[0] if raw else next(tree.rglob("*.tfm"))
    status, pl, err = tc.run(["tftopl", str(tfm)], cwd=workdir)
    present = {int(code, 8) for code in re.findall(r"^\(CHARACTER O (\d+)", pl, re.MULTILINE)}
    present |= {ord(c) for c in re.findall(r"^\(CHARACTER C (\S)", pl, re.MULTILINE)}
    for slot in case.slots:
        failures.check(slot in present, f"{tfm.name}: no character in slot {slot:#04x}")

    doc = tc.fresh_directory(workdir / "doc")
    family = stys[0].stem
    (doc / "test.tex").write_text(
        "\\documentclass{article}\n\\usepackage[" + case.encoding + "]{fontenc}\n\\usepackage{" + family + "}\n"
        "\\tracinglostchars=2\n\\pagestyle{empty}\n\\begin{document}\n" + case.text + "\n\\end{document}\n",
        encoding="utf-8")
    status, console, err = tc.run(["pdflatex", "-interaction=nonstopmode", "test.tex"], cwd=doc,
                                  env={"TEXMFHOME": str(tree), "max_print_line": "10000"})
    log = (doc / "test.log").read_text(encoding="utf-8", errors="replace") if (doc / "test.log").is_file() else ""
    errors = [line for line in log.splitlines() if line.startswith("!")]
    if not failures.check(status == 0 and not errors, f"pdflatex: status {status}, {errors}\n{console[-1500:]}"):
        return failures.exit_status()
    lost = re.findall(r"Missing character: There is no .*", log)
    failures.check(not lost, f"pdflatex: characters missing: {lost[:5]}")
    fonts = tc.pdf_fonts(doc / "test.pdf")
    # The font alone, once for each copy of its raw TFM that sets glyphs of another character's text.
    failures.check(fonts and len({f["name"] for f in fonts}) == 1 and all(f["embedded"] == "yes" for f in fonts),
                   f"test.pdf: fonts {fonts}")
    failures.note(f"{encs[0].name}: " + ", ".join(f"{s:#04x} /{g}" for s, g in case.slots.items())
                  + f"; {case.text[:40]}... set without a missing character")
    return failures.exit_status()


def main():
    arguments = tc.installer_case_arguments(__doc__.splitlines()[0], CASES)
    return run_case(arguments.case, arguments.installer, arguments.slotwright, arguments.work)


if __name__ == "__main__":
    sys.exit(main())
