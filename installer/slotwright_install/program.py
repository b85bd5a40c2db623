"""slotwright itself: where it is found, and the only code that runs it or
reads what it writes (its encoding list, its coverage report, its .enc)."""

import os
import re
import shutil
import sys
from collections.abc import Sequence
from dataclasses import dataclass
from pathlib import Path
from typing import NamedTuple

from .status import InstallError, SLOTWRIGHT_FAILED
from .tools import run_tool, start_tool


def parse_coverage(text):
    """encoding -> (slots, font, lookalike, empty) of slotwright's
    --coverage=tsv summary, read by the header's column names."""
    lines = [line for line in text.splitlines()]
    if not lines:
        raise ValueError("no header line")
    header = lines[0].split("\t")
    wanted = ("encoding", "slots", "font", "lookalike", "empty")
    missing = [name for name in wanted if name not in header]
    if missing:
        raise ValueError(f"the header lacks the columns {', '.join(missing)}")
    columns = {name: header.index(name) for name in wanted}
    rows = {}
    for line in lines[1:]:
        if not line.strip():
            break
        cells = line.split("\t")
        if len(cells) != len(header):
            break
        try:
            slots, font, lookalike, empty = (int(cells[columns[name]]) for name in wanted[1:])
        except ValueError:
            raise ValueError(f"not a number in the line {line!r}") from None
        if font + lookalike + empty != slots or min(slots, font, lookalike, empty) < 0:
            raise ValueError(f"the counts do not add up in the line {line!r}")
        rows[cells[columns["encoding"]].upper()] = (slots, font, lookalike, empty)
    if not rows:
        raise ValueError("no encoding lines")
    return rows


def find_slotwright():
    """The slotwright given in SLOTWRIGHT, the one installed beside this
    command, the one built in this source tree, or the one on the path."""
    given = os.environ.get("SLOTWRIGHT")
    if given:
        return given
    command = Path(os.path.realpath(sys.argv[0])).parent
    package = Path(os.path.realpath(__file__)).parent
    # Installed, the package is in PREFIX/share/slotwright/python; in the
    # source tree it is in installer/, beside build/.
    for candidate in (command / "slotwright", package.parents[3] / "bin" / "slotwright",
                      command.parent / "build" / "slotwright", package.parents[1] / "build" / "slotwright"):
        if candidate.is_file() and os.access(candidate, os.X_OK):
            return str(candidate)
    return shutil.which("slotwright")


def read_vector(enc_text):
    """The header name and the 256 glyph names of an encoding file."""
    name, names, started = None, [], False
    for line in enc_text.splitlines():
        if not started:
            match = re.match(r"^/(\S+)\s*\[", line)
            if match:
                name, started = match.group(1), True
            continue
        if line.startswith("]"):
            break
        names.extend(token[1:] for token in line.split() if token.startswith("/"))
    return name, names


def supported_encodings(slotwright, cwd):
    """The encodings the program knows, in the order of its usage text."""
    command = [slotwright, "--list-encodings"]
    out, _ = run_tool("slotwright", command, cwd, SLOTWRIGHT_FAILED, "on --list-encodings")
    names = [line.strip().upper() for line in out.splitlines() if line.strip()]
    if not names:
        raise InstallError(SLOTWRIGHT_FAILED, "slotwright --list-encodings lists no encodings",
                           [f"command: {' '.join(command)}"])
    return names


def coverage_report(slotwright, font, cwd, label):
    """The rows of slotwright's --coverage=tsv report of `font` (a name in
    `cwd`); InstallError when it cannot run, ValueError when its report
    cannot be read."""
    return CoverageRun(slotwright, font, cwd, label).rows()


class CoverageRun:
    """slotwright's --coverage=tsv report of `font` (a name in `cwd`), run
    beside the installer until `rows` waits for it; InstallError when it
    cannot run (from the start or from rows), ValueError from rows when its
    report cannot be read."""

    def __init__(self, slotwright, font, cwd, label):
        self.command = [slotwright, font, "--coverage=tsv"]
        self.run = start_tool("slotwright", self.command, cwd, SLOTWRIGHT_FAILED,
                              f"on the coverage report of {label}")

    def rows(self):
        out, _ = self.run.result()
        return parse_coverage(out)

    def end(self):
        self.run.end()


def encoding_vector(slotwright, font, encoding, cwd, enc_name, label):
    """Runs slotwright on `font` (a name in `cwd`) in `encoding`: the path
    of the .enc it writes, its header name and its 256 glyph names."""
    run_tool("slotwright", [slotwright, font, "-n", encoding.lower()], cwd, SLOTWRIGHT_FAILED,
             f"on {label} in {encoding}")
    enc_path = cwd / enc_name
    if not enc_path.is_file():
        raise InstallError(SLOTWRIGHT_FAILED, f"slotwright wrote no {enc_path.name} for {label}")
    vector_name, vector = read_vector(enc_path.read_text(encoding="latin-1"))
    if vector_name is None or len(vector) != 256:
        raise InstallError(SLOTWRIGHT_FAILED, f"{enc_path.name}: not an encoding vector of 256 names")
    return enc_path, vector_name, vector


# A font of one glyph, .notdef: slotwright's report of an encoding then lists
# every slot of the encoding's table as missing, each with the code point it
# stands for.
NO_GLYPHS_AFM = Path(__file__).resolve().parent / "no-glyphs.afm"


@dataclass(frozen=True)
class SlotRow:
    code: int            # the code point the encoding's table puts in the slot
    source: str          # "missing" or "lookalike"
    glyph: str = None    # the look-alike's glyph
    glyph_code: int = None


def _code_point(cell):
    if not re.fullmatch(r"U\+[0-9A-F]{4,6}", cell) or int(cell[2:], 16) > 0x10FFFF:
        raise ValueError(f"{cell!r} is no code point")
    return int(cell[2:], 16)


def parse_slot_rows(text):
    """slot -> SlotRow of slotwright's --coverage=tsv -n report of one
    encoding: the slots the font's own glyphs do not fill, read by the
    second header's column names."""
    lines = text.splitlines()
    start = next((i for i, line in enumerate(lines) if line.startswith("slot\t")), None)
    if start is None:
        raise ValueError("no header line of slots")
    header = lines[start].split("\t")
    wanted = ("slot", "code", "source", "glyph", "glyph_code")
    missing = [name for name in wanted if name not in header]
    if missing:
        raise ValueError(f"the header lacks the columns {', '.join(missing)}")
    columns = {name: header.index(name) for name in wanted}
    rows = {}
    for line in lines[start + 1:]:
        cells = line.split("\t")
        if len(cells) != len(header):
            raise ValueError(f"the line {line!r} has {len(cells)} cells, not {len(header)}")
        slot_cell, source = cells[columns["slot"]], cells[columns["source"]]
        if not re.fullmatch(r"0x[0-9A-F]{2}", slot_cell) or source not in ("missing", "lookalike"):
            raise ValueError(f"no slot line: {line!r}")
        slot = int(slot_cell, 16)
        if slot in rows:
            raise ValueError(f"slot {slot_cell} is listed twice")
        if source == "lookalike":
            glyph, glyph_code = cells[columns["glyph"]], _code_point(cells[columns["glyph_code"]])
            if not glyph:
                raise ValueError(f"a look-alike without a glyph: {line!r}")
        else:
            glyph, glyph_code = None, None
        rows[slot] = SlotRow(_code_point(cells[columns["code"]]), source, glyph, glyph_code)
    return rows


def slot_rows(slotwright, font, encoding, cwd, label):
    """The slots of `encoding` that `font` (a name in `cwd`) does not fill
    with its own glyphs, as slotwright reports them; writes no file."""
    command = [slotwright, font, "-n", encoding.lower(), "--coverage=tsv"]
    out, _ = run_tool("slotwright", command, cwd, SLOTWRIGHT_FAILED, f"on the coverage of {label} in {encoding}")
    try:
        return parse_slot_rows(out)
    except ValueError as error:
        raise InstallError(SLOTWRIGHT_FAILED, f"slotwright's report of {label} in {encoding} cannot be read: "
                           f"{error}", [f"command: {' '.join(command)}"]) from None


def slot_codes(slotwright, encoding, cwd):
    """slot -> the code point slotwright's table of `encoding` puts there,
    for every slot the table fills."""
    rows = slot_rows(slotwright, str(NO_GLYPHS_AFM), encoding, cwd, "a font without glyphs")
    return {slot: row.code for slot, row in rows.items()}


def parse_slot_coverage(text):
    """slot -> (source, glyph code) of the slot lines of slotwright's
    --coverage=tsv -n report: the slots the font leaves empty ("missing",
    code None) or fills with a look-alike ("lookalike", the code point of
    the glyph standing in). Every slot not listed holds the font's own
    glyph."""
    return {slot: (row.source, row.glyph_code) for slot, row in parse_slot_rows(text).items()}


def slot_coverage(slotwright, font, encoding, cwd, label):
    """slotwright's --coverage=tsv report of `font` (a name in `cwd`) in one
    encoding, slot by slot: (summary row, parse_slot_coverage's slots);
    InstallError when it cannot run, ValueError when its report cannot be
    read."""
    command = [slotwright, font, "--coverage=tsv", "-n", encoding.lower()]
    out, _ = run_tool("slotwright", command, cwd, SLOTWRIGHT_FAILED, f"on the coverage report of {label} in {encoding}")
    rows = parse_coverage(out)
    if encoding.upper() not in rows:
        raise ValueError(f"no line of {encoding}")
    return rows[encoding.upper()], parse_slot_coverage(out)


def slots_not_own(slotwright, font, encoding, cwd, label):
    """The slots of `encoding` that `font` (a name in `cwd`) leaves empty or
    fills with a look-alike, by slotwright's slot-by-slot --coverage=tsv."""
    return set(slot_rows(slotwright, font, encoding, cwd, label))
# The columns of slotwright's --glyph-metrics report read here.
GLYPH_METRICS_COLUMNS = ("glyph", "name", "advance", "x_min", "y_min", "x_max", "y_max")


class GlyphRow(NamedTuple):
    """One glyph of slotwright's --glyph-metrics report, in font units:
    advance None for a glyph whose data cannot be read, box None for one
    without an outline. (A tuple: a font has thousands.)"""
    name: str
    advance: float = None
    box: tuple = None


def _glyph_metrics_cells(text):
    """The header of slotwright's --glyph-metrics report and the cells of
    each of its lines; ValueError where a column is missing or a line has
    other cells than the header."""
    lines = text.split("\n")
    header = lines[0].split("\t")
    missing = [name for name in GLYPH_METRICS_COLUMNS if name not in header]
    if missing:
        raise ValueError(f"the header lacks the columns {', '.join(missing)}")
    width = len(header)
    rows = []
    for line in lines[1:]:
        if not line:
            continue
        cells = line.split("\t")
        if len(cells) != width:
            raise ValueError(f"the line {line[:80]!r} has {len(cells)} cells, not {width}")
        rows.append(cells)
    if not rows:
        raise ValueError("no glyph lines")
    return header, rows


def parse_glyph_metrics(text):
    """The glyphs of slotwright's --glyph-metrics report in glyph index
    order, read by the header's column names; ".notdef" for a glyph whose
    name cannot stand in an encoding file (the report leaves it empty, as
    no slot ever holds it). ValueError where the report cannot be read."""
    header, lines = _glyph_metrics_cells(text)
    i_index, i_name, i_advance, i_x0, i_y0, i_x1, i_y1 = (header.index(name) for name in GLYPH_METRICS_COLUMNS)
    rows = []
    for cells in lines:
        if cells[i_index] != str(len(rows)):
            raise ValueError(f"glyph {cells[i_index]!r} where glyph {len(rows)} is due")
        advance, box = cells[i_advance], None
        try:
            advance = float(advance) if advance else None
            if advance is not None and cells[i_x0]:
                box = (float(cells[i_x0]), float(cells[i_y0]), float(cells[i_x1]), float(cells[i_y1]))
        except ValueError:
            raise ValueError(f"not a number in the line {chr(9).join(cells)[:80]!r}") from None
        if box is not None and (box[0] > box[2] or box[1] > box[3]):
            raise ValueError(f"the box of glyph {cells[i_index]} is upside down")
        rows.append(GlyphRow(cells[i_name] or ".notdef", advance, box))
    return rows


def glyph_report_names(text):
    """The names of slotwright's --glyph-metrics report alone, in glyph
    index order, as parse_glyph_metrics gives them; ValueError where the
    header or a line's cells are wrong (the numbers are read later)."""
    header, lines = _glyph_metrics_cells(text)
    at = header.index("name")
    return [cells[at] or ".notdef" for cells in lines]


class GlyphReport(Sequence):
    """slotwright's --glyph-metrics rows of one font: its names read at
    once, its numbers when a row is first asked for (in the process that
    converts the font); InstallError where they cannot be read."""

    def __init__(self, text, label, command):
        self.names = glyph_report_names(text)
        self.text, self.label, self.command, self._rows = text, label, command, None

    def _parsed(self):
        if self._rows is None:
            try:
                self._rows = parse_glyph_metrics(self.text)
            except ValueError as error:
                raise cannot_read_glyph_metrics(self.label, error, self.command) from None
            self.text = None
        return self._rows

    def __getitem__(self, index):
        return self._parsed()[index]

    def __len__(self):
        return len(self.names)

    def __iter__(self):
        return iter(self._parsed())


def cannot_read_glyph_metrics(label, error, command):
    return InstallError(SLOTWRIGHT_FAILED, f"slotwright's glyph metrics of {label} cannot be read: {error}",
                        [f"command: {' '.join(command)}"])


class GlyphMetricsRun:
    """slotwright's --glyph-metrics report of `font` (a name in `cwd`), run
    beside the installer until `rows` waits for it."""

    def __init__(self, slotwright, font, cwd, label):
        self.label = label
        self.command = [slotwright, font, "--glyph-metrics"]
        self.run = start_tool("slotwright", self.command, cwd, SLOTWRIGHT_FAILED,
                              f"on the glyph metrics of {label}")

    def rows(self):
        """The report as a GlyphReport."""
        out, _ = self.run.result()
        try:
            return GlyphReport(out, self.label, self.command)
        except ValueError as error:
            raise cannot_read_glyph_metrics(self.label, error, self.command) from None

    def end(self):
        self.run.end()
