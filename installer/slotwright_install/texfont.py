"""The TeX fonts of one font in one encoding, from values: the raw TFM
(the font's glyphs in the encoding's slots, no ligatures or kerns), and the
virtual font LaTeX loads (its TFM with the ligatures the encoding file
states and the font's kerning, and its VF setting each slot from one or
more raw fonts)."""

import math
from collections import defaultdict
from dataclasses import dataclass, field

from . import enc as encfile
from .ligkern import MAX_PROGRAM_WORDS, LigKernError, LigStep, build_table
from .tfm import DESIGN_SIZE, LIMIT, UNITY, CharDimensions, TfmRangeError, fix_word, in_range, tfm_bytes
from .vf import LocalFont, MoveRight, SetChar, dvi_packet, vf_bytes

# The font dimensions in thousandths of an em, as afm2tfm writes them for a
# text font: the raw font's, then the virtual font's.
RAW_STRETCH, RAW_SHRINK = 300, 100
VIRTUAL_STRETCH, VIRTUAL_SHRINK, VIRTUAL_EXTRA_SPACE = 200, 100, 111
# The interword space of a font without a space glyph, as afm2tfm takes it.
DEFAULT_SPACE_EM = (1, 2)
# The x-height of a font that states none and has no x, as afm2tfm takes it.
DEFAULT_X_HEIGHT_EM = (2, 5)
# T1 slot 0xDF, \SS: set as two S where the font has no glyph of its own.
T1_SS_SLOT = 0xDF


class TexFontError(ValueError):
    """Metrics no TFM or VF file can hold; names the font and the glyph."""

    def __init__(self, font, glyph, problem):
        self.font, self.glyph, self.problem = font, glyph, problem
        where = f"{font}: glyph {glyph}" if glyph else font
        super().__init__(f"{where}: {problem}")


@dataclass(frozen=True)
class GlyphMetrics:
    """A glyph's dimensions in font units."""
    width: float
    height: float = 0
    depth: float = 0
    italic: float = 0

    @classmethod
    def from_bounds(cls, advance, bounds):
        """From the advance and the box (x_min, y_min, x_max, y_max) of the
        outline; None is a glyph without an outline (a space). The italic
        correction is how far the box reaches past the advance."""
        if bounds is None:
            return cls(advance)
        x_min, y_min, x_max, y_max = bounds
        return cls(advance, max(0, y_max), max(0, -y_min), max(0, x_max - advance))


@dataclass
class FontMetrics:
    name: str                       # names the font in messages and in the TFM's family
    units_per_em: int
    glyphs: dict                    # glyph name -> GlyphMetrics
    kerning: dict = field(default_factory=dict)  # (left, right) glyph names -> font units
    italic_angle: float = 0.0       # degrees, negative for a font leaning right
    fixed_pitch: bool = False
    x_height: float = None          # font units; None: the height of x
    space: float = None             # font units; None: the width of space


@dataclass
class RawFont:
    """A font set through an encoding: what the map line and the raw TFM name."""
    tfm_name: str
    metrics: FontMetrics
    slots: list                     # 256 glyph names or None
    design_size: int = DESIGN_SIZE  # of its TFM, fix_word points

    def code_of(self, glyph, preferred=None):
        """The code of a glyph here: preferred where the glyph is there too
        (a glyph an encoding places twice), else its first."""
        if preferred is not None and 0 <= preferred < len(self.slots) and self.slots[preferred] == glyph:
            return preferred
        try:
            return self.slots.index(glyph)
        except ValueError:
            raise TexFontError(self.metrics.name, glyph, f"is set from {self.tfm_name}, whose encoding lacks it") from None


@dataclass
class Report:
    kerning_pairs: int = 0          # kerns written (character pairs)
    dropped_kerns: int = 0
    largest_dropped: float = 0      # font units of the first raw font
    largest_dropped_em: float = 0
    programs: int = 0               # distinct lig/kern programs
    labelled: int = 0               # characters with a program
    rounding: dict = field(default_factory=dict)  # table -> largest rounding, in ems


@dataclass
class TexFont:
    raw_tfm: bytes
    tfm: bytes
    vf: bytes
    report: Report


def _dimensions(metrics, glyph):
    """A glyph's dimensions as fix_words; worked out once per glyph and
    font, for a font's glyphs are set in many TeX fonts (its encodings and
    variants, the raw and the virtual font of each)."""
    g = metrics.glyphs.get(glyph)
    if g is None:
        raise TexFontError(metrics.name, glyph, "has no metrics (no advance width or bounds)")
    cache = metrics.__dict__.get(_DIMENSIONS_CACHE)
    if cache is None:
        cache = metrics.__dict__[_DIMENSIONS_CACHE] = {}
    known = cache.get(glyph)
    if known is not None and known[0] is g and known[1] == metrics.units_per_em:
        return known[2]
    dimensions = _glyph_dimensions(metrics, glyph, g)
    cache[glyph] = (g, metrics.units_per_em, dimensions)
    return dimensions


# Where a FontMetrics keeps its glyphs' fix_word dimensions (not a field:
# it is no part of the font's value).
_DIMENSIONS_CACHE = "_fix_word_dimensions"


def _glyph_dimensions(metrics, glyph, g):
    values = []
    for what, value in (("advance width", g.width), ("height", g.height), ("depth", g.depth),
                        ("italic correction", g.italic)):
        if not isinstance(value, (int, float)) or isinstance(value, bool) or not math.isfinite(value):
            raise TexFontError(metrics.name, glyph, f"has no {what}")
        fw = fix_word(value, metrics.units_per_em)
        if not in_range(fw):
            raise TexFontError(metrics.name, glyph, f"its {what} of {value:g} units is 16 em or more, "
                               "beyond what a TFM file holds")
        values.append(fw)
    return CharDimensions(*values)


def _em(thousandths, metrics):
    return fix_word(thousandths * metrics.units_per_em, 1000 * metrics.units_per_em)


def font_parameters(metrics, virtual):
    """SLANT, SPACE, STRETCH, SHRINK, XHEIGHT, QUAD and, for the virtual
    font, EXTRASPACE, as afm2tfm writes them."""
    upm = metrics.units_per_em
    slant = -math.tan(math.radians(metrics.italic_angle)) * UNITY if math.isfinite(metrics.italic_angle) else math.nan
    if not -(1 << 31) <= slant < (1 << 31):   # also false for nan
        raise TexFontError(metrics.name, None, f"its italic angle of {metrics.italic_angle:g} degrees gives no slant")
    slant = int(math.floor(slant + 0.5))
    space = metrics.space
    if space is None:
        g = metrics.glyphs.get("space")
        space = g.width if g is not None else upm * DEFAULT_SPACE_EM[0] / DEFAULT_SPACE_EM[1]
    x_height = metrics.x_height
    if x_height is None:
        g = metrics.glyphs.get("x")
        x_height = g.height if g is not None else upm * DEFAULT_X_HEIGHT_EM[0] / DEFAULT_X_HEIGHT_EM[1]
    space_fw, x_fw = fix_word(space, upm), fix_word(x_height, upm)
    if metrics.fixed_pitch:
        stretch = shrink = 0
        extra = space_fw
    elif virtual:
        stretch, shrink, extra = _em(VIRTUAL_STRETCH, metrics), _em(VIRTUAL_SHRINK, metrics), _em(VIRTUAL_EXTRA_SPACE, metrics)
    else:
        stretch, shrink, extra = _em(RAW_STRETCH, metrics), _em(RAW_SHRINK, metrics), None
    params = [slant, space_fw, stretch, shrink, x_fw, UNITY] + ([extra] if virtual else [])
    for name, value in zip(("space", "stretch", "shrink", "x-height"), params[1:5]):
        if not in_range(value):
            raise TexFontError(metrics.name, None, f"its {name} is 16 em or more, beyond what a TFM file holds")
    return params


def write_raw_tfm(raw, coding_scheme):
    """The raw TFM of a font in an encoding: widths, heights, depths and
    italic corrections of the glyphs in their slots, no lig/kern program."""
    chars = {code: _dimensions(raw.metrics, glyph) for code, glyph in enumerate(raw.slots) if glyph is not None}
    try:
        return tfm_bytes(chars, font_parameters(raw.metrics, virtual=False), coding_scheme, raw.metrics.name)
    except TfmRangeError as error:
        raise TexFontError(raw.metrics.name, None, str(error)) from None


def _check_tfm_name(raw):
    """A VF names its raw fonts in at most 255 bytes of printable ASCII."""
    name = raw.tfm_name
    if not name or len(name) > 255 or not all(" " < ch < "\x7f" for ch in name):
        raise TexFontError(raw.metrics.name, None, f"{name!r} cannot name a raw TFM in a VF file "
                           "(1 to 255 printable ASCII characters)")


@dataclass(frozen=True)
class VirtualSlot:
    """What a slot of the virtual font sets: (raw font index, glyph name)
    pairs in a row, each pair of the same font with its kern between."""
    glyphs: tuple
    name: str = None   # the name the encoding file gives the slot, for its LIGKERN rules


def slots_from_encoding(encoding, built=None):
    """The virtual slots of an encoding set from raw font 0 in the same
    encoding; built maps an empty slot to the glyphs to set in a row, each
    a glyph name of raw font 0 or a (raw font index, glyph name) pair."""
    slots = [VirtualSlot(((0, glyph),), glyph) if glyph is not None else None for glyph in encoding.slots]
    for code, glyphs in (built or {}).items():
        if slots[code] is None:
            slots[code] = VirtualSlot(tuple(g if isinstance(g, tuple) else (0, g) for g in glyphs))
    return slots


def t1_built_slots(encoding, metrics):
    """T1's \\SS in slot 0xDF as two S, where the encoding leaves the slot
    empty because the font has no glyph of its own, and S is in the font."""
    if encoding.slots[T1_SS_SLOT] is None and "S" in metrics.glyphs and "S" in encoding.slots:
        return {T1_SS_SLOT: ("S", "S")}
    return {}


def _same_font(raws):
    """For each raw font, the first of the raw fonts with its metrics: the
    copies of a raw TFM under other names are one font for kerning."""
    first = {}
    return [first.setdefault(id(raw.metrics), index) for index, raw in enumerate(raws)]


def _kern_units(raws, left, right):
    """The font's kern between two (font, glyph) pairs, 0 across fonts."""
    if raws[left[0]].metrics is not raws[right[0]].metrics:
        return 0
    return raws[left[0]].metrics.kerning.get((left[1], right[1]), 0)


def _virtual_char(raws, code, slot):
    width = height = depth = italic = 0
    items = []
    previous = None
    for font, glyph in slot.glyphs:
        d = _dimensions(raws[font].metrics, glyph)
        if previous is not None:
            kern = fix_word(_kern_units(raws, previous, (font, glyph)), raws[font].metrics.units_per_em)
            items.append(MoveRight(kern))
            width += kern
        items.append(SetChar(font, raws[font].code_of(glyph, code)))
        width += d.width
        height, depth, italic = max(height, d.height), max(depth, d.depth), d.italic
        previous = (font, glyph)
    name = raws[slot.glyphs[-1][0]].metrics.name
    if not in_range(width):
        raise TexFontError(name, "+".join(g for _, g in slot.glyphs), "is 16 em wide or more, beyond what a TFM file holds")
    return CharDimensions(width, height, depth, italic), items


def _ligature_rows(encoding, slots, font_glyphs):
    """slot -> LigSteps, and the steps of the boundary program, from the
    encoding file's ligatures between the slots it places. As afm2tfm reads
    the rules: a later rule for the same pair replaces an earlier one, also
    when its result is a glyph of the font that the encoding leaves out (the
    pair then has no ligature); a rule naming a glyph the encoding does not
    place, or the end of a word where no boundary character is stated, is
    left out."""
    by_name = defaultdict(list)
    for code, slot in enumerate(slots):
        if slot is not None and slot.name is not None:
            by_name[slot.name].append(code)
    bchar = encoding.boundary_slot
    steps = {}
    for rule in encoding.ligatures:
        lefts = [None] if rule.first == encfile.BOUNDARY else by_name.get(rule.first, [])
        if rule.second == encfile.BOUNDARY:
            rights = [bchar] if bchar is not None else []
        else:
            rights = by_name.get(rule.second, [])
        results = by_name.get(rule.result)
        if not results and rule.result not in font_glyphs:
            continue
        # A result placed twice is the later slot, as afm2tfm takes it:
        # LGR's own place of a letter follows the copies in its low slots.
        step = LigStep(None, rule.op_byte, results[-1]) if results else None
        for left in lefts:
            for right in rights:
                steps[(left, right)] = step and LigStep(right, step.op_byte, step.result)
    rows, boundary = defaultdict(list), []
    for (left, _), step in steps.items():
        if step is not None:
            (boundary if left is None else rows[left]).append(step)
    return rows, boundary


def _kern_rows(raws, encoding, slots):
    """slot -> [(next slot, fix_word)] sorted by next slot: the fonts' kerns
    between the glyphs the slots end and begin with."""
    font_of = _same_font(raws)
    ends, starts = defaultdict(list), defaultdict(list)
    for code, slot in enumerate(slots):
        if slot is not None:
            (font, glyph), (first_font, first_glyph) = slot.glyphs[-1], slot.glyphs[0]
            ends[(font_of[font], glyph)].append(code)
            starts[(font_of[first_font], first_glyph)].append(code)
    rows, first = {}, {}
    removals = encoding.kern_removals
    for font_index, raw in enumerate(raws):
        if font_of[font_index] != font_index:
            continue
        by_left = _kerning_by_left(raw.metrics)
        starts_here = {glyph: codes for (font, glyph), codes in starts.items() if font == font_index}
        beyond = []
        for (font, left), lefts in ends.items():
            indexed = by_left.get(left) if font == font_index else None
            if not indexed:
                continue
            entries, by_right, any_beyond = indexed
            # (position in the font's kerning, next slot, fix_word) of the
            # placed pairs of this left glyph, in the kerning's order: from
            # its kerns or from the slots, whichever are fewer (a font's
            # class kerning gives a glyph kerns with hundreds of glyphs that
            # one encoding does not place).
            if len(entries) <= len(starts_here):
                placed = [(position, b, fw) for position, right, _, fw in entries if right in starts_here
                          for b in starts_here[right]]
            else:
                placed = sorted((by_right[right][0], b, by_right[right][3]) for right in starts_here
                                if right in by_right for b in starts_here[right])
            if not placed:
                continue
            if any_beyond and any(fw is None for _, _, fw in placed):
                beyond.extend((position, left, right, value) for position, right, value, fw in entries
                              if fw is None and right in starts_here)
                continue
            for a in lefts:
                row = [(b, fw) for _, b, fw in placed]
                if removals:
                    row = [(b, fw) for _, b, fw in placed
                           if not encoding.kern_removed(_slot_name(slots[a], -1), _slot_name(slots[b], 0))]
                    if not row:
                        continue
                    at = next(position for position, b, _ in placed
                              if not encoding.kern_removed(_slot_name(slots[a], -1), _slot_name(slots[b], 0)))
                else:
                    at = placed[0][0]
                rows[a] = row
                first[a] = (font_index, at, a)
        if beyond:
            _, left, right, value = min(beyond)
            raise TexFontError(raw.metrics.name, f"{left} {right}", f"its kern of {value:g} units is 16 em or more")
    # The rows in the order of the fonts' kerning (the first kern of each),
    # which orders the programs of the lig/kern table.
    for row in rows.values():
        row.sort()
    return {a: rows[a] for a in sorted(rows, key=first.__getitem__)}


def _kerning_by_left(metrics):
    """left glyph -> ([(position in the font's kerning, right glyph, font
    units, fix_word)], the same by right glyph, whether any is too large)
    of the font's non-zero kerns, the fix_word None for a kern of 16 em or
    more (too large): worked out once per font, for its TeX fonts (its
    encodings and variants) each place a few hundred of the glyphs its
    kerning spans."""
    kerning = metrics.kerning
    index = metrics.__dict__.get(_KERNING_INDEX)
    if index is not None and index[0] is kerning and index[1] == len(kerning) \
            and index[2] == metrics.units_per_em:
        return index[3]
    upm = metrics.units_per_em
    by_left = defaultdict(list)
    for position, ((left, right), value) in enumerate(kerning.items()):
        if not value:
            continue
        try:
            fw = fix_word(value, upm)
        except TfmRangeError:
            fw = LIMIT    # no number: beyond any kern a TFM holds
        if not fw:
            continue
        by_left[left].append((position, right, value, fw if in_range(fw) else None))
    by_left = {left: (entries, {entry[1]: entry for entry in entries}, any(entry[3] is None for entry in entries))
               for left, entries in by_left.items()}
    metrics.__dict__[_KERNING_INDEX] = (kerning, len(kerning), upm, by_left)
    return by_left


# Where a FontMetrics keeps its kerning indexed by left glyph (not a
# field: it is no part of the font's value).
_KERNING_INDEX = "_kerning_by_left"


def _slot_name(slot, end):
    return slot.name if slot.name is not None else slot.glyphs[end][1]


def write_virtual_font(raws, slots, encoding, coding_scheme, raw_checksums, limit=MAX_PROGRAM_WORDS):
    """The TFM and the VF of the virtual font: slots (VirtualSlot or None,
    256 of them) set from raws (RawFont, whose raw TFMs have raw_checksums).
    Returns (TfmFile, vf bytes, Report)."""
    main = raws[0].metrics
    for raw in raws:
        _check_tfm_name(raw)
    chars, packets_items = {}, {}
    for code, slot in enumerate(slots):
        if slot is not None:
            chars[code], packets_items[code] = _virtual_char(raws, code, slot)
    # afm2tfm gives a monospaced font no ligatures: "--" stays two hyphens.
    font_glyphs = set().union(*(raw.metrics.glyphs for raw in raws))
    ligatures, boundary = ({}, []) if main.fixed_pitch else _ligature_rows(encoding, slots, font_glyphs)
    kerns = _kern_rows(raws, encoding, slots)
    try:
        table = build_table(ligatures, kerns, encoding.boundary_slot, boundary, limit)
    except LigKernError as error:
        raise TexFontError(main.name, None, str(error)) from None
    try:
        tfm = tfm_bytes(chars, font_parameters(main, virtual=True), coding_scheme, main.name, table)
    except TfmRangeError as error:
        raise TexFontError(main.name, None, str(error)) from None
    fonts = [LocalFont(raw.tfm_name, checksum, raw.design_size) for raw, checksum in zip(raws, raw_checksums)]
    packets = {code: (tfm.widths[code], dvi_packet(items)) for code, items in packets_items.items()}
    vf = vf_bytes(tfm.checksum, fonts, packets)
    upm = main.units_per_em
    report = Report(
        kerning_pairs=table.kern_pairs,
        dropped_kerns=table.dropped,
        largest_dropped=round(table.largest_dropped * upm / UNITY, 2),
        largest_dropped_em=table.largest_dropped / UNITY,
        programs=table.programs,
        labelled=len(table.labels),
        rounding={k: v / UNITY for k, v in tfm.rounding.items()})
    return tfm, vf, report


def make_tex_font(metrics, encoding, raw_name, built=None, limit=MAX_PROGRAM_WORDS, others=(), copies=(),
                  raw_font_of_slot=None):
    """The raw TFM, the TFM and the VF of a font in an encoding file's
    encoding, the virtual font set from the raw font raw_name; built as for
    slots_from_encoding. others: (RawFont, TFM checksum) of further fonts
    the VF sets characters of (local fonts 1, 2, ...), whose TFMs exist.
    copies name further raw fonts after those, the same raw TFM under other
    names (a glyph of the font that stands for another character in some
    slot): raw_font_of_slot gives the slots set from them, 1 for the first
    copy, and so on."""
    raws = [RawFont(name, metrics, list(encoding.slots)) for name in [raw_name, *copies]]
    raw_tfm = write_raw_tfm(raws[0], encoding.name)
    slots = slots_from_encoding(encoding, built)
    for code, font in (raw_font_of_slot or {}).items():
        slot = slots[code]
        if font and slot is not None:
            slots[code] = VirtualSlot(tuple((font + len(others), glyph) for _, glyph in slot.glyphs), slot.name)
    fonts = raws[:1] + [r for r, _ in others] + raws[1:]
    checksums = [raw_tfm.checksum] + [c for _, c in others] + [raw_tfm.checksum] * len(copies)
    tfm, vf, report = write_virtual_font(fonts, slots, encoding, encoding.name, checksums, limit)
    return TexFont(raw_tfm.data, tfm.data, vf, report)
