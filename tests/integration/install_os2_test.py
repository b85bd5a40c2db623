#!/usr/bin/env python3
"""slotwright-install on TrueType fonts whose OS/2 table is newer than the
installed pdfTeX embeds: the family makes a PDF.

  noto-serif   Noto Serif (fonts-noto-core), OS/2 version 4
  charis-sil   Charis SIL (fonts-sil-charis), OS/2 version 4

For each, the regular and bold fonts are installed in T1 with --proof. Where
`pdftex --version` is 1.40.24 or older, each installed .ttf differs from its
font in at most ten bytes, the summary says so in one line per font and the
manifest records the copy and the font's own OS/2 version; where it is newer
the fonts are installed as they are and nothing is said. Then: a pdfLaTeX
document that loads the package compiles, pdffonts lists both fonts embedded
as TrueType, pdftotext gives back the text typed; the proof was made; a
re-install finds every file the same; a dry run says the same lines; a tree
that TeX searches too and that holds the patched copy under the font's name
is no conflict, while one holding another font under that name is
(status 12, as for any file the install would hide); --remove takes all.

Usage: install_os2_test.py --installer PATH --slotwright PATH --work DIR CASE
Exits 77 (skipped) when a program or a font is missing.
"""

import json
import re
import shutil
import sys
from dataclasses import dataclass
from pathlib import Path

sys.dont_write_bytecode = True
sys.path.insert(0, str(Path(__file__).resolve().parent))
import texchecks as tc  # noqa: E402

TOOLS = {"pdflatex": "texlive-latex-base", "pdffonts": "poppler-utils", "pdftotext": "poppler-utils",
         "kpsewhich": "texlive-binaries"}
SHADOWS_A_FILE = 12
TEXT = "Zwölf Boxkämpfer jagen Viktor quer über den großen Sylter Deich."
BOLD_TEXT = "Voix ambiguë d’un cœur qui préfère les jattes de kiwis."


@dataclass
class Case:
    directory: Path
    regular: str
    bold: str
    package: str


CASES = {
    "noto-serif": Case(Path("/usr/share/fonts/truetype/noto"), "NotoSerif-Regular.ttf", "NotoSerif-Bold.ttf",
                       "fonts-noto-core"),
    "charis-sil": Case(Path("/usr/share/fonts/truetype/charis"), "CharisSIL-Regular.ttf", "CharisSIL-Bold.ttf",
                       "fonts-sil-charis"),
}


def pdftex_reads_version_4():
    """Whether the pdfTeX on PATH is 1.40.25 or newer, which embeds OS/2
    versions 4 and 5."""
    status, out, _ = tc.run(["pdftex", "--version"], cwd=".")
    match = re.search(r"pdfTeX\s+\S*?-(\d+)\.(\d+)\.(\d+)", out.split("\n", 1)[0])
    return match is not None and tuple(int(p) for p in match.groups()) >= (1, 40, 25)


def differing_bytes(a, b):
    return sum(1 for x, y in zip(a, b) if x != y) + abs(len(a) - len(b))


def install(installer, fonts, tree, workdir, env, *more):
    return tc.run([sys.executable, installer, "-e", "T1", *more, "--texmf", str(tree)] + [str(f) for f in fonts],
                  cwd=workdir, env=env)


def check_document(failures, tree, workdir, family, labels):
    doc = tc.fresh_directory(workdir / "doc")
    (doc / "test.tex").write_text(
        "\\documentclass{article}\n\\usepackage[T1]{fontenc}\n\\usepackage{" + family + "}\n"
        "\\pdfgentounicode=1 \\input glyphtounicode\n\\pagestyle{empty}\n\\begin{document}\n"
        + TEXT + "\n\n\\textbf{" + BOLD_TEXT + "}\n\\end{document}\n", encoding="utf-8")
    status, console, _ = tc.run(["pdflatex", "-interaction=nonstopmode", "test.tex"], cwd=doc,
                                env={"TEXMFHOME": str(tree), "max_print_line": "10000"})
    log = (doc / "test.log").read_text(encoding="utf-8", errors="replace") if (doc / "test.log").is_file() else ""
    errors = [line for line in log.splitlines() if line.startswith("!")]
    if not failures.check(status == 0 and not errors and (doc / "test.pdf").is_file(),
                          f"pdflatex: status {status}, {errors}\n{console[-1500:]}"):
        return
    fonts = tc.pdf_fonts(doc / "test.pdf")
    embedded = sorted(re.sub(r"^[A-Z]{6}\+", "", f["name"]) for f in fonts
                      if f["type"] == "TrueType" and f["embedded"] == "yes")
    failures.check(embedded == sorted(labels) and len(fonts) == len(labels),
                   f"test.pdf: fonts {fonts}, expected {labels} embedded as TrueType and nothing else")
    status, text, _ = tc.run(["pdftotext", "-enc", "UTF-8", str(doc / "test.pdf"), "-"], cwd=doc)
    lines = " ".join(text.split())
    failures.check(lines == f"{TEXT} {BOLD_TEXT}", f"pdftotext: {lines!r}")


def run_case(key, installer, slotwright, work):
    case = CASES[key]
    fonts = [case.directory / case.regular, case.directory / case.bold]
    missing = [f"{tool} (Debian package {package})" for tool, package in TOOLS.items() if shutil.which(tool) is None]
    missing += [f"{font} (Debian package {case.package})" for font in fonts if not font.is_file()]
    if missing:
        print("skipped, missing: " + "; ".join(missing))
        return tc.SKIP_STATUS
    failures = tc.Failures(f"slotwright-install {case.regular} {case.bold}")
    workdir = tc.fresh_directory(Path(work) / key)
    tree = workdir / "texmf"
    env = {"SLOTWRIGHT": slotwright, "TMPDIR": str(tc.fresh_directory(workdir / "tmp"))}
    status, out, err = install(installer, fonts, tree, workdir, env, "--proof")
    if not failures.check(status == 0, f"slotwright-install: status {status}: {(out + err).strip()[-1500:]}"):
        return failures.exit_status()
    manifests = list((tree / "slotwright").glob("*.json"))
    if not failures.check(len(manifests) == 1, f"manifests {manifests}"):
        return failures.exit_status()
    family = manifests[0].stem
    manifest = json.loads(manifests[0].read_text(encoding="utf-8"))
    patched_expected = not pdftex_reads_version_4()
    said = [line for line in out.splitlines() if "OS/2 version" in line]
    failures.check(len(said) == (2 if patched_expected else 0), f"the summary's OS/2 lines: {said}")
    labels = []
    for font, entry in zip(fonts, manifest["fonts"]):
        labels.append(entry["name"])
        installed = list(tree.rglob(font.name))
        if not failures.check(len(installed) == 1, f"{font.name} installed as {installed}"):
            continue
        source, copy = font.read_bytes(), installed[0].read_bytes()
        copied = entry.get("installed_as_copy")
        if patched_expected:
            failures.check(copy != source and differing_bytes(source, copy) <= 10,
                           f"{font.name}: the copy differs in {differing_bytes(source, copy)} bytes")
            failures.check(copied is not None and copied.get("os2_version") == 4
                           and copied.get("os2_version_written") == 3 and copied.get("of") == str(font)
                           and copied.get("file") == str(installed[0].relative_to(tree)),
                           f"{font.name}: the manifest says {copied}")
            failures.check(any(line.strip().startswith(f"{entry['name']}: OS/2 version 4") for line in said),
                           f"{font.name}: no summary line for it in {said}")
        else:
            failures.check(copy == source and copied is None, f"{font.name}: installed changed under a pdfTeX "
                           f"that embeds it as it is ({copied})")
    proofs = list(workdir.glob("*-proof.pdf"))
    if failures.check(len(proofs) == 1, f"the proof: {proofs}"):
        status, text, _ = tc.run(["pdftotext", "-enc", "UTF-8", str(proofs[0]), "-"], cwd=workdir)
        failures.check("Boxkämpfer" in text, "the proof's text has no sample")
    check_document(failures, tree, workdir, family, labels)

    status, again, err = install(installer, fonts, tree, workdir, env)
    failures.check(status == 0 and re.search(r"0 files added, 0 changed, 0 removed", again) is not None,
                   f"re-install: status {status}: {(again + err)[-800:]}")
    status, dry, err = install(installer, fonts, tree, workdir, env, "--dry-run")
    would = [line.replace("would be installed", "is installed") for line in dry.splitlines() if "OS/2 version" in line]
    failures.check(status == 0 and would == said, f"dry run: status {status}, {would} against {said}")

    # Another tree TeX searches, holding the installed copy under its name.
    other = tc.fresh_directory(workdir / "other")
    elsewhere = other / "fonts" / "truetype" / "elsewhere"
    elsewhere.mkdir(parents=True)
    installed = next(tree.rglob(case.regular))
    shutil.copyfile(installed, elsewhere / case.regular)
    second = workdir / "second"
    aux = {**env, "TEXMFAUXTREES": f"{other},"}
    status, out2, err = install(installer, fonts, second, workdir, aux)
    failures.check(status == 0, f"with the same copy in another tree: status {status}: {(out2 + err)[-800:]}")
    shutil.copyfile(case.directory / case.bold, elsewhere / case.regular)
    status, out3, err = install(installer, fonts, workdir / "third", workdir, aux)
    failures.check(status == SHADOWS_A_FILE and case.regular in err,
                   f"with another font under its name in another tree: status {status}: {err[-400:]}")

    status, removed, err = tc.run([sys.executable, installer, "--texmf", str(tree), "--remove", family],
                                  cwd=workdir, env=env)
    left = [p for p in tree.rglob("*") if p.is_file()]
    failures.check(status == 0 and not left, f"--remove: status {status}, left {left}: {err[-400:]}")
    failures.note(f"{family}: {', '.join(labels)} embedded; {len(said)} fonts installed as the copy pdfTeX embeds")
    return failures.exit_status()


def main():
    arguments = tc.installer_case_arguments(__doc__.splitlines()[0], CASES)
    return run_case(arguments.case, arguments.installer, arguments.slotwright, arguments.work)


if __name__ == "__main__":
    sys.exit(main())
