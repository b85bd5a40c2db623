"""sfnt fonts (TrueType and OpenType): names, OS/2, post, the size feature,
CFF glyph names and pair kerning, read with fontTools within bounds set by
the file's size (bounded.py).

Glyphs are matched by glyph index: the caller gives the names of the glyphs
in glyph index order (the names slotwright and the AFM use), fontTools is
given them as its glyph order, and whatever fontTools names a glyph by
itself (post format 3, "name#1" for a name listed twice) never counts."""

import array
import struct
import sys

from .bounded import (SFNT_TAGS, Kept, ReadingBudget, TooCostly, fonttools_quiet, lazy_offset, open_font,
                      scripts_features, table_errors, unique_names)
from .features import FALLBACK_SCRIPTS, SCRIPTS

SFNT_SUFFIXES = (".ttf", ".otf")
# The scripts whose kern feature counts: those of the encodings slotwright
# knows, and those a shaper falls back on.
KERN_SCRIPTS = tuple(dict.fromkeys(SCRIPTS + FALLBACK_SCRIPTS))
PAIR_POSITIONING, EXTENSION = 2, 9
# The name ids OpenType defines, 0 to 25: the names of any other id are
# never read.
NAME_IDS = 26
DEVICE_FIELDS = ("XPlaDevice", "YPlaDevice", "XAdvDevice", "YAdvDevice")
# A value record's fields come in the order of their format bits:
# XPlacement, YPlacement, then XAdvance, two bytes each.
X_ADVANCE = 0x0004
GLYPH_ID_SIZE = 2


class FontFormatError(ValueError):
    pass


class KerningTooCostly(TooCostly):
    """Reading a font's kerning takes more steps than a font of its size can
    need: its tables repeat or span far more than they hold."""


class KerningBudget(ReadingBudget):
    """The steps (records read, glyph names made, pairs decided) one reading
    of the kerning may take: enough for every real font's kern feature
    between the glyphs of one encoding, at most 256 x 256 pairs a lookup,
    and growing with the font's size, never with what its tables claim to
    span."""

    BASE = 4_000_000
    PER_BYTE = 16
    TOO_COSTLY = KerningTooCostly


def _shown_tag(tag):
    """A table tag as a message shows it: its letters when they are printable
    ASCII, else its bytes in hexadecimal (a line break in a tag must not
    break the message)."""
    if all(" " <= c <= "~" for c in tag):
        return tag.strip()
    return "0x" + tag.encode("latin-1").hex()


class SfntFont:
    """What the installer needs of a TrueType or OpenType font: its names,
    weight, width and slant, its glyph names (CFF), its kerning and the
    design size range of optical-size families."""

    def __init__(self, data):
        self.data = data
        tag = bytes(data[:4])
        if tag == b"ttcf":
            raise FontFormatError("a font collection (take one face out of it first)")
        if tag in (b"wOFF", b"wOF2"):
            raise FontFormatError("a WOFF web font (decompress it to .ttf or .otf first)")
        if tag not in SFNT_TAGS:
            raise FontFormatError("not a TrueType or OpenType font")
        with fonttools_quiet():
            try:
                with table_errors("table directory", FontFormatError):
                    self.font = open_font(data, KerningBudget(len(data)))
            except FontFormatError:
                raise FontFormatError("the table directory ends early") from None
        for name, entry in self.font.reader.tables.items():
            if entry.offset + entry.length > len(data):
                raise FontFormatError(f"the {_shown_tag(str(name))} table ends beyond the file")
        self.tables = set(self.font.reader.tables)
        self.is_cff = "CFF " in self.tables
        if not self.is_cff and "glyf" not in self.tables:
            raise FontFormatError("neither TrueType outlines nor CFF outlines")

    def raw(self, tag):
        """The bytes of a table, None without it."""
        return self.font.reader[tag] if tag in self.tables else None

    def _table(self, tag, least=0):
        """fontTools' reading of a table of at least `least` bytes; None
        without it, or where it is too short or damaged to be read."""
        raw = self.raw(tag)
        if raw is None or len(raw) < least:
            return None
        try:
            with fonttools_quiet(), table_errors(tag, FontFormatError):
                return self.font[tag]
        except FontFormatError:
            return None

    # -- names and style

    def names(self):
        """name id -> text, from the Windows English names when there are
        any, else from the Unicode or Macintosh ones; the ids OpenType
        defines (0 to 25) alone, each decoded once at the most."""
        raw = self.raw("name")
        if not raw:
            return {}
        from fontTools.ttLib import newTable
        table = newTable("name")
        with fonttools_quiet(), table_errors("name", FontFormatError):
            # Read over a memoryview: a record's string is a view, not a
            # copy, however many records share one long string.
            table.decompile(memoryview(raw), self.font)
        best = {}
        for record in table.names:
            platform, encoding, language, name_id = record.platformID, record.platEncID, record.langID, record.nameID
            if platform == 3 and encoding in (0, 1, 10):
                rank, codec = (0 if language == 0x409 else 1), "utf-16-be"
            elif platform == 0:
                rank, codec = 2, "utf-16-be"
            elif platform == 1 and encoding == 0:
                rank, codec = 3, "mac_roman"
            else:
                continue
            if name_id >= NAME_IDS or name_id in best and rank >= best[name_id][0]:
                continue
            best[name_id] = (rank, bytes(record.string).decode(codec, "replace").strip())
        return {name_id: text for name_id, (rank, text) in best.items() if text}

    def os2(self):
        """(weight class, width class, fsSelection) or None."""
        table = self._table("OS/2", 64)
        if table is None:
            return None
        return table.usWeightClass, table.usWidthClass, table.fsSelection

    def classification(self):
        """(sFamilyClass, (PANOSE bFamilyType, bSerifStyle)) or None."""
        table = self._table("OS/2", 64)
        if table is None:
            return None
        return table.sFamilyClass, (table.panose.bFamilyType, table.panose.bSerifStyle)

    def units_per_em(self):
        head = self._table("head")
        return head.unitsPerEm if head is not None else 1000

    def mac_style(self):
        head = self._table("head")
        return head.macStyle if head is not None else 0

    def modified(self):
        """head.modified: seconds since 1904-01-01 UTC; None without it."""
        head = self._table("head", 54)
        return head.modified if head is not None else None

    def _post_header(self):
        """The post table's header alone: the glyph names after it (format 2)
        are not read, the caller names the glyphs."""
        from fontTools.misc import sstruct
        from fontTools.ttLib.tables._p_o_s_t import postFormat, postFormatSize
        raw = self.raw("post")
        if raw is None or len(raw) < postFormatSize:
            return None
        header = type("PostHeader", (), {})()
        sstruct.unpack(postFormat, raw[:postFormatSize], header)
        return header

    def italic_angle(self):
        post = self._post_header()
        return float(post.italicAngle) if post is not None else 0.0

    def fixed_pitch(self):
        post = self._post_header()
        return bool(post.isFixedPitch) if post is not None else False

    def glyph_count(self):
        maxp = self._table("maxp", 6)
        return maxp.numGlyphs if maxp is not None else 0

    # -- CFF glyph names

    def cff_glyph_names(self):
        """The glyph names of the CFF table in glyph id order, as the charset
        gives them (a name listed twice stays twice)."""
        if not self.is_cff:
            return None
        from fontTools.cffLib import cffISOAdobeStrings, parseCharset, parseCharset0, readCard8
        with fonttools_quiet(), table_errors("CFF table", FontFormatError):
            cff = self.font["CFF "].cff
            if not len(cff.topDictIndex):
                raise FontFormatError("the CFF table has no font")
            top = cff.topDictIndex[0]
            if "ROS" in top.rawDict:
                raise FontFormatError("a CID-keyed CFF font (its glyphs carry no names)")
            if "CharStrings" not in top.rawDict:
                raise FontFormatError("the CFF font has no glyphs")
            count, charset = top.numGlyphs, top.rawDict.get("charset", 0)
            if charset in (1, 2):
                raise FontFormatError("a CFF font with an expert character set")
            if charset == 0:
                if count > len(cffISOAdobeStrings):
                    raise FontFormatError(f"a CFF font of {count} glyphs named by the standard character set")
                return list(cffISOAdobeStrings[:count])
            # fontTools' own reading of the charset renames a name listed
            # twice; its parsers give the names as they are.
            top.file.seek(charset)
            kind = readCard8(top.file)
            if kind == 0:
                names = parseCharset0(count, top.file, cff.strings, False)
            elif kind in (1, 2):
                names = parseCharset(count, top.file, cff.strings, False, kind)
            else:
                raise FontFormatError(f"CFF charset format {kind}")
        return names[:count]

    # -- layout features

    def design_size_range(self):
        """(design size, smallest, largest size) in points from the 'size'
        feature, the sizes an optical-size font is drawn for; None without."""
        if "GPOS" not in self.tables:
            return None
        budget = KerningBudget(len(self.data))
        self.font._budget = budget
        with fonttools_quiet(), table_errors("GPOS", FontFormatError):
            gpos = self.font["GPOS"].table
            feature_list = gpos.FeatureList
            if feature_list is None:
                return None
            list_reader = feature_list.__dict__.get("reader")
            records = feature_list.FeatureRecord
            budget.spend(len(records))
            for i in range(len(records)):
                if records[i].FeatureTag != "size" or records[i].Feature is None:
                    continue
                found = self._size_parameters(records[i].Feature, list_reader)
                if found is not None:
                    return found
        return None

    @staticmethod
    def _size_parameters(feature, list_reader):
        """The sizes of one size feature: its parameters' offset counts from
        the feature table; some early fonts count it from the feature list."""
        from fontTools.ttLib.tables.otTables import FeatureParamsSize
        feature_at = lazy_offset(feature)
        params = feature.FeatureParams
        if params is None or feature_at is None:
            return None
        params_reader = params.__dict__.get("reader")
        if params_reader is None:
            return None
        readers = [params_reader]
        if list_reader is not None:
            readers.append(list_reader.getSubReader(params_reader.offset - feature_at))
        for reader in readers:
            size = FeatureParamsSize()
            try:
                size.decompile(reader.getSubReader(0), None)
            except (struct.error, AssertionError, ValueError, IndexError, TypeError):
                continue
            # fontTools gives the sizes in points (the table's tenths).
            design, low, high = float(size.DesignSize), float(size.RangeStart), float(size.RangeEnd)
            if design and (low <= design <= high or low == high == 0):
                return design, low, high
        return None

    def kerning(self, glyph_names, wanted):
        """The kerning pairs among the glyphs named in `wanted`, as
        (left, right, value in thousandths of the em), from the GPOS 'kern'
        feature of the scripts slotwright's encodings are in, or else from
        a 'kern' table. The work is bounded by the font's size
        (KerningTooCostly past it), however the tables share or repeat
        their parts."""
        ids = {}
        for i, name in enumerate(glyph_names):
            ids.setdefault(name, i)
        pairs = self.kerning_units(sorted({ids[name] for name in wanted if name in ids}), glyph_names)
        scale = 1000 / (self.units_per_em() or 1000)
        result = []
        for (left, right), value in sorted(pairs.items()):
            scaled = round(value * scale)
            if scaled and left < len(glyph_names) and right < len(glyph_names):
                result.append((glyph_names[left], glyph_names[right], scaled))
        return result

    def kerning_units(self, wanted_ids, glyph_names=None):
        """(left, right) glyph index -> kern in font units among the glyph
        indices `wanted_ids` (sorted), by the same rules as kerning(). The
        glyphs are known by index: where the caller gives no names, each
        glyph gets one of its own for fontTools' glyph order."""
        if glyph_names is None:
            glyph_names = [f"glyph{index}" for index in range(self.glyph_count())]
        budget = KerningBudget(len(self.data))
        font = open_font(self.data, budget)
        names, _ = unique_names(glyph_names)
        font.set_glyph_names(names)
        glyph_ids = font.getReverseGlyphMap()
        with fonttools_quiet():
            pairs = None
            if "GPOS" in self.tables:
                with table_errors("GPOS", FontFormatError):
                    pairs = _gpos_kerning(font["GPOS"].table, wanted_ids, glyph_ids, budget)
            if pairs is None:
                with table_errors("kern", FontFormatError):
                    pairs = self._kern_table(font, set(wanted_ids), glyph_ids, budget)
        return pairs

    def _kern_table(self, font, wanted, glyph_ids, budget):
        """(left, right) -> value of the horizontal kerning subtables of
        format 0 of a kern table of version 0 (Apple's version 1 is not
        read)."""
        raw = self.raw("kern")
        pairs = {}
        if not raw or len(raw) < 4:
            return pairs
        version, count = struct.unpack(">HH", raw[:4])
        if version != 0:
            return pairs
        # fontTools copies the rest of the table for each subtable it reads
        # (a step for each KiB copied).
        budget.spend(count * len(raw) // 1024)
        for table in font["kern"].kernTables:
            if getattr(table, "format", None) != 0 or table.coverage & 0x7 != 0x1:
                continue
            kerns = table.kernTable
            budget.spend(len(kerns))
            for (left, right), value in kerns.items():
                left, right = glyph_ids.get(left), glyph_ids.get(right)
                if left in wanted and right in wanted:
                    pairs[(left, right)] = pairs.get((left, right), 0) + value
        return pairs


def _gpos_kerning(gpos, wanted, glyph_ids, budget):
    """(left, right) -> the sum of the XAdvance of the pair positioning
    lookups of the kern feature, None where the scripts have no kern."""
    features = scripts_features(gpos, KERN_SCRIPTS, ("kern",), budget)
    lookups = sorted({i for by_tag in features.values() for i in by_tag.get("kern", ())})
    if not lookups:
        return None
    # Lookups of the same subtables (one lookup listed under several
    # indices, or copies of it) are read once, and their values count as
    # often as they are listed.
    reader = _PairReader(gpos, wanted, glyph_ids, budget)
    listed = {}
    for index in lookups:
        subtables = reader.subtables_of(index)
        if subtables is not None:
            listed[subtables] = listed.get(subtables, 0) + 1
    totals = {}
    for subtables, times in listed.items():
        values = reader.lookup(subtables)
        budget.spend(len(values))
        for pair, value in values.items():
            totals[pair] = totals.get(pair, 0) + value * times
    return totals


def _x_advance(value, budget):
    """The XAdvance of a value record, 0 without one; what fontTools read of
    its device tables is charged."""
    if value is None:
        return 0
    budget.spend(1 + sum(len(getattr(getattr(value, field, None), "DeltaValue", None) or ())
                         for field in DEVICE_FIELDS))
    return getattr(value, "XAdvance", 0) or 0


class _PairReader:
    """The pair positioning lookups of a GPOS table, read for the glyph ids
    of the sorted list `wanted` alone. A lookup or subtable reached again
    through another offset is read once; coverage tables, class
    definitions and pair sets that several subtables share are read once
    (the last few kept)."""

    def __init__(self, gpos, wanted, glyph_ids, budget):
        self.lookup_list = gpos.LookupList
        self.wanted, self.wanted_set, self.glyph_ids, self.budget = wanted, set(wanted), glyph_ids, budget
        self.kept = Kept()
        self.lookups_at = {}     # offset -> subtable keys of a lookup
        self.subtables = {}      # subtable key -> the subtable

    def subtables_of(self, index):
        """The pair positioning subtables of a lookup, in order, each once
        (a subtable listed again decides nothing more), as a tuple of keys;
        None for an index beyond the list."""
        lookups = self.lookup_list.Lookup if self.lookup_list is not None else []
        if not 0 <= index < len(lookups):
            return None
        self.budget.spend(1)
        lookup = lookups[index]
        at = lazy_offset(lookup)
        if at is not None and at in self.lookups_at:
            return self.lookups_at[at]
        kind = lookup.LookupType
        subtables = lookup.SubTable
        self.budget.spend(len(subtables))
        keys = {}
        for i in range(len(subtables)):
            subtable, subtable_kind = subtables[i], kind
            if subtable is None:
                continue
            if kind == EXTENSION:
                self.budget.spend(1)
                subtable_kind = subtable.ExtensionLookupType
                subtable = subtable.ExtSubTable
                if subtable is None:
                    continue
            if subtable_kind != PAIR_POSITIONING:
                continue
            key = lazy_offset(subtable)
            key = key if key is not None else ("read", id(subtable))
            self.subtables.setdefault(key, subtable)
            keys.setdefault(key)
        result = tuple(keys)
        if at is not None:
            self.lookups_at[at] = result
        return result

    def lookup(self, subtables):
        """(left, right) -> XAdvance of one lookup's subtables: the first
        subtable that covers a pair decides it."""
        decided_left, decided_pairs, values = set(), set(), {}
        for key in subtables:
            lefts, pairs = self.subtable(self.subtables[key])
            self.budget.spend(len(pairs))
            for pair, value in pairs.items():
                if pair[0] in decided_left or pair in decided_pairs:
                    continue
                if pair[0] not in lefts:
                    # Decided one by one; the pairs of lefts are decided
                    # all together below.
                    decided_pairs.add(pair)
                if value:
                    values[pair] = value
            decided_left |= lefts
        return values

    def coverage(self, table):
        """glyph id -> coverage index (the first where a glyph is listed
        twice), for the wanted glyphs alone."""
        self.budget.spend(1 + len(self.wanted))
        if table is None:
            return {}

        def read():
            glyphs = table.glyphs
            self.budget.spend(len(glyphs))
            indices = {}
            for index, name in enumerate(glyphs):
                glyph = self.glyph_ids.get(name)
                if glyph in self.wanted_set and glyph not in indices:
                    indices[glyph] = index
            return indices
        return self.kept.once(("coverage", lazy_offset(table)), read)

    def classes(self, table):
        """glyph id -> class of a class definition, for the wanted glyphs
        alone (class 0, every glyph not listed, left out)."""
        self.budget.spend(1 + len(self.wanted))
        if table is None:
            return {}

        def read():
            definitions = table.classDefs
            self.budget.spend(len(definitions))
            found = {}
            for name, value in definitions.items():
                glyph = self.glyph_ids.get(name)
                if glyph in self.wanted_set:
                    found[glyph] = value
            return found
        return self.kept.once(("classes", lazy_offset(table)), read)

    def subtable(self, subtable):
        """(the left glyphs the subtable decides all pairs of, (left, right)
        -> XAdvance of every other pair it decides, 0 included, and of the
        pairs of those left glyphs that kern)."""
        kind = subtable.Format
        if kind not in (1, 2):
            return set(), {}
        coverage = self.coverage(subtable.Coverage)
        pairs, lefts = {}, set()
        if kind == 1:
            pair_sets = subtable.PairSet
            self.budget.spend(len(pair_sets))
            formats = (subtable.ValueFormat1, subtable.ValueFormat2)
            for left, index in coverage.items():
                if index < len(pair_sets) and pair_sets[index] is not None:
                    for right, value in self.pair_set(pair_sets[index], formats):
                        pairs.setdefault((left, right), value)
        else:
            classes1 = self.classes(subtable.ClassDef1)
            classes2 = self.classes(subtable.ClassDef2)
            count1, count2 = subtable.Class1Count, subtable.Class2Count
            records = subtable.Class1Record
            self.budget.spend(len(records))
            members = {}
            for right in self.wanted:
                members.setdefault(classes2.get(right, 0), []).append(right)
            rows = {}
            for left in coverage:
                class1 = classes1.get(left, 0)
                if class1 >= count1:
                    continue
                if class1 not in rows:
                    row = records[class1].Class2Record
                    self.budget.spend(len(row))
                    packed = _packed_x_advances(row, subtable.ValueFormat1, 0)
                    if packed is not None:
                        advances = packed[1]
                        rows[class1] = {class2: advances[class2] for class2 in members
                                        if class2 < count2 and class2 < len(advances)}
                    else:
                        rows[class1] = {class2: _x_advance(row[class2].Value1, self.budget)
                                        for class2 in members if class2 < count2}
                # The subtable decides every pair of a covered left glyph
                # (lefts says so): a pair of no kern need not be listed.
                for class2, value in rows[class1].items():
                    if not value:
                        continue
                    rights = members[class2]
                    self.budget.spend(len(rights))
                    for right in rights:
                        pairs[(left, right)] = value
                lefts.add(left)
        return lefts, pairs

    def pair_set(self, pair_set, formats):
        """[(right, XAdvance)] of a pair set, the wanted right glyphs alone,
        in the set's order."""
        def read():
            records = pair_set.PairValueRecord
            self.budget.spend(len(records))
            wanted = self.wanted_set
            packed = _packed_x_advances(records, formats[0], GLYPH_ID_SIZE)
            if packed is not None:
                rights, advances = packed
                return [(right, advance) for right, advance in zip(rights, advances) if right in wanted]
            found = []
            for i in range(len(records)):
                record = records[i]
                right = self.glyph_ids.get(record.SecondGlyph)
                if right in wanted:
                    found.append((right, _x_advance(record.Value1, self.budget)))
            return found
        self.budget.spend(1)
        return self.kept.once(("pair set", formats, lazy_offset(pair_set)), read)


def _packed_x_advances(records, value_format, lead):
    """(the leading glyph ids, the XAdvance of the first value record) of
    every record of a record array fontTools has not read yet, taken from
    the bytes its lazy list stands on: no record or value object is made
    for a pair. `lead` is the bytes before the first value record (a
    pair value record's second glyph). None where fontTools holds the
    array as objects (a short array) or the bytes run past the table: the
    caller reads it through fontTools, which says what is wrong."""
    size, start = getattr(records, "recordSize", None), getattr(records, "pos", None)
    data = getattr(getattr(records, "reader", None), "data", None)
    if not isinstance(size, int) or not isinstance(start, int) or not isinstance(data, bytes):
        return None
    count = len(records)
    if size <= 0 or size % 2 or start < 0 or start + count * size > len(data):
        return None
    words = array.array("h", data[start:start + count * size])
    if sys.byteorder == "little":
        words.byteswap()
    step = size // 2
    leading = [word & 0xFFFF for word in words[0::step]] if lead else []
    if not value_format & X_ADVANCE:
        return leading, [0] * count
    at = (lead + 2 * bin(value_format & (X_ADVANCE - 1)).count("1")) // 2
    return leading, words[at::step].tolist()
