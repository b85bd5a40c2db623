#!/usr/bin/env python3
"""slotwright-install sets the default a LaTeX user expects of a family:
\\sfdefault for a sans serif one, \\ttdefault for a monospaced one,
\\rmdefault for any other.

  inter       Inter (fonts-inter): its OS/2 says nothing of serifs, its
              outlines do: sf
  biolinum    Linux Biolinum O (fonts-linuxlibertine), OS/2 class 8: sf
  noto-serif  Noto Serif (fonts-noto-core): rm
  dejavu-mono DejaVu Sans Mono (fonts-dejavu-core): tt

For each, the regular font is installed in T1, and a pdfLaTeX document that
loads the package without an option types one line in each of \\textrm,
\\textsf and \\texttt: pdffonts lists the font once, and pdftotext of a page
that holds only the line of the family's default gives back that line in
that font.

Usage: install_role_test.py --installer PATH --slotwright PATH --work DIR CASE
Exits 77 (skipped) when a program or a font is missing.
"""

import re
import shutil
import sys
from pathlib import Path

sys.dont_write_bytecode = True
sys.path.insert(0, str(Path(__file__).resolve().parent))
import texchecks as tc  # noqa: E402

TOOLS = {"pdflatex": "texlive-latex-base", "pdffonts": "poppler-utils", "pdftotext": "poppler-utils",
         "kpsewhich": "texlive-binaries", "cfftot1": "lcdf-typetools"}
CASES = {
    # font file, Debian package, the default, the font's name in the PDF
    "inter": (Path("/usr/share/fonts/opentype/inter/Inter-Regular.otf"), "fonts-inter", "sf", "Inter-Regular"),
    "biolinum": (Path("/usr/share/fonts/opentype/linux-libertine/LinBiolinum_R.otf"), "fonts-linuxlibertine", "sf",
                 "LinBiolinumO"),
    "noto-serif": (Path("/usr/share/fonts/truetype/noto/NotoSerif-Regular.ttf"), "fonts-noto-core", "rm",
                   "NotoSerif-Regular"),
    "dejavu-mono": (Path("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf"), "fonts-dejavu-core", "tt",
                    "DejaVuSansMono"),
}
LINES = {"rm": "Roman words here.", "sf": "Sans words here.", "tt": "Typewriter words here."}


def run_case(key, installer, slotwright, work):
    font, package, role, stem = CASES[key]
    missing = [f"{tool} (Debian package {pkg})" for tool, pkg in TOOLS.items() if shutil.which(tool) is None]
    if not font.is_file():
        missing.append(f"{font} (Debian package {package})")
    if missing:
        print("skipped, missing: " + "; ".join(missing))
        return tc.SKIP_STATUS
    failures = tc.Failures(f"slotwright-install {font.name}: default {role}")
    workdir = tc.fresh_directory(Path(work) / key)
    tree = workdir / "texmf"
    env = {"SLOTWRIGHT": slotwright, "TMPDIR": str(tc.fresh_directory(workdir / "tmp"))}
    status, out, err = tc.run([sys.executable, installer, "-e", "T1", "--texmf", str(tree), str(font)],
                              cwd=workdir, env=env)
    if not failures.check(status == 0, f"slotwright-install: status {status}: {(out + err)[-800:]}"):
        return failures.exit_status()
    failures.check(f"default {role})" in out, f"the summary names another default: {out.splitlines()[-5:]}")
    family = next(tree.rglob("*.sty")).stem
    doc = tc.fresh_directory(workdir / "doc")
    # One page for each of the three families; the family's own default is on page 1.
    order = [role] + [r for r in ("rm", "sf", "tt") if r != role]
    body = "\n\\newpage\n".join(f"\\text{r}{{{LINES[r]}}}" for r in order)
    (doc / "test.tex").write_text("\\documentclass{article}\n\\usepackage[T1]{fontenc}\n\\usepackage{" + family
                                  + "}\n\\pagestyle{empty}\n\\begin{document}\n" + body + "\n\\end{document}\n",
                                  encoding="utf-8")
    status, console, _ = tc.run(["pdflatex", "-interaction=nonstopmode", "test.tex"], cwd=doc,
                                env={"TEXMFHOME": str(tree), "max_print_line": "10000"})
    if not failures.check(status == 0, f"pdflatex: status {status}\n{console[-1500:]}"):
        return failures.exit_status()
    own = [f for f in tc.pdf_fonts(doc / "test.pdf", (1, 1)) if re.sub(r"^[A-Z]{6}\+", "", f["name"]) == stem]
    others = [f["name"] for f in tc.pdf_fonts(doc / "test.pdf", (2, 3))]
    failures.check(len(own) == 1 and len(tc.pdf_fonts(doc / "test.pdf", (1, 1))) == 1,
                   f"page 1 ({LINES[role]}): fonts {tc.pdf_fonts(doc / 'test.pdf', (1, 1))}, expected {stem} alone")
    failures.check(not any(stem in name for name in others), f"pages 2-3 use {stem} too: {others}")
    status, text, _ = tc.run(["pdftotext", "-f", "1", "-l", "1", str(doc / "test.pdf"), "-"], cwd=doc)
    failures.check(" ".join(text.split()) == LINES[role], f"page 1 text: {text!r}")
    failures.note(f"{family}: \\{role}default; {LINES[role]!r} set in {stem}")
    return failures.exit_status()


def main():
    arguments = tc.installer_case_arguments(__doc__.splitlines()[0], CASES)
    return run_case(arguments.case, arguments.installer, arguments.slotwright, arguments.work)


if __name__ == "__main__":
    sys.exit(main())
