"""The family: its members (one font each), their series and shape, and
the check that the fonts given make one family."""

import re
from dataclasses import dataclass, field
from pathlib import Path

from .names import FAMILY_NAME_LIMIT, TEX_NAME_LIMIT, family_key, printable, shown_text, tex_name
from .sans import family_role
from .status import BAD_FONT, InstallError, NOT_ONE_FAMILY, UNSAFE_NAME, USAGE
from .style import StyleFacts, detect_style, nfss_series, nfss_weight


@dataclass
class Member:
    """One font of the family."""
    stem: str                   # the file name without directory and suffix
    facts: StyleFacts
    kind: str                   # "type1", "truetype", "cff" or "metrics" (AFM only)
    font_path: Path = None      # the font file given or found; None for "metrics"
    afm_path: Path = None       # the AFM given or found beside the font
    sizes: tuple = None         # (design size, smallest, largest) in points
    base: str = ""              # the TeX name the family's files are named after
    weight: int = 400
    width: str = "m"
    series: str = "m"
    shape: str = "n"
    afm_text: str = ""          # the metrics as given or made, once read
    glyphs: list = field(default_factory=list)
    header: dict = field(default_factory=dict)  # AFM header fields, from the AFM or the font
    source: object = None       # where the TeX fonts' metrics are read (metrics.py)
    # encoding -> (series, shape) that the .fd takes instead of this font,
    # which lacks the encoding's script (ssub.py)
    stand_ins: dict = field(default_factory=dict)
    os2_patched: int = None     # the OS/2 version of a TrueType font installed as a copy pdfTeX embeds
    os2_pdftex: str = ""        # the pdfTeX that does not embed the font as it is

    @property
    def label(self):
        return self.facts.font_name or self.stem


@dataclass
class Family:
    name: str                   # the LaTeX family name, "nimbusroman"
    display: str                # "Nimbus Roman"
    members: list
    role: str = "rm"            # which default the .sty sets without an option
    date: str = None            # the LaTeX files' date, YYYY/MM/DD (dates.py)

    @property
    def fixed_pitch(self):
        return all(m.facts.fixed_pitch for m in self.members)

    def shapes(self):
        """{(series, shape): [members, smallest design size first]}"""
        found = {}
        for member in self.members:
            found.setdefault((member.series, member.shape), []).append(member)
        for members in found.values():
            members.sort(key=lambda m: m.sizes[0] if m.sizes else 0)
        return found


def match_member(members, name):
    key = name.lower()
    hits = [m for m in members if m.stem.lower() == key or m.facts.font_name.lower() == key or m.base.lower() == key]
    return hits


def form_family(members, family_name=None, series_overrides=(), shape_overrides=()):
    """Groups the fonts into one LaTeX family and gives each its series and
    shape. Raises InstallError when they are not one family."""
    if not members:
        raise InstallError(USAGE, "no fonts given")
    if family_name is not None:
        name = family_key(family_name)
        if not name or not re.fullmatch(r"[A-Za-z0-9 _-]+", family_name):
            raise InstallError(NOT_ONE_FAMILY, f"not a family name: '{printable(family_name)}' "
                               "(letters, digits, blanks and hyphens only)")
        if len(name) > FAMILY_NAME_LIMIT:
            raise InstallError(NOT_ONE_FAMILY, f"--family {family_name}: longer than {FAMILY_NAME_LIMIT} "
                               "letters and digits")
        display = family_name
    else:
        families = {}
        for member in members:
            families.setdefault(family_key(member.facts.family), []).append(member)
        if len(families) > 1:
            listed = "; ".join(f"{printable(group[0].facts.family) or '(none)'}: "
                               + ", ".join(printable(m.stem) for m in group) for group in families.values())
            raise InstallError(NOT_ONE_FAMILY, f"the fonts belong to {len(families)} families ({listed}); "
                               "install one family at a time, or join them with --family NAME")
        name = next(iter(families))
        display = members[0].facts.family
        if not name:
            raise InstallError(NOT_ONE_FAMILY, "the fonts name no family in ASCII letters or digits "
                               f"('{printable(display)}'): give one with --family NAME")
        if len(name) > FAMILY_NAME_LIMIT:
            raise InstallError(NOT_ONE_FAMILY, f"the family name '{printable(display)}' is longer than "
                               f"{FAMILY_NAME_LIMIT} letters and digits: give a shorter one with --family NAME")

    bases = {}
    for member in members:
        member.base = tex_name(member.stem) or tex_name(member.facts.font_name)
        if not member.base:
            raise InstallError(BAD_FONT, f"{printable(member.stem)}: no TeX font name can be made of the file name")
        if len(member.base) > TEX_NAME_LIMIT:
            raise InstallError(UNSAFE_NAME, f"{printable(member.stem)}: the file name is too long for the TeX "
                               f"font names made of it (at most {TEX_NAME_LIMIT} letters, digits and hyphens): "
                               "rename the file")
        if member.base.lower() in bases:
            raise InstallError(NOT_ONE_FAMILY, f"two fonts named {member.base}: "
                               f"{printable(bases[member.base.lower()].stem)}, {printable(member.stem)}")
        bases[member.base.lower()] = member
        member.weight, member.width, member.shape = detect_style(member.facts)

    # A medium weight is the family's regular one when no font is lighter.
    has_regular = any(m.weight <= 400 and nfss_weight(m.weight) == "m" for m in members)
    for member in members:
        weight = nfss_weight(member.weight)
        if weight == "mb" and not has_regular:
            weight = "m"
        member.series = nfss_series(weight, member.width)

    for option, overrides, attribute in (("--series", series_overrides, "series"),
                                         ("--shape", shape_overrides, "shape")):
        for text in overrides:
            font, _, value = text.partition("=")
            if not font or not re.fullmatch(r"[a-z]{1,6}", value):
                raise InstallError(NOT_ONE_FAMILY, f"{option} {text}: give FONT={attribute.upper()}, "
                                   f"the {attribute} in lower-case letters (such as "
                                   f"{'b, bx, sb, m' if attribute == 'series' else 'n, it, sl, sc'})")
            hits = match_member(members, font)
            if len(hits) != 1:
                raise InstallError(NOT_ONE_FAMILY, f"{option} {text}: {font} names "
                                   f"{'no font' if not hits else 'more than one font'} of "
                                   + ", ".join(printable(m.stem) for m in members))
            setattr(hits[0], attribute, value)

    family = Family(name, shown_text(display) or name, list(members))
    for (series, shape), group in family.shapes().items():
        if len(group) > 1:
            sizes = [m.sizes for m in group]
            starts = [s[1] for s in sizes if s]
            if None in sizes or len(set(starts)) != len(starts):
                raise InstallError(NOT_ONE_FAMILY, f"{' and '.join(printable(m.stem) for m in group)} are all {series}/{shape}: "
                                   "set them apart with --series or --shape, or leave one out")
    family.role = family_role(family)
    return family
