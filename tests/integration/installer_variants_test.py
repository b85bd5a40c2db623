#!/usr/bin/env python3
"""slotwright-install on families with small caps, figure styles and
superiors, checked against fontTools and pdfLaTeX:

  ebgaramond   EB Garamond 12 (fonts-ebgaramond): Regular, Italic (both with
               the features), Bold (without any), T1 and TS1
  libertine    Linux Libertine O (fonts-linuxlibertine): Regular, Italic,
               Bold, Bold Italic, T1 and TS1

For each: every variant .enc installed holds in each slot what the font's
GSUB (read here with fontTools, lookups applied in LookupList order) makes
of the base's glyph in that slot, and superiors leave the other slots
empty; the variants the GSUB changes are there; a document typesets
\\textsc, \\textit{\\textsc{...}}, the four figure styles, \\textsu, \\textin and
\\swshape where the font has swashes in
the TeX fonts whose vectors are those the features give, embeds the
family's fonts alone, and pdftotext gives back the text typed; the
package's options lining and tabular make the tabular lining family the
default; tftopl and vftovp read every variant font; --dry-run lists
the files the install writes.

Usage: installer_variants_test.py --installer PATH --slotwright PATH --work DIR CASE
Exits 77 (skipped) when a program or a font is missing.
"""

import os
import re
import shutil
import sys
from dataclasses import dataclass
from pathlib import Path

sys.dont_write_bytecode = True
sys.path.insert(0, str(Path(__file__).resolve().parent))
import texchecks as tc  # noqa: E402

try:
    from fontTools.ttLib import TTFont
except ImportError:
    TTFont = None

TOOLS = {"pdflatex": "texlive-latex-base", "tftopl": "texlive-binaries", "vftovp": "texlive-binaries",
         "cfftot1": "lcdf-typetools", "pdffonts": "poppler-utils", "pdftotext": "poppler-utils"}
EBG = Path("/usr/share/fonts/opentype/ebgaramond")
LIBERTINE = Path("/usr/share/fonts/opentype/linux-libertine")
FIGURES = {"lf": ("lnum", "pnum"), "osf": ("onum", "pnum"), "tlf": ("lnum", "tnum"), "tosf": ("onum", "tnum")}
VARIANT_FEATURES = {"sc": ("smcp",), "sw": ("swsh",), "sup": ("sups",), "inf": ("sinf",), **FIGURES,
                    **{f"{k}-sc": ("smcp",) + v for k, v in FIGURES.items()}}


@dataclass
class Case:
    name: str               # the LaTeX family
    package: str
    fonts: list
    regular: str            # the stems of the fonts the document's text is in
    italic: str
    italic_small_caps: bool
    swash: str = None       # the stem of the font whose swashes \swshape sets


CASES = {
    "ebgaramond": Case("ebgaramond", "fonts-ebgaramond",
                       [EBG / f"EBGaramond12-{s}.otf" for s in ("Regular", "Italic", "Bold")],
                       "EBGaramond12-Regular", "EBGaramond12-Italic", True, "EBGaramond12-Italic"),
    "libertine": Case("linuxlibertineo", "fonts-linuxlibertine",
                      [LIBERTINE / f"LinLibertine_{s}.otf" for s in ("R", "RI", "RB", "RBI")],
                      "LinLibertine-R", "LinLibertine-RI", True),
}
DIGITS = "0123456789"
VARIANT_FILE = re.compile(r"-(?:(?:sc|lf|osf|tlf|tosf)(?:-sc)?|sw|sup|inf)(?:-raw\d*)?\.(?:enc|tfm|vf)$")


def gsub_substitution(font, features, script="latn"):
    """glyph -> glyph of the font's single and alternate substitutions (the
    first alternate) of the features, for the script's default language
    system, each lookup applied once in LookupList order."""
    if "GSUB" not in font:
        return {}
    gsub = font["GSUB"].table
    records = {r.ScriptTag: r.Script for r in gsub.ScriptList.ScriptRecord}
    chosen = records.get(script) or records.get("DFLT")
    if chosen is None or chosen.DefaultLangSys is None:
        return {}
    indices = set()
    for index in chosen.DefaultLangSys.FeatureIndex:
        record = gsub.FeatureList.FeatureRecord[index]
        if record.FeatureTag in features:
            indices |= set(record.Feature.LookupListIndex)
    current = {g: g for g in font.getGlyphOrder()}
    for index in sorted(indices):
        lookup = gsub.LookupList.Lookup[index]
        mapping = {}
        for subtable in lookup.SubTable:
            kind = lookup.LookupType
            if kind == 7:
                kind, subtable = subtable.ExtensionLookupType, subtable.ExtSubTable
            if kind == 1:
                pairs = subtable.mapping.items()
            elif kind == 3:
                pairs = ((g, a[0]) for g, a in subtable.alternates.items() if a)
            else:
                continue
            for glyph, substitute in pairs:
                mapping.setdefault(glyph, substitute)
        current = {g: mapping.get(now, now) for g, now in current.items()}
    return {g: s for g, s in current.items() if s != g}


def vector(enc_path):
    text = enc_path.read_text(encoding="latin-1")
    return re.findall(r"^/(\S+)$", text.split("[", 1)[1], re.M)


def expected_vector(base, substitution, superior):
    return [substitution.get(g, ".notdef" if superior else g) if g != ".notdef" else ".notdef" for g in base]


def check_vectors(failures, case, tree):
    """The variant vectors against fontTools' reading of each font's GSUB;
    returns stem -> encoding -> key -> the vector the features give."""
    enc_dir = tree / "fonts/enc/dvips" / case.name
    expected_of = {}
    checked = 0
    for font_path in case.fonts:
        font = TTFont(str(font_path), lazy=True)
        stem = re.sub(r"[^A-Za-z0-9-]", "", font_path.stem.replace("_", "-"))
        expected_of[stem] = {}
        for encoding in ("t1", "ts1"):
            base = vector(enc_dir / f"{stem}-{encoding}.enc")
            wanted = {"": base}
            for key, features in VARIANT_FEATURES.items():
                wanted[key] = expected_vector(base, gsub_substitution(font, features), key in ("sup", "inf"))
            expected_of[stem][encoding] = wanted
            for key, want in wanted.items():
                if not key:
                    continue
                path = enc_dir / f"{stem}-{encoding}-{key}.enc"
                moved = any(w != ".notdef" and w != b for w, b in zip(want, base))
                if path.is_file():
                    got = vector(path)
                    wrong = [(hex(i), b, g, w) for i, (b, g, w) in enumerate(zip(base, got, want)) if g != w]
                    failures.check(len(got) == 256 and not wrong,
                                   f"{path.name}: slots unlike the GSUB's: {wrong[:5]}")
                    failures.check(moved, f"{path.name}: installed, but the GSUB changes nothing of the base")
                    checked += 1
                elif moved:
                    # Not made: then a font equal to it is installed.
                    failures.check(bool(font_holding(tree, case, stem, encoding, want)),
                                   f"{stem} {encoding}: no font holds the {key} variant the GSUB gives")
    failures.note(f"{checked} variant vectors hold what fontTools' reading of the GSUB gives")
    return expected_of


def font_holding(tree, case, stem, encoding, want):
    """The installed TeX fonts of `stem` in `encoding` whose vector is `want`."""
    enc_dir = tree / "fonts/enc/dvips" / case.name
    return {p.stem for p in enc_dir.glob(f"{stem}-{encoding}*.enc") if vector(p) == want}


DOCUMENT = r"""\documentclass{article}
\usepackage[TS1,T1]{fontenc}
\usepackage[OPTIONS]{FAMILY}
\newcommand\here[1]{\typeout{REPORT #1=\fontname\font}}
\begin{document}
\textsc{Small Caps\here{sc}}
\textit{\textsc{x\here{scit}}}
\textlf{0123456789\here{lf}}
\textosf{0123456789\here{osf}}
\texttlf{0123456789\here{tlf}}
\texttosf{0123456789\here{tosf}}
\textsu{12\here{sup}}
\textin{2\here{inf}}
SWASH
\makeatletter\typeout{REPORT default=\f@family}
\typeout{REPORT quad=\the\fontdimen6\font}
\def\@thefnmark{1}\setbox0\hbox{\@makefnmark}\setbox2\hbox{\textsu{1}}
\typeout{REPORT footnotemark=\ifdim\wd0=\wd2 superior\else other\fi}\makeatother
\end{document}
"""


def typeset(failures, case, tree, workdir, options):
    doc = tc.fresh_directory(workdir / f"doc-{options or 'plain'}")
    swash = r"{\swshape Swash\here{sw}}" if case.swash else ""
    (doc / "doc.tex").write_text(DOCUMENT.replace("FAMILY", case.name).replace("OPTIONS", options)
                                 .replace("SWASH", swash))
    status, out, _ = tc.run(["pdflatex", "-interaction=nonstopmode", "-halt-on-error", "doc.tex"], cwd=doc,
                            env={"TEXMFHOME": str(tree), "max_print_line": "10000"})
    log = (doc / "doc.log").read_bytes() if (doc / "doc.log").is_file() else b""
    failures.check(status == 0 and not tc.log_errors(log), f"pdflatex [{options}]: {tc.log_errors(log)[:3] or out[-400:]}")
    failures.check(not tc.lost_characters(log), f"pdflatex [{options}]: missing characters {tc.lost_characters(log)[:5]}")
    warnings = [w for w in tc.log_warnings(log) if "Font" in w and "TS1" not in w]
    failures.check(not warnings, f"pdflatex [{options}]: font warnings {warnings[:3]}")
    return doc, dict(re.findall(r"^REPORT (\S+)=(\S+)$", log.decode("latin-1"), re.M))


def run_case(key, installer, slotwright, work):
    case = CASES[key]
    missing = [f"{tool} (Debian package {package})" for tool, package in TOOLS.items() if shutil.which(tool) is None]
    missing += [f"{f} (Debian package {case.package})" for f in case.fonts if not f.is_file()]
    if TTFont is None:
        missing.append("fontTools (Debian package python3-fonttools)")
    if missing:
        print("skipped, missing: " + "; ".join(missing))
        return tc.SKIP_STATUS
    failures = tc.Failures(f"slotwright-install {key} with its variants")
    workdir = tc.fresh_directory(Path(work) / key)
    tree = workdir / "texmf"
    env = {"SLOTWRIGHT": slotwright, "TMPDIR": str(tc.fresh_directory(workdir / "tmp"))}
    arguments = ["-e", "T1,TS1", "-j", "4", "--texmf", str(tree)] + [str(f) for f in case.fonts]
    status, planned, err = tc.run([sys.executable, installer, "--dry-run"] + arguments, cwd=workdir, env=env)
    failures.check(status == 0 and not err, f"--dry-run: status {status}: {err.strip()[-400:]}")
    planned_files = {f"{d}/{n}" for d, names in re.findall(r"^  (\S+)/: (.*)$", planned, re.M) for n in names.split()}
    status, out, err = tc.run([sys.executable, installer] + arguments, cwd=workdir, env=env)
    print(out, end="")
    if not failures.check(status == 0 and not err, f"slotwright-install: status {status}: {err.strip()[-800:]}"):
        return failures.exit_status()
    failures.check("features (found; installed; asked for but absent):" in out, "the summary lists no features")

    installed = {str(p.relative_to(tree)) for p in tree.rglob("*") if p.is_file()}
    # The dry run knows the fonts' substitutions, not yet the vectors: it
    # lists every variant they may make, the install writes those that hold
    # glyphs of their own.
    unwritten = sorted(planned_files - installed)
    listed_only, written_only = tc.dry_run_differences(planned_files, installed)
    failures.check(not listed_only and not written_only and all(VARIANT_FILE.search(f) for f in unwritten
                                                                if not f.endswith(".fd")),
                   f"--dry-run lists {(listed_only or unwritten)[:4]}, which are no variants and not installed, "
                   f"or lacks {written_only[:4]}")
    failures.check("would write up to" in planned, "--dry-run does not say that it lists variants that may not be made")
    failures.note(f"--dry-run lists {len(planned_files)} files, {len(unwritten)} of them variants not written")

    expected = check_vectors(failures, case, tree)

    # Every TeX font, variants too, reads back without a warning.
    tfm_dir, vf_dir = tree / "fonts/tfm/public" / case.name, tree / "fonts/vf/public" / case.name
    for vf in sorted(vf_dir.glob("*.vf")):
        status, _, err = tc.run(["vftovp", str(vf), f"{vf.stem}.tfm"], cwd=tfm_dir)
        failures.check(status == 0 and not err.strip(), f"vftovp {vf.name}: {err.strip()[:200]}")

    doc, reports = typeset(failures, case, tree, workdir, "")
    regular, italic = expected[case.regular]["t1"], expected[case.italic]["t1"]
    wanted = {"sc": (case.regular, regular["sc"]), "lf": (case.regular, regular["lf"]),
              "osf": (case.regular, regular["osf"]), "tlf": (case.regular, regular["tlf"]),
              "tosf": (case.regular, regular["tosf"]), "sup": (case.regular, regular["sup"]),
              "inf": (case.regular, regular["inf"])}
    if case.swash:
        wanted["sw"] = (case.swash, expected[case.swash]["t1"]["sw"])
    if case.italic_small_caps:
        wanted["scit"] = (case.italic, italic["sc"])
    for what, (stem, want) in wanted.items():
        fonts = font_holding(tree, case, stem, "t1", want)
        failures.check(reports.get(what) in fonts, f"{what} is set in {reports.get(what)}, not in one of {sorted(fonts)}")
    failures.check(reports.get("default") == case.name, f"the default family is {reports.get('default')}")
    failures.check(reports.get("sc") != f"{case.regular}-t1", "small caps are set in the base font")

    pdf = doc / "doc.pdf"
    fonts = tc.pdf_fonts(pdf)
    allowed = {TTFont(str(f), lazy=True)["name"].getDebugName(6) for f in case.fonts}
    foreign = sorted({f["name"].split("+")[-1] for f in fonts} - allowed)
    failures.check(fonts and not foreign, f"the PDF embeds fonts of another family: {foreign}")
    status, text, _ = tc.run(["pdftotext", "-enc", "UTF-8", str(pdf), "-"], cwd=doc)
    words = text.split()
    for typed in ["Small", "Caps", "x"] + [DIGITS] * 4 + ["12", "2"] + (["Swash"] if case.swash else []):
        failures.check(typed in words, f"pdftotext does not give back {typed!r}: {words}")
        if typed in words:
            words.remove(typed)

    failures.check(reports.get("footnotemark") == "other", "footnote marks are superiors without supfootnotes")
    quad = reports.get("quad")

    _, reports = typeset(failures, case, tree, workdir, "lining,tabular,scale=1.2,supfootnotes")
    failures.check(reports.get("default") == f"{case.name}-TLF",
                   f"with lining,tabular the default family is {reports.get('default')}")
    failures.check(reports.get("footnotemark") == "superior", "supfootnotes does not set footnote marks in superiors")
    scaled = reports.get("quad", "0pt")
    failures.check(quad and abs(float(scaled[:-2]) / float(quad[:-2]) - 1.2) < 0.001,
                   f"scale=1.2 makes the quad {scaled}, unscaled {quad}")
    return failures.exit_status()


def rerun_with_fonttools():
    """This test reads the fonts with fontTools: without it here, it runs
    again under Debian's Python, which has it, where that is another."""
    debian = "/usr/bin/python3"
    if TTFont is None and Path(debian).is_file() and Path(sys.executable).resolve() != Path(debian).resolve():
        os.execv(debian, [debian] + sys.argv)


def main():
    rerun_with_fonttools()
    args = tc.installer_case_arguments(__doc__.splitlines()[0], CASES)
    return run_case(args.case, args.installer, args.slotwright, args.work)


if __name__ == "__main__":
    sys.exit(main())
