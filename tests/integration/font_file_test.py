#!/usr/bin/env python3
"""Font files read directly, against the AFM route and against pdfTeX.

For one real font it
  * makes the AFM file the font's users make today: ttf2afm for TrueType
    (ttf2afm -u for a font whose glyphs carry no names), cfftot1 then
    t1rawafm for CFF-based OpenType, t1rawafm for Type 1;
  * runs slotwright on the font file and on that AFM file for T1, TS1 and
    T2A: Ghostscript must read the encoding files as one array of 256 names,
    and they must be byte-identical but for the slots where the font's cmap
    gives another glyph than its names say (and the ligature lines naming
    those glyphs). Each case lists those slots, and every slot that differs
    must hold the glyph the cmap gives (fontTools) for the slot's code point;
    for FreeSerif, whose Cyrillic names say nothing, the slots are not
    listed, only checked;
  * runs both in dump mode, which lists the glyphs in the font's glyph index
    order. ttf2afm keeps that order, so a TrueType dump must equal the AFM's
    (but for glyph 0 of a font without names, which ttf2afm calls index0: a
    name pdfTeX aborts on, so slotwright calls it .notdef). t1rawafm does
    not: it lists the glyphs of the font's built-in encoding first, by code,
    then the others, and leaves .notdef out. A Type 1 or CFF dump must equal
    the dump of the same AFM file with its glyphs put in glyph index order,
    taken from t1disasm's listing of the font's CharStrings (FreeType makes
    .notdef glyph 0 of a Type 1 font, swapping it with the first glyph);
  * compiles the T1, T2A and dump proofs of the font file with pdfTeX and
    the metrics of that AFM file: no error, no warning about a glyph, a
    missing character exactly for every empty slot, the font embedded
    (pdffonts), every slot's name (and in dump mode its number) read back
    from the PDF (pdftotext) and the right glyph in every filled slot: by
    its text for a Type 1 font whose glyph names say their character, and
    for TrueType by the outline of every embedded glyph, compared with the
    font's own (fontTools).

Usage: font_file_test.py --slotwright PATH --work DIR CASE
Exits 77 (skipped) when a program, a font or fontTools is missing.
"""

import argparse
import json
import os
import re
import shutil
import subprocess
import sys
from dataclasses import dataclass
from pathlib import Path

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, str(Path(__file__).resolve().parent))
import texchecks as tc  # noqa: E402

HERE = Path(__file__).resolve().parent
DEJAVU = Path("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")


@dataclass
class FontCase:
    source: Path
    package: str
    kind: str               # "truetype", "cff" or "type1"
    name: str = None        # the font's file name in the test, if not the source's
    nameless: bool = False  # made from the source without glyph names
    # encoding -> the slots where the cmap's glyph is not the one the names
    # give; None: any slot may differ, if it holds the cmap's glyph.
    cmap_slots: dict = None

    @property
    def file_name(self):
        return self.name or self.source.name

    @property
    def stem(self):
        return Path(self.file_name).stem


NO_CMAP_SLOTS = {"t1": [], "ts1": [], "t2a": []}
# EB Garamond has f_f and uniFB00 (and so on) with the same outlines; its cmap
# gives U+FB00 to uniFB00, and f_f comes later in the font.
EB_GARAMOND_LIGATURES = list(range(0x1B, 0x20))

CASES = {
    "dejavu-sans": FontCase(DEJAVU, "fonts-dejavu-core", "truetype", cmap_slots=NO_CMAP_SLOTS),
    "nameless-truetype": FontCase(DEJAVU, "fonts-dejavu-core", "truetype", name="NamelessSans.ttf", nameless=True,
                                  cmap_slots=NO_CMAP_SLOTS),
    "eb-garamond": FontCase(Path("/usr/share/fonts/opentype/ebgaramond/EBGaramond12-Regular.otf"),
                            "fonts-ebgaramond", "cff",
                            cmap_slots={"t1": EB_GARAMOND_LIGATURES, "ts1": [], "t2a": EB_GARAMOND_LIGATURES}),
    "freeserif": FontCase(Path("/usr/share/fonts/opentype/freefont/FreeSerif.otf"), "fonts-freefont-otf", "cff"),
    "urw-t1": FontCase(tc.AFM_DIR / "NimbusRoman-Regular.t1", "fonts-urw-base35", "type1", cmap_slots=NO_CMAP_SLOTS),
    "urw-pfb": FontCase(tc.PFB_DIR / "NimbusSans-Bold.pfb", "fonts-urw-base35", "type1", cmap_slots=NO_CMAP_SLOTS),
}

METRICS_TOOLS = {"truetype": ["ttf2afm"], "cff": ["cfftot1", "t1rawafm", "t1disasm"],
                 "type1": ["t1rawafm", "t1disasm", "t1asm"]}
TOOL_PACKAGES = {"ttf2afm": "texlive-binaries", "cfftot1": "lcdf-typetools", "t1rawafm": "lcdf-typetools",
                 "t1disasm": "t1utils", "t1asm": "t1utils"}
ENCODINGS = ["t1", "t2a"]
COMPARED_ENCODINGS = ["t1", "ts1", "t2a"]
# The characters of a glyph name that fit in a proof cell: 1 cm holds 9 of
# cmtt's 0.525 em wide characters at 6 pt.
CELL_CHARACTERS = 9


def fonttools_python():
    """A Python that can import fontTools: this one, or Debian's."""
    for candidate in dict.fromkeys([sys.executable, "/usr/bin/python3", shutil.which("python3") or ""]):
        if candidate and subprocess.run([candidate, "-c", "import fontTools"], capture_output=True).returncode == 0:
            return candidate
    return None


def run_checked(failures, command, cwd):
    status, out, err = tc.run(command, cwd=cwd)
    failures.check(status == 0, f"{' '.join(map(str, command))}: status {status}: {(out + err).strip()[:500]}")
    return status == 0, out + err


# ---------------------------------------------------------------- the AFM route

def make_metrics(failures, case, font, directory):
    """The AFM file of the font, made as a user makes it, and (for a CFF
    font) the Type 1 font it was made from."""
    afm = directory / f"{case.stem}.afm"
    if case.kind == "truetype":
        run_checked(failures, ["ttf2afm", *(["-u"] if case.nameless else []), "-o", afm, font], directory)
    elif case.kind == "cff":
        run_checked(failures, ["cfftot1", font, directory / f"{case.stem}.pfb"], directory)
        run_checked(failures, ["t1rawafm", directory / f"{case.stem}.pfb", afm], directory)
    else:
        run_checked(failures, ["t1rawafm", font, afm], directory)
    return afm


def charstrings_order(failures, type1_font):
    """The names of a Type 1 font's CharStrings, in the order of the font."""
    ok, listing = run_checked(failures, ["t1disasm", type1_font], Path(type1_font).parent)
    start = listing.find("/CharStrings")
    return re.findall(r"^/(\S+) \{", listing[start:], re.MULTILINE) if ok and start >= 0 else []


def glyph_index_order(failures, case, font, metrics_dir):
    order = charstrings_order(failures, metrics_dir / f"{case.stem}.pfb" if case.kind == "cff" else font)
    if case.kind == "type1" and ".notdef" in order:
        i = order.index(".notdef")
        order[0], order[i] = order[i], order[0]
    return order


def afm_character_lines(afm_path):
    lines = {}
    for line in Path(afm_path).read_text(encoding="latin-1").splitlines():
        match = re.search(r"; N (\S+) ;", line) if line.startswith("C ") else None
        if match:
            lines.setdefault(match.group(1), line)
    return lines


def write_afm_in_order(afm_path, order, target):
    """A copy of the AFM file with its character metrics in `order`; a
    .notdef line where the AFM file has none."""
    lines = afm_character_lines(afm_path)
    body = [lines.get(name, f"C -1 ; WX 0 ; N {name} ; B 0 0 0 0 ;") for name in order]
    text = Path(afm_path).read_text(encoding="latin-1").splitlines()
    start = next(i for i, line in enumerate(text) if line.startswith("StartCharMetrics"))
    end = next(i for i, line in enumerate(text) if line.startswith("EndCharMetrics"))
    out = text[:start] + [f"StartCharMetrics {len(body)}"] + body + text[end:]
    Path(target).write_text("\n".join(out) + "\n", encoding="latin-1")


def write_afm_renaming(afm_path, old, new, target):
    text = Path(afm_path).read_text(encoding="latin-1")
    Path(target).write_text(text.replace(f"; N {old} ;", f"; N {new} ;", 1), encoding="latin-1")


def slotwright_files(slotwright, directory, font_argument, arguments, failures):
    before = set(p.name for p in directory.iterdir())
    status, out, err = tc.run([slotwright, font_argument, *arguments], cwd=directory)
    failures.check(status == 0 and not out and not err,
                   f"slotwright {font_argument} {' '.join(arguments)}: status {status}, {out!r} {err!r}")
    return sorted(set(p.name for p in directory.iterdir()) - before)


def compare_files(failures, what, left_dir, left, right_dir, right):
    if not failures.check(left == right, f"{what}: files {left[:6]} against {right[:6]}"):
        return
    differing = [name for name in left if (left_dir / name).read_bytes() != (right_dir / name).read_bytes()]
    failures.check(not differing, f"{what}: {len(differing)} of {len(left)} files differ, the first {differing[:3]}")
    if not differing:
        failures.note(f"{what}: {len(left)} files byte-identical")


def encoding_lines(path):
    """The ligature lines and the 256 slot names of an encoding file."""
    lines = Path(path).read_text(encoding="latin-1").split("\n")
    header = next(i for i, line in enumerate(lines) if line.startswith("/") and line.endswith(" ["))
    return lines[:header], [line[1:] for line in lines[header + 1:header + 257]]


def slot_codes(failures, slotwright, directory, encoding):
    """The code point each slot of the encoding asks for, from the coverage
    report of a font that fills none of them."""
    afm = directory / "Nothing.afm"
    afm.write_text("StartFontMetrics 4.1\nC -1 ; WX 0 ; N zzzznothing ; B 0 0 0 0 ;\n", encoding="latin-1")
    status, out, err = tc.run([slotwright, afm.name, "--coverage=tsv", "-n", encoding], cwd=directory)
    failures.check(status == 0, f"the coverage report of {encoding}: status {status} {err}")
    afm.unlink()
    codes = {}
    for line in out.splitlines():
        fields = line.split("\t")
        if len(fields) >= 2 and fields[0].startswith("0x") and fields[1].startswith("U+"):
            codes[int(fields[0], 16)] = int(fields[1][2:], 16)
    return codes


def check_cmap_slots(failures, case, slotwright, python, encoding, ours, theirs, scratch):
    """The slots where the encoding file from the font file differs from the
    AFM route's: each must hold the cmap's glyph for its code point, and
    they must be the case's list where it has one; the ligature lines may
    differ only by the glyphs of those slots."""
    our_ligatures, our_slots = encoding_lines(ours)
    their_ligatures, their_slots = encoding_lines(theirs)
    differing = [k for k in range(256) if our_slots[k] != their_slots[k]]
    if differing:
        codes = slot_codes(failures, slotwright, scratch, encoding)
        result = subprocess.run([python, str(HERE / "truetype_glyphs.py"), "cmap", str(case.source)],
                                capture_output=True, text=True)
        cmap = {int(code): name for code, name in json.loads(result.stdout or "{}").items()}
        wrong = [f"{k:#04x} /{our_slots[k]}" for k in differing
                 if cmap.get(codes.get(k)) != our_slots[k]]
        failures.check(not wrong, f"{encoding}: slots that differ from the AFM route without the cmap's glyph: {wrong[:8]}")
    renamed = {their_slots[k]: our_slots[k] for k in differing}
    expected_ligatures = [" ".join(renamed.get(word, word) for word in line.split(" ")) for line in their_ligatures]
    failures.check(our_ligatures == expected_ligatures,
                   f"{encoding}: ligature lines {our_ligatures} against {their_ligatures}")
    if not differing:
        failures.check(Path(ours).read_bytes() == Path(theirs).read_bytes(), f"{encoding}: the files differ")
    listed = (case.cmap_slots or {}).get(encoding)
    if case.cmap_slots is not None:
        failures.check(differing == listed, f"{encoding}: the cmap changes the slots {[hex(k) for k in differing]}, "
                       f"expected {[hex(k) for k in listed]}")
    failures.note(f"{encoding}: {len(differing)} slots take the cmap's glyph: "
                  + ", ".join(f"{k:#04x} /{their_slots[k]} -> /{our_slots[k]}" for k in differing[:40])
                  + (" ..." if len(differing) > 40 else ""))


def check_against_afm_route(failures, case, slotwright, work, font, afm, order, python):
    font_dir = font.parent
    afm_dir = tc.fresh_directory(work / "from-afm")
    shutil.copy(afm, afm_dir / f"{case.stem}.afm")
    afm_names = tc.afm_glyph_names(afm)
    for encoding in COMPARED_ENCODINGS:
        ours = slotwright_files(slotwright, font_dir, font.name, ["-n", encoding], failures)
        theirs = slotwright_files(slotwright, afm_dir, f"{case.stem}.afm", ["-n", encoding], failures)
        if failures.check(ours == theirs and len(ours) == 1, f"{encoding}: files {ours} against {theirs}"):
            check_cmap_slots(failures, case, slotwright, python, encoding, font_dir / ours[0], afm_dir / theirs[0],
                             tc.fresh_directory(work / "slot-codes"))
        for name in ours:
            tc.check_encoding_file(failures, font_dir / name, f"{case.stem}{encoding.upper()}", afm_names + [".notdef"])

    reference = tc.fresh_directory(work / "dump-reference")
    if case.kind == "truetype" and case.nameless:
        write_afm_renaming(afm, "index0", ".notdef", reference / f"{case.stem}.afm")
        how = "its AFM with glyph 0 named .notdef"
    elif case.kind == "truetype":
        shutil.copy(afm, reference / f"{case.stem}.afm")
        how = "its AFM"
    else:
        failures.check(len(set(order)) == len(order) and set(order) == set(afm_names) | {".notdef"},
                       f"{font.name}: the glyphs of t1disasm ({len(order)}) are not those of t1rawafm ({len(afm_names)})")
        moved = sum(1 for a, b in zip(order[1:], afm_names) if a != b)
        failures.note(f"t1rawafm lists {moved} of {len(afm_names)} glyphs elsewhere than at their glyph index")
        write_afm_in_order(afm, order, reference / f"{case.stem}.afm")
        how = "its AFM in glyph index order"
    ours = slotwright_files(slotwright, font_dir, font.name, ["-d"], failures)
    theirs = slotwright_files(slotwright, reference, f"{case.stem}.afm", ["-d"], failures)
    compare_files(failures, f"dump of {font.name} and of {how}", font_dir, ours, reference, theirs)
    for name in ours:
        (font_dir / name).unlink()
    return afm_names


# ---------------------------------------------------------------- the proofs

def unicode_text_of(name):
    """The character a glyph name says, where it says one plainly: a letter
    or digit, or uniXXXX of a letter or digit."""
    if len(name) == 1 and name.isalnum():
        return name
    match = re.fullmatch(r"uni([0-9A-F]{4})", name)
    if match:
        char = chr(int(match.group(1), 16))
        if char.isalnum() and not 0xD800 <= ord(char) <= 0xDFFF:
            return char
    return None


def proof_tables(tex_path, enc_dir):
    tables = []
    for tex_font, enc_name, font_file in tc.map_lines(Path(tex_path).read_text(encoding="latin-1")):
        lines = (enc_dir / enc_name).read_text(encoding="latin-1").split("\n")
        header = next(i for i, line in enumerate(lines) if line.startswith("/") and line.endswith(" ["))
        slots = [line[1:] for line in lines[header + 1:header + 257]]
        tables.append({"tex_font": tex_font, "enc": enc_name, "font_file": font_file, "slots": slots})
    return tables


def glyph_candidates(afm_names):
    """Glyph name to the glyph indexes it may stand for in a TrueType font:
    the ttf2afm AFM lists the glyphs in glyph index order; indexN is glyph N."""
    candidates = {}
    for index, name in enumerate(afm_names):
        candidates.setdefault(name, []).append(index)
    return candidates


def check_truetype_glyphs(failures, python, pdf, source, tables, afm_names):
    candidates = glyph_candidates(afm_names)
    wanted = []
    for table in tables:
        row = []
        for name in table["slots"]:
            index = re.fullmatch(r"index(\d+)", name)
            row.append([] if name == ".notdef" else [int(index.group(1))] if index else candidates.get(name, []))
        wanted.append(row)
    tables_json = pdf.parent / (pdf.stem + "-glyphs.json")
    tables_json.write_text(json.dumps(wanted))
    result = subprocess.run([python, str(HERE / "truetype_glyphs.py"), "check", str(pdf), str(source), str(tables_json)],
                            capture_output=True, text=True)
    if not failures.check(result.returncode == 0, f"{pdf.name}: the glyph check failed: {result.stderr[-1500:]}"):
        return
    report = json.loads(result.stdout)
    matched = sorted(t for font in report for t in font["tables"])
    failures.check(matched == list(range(len(tables))) and all(len(f["tables"]) == 1 for f in report),
                   f"{pdf.name}: {len(report)} embedded fonts match the tables {[f['tables'] for f in report]}: "
                   + "; ".join(fault for f in report for fault in f["faults"])[:1500])
    failures.note(f"{pdf.name}: {sum(f['glyphs'] for f in report)} embedded glyphs drawn as the font draws them")


def check_proof(failures, case, slotwright, work, font, metrics_afm, type1_font, afm_names, arguments, python):
    """One proof of the font file: slotwright -p, afm2tfm with the AFM
    route's metrics, pdfTeX, and what the PDF shows."""
    directory = tc.fresh_directory(work / ("proof-" + "-".join(a.strip("-") for a in arguments)))
    shutil.copy(font, directory / font.name)
    shutil.copy(metrics_afm, directory / "metrics.afm")
    # pdfTeX reads Type 1 fonts as PFB or PFA: a raw .t1 file is given as PFB.
    proof_extension = ["pfb"] if font.suffix == ".t1" else []
    written = slotwright_files(slotwright, directory, font.name, arguments + ["-p"] + proof_extension, failures)
    tex_names = [name for name in written if name.endswith(".tex")]
    if not failures.check(len(tex_names) == 1, f"{font.name} {' '.join(arguments)} -p: wrote {written}"):
        return
    tex = directory / tex_names[0]
    tables = proof_tables(tex, directory)
    expected_file = font.name if case.kind == "truetype" or font.suffix == ".pfb" else f"{case.stem}.pfb"
    failures.check(tables and all(t["font_file"] == expected_file for t in tables),
                   f"{tex.name}: the map lines name {sorted(set(t['font_file'] for t in tables))}, not {expected_file}")
    if not (directory / expected_file).exists():
        shutil.copy(type1_font, directory / expected_file)
    for table in tables:
        tc.build_tfm(failures, directory, "metrics.afm", table["enc"], f"{table['tex_font']}.tfm")

    status, console, log = tc.compile_proof(directory, tex.name)
    errors = tc.log_errors(log)
    failures.check(status == 0 and not errors and log, f"pdftex {tex.name}: status {status}, errors {errors}\n{console[-1500:]}")
    glyph_warnings = [w for w in tc.log_warnings(log) if "pdfTeX" in w]
    failures.check(not glyph_warnings, f"pdftex {tex.name}: {len(glyph_warnings)} warnings, the first {glyph_warnings[:3]}")
    lost = tc.lost_characters(log)
    for table in tables:
        empty = {k for k in range(256) if table["slots"][k] == ".notdef"}
        reported = {code for tex_font, code in lost if tex_font == table["tex_font"]}
        failures.check(reported == empty, f"pdftex {tex.name}: {table['tex_font']}: missing characters in the filled slots "
                       f"{sorted(reported - empty)[:8]}, none reported for the empty slots {sorted(empty - reported)[:8]}")

    pdf = directory / (tex.stem + ".pdf")
    if not failures.check(pdf.is_file(), f"pdftex wrote no {pdf.name}"):
        return
    font_name = tc.afm_font_name(metrics_afm)
    embedded = [f for f in tc.pdf_fonts(pdf) if f["name"].split("+")[-1] == font_name]
    kind = "TrueType" if case.kind == "truetype" else "Type 1"
    failures.check(len(embedded) == len(tables) and all(f["embedded"] == "yes" and f["type"] == kind for f in embedded),
                   f"{pdf.name}: {len(embedded)} embedded {kind} fonts {font_name} for {len(tables)} tables: {tc.pdf_fonts(pdf)}")

    pages = tc.proof_pages(pdf)
    if not failures.check(len(pages) == len(tables), f"{pdf.name}: {len(pages)} pages for {len(tables)} tables"):
        return
    dump = arguments[0] == "-d"
    faults, glyphs_read, lines_read, lines_crowded = [], 0, 0, 0
    for table, page in zip(tables, pages):
        title = [case.stem, table["tex_font"][len(case.stem) + 1:] if dump else arguments[-1].upper()]
        if page["title"] != title:
            faults.append(f"{table['tex_font']}: title {page['title']}, expected {title}")
        names = ["" if slot == ".notdef" else slot for slot in table["slots"]]
        for row in range(16):
            for parity in (0, 1):
                expected = [names[16 * row + k] for k in range(parity, 16, 2)]
                # Names of one line that together are wider than their two
                # cells run into each other, and their text cannot be read.
                if any(len(a) + len(b) > 2 * 2 * CELL_CHARACTERS for a, b in zip(expected, expected[1:])):
                    lines_crowded += 1
                    continue
                read = "".join(page["name_lines"].get(row, {}).get(parity, []))
                if read != "".join(expected).replace("_", ""):
                    faults.append(f"{table['tex_font']} row {row:X}0, {'odd' if parity else 'even'} slots: "
                                  f"the names {read!r}, expected {' '.join(expected)!r}")
                lines_read += 1
        for k in range(256):
            name = names[k]
            cell = page["cells"].get(k, {"glyph": "", "name": "", "number": ""})
            if dump and cell["number"] != str(k):
                faults.append(f"{table['tex_font']} slot {k:#04x}: the number {cell['number']!r}")
            if not name and cell["glyph"]:
                faults.append(f"{table['tex_font']} empty slot {k:#04x} shows {cell['glyph']!r}")
            text = unicode_text_of(name) if kind == "Type 1" else None
            if text is not None:
                glyphs_read += 1
                if cell["glyph"] != text:
                    faults.append(f"{table['tex_font']} slot {k:#04x} /{name} shows {cell['glyph']!r}, expected {text!r}")
    failures.check(not faults, f"{pdf.name}: {len(faults)} faults: " + "; ".join(faults[:10]))
    failures.note(f"{pdf.name}: {len(tables)} tables, the names of {lines_read} lines of 8 slots read back "
                  f"({lines_crowded} lines too crowded to read)" + (f", {glyphs_read} glyphs by their text" if kind == "Type 1" else ""))
    if kind == "TrueType":
        check_truetype_glyphs(failures, python, pdf, font, tables, afm_names)


# ---------------------------------------------------------------- the case

def run_case(key, slotwright, work):
    case = CASES[key]
    missing = tc.missing_prerequisites()
    for tool in METRICS_TOOLS[case.kind]:
        if shutil.which(tool) is None:
            missing.append(f"{tool} (Debian package {TOOL_PACKAGES[tool]})")
    if not case.source.is_file():
        missing.append(f"{case.source} (Debian package {case.package})")
    python = fonttools_python()
    if python is None:
        missing.append("fontTools (Debian package python3-fonttools)")
    if missing:
        print("skipped, missing: " + "; ".join(missing))
        return tc.SKIP_STATUS

    failures = tc.Failures(f"font file {case.file_name}")
    work = tc.fresh_directory(Path(work) / key)
    font_dir = tc.fresh_directory(work / "font")
    metrics_dir = tc.fresh_directory(work / "metrics")
    font = font_dir / case.file_name
    if case.nameless:
        status = subprocess.run([python, str(HERE / "truetype_glyphs.py"), "nameless", str(case.source), str(font)]).returncode
        if not failures.check(status == 0 and font.is_file(), f"fontTools made no {font.name}"):
            return failures.exit_status()
    else:
        shutil.copy(case.source, font)
    afm = make_metrics(failures, case, font, metrics_dir)
    if not afm.is_file():
        return failures.exit_status()
    order = glyph_index_order(failures, case, font, metrics_dir) if case.kind != "truetype" else None
    afm_names = check_against_afm_route(failures, case, slotwright, work, font, afm, order, python)

    if case.kind == "truetype":
        type1_font = None
    elif case.kind == "cff":
        type1_font = metrics_dir / f"{case.stem}.pfb"
    elif font.suffix == ".t1":
        # The raw binary form that pdfTeX cannot read, disassembled and
        # assembled again as PFB.
        run_checked(failures, ["t1disasm", font, metrics_dir / f"{case.stem}.raw"], metrics_dir)
        run_checked(failures, ["t1asm", "-b", metrics_dir / f"{case.stem}.raw", metrics_dir / f"{case.stem}.pfb"], metrics_dir)
        type1_font = metrics_dir / f"{case.stem}.pfb"
    else:
        type1_font = font
    for arguments in [["-n", encoding] for encoding in ENCODINGS] + [["-d"]]:
        check_proof(failures, case, slotwright, work, font, afm, type1_font, afm_names, arguments, python)
    return failures.exit_status()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--slotwright", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("case", choices=sorted(CASES))
    arguments = parser.parse_args()
    return run_case(arguments.case, os.path.abspath(arguments.slotwright), arguments.work)


if __name__ == "__main__":
    sys.exit(main())
