#!/usr/bin/env python3
"""Every raw Type 1 font (.t1) of Debian's fonts-urw-base35 installed by
slotwright-install in T1, judged by what reads the PFB it writes: t1disasm
must take it apart, pdfLaTeX must embed it in a document that uses every
font, and dvips must include it in PostScript of the same document.

The fonts are copied under new stems (U-...) so that the installed names
shadow none of the system's own copies; each family is one install.

    urw_type1_test.py --installer PATH --slotwright PATH --work DIR
"""

import argparse
import collections
import concurrent.futures
import re
import shutil
import sys
from pathlib import Path

import texchecks as tc

URW = Path("/usr/share/fonts/type1/urw-base35")
PROGRAMS = ("pdflatex", "latex", "dvips", "t1disasm", "afm2tfm", "vptovf", "kpsewhich", "pdffonts")


def families_of(directory):
    """family name -> the font stems of the .t1 files, from their AFMs."""
    families = collections.defaultdict(list)
    for font in sorted(URW.glob("*.t1")):
        afm = font.with_suffix(".afm").read_text(encoding="latin-1")
        family = re.search(r"^FamilyName (.+)$", afm, re.M).group(1).strip()
        families[family].append(font.stem)
    return families


# The one font without a glyph of T1 (afm2tfm: "no Adobe characters"): its
# PFB is made by the installer's own Type 1 code, its TFM in the font's own
# encoding by afm2tfm, and the document uses it with \font.
SYMBOLIC = {"D050000L"}
PFB_OF = ("import sys; sys.path.insert(0, sys.argv[1]); from slotwright_install.type1 import raw_type1_to_pfb; "
          "open(sys.argv[3], 'wb').write(raw_type1_to_pfb(open(sys.argv[2], 'rb').read()))")


def fonttools_python():
    for python in (sys.executable, "/usr/bin/python3"):
        if tc.run([python, "-c", "import fontTools"], cwd=Path.cwd())[0] == 0:
            return python
    return None


def symbolic_font(workdir, stem, installer):
    """The PFB, TFM and map line of a symbolic font, or a failure's text."""
    python = fonttools_python()
    package = str(Path(installer).resolve().parents[1] / "installer")
    status, _, err = tc.run([python, "-c", PFB_OF, package, str(URW / f"{stem}.t1"), f"U-{stem}.pfb"], cwd=workdir)
    if status != 0:
        return None, f"the PFB of {stem}: {err.strip()[-300:]}"
    shutil.copy(URW / f"{stem}.afm", workdir / f"U-{stem}.afm")
    status, _, err = tc.run(["afm2tfm", f"U-{stem}.afm"], cwd=workdir)
    if status != 0:
        return None, f"afm2tfm U-{stem}.afm: {err.strip()[-300:]}"
    return f"U-{stem} {stem} <U-{stem}.pfb\n", None


def install(installer, slotwright, workdir, family, stems):
    fonts = []
    for stem in stems:
        for suffix in (".t1", ".afm"):
            shutil.copy(URW / f"{stem}{suffix}", workdir / f"U-{stem}{suffix}")
        fonts.append(f"U-{stem}.t1")
    status, out, err = tc.run([sys.executable, installer, "-e", "T1", "--texmf", "texmf"] + fonts, cwd=workdir,
                              env={"SLOTWRIGHT": slotwright})
    return family, status, err


def document(tree):
    """The lines that set a line in every font of a tree."""
    lines = []
    for fd in sorted(tree.rglob("t1*.fd")):
        for line in fd.read_text(encoding="ascii").splitlines():
            match = re.match(r"\\DeclareFontShape\{T1\}\{([^}]*)\}\{([^}]*)\}\{([^}]*)\}\{<->\s*([^}\s]+)\}", line)
            if match and not match.group(4).startswith("ssub"):
                family, series, shape, _ = match.groups()
                lines.append(rf"\fontfamily{{{family}}}\fontseries{{{series}}}\fontshape{{{shape}}}\selectfont "
                             r"Hamburgefonts \"{O}ffice {\ss} \c{C}a 0123456789\par")
    return lines


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--installer", required=True)
    parser.add_argument("--slotwright", required=True)
    parser.add_argument("--work", required=True)
    arguments = parser.parse_args()
    missing = [p for p in PROGRAMS if shutil.which(p) is None]
    fonts = sorted(URW.glob("*.t1"))
    if missing or len(fonts) != 35:
        print(f"skipped: needs {' '.join(missing) or 'the 35 .t1 files of fonts-urw-base35'}")
        return 77
    failures = tc.Failures("the 35 URW .t1 fonts as PFBs")
    expected = {tc.afm_font_name(font.with_suffix(".afm")) for font in fonts}
    work = tc.fresh_directory(Path(arguments.work))
    families = families_of(URW)
    with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
        jobs = []
        for family, stems in families.items():
            if family in SYMBOLIC:
                continue
            workdir = tc.fresh_directory(work / re.sub(r"\W", "", family))
            jobs.append(pool.submit(install, arguments.installer, arguments.slotwright, workdir, family, stems))
        for job in jobs:
            family, status, err = job.result()
            failures.check(status == 0, f"slotwright-install {family}: status {status}: {err.strip()[-600:]}")
    doc = tc.fresh_directory(work / "document")
    symbolic_map, symbolic_lines = "", []
    for family in sorted(SYMBOLIC):
        for stem in families[family]:
            line, failure = symbolic_font(doc, stem, arguments.installer)
            failures.check(failure is None, failure)
            if line:
                symbolic_map += line
                symbolic_lines.append(rf"\font\symbolic=U-{stem} at 10pt {{\symbolic abcdefgh}}\par")
    pfbs = sorted(work.glob("*/texmf/fonts/type1/public/*/*.pfb")) + sorted(doc.glob("*.pfb"))
    failures.check(len(pfbs) == 35, f"{len(pfbs)} PFB files installed, not 35")
    for pfb in pfbs:
        status, out, err = tc.run(["t1disasm", str(pfb)], cwd=work)
        failures.check(status == 0 and not err.strip() and "closefile" in out,
                       f"t1disasm {pfb.name}: status {status}: {err.strip()[:300]}")

    trees = sorted(work.glob("*/texmf"))
    (doc / "all.map").write_text("".join(p.read_text(encoding="ascii")
                                         for tree in trees for p in tree.rglob("*.map")) + symbolic_map,
                                encoding="ascii")
    body = [line for tree in trees for line in document(tree)] + symbolic_lines
    head = [r"\documentclass{article}", r"\usepackage[T1]{fontenc}", r"\pagestyle{empty}", r"\begin{document}"]
    text = "\n".join(head + body + [r"\end{document}"]) + "\n"
    (doc / "test.tex").write_text(r"\pdfmapfile{=all.map}" + "\n" + text, encoding="ascii")
    (doc / "dvi.tex").write_text(text, encoding="ascii")
    texinputs = ".:" + ":".join(str(t) + "//" for t in trees) + ":"
    env = {"TEXINPUTS": texinputs, "TFMFONTS": texinputs, "VFFONTS": texinputs, "T1FONTS": texinputs,
           "ENCFONTS": texinputs, "TEXPSHEADERS": texinputs}
    status, out, err = tc.run(["pdflatex", "-interaction=nonstopmode", "-halt-on-error", "test.tex"], cwd=doc,
                              env=env)
    log = (doc / "test.log").read_bytes() if (doc / "test.log").exists() else b""
    failures.check(status == 0 and (doc / "test.pdf").exists(),
                   f"pdflatex: status {status}: {tc.log_errors(log)[:5]}")
    if (doc / "test.pdf").exists():
        embedded = {f["name"].split("+")[-1] for f in tc.pdf_fonts(doc / "test.pdf") if f["embedded"] == "yes"}
        failures.check(not expected - embedded, f"pdfLaTeX did not embed {sorted(expected - embedded)}")
    status, out, err = tc.run(["latex", "-interaction=nonstopmode", "-halt-on-error", "dvi.tex"], cwd=doc, env=env)
    failures.check(status == 0, f"latex: status {status}")
    status, out, err = tc.run(["dvips", "-u", "+all.map", "-o", "dvi.ps", "dvi.dvi"], cwd=doc, env=env)
    ps = (doc / "dvi.ps").read_text(encoding="latin-1") if (doc / "dvi.ps").exists() else ""
    failures.check(status == 0 and "rror" not in err and "unexpected" not in err,
                   f"dvips: status {status}: {err.strip()[-400:]}")
    included = set(re.findall(r"%%BeginFont: (\S+)", ps))
    failures.check(not expected - included, f"dvips did not include {sorted(expected - included)}")
    return failures.exit_status()


if __name__ == "__main__":
    sys.exit(main())
