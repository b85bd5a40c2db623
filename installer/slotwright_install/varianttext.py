"""The text a reader copies from the fonts an install sets besides its base
raw fonts: the variant raw fonts (small caps, figure styles, superiors,
swashes) and TeX Live's TS1 fonts that fill the symbols a font lacks.

A variant slot stands for what the encoding's slot stands for, whatever
its glyph is called (a.sc in slot 0x61 is "a", one.osf in 0x31 is "1",
one.sups is the "1" typed in \\textsu{1}): its raw font gets its own
ToUnicode lines, made as the base's are, with copies of its raw TFM where
a glyph stands for more than one character. The lines go into each .fd
file whose shapes set that variant font.

A filling font is one of TeX Live's, named by its own map line and its own
encoding file: its lines give the glyphs of the slots the virtual fonts
set from it the text of TS1's slot, and only where no other glyph of the
font then reads as something else than its own TS1 text.
"""

import os
import re
from dataclasses import dataclass, field

from . import enc as encfile
from . import nfss, ts1fill
from .latex import shape_order
from .names import fd_file_name
from .tools import kpsewhich_paths
from .tounicode import _reads, copy_names, glyph_parts, raw_font_plan
from .variants import variant_raw_name

# The largest encoding file of TeX Live's read for a filling font.
ENC_READ_LIMIT = 1 << 20


# ---------------------------------------------------------------- variants

def variant_font_plan(member, encoding, key, slots, texts, generic):
    """The RawFontPlan of one variant font and the names of the copies of
    its raw TFM: texts is encoding -> {slot: text}, as for the base."""
    plan = raw_font_plan(slots, texts[encoding], generic)
    return plan, copy_names(variant_raw_name(member, encoding, key), len(plan.texts))


def variant_plans(family, variants, texts, generic):
    """(plans, copies) of every variant font made: (member base, encoding,
    key) -> its RawFontPlan, and -> the names of its raw TFM's copies
    (only where it has some)."""
    plans, copies = {}, {}
    for member in family.members:
        found = variants.get(member.base)
        if found is None:
            continue
        for encoding, made in found.made.items():
            for key, _, _, _, _ in made:
                plan, names = variant_font_plan(member, encoding, key, found.slots[(encoding, key)], texts, generic)
                plans[(member.base, encoding, key)] = plan
                if names:
                    copies[(member.base, encoding, key)] = names
    return plans, copies


def fd_keys(suffix):
    """The variant keys whose fonts the .fd of a family sets: the family's
    own (suffix None) its small caps and swashes, a figure family its
    figures and their small caps, a superior family its one variant."""
    if suffix is None:
        return ("sc", "sw")
    for key, name in nfss.SUPERIOR_FAMILIES.items():
        if name == suffix:
            return (key,)
    return (suffix.lower(), f"{suffix.lower()}-sc")


def fd_name(family, suffix, encoding):
    """The file name of the .fd of the family (suffix None) or of one of its
    figure or superior families, as nfss names it."""
    name = family.name if suffix is None else f"{family.name}-{suffix}"
    return fd_file_name(nfss._FamilyName(family, name), encoding)


def fd_variant_fonts(family, encoding, variants, plans, copies, suffix):
    """(raw TFM name, {glyph: text}) of every variant raw font (and copy)
    that the .fd of `suffix` sets in the encoding."""
    raw_fonts = []
    for member in sorted(family.members, key=lambda m: shape_order((m.series, m.shape)) + (m.base,)):
        found = variants.get(member.base)
        if found is None or encoding in member.stand_ins:
            continue
        resolved = found.fonts.get(encoding, {})
        wanted = {resolved.get(key) for key in fd_keys(suffix)} - {None}
        for key, tex, _, _, _ in found.made.get(encoding, ()):
            if tex not in wanted:
                continue
            names = [variant_raw_name(member, encoding, key), *copies.get((member.base, encoding, key), ())]
            raw_fonts += zip(names, plans[(member.base, encoding, key)].texts)
    return raw_fonts


def fd_suffixes(variants):
    """None (the family itself) and the suffixes of its figure and superior
    families, as nfss makes their .fd files."""
    if not nfss.has_variants(variants):
        return [None]
    return [None] + nfss.figure_families(variants) + list(nfss.superior_families(variants).values())


# ---------------------------------------------------------------- TS1 fill

@dataclass
class FillText:
    """The lines of one filling font: its TFM's name, {glyph name part:
    text}, and the slots whose text could not be given (slot -> why)."""
    tfm_name: str
    texts: dict = field(default_factory=dict)
    left: dict = field(default_factory=dict)


def _enc_path(fill, find):
    encs = [f for f in ts1fill.font_files_of(fill.map_line) if f.endswith(".enc")]
    if not encs:
        return None
    return fill.path_of(encs[0]) or find(encs[0])


def _kpsewhich_one(name):
    return kpsewhich_paths([name]).get(name)


def read_fill_vector(fill, find=_kpsewhich_one):
    """The 256 glyph names of the encoding file a filling font's map line
    names, or None where there is none, or it cannot be read."""
    path = _enc_path(fill, find)
    if path is None:
        return None
    try:
        with open(os.fsdecode(path), encoding="latin-1") as file:
            text = file.read(ENC_READ_LIMIT + 1)
        if len(text) > ENC_READ_LIMIT:
            return None
    except OSError:
        return None
    return encoding_vector(text)


def encoding_vector(text):
    """The 256 glyph names (None for .notdef) of a dvips encoding file as
    TeX Live's are written ("/enclmts1[" and names several to a line, as
    well as one a line), or None where it holds no vector of 256 names."""
    code = re.sub(r"%[^\n]*", "", text)
    tokens = re.findall(r"\[|\]|/[^\s/\[\]{}()<>%]+", code)
    try:
        start = tokens.index("[")
        end = tokens.index("]", start)
    except ValueError:
        return None
    names = tokens[start + 1:end]
    if start < 1 or not tokens[start - 1].startswith("/") or len(names) != 256 \
            or not all(n.startswith("/") for n in names):
        return None
    return [None if n == "/" + encfile.NOTDEF else n[1:] for n in names]


def fill_text(tfm_name, vector, slots, texts, generic):
    """The FillText of a filling font whose encoding file holds `vector`,
    for the TS1 slots (`slots`) set from it; texts: TS1's slot -> text;
    generic: what pdfTeX reads of glyph names in every font. The names'
    texts come from a plan of the whole font, so that no glyph of it reads
    otherwise than its TS1 text because of them; a slot whose glyph cannot
    be given its text in the font itself is left, with the reason."""
    result = FillText(tfm_name)
    if vector is None:
        result.left = {slot: "its encoding file is not found or cannot be read" for slot in slots}
        return result
    plan = raw_font_plan(vector, texts, generic)
    table = plan.texts[0] if plan.texts else {}
    for slot in slots:
        glyph = vector[slot]
        if slot not in texts:
            continue   # a slot that stands for no text, as compwordmark
        if glyph in (None, encfile.NOTDEF):
            result.left[slot] = "its encoding file names no glyph there"
            continue
        if plan.raw_font_of_slot.get(slot, 0) != 0:
            result.left[slot] = f"its glyph {glyph} stands for another text in the font too"
            continue
        for part in glyph_parts(glyph):
            if part in table:
                result.texts[part] = table[part]
    # No glyph of the font may read as another text than before unless it
    # then reads as its own TS1 text.
    for slot, glyph in enumerate(vector):
        if glyph in (None, encfile.NOTDEF):
            continue
        parts = glyph_parts(glyph)
        now, before = _reads(result.texts, parts, generic), _reads({}, parts, generic)
        if now != before and now != texts.get(slot):
            dropped = {part for part in parts if result.texts.pop(part, None) is not None}
            result.left.update({s: f"its line would change the text of the font's {glyph}"
                                for s in slots if vector[s] and set(glyph_parts(vector[s])) & dropped})
    return result


def fill_texts(family, vectors, texts, generic, variants=None, read_vector=read_fill_vector):
    """[FillText] of every filling font the family's TS1 virtual fonts set
    symbols from (vectors: (member base, "TS1") -> the 256 glyph names of
    its TS1 encoding file; variants: member base -> MemberVariants, whose
    TS1 fonts are filled as the base is), in the order of their TFM names."""
    slots_of, fills = {}, {}
    for member in family.members:
        if (member.base, "TS1") not in vectors or "TS1" in member.stand_ins:
            continue
        found = (variants or {}).get(member.base)
        own = [vectors[(member.base, "TS1")]]
        if found is not None:
            own += [slots for (encoding, _), slots in sorted(found.slots.items()) if encoding == "TS1"]
        for vector in own:
            fill = ts1fill.best_fill(getattr(member, "ts1_fills", []), vector)
            filled = ts1fill.filled_slots(vector, fill)
            if filled:
                fills[fill.tfm_name] = fill
                slots_of.setdefault(fill.tfm_name, set()).update(filled)
    return [fill_text(name, read_vector(fills[name]), sorted(slots_of[name]), texts, generic)
            for name in sorted(fills)]


def fill_lines(found):
    """What the run says of the slots of filling fonts left without a text
    of their own."""
    lines = []
    for fill in found:
        if fill.left:
            shown = ", ".join(f"0x{slot:02X} ({why})" for slot, why in sorted(fill.left.items())[:4])
            lines.append(f"  TS1: {len(fill.left)} symbols set from {fill.tfm_name} keep the text pdfTeX reads of "
                         f"their glyph names: {shown}{' ...' if len(fill.left) > 4 else ''}")
    return lines


# ---------------------------------------------------------------- the .fd

def fd_extras(family, encodings, variants, plans, copies, fills=()):
    """.fd file name -> (encoding, [(raw TFM name, {glyph: text})]) of the
    raw fonts it sets besides the base raw fonts: the variant fonts of its
    shapes, and in TS1 the filling fonts."""
    extras = {}
    fill_fonts = [(fill.tfm_name, fill.texts) for fill in fills if fill.texts]
    for suffix in fd_suffixes(variants):
        for encoding in encodings:
            raw_fonts = fd_variant_fonts(family, encoding, variants, plans, copies, suffix)
            if encoding == "TS1":
                raw_fonts += fill_fonts
            extras[fd_name(family, suffix, encoding)] = (encoding, raw_fonts)
    return extras


def tfm_names(copies):
    """(member base, encoding) -> the names of the copies of its variants'
    raw TFMs, for the check that TeX finds no file of those names
    elsewhere."""
    merged = {}
    for (base, encoding, _), names in sorted(copies.items()):
        merged.setdefault((base, encoding), []).extend(names)
    return merged


def summary_lines(copies):
    """One line per font and encoding whose variants have copies of their
    raw TFMs: which variants, and how many copies."""
    by_font = {}
    for (base, encoding, key), names in sorted(copies.items()):
        by_font.setdefault((base, encoding), []).append((key, len(names)))
    lines = []
    for (base, encoding), found in sorted(by_font.items()):
        total = sum(count for _, count in found)
        shown = ", ".join(key if count == 1 else f"{key} ({count})" for key, count in found)
        lines.append(f"  {base} in {encoding}: {total} more raw font{'s' if total != 1 else ''} of its variants "
                     f"{shown}, copies of their raw TFMs for glyphs that also stand for another character")
    return lines
