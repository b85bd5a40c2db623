#!/usr/bin/env python3
"""The names a proof gives pdfTeX. A font file name that the map line or
\\font would not read as it is (a blank, braces, a percent sign, a backslash,
a line break, UTF-8) ends slotwright -p with status 22 and one line, and
nothing is written. A proof of a name that is accepted, with every byte the
names may hold (letters, digits, . _ + -), compiles with pdfTeX, embeds the
font, shows its title, and opens no file outside its own directory but
TeX's own (pdftex -recorder lists every file opened).

Usage: proof_names_test.py --slotwright PATH --work DIR
Exits 77 (skipped) when a TeX tool or a font is missing.
"""

import argparse
import os
import shutil
import subprocess
import sys
from pathlib import Path

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, str(Path(__file__).resolve().parent))
import texchecks as tc  # noqa: E402

AFM = tc.AFM_DIR / "NimbusSans-Regular.afm"
PFB = tc.PFB_DIR / "NimbusSans-Regular.pfb"
TRUETYPE = Path("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")

REFUSAL = "The proof's font-map line cannot hold "

# (file name as written to disk, extra arguments)
HOSTILE = [
    ("DejaVu\\input{^^2fetc^^2fhostname}.afm", []),
    ("Evil}\\input{sentinel}.afm", []),
    ("My Font.afm", []),
    ("percent%comment.afm", []),
    ("line\nbreak.afm", []),
    ("return\rhere.afm", []),
    ("brace{open.afm", ["-d"]),
    ("Caf\u00e9.afm", []),
    ("caret^^5cinput.afm", []),
    ("hash#1.afm", []),
    ("F.afm", ["-o", "out put"]),
    ("F.afm", ["-o", "x%"]),
]
HOSTILE_FONT_FILES = ["DejaVu\\input{^^2fetc^^2fhostname}.ttf", "Deja Vu.ttf", "Deja}Vu.ttf"]


def tex_roots():
    """The directories TeX itself reads from: its trees and its configuration."""
    roots = {"/etc/texmf", "/usr/share/texmf", "/usr/share/texlive", "/var/lib/texmf"}
    for variable in ("TEXMFDIST", "TEXMFMAIN", "TEXMFLOCAL", "TEXMFSYSVAR", "TEXMFSYSCONFIG", "TEXMFVAR",
                     "TEXMFCONFIG", "TEXMFHOME"):
        status, out, _ = tc.run(["kpsewhich", f"-var-value={variable}"], cwd="/")
        roots.update(p for p in out.strip().split(":") if p.startswith("/"))
    return [os.path.realpath(r) for r in roots]


def files_opened_outside(directory, fls_text, roots):
    """The files of the .fls that lie neither in `directory` nor in TeX's own
    trees."""
    outside = []
    directory = os.path.realpath(directory)
    for line in fls_text.splitlines():
        kind, _, name = line.partition(" ")
        if kind not in ("INPUT", "OUTPUT"):
            continue
        path = os.path.normpath(os.path.join(directory, name))
        if path == directory or path.startswith(directory + os.sep):
            continue
        real = os.path.realpath(path)
        if any(real == r or real.startswith(r + os.sep) for r in roots):
            continue
        outside.append(name)
    return outside


def check_refused(failures, slotwright, work, name, source, arguments):
    directory = tc.fresh_directory(work / "refused")
    (directory / name).write_bytes(Path(source).read_bytes())
    before = sorted(os.listdir(directory))
    status, out, err = tc.run([slotwright, name, "-n", "t1", "-p"] + arguments, cwd=directory)
    where = repr(name) + (" " + " ".join(arguments) if arguments else "")
    failures.check(status == 22, f"{where}: status {status}, expected 22 ({err.strip()})")
    failures.check(err.startswith(REFUSAL) and err.count("\n") == 1 and not out,
                   f"{where}: message {err!r}, expected one line that begins {REFUSAL!r}")
    failures.check(sorted(os.listdir(directory)) == before,
                   f"{where}: files written: {sorted(set(os.listdir(directory)) - set(before))}")


def make_tfm(failures, directory, afm, encoding_file, tex_font, where):
    """The TeX font the proof loads, made by afm2tfm as the manual page says,
    with "./" before each name, which may begin with a dash. afm2tfm reads
    some encoding names for ever, so it gets a minute."""
    command = ["afm2tfm", f"./{afm}", "-p", f"./{encoding_file}", f"./{tex_font}.tfm"]
    try:
        status, out, err = tc.run(command, cwd=directory, timeout=60)
    except subprocess.TimeoutExpired:
        status, err = "none (still running after a minute)", ""
    failures.check(status == 0 and (directory / f"{tex_font}.tfm").is_file(),
                   f"{where}: {' '.join(command)}: status {status} {err.strip()}")


def compile_recorded(failures, directory, tex, roots, where):
    """pdfTeX on the proof as a user runs it, without shell escape and with
    -recorder; returns the PDF, or None."""
    status, out, err = tc.run(["pdftex", "-recorder", "-no-shell-escape", "-no-mktex=tfm", "-interaction=nonstopmode",
                               "-halt-on-error", f"./{tex}"], cwd=directory, env={"max_print_line": "10000"})
    stem = tex[:-len(".tex")]
    log = (directory / f"{stem}.log").read_bytes() if (directory / f"{stem}.log").is_file() else b""
    errors = tc.log_errors(log)
    pdf = directory / f"{stem}.pdf"
    if not failures.check(status == 0 and not errors and pdf.is_file(),
                          f"{where}: pdftex status {status}: {'; '.join(errors) or out[-500:]}"):
        return None
    fls = directory / f"{stem}.fls"
    if failures.check(fls.is_file(), f"{where}: pdftex -recorder wrote no {fls.name}"):
        outside = files_opened_outside(directory, fls.read_text(encoding="utf-8", errors="replace"), roots)
        failures.check(not outside, f"{where}: pdfTeX opened files outside its directory: {outside}")
    return pdf


def check_proof_pdf(failures, pdf, font_name, title, where):
    fonts = [f for f in tc.pdf_fonts(pdf) if f["name"].split("+")[-1] == font_name]
    failures.check(fonts and all(f["embedded"] == "yes" for f in fonts),
                   f"{where}: {font_name} is not embedded: {tc.pdf_fonts(pdf)}")
    pages = tc.proof_pages(pdf)
    failures.check(pages and pages[0]["title"] == title,
                   f"{where}: title {pages[0]['title'] if pages else None}, expected {title}")


def accepted_afm_proof(failures, slotwright, work, roots, base, arguments, title, subdirectory=""):
    """A proof of the AFM file named `base`.afm with the Type 1 font beside it;
    with -o into `subdirectory`, the proof is compiled there, with the AFM
    file and the font beside it too."""
    where = f"{base}.afm {' '.join(arguments)}"
    directory = tc.fresh_directory(work / "accepted")
    proof_directory = directory / subdirectory
    proof_directory.mkdir(parents=True, exist_ok=True)
    for place in {directory, proof_directory}:
        shutil.copy(AFM, place / f"{base}.afm")
        os.symlink(PFB, place / f"{base}.pfb")
    status, out, err = tc.run([slotwright, f"{base}.afm", "-n", "t1", "-p", "pfb"] + arguments, cwd=directory)
    if not failures.check(status == 0 and not err, f"{where}: status {status}, {err.strip()}"):
        return
    texs = [p.name for p in proof_directory.glob("*.tex")]
    if not failures.check(len(texs) == 1, f"{where}: proofs written: {texs}"):
        return
    lines = tc.map_lines((proof_directory / texs[0]).read_text(encoding="latin-1"))
    if not failures.check(len(lines) == 1, f"{where}: map lines {lines}"):
        return
    tex_font, encoding_file, font_file = lines[0]
    failures.check(font_file == f"{base}.pfb" and (proof_directory / encoding_file).is_file(),
                   f"{where}: the map line names {encoding_file} and {font_file}")
    make_tfm(failures, proof_directory, f"{base}.afm", encoding_file, tex_font, where)
    pdf = compile_recorded(failures, proof_directory, texs[0], roots, where)
    if pdf:
        check_proof_pdf(failures, pdf, "NimbusSans-Regular", title, where)


def accepted_font_file_proof(failures, slotwright, work, roots, name):
    """A proof of a TrueType font read directly, under an awkward but plain name."""
    where = name
    directory = tc.fresh_directory(work / "accepted-ttf")
    shutil.copy(TRUETYPE, directory / name)
    status, out, err = tc.run([slotwright, name, "-n", "t2a", "-p"], cwd=directory)
    if status == 16 and "no FreeType" in err:
        failures.note(f"{name}: this slotwright reads no font files; case left out")
        return
    if not failures.check(status == 0 and not err, f"{where}: status {status}, {err.strip()}"):
        return
    stem = name[:-len(".ttf")]
    tex = f"{stem}-t2a.tex"
    lines = tc.map_lines((directory / tex).read_text(encoding="latin-1"))
    if not failures.check(len(lines) == 1 and lines[0][2] == name, f"{where}: map lines {lines}"):
        return
    tex_font, encoding_file, _ = lines[0]
    tc.run(["ttf2afm", "-o", "metrics.afm", name], cwd=directory)
    make_tfm(failures, directory, "metrics.afm", encoding_file, tex_font, where)
    pdf = compile_recorded(failures, directory, tex, roots, where)
    if pdf:
        check_proof_pdf(failures, pdf, "DejaVuSans", [stem.replace("_", "?"), "T2A"], where)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--slotwright", required=True)
    parser.add_argument("--work", required=True)
    arguments = parser.parse_args()
    missing = tc.missing_prerequisites([AFM, PFB])
    if shutil.which("kpsewhich") is None:
        missing.append("kpsewhich (Debian package texlive-binaries)")
    if missing:
        print("skipped, missing: " + "; ".join(missing))
        return tc.SKIP_STATUS
    failures = tc.Failures("proof names")
    work = tc.fresh_directory(arguments.work)
    slotwright = os.path.abspath(arguments.slotwright)

    for name, extra in HOSTILE:
        check_refused(failures, slotwright, work, name, AFM, extra)
    if TRUETYPE.is_file():
        for name in HOSTILE_FONT_FILES:
            check_refused(failures, slotwright, work, name, TRUETYPE, [])

    roots = tex_roots()
    # Every byte a name may hold, a leading "+", dots (which the TeX font
    # writes as "-"), and directory parts that may be anything.
    accepted_afm_proof(failures, slotwright, work, roots, "+Nimbus.Sans_v1-2", [], ["+Nimbus.Sans?v1-2", "T1"])
    accepted_afm_proof(failures, slotwright, work, roots, "N", ["-o", "-x.y+z_1"], ["N", "T1"])
    accepted_afm_proof(failures, slotwright, work, roots, "N", ["-o", "out dir%{x}/v1.0"], ["N", "T1"], "out dir%{x}")
    if TRUETYPE.is_file() and shutil.which("ttf2afm"):
        accepted_font_file_proof(failures, slotwright, work, roots, "Deja+Vu_Sans.v2.ttf")
    else:
        failures.note("no DejaVuSans.ttf or ttf2afm: the TrueType case is left out")
    return failures.exit_status()


if __name__ == "__main__":
    sys.exit(main())
