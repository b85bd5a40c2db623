"""sfnt fonts (TrueType and OpenType): names, OS/2, post, the size feature,
CFF glyph names and pair kerning, read within bounds set by the file's size."""

import bisect
import struct


SFNT_SUFFIXES = (".ttf", ".otf")

# The 391 standard strings of the Compact Font Format: string ids below 391
# name these, the others the font's own strings.
CFF_STANDARD_STRINGS = """
.notdef space exclam quotedbl numbersign dollar percent ampersand quoteright parenleft parenright
asterisk plus comma hyphen period slash zero one two three four five six seven eight nine colon
semicolon less equal greater question at A B C D E F G H I J K L M N O P Q R S T U V W X Y Z
bracketleft backslash bracketright asciicircum underscore quoteleft a b c d e f g h i j k l m n o p
q r s t u v w x y z braceleft bar braceright asciitilde exclamdown cent sterling fraction yen florin
section currency quotesingle quotedblleft guillemotleft guilsinglleft guilsinglright fi fl endash
dagger daggerdbl periodcentered paragraph bullet quotesinglbase quotedblbase quotedblright
guillemotright ellipsis perthousand questiondown grave acute circumflex tilde macron breve dotaccent
dieresis ring cedilla hungarumlaut ogonek caron emdash AE ordfeminine Lslash Oslash OE ordmasculine
ae dotlessi lslash oslash oe germandbls onesuperior logicalnot mu trademark Eth onehalf plusminus
Thorn onequarter divide brokenbar degree thorn threequarters twosuperior registered minus eth
multiply threesuperior copyright Aacute Acircumflex Adieresis Agrave Aring Atilde Ccedilla Eacute
Ecircumflex Edieresis Egrave Iacute Icircumflex Idieresis Igrave Ntilde Oacute Ocircumflex Odieresis
Ograve Otilde Scaron Uacute Ucircumflex Udieresis Ugrave Yacute Ydieresis Zcaron aacute acircumflex
adieresis agrave aring atilde ccedilla eacute ecircumflex edieresis egrave iacute icircumflex
idieresis igrave ntilde oacute ocircumflex odieresis ograve otilde scaron uacute ucircumflex
udieresis ugrave yacute ydieresis zcaron exclamsmall Hungarumlautsmall dollaroldstyle dollarsuperior
ampersandsmall Acutesmall parenleftsuperior parenrightsuperior twodotenleader onedotenleader
zerooldstyle oneoldstyle twooldstyle threeoldstyle fouroldstyle fiveoldstyle sixoldstyle
sevenoldstyle eightoldstyle nineoldstyle commasuperior threequartersemdash periodsuperior
questionsmall asuperior bsuperior centsuperior dsuperior esuperior isuperior lsuperior msuperior
nsuperior osuperior rsuperior ssuperior tsuperior ff ffi ffl parenleftinferior parenrightinferior
Circumflexsmall hyphensuperior Gravesmall Asmall Bsmall Csmall Dsmall Esmall Fsmall Gsmall Hsmall
Ismall Jsmall Ksmall Lsmall Msmall Nsmall Osmall Psmall Qsmall Rsmall Ssmall Tsmall Usmall Vsmall
Wsmall Xsmall Ysmall Zsmall colonmonetary onefitted rupiah Tildesmall exclamdownsmall centoldstyle
Lslashsmall Scaronsmall Zcaronsmall Dieresissmall Brevesmall Caronsmall Dotaccentsmall Macronsmall
figuredash hypheninferior Ogoneksmall Ringsmall Cedillasmall questiondownsmall oneeighth
threeeighths fiveeighths seveneighths onethird twothirds zerosuperior foursuperior fivesuperior
sixsuperior sevensuperior eightsuperior ninesuperior zeroinferior oneinferior twoinferior
threeinferior fourinferior fiveinferior sixinferior seveninferior eightinferior nineinferior
centinferior dollarinferior periodinferior commainferior Agravesmall Aacutesmall Acircumflexsmall
Atildesmall Adieresissmall Aringsmall AEsmall Ccedillasmall Egravesmall Eacutesmall Ecircumflexsmall
Edieresissmall Igravesmall Iacutesmall Icircumflexsmall Idieresissmall Ethsmall Ntildesmall
Ogravesmall Oacutesmall Ocircumflexsmall Otildesmall Odieresissmall OEsmall Oslashsmall Ugravesmall
Uacutesmall Ucircumflexsmall Udieresissmall Yacutesmall Thornsmall Ydieresissmall 001.000 001.001
001.002 001.003 Black Bold Book Light Medium Regular Roman Semibold
""".split()


assert len(CFF_STANDARD_STRINGS) == 391


class FontFormatError(ValueError):
    pass


def _u16(data, offset):
    if offset < 0 or offset + 2 > len(data):
        raise FontFormatError("table ends early")
    return struct.unpack_from(">H", data, offset)[0]


def _i16(data, offset):
    if offset < 0 or offset + 2 > len(data):
        raise FontFormatError("table ends early")
    return struct.unpack_from(">h", data, offset)[0]


def _u32(data, offset):
    if offset < 0 or offset + 4 > len(data):
        raise FontFormatError("table ends early")
    return struct.unpack_from(">I", data, offset)[0]


def _coverage(data, offset, wanted, budget):
    """glyph id -> coverage index of an OpenType coverage table (a glyph's
    place in the list the table makes), for the glyph ids of the sorted list
    `wanted` alone, the first place where a glyph is listed twice. The work
    is the table's size and the glyphs found, whatever its ranges span."""
    kind, count = _u16(data, offset), _u16(data, offset + 2)
    budget.spend(count)
    indices = {}
    if kind == 1:
        glyphs = _u16_array(data, offset + 4, count)
        for glyph in _found_in(wanted, set(glyphs)):
            indices[glyph] = glyphs.index(glyph)
    elif kind == 2:
        remaining, place = list(wanted), 0
        for start, end, _ in _u16_triples(data, offset + 4, count):
            for glyph in _take_between(remaining, start, end):
                indices[glyph] = place + glyph - start
            place += max(0, end - start + 1)
    else:
        raise FontFormatError(f"coverage format {kind}")
    return indices


def _class_definition(data, offset, wanted, budget):
    """glyph id -> class of an OpenType class definition table, for the
    glyph ids of the sorted list `wanted` alone (class 0 is every glyph not
    listed; where ranges overlap, the last one decides)."""
    kind = _u16(data, offset)
    classes = {}
    if kind == 1:
        start, count = _u16(data, offset + 2), _u16(data, offset + 4)
        budget.spend(count)
        values = _u16_array(data, offset + 6, count)
        for glyph in _take_between(list(wanted), start, start + count - 1):
            classes[glyph] = values[glyph - start]
    elif kind == 2:
        budget.spend(_u16(data, offset + 2))
        remaining = list(wanted)
        for start, end, value in reversed(list(_u16_triples(data, offset + 4, _u16(data, offset + 2)))):
            for glyph in _take_between(remaining, start, end):
                classes[glyph] = value
    else:
        raise FontFormatError(f"class definition format {kind}")
    return classes


def _u16_array(data, offset, count):
    if offset < 0 or offset + 2 * count > len(data):
        raise FontFormatError("table ends early")
    return struct.unpack_from(f">{count}H", data, offset)


def _u16_triples(data, offset, count):
    values = _u16_array(data, offset, 3 * count)
    return zip(values[0::3], values[1::3], values[2::3])


def _found_in(wanted, present):
    return [glyph for glyph in wanted if glyph in present]


def _take_between(remaining, start, end):
    """Takes the glyph ids from start to end out of the sorted list
    `remaining` and returns them: each glyph is found once, however many
    ranges span it."""
    low, high = bisect.bisect_left(remaining, start), bisect.bisect_right(remaining, end)
    taken = remaining[low:high]
    del remaining[low:high]
    return taken


def _value_record_size(value_format):
    return 2 * bin(value_format & 0xFF).count("1")


def _x_advance(data, offset, value_format):
    """The XAdvance of a value record, 0 when the record has none."""
    if not value_format & 0x0004:
        return 0
    return _i16(data, offset + 2 * bin(value_format & 0x0003).count("1"))


def _shown_tag(tag):
    """A table tag as a message shows it: its letters when they are printable
    ASCII, else its bytes in hexadecimal (a line break in a tag must not
    break the message)."""
    if all(" " <= c <= "~" for c in tag):
        return tag.strip()
    return "0x" + tag.encode("latin-1").hex()


# The name ids OpenType defines, 0 to 25: the names of any other id are
# never read.
NAME_IDS = 26


class SfntFont:
    """What the installer needs of a TrueType or OpenType font: its names,
    weight, width and slant, its glyph names (CFF), its kerning and the
    design size range of optical-size families."""

    def __init__(self, data):
        self.data = data
        tag = data[:4]
        if tag in (b"ttcf",):
            raise FontFormatError("a font collection (take one face out of it first)")
        if tag in (b"wOFF", b"wOF2"):
            raise FontFormatError("a WOFF web font (decompress it to .ttf or .otf first)")
        if tag not in (b"\x00\x01\x00\x00", b"true", b"OTTO"):
            raise FontFormatError("not a TrueType or OpenType font")
        self.tables = {}
        for i in range(_u16(data, 4)):
            record = 12 + 16 * i
            if record + 16 > len(data):
                raise FontFormatError("the table directory ends early")
            name = data[record:record + 4].decode("latin-1")
            offset, length = _u32(data, record + 8), _u32(data, record + 12)
            if offset + length > len(data):
                raise FontFormatError(f"the {_shown_tag(name)} table ends beyond the file")
            self.tables[name] = (offset, length)
        self.is_cff = "CFF " in self.tables
        if not self.is_cff and "glyf" not in self.tables:
            raise FontFormatError("neither TrueType outlines nor CFF outlines")

    def table(self, tag):
        if tag not in self.tables:
            return None
        offset, length = self.tables[tag]
        return self.data[offset:offset + length]

    # -- names and style

    def names(self):
        """name id -> text, from the Windows English names when there are
        any, else from the Unicode or Macintosh ones; the ids OpenType
        defines (0 to 25) alone, each decoded once at the most."""
        table = self.table("name")
        if not table:
            return {}
        count, strings = _u16(table, 2), _u16(table, 4)
        best = {}
        for i in range(count):
            platform, encoding, language, name_id, length, offset = struct.unpack_from(">6H", table, 6 + 12 * i)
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
            raw = table[strings + offset:strings + offset + length]
            best[name_id] = (rank, raw.decode(codec, "replace").strip())
        return {name_id: text for name_id, (rank, text) in best.items() if text}

    def os2(self):
        """(weight class, width class, fsSelection) or None."""
        table = self.table("OS/2")
        if not table or len(table) < 64:
            return None
        return _u16(table, 4), _u16(table, 6), _u16(table, 62)

    def units_per_em(self):
        head = self.table("head")
        return _u16(head, 18) if head and len(head) >= 20 else 1000

    def mac_style(self):
        head = self.table("head")
        return _u16(head, 44) if head and len(head) >= 46 else 0

    def italic_angle(self):
        post = self.table("post")
        return struct.unpack_from(">i", post, 4)[0] / 65536 if post and len(post) >= 8 else 0.0

    def fixed_pitch(self):
        post = self.table("post")
        return bool(_u32(post, 12)) if post and len(post) >= 16 else False

    def glyph_count(self):
        maxp = self.table("maxp")
        return _u16(maxp, 4) if maxp and len(maxp) >= 6 else 0

    # -- CFF glyph names

    def cff_glyph_names(self):
        """The glyph names of the CFF table in glyph id order."""
        cff = self.table("CFF ")
        if cff is None:
            return None
        header_size = cff[2]
        names_index, offset = _cff_index(cff, header_size)
        top_dicts, offset = _cff_index(cff, offset)
        strings, offset = _cff_index(cff, offset)
        if not top_dicts:
            raise FontFormatError("the CFF table has no font")
        top = _cff_dict(top_dicts[0])
        if (12, 30) in top:
            raise FontFormatError("a CID-keyed CFF font (its glyphs carry no names)")
        if 17 not in top:
            raise FontFormatError("the CFF font has no glyphs")
        glyph_count = len(_cff_index(cff, int(top[17][0]))[0])
        charset = int(top.get(15, [0])[0])

        def string(sid):
            if sid < len(CFF_STANDARD_STRINGS):
                return CFF_STANDARD_STRINGS[sid]
            return strings[sid - len(CFF_STANDARD_STRINGS)].decode("latin-1")

        if charset == 0:
            return [string(sid) for sid in range(glyph_count)]
        if charset in (1, 2):
            raise FontFormatError("a CFF font with an expert character set")
        names = [".notdef"]
        kind, position = cff[charset], charset + 1
        while len(names) < glyph_count:
            if kind == 0:
                names.append(string(_u16(cff, position)))
                position += 2
            elif kind in (1, 2):
                first = _u16(cff, position)
                left = cff[position + 2] if kind == 1 else _u16(cff, position + 2)
                position += 3 if kind == 1 else 4
                names.extend(string(first + k) for k in range(left + 1))
            else:
                raise FontFormatError(f"CFF charset format {kind}")
        return names[:glyph_count]

    # -- layout features

    def _gpos_features(self):
        """(GPOS table, [(feature tag, feature offset)], lookup list offset),
        the features of every script and language system."""
        gpos = self.table("GPOS")
        if not gpos or len(gpos) < 10:
            return None, [], 0
        feature_list, lookup_list = _u16(gpos, 6), _u16(gpos, 8)
        features = []
        for i in range(_u16(gpos, feature_list)):
            record = feature_list + 2 + 6 * i
            tag = gpos[record:record + 4].decode("latin-1")
            features.append((tag, feature_list + _u16(gpos, record + 4)))
        return gpos, features, lookup_list

    def design_size_range(self):
        """(design size, smallest, largest size) in points from the 'size'
        feature, the sizes an optical-size font is drawn for; None without."""
        gpos, features, _ = self._gpos_features()
        feature_list = _u16(gpos, 6) if gpos else 0
        for tag, feature in features:
            if tag != "size" or _u16(gpos, feature) == 0:
                continue
            # The parameters' offset counts from the feature table; some
            # early fonts count it from the feature list.
            for base in (feature, feature_list):
                params = base + _u16(gpos, feature)
                if params + 10 > len(gpos):
                    continue
                design, _, _, low, high = struct.unpack_from(">5H", gpos, params)
                if design and (low <= design <= high or low == high == 0):
                    return design / 10, low / 10, high / 10
        return None

    def kerning(self, glyph_names, wanted):
        """The kerning pairs among the glyphs named in `wanted`, as
        (left, right, value in thousandths of the em), from the GPOS 'kern'
        feature, or else from a 'kern' table. The work is bounded by the
        font's size (KerningTooCostly past it), however the tables share or
        repeat their parts."""
        ids = {}
        for i, name in enumerate(glyph_names):
            ids.setdefault(name, i)
        pairs = self.kerning_units(sorted({ids[name] for name in wanted if name in ids}))
        scale = 1000 / (self.units_per_em() or 1000)
        result = []
        for (left, right), value in sorted(pairs.items()):
            scaled = round(value * scale)
            if scaled and left < len(glyph_names) and right < len(glyph_names):
                result.append((glyph_names[left], glyph_names[right], scaled))
        return result

    def kerning_units(self, wanted_ids):
        """(left, right) glyph index -> kern in font units among the glyph
        indices `wanted_ids` (sorted), by the same rules as kerning()."""
        budget = KerningBudget(len(self.data))
        pairs = self._gpos_kerning(wanted_ids, budget)
        if pairs is None:
            pairs = self._kern_table(wanted_ids, budget)
        return pairs

    def _gpos_kerning(self, wanted, budget):
        gpos, features, lookup_list = self._gpos_features()
        # Feature records may share one feature table: each is read once.
        kern_features = sorted({feature for tag, feature in features if tag == "kern"})
        lookups = set()
        for feature in kern_features:
            count = _u16(gpos, feature + 2)
            budget.spend(count)
            lookups.update(_u16_array(gpos, feature + 4, count))
        if not lookups:
            return None
        # Lookups of the same subtables (one lookup listed under several
        # indices, or copies of it) are read once, and their values count as
        # often as they are listed.
        reader = _PairReader(gpos, wanted, budget)
        listed = {}
        lookup_count = _u16(gpos, lookup_list)
        for index in sorted(lookups):
            if index < lookup_count:
                subtables = reader.subtables_of(lookup_list + _u16(gpos, lookup_list + 2 + 2 * index))
                listed[subtables] = listed.get(subtables, 0) + 1
        totals = {}
        for subtables, times in listed.items():
            values = reader.lookup(subtables)
            budget.spend(len(values))
            for pair, value in values.items():
                totals[pair] = totals.get(pair, 0) + value * times
        return totals

    def _kern_table(self, wanted, budget):
        kern = self.table("kern")
        pairs = {}
        if not kern or len(kern) < 4 or _u16(kern, 0) != 0:
            return pairs
        wanted = set(wanted)
        offset = 4
        for _ in range(_u16(kern, 2)):
            if offset >= len(kern):
                break
            length, coverage, count = _u16(kern, offset + 2), _u16(kern, offset + 4), _u16(kern, offset + 6)
            # Format 0, horizontal, kerning values rather than minima.
            if coverage >> 8 == 0 and coverage & 0x7 == 0x1:
                if offset + 14 + 6 * count > len(kern):
                    raise FontFormatError("table ends early")
                budget.spend(count)
                for left, right, value in struct.iter_unpack(">HHh", kern[offset + 14:offset + 14 + 6 * count]):
                    if left in wanted and right in wanted:
                        pairs[(left, right)] = pairs.get((left, right), 0) + value
            # The next subtable begins after this one's pairs at the least:
            # a length of 0 must not read one subtable over and over, and
            # the length of a format 0 subtable of more than 10920 pairs
            # wraps around 65536.
            offset += max(length, 14 + 6 * count if coverage >> 8 == 0 else 14)
        return pairs


class KerningTooCostly(Exception):
    """Reading a font's kerning takes more steps than a font of its size can
    need: its tables repeat or span far more than they hold."""


class KerningBudget:
    """The steps (records read, pairs decided) one reading of the kerning may
    take: enough for every real font's kern feature between the glyphs of
    one encoding, at most 256 x 256 pairs a lookup, and growing with the
    font's size, never with what its tables claim to span."""

    BASE = 4_000_000
    PER_BYTE = 16

    def __init__(self, font_size):
        self.limit = self.BASE + self.PER_BYTE * font_size
        self.spent = 0

    def spend(self, steps):
        self.spent += steps
        if self.spent > self.limit:
            raise KerningTooCostly(f"more than {self.limit:,} steps")


class _PairReader:
    """The pair positioning lookups of a GPOS table, read for the glyph ids
    of the sorted list `wanted` alone. Coverage tables, class definitions
    and pair sets that several subtables share are read once (the last few
    kept, so that the memory stays small)."""

    KEPT = 256

    def __init__(self, gpos, wanted, budget):
        self.gpos, self.wanted, self.wanted_set, self.budget = gpos, wanted, set(wanted), budget
        self.kept = {}

    def _once(self, key, read):
        if key not in self.kept:
            if len(self.kept) >= self.KEPT:
                self.kept.clear()
            self.kept[key] = read()
        return self.kept[key]

    def coverage(self, offset):
        self.budget.spend(1 + len(self.wanted))
        return self._once(("coverage", offset), lambda: _coverage(self.gpos, offset, self.wanted, self.budget))

    def classes(self, offset):
        self.budget.spend(1 + len(self.wanted))
        return self._once(("classes", offset),
                          lambda: _class_definition(self.gpos, offset, self.wanted, self.budget))

    def subtables_of(self, lookup):
        """The pair positioning subtables of a lookup, in order, each once:
        a subtable listed again decides nothing more."""
        gpos = self.gpos
        kind = _u16(gpos, lookup)
        subtables = {}
        count = _u16(gpos, lookup + 4)
        self.budget.spend(count)
        for offset in _u16_array(gpos, lookup + 6, count):
            subtable, subtable_kind = lookup + offset, kind
            if kind == 9:
                subtable_kind = _u16(gpos, subtable + 2)
                subtable = subtable + _u32(gpos, subtable + 4)
            if subtable_kind == 2:
                subtables.setdefault(subtable)
        return tuple(subtables)

    def lookup(self, subtables):
        """(left, right) -> XAdvance of one lookup's subtables: the first
        subtable that covers a pair decides it."""
        decided_left, decided_pairs, values = set(), set(), {}
        for subtable in subtables:
            lefts, pairs = self.subtable(subtable)
            self.budget.spend(len(pairs))
            for pair, value in pairs.items():
                if pair[0] in decided_left or pair in decided_pairs:
                    continue
                decided_pairs.add(pair)
                if value:
                    values[pair] = value
            decided_left |= lefts
        return values

    def subtable(self, subtable):
        """(the left glyphs the subtable decides all pairs of, (left, right)
        -> XAdvance of every pair it decides, 0 included)."""
        gpos = self.gpos
        kind = _u16(gpos, subtable)
        coverage = self.coverage(subtable + _u16(gpos, subtable + 2))
        format1, format2 = _u16(gpos, subtable + 4), _u16(gpos, subtable + 6)
        size1, size2 = _value_record_size(format1), _value_record_size(format2)
        pairs, lefts = {}, set()
        if kind == 1:
            for left, index in coverage.items():
                pair_set = subtable + _u16(gpos, subtable + 10 + 2 * index)
                for right, value in self.pair_set(pair_set, format1, size1 + size2):
                    pairs.setdefault((left, right), value)
        elif kind == 2:
            classes1 = self.classes(subtable + _u16(gpos, subtable + 8))
            classes2 = self.classes(subtable + _u16(gpos, subtable + 10))
            count1, count2 = _u16(gpos, subtable + 12), _u16(gpos, subtable + 14)
            members = {}
            for right in self.wanted:
                members.setdefault(classes2.get(right, 0), []).append(right)
            record_size = size1 + size2
            for left in coverage:
                class1 = classes1.get(left, 0)
                if class1 >= count1:
                    continue
                row = subtable + 16 + class1 * count2 * record_size
                for class2, rights in members.items():
                    if class2 >= count2:
                        continue
                    value = _x_advance(gpos, row + class2 * record_size, format1)
                    self.budget.spend(len(rights))
                    for right in rights:
                        pairs[(left, right)] = value
                lefts.add(left)
        return lefts, pairs

    def pair_set(self, pair_set, format1, record_size):
        """[(right, XAdvance)] of a pair set, the wanted right glyphs alone,
        in the set's order."""
        def read():
            count, words = _u16(self.gpos, pair_set), 1 + record_size // 2
            self.budget.spend(count)
            rights = _u16_array(self.gpos, pair_set + 2, count * words)[0::words]
            return [(right, _x_advance(self.gpos, pair_set + 4 + 2 * words * i, format1))
                    for i, right in enumerate(rights) if right in self.wanted_set]
        self.budget.spend(1)
        return self._once(("pair set", pair_set, format1, record_size), read)


def _cff_index(data, offset):
    """The items of a CFF INDEX and the offset after it."""
    count = _u16(data, offset)
    if count == 0:
        return [], offset + 2
    size = data[offset + 2]
    if not 1 <= size <= 4:
        raise FontFormatError("a CFF INDEX with a bad offset size")
    starts = []
    for i in range(count + 1):
        position = offset + 3 + i * size
        starts.append(int.from_bytes(data[position:position + size], "big"))
    base = offset + 2 + (count + 1) * size
    # Offsets that run backwards or beyond the table would make the items
    # overlap, each a copy of much of the table.
    if starts[0] != 1 or any(a > b for a, b in zip(starts, starts[1:])) or base + starts[-1] > len(data) + 1:
        raise FontFormatError("a CFF INDEX whose offsets run backwards or beyond the table")
    items = [data[base + starts[i]:base + starts[i + 1]] for i in range(count)]
    return items, base + starts[-1]


def _cff_dict(data):
    """operator -> operands of a CFF DICT (two-byte operators as (12, x))."""
    result, operands, i = {}, [], 0
    while i < len(data):
        b = data[i]
        if b <= 21:
            operator = b
            if b == 12:
                operator = (12, data[i + 1])
                i += 1
            result[operator] = operands
            operands = []
            i += 1
        elif b == 28:
            operands.append(struct.unpack_from(">h", data, i + 1)[0])
            i += 3
        elif b == 29:
            operands.append(struct.unpack_from(">i", data, i + 1)[0])
            i += 5
        elif b == 30:
            i += 1
            while i < len(data) and (data[i] & 0x0F) != 0x0F and (data[i] >> 4) != 0x0F:
                i += 1
            i += 1
            operands.append(0)
        elif 32 <= b <= 246:
            operands.append(b - 139)
            i += 1
        elif 247 <= b <= 250:
            operands.append((b - 247) * 256 + data[i + 1] + 108)
            i += 2
        elif 251 <= b <= 254:
            operands.append(-(b - 251) * 256 - data[i + 1] - 108)
            i += 2
        else:
            i += 1
    return result
