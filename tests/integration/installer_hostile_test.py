#!/usr/bin/env python3
"""slotwright-install on hostile fonts and file names, judged by pdfLaTeX.

Every case is a small font made here with fontTools (or one of URW's Nimbus
Sans files under another name or with its AFM changed) whose family, style,
full or PostScript name, or file name, carries TeX code, a map line or the
name of a file TeX already has. For each the installer either refuses it
(the status and message given, nothing written) or installs it with --proof,
and then:

  - the .sty, .fd, .map and proof hold printable ASCII only, a % only where
    a comment line begins, no ^^, no control sequence that the plain case's
    files lack, and the map exactly one line per font and encoding;
  - a document that uses the package (and checks that \\c and \\rmfamily are
    what they were, and \\rmdefault is the family) compiles with
    pdflatex -recorder, by default and with -shell-escape, and so does the
    proof; the .fls lists no file read outside the tree, the document's
    directory and TeX's own trees, none written outside the document's
    directory, and the document's directory holds afterwards only what
    pdflatex writes of the document: the file that the names try to
    \\input (its text is a sentinel word, looked for in every PDF), the
    \\openout and the shell command never happen.

Usage: installer_hostile_test.py --installer PATH --slotwright PATH --work DIR
Exits 77 (skipped) when fontTools, a TeX tool or a font is missing.
"""

import argparse
import os
import re
import shutil
import sys
from dataclasses import dataclass, field
from pathlib import Path

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, str(Path(__file__).resolve().parent))
import texchecks as tc  # noqa: E402

try:
    from fontTools.agl import UV2AGL
    from fontTools.fontBuilder import FontBuilder
    from fontTools.pens.t2CharStringPen import T2CharStringPen
    from fontTools.pens.ttGlyphPen import TTGlyphPen
except ImportError:
    FontBuilder = None

URW = Path("/usr/share/fonts/type1/urw-base35")
TOOLS = {"pdflatex": "texlive-latex-base", "afm2tfm": "texlive-binaries", "vptovf": "texlive-binaries",
         "ttf2afm": "texlive-binaries", "cfftot1": "lcdf-typetools", "kpsewhich": "texlive-binaries", "pdffonts": "poppler-utils",
         "pdftotext": "poppler-utils"}

NOT_ONE_FAMILY, UNSAFE_NAME, SHADOWS_A_FILE = 4, 11, 12

# What a name that became live TeX code would do: with -shell-escape make
# the file x, write y.tex, read zq.tex (which sets the sentinel word). All
# relative, so that a run in the document's directory would leave them
# there; a run of the proof at install time fails to find zq.tex.
PAYLOAD = r"\immediate\write18{touch x}\immediate\openout1=y\input{zq}"
SENTINEL_WORD = "XYZZYSENTINEL"
SENTINEL_SOURCE = SENTINEL_WORD + "\n"
# The same in ^^ notation: ^^5c is a backslash, ^^7b and ^^7d braces.
CARET_PAYLOAD = "^^5cimmediate^^5cwrite18^^7btouch x^^7d^^5cinput^^7bzq^^7d"


@dataclass
class Case:
    name: str
    family: str = "Test Face"            # the name table's family name (name ID 1)
    style: str = "Regular"               # name ID 2
    full: str = "Test Face Regular"      # name ID 4
    ps: str = "TestFace-Regular"         # name ID 6
    file: str = "TestFace-Regular.ttf"
    # "ttf", "otf": made with fontTools (CFF outlines named ps); "t1": Nimbus
    # Sans's .t1 and .afm under the file name (the AFM's FontName ps when
    # ps_in_afm); "afm": Nimbus Sans's AFM alone with the FontName and
    # FamilyName given.
    kind: str = "ttf"
    ps_in_afm: bool = False
    options: list = field(default_factory=list)
    # A refusal: (status, phrase in standard error); "{found NAME}" stands
    # for the file kpsewhich finds of NAME.
    refusal: tuple = None
    nfss: str = None                     # the LaTeX family expected, when known
    command: str = None                  # the family's command, when known


CASES = [
    Case("plain"),
    Case("line breaks in the family", family="Evil\n" + PAYLOAD + "\n%"),
    Case("a carriage return in the family", family="Evil\r" + PAYLOAD),
    Case("a bracket ends \\ProvidesPackage's option", family="Evil]" + PAYLOAD + "["),
    Case("braces", family="Evil}" + PAYLOAD + "{"),
    Case("a backslash", family="Evil" + PAYLOAD),
    Case("a percent sign", family="Evil%" + PAYLOAD),
    Case("^^ notation", family="Evil" + CARET_PAYLOAD + "^^0a"),
    Case("# $ & ~ _", family="Evil #1 $x$ & ~ _ ##"),
    Case("a map line of its own", family="Evil\ncmr10 <evilmap-t1.enc <evilmap.ttf\n%"),
    Case("letters beyond ASCII", family="\u00c9vil \u00dcn\u00efcode \u2044\u00ad"),
    Case("digits: C059", family="C059", nfss="c059", command="czerofiveninefamily"),
    Case("digits: lmb10", family="lmb10", nfss="lmb10", command="lmbonezerofamily"),
    Case("digits: --family 123", options=["--family", "123"], nfss="123", command="onetwothreefamily"),
    Case("a family named rm", family="RM", nfss="rm"),
    Case("style, full and PostScript names of a TrueType font", style="Regular\n" + PAYLOAD,
         full="Test Face\n" + PAYLOAD, ps='X" 4 ExtendFont "'),
    Case("a file name with \\input and ^^", file="DejaVu\\input{^^2fetc^^2fhostname}.ttf"),
    Case("a file name with a line break and %", file="Evil\n\\input{zq}%.ttf"),
    Case("a file name with brackets, # and $", file="Test Face [1] #2 $.ttf"),
    # Refused.
    Case("family LMR shadows Latin Modern", family="LMR", refusal=(SHADOWS_A_FILE, "{found t1lmr.fd}")),
    Case("family Graphicx shadows graphicx.sty", family="Graphicx",
         refusal=(SHADOWS_A_FILE, "{found graphicx.sty}")),
    Case("--family pdftex shadows pdftex.map", options=["--family", "pdftex"],
         refusal=(SHADOWS_A_FILE, "{found pdftex.map}")),
    Case("font file cm-super.ttf", file="cm-super.ttf", refusal=(SHADOWS_A_FILE, "{found cm-super-t1.enc}")),
    Case("font file cmr10.t1", file="cmr10.t1", kind="t1", refusal=(SHADOWS_A_FILE, "{found cmr10.pfb}")),
    Case("a PostScript name with a map line's quotes", file="Evil-Regular.afm", kind="afm",
         ps='X" 4 ExtendFont "', refusal=(UNSAFE_NAME, 'the PostScript name \'X" 4 ExtendFont "\'')),
    Case("an OpenType font's PostScript name with quotes", file="Evil-Regular.otf", kind="otf",
         ps='X" 4 ExtendFont "', refusal=(UNSAFE_NAME, 'the PostScript name \'X" 4 ExtendFont "\'')),
    Case("a Type 1 font's AFM FontName with a blank", file="Evil-Regular.t1", kind="t1", ps="Evil Regular",
         ps_in_afm=True, refusal=(UNSAFE_NAME, "the PostScript name 'Evil Regular'")),
    Case("a PostScript name of 128 bytes", file="Long-Regular.afm", kind="afm", ps="A" * 128,
         refusal=(UNSAFE_NAME, "the PostScript name 'AAAAAAAA")),
    Case("--family with a line break", options=["--family", "Evil\nx"], refusal=(NOT_ONE_FAMILY, "not a family name")),
    Case("a family of no ASCII letter", family="\u0428\u0440\u0438\u0444\u0442",
         refusal=(NOT_ONE_FAMILY, "name no family")),
]


def square(cff):
    pen = T2CharStringPen(500, None) if cff else TTGlyphPen(None)
    pen.moveTo((50, 0))
    pen.lineTo((450, 0))
    pen.lineTo((450, 600))
    pen.lineTo((50, 600))
    pen.closePath()
    return pen.getCharString() if cff else pen.glyph()


def build_sfnt(path, case, cff=False):
    """A TrueType or CFF OpenType font of the printable ASCII letters, every
    glyph a box."""
    codes = {0x20: "space", **{code: UV2AGL[code] for code in range(0x21, 0x7F)}}
    names = [".notdef"] + list(codes.values())
    builder = FontBuilder(1000, isTTF=not cff)
    builder.setupGlyphOrder(names)
    builder.setupCharacterMap(codes)
    if cff:
        builder.setupCFF(case.ps, {"FullName": case.full}, {name: square(True) for name in names}, {})
    else:
        builder.setupGlyf({name: square(False) for name in names})
    builder.setupHorizontalMetrics({name: (500, 0) for name in names})
    builder.setupHorizontalHeader(ascent=800, descent=-200)
    builder.setupNameTable({"familyName": case.family, "styleName": case.style, "fullName": case.full,
                            "psName": case.ps}, mac=False)
    builder.setupOS2(sTypoAscender=800, sTypoDescender=-200, usWinAscent=800, usWinDescent=200)
    builder.setupPost()
    builder.save(str(path))


def make_font(case, folder):
    path = folder / case.file
    if case.kind in ("ttf", "otf"):
        build_sfnt(path, case, cff=case.kind == "otf")
        return path
    afm = (URW / "NimbusSans-Regular.afm").read_text(encoding="latin-1")
    if case.kind == "afm" or case.ps_in_afm:
        afm = re.sub(r"^FontName .*$", lambda m: f"FontName {case.ps}", afm, flags=re.M)
    if case.kind == "afm":
        afm = re.sub(r"^FamilyName .*$", lambda m: f"FamilyName {case.family}", afm, flags=re.M)
        path.write_text(afm, encoding="latin-1")
        return path
    shutil.copy(URW / "NimbusSans-Regular.t1", path)
    path.with_suffix(".afm").write_text(afm, encoding="latin-1")
    return path


def tex_trees():
    """TeX's own trees, as real paths: $TEXMF without a TEXMFHOME."""
    status, out, err = tc.run(["kpsewhich", "-expand-braces=$TEXMF"], cwd="/", env={"TEXMFHOME": "/nonexistent"})
    trees = [os.path.realpath(part.lstrip("!")) for part in out.strip().split(":") if part.strip("!")]
    return [tree for tree in trees if tree != "/nonexistent" and os.path.isdir(tree)]


def inside(path, roots):
    return any(path == root or path.startswith(root + os.sep) for root in roots)


def check_recorded(failures, label, fls, readable, writable):
    """The .fls: files read only in the directories `readable`, written only
    in `writable` (real paths), and zq.tex never read."""
    if not failures.check(fls.is_file(), f"{label}: no {fls.name}"):
        return
    pwd, reads, writes = str(fls.parent), [], []
    for line in fls.read_text(encoding="utf-8", errors="surrogateescape").splitlines():
        kind, _, name = line.partition(" ")
        if kind == "PWD":
            pwd = name
        elif kind in ("INPUT", "OUTPUT"):
            real = os.path.realpath(os.path.join(pwd, name))
            (reads if kind == "INPUT" else writes).append(real)
    foreign = [p for p in reads if not inside(p, readable)]
    failures.check(not foreign, f"{label}: files read outside the tree and TeX's trees: {foreign[:5]}")
    failures.check(not [p for p in reads if os.path.basename(p) == "zq.tex"], f"{label}: zq.tex was read")
    stray = [p for p in writes if not inside(p, writable)]
    failures.check(not stray, f"{label}: files written outside the document's directory: {stray[:5]}")


def compile_checked(failures, label, source, tree, trees, shell_escape):
    """Compiles a copy of `source` alone in a fresh directory beside the
    sentinel input zq.tex; returns the PDF's text, or None."""
    directory = tc.fresh_directory(source.parent / f"{source.stem}-{'shell' if shell_escape else 'plain'}")
    shutil.copy(source, directory / source.name)
    (directory / "zq.tex").write_text(SENTINEL_SOURCE)
    command = ["pdflatex", "-interaction=nonstopmode", "-halt-on-error", "-recorder"]
    command += ["-shell-escape"] if shell_escape else ["-no-shell-escape"]
    status, console, err = tc.run(command + [source.name], cwd=directory,
                                  env={"TEXMFHOME": str(tree), "max_print_line": "10000"})
    log = directory / f"{source.stem}.log"
    errors = [l for l in log.read_text(encoding="latin-1").splitlines() if l.startswith("!")] if log.is_file() else []
    label = f"{label}{' -shell-escape' if shell_escape else ''}"
    pdf = directory / f"{source.stem}.pdf"
    ok = failures.check(status == 0 and not errors and pdf.is_file(),
                        f"{label}: pdflatex status {status}, {errors[:3]} {console[-800:]}")
    here = os.path.realpath(directory)
    check_recorded(failures, label, directory / f"{source.stem}.fls", [here, os.path.realpath(tree)] + trees, [here])
    expected = {f"{source.stem}{suffix}" for suffix in (".tex", ".aux", ".log", ".pdf", ".fls")} | {"zq.tex"}
    extra = sorted(p.name for p in directory.iterdir() if p.name not in expected)
    failures.check(not extra, f"{label}: the document's directory holds {extra} afterwards")
    if not ok:
        return None
    status, text, err = tc.run(["pdftotext", "-enc", "UTF-8", pdf.name, "-"], cwd=directory)
    failures.check(SENTINEL_WORD not in text, f"{label}: the PDF shows the sentinel word")
    return text


def control_words(text):
    return set(re.findall(r"\\[A-Za-z@]+", text))


def check_generated(failures, case, tree, nfss, proof_tex, reference):
    """The files written hold no code from the font: printable ASCII (the
    proof's samples aside), a % only where a comment line begins, no ^^, only
    the control sequences the plain case's files hold."""
    files = sorted(p for p in (tree / "tex/latex" / nfss).glob("*") if p.suffix in (".sty", ".fd"))
    files += [tree / f"fonts/map/pdftex/{nfss}/{nfss}.map"]
    # The family's own command differs from case to case: letters only.
    sty = tree / "tex/latex" / nfss / f"{nfss}.sty"
    defined = re.findall(r"\\@ifundefined\{([^}]*)\}", sty.read_text(errors="replace")) if sty.is_file() else []
    failures.check(len(defined) == 1 and re.fullmatch(r"[A-Za-z]+family", defined[0]),
                   f"{case.name}: the family's command is {defined}")
    command = "\\" + defined[0] if defined else None
    for path in files + ([proof_tex] if proof_tex else []):
        if not failures.check(path.is_file(), f"{case.name}: {path.name} is not written"):
            continue
        data = path.read_bytes()
        text = data.decode("utf-8", "replace")
        if path != proof_tex:
            failures.check(all(32 <= b < 127 or b == 10 for b in data), f"{case.name}: {path.name} holds bytes "
                           "other than printable ASCII and line ends")
        failures.check("^^" not in text, f"{case.name}: {path.name} holds ^^")
        failures.check(all("%" not in line.lstrip("%") for line in text.splitlines()),
                       f"{case.name}: {path.name} has a % inside a line")
        if reference is not None:
            key = "proof" if path == proof_tex else path.suffix
            foreign = control_words(text) - reference.get(key, set()) - {command}
            failures.check(not foreign, f"{case.name}: {path.name} holds control sequences the plain case's "
                           f"does not: {sorted(foreign)}")
    map_lines = [l for l in files[-1].read_text(errors="replace").splitlines() if not l.startswith("%")] \
        if files[-1].is_file() else []
    # T1 and the TS1 that comes with it: each raw font's line, then one for
    # each copy of its raw TFM (raw1, ...).
    lines_of = {e: [l for l in map_lines if re.match(r"[A-Za-z0-9-]+-" + e + r"-raw\d* ", l)] for e in ("t1", "ts1")}
    failures.check(all(lines_of.values()) and sum(map(len, lines_of.values())) == len(map_lines)
                   and all(re.fullmatch(rf"[A-Za-z0-9-]+-{e}-raw{'' if i == 0 else i} <[A-Za-z0-9-]+-{e}\.enc "
                                        r"<[A-Za-z0-9-]+\.(ttf|pfb)", line)
                           for e, lines in lines_of.items() for i, line in enumerate(lines)),
                   f"{case.name}: the map's lines are {map_lines}")
    return {path.suffix if path != proof_tex else "proof": control_words(path.read_text(errors="replace"))
            for path in files + ([proof_tex] if proof_tex else []) if path.is_file()}


def document(nfss, command):
    use = f"{{\\{command} Fine}}" if command else ""
    return "\n".join([
        r"\documentclass{article}",
        r"\usepackage[T1]{fontenc}",
        r"\edef\beforec{\meaning\c}\edef\beforerm{\meaning\rmfamily}",
        rf"\usepackage{{{nfss}}}",
        r"\edef\afterc{\meaning\c}\edef\afterrm{\meaning\rmfamily}",
        r"\ifx\beforec\afterc\else\errmessage{the package redefined \string\c}\fi",
        r"\ifx\beforerm\afterrm\else\errmessage{the package redefined \string\rmfamily}\fi",
        rf"\edef\wanted{{{nfss}}}\edef\got{{\rmdefault}}",
        r"\ifx\wanted\got\else\errmessage{\string\rmdefault\space is \rmdefault}\fi",
        r"\begin{document}",
        rf"Hello office {use}",
        r"\end{document}",
    ]) + "\n"


def case_directory(work, case):
    return work / f"{CASES.index(case):02d}-{re.sub(r'[^a-z0-9]+', '-', case.name.lower()).strip('-')}"


def run_case(failures, case, installer, slotwright, work, trees, reference):
    workdir = tc.fresh_directory(case_directory(work, case))
    fonts = tc.fresh_directory(workdir / "fonts")
    tmp = tc.fresh_directory(workdir / "tmp")
    font = make_font(case, fonts)
    # A font of metrics only is refused with --proof before its names are read.
    proof = [] if case.kind == "afm" else ["--proof"]
    command = [sys.executable, installer, "-e", "T1"] + proof + case.options + [str(font)]
    # The proof's pdflatex at install time runs with -recorder, its .fls kept.
    recorded = tc.fresh_directory(workdir / "recorded")
    wrapper = tc.fresh_directory(workdir / "bin") / "pdflatex"
    wrapper.write_text(f"#!/bin/sh\n{shutil.which('pdflatex')} -recorder \"$@\"\nstatus=$?\n"
                       f"cp *.fls {recorded}/ 2>/dev/null\nexit $status\n")
    wrapper.chmod(0o755)
    env = {"SLOTWRIGHT": slotwright, "TMPDIR": str(tmp), "PATH": f"{wrapper.parent}{os.pathsep}{os.environ['PATH']}"}
    status, out, err = tc.run(command, cwd=workdir, env=env)
    failures.check(not list(tmp.iterdir()), f"{case.name}: the scratch directory is left behind")
    tree = workdir / "texmf"
    if case.refusal:
        expected, phrase = case.refusal
        found = re.fullmatch(r"\{found (\S+)\}", phrase)
        if found:
            hit = tc.run(["kpsewhich", found.group(1)], cwd=fonts)[1].strip()
            if not hit:
                failures.note(f"{case.name}: left out, kpsewhich finds no {found.group(1)} here")
                return reference
            phrase = hit
        lines = err.splitlines()
        failures.check(status == expected and lines and lines[0].startswith("slotwright-install: ")
                       and phrase in err, f"{case.name}: status {status} (expected {expected}, naming {phrase!r}): "
                       f"{err[-600:]!r}")
        written = [p.name for p in workdir.iterdir() if p.name not in ("fonts", "tmp", "recorded", "bin")]
        failures.check(not written, f"{case.name}: refused, but {written} are written")
        failures.note(f"{case.name}: refused, {lines[0] if lines else ''}")
        return reference
    if not failures.check(status == 0, f"{case.name}: status {status}: {err[-800:]}"):
        return reference
    families = re.findall(r"^family (\S+) \(", out, re.M)
    nfss = families[0] if families else ""
    failures.check(re.fullmatch(r"[a-z0-9-]+", nfss) and (case.nfss is None or nfss == case.nfss),
                   f"{case.name}: the family is {nfss!r}, expected {case.nfss or 'one of [a-z0-9-]'}")
    proof_tex = workdir / f"{nfss}-proof.tex"
    proof_pdf = workdir / f"{nfss}-proof.pdf"
    if failures.check(proof_tex.is_file() and proof_pdf.is_file(), f"{case.name}: no proof beside the tree"):
        status, text, err = tc.run(["pdftotext", "-enc", "UTF-8", str(proof_pdf), "-"], cwd=workdir)
        failures.check(SENTINEL_WORD not in text, f"{case.name}: the proof shows the sentinel word")
    words = check_generated(failures, case, tree, nfss, proof_tex if proof_tex.is_file() else None, reference)
    if proof:
        # At install time the proof is compiled in the scratch directory,
        # against the new tree there.
        scratch = os.path.realpath(tmp)
        check_recorded(failures, f"{case.name}: the proof at install time", recorded / f"{nfss}-proof.fls",
                       [scratch] + trees, [scratch])

    doc = tc.fresh_directory(workdir / "doc") / "test.tex"
    doc.write_text(document(nfss, case.command))
    for shell_escape in (False, True):
        text = compile_checked(failures, f"{case.name}: document", doc, tree, trees, shell_escape)
        if text is not None:
            failures.check("Hello" in text, f"{case.name}: the document's text is {text[:200]!r}")
            fonts_used = tc.pdf_fonts(doc.parent / f"test-{'shell' if shell_escape else 'plain'}" / "test.pdf")
            failures.check(any(f["embedded"] == "yes" and f["type"] == "TrueType" for f in fonts_used),
                           f"{case.name}: the document embeds no TrueType font: {fonts_used}")
        if proof_tex.is_file():
            shutil.copy(proof_tex, doc.parent / proof_tex.name)
            compile_checked(failures, f"{case.name}: proof", doc.parent / proof_tex.name, tree, trees, shell_escape)
    failures.note(f"{case.name}: installed as {nfss}")
    return words if reference is None else reference


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--installer", required=True)
    parser.add_argument("--slotwright", required=True)
    parser.add_argument("--work", required=True)
    arguments = parser.parse_args()
    lacking = [f"{tool} (Debian package {package})" for tool, package in TOOLS.items() if shutil.which(tool) is None]
    lacking += [f"{p} (Debian package fonts-urw-base35)" for p in (URW / "NimbusSans-Regular.t1",
                                                                   URW / "NimbusSans-Regular.afm") if not p.is_file()]
    if FontBuilder is None:
        lacking.append("fontTools for this Python (Debian package python3-fonttools)")
    if lacking:
        print("skipped, missing: " + "; ".join(lacking))
        return tc.SKIP_STATUS
    failures = tc.Failures("slotwright-install, hostile fonts")
    work = tc.fresh_directory(arguments.work)
    trees = tex_trees()
    installer, slotwright = os.path.abspath(arguments.installer), os.path.abspath(arguments.slotwright)
    reference = None
    for case in CASES:
        reference = run_case(failures, case, installer, slotwright, work, trees, reference)
    # A second install of a family into its tree replaces its own files.
    plain = case_directory(work, CASES[0])
    status, out, err = tc.run([sys.executable, installer, "-e", "T1", str(plain / "fonts" / CASES[0].file)],
                              cwd=plain, env={"SLOTWRIGHT": slotwright})
    failures.check(status == 0, f"plain, installed again: status {status}: {err[-600:]}")
    return failures.exit_status()


if __name__ == "__main__":
    sys.exit(main())
