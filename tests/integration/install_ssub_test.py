#!/usr/bin/env python3
"""slotwright-install on families one of whose fonts lacks a script: that
font is not installed in the script's encoding, another shape of the family
stands in for it (ssub), and pdfLaTeX prints the script from that shape.

Cases:
  libertine  Linux Libertine O, whose Bold Italic has no Cyrillic, in T1 and
             T2A: the .fd takes the bold upright for it in T2A, Russian set
             in bold italic comes back from pdftotext as typed, from the
             bold upright font; the dry run, the manifest and the tree agree
  ptserif    PT Serif in LGR, which it barely fills: installed, and the
             summary ends with a warning of its look-alikes and empty slots
  unchanged  PT Serif's four fonts, which all have Cyrillic, in T1 and T2A:
             the same tree, byte for byte, as with the letters not counted

Usage: install_ssub_test.py --installer PATH --slotwright PATH --work DIR CASE
Exits 77 (skipped) when a TeX tool or a font is missing.
"""

import argparse
import json
import re
import shutil
import sys
import unicodedata
from pathlib import Path

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, str(Path(__file__).resolve().parent))
import texchecks as tc  # noqa: E402

LIBERTINE = Path("/usr/share/fonts/opentype/linux-libertine")
PARATYPE = Path("/usr/share/fonts/truetype/paratype")
LIBERTINE_FONTS = [LIBERTINE / f"LinLibertine_{s}.otf" for s in ("R", "RI", "RB", "RBI")]
PT_SERIF = [PARATYPE / f"PTF{n}F.ttf" for n in (55, 56, 75, 76)]
TOOLS = {"pdflatex": "texlive-latex-base", "pdffonts": "poppler-utils", "pdftotext": "poppler-utils",
         "kpsewhich": "texlive-binaries", "cfftot1": "lcdf-typetools"}

RUSSIAN = "Съешь же ещё этих мягких французских булок, да выпей чаю"


def missing(files):
    found = [f"{tool} (Debian package {package})" for tool, package in TOOLS.items() if shutil.which(tool) is None]
    for path in files:
        if not path.is_file():
            package = "fonts-linuxlibertine" if "libertine" in str(path) else "fonts-paratype"
            found.append(f"{path} (Debian package {package})")
    return found


class Installer:
    def __init__(self, installer, slotwright):
        self.installer, self.slotwright = installer, slotwright

    def run(self, arguments, cwd, slotwright=None):
        return tc.run([sys.executable, self.installer] + [str(a) for a in arguments], cwd=cwd,
                      env={"SLOTWRIGHT": slotwright or self.slotwright})


def tree_files(tree):
    return {str(p.relative_to(tree)): p.read_bytes() for p in sorted(Path(tree).rglob("*")) if p.is_file()}


def dry_run_files(out):
    """The files a dry run lists, relative to the tree."""
    files = []
    for line in out.splitlines():
        match = re.match(r"^  (\S+)/: (.*)$", line)
        if match:
            files += [f"{match.group(1)}/{name}" for name in match.group(2).split()]
    return sorted(files)


def normalised(text):
    return re.sub(r"\s+", " ", unicodedata.normalize("NFKC", text)).strip()


def compile_document(failures, directory, tree, pages):
    """Compiles one page per (LaTeX, font switch) with the family; returns
    the PDF, or None when pdfLaTeX fails."""
    body = "\n\\newpage\n".join(f"{{{switch} {latex}\\par}}" for switch, latex in pages)
    (directory / "test.tex").write_text("\n".join([
        r"\documentclass{article}", r"\usepackage[T2A,T1]{fontenc}", r"\usepackage{linuxlibertineo}",
        r"\pdfgentounicode=1 \input glyphtounicode", r"\pagestyle{empty}", r"\begin{document}", body,
        r"\end{document}"]) + "\n", encoding="utf-8")
    status, console, _ = tc.run(["pdflatex", "-interaction=nonstopmode", "test.tex"], cwd=directory,
                                env={"TEXMFHOME": str(tree), "max_print_line": "10000"})
    log = (directory / "test.log").read_text(encoding="latin-1") if (directory / "test.log").is_file() else ""
    errors = [line for line in log.splitlines() if line.startswith("!")]
    lost = re.findall(r"Missing character: There is no .*", log)
    if not failures.check(status == 0 and not errors and (directory / "test.pdf").is_file(),
                          f"pdflatex: status {status}, errors {errors}\n{console[-1500:]}"):
        return None
    failures.check(not lost, f"characters missing: {lost[:5]}")
    return directory / "test.pdf"


def case_libertine(installer, work):
    failures = tc.Failures("slotwright-install ssub libertine")
    workdir = tc.fresh_directory(work / "libertine")
    tree = workdir / "texmf"
    arguments = ["-e", "T1,T2A", "--texmf", tree] + LIBERTINE_FONTS

    status, dry, err = installer.run(arguments + ["--dry-run"], workdir)
    failures.check(status == 0 and not err, f"--dry-run: status {status}: {err}")
    status, out, err = installer.run(arguments, workdir)
    print(out, end="")
    if not failures.check(status == 0 and not err, f"status {status}: {err}"):
        return failures.exit_status()

    # The run says so, once, and the summary shows it.
    said = [line for line in out.splitlines() if ": not installed:" in line]
    failures.check(len(said) == 1 and re.search(r"LinLibertineOBI +T2A +b/it: not installed: its own glyphs fill "
                                                r"\d+ of 127 Cyrillic letter slots .*the \.fd takes b/n for it", said[0]),
                   f"the lines saying what is left out: {said}")
    failures.check(said == [line for line in dry.splitlines() if ": not installed:" in line],
                   "the dry run does not say the same")
    failures.check(re.search(r"^  LinLibertineOBI +b/it +\d+/256 +\d+/121 +ssub b/n$", out, re.M) is not None,
                   "the summary does not show the bold italic's stand-in in T2A")
    failures.check("warning:" not in out, "a warning for a family that fills T2A")

    # The .fd, the map and the files: no T2A font of the bold italic.
    fd = (tree / "tex/latex/linuxlibertineo/t2alinuxlibertineo.fd").read_text()
    failures.check("\\DeclareFontShape{T2A}{linuxlibertineo}{b}{it}{<-> ssub * linuxlibertineo/b/n}{}"
                   in fd.splitlines(), f"the T2A .fd has no ssub line for b/it:\n{fd}")
    t1_fd = (tree / "tex/latex/linuxlibertineo/t1linuxlibertineo.fd").read_text()
    # The family has small caps and figure styles, so its shapes are scaled
    # by the package's scale= option.
    failures.check(re.search(r"^\\DeclareFontShape\{T1\}\{linuxlibertineo\}\{b\}\{it\}\{<-> (s\*\[[^]]*\] )?"
                             r"LinLibertine-RBI-t1\}\{\}$", t1_fd, re.M) is not None,
                   "the T1 .fd lost the bold italic")
    files = tree_files(tree)
    failures.check(not [f for f in files if "RBI-t2a" in f], f"files of the bold italic in T2A: "
                   f"{[f for f in files if 'RBI-t2a' in f]}")
    map_text = (tree / "fonts/map/pdftex/linuxlibertineo/linuxlibertineo.map").read_text()
    base_lines = [line for line in map_text.splitlines() if re.match(r"\S+-(t1|ts1|t2a)-raw ", line)]
    failures.check("RBI-t2a" not in map_text and len(base_lines) == 11,
                   f"the map:\n{map_text}")
    manifest = json.loads(files["slotwright/linuxlibertineo.json"])
    listed = sorted(manifest["files"]) + ["slotwright/linuxlibertineo.json"]
    failures.check(sorted(listed) == sorted(files), "the manifest does not list the files written")
    # The dry run lists every variant font the fonts' substitutions could
    # make; the install writes those that hold glyphs of their own.
    listed_only, written_only = tc.dry_run_differences(dry_run_files(dry), files)
    failures.check(not listed_only and not written_only and not [f for f in dry_run_files(dry) if "RBI-t2a" in f],
                   f"the dry run lists {listed_only} that are not written, and not {written_only}")
    failures.check([f.get("ssub") for f in manifest["fonts"]] == [None, None, None, {"T2A": "b/n"}],
                   f"the manifest's record of the stand-in: {[f.get('ssub') for f in manifest['fonts']]}")

    # Russian in bold italic, by both ways a document asks for it (\bfseries
    # asks for bx, which stands in through b), prints from the bold upright
    # font and reads back as typed; T1 bold italic is the bold italic's.
    pages = [(r"\fontencoding{T2A}\fontseries{b}\itshape\selectfont", RUSSIAN, RUSSIAN, ["LinLibertineOB"]),
             (r"\fontencoding{T2A}\selectfont\bfseries\itshape", RUSSIAN, RUSSIAN, ["LinLibertineOB"]),
             (r"\fontencoding{T2A}\selectfont\itshape", RUSSIAN, RUSSIAN, ["LinLibertineOI"]),
             (r"\fontencoding{T1}\selectfont\bfseries\itshape", "Größe -- Ça", "Größe – Ça", ["LinLibertineOBI"])]
    pdf = compile_document(failures, tc.fresh_directory(workdir / "doc"), tree,
                           [(switch, latex) for switch, latex, _, _ in pages])
    if pdf is not None:
        for number, (switch, _, typed, fonts) in enumerate(pages, 1):
            _, text, _ = tc.run(["pdftotext", "-enc", "UTF-8", "-f", str(number), "-l", str(number), str(pdf), "-"],
                                cwd=pdf.parent)
            failures.check(normalised(text) == normalised(typed),
                           f"page {number} ({switch}): pdftotext gives {normalised(text)!r}, typed {typed!r}")
            names = sorted({f["name"].split("+")[-1] for f in tc.pdf_fonts(pdf, (number, number))})
            failures.check(names == fonts, f"page {number} ({switch}): fonts {names}, expected {fonts}")
        failures.note(f"{len(pages)} pages read back")
    return failures.exit_status()


def case_ptserif(installer, slotwright, work):
    failures = tc.Failures("slotwright-install ssub ptserif")
    workdir = tc.fresh_directory(work / "ptserif")
    status, out, err = installer.run(["-e", "LGR,T1", "--texmf", workdir / "texmf", PT_SERIF[0]], workdir)
    print(out, end="")
    if not failures.check(status == 0 and not err, f"status {status}: {err}"):
        return failures.exit_status()
    _, report, _ = tc.run([slotwright, str(PT_SERIF[0]), "--coverage=tsv"], cwd=workdir)
    row = next(line.split("\t") for line in report.splitlines() if line.startswith("LGR\t"))
    slots, own, lookalikes, empty = (int(cell) for cell in row[1:5])
    warnings = [line for line in out.splitlines() if line.startswith("warning:")]
    failures.check(len(warnings) == 1 and warnings[0].startswith(
        f"warning: LGR: PTSerif-Regular fills {own + lookalikes} of {slots} slots, {lookalikes} of them with "
        f"look-alikes, and leaves {empty} empty; its own glyphs fill only ") and "Greek letter slots" in warnings[0],
        f"the warning: {warnings} (slotwright: {row})")
    lines = out.splitlines()
    summary = next((i for i, line in enumerate(lines) if line.startswith("installed ptserif")), len(lines))
    failures.check(bool(warnings) and lines.index(warnings[0]) == lines.index(next(
        line for line in lines if line.startswith("use it:"))) + 1 and lines.index(warnings[0]) > summary,
        "the warning does not end the summary")
    failures.check("not installed" not in out, "a font left out of a family of one")
    failures.check((workdir / "texmf/fonts/vf/public/ptserif/PTF55F-lgr.vf").is_file(), "LGR is not installed")

    # Without -e LGR is not chosen, and nothing warns.
    status, out, err = installer.run(["--dry-run", "--texmf", workdir / "texmf2", PT_SERIF[0]], workdir)
    failures.check(status == 0 and "warning:" not in out and "LGR    left out" in out,
                   f"the default run: status {status}, {err}\n{out}")
    return failures.exit_status()


def case_unchanged(installer, work):
    """Where every font has the script, counting the letters changes
    nothing: the tree is the one a run gets whose slotwright gives no
    slot-by-slot report."""
    failures = tc.Failures("slotwright-install ssub unchanged")
    workdir = tc.fresh_directory(work / "unchanged")
    blind = workdir / "slotwright-without-slot-report"
    blind.write_text("#!/bin/sh\ncase \" $* \" in *\" --coverage=tsv\"*\" -n \"*) exit 2;; esac\n"
                     f"exec {installer.slotwright} \"$@\"\n")
    blind.chmod(0o755)
    trees = {}
    outputs = {}
    for name, program in (("counted", None), ("blind", str(blind))):
        status, out, err = installer.run(["-e", "T1,T2A", "--texmf", workdir / name] + PT_SERIF, workdir, program)
        print(out, end="")
        failures.check(status == 0 and not err, f"{name}: status {status}: {err}")
        trees[name] = tree_files(workdir / name)
        outputs[name] = [line.replace(str(workdir / name), "TREE") for line in out.splitlines()]
    failures.check(any("cannot be counted" in line for line in outputs["blind"]),
                   "the run without the slot report does not say it counts no letters")
    failures.check(outputs["counted"] == [line for line in outputs["blind"] if "cannot be counted" not in line],
                   "the runs say different things")
    failures.check(trees["counted"].keys() == trees["blind"].keys(),
                   f"different files: {sorted(set(trees['counted']) ^ set(trees['blind']))}")
    changed = sorted(f for f in trees["counted"] if trees["counted"][f] != trees["blind"].get(f))
    # The manifests name their own trees' fonts alike: they too must match.
    failures.check(not changed, f"different bytes: {changed}")
    failures.check(len([f for f in trees["counted"] if re.search(r"-(t1|ts1|t2a)\.vf$", f)]) == 12,
                   "not every font in T1, TS1 and T2A")
    return failures.exit_status()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--installer", required=True)
    parser.add_argument("--slotwright", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("case", choices=["libertine", "ptserif", "unchanged"])
    args = parser.parse_args()
    fonts = {"libertine": LIBERTINE_FONTS, "ptserif": PT_SERIF[:1], "unchanged": PT_SERIF}[args.case]
    lacking = missing(fonts)
    if lacking:
        print("skipped, missing: " + "; ".join(lacking))
        return tc.SKIP_STATUS
    installer = Installer(args.installer, args.slotwright)
    work = Path(args.work)
    work.mkdir(parents=True, exist_ok=True)
    if args.case == "libertine":
        return case_libertine(installer, work)
    if args.case == "ptserif":
        return case_ptserif(installer, args.slotwright, work)
    return case_unchanged(installer, work)


if __name__ == "__main__":
    sys.exit(main())
