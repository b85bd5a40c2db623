"""The typographic variants of a font: small caps, figure styles, superiors
and inferiors, swashes and titling forms, as glyph -> substitute maps, and
the encoding vectors that hold them.

An OpenType or TrueType font gives them through the single and alternate
substitutions (GSUB lookup types 1 and 3, also inside extension lookups,
type 7) of its features, read with fontTools; a Type 1 font or an AFM only
through its glyph names ("a.sc", "one.oldstyle"). Everything here is a pure
function of the bytes or names given; fontTools reads the GSUB table lazily,
and what it reads is charged to a budget that grows with the font's size,
never with what its tables claim to span.
"""

from dataclasses import dataclass, field

from .bounded import (SFNT_TAGS, ReadingBudget as _Budget, TooCostly, fonttools_quiet,
                      lazy_offset, open_font, scripts_features, table_errors, unique_names)

# The features whose single substitutions make a variant of the encoding.
FEATURES = ("smcp", "c2sc", "onum", "lnum", "pnum", "tnum", "sups", "sinf", "swsh", "titl")
# The scripts of the encodings slotwright knows: DFLT for symbols and
# figures, then Latin, Cyrillic and Greek.
SCRIPTS = ("DFLT", "latn", "cyrl", "grek")
# Where a font has no script record for the encoding's script, a shaper
# takes these in turn.
FALLBACK_SCRIPTS = ("DFLT", "dflt", "latn")
# Variants whose slots without a substitute stay empty: a full-size glyph
# among superiors would be set as one.
EMPTY_WITHOUT_SUBSTITUTE = frozenset({"sups", "sinf"})
DIGITS = ("zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine")

SINGLE, ALTERNATE, EXTENSION = 1, 3, 7
# Lookup flags that make a lookup pass over some glyphs, and the GDEF glyph
# classes they name.
IGNORE_BASE_GLYPHS, IGNORE_LIGATURES, IGNORE_MARKS = 0x0002, 0x0004, 0x0008
USE_MARK_FILTERING_SET, MARK_ATTACHMENT_TYPE = 0x0010, 0xFF00
BASE_CLASS, LIGATURE_CLASS, MARK_CLASS = 1, 2, 3
PASSING_OVER = IGNORE_BASE_GLYPHS | IGNORE_LIGATURES | IGNORE_MARKS | USE_MARK_FILTERING_SET | MARK_ATTACHMENT_TYPE
IGNORED_CLASS = {IGNORE_BASE_GLYPHS: BASE_CLASS, IGNORE_LIGATURES: LIGATURE_CLASS, IGNORE_MARKS: MARK_CLASS}


class FeatureTableError(ValueError):
    """A font whose substitution tables cannot be read; the message says why."""


class FeaturesTooCostly(TooCostly):
    """Reading a font's substitutions takes more steps than a font of its size
    can need: its tables repeat or span far more than they hold."""


class ReadingBudget(_Budget):
    """The steps (records visited, glyph names made, substitutions composed)
    one reading of a font's substitutions may take: every real font's
    features in a moment, growing with the font's size."""

    BASE = 2_000_000
    PER_BYTE = 16
    TOO_COSTLY = FeaturesTooCostly


@dataclass(frozen=True)
class FontFeatures:
    """What a font's GSUB gives the variants, for the scripts read."""
    # script tag -> feature tag -> the indices of its lookups, ascending
    # (the default language system; feature records of one tag merged).
    scripts: dict
    # lookup index -> {glyph: substitute}: single substitutions, and the
    # first alternate of alternate substitutions.
    lookups: dict
    # lookup index -> lookup type, of the lookups of our features that are
    # no single or alternate substitution (contextual, ligature, ...): a
    # variant made without them.
    other_lookups: dict = field(default_factory=dict)
    # glyph -> advance width in font units
    widths: dict = field(default_factory=dict)


# ---------------------------------------------------------------- OpenType

def read_sfnt_features(data, glyph_names, scripts=SCRIPTS):
    """The FontFeatures of the bytes of a TrueType or OpenType font whose
    glyphs, in glyph index order, are named `glyph_names` (as the caller read
    them within its bounds: fontTools' own reading of CFF and post names is
    not bounded). Raises FeatureTableError for a table that cannot be read
    and FeaturesTooCostly past the budget of the font's size."""
    if data[:4] not in SFNT_TAGS:
        raise FeatureTableError("not a TrueType or OpenType font")
    budget = ReadingBudget(len(data))
    names, originals = unique_names(glyph_names)
    with fonttools_quiet():
        with table_errors("the table directory", FeatureTableError):
            font = open_font(data, budget)
        with table_errors("maxp", FeatureTableError):
            if "maxp" not in font:
                raise FeatureTableError("the font has no maxp table")
            glyph_count = font["maxp"].numGlyphs
        if glyph_count != len(names):
            raise FeatureTableError(f"{len(names)} glyph names given for a font of {glyph_count} glyphs")
        font.set_glyph_names(names)
        with table_errors("hmtx", FeatureTableError):
            widths = _advance_widths(font, names, originals)
        if "GSUB" not in font:
            return FontFeatures({}, {}, {}, widths)
        gdef = _GlyphClasses(font, budget)
        with table_errors("GSUB", FeatureTableError):
            by_script, lookups, others = _substitution_lookups(font["GSUB"].table, gdef, scripts, budget,
                                                               names, originals)
    return FontFeatures(by_script, lookups, others, widths)


def _advance_widths(font, names, originals):
    widths = {}
    if "hmtx" in font:
        metrics = font["hmtx"].metrics
        for name in names:
            if name in metrics:
                widths.setdefault(originals.get(name, name), metrics[name][0])
    return widths


def _substitution_lookups(gsub, gdef, scripts, budget, names, originals):
    """(script -> feature -> lookup indices, lookup index -> mapping, lookup
    index -> type of the lookups no single or alternate substitution)."""
    by_script = scripts_features(gsub, set(scripts) | set(FALLBACK_SCRIPTS), FEATURES, budget)
    reader = _LookupReader(gsub, gdef, budget, set(names), originals)
    lookups, others = {}, {}
    for index in sorted({i for features in by_script.values() for ids in features.values() for i in ids}):
        kind, mapping = reader.lookup(index)
        if kind is None:
            continue
        if mapping is None:
            others[index] = kind
        else:
            lookups[index] = mapping
    # A variant composes the lookups of a script once each: the work is
    # their sizes, charged here so that composing stays within it.
    for features in by_script.values():
        budget.spend(sum(len(lookups.get(i, ())) for i in {i for ids in features.values() for i in ids}))
    return by_script, lookups, others


def resolve_script(font_features, script):
    """The script record a shaper uses for `script`: its own, else DFLT,
    dflt, latn in turn; None where the font has none of them."""
    for tag in (script,) + FALLBACK_SCRIPTS:
        if tag in font_features.scripts:
            return tag
    return None


def features_present(font_features, script):
    """The features of FEATURES the font has for `script` (after the
    fallback), each with at least one substitution that makes a variant."""
    tag = resolve_script(font_features, script)
    if tag is None:
        return frozenset()
    return frozenset(feature for feature, ids in font_features.scripts[tag].items()
                     if any(font_features.lookups.get(i) for i in ids))


def features_by_script(font_features):
    """script tag -> the features present, for every script read."""
    return {script: features_present(font_features, script) for script in font_features.scripts}


def substitutions(font_features, features, script):
    """glyph -> substitute of a variant of the features given (a shaper's
    result on each glyph alone): the lookups of all of them, each once, in
    LookupList order, each applied to what the ones before made."""
    tag = resolve_script(font_features, script)
    if tag is None:
        return {}
    chosen = font_features.scripts[tag]
    indices = sorted({i for feature in features for i in chosen.get(feature, ())})
    return compose([font_features.lookups[i] for i in indices if i in font_features.lookups])


def compose(mappings):
    """glyph -> final glyph of single substitutions applied one after
    another. Each glyph's sources are moved as a group, the smaller group
    merged into the larger: the work is the mappings' sizes, whatever
    collapses onto one glyph and back."""
    holders = {}     # glyph -> the source glyphs that now show it
    moved = set()    # sources no longer at themselves
    for mapping in mappings:
        moves = []
        for glyph, substitute in mapping.items():
            group = holders.pop(glyph, None) or []
            if glyph not in moved:
                group.append(glyph)
                moved.add(glyph)
            if group:
                moves.append((substitute, group))
        for substitute, group in moves:
            there = holders.get(substitute)
            if there is None:
                holders[substitute] = group
            elif len(there) >= len(group):
                there.extend(group)
            else:
                group.extend(there)
                holders[substitute] = group
    return {source: glyph for glyph, group in holders.items() for source in group if source != glyph}


class _GlyphClasses:
    """The GDEF glyph classes that lookup flags name, read when a lookup
    first asks; a font without them passes over no glyph."""

    def __init__(self, font, budget):
        self.font, self.budget = font, budget
        self.read = False
        self.classes, self.attachment, self.mark_sets = {}, {}, []

    def _read(self):
        self.read = True
        if "GDEF" not in self.font:
            return
        with table_errors("GDEF", FeatureTableError):
            gdef = self.font["GDEF"].table
            if getattr(gdef, "GlyphClassDef", None) is not None:
                self.classes = gdef.GlyphClassDef.classDefs
            if getattr(gdef, "MarkAttachClassDef", None) is not None:
                self.attachment = gdef.MarkAttachClassDef.classDefs
            sets = getattr(gdef, "MarkGlyphSetsDef", None)
            if sets is not None:
                coverages = sets.Coverage
                self.budget.spend(len(coverages))
                self.mark_sets = [set(coverages[i].glyphs) if coverages[i] is not None else set()
                                  for i in range(len(coverages))]

    def passed_over(self, glyph, flag, mark_set):
        """Whether a lookup of the flag (and mark filtering set) passes over
        the glyph, as a shaper does: glyphs of a class it ignores, and marks
        outside its filtering set or of another attachment class."""
        if not self.read:
            self._read()
        glyph_class = self.classes.get(glyph, 0)
        if any(flag & bit and glyph_class == ignored for bit, ignored in IGNORED_CLASS.items()):
            return True
        if glyph_class != MARK_CLASS:
            return False
        if mark_set is not None:
            return not (0 <= mark_set < len(self.mark_sets) and glyph in self.mark_sets[mark_set])
        attachment_type = (flag & MARK_ATTACHMENT_TYPE) >> 8
        return bool(attachment_type) and self.attachment.get(glyph, 0) != attachment_type


class _LookupReader:
    """The single and alternate substitutions of GSUB lookups. A lookup or a
    subtable reached again through another offset to the same place is read
    once."""

    def __init__(self, gsub, gdef, budget, glyphs, originals):
        self.lookup_list = gsub.LookupList
        self.gdef, self.budget, self.glyphs, self.originals = gdef, budget, glyphs, originals
        self.by_offset = {}      # (kind, offset, flag, mark set) -> mapping of a subtable
        self.lookups_at = {}     # offset -> (kind, mapping) of a lookup

    def lookup(self, index):
        """(lookup type, {glyph: substitute} or None for another type); (None,
        None) for an index beyond the list."""
        lookups = self.lookup_list.Lookup if self.lookup_list is not None else []
        if not 0 <= index < len(lookups):
            return None, None
        self.budget.spend(1)
        lookup = lookups[index]
        offset = lazy_offset(lookup)
        if offset is not None and offset in self.lookups_at:
            return self.lookups_at[offset]
        result = self._read_lookup(lookup)
        if offset is not None:
            self.lookups_at[offset] = result
        return result

    def _read_lookup(self, lookup):
        kind = effective = lookup.LookupType
        flag = lookup.LookupFlag
        if not flag & PASSING_OVER:
            flag = 0
        mark_set = lookup.MarkFilteringSet if flag & USE_MARK_FILTERING_SET else None
        subtables = lookup.SubTable
        self.budget.spend(len(subtables))
        mapping = {}
        for i in range(len(subtables)):
            subtable, subtable_kind = subtables[i], kind
            if kind == EXTENSION and subtable is not None:
                subtable_kind = effective = subtable.ExtensionLookupType
                subtable = subtable.ExtSubTable
            if subtable_kind not in (SINGLE, ALTERNATE):
                return subtable_kind, None
            if subtable is None:
                continue
            # The first subtable that covers a glyph decides it.
            for glyph, substitute in self._subtable(subtable_kind, subtable, flag, mark_set).items():
                mapping.setdefault(glyph, substitute)
        return effective, mapping

    def _subtable(self, kind, subtable, flag, mark_set):
        """The substitutions of a subtable, but for the glyphs its lookup's
        flag passes over."""
        offset = lazy_offset(subtable)
        key = (kind, offset, flag, mark_set)
        if offset is not None and key in self.by_offset:
            return self.by_offset[key]
        if kind == SINGLE:
            raw = subtable.mapping
        else:
            raw = {glyph: alternates[0] for glyph, alternates in subtable.alternates.items() if alternates}
        self.budget.spend(1 + len(raw))
        glyphs, originals, passed_over = self.glyphs, self.originals, self.gdef.passed_over
        # Glyph ids beyond the font's glyphs substitute nothing.
        mapping = {originals.get(g, g): originals.get(s, s) for g, s in raw.items()
                   if g in glyphs and s in glyphs and g != s and not (flag and passed_over(g, flag, mark_set))}
        if offset is not None:
            self.by_offset[key] = mapping
        return mapping


# ---------------------------------------------------------------- Type 1 and AFM names

# The suffixes that name a feature's variant of a glyph, most usual first.
NAME_SUFFIXES = {
    "smcp": (".sc", ".smcp"),
    "c2sc": (".sc", ".c2sc", ".smcp"),
    "onum": (".oldstyle", ".onum", ".osf"),
    "lnum": (".lf", ".lnum", ".lining"),
    "tnum": (".tf", ".tnum", ".tab"),
    "pnum": (".pf", ".pnum", ".prop"),
    "sups": (".sups", ".superior", ".sup"),
    "sinf": (".sinf", ".inferior", ".inf"),
    "swsh": (".swsh", ".swash"),
    "titl": (".titl", ".titling"),
}
# Figure styles of two features named by one suffix: tried before the
# features' own suffixes one after the other.
COMBINED_SUFFIXES = {
    frozenset({"onum", "tnum"}): (".tosf", ".taboldstyle", ".onum.tnum", ".osf.tf"),
    frozenset({"onum", "pnum"}): (".posf", ".onum.pnum", ".osf.pf"),
    frozenset({"lnum", "tnum"}): (".tlf", ".lnum.tnum", ".lf.tf"),
    frozenset({"lnum", "pnum"}): (".plf", ".lnum.pnum", ".lf.pf"),
}
# The order the features of a variant are applied to a name in.
NAME_FEATURE_ORDER = ("smcp", "c2sc", "onum", "lnum", "tnum", "pnum", "sups", "sinf", "swsh", "titl")
# Names of capitals written in capitals beside their lowercase letter.
CAPITAL_NAMES = {"ae": "AE", "oe": "OE", "ij": "IJ"}


def name_substitutions(glyph_names, features):
    """glyph -> substitute of a variant of the features given, for a font
    whose glyphs are known by name alone (Type 1, AFM): a glyph's variant is
    the glyph of its name and the feature's suffix ("a" -> "a.sc"). Small
    caps also come as the expert set's "Asmall" (a lowercase letter, or for
    c2sc a capital, to its capital's name with "small"), old-style figures as
    "oneoldstyle"; "onesuperior" and "oneinferior" are characters of their
    own (U+00B9, U+2081), no variant of "one", and stay out. Names with a
    suffix already are no base: "a.sc" gets no "a.sc.sc"."""
    present = set(glyph_names)
    ordered = [f for f in NAME_FEATURE_ORDER if f in set(features)]
    figure_pair = frozenset(f for f in ordered if f in ("onum", "lnum", "tnum", "pnum"))
    result = {}
    for glyph in glyph_names:
        if "." in glyph or not glyph:
            continue
        current = glyph
        rest = ordered
        combined = _first_present(glyph, COMBINED_SUFFIXES.get(figure_pair, ()), present)
        if combined is not None:
            current = combined
            rest = [f for f in ordered if f not in figure_pair]
        for feature in rest:
            if _applies(feature, glyph):
                current = _name_variant(current, glyph, feature, present) or current
        if current != glyph:
            result.setdefault(glyph, current)
    return result


def _applies(feature, glyph):
    """Small caps from lowercase (and figures), all small caps from
    capitals: smcp keeps a font's capitals, c2sc leaves its lowercase."""
    if feature == "smcp":
        return not glyph[:1].isupper()
    if feature == "c2sc":
        return glyph[:1].isupper()
    return True


def _first_present(base, suffixes, present):
    for suffix in suffixes:
        if base + suffix in present:
            return base + suffix
    return None


def _name_variant(current, base, feature, present):
    """The name of `feature`'s variant of the glyph now named `current`
    (base being the glyph of the encoding), None without one."""
    found = _first_present(current, NAME_SUFFIXES[feature], present)
    if found is not None or current != base:
        return found
    if feature == "smcp" and base[:1].islower():
        capital = _capital_name(base)
        return _first_present(capital, (".sc",), present) or _first_present(capital, ("small",), present)
    if feature == "c2sc" and base[:1].isupper():
        lowercase = _lowercase_name(base)
        return _first_present(lowercase, (".sc",), present) or _first_present(base, ("small",), present)
    if feature == "onum" and base in DIGITS:
        return _first_present(base, ("oldstyle",), present)
    return None


def _capital_name(name):
    if name in CAPITAL_NAMES:
        return CAPITAL_NAMES[name]
    for lower, upper in CAPITAL_NAMES.items():
        if name.startswith(lower) and name[len(lower):] in ("acute", "grave", "circumflex", "dieresis", "macron"):
            return upper + name[len(lower):]
    return name[:1].upper() + name[1:]


def _lowercase_name(name):
    for lower, upper in CAPITAL_NAMES.items():
        if name.startswith(upper):
            return lower + name[len(upper):]
    return name[:1].lower() + name[1:]


# ---------------------------------------------------------------- encoding vectors

def variant_slots(slots, substitution, features):
    """The slots of a variant: each slot's glyph replaced by its substitute
    where there is one; for superiors and inferiors a slot without one is
    left empty (None) rather than holding the full-size glyph."""
    empty_rest = bool(EMPTY_WITHOUT_SUBSTITUTE & set(features))
    result = []
    for glyph in slots:
        if glyph is not None and glyph in substitution:
            result.append(substitution[glyph])
        else:
            result.append(None if empty_rest else glyph)
    return result


def variant_differs(base_slots, variant):
    """Whether a variant holds a glyph the base does not in its slot: only
    such variants are installed (slots a variant leaves empty are none)."""
    return any(glyph is not None and glyph != base for base, glyph in zip(base_slots, variant))


# ---------------------------------------------------------------- default figures

@dataclass(frozen=True)
class FigureStyle:
    old_style: bool      # None where the font does not tell
    tabular: bool        # None where the font does not tell

    @property
    def suffix(self):
        """The family suffix a LaTeX user knows: LF, OsF, TLF, TOsF; None
        where the font does not tell its figures' form or spacing."""
        if self.old_style is None or self.tabular is None:
            return None
        return ("T" if self.tabular else "") + ("OsF" if self.old_style else "LF")


def figure_style(figures, widths, maps):
    """Which figures the glyphs `figures` (the ten the base encoding holds)
    are. Tabular or proportional: from their advance widths, all equal or
    not; without widths, from which of tnum and pnum changes them. Old-style
    or lining: from which of onum and lnum changes them, the feature that
    does being the other style; None where both or neither does. `maps` is
    feature -> {glyph: substitute}."""
    figures = [f for f in figures if f]
    moves = {feature: any(f in maps.get(feature, {}) for f in figures)
             for feature in ("onum", "lnum", "tnum", "pnum")}
    known = [widths[f] for f in figures if f in widths]
    if len(known) >= 2:
        tabular = len(set(known)) == 1
    else:
        tabular = _direction(moves["pnum"], moves["tnum"])
    return FigureStyle(_direction(moves["lnum"], moves["onum"]), tabular)


def _direction(moved_by_this, moved_by_other):
    """True where only the first feature changes the glyphs (they are in the
    other style already), False where only the second, else None."""
    if moved_by_this == moved_by_other:
        return None
    return moved_by_this
