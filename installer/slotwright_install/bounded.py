"""Reading a font's layout tables with fontTools within bounds set by the
file's size.

fontTools expands every coverage and class range into glyph names and reads
a table again for every offset that reaches it. Here it reads lazily; every
glyph name it makes from a glyph id is charged to a budget that grows with
the font's size; glyph ids beyond the font's glyphs share one name, so that
a range running to 65535 spans the font's glyphs and no more; and the
readers built on this read a part reached again through another offset
once (`lazy_offset` tells where a part not yet read begins).
"""

import io
import logging
import struct
from contextlib import contextmanager

SFNT_TAGS = (b"\x00\x01\x00\x00", b"true", b"OTTO")


class TooCostly(Exception):
    """Reading a font's tables takes more steps than a font of its size can
    need: its tables repeat or span far more than they hold."""


class ReadingBudget:
    """The steps (records visited, glyph names made, values decided) one
    reading of a font's tables may take: every real font's in a moment,
    growing with the font's size, never with what its tables claim to span.
    Subclasses set the base and the error raised past the limit."""

    BASE = 2_000_000
    PER_BYTE = 16
    TOO_COSTLY = TooCostly

    def __init__(self, font_size):
        self.limit = self.BASE + self.PER_BYTE * font_size
        self.spent = 0

    def spend(self, steps):
        self.spent += steps
        if self.spent > self.limit:
            raise self.TOO_COSTLY(f"more than {self.limit:,} steps")


_BUDGETED_FONT = []


def open_font(data, budget):
    """A TTFont of the bytes, read lazily, whose every glyph name made from a
    glyph id is charged to the budget before it is made. A glyph id beyond
    the font's glyphs is no glyph: once `set_glyph_names` is called all of
    them get one name, which stands for the id just past the last glyph, so
    that a coverage range running to glyph id 65535 spans the font's glyphs
    and that one id, no more."""
    if not _BUDGETED_FONT:
        from fontTools.ttLib import TTFont

        class BudgetedFont(TTFont):
            def __init__(self, file, budget):
                self._budget = budget
                self._beyond = None
                super().__init__(file, lazy=True, recalcBBoxes=False, recalcTimestamp=False)

            def set_glyph_names(self, names):
                self.setGlyphOrder(names)
                beyond, present = ".beyond", set(names)
                while beyond in present:
                    beyond += "."
                self._beyond = beyond
                self.getReverseGlyphMap()[beyond] = len(names)

            def getGlyphNameMany(self, lst):
                self._budget.spend(len(lst))
                order, beyond = self.getGlyphOrder(), self._beyond
                count = len(order)
                return [order[gid] if 0 <= gid < count else beyond for gid in lst]

            def getGlyphName(self, glyphID):
                self._budget.spend(1)
                order = self.getGlyphOrder()
                return order[glyphID] if 0 <= glyphID < len(order) else self._beyond

        _BUDGETED_FONT.append(BudgetedFont)
    return _BUDGETED_FONT[0](io.BytesIO(data), budget)


def unique_names(glyph_names):
    """The names fontTools is given (each once: a name listed twice would
    make its glyph id ambiguous; the second becomes "name#1") and the map of
    the renamed back to the caller's name."""
    seen, names, originals = {}, [], {}
    for name in glyph_names:
        name = str(name)
        if name in seen:
            seen[name] += 1
            unique = f"{name}#{seen[name]}"
            while unique in seen:
                seen[name] += 1
                unique = f"{name}#{seen[name]}"
            originals[unique] = name
            seen[unique] = 0
            names.append(unique)
        else:
            seen[name] = 0
            names.append(name)
    return names, originals


def lazy_offset(table):
    """Where in its table's data a part not yet read begins (fontTools' lazy
    reader keeps it), None once it is read."""
    reader = table.__dict__.get("reader")
    return None if reader is None else reader.offset


class Kept:
    """Results of reading parts of a table, by key (kind and offset): the
    last few kept, so that a part many offsets share is read once while the
    memory stays small."""

    def __init__(self, size=256):
        self.size, self.results = size, {}

    def once(self, key, read):
        if key[-1] is None:
            return read()
        if key not in self.results:
            if len(self.results) >= self.size:
                self.results.clear()
            self.results[key] = read()
        return self.results[key]


def default_language(script, budget):
    """A script's default language system, else its language record tagged
    dflt (some fonts list it so); None without either."""
    if script is None:
        return None
    if script.DefaultLangSys is not None:
        return script.DefaultLangSys
    languages = script.LangSysRecord
    budget.spend(len(languages))
    for i in range(len(languages)):
        if languages[i].LangSysTag == "dflt":
            return languages[i].LangSys
    return None


def scripts_features(table, scripts, feature_tags, budget):
    """script tag -> feature tag -> ascending lookup indices of a GSUB or
    GPOS table, for the scripts given (their default language systems) and
    the features given (feature records of one tag merged). A feature
    listed again, or a feature table reached again, adds nothing."""
    wanted = set(scripts)
    script_list, feature_list = table.ScriptList, table.FeatureList
    if script_list is None or feature_list is None:
        return {}
    records = feature_list.FeatureRecord
    result = {}
    script_records = script_list.ScriptRecord
    budget.spend(len(script_records))
    for i in range(len(script_records)):
        record = script_records[i]
        if record.ScriptTag not in wanted or record.ScriptTag in result:
            continue
        language = default_language(record.Script, budget)
        features, seen = {}, set()
        if language is not None:
            indices = language.FeatureIndex
            budget.spend(len(indices))
            for k in range(len(indices)):
                index = indices[k]
                if not 0 <= index < len(records) or index in seen:
                    continue
                seen.add(index)
                feature_record = records[index]
                if feature_record.FeatureTag not in feature_tags:
                    continue
                at = lazy_offset(feature_record.Feature) if feature_record.Feature is not None else None
                if at is not None and (feature_record.FeatureTag, at) in seen:
                    continue
                seen.add((feature_record.FeatureTag, at))
                feature = feature_record.Feature
                if feature is None:
                    continue
                lookup_indices = feature.LookupListIndex
                budget.spend(len(lookup_indices))
                merged = set(features.get(feature_record.FeatureTag, ()))
                merged.update(lookup_indices[j] for j in range(len(lookup_indices)))
                features[feature_record.FeatureTag] = tuple(sorted(merged))
        result[record.ScriptTag] = features
    return result


@contextmanager
def fonttools_quiet():
    """fontTools' warnings about a damaged table are not the installer's
    output: they are held back while it reads (what matters raises). The
    level is set on fontTools' root logger, which its module loggers
    inherit."""
    logger = logging.getLogger("fontTools")
    level = logger.level
    logger.setLevel(logging.CRITICAL + 1)
    try:
        yield
    finally:
        logger.setLevel(level)


@contextmanager
def table_errors(table, error):
    """What fontTools raises on a damaged table becomes `error`, naming the
    table; the reader's own errors and TooCostly pass as they are."""
    from fontTools.ttLib import TTLibError
    try:
        yield
    except (error, TooCostly):
        raise
    except (TTLibError, struct.error, AssertionError, LookupError, ValueError, TypeError, AttributeError,
            EOFError, ArithmeticError, NotImplementedError, StopIteration) as caught:
        raise error(f"its {table} cannot be read ({type(caught).__name__}: {shown(str(caught))})") from None


def shown(text, limit=80):
    """A message part from a font's data: printable, one line, short."""
    text = "".join(c if " " <= c <= "~" else "?" for c in text)
    return text if len(text) <= limit else text[:limit - 3] + "..."
