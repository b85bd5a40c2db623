"""Helpers shared by the TeX pipeline tests: the real programs that consume
slotwright's output (Ghostscript, afm2tfm, pdfTeX, the poppler tools) are run
on real fonts, and what they say is read back.

Only the Python standard library is used.
"""

import argparse
import html
import os
import re
import shutil
import subprocess
from pathlib import Path

HERE = Path(__file__).resolve().parent

# The fonts the tests use: the URW base 35 fonts of Debian's fonts-urw-base35.
AFM_DIR = Path("/usr/share/fonts/type1/urw-base35")
PFB_DIR = Path("/usr/share/fonts/X11/Type1")

# CTest reads this exit status as "skipped".
SKIP_STATUS = 77

TEX_TOOLS = {
    "gs": "ghostscript",
    "afm2tfm": "texlive-binaries (comes with texlive-base)",
    "pdftex": "texlive-base",
    "pdffonts": "poppler-utils",
    "pdftotext": "poppler-utils",
}
DEBIAN_PACKAGES = "texlive-base ghostscript poppler-utils fonts-urw-base35"


def missing_prerequisites(files=()):
    """What is missing for the TeX tests, as readable lines (empty: nothing)."""
    missing = [f"{tool} (Debian package {package})" for tool, package in TEX_TOOLS.items()
               if shutil.which(tool) is None]
    for path in files:
        if not Path(path).is_file():
            missing.append(f"{path} (Debian package fonts-urw-base35)")
    return missing


class Failures:
    """Collects the faults of one test so that a run reports all of them."""

    def __init__(self, name):
        self.name = name
        self.messages = []

    def check(self, condition, message):
        if not condition:
            self.messages.append(message)
            print(f"FAIL: {message}", flush=True)
        return condition

    def note(self, message):
        print(f"  {message}", flush=True)

    def exit_status(self):
        if self.messages:
            print(f"{self.name}: {len(self.messages)} failure(s)", flush=True)
            return 1
        print(f"{self.name}: passed", flush=True)
        return 0


def run(command, cwd, env=None, timeout=300):
    """Runs a command and returns (status, stdout, stderr) as text."""
    full_env = dict(os.environ)
    if env:
        full_env.update(env)
    result = subprocess.run(command, cwd=cwd, env=full_env, capture_output=True,
                            timeout=timeout, stdin=subprocess.DEVNULL)
    return (result.returncode, result.stdout.decode("utf-8", "replace"), result.stderr.decode("utf-8", "replace"))


def fresh_directory(path):
    path = Path(path)
    if path.exists():
        shutil.rmtree(path)
    path.mkdir(parents=True)
    return path


# ---------------------------------------------------------------- AFM files

def afm_glyph_names(afm_path):
    """The glyph names of the AFM file's character metrics, in file order."""
    names = []
    for line in Path(afm_path).read_text(encoding="latin-1").splitlines():
        if not line.startswith("C "):
            continue
        for field in line.split(";"):
            parts = field.split()
            if len(parts) == 2 and parts[0] == "N":
                names.append(parts[1])
    return names


def afm_font_name(afm_path):
    for line in Path(afm_path).read_text(encoding="latin-1").splitlines():
        if line.startswith("FontName "):
            return line.split(None, 1)[1].strip()
    return None


def add_afm_ligatures(path, ligatures):
    """Gives glyphs of an AFM file "L successor ligature" entries, as many AFM
    files carry them: ligatures = [(glyph, successor, ligature), ...]."""
    lines = Path(path).read_text(encoding="latin-1").splitlines(keepends=True)
    for i, line in enumerate(lines):
        if line.startswith("C "):
            glyph = re.search(r"; N (\S+) ;", line).group(1)
            extra = "".join(f" L {successor} {ligature} ;" for g, successor, ligature in ligatures if g == glyph)
            lines[i] = line.rstrip("\r\n") + extra + line[len(line.rstrip("\r\n")):]
    Path(path).write_text("".join(lines), encoding="latin-1")


def write_afm_without_ligatures(source, target):
    """Copies an AFM file without the "L successor ligature" entries of its
    character metrics, so that every ligature afm2tfm reports afterwards came
    from the encoding file."""
    kept = []
    removed = 0
    for line in Path(source).read_text(encoding="latin-1").splitlines(keepends=True):
        if line.startswith("C "):
            ending = line[len(line.rstrip("\r\n")):]
            fields = line.rstrip("\r\n").split(";")
            keep = [f for f in fields if not (len(f.split()) == 3 and f.split()[0] == "L")]
            removed += len(fields) - len(keep)
            line = ";".join(keep) + ending
        kept.append(line)
    Path(target).write_text("".join(kept), encoding="latin-1")
    return removed


# ---------------------------------------------------------------- .enc files

LIGKERN_LINE = re.compile(r"^% LIGKERN (\S+) (\S+) =: (\S+) ;$")


def ligkern_lines(enc_text):
    """The "% LIGKERN" lines in front of the header, as (first, second,
    result) triples, and the lines there that are not of that form."""
    rules, strays = [], []
    for line in enc_text.split("\n"):
        if line.startswith("/"):
            break
        match = LIGKERN_LINE.match(line)
        if match:
            rules.append(match.groups())
        else:
            strays.append(line)
    return rules, strays


def ghostscript_reading(enc_path):
    """Runs the encoding file in Ghostscript in a dictionary of its own.
    Returns (definitions, problems, transcript): definitions maps each name
    the file defined to its 256 slot names (or to a description of a value
    that is not an array of names)."""
    status, out, err = run(["gs", "-q", "-dNODISPLAY", "-dNOSAFER", "-dBATCH", "-dNOPAUSE",
                            f"-sEncFile={Path(enc_path).name}", str(HERE / "check_enc.ps")],
                           cwd=Path(enc_path).parent)
    definitions, problems = {}, []
    current = None
    for line in out.splitlines():
        if line.startswith("defined /"):
            current = line[len("defined /"):]
            definitions[current] = []
        elif line.startswith("slot ") and current is not None:
            definitions[current].append(line[len("slot "):])
        elif line.startswith("type ") and current is not None:
            definitions[current] = line
        elif line.startswith("problem: "):
            problems.append(line[len("problem: "):])
    if status != 0 or not out.rstrip().endswith("end"):
        problems.append(f"Ghostscript ended with status {status}: {err.strip()}")
    return definitions, problems, out + err


def check_encoding_file(failures, enc_path, header_name, afm_names):
    """Ghostscript must read the file as one array of 256 names under the
    header's name and leave nothing else behind; every slot names .notdef or
    a glyph of the font. Returns the slot names Ghostscript saw."""
    definitions, problems, transcript = ghostscript_reading(enc_path)
    name = Path(enc_path).name
    failures.check(not problems, f"{name}: Ghostscript: {'; '.join(problems)}")
    failures.check(list(definitions) == [header_name],
                   f"{name}: defines {sorted(definitions)} instead of exactly /{header_name}")
    vector = definitions.get(header_name)
    if not isinstance(vector, list):
        failures.check(False, f"{name}: /{header_name} is not an array of names ({vector})")
        return None
    failures.check(len(vector) == 256, f"{name}: /{header_name} has {len(vector)} elements, not 256")
    strangers = sorted(set(vector) - set(afm_names) - {".notdef"})
    failures.check(not strangers, f"{name}: slots name glyphs the font does not have: {strangers[:10]}")
    failures.note(f"{name}: Ghostscript reads /{header_name}, {len(vector)} names, "
                  f"{vector.count('.notdef')} of them .notdef")
    return vector


# ---------------------------------------------------------------- afm2tfm

def _balanced_block(text, start):
    depth = 0
    for i in range(start, len(text)):
        if text[i] == "(":
            depth += 1
        elif text[i] == ")":
            depth -= 1
            if depth == 0:
                return text[start:i + 1]
    return text[start:]


def vpl_ligatures(vpl_text):
    """The ligatures of a property list written with afm2tfm -O, as a map
    (left code, right code) -> result code."""
    start = vpl_text.find("(LIGTABLE")
    if start < 0:
        return {}
    block = _balanced_block(vpl_text, start)[len("(LIGTABLE"):]
    ligatures = {}
    labels, in_program = [], False
    for match in re.finditer(r"\(([A-Z/>]+)((?:\s+[^()\s]+)*)\s*\)", block):
        keyword, arguments = match.group(1), match.group(2).split()
        if keyword == "LABEL":
            if in_program:
                labels, in_program = [], False
            if arguments[:1] == ["O"]:
                labels.append(int(arguments[1], 8))
        elif keyword == "STOP":
            labels, in_program = [], False
        elif keyword in ("LIG", "/LIG", "LIG/", "/LIG/", "LIG/>", "/LIG>", "/LIG/>", "/LIG/>>"):
            in_program = True
            if len(arguments) == 4 and arguments[0] == "O" and arguments[2] == "O":
                for label in labels:
                    ligatures[(label, int(arguments[1], 8))] = int(arguments[3], 8)
        elif keyword in ("KRN", "SKIP"):
            in_program = True
    return ligatures


def vpl_kerns(pl_text):
    """The kerns of a property list's LIGTABLE (tftopl or afm2tfm with octal
    codes), as a map (left code, right code) -> kern in design sizes; the
    CHARACTER comments that repeat them are not read. A program runs on
    to its STOP, through the labels of others that begin within it (as
    Computer Modern's A runs into L's kerns); the first instruction for a
    pair counts. SKIP instructions are not followed."""
    start = pl_text.find("(LIGTABLE")
    if start < 0:
        return {}
    block = _balanced_block(pl_text, start)[len("(LIGTABLE"):]
    kerns = {}
    labels = []
    for match in re.finditer(r"\(([A-Z/>]+)((?:\s+[^()\s]+)*)\s*\)", block):
        keyword, arguments = match.group(1), match.group(2).split()
        if keyword == "LABEL":
            if arguments[:1] == ["O"]:
                labels.append(int(arguments[1], 8))
        elif keyword == "STOP":
            labels = []
        elif keyword == "KRN" and len(arguments) == 4 and arguments[0] == "O" and arguments[2] == "R":
            for label in labels:
                kerns.setdefault((label, int(arguments[1], 8)), float(arguments[3]))
    return kerns


def afm2tfm_ligatures(failures, workdir, afm_name, enc_name, base):
    """The ligatures of the virtual property list that afm2tfm -T makes."""
    status, out, err = run(["afm2tfm", f"./{afm_name}", "-T", f"./{enc_name}", "-O",
                            "-v", f"{base}.vpl", f"{base}-raw.tfm"], cwd=workdir)
    if not failures.check(status == 0, f"afm2tfm ./{afm_name} -T ./{enc_name} failed with status {status}: {err.strip()}"):
        return {}
    return vpl_ligatures((Path(workdir) / f"{base}.vpl").read_text(encoding="latin-1"))


def foreign_ligatures(ligatures, rules, slots):
    """The ligatures that none of the rules asks for."""
    ours = {(a, b) for first, second, _ in rules for a in slots.get(first, []) for b in slots.get(second, [])}
    return sorted(pair for pair in ligatures if pair not in ours)


def check_ligatures_reach_afm2tfm(failures, workdir, afm_path, enc_path, vector, expected_rules):
    """afm2tfm reads the "% LIGKERN" lines of the encoding given with -T; with
    an AFM copy stripped of its own ligatures, the virtual property list must
    hold exactly the ligatures of our lines. Returns the number of ligature
    entries the AFM had itself and those that afm2tfm makes from the whole
    AFM file but that no line of ours asks for."""
    name = Path(enc_path).name
    rules, strays = ligkern_lines(Path(enc_path).read_text(encoding="latin-1"))
    failures.check(not strays, f"{name}: lines in front of the header that are not ligature lines: {strays}")
    if expected_rules is not None:
        failures.check(rules == expected_rules,
                       f"{name}: ligature lines {rules}, expected {expected_rules}")
    stripped = Path(workdir) / "noligs.afm"
    removed = write_afm_without_ligatures(afm_path, stripped)
    base = Path(enc_path).stem
    ligatures = afm2tfm_ligatures(failures, workdir, stripped.name, name, f"{base}-ligs")
    slots = {}
    for code, glyph in enumerate(vector or []):
        slots.setdefault(glyph, []).append(code)
    for first, second, result in rules:
        pairs = [(a, b) for a in slots.get(first, []) for b in slots.get(second, [])]
        failures.check(pairs, f"{name}: the ligature line {first} {second} =: {result} names glyphs outside the encoding")
        for pair in pairs:
            got = ligatures.get(pair)
            failures.check(got in slots.get(result, []),
                           f"{name}: afm2tfm has no ligature {first} {second} =: {result} "
                           f"for codes {pair[0]:#04x} {pair[1]:#04x} (got {got})")
    if rules:
        foreign = foreign_ligatures(ligatures, rules, slots)
        failures.check(not foreign,
                       f"{name}: afm2tfm made ligatures that no line of ours asks for: "
                       + ", ".join(f"{vector[a]} {vector[b]} =: {vector[ligatures[(a, b)]]}" for a, b in foreign[:8]))
    failures.note(f"{name}: afm2tfm -T turned {len(rules)} ligature lines into {len(ligatures)} ligatures "
                  f"({removed} ligatures of the AFM itself left out)")
    whole = afm2tfm_ligatures(failures, workdir, Path(afm_path).name, name, f"{base}-afm-ligs")
    return removed, [f"{vector[a]} {vector[b]} =: {vector[whole[(a, b)]]}"
                     for a, b in foreign_ligatures(whole, rules, slots)]


def build_tfm(failures, workdir, afm_name, enc_name, tfm_name):
    status, out, err = run(["afm2tfm", f"./{afm_name}", "-p", f"./{enc_name}", tfm_name], cwd=workdir)
    failures.check(status == 0 and (Path(workdir) / tfm_name).is_file(),
                   f"afm2tfm ./{afm_name} -p ./{enc_name} {tfm_name} failed with status {status}: {err.strip()}")


# ---------------------------------------------------------------- pdfTeX

MAP_LINE = re.compile(r"\\pdfmapline\{\+(\S+) <(\S+) <(\S+)\}")


def map_lines(tex_text):
    """The (TeX font, encoding file, font file) triples of the proof's map lines."""
    return MAP_LINE.findall(tex_text)


LOST_CHARACTER = re.compile(rb"^Missing character: There is no (\^\^[0-9a-f]{2}|\^\^[\x00-\xff]|[\x00-\xff]) in font (\S+?)!$",
                            re.MULTILINE)


def _character_code(printed):
    if len(printed) == 4 and printed.startswith(b"^^"):
        return int(printed[2:], 16)
    if len(printed) == 3 and printed.startswith(b"^^"):
        return printed[2] ^ 0x40
    return printed[0]


def compile_proof(workdir, tex_name):
    """Runs pdfTeX on the proof document with \\tracinglostchars set, so that
    every character the font lacks is logged. Returns (status, console, log
    bytes)."""
    status, out, err = run(["pdftex", "-interaction=nonstopmode", f"\\tracinglostchars=1 \\input {tex_name}"],
                           cwd=workdir, env={"max_print_line": "100000", "error_line": "254",
                                             "half_error_line": "238"})
    log_path = Path(workdir) / (Path(tex_name).stem + ".log")
    log = log_path.read_bytes() if log_path.is_file() else b""
    return status, out + err, log


def log_errors(log):
    return [line.decode("latin-1") for line in log.splitlines() if line.startswith(b"!")]


def log_warnings(log):
    return [line.decode("latin-1") for line in log.splitlines()
            if re.search(rb"(?i)warning|overfull|underfull", line)]


def lost_characters(log):
    """(font, code) of every "Missing character" line of the log."""
    return [(font.decode("latin-1"), _character_code(printed)) for printed, font in LOST_CHARACTER.findall(log)]


# ---------------------------------------------------------------- the PDF

def pdf_fonts(pdf_path, pages=()):
    """The fonts pdffonts lists, of the whole file or of the pages (first, last)."""
    limits = ["-f", str(pages[0]), "-l", str(pages[1])] if pages else []
    status, out, err = run(["pdffonts"] + limits + [str(pdf_path)], cwd=Path(pdf_path).parent)
    fonts = []
    for line in out.splitlines()[2:]:
        parts = line.split()
        if len(parts) >= 7:
            # name type... encoding emb sub uni object ID
            fonts.append({"name": parts[0], "type": " ".join(parts[1:-6]), "encoding": parts[-6],
                          "embedded": parts[-5], "subset": parts[-4]})
    return fonts


WORD = re.compile(r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">(.*?)</word>')

CELL_WIDTH = 72 / 2.54           # the proof's cells are 1 cm wide
ROW_HEAD_WIDTH = 40 * 72 / 72.27  # and its row heads 40 TeX points


def proof_pages(pdf_path):
    """Reads the text of every page of a proof PDF with its positions and
    sorts it into the proof table's cells. Returns one dict per page:
    title (list of words), rows (the row heads read), cells: {slot:
    {"glyph": text, "name": text, "number": text}}, and name_lines: {row
    (0 to 15): {0: words, 1: words}}, the words of the names of the row's
    even and odd slots, which stand on lines of their own, in the order
    they stand. A name wider than its cell runs into the cells beside it,
    and one with "_" falls apart into words, so that its pieces may be
    counted to another cell; the line of all its row's even or odd slots
    holds it whole."""
    status, out, err = run(["pdftotext", "-bbox", str(pdf_path), "-"], cwd=Path(pdf_path).parent)
    pages = []
    for page_text in out.split("<page ")[1:]:
        words = [(float(a), float(b), float(c), float(d), html.unescape(t))
                 for a, b, c, d, t in WORD.findall(page_text)]
        heads = sorted((w for w in words if re.fullmatch(r"[0-9A-F]0", w[4]) and w[3] - w[1] > 20),
                       key=lambda w: w[1])
        page = {"title": [], "rows": [w[4] for w in heads], "cells": {}, "name_lines": {}}
        pages.append(page)
        if not heads:
            page["title"] = [w[4] for w in words]
            continue
        # Row heads are set in cmtt at 36 pt, names at 6 pt, numbers at 7 pt:
        # their words are as high as their sizes say. A glyph's word is as
        # high as its font's ascent and descent make it, which is far from
        # both for any font seen so far, though not always larger.
        head_height = heads[0][3] - heads[0][1]
        name_height, number_height, tolerance = head_height * 6 / 36, head_height * 7 / 36, head_height * 0.25 / 36
        column_heads = [w for w in words if w[4] == "0123456789ABCDEF" or
                        (len(w[4]) == 1 and w[3] - w[1] > 20 and w[3] <= heads[0][1])]
        table_top = min((w[3] for w in column_heads), default=heads[0][1] - 10)
        page["title"] = [w[4] for w in words if w[3] < table_top - 10 and w not in column_heads]
        left = heads[0][0]
        bounds = [table_top] + [h[3] + 2.5 for h in heads]
        for xmin, ymin, xmax, ymax, text in words:
            centre_y, centre_x = (ymin + ymax) / 2, (xmin + xmax) / 2
            height = ymax - ymin
            if height > 20:
                continue
            row = next((r for r in range(len(heads)) if bounds[r] < centre_y <= bounds[r + 1]), None)
            column = (centre_x - left - ROW_HEAD_WIDTH) / CELL_WIDTH
            if row is None:
                continue
            kind = ("name" if abs(height - name_height) <= tolerance else
                    "number" if abs(height - number_height) <= tolerance else "glyph")
            if 0 <= column < 16:
                slot = int(heads[row][4][0], 16) * 16 + int(column)
                cell = page["cells"].setdefault(slot, {"glyph": "", "name": "", "number": ""})
                cell[kind] += text
            # A long name of the first or last column reaches beyond the table.
            if kind == "name" and -2 <= column < 18:
                # The names of odd slots stand a line (7 pt) above those of
                # even slots, whose words end 8 pt above the row head's.
                odd = ymax < heads[row][3] - 11.3
                lines = page["name_lines"].setdefault(int(heads[row][4][0], 16), {0: [], 1: []})
                lines[1 if odd else 0].append((xmin, text))
    for page in pages:
        for lines in page["name_lines"].values():
            for parity in (0, 1):
                lines[parity] = [text for _, text in sorted(lines[parity])]
    return pages


# What a dry run may list and the install not write: the variant fonts (and
# the .fd files of their NFSS families, and the copies of their raw TFMs)
# that the fonts' substitutions could make; the install writes those that
# hold glyphs of their own.
MAYBE_VARIANT = re.compile(r"-(?:(?:sc|lf|osf|tlf|tosf)(?:-sc)?|sw|sup|inf|titl|c2sc)(?:-raw\d*)?\.(?:enc|tfm|vf|fd)$")
# What the install may write and a dry run not list: copies of a raw TFM
# (NAME-raw1.tfm) for glyph names that clash as pdfTeX reads them, which
# only the encoding files show.
RAW_COPY = re.compile(r"-raw\d+\.tfm$")


def dry_run_differences(planned, written):
    """(files a dry run listed that the install did not write, files it
    wrote that the dry run did not list), but for what a dry run cannot
    know."""
    planned, written = set(planned), set(written)
    return (sorted(f for f in planned - written if not MAYBE_VARIANT.search(f)),
            sorted(f for f in written - planned if not RAW_COPY.search(f)))


def installer_case_arguments(description, cases):
    """The command line of a test of the installer: --installer, --slotwright
    (both made absolute), --work and the case."""
    parser = argparse.ArgumentParser(description=description)
    parser.add_argument("--installer", required=True)
    parser.add_argument("--slotwright", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("case", choices=sorted(cases))
    arguments = parser.parse_args()
    arguments.installer = os.path.abspath(arguments.installer)
    arguments.slotwright = os.path.abspath(arguments.slotwright)
    return arguments
