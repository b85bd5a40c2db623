#!/usr/bin/env python3
"""slotwright-install on real families from Debian's packages, judged by
pdfLaTeX and the poppler tools.

Cases:
  nimbusroman  URW Nimbus Roman, four Type 1 fonts (.t1 with their AFMs), T1 and TS1
  cmuserif     CMU Serif, four TrueType fonts, T1 and T2A
  ebgaramond   EB Garamond, CFF OpenType in two optical sizes, T1
  tree         a second run gives the same bytes, another family's files stay
               untouched, a failing tool leaves the tree as it was
  user         --user: TEXMFHOME and updmap-user, in a scratch home
  coverage     the encodings chosen from slotwright's coverage report

For a family: a LaTeX document that uses only fontenc and the generated .sty
must compile with pdflatex; each page is set in one series and shape, and
pdffonts must list exactly the family's font of that shape, embedded;
pdftotext must give back the text typed (ligatures mapped to their own code
points, so that a ligature shows only when the TeX font formed it); the TeX
fonts must carry kerning and exactly the ligatures of the encoding files'
"% LIGKERN" lines.

Usage: installer_test.py --installer PATH --slotwright PATH --work DIR CASE
Exits 77 (skipped) when a TeX tool or a font is missing.
"""

import argparse
import hashlib
import json
import os
import re
import shutil
import sys
import unicodedata
from dataclasses import dataclass, field
from pathlib import Path

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, str(Path(__file__).resolve().parent))
import texchecks as tc  # noqa: E402

URW = Path("/usr/share/fonts/type1/urw-base35")
CMU = Path("/usr/share/fonts/truetype/cmu")
EBG = Path("/usr/share/fonts/opentype/ebgaramond")
EXAMPLES = Path(__file__).resolve().parents[2] / "examples"

TOOLS = {"pdflatex": "texlive-latex-base", "tftopl": "texlive-binaries", "vftovp": "texlive-binaries",
         "cfftot1": "lcdf-typetools", "pdffonts": "poppler-utils", "pdftotext": "poppler-utils",
         "kpsewhich": "texlive-binaries"}

# The text of the PDF as pdftotext reads it; uncompressed, so that the test
# sees which character codes each page sets (a ligature in the text reads
# as the letters it joins, which single letters would give too).
PREAMBLE_TAIL = r"""\pdfgentounicode=1 \input glyphtounicode
\pdfcompresslevel=0 \pdfobjcompresslevel=0
\pagestyle{empty}
"""
# The ligatures the samples form: ff, fi, fl, ffi, ffl.
F_LIGATURES = [("f", "f"), ("f", "i"), ("f", "l"), ("ff", "i"), ("ff", "l")]

LATIN = (r"Zwölf Boxkämpfer jagen Viktor quer über den großen Sylter Deich -- Ça fait déjà --- naïve "
         r"«guillemets» <<angles>> office fine flow stuff baffle",
         "Zwölf Boxkämpfer jagen Viktor quer über den großen Sylter Deich – Ça fait déjà — naïve "
         "«guillemets» «angles» oﬃce ﬁne ﬂow stuﬀ baﬄe")
CYRILLIC = (r"{\fontencoding{T2A}\selectfont Съешь же ещё этих мягких французских булок, да выпей чаю -- "
            r"<<Ёлка>> --- «ёж»}",
            "Съешь же ещё этих мягких французских булок, да выпей чаю – «Ёлка» — «ёж»")
TS1_SYMBOLS = (r"\textcopyright\ \textdegree\ \texttimes\ \UseTextSymbol{TS1}\texteuro",
               "© ° × €")
ASCII = (r"Bold type of the quick brown fox, 1234", "Bold type of the quick brown fox, 1234")


@dataclass
class Page:
    latex: str                # the page's text, set in the shape given
    text: str                 # what pdftotext must give back
    fonts: list               # the PostScript names pdffonts must list, and no others
    series: str = "m"
    shape: str = "n"
    size: str = ""            # a size command such as \footnotesize


@dataclass
class Family:
    name: str
    fonts: list
    encodings: str
    font_type: str            # as pdffonts names it
    pages: list
    font_directory: str       # where the tree holds the font files
    bases: dict               # PostScript name -> the name of the family's files for that font
    # font -> [(left, right, kern in design sizes)] that the TeX fonts must
    # have, or the name of a TeX font with the same kerns
    kerns: dict = field(default_factory=dict)
    prerequisites: list = field(default_factory=list)


def nimbus(style):
    return URW / f"NimbusRoman-{style}.t1"


FAMILIES = {
    "nimbusroman": Family(
        "nimbusroman", [nimbus(s) for s in ("Regular", "Italic", "Bold", "BoldItalic")], "T1,TS1", "Type 1",
        [Page(LATIN[0] + " " + TS1_SYMBOLS[0], LATIN[1] + " " + TS1_SYMBOLS[1], ["NimbusRoman-Regular"]),
         Page("Größe -- Ça", "Größe – Ça", ["NimbusRoman-Bold"], "b"),
         Page("Größe -- Ça", "Größe – Ça", ["NimbusRoman-Italic"], "m", "it"),
         Page("Größe -- Ça", "Größe – Ça", ["NimbusRoman-BoldItalic"], "b", "it"),
         # \bfseries asks for bx, which the family's b stands in for
         Page(r"\bfseries office", "oﬃce", ["NimbusRoman-Bold"], "m")],
        "fonts/type1/public/nimbusroman", {f"NimbusRoman-{s}": f"NimbusRoman-{s}" for s in ("Regular", "Italic", "Bold", "BoldItalic")},
        prerequisites=[URW / f"NimbusRoman-{s}.afm" for s in ("Regular", "Italic", "Bold", "BoldItalic")]),
    "cmuserif": Family(
        "cmuserif", [CMU / f"{n}.ttf" for n in ("cmunrm", "cmunti", "cmunbx", "cmunbi")], "T1,T2A", "TrueType",
        [Page(LATIN[0] + " " + CYRILLIC[0], LATIN[1] + " " + CYRILLIC[1], ["CMUSerif-Roman"]),
         Page("Größe " + CYRILLIC[0], "Größe " + CYRILLIC[1], ["CMUSerif-Bold"], "bx"),
         Page("Größe " + CYRILLIC[0], "Größe " + CYRILLIC[1], ["CMUSerif-Italic"], "m", "it"),
         Page("Größe " + CYRILLIC[0], "Größe " + CYRILLIC[1], ["CMUSerif-BoldItalic"], "bx", "it")],
        "fonts/truetype/public/cmuserif",
        {"CMUSerif-Roman": "cmunrm", "CMUSerif-Italic": "cmunti", "CMUSerif-Bold": "cmunbx", "CMUSerif-BoldItalic": "cmunbi"},
        {"cmunrm": "cmr10", "cmunti": "cmti10", "cmunbx": "cmbx10", "cmunbi": "cmbxti10"}),
    "ebgaramond": Family(
        "ebgaramond", [EBG / f"EBGaramond{n}.otf" for n in ("12-Regular", "12-Italic", "12-Bold", "08-Regular")],
        "T1", "Type 1",
        [Page(LATIN[0], LATIN[1], ["EBGaramond12-Regular"]),
         Page(ASCII[0], ASCII[1], ["EBGaramond12-Bold"], "b"),
         Page(LATIN[0], LATIN[1], ["EBGaramond12-Italic"], "m", "it"),
         # below 9.5 pt the optical size for small print
         Page(LATIN[0], LATIN[1], ["EBGaramond08-Regular"], size=r"\footnotesize")],
        "fonts/type1/public/ebgaramond",
        {f"EBGaramond{n}": f"EBGaramond{n}" for n in ("12-Regular", "12-Italic", "12-Bold", "08-Regular")},
        # the fonts' kern features, read with fontTools (1000 units to the em)
        {"EBGaramond12-Regular": [("A", "V", -0.160), ("L", "T", -0.120), ("T", "o", -0.105)],
         "EBGaramond12-Italic": [("V", "a", -0.200), ("L", "T", -0.045)],
         "EBGaramond12-Bold": [("A", "V", -0.150), ("T", "o", -0.135)],
         "EBGaramond08-Regular": [("A", "V", -0.100), ("T", "o", -0.035)]}),
}


def normalised(text):
    """Compatibility forms (ligatures) as the letters they stand for, blanks
    as one."""
    return re.sub(r"\s+", " ", unicodedata.normalize("NFKC", text)).strip()


def page_codes(pdf_path):
    """The character codes that each page's text strings set, from an
    uncompressed pdfTeX file: the content streams come in page order."""
    data = Path(pdf_path).read_bytes()
    pages = []
    # A content stream's dictionary holds its length only (font programs
    # have more entries), and it sets a font.
    for stream in re.finditer(rb"obj\s*<<\s*/Length \d+\s*>>\s*stream\r?\n(.*?)endstream", data, re.S):
        body = stream.group(1)
        if not (re.search(rb"\bBT\b", body) and re.search(rb"\bTf\b", body)):
            continue
        codes = set()
        for literal in re.finditer(rb"\(((?:\\.|[^\\)])*)\)", body, re.S):
            raw, i = literal.group(1), 0
            while i < len(raw):
                if raw[i:i + 1] == b"\\":
                    octal = re.match(rb"[0-7]{1,3}", raw[i + 1:i + 4])
                    if octal:
                        codes.add(int(octal.group(0), 8))
                        i += 1 + len(octal.group(0))
                        continue
                    codes.add(raw[i + 1])
                    i += 2
                    continue
                codes.add(raw[i])
                i += 1
        pages.append(codes)
    return pages


def expected_ligature_codes(tree, family, font_name, encoding="T1"):
    """The slots of the f-ligatures that the .enc of the font named gives
    LIGKERN lines for."""
    enc_path = tree / "fonts/enc/dvips" / family.name / f"{family.bases[font_name]}-{encoding.lower()}.enc"
    if enc_path.is_file():
        text = enc_path.read_text(encoding="latin-1")
        vector = re.findall(r"^/(\S+)$", text.split("[", 1)[1], re.M)
        rules, _ = tc.ligkern_lines(text)
        wanted = {}
        names = {pair: result for first, second, result in rules for pair in [(first, second)]}
        for first, second in F_LIGATURES:
            # ff i counts with whatever glyph the font's ff is
            first_name = names.get(("f", "f")) if first == "ff" else first
            result = names.get((first_name, second))
            if result and result in vector:
                wanted[f"{first}{second}"] = vector.index(result)
        return wanted
    return {}


def missing(files=()):
    found = [f"{tool} (Debian package {package})" for tool, package in TOOLS.items() if shutil.which(tool) is None]
    return found + [f"{path} (Debian package {package_of(path)})" for path in files if not Path(path).is_file()]


def package_of(path):
    text = str(path)
    return ("fonts-urw-base35" if "urw" in text else "fonts-cmu" if "cmu" in text
            else "fonts-ebgaramond" if "ebgaramond" in text else "slotwright's examples")


class Installer:
    def __init__(self, installer, slotwright):
        self.installer, self.slotwright = installer, slotwright

    def run(self, arguments, cwd, env=None):
        full = {"SLOTWRIGHT": self.slotwright}
        full.update(env or {})
        return tc.run([sys.executable, self.installer] + [str(a) for a in arguments], cwd=cwd, env=full)


def tree_files(tree):
    """relative path -> (bytes, inode, modification time) of every file."""
    return {str(p.relative_to(tree)): (p.read_bytes(), p.stat().st_ino, p.stat().st_mtime_ns)
            for p in sorted(Path(tree).rglob("*")) if p.is_file()}


def document(family, encodings):
    order = [e for e in encodings if e != "T1"] + ["T1"]
    lines = [r"\documentclass{article}", rf"\usepackage[{','.join(order)}]{{fontenc}}",
             rf"\usepackage{{{family.name}}}", PREAMBLE_TAIL, r"\begin{document}"]
    for i, page in enumerate(family.pages):
        if i:
            lines.append(r"\newpage")
        lines.append(rf"{{{page.size}\fontseries{{{page.series}}}\fontshape{{{page.shape}}}\selectfont {page.latex}\par}}")
    lines.append(r"\end{document}")
    return "\n".join(lines) + "\n"


def afm_kerning(path):
    """(left, right) -> value of an AFM file's KPX lines."""
    text = Path(path).read_text(encoding="latin-1")
    return {(a, b): float(v) for a, b, v in re.findall(r"^KPX (\S+) (\S+) (\S+)", text, re.M)}


def tfm_kerns(path, cwd):
    status, out, err = tc.run(["tftopl", "-charcode-format=octal", str(path)], cwd=cwd)
    return tc.vpl_kerns(out) if status == 0 else None


def check_ligatures_and_kerning(failures, tree, family, encodings):
    """The virtual fonts' metrics hold the ligatures of the .enc's LIGKERN
    lines and no others; the kerning of an AFM is kept pair for pair, value
    for value; a TrueType or OpenType font's kerning shows in the pairs every
    Latin text font kerns."""
    afms = {Path(a).stem: a for a in family.prerequisites if str(a).endswith(".afm")}
    for enc_path in sorted((tree / "fonts/enc/dvips" / family.name).glob("*.enc")):
        text = enc_path.read_text(encoding="latin-1")
        rules, strays = tc.ligkern_lines(text)
        vector = re.findall(r"^/(\S+)$", text.split("[", 1)[1], re.M)
        failures.check(len(vector) == 256, f"{enc_path.name}: {len(vector)} slots")
        tfm = tree / "fonts/tfm/public" / family.name / (enc_path.stem + ".tfm")
        status, out, err = tc.run(["tftopl", "-charcode-format=octal", str(tfm)], cwd=tree)
        if not failures.check(status == 0, f"tftopl {tfm.name}: status {status} {err}"):
            continue
        ligatures = tc.vpl_ligatures(out)
        slots = {}
        for code, glyph in enumerate(vector):
            slots.setdefault(glyph, []).append(code)
        for first, second, result in rules:
            for a in slots.get(first, []):
                for b in slots.get(second, []):
                    failures.check(ligatures.get((a, b)) in slots.get(result, []),
                                   f"{tfm.name}: no ligature {first} {second} =: {result}")
        foreign = tc.foreign_ligatures(ligatures, rules, slots)
        failures.check(not foreign, f"{tfm.name}: ligatures no LIGKERN line asks for: "
                       + ", ".join(f"{vector[a]} {vector[b]}" for a, b in foreign[:8]))
        kerns = tc.vpl_kerns(out)
        font = enc_path.stem.rsplit("-", 1)[0]
        if font in afms:
            kerned = {glyph: list(codes) for glyph, codes in slots.items()}
            if enc_path.stem.endswith("-t1") and vector[0xDF] == ".notdef" and "S" in kerned:
                # T1's \SS, set as two S, kerns as S on both sides.
                kerned["S"].append(0xDF)
            expected = {(x, y): v / 1000 for (a, b), v in afm_kerning(afms[font]).items() if v and a != ".notdef"
                        for x in kerned.get(a, []) for y in kerned.get(b, [])}
            # A pair with a ligature never reaches its kern: TeX takes the
            # ligature, which comes first.
            wrong = sorted(pair for pair in set(expected) | set(kerns) if pair not in ligatures
                           and abs(kerns.get(pair, 0) - expected.get(pair, 0)) > 0.0015)
            failures.check(expected and not wrong, f"{tfm.name}: {len(wrong)} kerns differ from the AFM's KPX pairs: "
                           + ", ".join(f"{vector[a]} {vector[b]} {kerns.get((a, b))} for {expected.get((a, b))}"
                                       for a, b in wrong[:6]))
        elif is_variant(enc_path.stem):
            # Superiors kern little, small caps among themselves: the
            # variants' kerning is checked against the afm2tfm route in
            # tex.install-oracle-*, which makes every variant too.
            continue
        elif not enc_path.stem.endswith("-ts1"):   # TS1 holds no letters to kern
            failures.check(len(kerns) > 100, f"{tfm.name}: only {len(kerns)} kerns")
            known = family.kerns.get(font, [])
            reference = None
            if known and isinstance(known, str):
                # Computer Modern's own TeX font (OT1: the letters at their
                # ASCII codes) has the kerns the TrueType font was made with.
                reference = tfm_kerns(tc.run(["kpsewhich", f"{known}.tfm"], cwd=tree)[1].strip(), tree)
                known = [(a, b, (reference or {}).get((ord(a), ord(b)))) for a, b in KERNED_PAIRS]
            for a, b, value in known:
                got = [kerns.get((x, y)) for x in slots.get(a, []) for y in slots.get(b, [])]
                failures.check(value is not None and got and all(g is not None and abs(g - value) < 0.0015 for g in got),
                               f"{tfm.name}: the kern {a} {b} is {got}, the font's is {value}")
        failures.note(f"{tfm.name}: {len(rules)} ligature lines, {len(ligatures)} ligatures, {len(kerns)} kerns")


def check_tex_readers(failures, tree, family):
    """tftopl reads every TFM and vftovp every VF with its TFM without a
    word on standard error (where they warn) and with status 0."""
    tfm_dir, vf_dir = tree / "fonts/tfm/public" / family.name, tree / "fonts/vf/public" / family.name
    quiet = []
    for tfm in sorted(tfm_dir.glob("*.tfm")):
        vf = vf_dir / f"{tfm.stem}.vf"
        command = ["vftovp", str(vf), str(tfm)] if vf.is_file() else ["tftopl", str(tfm)]
        # Run beside the raw TFMs, which vftovp loads (and checks the
        # checksums of) for the fonts the VF names.
        status, out, err = tc.run(command, cwd=tfm_dir)
        if failures.check(status == 0 and not err.strip() and "(CHARACTER" in out,
                          f"{command[0]} {tfm.name}: status {status}: {err.strip()[:300]}"):
            quiet.append(tfm.name)
    failures.note(f"tftopl and vftovp read {len(quiet)} TFM files (with their VF) without a warning")


# The TeX fonts of a font's small caps, figure styles and superiors end in
# these after the encoding; the .fd files of its figure and superior
# families end in these before .fd.
VARIANT_SUFFIX = re.compile(r"-(?:(?:sc|lf|osf|tlf|tosf)(?:-sc)?|sw|sup|inf)$")
VARIANT_FAMILY_SUFFIXES = ("-lf", "-osf", "-tlf", "-tosf", "-sup", "-inf")


def is_variant(stem):
    """Whether a TeX font (file stem, without -raw) is a variant of a font."""
    return bool(VARIANT_SUFFIX.search(stem))


# Pairs that Latin text fonts kern.
KERNED_PAIRS = [("A", "V"), ("T", "o"), ("L", "T"), ("V", "a")]


def check_family(failures, installer, key, work, proof=True):
    family = FAMILIES[key]
    workdir = tc.fresh_directory(work)
    arguments = ["-e", family.encodings] + family.fonts + (["--proof"] if proof else [])
    status, out, err = installer.run(arguments, cwd=workdir, env={"TMPDIR": str(tc.fresh_directory(workdir / "tmp"))})
    print(out, end="")
    if not failures.check(status == 0 and not err, f"slotwright-install {key}: status {status}: {err}"):
        return None
    tree = workdir / "texmf"
    encodings = family.encodings.split(",")
    if "T1" in encodings and "TS1" not in encodings:
        # T1 brings TS1, its symbols.
        encodings.insert(encodings.index("T1") + 1, "TS1")
    members = len(family.fonts)

    # One line per font and encoding, and the summary.
    progress = [l for l in out.splitlines() if re.search(r" (T1|TS1|T2A) +\S+/\S+: \d+ of \d+ slots", l)]
    failures.check(len(progress) == members * len(encodings), f"{len(progress)} progress lines for "
                   f"{members} fonts in {len(encodings)} encodings")
    failures.check(f"installed {family.name}" in out and "files written" in out, "no summary")
    failures.check(not list(Path(workdir / "tmp").iterdir()), "the scratch directory is left behind")

    files = sorted(str(p.relative_to(tree)) for p in tree.rglob("*") if p.is_file())
    expected_dirs = {f"fonts/enc/dvips/{family.name}", f"fonts/tfm/public/{family.name}",
                     f"fonts/vf/public/{family.name}", f"fonts/map/pdftex/{family.name}",
                     f"tex/latex/{family.name}", family.font_directory, "slotwright"}
    failures.check({str(Path(f).parent) for f in files} == expected_dirs,
                   f"directories {sorted({str(Path(f).parent) for f in files})}")
    # The manifest lists every other file, with its SHA-256.
    manifest = json.loads((tree / f"slotwright/{family.name}.json").read_text())
    failures.check(manifest["files"] == {f: hashlib.sha256((tree / f).read_bytes()).hexdigest()
                                         for f in files if not f.startswith("slotwright/")}
                   and manifest["encodings"] == encodings and len(manifest["fonts"]) == members,
                   f"the manifest does not record the install: {sorted(manifest)}")
    # The family's own .fd files, and those of its figure and superior
    # families in the same encodings where its fonts have such variants.
    fds = sorted(f for f in files if f.endswith(".fd"))
    own = sorted(f"tex/latex/{family.name}/{e.lower()}{family.name}.fd" for e in encodings)
    others = sorted(set(fds) - set(own))
    variant_fds = {f"tex/latex/{family.name}/{e.lower()}{family.name}{s}.fd"
                   for e in encodings for s in VARIANT_FAMILY_SUFFIXES}
    failures.check(set(own) <= set(fds) and set(others) <= variant_fds, f".fd files {fds}")
    # A glyph that stands for two characters in an encoding is set from a
    # copy of the raw TFM (NAME-raw1.tfm, ...), the same bytes, with a map line.
    copies = [f for f in files if re.search(r"-raw\d+\.tfm$", f)]
    base = [f for f in files if not is_variant(Path(f).stem.removesuffix("-raw")) and f not in copies]
    counts = {suffix: sum(f.endswith(suffix) for f in base) for suffix in (".enc", ".vf", ".tfm")}
    failures.check(counts == {".enc": members * len(encodings), ".vf": members * len(encodings),
                              ".tfm": 2 * members * len(encodings)}, f"file counts {counts}")
    variant_fonts = [f for f in files if f.endswith(".vf") and is_variant(Path(f).stem)]
    failures.check(bool(variant_fonts) == bool(others), f"{len(variant_fonts)} variant fonts, .fd files {others}")
    failures.note(f"{len(variant_fonts)} variant fonts (small caps, swashes, figure styles, superiors, inferiors), "
                  f"{len(others)} .fd files of figure and superior families")
    map_text = (tree / f"fonts/map/pdftex/{family.name}/{family.name}.map").read_text(errors="replace")
    for copy in copies:
        raw = tree / re.sub(r"-raw\d+\.tfm$", "-raw.tfm", copy)
        failures.check(raw.is_file() and raw.read_bytes() == (tree / copy).read_bytes()
                       and re.search(rf"^{re.escape(Path(copy).stem)} ", map_text, re.MULTILINE),
                       f"{copy} is not a copy of {raw.name} with a map line")

    check_tex_readers(failures, tree, family)

    map_text = (tree / f"fonts/map/pdftex/{family.name}/{family.name}.map").read_text()
    for line in map_text.splitlines():
        if line.startswith("%"):
            continue
        fields = re.findall(r"<(\S+)", line)
        failures.check(len(fields) == 2 and fields[0].endswith(".enc") and (tree / family.font_directory / fields[1]).is_file()
                       and (tree / f"fonts/enc/dvips/{family.name}" / fields[0]).is_file(),
                       f"map line {line!r} does not name an installed encoding and font file")

    check_ligatures_and_kerning(failures, tree, family, encodings)

    # The document: fontenc and the .sty, nothing else.
    doc = workdir / "doc"
    doc.mkdir()
    (doc / "test.tex").write_text(document(family, encodings), encoding="utf-8")
    status, console, err = tc.run(["pdflatex", "-interaction=nonstopmode", "test.tex"], cwd=doc,
                                  env={"TEXMFHOME": str(tree), "max_print_line": "10000"})
    log = (doc / "test.log").read_text(encoding="latin-1") if (doc / "test.log").is_file() else ""
    errors = [l for l in log.splitlines() if l.startswith("!")]
    if not failures.check(status == 0 and not errors and (doc / "test.pdf").is_file(),
                          f"pdflatex: status {status}, errors {errors}\n{console[-1500:]}"):
        return tree
    missing_chars = re.findall(r"Missing character: There is no .*", log)
    failures.check(not missing_chars, f"characters missing: {missing_chars[:5]}")
    failures.check("pdfTeX warning" not in log, "pdfTeX warned: " + "; ".join(
        l for l in log.splitlines() if "pdfTeX warning" in l)[:500])
    substituted = re.findall(r"Font shape `([^']*)' (?:undefined|in size)", log)
    failures.check(not substituted, f"LaTeX substituted font shapes: {substituted}")
    codes = page_codes(doc / "test.pdf")
    failures.check(len(codes) == len(family.pages), f"{len(codes)} content streams for {len(family.pages)} pages")
    for number, page in enumerate(family.pages, 1):
        status, text, err = tc.run(["pdftotext", "-enc", "UTF-8", "-f", str(number), "-l", str(number),
                                    "test.pdf", "-"], cwd=doc)
        failures.check(normalised(text) == normalised(page.text),
                       f"page {number}: pdftotext gives {normalised(text)!r}, typed {normalised(page.text)!r}")
        fonts = tc.pdf_fonts(doc / "test.pdf", (number, number))
        names = sorted({f["name"].split("+")[-1] for f in fonts})
        failures.check(names == sorted(page.fonts), f"page {number} ({page.series}/{page.shape}): fonts {names}, "
                       f"expected {page.fonts}")
        failures.check(all(f["embedded"] == "yes" and f["type"] == family.font_type for f in fonts),
                       f"page {number}: not all embedded as {family.font_type}: {fonts}")
        if "office fine flow stuff baffle" in page.latex and len(page.fonts) == 1:
            wanted = expected_ligature_codes(tree, family, page.fonts[0])
            used = codes[number - 1] if number <= len(codes) else set()
            unset = sorted(name for name, code in wanted.items() if code not in used)
            failures.check(len(wanted) >= 3 and not unset,
                           f"page {number}: the ligatures {unset} are not set (of {sorted(wanted)})")
    failures.note(f"{len(family.pages)} pages read back, fonts embedded")

    if proof:
        pdf = workdir / f"{family.name}-proof.pdf"
        if failures.check(pdf.is_file() and (workdir / f"{family.name}-proof.tex").is_file(),
                          "no proof beside the tree"):
            fonts = {f["name"].split("+")[-1] for f in tc.pdf_fonts(pdf)}
            wanted = {name for page in family.pages for name in page.fonts}
            failures.check(wanted <= fonts, f"the proof shows the fonts {sorted(fonts)}, not all of {sorted(wanted)}")
            status, text, err = tc.run(["pdftotext", "-enc", "UTF-8", str(pdf), "-"], cwd=workdir)
            for encoding in encodings:
                failures.check(f"Encoding {encoding}" in text, f"the proof has no part for {encoding}")
    return tree


def case_family(key, installer, work):
    family = FAMILIES[key]
    lacking = missing(family.fonts + family.prerequisites)
    if lacking:
        print("skipped, missing: " + "; ".join(lacking))
        return tc.SKIP_STATUS
    failures = tc.Failures(f"slotwright-install {key}")
    check_family(failures, installer, key, Path(work) / key)
    return failures.exit_status()


def fake_program(bindir, name, script):
    path = Path(bindir) / name
    path.write_text("#!/bin/sh\n" + script)
    path.chmod(0o755)


def case_tree(installer, work):
    family = FAMILIES["nimbusroman"]
    quillon = EXAMPLES / "Quillon-Regular.afm"
    lacking = missing(family.fonts + family.prerequisites + [quillon])
    if lacking:
        print("skipped, missing: " + "; ".join(lacking))
        return tc.SKIP_STATUS
    failures = tc.Failures("slotwright-install tree")
    workdir = tc.fresh_directory(Path(work) / "tree")
    tmp = tc.fresh_directory(workdir / "tmp")
    env = {"TMPDIR": str(tmp)}
    fonts = ["-e", "T1,TS1"] + family.fonts

    status, out, err = installer.run(fonts, cwd=workdir, env=env)
    failures.check(status == 0, f"first run: status {status} {err}")
    first = tree_files(workdir / "texmf")

    # Another family, metrics only: the sample font has no font file.
    status, out, err = installer.run(["-e", "T1", quillon], cwd=workdir, env=env)
    failures.check(status == 0 and "no font file" in out, f"Quillon: status {status}, {out[-400:]} {err}")
    quillon_map = (workdir / "texmf/fonts/map/pdftex/quillon/quillon.map")
    failures.check(quillon_map.is_file() and "<Quillon-Regular.pfb" in quillon_map.read_text(),
                   "Quillon's map line does not name the font file it needs")
    after_quillon = tree_files(workdir / "texmf")
    failures.check({k: v for k, v in after_quillon.items() if "quillon" not in k} == first,
                   "installing Quillon touched files of nimbusroman")

    # The same fonts again: the same bytes, and the other family untouched.
    status, out, err = installer.run(fonts, cwd=workdir, env=env)
    failures.check(status == 0, f"second run: status {status} {err}")
    second = tree_files(workdir / "texmf")
    failures.check({k: v[0] for k, v in second.items() if "nimbusroman" in k}
                   == {k: v[0] for k, v in first.items()}, "a second run wrote other bytes")
    failures.check({k: v for k, v in second.items() if "quillon" in k}
                   == {k: v for k, v in after_quillon.items() if "quillon" in k},
                   "the second run of nimbusroman touched Quillon's files")

    # Fewer fonts: the family's directories hold only what this run made.
    status, out, err = installer.run(["-e", "T1", family.fonts[0]], cwd=workdir, env=env)
    third = tree_files(workdir / "texmf")
    failures.check(status == 0 and sorted(k for k in third if "nimbusroman" in k and k.endswith(".vf"))
                   == ["fonts/vf/public/nimbusroman/NimbusRoman-Regular-t1.vf",
                       "fonts/vf/public/nimbusroman/NimbusRoman-Regular-ts1.vf"],
                   f"after a run with one font the tree holds {[k for k in third if k.endswith('.vf')]}")

    # Metrics a TFM file cannot hold (an advance of 17 em): one line naming
    # the font and the glyph, status 22, and the tree stays as it was.
    broken = tc.fresh_directory(workdir / "broken")
    regular = URW / "NimbusRoman-Regular"
    afm_lines = (regular.with_suffix(".afm")).read_text(encoding="latin-1").splitlines()
    afm_lines = [l.replace("WX 722 ; N A ;", "WX 17000 ; N A ;") if l.startswith("C 65 ;") else l for l in afm_lines]
    (broken / "NimbusRoman-Regular.afm").write_text("\n".join(afm_lines) + "\n", encoding="latin-1")
    (broken / "NimbusRoman-Regular.t1").symlink_to(regular.with_suffix(".t1"))
    status, out, err = installer.run(["-e", "T1", broken / "NimbusRoman-Regular.afm"], cwd=workdir, env=env)
    failures.check(status == 22 and err == "slotwright-install: NimbusRoman-Regular: glyph A: its advance width of "
                   "17000 units is 16 em or more, beyond what a TFM file holds (in T1)\n",
                   f"metrics beyond a TFM's range: status {status}, {err!r}")
    failures.check(tree_files(workdir / "texmf") == third, "a failed run changed the tree")
    failures.check(not list(tmp.iterdir()), f"scratch left behind: {list(tmp.iterdir())}")
    failures.check(not [p for p in (workdir / "texmf").iterdir() if p.name.startswith(".")],
                   "a staging directory is left in the tree")

    # A tree that cannot be written: nothing is created.
    blocked = workdir / "blocked"
    blocked.write_text("a file, not a directory\n")
    status, out, err = installer.run(fonts + ["--texmf", blocked / "texmf"], cwd=workdir, env=env)
    failures.check(status == 9 and err.startswith("slotwright-install: ") and blocked.is_file(),
                   f"unwritable tree: status {status}, {err!r}")
    return failures.exit_status()


def case_user(installer, work):
    font = URW / "NimbusRoman-Regular.t1"
    lacking = missing([font]) + [f"{t} (Debian package texlive-base)" for t in ("updmap-user",) if not shutil.which(t)]
    if lacking:
        print("skipped, missing: " + "; ".join(lacking))
        return tc.SKIP_STATUS
    failures = tc.Failures("slotwright-install --user")
    workdir = tc.fresh_directory(Path(work) / "user")
    home = workdir / "home"
    env = {"HOME": str(home), "TEXMFHOME": str(home / "texmf"), "TEXMFVAR": str(home / "texmf-var"),
           "TEXMFCONFIG": str(home / "texmf-config"), "TMPDIR": str(tc.fresh_directory(workdir / "tmp"))}
    status, out, err = installer.run(["-e", "T1", font, "--user"], cwd=workdir, env=env)
    failures.check(status == 0 and "map enabled: updmap-user --enable Map=nimbusroman.map" in out,
                   f"--user: status {status}: {out[-600:]} {err[-1500:]}")
    failures.check((home / "texmf/tex/latex/nimbusroman/nimbusroman.sty").is_file(), "nothing in TEXMFHOME")
    maps = list((home / "texmf-var").rglob("pdftex.map"))
    failures.check(maps and "NimbusRoman-Regular-t1-raw" in maps[0].read_text(errors="replace"),
                   f"updmap-user wrote no pdftex.map with the family's lines ({maps})")
    status, out, err = tc.run(["kpsewhich", "nimbusroman.map"], cwd=workdir, env=env)
    failures.check(out.strip() == str(home / "texmf/fonts/map/pdftex/nimbusroman/nimbusroman.map"),
                   f"kpsewhich finds the map at {out.strip()!r}")
    return failures.exit_status()


CODE_PAGES = {"KOI8-R", "CP850", "CP866", "CP1251", "MACCYR", "ISO1", "ISO5", "ISO15", "IBMPC"}


def case_coverage(installer, slotwright, work):
    """Without -e: T1 and TS1, and the script encodings that LaTeX can load
    here and whose letter slots the regular font fills to 90% with its own
    glyphs, by slotwright's own report of the regular font, read here on
    its own."""
    family = FAMILIES["nimbusroman"]
    lacking = missing(family.fonts + family.prerequisites)
    if lacking:
        print("skipped, missing: " + "; ".join(lacking))
        return tc.SKIP_STATUS
    workdir = tc.fresh_directory(Path(work) / "coverage")
    shutil.copy(family.prerequisites[0], workdir)
    status, report, err = tc.run([slotwright, family.prerequisites[0].name, "--coverage=tsv"], cwd=workdir)
    if status != 0 or not report.startswith("encoding\t"):
        print(f"skipped, this slotwright gives no coverage report (status {status}: {err.strip()})")
        return tc.SKIP_STATUS
    failures = tc.Failures("slotwright-install, encodings from the coverage report")
    header = report.splitlines()[0].split("\t")
    rows = {}
    for line in report.splitlines()[1:]:
        cells = dict(zip(header, line.split("\t")))
        rows[cells["encoding"]] = (int(cells["slots"]), int(cells["font"]))
    knows = {e: tc.run(["kpsewhich", f"{e.lower()}enc.def"], cwd=workdir)[0] == 0 for e in rows}
    # T1 and TS1, and each script encoding whose letter slots (the table
    # the installer's unit tests check against LaTeX's .dfu files) the
    # regular font fills with its own glyphs to 90%, by slotwright's report
    # of each slot read here.
    sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "installer"))
    from slotwright_install.defaults import SCRIPT_ENCODINGS
    from slotwright_install.scripts import LETTER_SLOTS
    letter_shares = {}
    for e in SCRIPT_ENCODINGS:
        _, slot_report, _ = tc.run([slotwright, family.prerequisites[0].name, "-n", e.lower(), "--coverage=tsv"],
                                   cwd=workdir)
        not_own = {int(line.split("\t")[0], 16) for line in slot_report.splitlines()
                   if line.startswith("0x") and line.split("\t")[3] != "font"}
        letter_shares[e] = len(LETTER_SLOTS[e] - not_own) / len(LETTER_SLOTS[e])
    expected = [e for e in rows if e in ("T1", "TS1") or e in letter_shares and knows[e] and letter_shares[e] >= 0.9]
    status, out, err = installer.run(family.fonts[:3], cwd=workdir)
    failures.check(status == 0, f"status {status}: {err}")
    chosen = re.findall(r"^  (\S+) +chosen: ", out, re.M)
    left_out = re.findall(r"^  (\S+) +left out: ", out, re.M)
    failures.check(chosen == expected, f"chosen {chosen}, by the report {expected}")
    failures.check(sorted(chosen + left_out) == sorted(e for e in rows if e not in CODE_PAGES),
                   f"not every TeX encoding is reported on: {chosen + left_out}")
    failures.check(len(expected) >= 2 and "T1" in expected, f"the report chooses {expected}: the case tests little")
    fds = sorted(p.name for p in (workdir / "texmf/tex/latex/nimbusroman").glob("*.fd"))
    failures.check(fds == sorted(f"{e.lower()}nimbusroman.fd" for e in expected), f".fd files {fds} for {expected}")
    failures.note(f"chosen {chosen}; left out {left_out}")
    failures.note(f"letter slots filled: {letter_shares}")
    # A low threshold takes the script encodings whose letters the font has
    # a little of, and nothing else.
    status, out, err = installer.run(["--threshold", "25"] + family.fonts[:1], cwd=workdir)
    chosen = re.findall(r"^  (\S+) +chosen: ", out, re.M)
    low = [e for e in rows if e in ("T1", "TS1") or e in letter_shares and knows[e] and letter_shares[e] >= 0.25]
    failures.check(status == 0 and chosen == low and len(low) > len(expected),
                   f"threshold 25: status {status}, chosen {chosen}, expected {low} {err}")
    return failures.exit_status()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--installer", required=True)
    parser.add_argument("--slotwright", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("case", choices=sorted(FAMILIES) + ["tree", "user", "coverage"])
    arguments = parser.parse_args()
    installer = Installer(os.path.abspath(arguments.installer), os.path.abspath(arguments.slotwright))
    if arguments.case in FAMILIES:
        return case_family(arguments.case, installer, arguments.work)
    if arguments.case == "tree":
        return case_tree(installer, arguments.work)
    if arguments.case == "user":
        return case_user(installer, arguments.work)
    return case_coverage(installer, os.path.abspath(arguments.slotwright), arguments.work)


if __name__ == "__main__":
    sys.exit(main())
