"""Series and shape: the NFSS weight, width and shape of a font from its
own data (OS/2 classes, italic angle) and the words of its style name."""

import re
from dataclasses import dataclass


# Style words, also when written together ("SemiBold", "BoldItalic"): a
# weight on the scale of OpenType's weight classes, a width as NFSS writes it
# in a series, or a shape.
STYLE_WORDS = {
    "thin": ("weight", 100), "hairline": ("weight", 100),
    "extralight": ("weight", 200), "ultralight": ("weight", 200),
    "light": ("weight", 300),
    "semilight": ("weight", 350), "demilight": ("weight", 350),
    "regular": ("weight", 400), "normal": ("weight", 400), "book": ("weight", 400),
    "roman": ("weight", 400), "plain": ("weight", 400),
    "medium": ("weight", 500),
    "semibold": ("weight", 600), "demibold": ("weight", 600), "demi": ("weight", 600),
    "bold": ("weight", 700),
    "extrabold": ("weight", 800), "ultrabold": ("weight", 800), "heavy": ("weight", 800),
    "black": ("weight", 900), "ultrablack": ("weight", 900),
    "ultracondensed": ("width", "uc"), "extracondensed": ("width", "ec"),
    "condensed": ("width", "c"), "narrow": ("width", "c"), "compressed": ("width", "c"),
    "semicondensed": ("width", "sc"),
    "semiextended": ("width", "sx"), "semiexpanded": ("width", "sx"),
    "extended": ("width", "x"), "expanded": ("width", "x"), "wide": ("width", "x"),
    "extraextended": ("width", "ex"), "extraexpanded": ("width", "ex"),
    "ultraextended": ("width", "ux"), "ultraexpanded": ("width", "ux"),
    "nonextended": ("width", "m"),
    "italic": ("shape", "it"), "kursiv": ("shape", "it"), "cursive": ("shape", "it"),
    "oblique": ("shape", "sl"), "slanted": ("shape", "sl"), "inclined": ("shape", "sl"),
    "sloped": ("shape", "sl"),
    "uprightitalic": ("shape", "ui"),
    "smallcaps": ("caps", "sc"), "caps": ("caps", "sc"),
}


# NFSS weights (the first part of a series) by weight class.
NFSS_WEIGHTS = {100: "ul", 200: "el", 300: "l", 350: "sl", 400: "m", 500: "mb", 600: "sb", 700: "b",
                800: "eb", 900: "ub"}


# usWidthClass 1 to 9 as NFSS widths.
NFSS_WIDTHS = {1: "uc", 2: "ec", 3: "c", 4: "sc", 5: "m", 6: "sx", 7: "x", 8: "ex", 9: "ux"}


def split_words(text):
    """The words of a name, lower-cased: split at blanks, hyphens and other
    punctuation, between a lower-case and an upper-case letter, and between
    letters and digits."""
    text = re.sub(r"([a-z])([A-Z])", r"\1 \2", text or "")
    text = re.sub(r"([A-Za-z])([0-9])|([0-9])([A-Za-z])", lambda m: " ".join(g for g in m.groups() if g), text)
    return [w.lower() for w in re.split(r"[^A-Za-z0-9]+", text) if w]


def style_words(text):
    """(kind, value) for every style word of a name, the longest match of up
    to three written-apart words first ("Semi Bold", "Extra Light")."""
    words, found, i = split_words(text), [], 0
    while i < len(words):
        for length in (3, 2, 1):
            joined = "".join(words[i:i + length])
            if len(words[i:i + length]) == length and joined in STYLE_WORDS:
                found.append(STYLE_WORDS[joined])
                i += length
                break
        else:
            i += 1
    return found


def without_family(full_name, family):
    """The style part of a full name: what follows the family's words."""
    full, fam = split_words(full_name), split_words(family)
    if fam and full[:len(fam)] == fam:
        full = full[len(fam):]
    return " ".join(full)


@dataclass
class StyleFacts:
    """What a font says about itself, from its AFM header and its sfnt tables."""
    family: str = ""
    full_name: str = ""
    font_name: str = ""
    subfamily: str = ""        # the sfnt style name ("Bold Italic"), if any
    weight_field: str = ""     # the AFM's Weight
    weight_class: int = 0      # OS/2 usWeightClass, 0 when unknown
    width_class: int = 0       # OS/2 usWidthClass, 0 when unknown
    italic_angle: float = 0.0
    italic_flag: bool = False  # OS/2 fsSelection or head macStyle says italic
    fixed_pitch: bool = False
    family_class: int = 0      # OS/2 sFamilyClass (class in the high byte), 0 when unknown
    panose: tuple = ()         # OS/2 PANOSE (bFamilyType, bSerifStyle), empty when unknown


def detect_style(facts):
    """(weight class, NFSS width, NFSS shape) of a font.

    The style words of its names come first: the full name without the
    family, the sfnt style name, the part of the PostScript name after the
    hyphen. A name with style words but no weight word ("Italic") is of the
    regular weight. Only a font whose names hold no style word at all is
    weighed by its AFM Weight and OS/2 weight class. The slant counts where
    no word gives the shape."""
    sources = [without_family(facts.full_name, facts.family), facts.subfamily,
               facts.font_name.split("-", 1)[1] if "-" in facts.font_name else ""]
    found = {}
    any_word = False
    for source in sources:
        words = style_words(source)
        any_word = any_word or bool(words)
        for kind, value in words:
            if kind == "shape" and found.get("shape") == "it" and value == "ui":
                found["shape"] = "ui"
            found.setdefault(kind, value)
    weight = found.get("weight")
    if weight is None:
        if any_word:
            weight = 400
        else:
            field_words = [v for k, v in style_words(facts.weight_field) if k == "weight"]
            weight = field_words[0] if field_words else (facts.weight_class or 400)
    width = found.get("width") or NFSS_WIDTHS.get(facts.width_class, "m")
    shape = found.get("shape")
    if shape is None:
        shape = "it" if (abs(facts.italic_angle) > 0.5 or facts.italic_flag) else "n"
    if found.get("caps"):
        shape = {"n": "sc", "it": "scit", "sl": "scsl"}.get(shape, "sc")
    return weight, width, shape


def nfss_weight(weight_class):
    nearest = min(NFSS_WEIGHTS, key=lambda w: (abs(w - weight_class), w))
    return NFSS_WEIGHTS[nearest]


def nfss_series(weight, width):
    """NFSS puts weight and width together and drops an "m" unless both are m."""
    if weight == "m" and width == "m":
        return "m"
    if width == "m":
        return weight
    if weight == "m":
        return width
    return weight + width
