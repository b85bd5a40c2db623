"""TFM files from values: fix_words, the merging of dimensions into the
room of the format's tables as TeX's PLtoTF merges them, and the bytes."""

import math
import struct
from dataclasses import dataclass, field

UNITY = 1 << 20                 # 1.0 as a fix_word
DESIGN_SIZE = 10 * UNITY        # 10 pt
LIMIT = 16 * UNITY              # a dimension's fix_word lies in [-LIMIT, LIMIT)
ROOM = {"width": 255, "height": 15, "depth": 15, "italic": 63}
HEADER_WORDS = 18


class TfmRangeError(ValueError):
    """A value that a TFM file cannot hold."""


def fix_word(value, units_per_em):
    """value font units as a fix_word of the em (the design size), rounded to
    the nearest with halves away from zero; exact for integer units."""
    if isinstance(value, int) and isinstance(units_per_em, int):
        magnitude = (2 * abs(value) * UNITY + units_per_em) // (2 * units_per_em)
        return magnitude if value >= 0 else -magnitude
    scaled = value * UNITY / units_per_em
    if not math.isfinite(scaled):
        raise TfmRangeError(f"{value!r} is no number")
    return int(math.floor(abs(scaled) + 0.5)) * (1 if scaled >= 0 else -1)


def in_range(fw):
    return -LIMIT <= fw < LIMIT


def _min_cover(values, d):
    """How many intervals [l, l+d] cover the sorted values, and the smallest
    d that would make one of them take a value more."""
    count, i, n, next_d = 0, 0, len(values), math.inf
    while i < n:
        count += 1
        low = values[i]
        while i + 1 < n and values[i + 1] <= low + d:
            i += 1
        i += 1
        if i < n and values[i] - low < next_d:
            next_d = values[i] - low
    return count, next_d


def _shorten(values, room):
    """The smallest interval length whose minimal cover takes at most room
    intervals, found as PLtoTF finds it."""
    _, next_d = _min_cover(values, 0)
    d = next_d
    while True:
        d += d
        k, next_d = _min_cover(values, d)
        if k <= room:
            break
    d //= 2
    k, next_d = _min_cover(values, d)
    while k > room:
        d = next_d
        k, next_d = _min_cover(values, d)
    return d


@dataclass
class Merged:
    """A dimension table: the values written and each original value's index."""
    table: list                 # fix_words, index 0 the zero entry
    index: dict                 # original fix_word -> index into table
    rounding: int = 0           # largest |written - original|


def merge(values, room, zero_is_free=True):
    """Merges distinct fix_words into at most room entries (plus the zero
    entry at index 0), grouping neighbours into intervals as PLtoTF does and
    writing each group's midpoint. With zero_is_free a zero value takes index
    0; widths pass False, for index 0 there means "no character"."""
    distinct = sorted({v for v in values if not (zero_is_free and v == 0)})
    index = {0: 0} if zero_is_free else {}
    table = [0]
    excess = len(distinct) - room
    d = _shorten(distinct, room) if excess > 0 else 0
    rounding = 0
    i, n = 0, len(distinct)
    while i < n:
        low, group = distinct[i], len(table)
        index[low] = group
        j = i
        while j + 1 < n and distinct[j + 1] <= low + d:
            j += 1
            index[distinct[j]] = group
            excess -= 1
            if excess == 0:
                d = 0
        middle = low + (distinct[j] - low) // 2
        table.append(middle)
        rounding = max(rounding, middle - low, distinct[j] - middle)
        i = j + 1
    return Merged(table, index, rounding)


@dataclass(frozen=True)
class CharDimensions:
    """One character's dimensions as fix_words."""
    width: int
    height: int = 0
    depth: int = 0
    italic: int = 0


@dataclass
class TfmFile:
    data: bytes
    checksum: int
    widths: dict                 # code -> the fix_word width written
    rounding: dict = field(default_factory=dict)  # table -> largest rounding, fix_word


def checksum_of(widths):
    """A checksum over the characters' widths (code -> fix_word), computed
    the way TeX's property-list converters compute theirs."""
    if not widths:
        return 0
    bc, ec = min(widths), max(widths)
    c = [bc, ec, bc, ec]
    for code in range(bc, ec + 1):
        if code in widths:
            w = (widths[code] + (code + 4) * 0o20000000) & 0xFFFFFFFF
            c[0] = (c[0] + c[0] + w) % 255
            c[1] = (c[1] + c[1] + w) % 253
            c[2] = (c[2] + c[2] + w) % 251
            c[3] = (c[3] + c[3] + w) % 247
    return (c[0] << 24) | (c[1] << 16) | (c[2] << 8) | c[3]


def bcpl(text, size):
    """A header string: upper case printable ASCII without parentheses, as
    TeX's converters store it, cut to size - 1 bytes."""
    clean = "".join(ch if " " <= ch < "\x7f" and ch not in "()" else "-" for ch in text.upper())
    raw = clean.encode("ascii")[: size - 1]
    return bytes([len(raw)]) + raw.ljust(size - 1, b"\0")


def tfm_bytes(chars, params, coding_scheme="", family="", ligkern=None, label_of=None):
    """The bytes of a TFM file.

    chars: code -> CharDimensions; params: fix_words from SLANT on;
    ligkern: a ligkern.LigKernTable whose labels name the characters with a
    program, or None. Dimensions must be in range (the caller names the
    glyph when one is not)."""
    merged = {
        "width": merge([c.width for c in chars.values()], ROOM["width"], zero_is_free=False),
        "height": merge([c.height for c in chars.values()], ROOM["height"]),
        "depth": merge([c.depth for c in chars.values()], ROOM["depth"]),
        "italic": merge([c.italic for c in chars.values()], ROOM["italic"]),
    }
    widths = {code: merged["width"].table[merged["width"].index[c.width]] for code, c in chars.items()}
    checksum = checksum_of(widths)
    if chars:
        bc, ec = min(chars), max(chars)
    else:
        bc, ec = 1, 0
    words, kerns, labels = ([], [], {}) if ligkern is None else (ligkern.words, ligkern.kerns, ligkern.labels)
    nw, nh, nd, ni = (len(merged[k].table) for k in ("width", "height", "depth", "italic"))
    nl, nk, ne, np_ = len(words), len(kerns), 0, len(params)
    lh = HEADER_WORDS
    lf = 6 + lh + (ec - bc + 1) + nw + nh + nd + ni + nl + nk + ne + np_
    if lf > 0xFFFF or nl > 0x7FFF:
        raise TfmRangeError(f"the TFM file would take {lf} words, more than the format's 65,535")
    out = bytearray(struct.pack(">12H", lf, lh, bc, ec, nw, nh, nd, ni, nl, nk, ne, np_))
    out += struct.pack(">Ii", checksum, DESIGN_SIZE)
    out += bcpl(coding_scheme, 40) + bcpl(family, 20) + bytes(4)
    for code in range(bc, ec + 1):
        c = chars.get(code)
        if c is None:
            out += bytes(4)
            continue
        label = labels.get(code)
        tag, remainder = (1, label) if label is not None else (0, 0)
        out += bytes((merged["width"].index[c.width],
                      (merged["height"].index[c.height] << 4) | merged["depth"].index[c.depth],
                      (merged["italic"].index[c.italic] << 2) | tag,
                      remainder))
    for key in ("width", "height", "depth", "italic"):
        out += struct.pack(f">{len(merged[key].table)}i", *merged[key].table)
    for word in words:
        out += bytes(word)
    out += struct.pack(f">{nk}i", *kerns)
    out += struct.pack(f">{np_}i", *params)
    rounding = {key: m.rounding for key, m in merged.items()}
    return TfmFile(bytes(out), checksum, widths, rounding)
