"""The text a reader copies from an install's fonts: the characters of
every slot of every encoding (from slotwright's table), the copies of raw
TFMs that glyphs standing for more than one character need, the ToUnicode
lines of each encoding's .fd file and what the run says of them."""

import os
import threading
from pathlib import Path

from .encodings import parse_encoding_list
from .latex import shape_order
from .names import printable, raw_font_name
from .program import slot_codes, slot_rows
from .status import InstallError
from .tounicode import copy_names, fd_block, raw_font_count, raw_font_plan, read_glyph_list, slot_texts


def encoding_texts(slotwright, encodings, cwd):
    """encoding -> {slot: the text it stands for}, from slotwright's table."""
    return {encoding: slot_texts(slot_codes(slotwright, encoding, cwd)) for encoding in encodings}


class EncodingTextsAhead:
    """encoding_texts of the encodings a run is likely to make, from
    slotwright's tables read in the background while the fonts are read;
    result() gives those of the encodings chosen, reading the others then."""

    def __init__(self, slotwright, likely, cwd):
        self.slotwright, self.cwd, self.texts = slotwright, cwd, {}
        self._thread = threading.Thread(target=self._read_quietly, args=(list(likely),), daemon=True)
        self._thread.start()

    def _read_quietly(self, encodings):
        for encoding in encodings:
            try:
                self.texts[encoding] = slot_texts(slot_codes(self.slotwright, encoding, self.cwd))
            except Exception:
                pass   # read again in the foreground if chosen, where a failure is said

    def result(self, encodings):
        self._thread.join()
        return {encoding: self.texts[encoding] if encoding in self.texts
                else encoding_texts(self.slotwright, [encoding], self.cwd)[encoding] for encoding in encodings}


def likely_encodings(named, known):
    """The encodings a run will make before its fonts are read: those named
    with -e (where they parse), TS1 with T1; T1 and TS1 where none is named."""
    try:
        encodings = parse_encoding_list(named, known) if named is not None else ["T1"]
    except InstallError:
        return []
    if "T1" in encodings and "TS1" not in encodings:
        encodings.append("TS1")
    return [encoding for encoding in encodings if encoding in known]


def glyph_list(path):
    """What pdfTeX knows of glyph names in every LaTeX document: the lines
    of glyphtounicode.tex at `path` (as kpsewhich gives it), else nothing."""
    if not isinstance(path, (bytes, str)) or not path:
        return {}
    try:
        return read_glyph_list(Path(os.fsdecode(path)).read_text(encoding="latin-1"))
    except OSError:
        return {}


class GlyphListAhead:
    """glyph_list of the glyphtounicode.tex that `find` (name -> path, or
    None) finds, read in the background from the start of a run: it needs
    no font."""

    def __init__(self, find):
        self.find, self.texts = find, None
        self._thread = threading.Thread(target=self._read_quietly, daemon=True)
        self._thread.start()

    def _read(self):
        return glyph_list(self.find("glyphtounicode.tex"))

    def _read_quietly(self):
        try:
            self.texts = self._read()
        except Exception:
            self.texts = None   # read again in the foreground, where a failure is seen

    def result(self):
        self._thread.join()
        if self.texts is None:
            self.texts = self._read()
        return self.texts


def planned_copies(slotwright, family, encodings):
    """(member base, encoding) -> the names of the copies of its raw TFM
    that an install would make for look-alikes, from slotwright's reports
    alone: a dry run writes no encoding file, so the glyph names whose
    parts would clash are not seen."""
    copies = {}
    for encoding in encodings:
        codes = slot_codes(slotwright, encoding, Path("/"))
        texts = slot_texts(codes)
        for member in family.members:
            if encoding in member.stand_ins:
                continue
            font = str((member.afm_path if member.afm_path is not None else member.font_path).absolute())
            rows = slot_rows(slotwright, font, encoding, Path("/"), member.label)
            names = copy_names(raw_font_name(member, encoding), raw_font_count(rows, codes, texts))
            if names:
                copies[(member.base, encoding)] = names
    return copies


def font_plan(member, encoding, vector, texts, generic):
    """The RawFontPlan of one font in one encoding and the names of the
    copies of its raw TFM."""
    plan = raw_font_plan(vector, texts[encoding], generic)
    return plan, copy_names(raw_font_name(member, encoding), len(plan.texts))


def raw_font_plans(family, encodings, vectors, texts, generic):
    """The RawFontPlan of each font in each encoding, as its fonts are made,
    and the names of the copies of the raw TFMs."""
    plans, copies = {}, {}
    for member in family.members:
        for encoding in encodings:
            if encoding in member.stand_ins:
                continue   # another shape stands in: no font of it
            plan, names = font_plan(member, encoding, vectors[(member.base, encoding)], texts, generic)
            plans[(member.base, encoding)] = plan
            if names:
                copies[(member.base, encoding)] = names
    return plans, copies


def fd_tounicode(family, encoding, plans, copies, extra=()):
    """The ToUnicode lines of every raw font of the encoding, for its .fd
    file, and the line the run says of the glyphs left out (or None);
    extra: further (raw TFM name, {glyph: text}) the .fd's fonts set."""
    raw_fonts = []
    for member in sorted(family.members, key=lambda m: shape_order((m.series, m.shape)) + (m.base,)):
        if encoding in member.stand_ins:
            continue
        names = [raw_font_name(member, encoding), *copies.get((member.base, encoding), ())]
        raw_fonts += zip(names, plans[(member.base, encoding)].texts)
    block = fd_block(raw_fonts + list(extra))
    said = None
    if block.skipped:
        shown = ", ".join(printable(s.glyph, 40) for s in block.skipped[:5])
        said = (f"  {encoding}: {len(block.skipped)} glyphs get no text of their own in PDF files, their names "
                f"being unfit for a ToUnicode line: {shown}{' ...' if len(block.skipped) > 5 else ''}")
    return block.tex, said


def summary_lines(family, copies):
    """Where the text of the slots is, and the copies of raw TFMs made for
    glyphs that stand for more than one character."""
    lines = [f"  text: the .fd files give pdfTeX the characters of every slot (ToUnicode), turned on by "
             f"{family.name}.sty unless it is loaded with the option notounicode"]
    for (base, encoding), names in sorted(copies.items()):
        lines.append(f"  {base} in {encoding}: {len(names)} more raw font{'s' if len(names) != 1 else ''} "
                     f"({', '.join(names)}), a copy of the raw TFM for glyphs that also stand for another "
                     "character")
    return lines
