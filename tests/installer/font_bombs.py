"""Small fonts made with fontTools whose tables ask a reader for far more
memory or time than their size: the same data reached through many offsets
(lookups, subtables, features), coverage and class ranges that span every
glyph id, name records that all point at one long string, a CFF INDEX whose
offsets run back and forth, a kern table whose subtables claim no length.
A reader whose work is bounded by the font's size reads each of them in a
moment; each is a well-formed font apart from the table it abuses.

Every builder returns (file suffix, bytes).
"""

import io
import struct

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.t2CharStringPen import T2CharStringPen
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib.tables.DefaultTable import DefaultTable

GLYPHS = [".notdef", "A", "V", "T", "o", "a"]
# The printable ASCII letters as glyphs: every slot of an encoding's ASCII
# part is filled, so that kerning among them is up to 95 x 95 pairs.
ASCII_GLYPHS = [".notdef"] + [f"uni{c:04X}" for c in range(0x20, 0x7F)]


def _square(cff):
    pen = T2CharStringPen(500, None) if cff else TTGlyphPen(None)
    pen.moveTo((0, 0))
    pen.lineTo((400, 0))
    pen.lineTo((400, 400))
    pen.closePath()
    return pen.getCharString() if cff else pen.glyph()


def base_font(cff=False, raw_tables=None, name_table=None, glyphs=GLYPHS):
    """A font of a few glyphs, with the raw tables given put in as they are."""
    builder = FontBuilder(1000, isTTF=not cff)
    builder.setupGlyphOrder(glyphs)
    builder.setupCharacterMap({ord(n): n for n in glyphs if len(n) == 1}
                              | {int(n[3:], 16): n for n in glyphs if n.startswith("uni")})
    if cff:
        builder.setupCFF("Bomb-Regular", {"FullName": "Bomb Regular"}, {n: _square(True) for n in glyphs}, {})
    else:
        builder.setupGlyf({n: _square(False) for n in glyphs})
    builder.setupHorizontalMetrics({n: (500, 0) for n in glyphs})
    builder.setupHorizontalHeader(ascent=800, descent=-200)
    builder.setupNameTable(name_table or {"familyName": "Bomb", "styleName": "Regular"})
    builder.setupOS2()
    builder.setupPost()
    # The bounding boxes stay as the outlines give them: a raw CFF table is
    # not read back.
    builder.font.recalcBBoxes = False
    for tag, data in (raw_tables or {}).items():
        table = DefaultTable(tag)
        table.data = data
        builder.font[tag] = table
    out = io.BytesIO()
    builder.save(out)
    return out.getvalue()


def _u16s(*values):
    return struct.pack(f">{len(values)}H", *values)


def gpos(lookup_count, subtable_offsets_per_lookup, subtable, feature_count=1):
    """A GPOS table whose kern feature (listed `feature_count` times, all
    records pointing at one feature table) names lookups 0..lookup_count-1,
    every lookup record pointing at one lookup of type 2 whose
    `subtable_offsets_per_lookup` subtable offsets all point at `subtable`."""
    script_list = _u16s(1) + b"DFLT" + _u16s(6) + _u16s(4, 0) + _u16s(0, 0xFFFF, 1, 0)
    feature = _u16s(0, lookup_count) + _u16s(*range(lookup_count))
    feature_list = _u16s(feature_count) + b"".join(b"kern" + _u16s(2 + 6 * feature_count)
                                                    for _ in range(feature_count)) + feature
    lookup = _u16s(2, 0, subtable_offsets_per_lookup)
    first_subtable = len(lookup) + 2 * subtable_offsets_per_lookup
    lookup += _u16s(*([first_subtable] * subtable_offsets_per_lookup)) + subtable
    lookup_list = _u16s(lookup_count) + _u16s(*([2 + 2 * lookup_count] * lookup_count)) + lookup
    header_size = 10
    script_at = header_size
    feature_at = script_at + len(script_list)
    lookup_at = feature_at + len(feature_list)
    return struct.pack(">IHHH", 0x00010000, script_at, feature_at, lookup_at) + script_list + feature_list + lookup_list


def class_pair_subtable(coverage, class_definition, value=-50):
    """PairPos format 2: one class on each side, one kern of `value`, the
    coverage and the second class definition given."""
    empty_class = _u16s(1, 0, 0)
    class1_at = 16 + 2
    class2_at = class1_at + len(empty_class)
    coverage_at = class2_at + len(class_definition)
    return (_u16s(2, coverage_at, 0x0004, 0, class1_at, class2_at, 1, 1) + struct.pack(">h", value)
            + empty_class + class_definition + coverage)


def full_ranges(count):
    """A coverage or class definition of format 2 whose `count` ranges all
    span glyph ids 0 to 65535 (coverage index 0, class 0)."""
    return _u16s(2, count) + _u16s(0, 0xFFFF, 0) * count


def memory_bomb():
    """About 400 KB of TrueType: one coverage table of 65535 ranges, each over
    every glyph id, some 4 billion glyphs when expanded."""
    coverage = full_ranges(65535)
    return ".ttf", base_font(raw_tables={"GPOS": gpos(1, 1, class_pair_subtable(coverage, _u16s(1, 0, 0)))})


def time_bomb():
    """About 20 KB of TrueType: 2000 lookups that are one lookup of 2000
    subtables that are one subtable whose class ranges, 1000 of them, each
    span every glyph id; a reader that follows every offset anew works on
    some 2.6 * 10^14 glyphs."""
    # A kern of -1 a lookup: -2000 in all, still a value a TFM holds.
    subtable = class_pair_subtable(_u16s(1, 2, 1, 2), full_ranges(1000), value=-1)
    return ".ttf", base_font(raw_tables={"GPOS": gpos(2000, 2000, subtable)})


def shared_feature_bomb():
    """The kern feature listed 3000 times, every record the same feature of
    1000 lookup indices."""
    subtable = class_pair_subtable(_u16s(1, 2, 1, 2), _u16s(1, 0, 0), value=-1)
    return ".ttf", base_font(raw_tables={"GPOS": gpos(1000, 1, subtable, feature_count=3000)})


def distinct_lookups_bomb():
    """About 20 KB of TrueType with the 95 ASCII glyphs: 1500 lookups, each its
    own lookup table, all of one class subtable that kerns every glyph with
    every glyph (96 x 96 pairs, .notdef too): 1500 x 9216 pairs to add up, where a real font has a handful
    of kern lookups."""
    count = 1500
    subtable = class_pair_subtable(_u16s(2, 1, 0, len(ASCII_GLYPHS) - 1, 0), _u16s(1, 0, 0), value=-1)
    script_list = _u16s(1) + b"DFLT" + _u16s(6) + _u16s(4, 0) + _u16s(0, 0xFFFF, 1, 0)
    feature_list = _u16s(1) + b"kern" + _u16s(8) + _u16s(0, count) + _u16s(*range(count))
    # Lookup i: type 2, one subtable, at the one subtable after all lookups.
    lookups_at = 2 + 2 * count
    subtable_at = lookups_at + 8 * count
    lookup_list = _u16s(count) + _u16s(*(lookups_at + 8 * i for i in range(count)))
    lookup_list += b"".join(_u16s(2, 0, 1, subtable_at - lookups_at - 8 * i) for i in range(count))
    lookup_list += subtable
    feature_at = 10 + len(script_list)
    table = struct.pack(">IHHH", 0x00010000, 10, feature_at, feature_at + len(feature_list))
    table += script_list + feature_list + lookup_list
    return ".ttf", base_font(raw_tables={"GPOS": table}, glyphs=ASCII_GLYPHS)


def distinct_subtables_bomb():
    """About 20 KB of TrueType with the 95 ASCII glyphs: 600 lookups of 600
    subtables of their own, each kerning every glyph with every glyph
    through one coverage and class definition that all share: 600 x 9216
    pairs, each subtable 18 bytes."""
    count = 600
    script_list = _u16s(1) + b"DFLT" + _u16s(6) + _u16s(4, 0) + _u16s(0, 0xFFFF, 1, 0)
    feature_list = _u16s(1) + b"kern" + _u16s(8) + _u16s(0, count) + _u16s(*range(count))
    lookups_at = 2 + 2 * count
    subtables_at = lookups_at + 8 * count
    shared_at = subtables_at + 18 * count
    coverage, empty_class = _u16s(2, 1, 0, len(ASCII_GLYPHS) - 1, 0), _u16s(1, 0, 0)
    lookup_list = _u16s(count) + _u16s(*(lookups_at + 8 * i for i in range(count)))
    lookup_list += b"".join(_u16s(2, 0, 1, subtables_at + 18 * i - (lookups_at + 8 * i)) for i in range(count))
    for i in range(count):
        here = subtables_at + 18 * i
        cover, classes = shared_at - here, shared_at + len(coverage) - here
        lookup_list += _u16s(2, cover, 0x0004, 0, classes, classes, 1, 1) + struct.pack(">h", -10 - i % 7)
    lookup_list += coverage + empty_class
    feature_at = 10 + len(script_list)
    table = struct.pack(">IHHH", 0x00010000, 10, feature_at, feature_at + len(feature_list))
    table += script_list + feature_list + lookup_list
    return ".ttf", base_font(raw_tables={"GPOS": table}, glyphs=ASCII_GLYPHS)


def empty_class_records_bomb():
    """About 30 KB of TrueType: 1000 lookups of 1000 pair positioning
    subtables of their own, each of 65535 x 65535 class records that hold
    no value (both value formats 0), so that 4 billion records take no
    byte: a reader that makes every record it is told of makes them for
    each subtable anew."""
    count = 1000
    script_list = _u16s(1) + b"DFLT" + _u16s(6) + _u16s(4, 0) + _u16s(0, 0xFFFF, 1, 0)
    feature_list = _u16s(1) + b"kern" + _u16s(8) + _u16s(0, count) + _u16s(*range(count))
    lookups_at = 2 + 2 * count
    subtables_at = lookups_at + 8 * count
    shared_at = subtables_at + 16 * count
    coverage, empty_class = _u16s(2, 1, 0, len(GLYPHS) - 1, 0), _u16s(1, 0, 0)
    lookup_list = _u16s(count) + _u16s(*(lookups_at + 8 * i for i in range(count)))
    lookup_list += b"".join(_u16s(2, 0, 1, subtables_at + 16 * i - (lookups_at + 8 * i)) for i in range(count))
    for i in range(count):
        here = subtables_at + 16 * i
        cover, classes = shared_at - here, shared_at + len(coverage) - here
        lookup_list += _u16s(2, cover, 0, 0, classes, classes, 0xFFFF, 0xFFFF)
    lookup_list += coverage + empty_class
    feature_at = 10 + len(script_list)
    table = struct.pack(">IHHH", 0x00010000, 10, feature_at, feature_at + len(feature_list))
    table += script_list + feature_list + lookup_list
    return ".ttf", base_font(raw_tables={"GPOS": table})


def kern_copies_bomb():
    """A kern table of 65535 subtables of a format no reader knows, each
    of 6 bytes, before 300 KB of data: a reader that copies the
    rest of the table for each subtable copies 30 GB."""
    subtables = _u16s(0, 6, 0x0500) * 65535
    return ".ttf", base_font(raw_tables={"kern": _u16s(0, 65535) + subtables + bytes(300_000)})


def name_bomb():
    """5000 name records of 5000 name ids, all pointing at one string of
    65534 bytes: 330 MB of text when each is kept; the family and style
    names first."""
    count, length = 5000, 65534
    family, style = "Bomb".encode("utf-16-be"), "Regular".encode("utf-16-be")
    records = struct.pack(">6H", 3, 1, 0x409, 1, len(family), 0) + struct.pack(">6H", 3, 1, 0x409, 2, len(style), len(family))
    records += b"".join(struct.pack(">6H", 3, 1, 0x409, 256 + i, length, len(family) + len(style)) for i in range(count))
    strings = family + style + "\u4e00".encode("utf-16-be") * (length // 2)
    table = _u16s(0, count + 2, 6 + len(records)) + records + strings
    return ".ttf", base_font(raw_tables={"name": table})


def kern_table_bomb():
    """A kern table of 65535 subtables that all claim length 0, so that each
    starts where the first does: one subtable of 60000 pairs, of glyph ids
    beyond the font's glyphs but for one, read 65535 times."""
    pairs = struct.pack(">HHh", 1, 2, -80)
    pairs += b"".join(struct.pack(">HHh", 100 + i // 240, 100 + i % 240, -10) for i in range(59999))
    subtable = _u16s(0, 0, 0x0001, 60000, 0, 0, 0) + pairs
    return ".ttf", base_font(raw_tables={"kern": _u16s(0, 65535) + subtable})


def cmap_bomb():
    """A cmap of format 12 whose 20000 groups each map every code point from
    U+0000 to U+10FFFF: 22 billion code points when expanded."""
    count = 20000
    groups = struct.pack(">III", 0, 0x10FFFF, 1) * count
    subtable = struct.pack(">HHIII", 12, 0, 16 + len(groups), 0, count) + groups
    table = _u16s(0, 2) + struct.pack(">HHI", 0, 4, 20) + struct.pack(">HHI", 3, 10, 20) + subtable
    return ".ttf", base_font(raw_tables={"cmap": table})


def post_bomb():
    """A post table of format 2 that names 65535 glyphs (the font has 6),
    each name 255 bytes long."""
    count = 65535
    names = bytes([255]) + b"n" * 255
    table = struct.pack(">IihhIIIII", 0x00020000, 0, -100, 50, 0, 0, 0, 0, 0)
    table += _u16s(count) + _u16s(*([258] * count)) + names
    return ".ttf", base_font(raw_tables={"post": table})


def cff_index_bomb():
    """A CFF table whose name INDEX has 30000 items with offsets that run back
    and forth over 270 KB of data: 15000 copies of it, 4 GB."""
    count, region = 30000, 270000
    offsets = b"".join(struct.pack(">I", 1 if i % 2 == 0 or i == count else region + 1) for i in range(count + 1))
    cff = bytes([1, 0, 4, 4]) + _u16s(count) + bytes([4]) + offsets + bytes(region)
    return ".otf", base_font(cff=True, raw_tables={"CFF ": cff})


BOMBS = {
    "memory bomb (coverage ranges)": memory_bomb,
    "time bomb (shared lookups, subtables, class ranges)": time_bomb,
    "shared kern features": shared_feature_bomb,
    "distinct lookups of one subtable": distinct_lookups_bomb,
    "distinct subtables kerning everything": distinct_subtables_bomb,
    "class records holding no value": empty_class_records_bomb,
    "kern subtables copied over and over": kern_copies_bomb,
    "name records sharing one string": name_bomb,
    "kern subtables of length 0": kern_table_bomb,
    "CFF INDEX offsets back and forth": cff_index_bomb,
    "cmap groups spanning every code point": cmap_bomb,
    "post names for glyphs the font lacks": post_bomb,
}
