"""The variant TeX fonts of one font: small caps, the four figure styles
(and small caps in each), superiors, each a copy of a base encoding vector
with the font's substitutes in its slots, made only where it holds a glyph
the base does not.

The substitutions come from features.py: an OpenType or TrueType font's
GSUB, read once per font, or a Type 1 font's or an AFM's glyph names.
"""

import hashlib
from dataclasses import dataclass, field

from fontTools import agl

from . import enc as encfile
from .features import (
    FEATURES,
    FeatureTableError,
    FeaturesTooCostly,
    features_present,
    figure_style,
    name_substitutions,
    read_sfnt_features,
    substitutions,
    variant_differs,
    variant_slots,
)
from .fonts import FontReading, read_font_file
from .metrics import AfmSource, Type1Source
from .sfnt import SfntFont
from .names import tex_font_name


@dataclass(frozen=True)
class Variant:
    key: str              # in the TeX font names: "sc", "osf", "tosf-sc", "sup"
    features: tuple       # applied together, in the font's lookup order
    figures: str = None   # the figure family: "LF", "OsF", "TLF", "TOsF"
    small_caps: bool = False
    superior: bool = False     # superiors or inferiors: a family of their own
    swash: bool = False
    # The feature without which the variant is absent: not asked for, or
    # moving no glyph of the font (figure styles need none).
    needs: str = None

    @property
    def figures_only(self):
        """A figure style, which a font without it has in its base font; the
        other variants a font lacks are absent."""
        return not (self.small_caps or self.superior or self.swash)


# The figure styles as LaTeX users know their families' suffixes, and the
# features that give them whatever the font's own figures are.
FIGURE_STYLES = {"LF": ("lnum", "pnum"), "OsF": ("onum", "pnum"), "TLF": ("lnum", "tnum"), "TOsF": ("onum", "tnum")}


def _variants():
    found = [Variant("sc", ("smcp",), small_caps=True, needs="smcp"),
             Variant("sw", ("swsh",), swash=True, needs="swsh")]
    for style, features in FIGURE_STYLES.items():
        found.append(Variant(style.lower(), features, figures=style))
        found.append(Variant(f"{style.lower()}-sc", ("smcp",) + features, figures=style, small_caps=True,
                             needs="smcp"))
    found.append(Variant("sup", ("sups",), superior=True, needs="sups"))
    found.append(Variant("inf", ("sinf",), superior=True, needs="sinf"))
    # Titling capitals, and all small caps (the capitals' c2sc over the
    # lowercase's smcp): families of their own, as the superiors.
    found.append(Variant("titl", ("titl",), superior=True, needs="titl"))
    found.append(Variant("c2sc", ("smcp", "c2sc"), superior=True, needs="c2sc"))
    return tuple(found)


FIGURE_FEATURES = frozenset(("onum", "lnum", "pnum", "tnum"))


def variant_features(source, variant):
    """The features a variant applies for what the user asked for: none
    where the feature it needs is not asked for; of the figure features
    those asked for (old-style figures alone keep the font's spacing)."""
    if variant.needs is not None and variant.needs not in source.wanted:
        return ()
    return tuple(f for f in variant.features if f not in FIGURE_FEATURES or f in source.wanted)


# In this order: a variant whose slots equal an earlier one's is that one.
VARIANTS = _variants()
VARIANT_BY_KEY = {v.key: v for v in VARIANTS}
# The features a LaTeX user installs a text face for, asked for of every font
# unless --features names others.
WANTED_FEATURES = ("smcp", "onum", "lnum", "pnum", "tnum", "sups", "sinf", "swsh")
# What --features takes, in the order the summary lists them.
FEATURE_CHOICES = WANTED_FEATURES + ("titl", "c2sc")
NO_FEATURES = "none"


def parse_feature_list(values):
    """The features of --features (given once or more, each a comma list),
    in FEATURE_CHOICES' order; () for "none". ValueError names what is
    not one of them."""
    names = [name.strip() for value in values for name in value.split(",") if name.strip()]
    if NO_FEATURES in names:
        if len(set(names)) > 1:
            raise ValueError(f"{NO_FEATURES} excludes every feature")
        return ()
    unknown = [name for name in names if name not in FEATURE_CHOICES]
    if unknown or not names:
        shown = ", ".join(repr(n) for n in unknown) if unknown else "an empty list"
        raise ValueError(f"{shown}: not a feature ({', '.join(FEATURE_CHOICES)}, or {NO_FEATURES})")
    return tuple(f for f in FEATURE_CHOICES if f in names)

# The script whose substitutions an encoding's variants take.
CYRILLIC_ENCODINGS = {"OT2", "LCY", "T2A", "T2B", "T2C", "T2D", "X2", "LCYW", "KOI8-R", "CP866", "CP1251",
                      "MACCYR", "ISO5"}
GREEK_ENCODINGS = {"LGR"}


def encoding_script(encoding):
    if encoding in CYRILLIC_ENCODINGS:
        return "cyrl"
    if encoding in GREEK_ENCODINGS:
        return "grek"
    return "latn"


def variant_tex_name(member, encoding, key):
    """The TeX font of a variant: the base font's name and the key; its raw
    font ends in -raw like the base's, so that the raw font's name tells
    font, encoding and variant."""
    return f"{member.base}-{encoding.lower()}-{key}"


def variant_raw_name(member, encoding, key):
    return f"{variant_tex_name(member, encoding, key)}-raw"


# The longest PostScript name, which dvips and a map line take.
POSTSCRIPT_NAME_LIMIT = 127


def variant_vector_name(vector_name, key):
    """The PostScript name of a variant's encoding vector: the base's and
    the key; where that is longer than a PostScript name may be, the base's
    shortened and told apart by a hash of it (dvips would take two vectors
    of one name for one)."""
    suffix = "".join(part.capitalize() for part in key.split("-"))
    if len(vector_name) + len(suffix) <= POSTSCRIPT_NAME_LIMIT:
        return vector_name + suffix
    digest = hashlib.sha256(vector_name.encode("utf-8", "surrogateescape")).hexdigest()[:12]
    return vector_name[:POSTSCRIPT_NAME_LIMIT - len(suffix) - len(digest)] + digest + suffix


class FontSubstitutions:
    """What one font gives its variants: its GSUB read once, or its glyph
    names; `problem` says why a font's substitutions could not be read (it
    then has no variants)."""

    def __init__(self, features=None, glyph_names=None, problem=None, wanted=WANTED_FEATURES):
        self.features, self.glyph_names, self.problem = features, glyph_names, problem
        self.wanted = tuple(wanted)   # the features the user asked for
        self._cache = {}


    def substitution(self, features, script):
        key = (tuple(features), script)
        if key not in self._cache:
            if self.features is not None:
                self._cache[key] = substitutions(self.features, features, script)
            elif self.glyph_names is not None:
                self._cache[key] = name_substitutions(self.glyph_names, features)
            else:
                self._cache[key] = {}
        return self._cache[key]

    def present(self, script):
        """The features of FEATURES the font has for the script."""
        if self.features is not None:
            return features_present(self.features, script)
        if self.glyph_names is not None:
            return frozenset(f for f in FEATURES if self.substitution((f,), script))
        return frozenset()

    def widths(self):
        return self.features.widths if self.features is not None else {}


def read_substitutions(member, dry_run=False, wanted=WANTED_FEATURES):
    """The FontSubstitutions of a family member for the features wanted:
    the GSUB of a TrueType or OpenType font whose glyphs the install knows
    in glyph index order, else its glyph names. A dry run, which names no
    glyph, reads the GSUB by glyph index alone, which tells which variants
    there are. Where no feature is wanted nothing is read."""
    if not wanted:
        return FontSubstitutions(wanted=())
    made = _read_substitutions(member, dry_run)
    made.wanted = tuple(wanted)
    return made


def _read_substitutions(member, dry_run):
    source = member.source
    if member.kind in ("truetype", "cff") and member.font_path is not None:
        data = read_font_file(member.font_path)
        with FontReading(member.font_path):
            count = SfntFont(data).glyph_count()
        if dry_run:
            names = [f"glyph{i}" for i in range(count)]
        else:
            # slotwright's dump fills its last vector with .notdef.
            names = getattr(source, "names", None) or getattr(getattr(source, "font_kerning", None), "names", None)
            names = names[:count] if names is not None and len(names) >= count else None
        if names is not None:
            try:
                return FontSubstitutions(features=read_sfnt_features(data, names))
            except FeatureTableError as error:
                return FontSubstitutions(problem=f"its substitutions cannot be read ({error})")
            except FeaturesTooCostly as error:
                return FontSubstitutions(problem=f"its substitutions are not read: {error}")
    if dry_run:
        if member.afm_path is not None:
            names = list(AfmSource(member.afm_path, member.label).glyph_names)
        elif member.kind == "type1":
            with FontReading(member.font_path):
                names = Type1Source(read_font_file(member.font_path), str(member.font_path)).glyph_names
        else:
            names = []
        return FontSubstitutions(glyph_names=names)
    return FontSubstitutions(glyph_names=list(member.glyphs))


@dataclass
class VariantFont:
    """One variant of one font in one encoding."""
    key: str
    slots: list                      # 256 glyph names or None
    substitution: dict               # base glyph -> the glyph in its place
    same_as: str = None              # the key ("" the base) of an earlier font with these slots
    absent: bool = False             # small caps or superiors the font does not have here

    @property
    def made(self):
        return not self.absent and self.same_as is None


def encoding_variants(source, base_slots, encoding):
    """[VariantFont] of every variant in VARIANTS for a base vector (glyph
    names or None): those that hold a glyph the base does not are made,
    unless an earlier one holds the same; figure styles that change
    nothing are the base; small caps and superiors that change nothing
    are absent, and so is a variant of small caps that are absent."""
    script = encoding_script(encoding)
    seen = {tuple(base_slots): ""}
    found = []
    by_key = {}
    for variant in VARIANTS:
        asked = variant_features(source, variant)
        substitution = source.substitution(asked, script) if asked else {}
        slots = variant_slots(base_slots, substitution, asked)
        font = VariantFont(variant.key, slots, substitution)
        sc = by_key.get("sc")
        if (variant.small_caps and (sc is None or sc.absent)) and variant.key != "sc":
            font.absent = True
        elif variant.needs is not None and not (asked and source.substitution((variant.needs,), script)):
            font.absent = True
        elif not variant_differs(base_slots, slots):
            if not variant.figures_only:
                font.absent = True
            else:
                font.same_as = ""
        else:
            font.same_as = seen.get(tuple(slots))
            if font.same_as is None:
                seen[tuple(slots)] = variant.key
        by_key[variant.key] = font
        found.append(font)
    return found


def slot_base_glyphs(base_slots, slots):
    """slot -> the base glyph of a variant's slot where it holds another
    glyph: the glyph whose text a reader should copy (a.sc gives a)."""
    return {code: base for code, (base, glyph) in enumerate(zip(base_slots, slots))
            if glyph is not None and base is not None and glyph != base}


# ---------------------------------------------------------------- the .enc

def _renamed(name, substitution):
    if name in (encfile.BOUNDARY, encfile.WILDCARD):
        return name
    return substitution.get(name, name)


def spells_letters(glyph):
    """Whether a glyph stands for letters (fi, f_f_i, uniFB01, ij), as its
    name tells by the glyph list; a dash, a quote or a guillemet does not."""
    return any(c.isalpha() for c in agl.toUnicode(glyph))


def variant_command(command, substitution, held=None):
    """One LIGKERN command of the base as it holds for the variant's glyphs,
    or None where it no longer does: a ligature of substituted glyphs whose
    result is letters without a substitute would set base letters among
    them (f.sc i.sc would make the lowercase fi); one whose result is
    punctuation (-- to an en dash) holds in every variant. With `held`, the
    glyphs the variant's slots hold, a rule naming another glyph goes too
    (superiors leave the slots without one empty)."""
    parts = command.split()
    if len(parts) == 3 and parts[0] == encfile.BOUNDARY and parts[1] == "=":
        return command
    if len(parts) == 3 and parts[1] == "{}":
        return " ".join((_renamed(parts[0], substitution), "{}", _renamed(parts[2], substitution)))
    if len(parts) == 4 and parts[2] in encfile.LIGATURE_OPERATORS:
        first, second, result = (_renamed(parts[i], substitution) for i in (0, 1, 3))
        inputs_moved = first != parts[0] or second != parts[1]
        if inputs_moved and result == parts[3] and spells_letters(result):
            return None
        if held is not None and not all(g in held for g in (first, second, result) if g != encfile.BOUNDARY):
            return None
        return " ".join((first, second, parts[2], result))
    return command


def variant_enc_text(base_text, vector_name, slots, substitution):
    """The encoding file of a variant, from the base's text: its vector
    named anew and holding the variant's slots, its LIGKERN lines those that
    still hold, renamed to the glyphs in their place."""
    out = []
    in_vector, slot = False, 0
    held = {g for g in slots if g is not None}
    for line in base_text.splitlines():
        if not in_vector:
            code, _, comment = line.partition("%")
            words = comment.split(None, 1)
            if not code.strip() and words and words[0] == "LIGKERN":
                commands = [variant_command(c.strip(), substitution, held) for c in words[1].split(";")
                            if c.strip()] if len(words) > 1 else []
                kept = [c for c in commands if c is not None]
                if kept:
                    out.append("% LIGKERN " + " ; ".join(kept) + " ;")
                continue
            if code.lstrip().startswith("/") and "[" in code:
                out.append(f"/{vector_name} [")
                in_vector = True
                continue
            out.append(line)
            continue
        if line.startswith("/") and slot < 256:
            glyph = slots[slot]
            out.append("/" + (glyph if glyph is not None else encfile.NOTDEF))
            slot += 1
            continue
        if line.startswith("]"):
            in_vector = False
        out.append(line)
    return "\n".join(out) + "\n"


# ---------------------------------------------------------------- per font

@dataclass
class MemberVariants:
    """What one font's variants came to, over the encodings."""
    # encoding -> key -> tex font name of the font that the variant is
    # (the base's own, an equal variant's), None where it is absent
    fonts: dict = field(default_factory=dict)
    # encoding -> [(key, tex name, raw name, vector name, {slot: base glyph})] of the fonts made
    made: dict = field(default_factory=dict)
    found: frozenset = frozenset()       # features the font has for the encodings' scripts
    installed: frozenset = frozenset()   # features of the variants made
    figures: str = None                  # the font's own figure style (LF, OsF, TLF, TOsF), None: unknown
    problem: str = None
    # (encoding, key) -> the 256 glyph names (None: empty) of each font made
    slots: dict = field(default_factory=dict)
    asked: tuple = WANTED_FEATURES      # the features the user asked for


def default_figures(source, base_slots, script):
    """The figure family suffix of the font's own figures in this vector."""
    figures = [g for g in base_slots[0x30:0x3A] if g]
    maps = {f: source.substitution((f,), script) for f in ("onum", "lnum", "tnum", "pnum")}
    return figure_style(figures, source.widths(), maps).suffix


def resolved_fonts(member, encoding, variants):
    """key -> the TeX font a variant is set in ("" is the base itself), None
    where it is absent."""
    names = {"": tex_font_name(member, encoding)}
    for font in variants:
        if font.absent:
            names[font.key] = None
        elif font.same_as is None:
            names[font.key] = variant_tex_name(member, encoding, font.key)
        else:
            names[font.key] = names[font.same_as]
    return names


def candidate_keys(source, encoding):
    """The keys of the variants an install may make of a font in an
    encoding before its vector is known (a dry run, the check of the names
    the install takes): those whose substitutions move a glyph, one of
    those with the same substitutions."""
    script = encoding_script(encoding)
    seen, keys = set(), []
    for variant in VARIANTS:
        asked = variant_features(source, variant)
        if variant.needs is not None and not (asked and source.substitution((variant.needs,), script)):
            continue
        moved = frozenset(source.substitution(asked, script).items()) if asked else frozenset()
        if moved and moved not in seen:
            seen.add(moved)
            keys.append(variant.key)
    return keys


def candidate_names(member, encodings):
    """(TeX font name, raw font name) of every variant font candidate_keys
    gives the member."""
    source = getattr(member, "substitutions", None)
    if source is None:
        return []
    return [(variant_tex_name(member, e, key), variant_raw_name(member, e, key))
            for e in encodings for key in candidate_keys(source, e)]


def member_variants(member, encodings, base_vectors, base_texts):
    """The variants of one font over the encodings: (MemberVariants,
    [(encoding, key, tex name, .enc text, glyphs held)] of the variant
    fonts to make).
    base_vectors: encoding -> (vector name, 256 glyph names, .notdef for
    none); base_texts: encoding -> the base .enc text."""
    source = member.substitutions
    result = MemberVariants(problem=source.problem, asked=source.wanted)
    to_make = []
    found, installed = set(), set()
    for encoding in encodings:
        vector_name, vector = base_vectors[encoding]
        base_slots = [None if g == encfile.NOTDEF else g for g in vector]
        script = encoding_script(encoding)
        found |= source.present(script)
        variants = encoding_variants(source, base_slots, encoding)
        result.fonts[encoding] = resolved_fonts(member, encoding, variants)
        made = []
        for font in variants:
            if not font.made:
                continue
            variant = VARIANT_BY_KEY[font.key]
            installed |= {f for f in variant_features(source, variant) if source.substitution((f,), script)}
            name = variant_tex_name(member, encoding, font.key)
            vname = variant_vector_name(vector_name, font.key)
            to_make.append((encoding, font.key, name,
                            variant_enc_text(base_texts[encoding], vname, font.slots, font.substitution),
                            {g for g in font.slots if g is not None}))
            made.append((font.key, name, variant_raw_name(member, encoding, font.key), vname,
                         slot_base_glyphs(base_slots, font.slots)))
            result.slots[(encoding, font.key)] = list(font.slots)
        result.made[encoding] = made
        if result.figures is None and script == "latn" and encoding != "TS1":
            result.figures = default_figures(source, base_slots, script)
    result.found, result.installed = frozenset(found), frozenset(installed)
    return result, to_make


# ---------------------------------------------------------------- the summary

def feature_lines(family, variants):
    """Per font, the features found, those installed and those asked for
    but absent; nothing for a family whose fonts have none."""
    if not any(v.found or v.problem for v in variants.values()):
        return []
    lines = ["  features (found; installed; asked for but absent):"]
    width = max(len(m.label) for m in family.members)
    for member in family.members:
        v = variants.get(member.base)
        if v is None:
            continue
        if v.problem:
            lines.append(f"    {member.label:{width}}  none: {v.problem}")
            continue
        found = " ".join(sorted(v.found)) or "none"
        installed = " ".join(f for f in FEATURE_CHOICES if f in v.installed) or "none"
        absent = " ".join(f for f in v.asked if f not in v.found) or "none"
        figures = f"; its own figures {v.figures}" if v.figures else ""
        lines.append(f"    {member.label:{width}}  {found}; {installed}; {absent}{figures}")
    return lines
