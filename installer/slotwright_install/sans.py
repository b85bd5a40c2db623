"""Which default the family's package sets: \\ttdefault for a monospaced
family, \\sfdefault for a sans serif one, else \\rmdefault.

A family is sans serif when its name has the word "Sans", or when its
regular font (the members of series m, shape n; else all members) says
so: its OS/2 sFamilyClass is class 8 (sans serif), or, where the class is
none, its PANOSE is Latin Text (family type 2) with a serif style of 11 to
13 (normal, obtuse or perpendicular sans). A class or PANOSE serif style
that names serifs says serif. Where neither says either (Inter's OS/2 has
class 0 and PANOSE serif style 0, "any"), the outlines decide: a serif
letter is wider at its foot than across its stem, and the upright regular
font is sans serif when its "I" and "l" are no wider just above the
baseline than at half their height.
"""

try:
    from fontTools.pens.basePen import BasePen
except ImportError:  # pragma: no cover - the launcher says what to install
    BasePen = object

from .status import InstallError
from .style import split_words

SANS_SERIF_CLASS = 8
SERIF_CLASSES = (1, 2, 3, 4, 5, 7)      # oldstyle, transitional, modern, clarendon, slab, freeform
PANOSE_LATIN_TEXT = 2
PANOSE_SANS_STYLES = (11, 12, 13)
PANOSE_SERIF_STYLES = tuple(range(2, 11))  # cove ... triangle
# Both letters' foot no more than a quarter wider than their stem: serif
# fonts' are twice to three times as wide, sans fonts' the same.
STEM_LETTERS = ("I", "l")
# The glyph names that stand for them, as fonts name them.
LETTER_NAMES = {"I": "I", "uni0049": "I", "l": "l", "uni006C": "l"}
FOOT_HEIGHT, STEM_HEIGHT = 0.02, 0.5
MOST_SANS_SPREAD = 1.25
# A stem wider than this share of the letter's height is no stem (a box
# standing for every glyph): the letter tells nothing. The blackest sans
# serif I is about a quarter as wide as it is high.
MOST_STEM_WIDTH = 0.35
CURVE_STEPS = 8


def classification_says(facts):
    """"sans", "serif" or None (it says neither) from a font's OS/2."""
    family_class = (facts.family_class >> 8) & 0xFF
    if family_class == SANS_SERIF_CLASS:
        return "sans"
    if family_class in SERIF_CLASSES:
        return "serif"
    if len(facts.panose) == 2 and facts.panose[0] == PANOSE_LATIN_TEXT:
        if facts.panose[1] in PANOSE_SANS_STYLES:
            return "sans"
        if facts.panose[1] in PANOSE_SERIF_STYLES:
            return "serif"
    return None


def regular_members(family):
    upright = [m for m in family.members if (m.series, m.shape) == ("m", "n")]
    return upright or list(family.members)


class _Segments(BasePen):
    """The outline as straight segments, curves cut into CURVE_STEPS."""

    def __init__(self, glyph_set):
        super().__init__(glyph_set)
        self.segments, self.current, self.start = [], None, None

    def _moveTo(self, point):
        self.current = self.start = point

    def _lineTo(self, point):
        self.segments.append((self.current, point))
        self.current = point

    def _curveToOne(self, p1, p2, p3):
        p0 = self.current
        for step in range(1, CURVE_STEPS + 1):
            t = step / CURVE_STEPS
            u = 1 - t
            self._lineTo(tuple(u ** 3 * a + 3 * u * u * t * b + 3 * u * t * t * c + t ** 3 * d
                               for a, b, c, d in zip(p0, p1, p2, p3)))

    def _qCurveToOne(self, p1, p2):
        p0 = self.current
        for step in range(1, CURVE_STEPS + 1):
            t = step / CURVE_STEPS
            u = 1 - t
            self._lineTo(tuple(u * u * a + 2 * u * t * b + t * t * c for a, b, c in zip(p0, p1, p2)))

    def _closePath(self):
        if self.current is not None and self.current != self.start:
            self._lineTo(self.start)

    _endPath = _closePath


def _extent(segments, y):
    """The width of the outline on the horizontal line at y."""
    crossings = [x0 + (y - y0) * (x1 - x0) / (y1 - y0)
                 for (x0, y0), (x1, y1) in segments if y0 <= y < y1 or y1 <= y < y0]
    return max(crossings) - min(crossings) if crossings else 0


def foot_spread(glyph_set, glyph):
    """How much wider a letter is just above its foot than at half its
    height; None for a glyph without an outline to measure, or one whose
    stem is no stem."""
    pen = _Segments(glyph_set)
    glyph_set[glyph].draw(pen)
    heights = [y for segment in pen.segments for _, y in segment]
    if not heights:
        return None
    bottom, height = min(heights), max(heights) - min(heights)
    stem = _extent(pen.segments, bottom + STEM_HEIGHT * height)
    if height <= 0 or stem <= 0 or stem > MOST_STEM_WIDTH * height:
        return None
    return _extent(pen.segments, bottom + FOOT_HEIGHT * height) / stem


def outlines_say(member, glyph_sets):
    """"sans", "serif" or None from the outlines of the member's stem
    letters; glyph_sets(member) gives (glyph set, {letter: glyph}) or None."""
    try:
        found = glyph_sets(member)
    except Exception:  # noqa: BLE001 - a font read for its metrics already; its outlines only inform
        return None
    if found is None:
        return None
    glyph_set, glyphs = found
    spreads = []
    for letter in STEM_LETTERS:
        if letter in glyphs:
            try:
                spread = foot_spread(glyph_set, glyphs[letter])
            except Exception:  # noqa: BLE001 - a damaged outline decides nothing
                spread = None
            if spread is not None:
                spreads.append(spread)
    if not spreads:
        return None
    return "sans" if max(spreads) <= MOST_SANS_SPREAD else "serif"


def family_role(family, glyph_sets=None):
    """"tt", "sf" or "rm"; the outlines are looked at only with
    glyph_sets, and only where the fonts' names and OS/2 say nothing."""
    if family.fixed_pitch:
        return "tt"
    if "sans" in split_words(family.display):
        return "sf"
    regular = regular_members(family)
    said = [classification_says(m.facts) for m in regular]
    if "sans" in said:
        return "sf"
    if "serif" in said or glyph_sets is None:
        return "rm"
    upright = [m for m in regular if m.shape == "n"]
    return "sf" if any(outlines_say(m, glyph_sets) == "sans" for m in upright) else "rm"


def source_glyph_sets(member):
    """The glyph set of a member's font as its metrics source reads it, and
    the glyphs of the stem letters in it; None where there is none."""
    from .fonts import FontReading, read_font_file
    from .metrics import AfmSource, SfntSource, Type1Source
    source = member.source
    if isinstance(source, AfmSource):
        # The AFM has the metrics; the outlines are in the font file.
        source = source.font_kerning
        if source is None and member.kind == "type1" and member.font_path is not None:
            try:
                with FontReading(member.font_path):
                    source = Type1Source(read_font_file(member.font_path), member.label)
            except InstallError:
                # The metrics are the AFM's: a font file that cannot be
                # read for its outlines only leaves the question open.
                return None
    if isinstance(source, Type1Source):
        glyph_set = source.font.getGlyphSet()
        glyphs = {}
        for name, letter in LETTER_NAMES.items():
            if name in glyph_set:
                glyphs.setdefault(letter, name)
        return glyph_set, glyphs
    if isinstance(source, SfntSource):
        font = source._font()
        order = font.getGlyphOrder()
        glyphs = {}
        for index, name in enumerate(source.names[:len(order)]):
            if name in LETTER_NAMES:
                glyphs.setdefault(LETTER_NAMES[name], order[index])
        return font.getGlyphSet(), glyphs
    return None
