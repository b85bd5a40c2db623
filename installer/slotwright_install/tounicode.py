"""The text a PDF reader copies from a slot: ToUnicode lines for raw fonts.

pdfTeX makes a font's ToUnicode map from its glyph names unless told
otherwise: \\pdfglyphtounicode{tfm:RAW/GLYPH}{HEX} gives the text of GLYPH
in the raw font RAW alone (the TFM named in the first field of the map
line), HEX being the text's UTF-16 code units, a ligature spelled out
(fi -> 0066 0069). LuaTeX takes the same lines as \\pdfextension
glyphtounicode, but its ToUnicode maps (one per encoding file) look glyph
names up without the raw font: there the lines have no effect.

pdfTeX looks a glyph name up by what precedes its first dot, and a name
with underscores by its parts, whose texts it sets in a row (f_f_i: f, f,
i); a part it finds no text of adds nothing. So the lines give texts to
those names, and one name has one text in one raw font. A glyph that must
stand for several characters in one encoding (Latin A also filling the
slot of Cyrillic A; the I of T2B and T2C serving I, Ukrainian I and
palochka), or whose parts would need another text than a glyph of that
name has (FreeSerif's est_obratnyj beside est), gets a further raw font: a
copy of the raw TFM under another name, with its own map line and its own
lines here, whose slots the virtual font sets from that copy.
"""

import re
import unicodedata
from dataclasses import dataclass, field

try:
    from fontTools import agl
except ImportError:  # the glyph list only orders the texts; without it, slot order does
    agl = None

# Glyph names and raw font names that may stand in a TeX argument and a
# pdfTeX "tfm:" key as they are. A font's glyph names are untrusted: any
# other name is left out, with the reason.
SAFE_NAME = re.compile(r"[A-Za-z0-9._-]+")


# The private-use code points of the encoding tables that stand for text:
# T1's \SS, drawn as two S, and Adobe's cyrbreve, a breve. Any other one
# (the Cyrillic accents U+F6D5 and U+F6D6, T2D's U+E054) stands for nothing
# a reader could copy: its slot gives no text.
PRIVATE_TEXT = {0xE053: "SS", 0xF6D4: "\u02D8"}


def _private(code):
    return 0xE000 <= code <= 0xF8FF or code >= 0xF0000


def _typed_form(code):
    """A Greek vowel with oxia (U+1F71) as the same letter with tonos
    (U+03AC), which it is canonically and which Greek keyboards type."""
    if 0x1F00 <= code <= 0x1FFF:
        composed = unicodedata.normalize("NFC", chr(code))
        if len(composed) == 1 and len(unicodedata.normalize("NFD", composed)) > 1 and ord(composed) < 0x1F00:
            return composed
    return chr(code)


def slot_text(code_points):
    """The characters a slot stands for, as a reader copies them: ligatures
    spelled out (U+FB01 -> "fi", U+FB03 -> "ffi"), T1's \\SS as "SS", a
    Greek vowel with oxia as the one with tonos; None where a private-use
    code point stands for no text."""
    text = []
    for code in code_points:
        if code in PRIVATE_TEXT:
            text.append(PRIVATE_TEXT[code])
        elif _private(code):
            return None
        elif 0xFB00 <= code <= 0xFB06:
            text.append(unicodedata.normalize("NFKD", chr(code)))
        else:
            text.append(_typed_form(code))
    return "".join(text)


def slot_texts(codes):
    """slot -> text of the slots of an encoding table (slot -> code point)
    that stand for text."""
    texts = {}
    for slot, code in codes.items():
        text = slot_text([code])
        if text:
            texts[slot] = text
    return texts


def utf16_hex(text):
    """The UTF-16 code units of text as pdfTeX takes them: four upper-case
    hex digits each, a space between; a supplementary character as its
    surrogate pair. None for text no ToUnicode map can hold."""
    if not text or any(0xD800 <= ord(c) <= 0xDFFF for c in text):
        return None
    units = []
    for c in text:
        code = ord(c)
        if code > 0xFFFF:
            code -= 0x10000
            units += [0xD800 + (code >> 10), 0xDC00 + (code & 0x3FF)]
        else:
            units.append(code)
    return " ".join(f"{u:04X}" for u in units)


@dataclass(frozen=True)
class Skipped:
    raw_font: str
    glyph: str
    reason: str


@dataclass(frozen=True)
class ToUnicodeBlock:
    tex: str                                  # the lines, for an .fd file
    skipped: list = field(default_factory=list)  # Skipped, in the order met


# Chooses the engine's command once; the definition is local to the group,
# the lines themselves are global in both engines. \csname keeps it free of
# e-TeX and leaves nothing defined after the group. No line ends in a
# comment: LaTeX reads an .fd file with spaces and line ends ignored.
BLOCK_START = r"""\begingroup
\expandafter\ifx\csname pdfglyphtounicode\endcsname\relax
  \expandafter\ifx\csname pdfextension\endcsname\relax
    \def\SlotwrightToUnicode#1#2{}
  \else
    \def\SlotwrightToUnicode{\pdfextension glyphtounicode}
  \fi
\else
  \let\SlotwrightToUnicode\pdfglyphtounicode
\fi
"""
# pdfTeX writes ToUnicode maps only with \pdfgentounicode=1, read at the end
# of the run: set globally, so the group does not undo it.
GENTOUNICODE = r"""\expandafter\ifx\csname pdfgentounicode\endcsname\relax
  \expandafter\ifx\csname pdfvariable\endcsname\relax\else
    \global\pdfvariable gentounicode=1
  \fi
\else
  \global\pdfgentounicode=1
\fi
"""
BLOCK_END = "\\endgroup\n"


def tounicode_block(raw_fonts, gentounicode=True):
    """One block of TeX for pdfTeX and LuaTeX (in XeTeX it does nothing)
    with the lines of every raw font: raw_fonts is a list of (raw TFM name,
    {glyph: text}). A glyph whose name is outside [A-Za-z0-9._-], or whose
    text is empty or holds a lone surrogate, is left out and listed. A raw
    font name outside that set is refused (ValueError): it is ours, not the
    font's."""
    lines, skipped = [], []
    for raw, texts in raw_fonts:
        if not SAFE_NAME.fullmatch(raw):
            raise ValueError(f"the raw font name {raw!r} cannot stand in a tfm: key")
        for glyph, text in texts.items():
            hex_text = utf16_hex(text)
            if glyph == ".notdef":
                reason = "an empty slot"
            elif not SAFE_NAME.fullmatch(glyph):
                reason = "a glyph name outside [A-Za-z0-9._-]"
            elif hex_text is None:
                reason = "no text a ToUnicode map can hold"
            else:
                # LaTeX reads an .fd file with spaces ignored: \\space keeps
                # the code units of a sequence apart.
                units = hex_text.replace(" ", "\\space ")
                lines.append(f"\\SlotwrightToUnicode{{tfm:{raw}/{glyph}}}{{{units}}}\n")
                continue
            skipped.append(Skipped(raw, glyph, reason))
    tex = BLOCK_START + (GENTOUNICODE if gentounicode else "") + "".join(lines) + BLOCK_END
    return ToUnicodeBlock(tex, skipped)


@dataclass(frozen=True)
class RawFontPlan:
    raw_font_of_slot: dict   # slot -> index of the raw font the virtual font sets it from
    texts: list              # per raw font: {glyph: text}; raw font 0 holds every glyph


def _own_text(glyph, texts):
    """The text a glyph keeps in raw font 0: the one its name says (A for
    A, not Cyrillic A), else that of its first slot."""
    if agl is not None:
        named = agl.toUnicode(glyph)
        if named in texts:
            return named
    return texts[0]


# The most raw fonts an encoding of one font is given; a text that would
# need more is left to pdfTeX's reading of the glyph name.
MAX_RAW_FONTS = 16


def glyph_parts(glyph):
    """The names pdfTeX looks a glyph name up by: what precedes the first
    dot, in parts at each underscore (f_f_i: f, f, i), the text being
    that of the parts in a row."""
    return glyph.split(".", 1)[0].split("_")


def _uni_text(name):
    """The text pdfTeX reads from a uniXXXX or uXXXX[XX] name."""
    if re.fullmatch(r"uni(?:[0-9A-F]{4})+", name):
        codes = [int(name[i:i + 4], 16) for i in range(3, len(name), 4)]
    elif re.fullmatch(r"u[0-9A-F]{4,6}", name):
        codes = [int(name[1:], 16)]
    else:
        return None
    if any(0xD800 <= c <= 0xDFFF or c > 0x10FFFF for c in codes):
        return None
    return "".join(chr(c) for c in codes)


def _value(table, part, generic):
    if part in table:
        return table[part]
    if part in generic:
        return generic[part]
    return _uni_text(part) or ""


def _reads(table, parts, generic):
    return "".join(_value(table, part, generic) for part in parts)


def _place(table, wanted, parts, text, generic):
    """Gives table (name -> text of one raw font) what makes the glyph of
    these parts read as text, keeping what the glyphs placed before read
    (wanted: part name -> [(parts, text)] of those glyphs); False where it
    cannot."""
    def keep():
        for part in dict.fromkeys(parts):
            wanted.setdefault(part, []).append((parts, text))
        return True
    # A name of one part gets its line even where pdfTeX could read it.
    if _reads(table, parts, generic) == text and (len(parts) > 1 or parts[0] in table):
        return keep()
    first, rest = parts[0], _reads(table, parts[1:], generic)
    if not first or first in table or not text.endswith(rest) or len(rest) >= len(text):
        return False
    table[first] = text[:len(text) - len(rest)]
    if all(_reads(table, p, generic) == t for p, t in wanted.get(first, ())):
        return keep()
    del table[first]
    return False


def assign_raw_fonts(slot_glyph, slot_text, generic=None):
    """The raw font of each slot and the texts of each raw font, for an
    encoding whose slots hold the glyphs given and stand for the texts
    given. pdfTeX looks a glyph up in one raw font by the parts of its
    name (glyph_parts), so the texts of a raw font are by those names: a
    glyph keeps its own text in raw font 0 where it can, and each further
    text a glyph stands for, or a text its parts cannot be given beside
    those of other glyphs, goes to the first raw font where it fits.
    generic: name -> text that pdfTeX knows of every font (glyphtounicode.tex)."""
    generic = generic or {}
    texts_of_glyph = {}
    for slot in sorted(slot_glyph):
        text = slot_text.get(slot)
        if text is None:
            continue
        texts = texts_of_glyph.setdefault(slot_glyph[slot], [])
        if text not in texts:
            texts.append(text)
    tables, wanted, placed, used = [{}], [{}], {}, set()
    for glyph, texts in texts_of_glyph.items():
        own = _own_text(glyph, texts)
        for text in [own] + [t for t in texts if t != own]:
            parts = glyph_parts(glyph)
            for index in range(MAX_RAW_FONTS):
                if index == len(tables):
                    tables.append({})
                    wanted.append({})
                if (glyph, index) in used:
                    continue
                if _place(tables[index], wanted[index], parts, text, generic):
                    placed[(glyph, text)] = (glyph, index)
                    used.add((glyph, index))
                    break
    while len(tables) > 1 and not tables[-1] and not wanted[-1]:
        tables.pop()
        wanted.pop()
    raw_font_of_slot = {}
    for slot in sorted(slot_glyph):
        glyph, text = slot_glyph[slot], slot_text.get(slot)
        raw_font_of_slot[slot] = placed.get((glyph, text), (None, 0))[1]
    # A raw font that only reads right without lines of its own still counts.
    count = max([0] + [index for _, index in placed.values()]) + 1
    return RawFontPlan(raw_font_of_slot, (tables + [{}] * count)[:count])


def raw_font_plan(vector, texts, generic=None):
    """The RawFontPlan of a font in an encoding: vector, the 256 glyph
    names of its encoding file (None or .notdef where empty); texts, slot ->
    text of the encoding; generic as for assign_raw_fonts."""
    slot_glyph = {slot: glyph for slot, glyph in enumerate(vector) if glyph not in (None, ".notdef")}
    return assign_raw_fonts(slot_glyph, texts, generic)


def read_glyph_list(text):
    """name -> text of the \\pdfglyphtounicode lines of a file such as
    glyphtounicode.tex, which LaTeX loads for every document."""
    found = {}
    for name, units in re.findall(r"\\pdfglyphtounicode\{([^{}]+)\}\{([0-9A-Fa-f ]+)\}", text):
        try:
            found[name] = b"".join(bytes.fromhex(f"{int(u, 16):04X}") for u in units.split()).decode("utf-16-be")
        except (ValueError, UnicodeDecodeError):
            continue
    return found


def copy_names(raw, count):
    """The names of the copies of the raw TFM `raw` that make `count` raw
    fonts in all: raw1, raw2, ..."""
    return [f"{raw}{index}" for index in range(1, count)]


def raw_font_count(rows, codes, texts):
    """How many raw fonts a font needs in an encoding, from slotwright's
    report alone (a dry run, which writes no encoding file): rows, slot ->
    SlotRow of the slots its own glyphs do not fill; codes and texts, the
    encoding's slot -> code point and slot -> text. A look-alike is the
    font's glyph of the code point it stands for, the one that fills the
    slot of that code point where the encoding has one."""
    own = {code: slot for slot, code in codes.items() if slot not in rows}
    texts_of = {}
    for slot, text in texts.items():
        row = rows.get(slot)
        if row is None:
            key = ("own", codes[slot])
        elif row.source == "lookalike":
            key = ("own", row.glyph_code) if row.glyph_code in own else ("glyph", row.glyph)
        else:
            continue
        found = texts_of.setdefault(key, [])
        if text not in found:
            found.append(text)
    return max((len(found) for found in texts_of.values()), default=1)


def fd_block(raw_fonts):
    """The lines of an .fd file for its raw fonts, (raw TFM name, {glyph:
    text}) each, without \\pdfgentounicode, which the package sets."""
    return tounicode_block(raw_fonts, gentounicode=False)


# The package option that leaves \pdfgentounicode as the document has it.
NO_TOUNICODE_OPTION = "notounicode"


def sty_lines(name):
    """The package's lines that turn ToUnicode maps on unless it is loaded
    with the option notounicode; before \\ProcessOptions, then after it."""
    flag = f"{name}@{NO_TOUNICODE_OPTION}"
    before = [f"\\DeclareOption{{{NO_TOUNICODE_OPTION}}}{{\\@namedef{{{flag}}}{{}}}}"]
    # In a group: \csname leaves a name it does not know \relax only there.
    after = ([f"\\begingroup\\expandafter\\ifx\\csname {flag}\\endcsname\\relax"]
             + GENTOUNICODE.rstrip("\n").split("\n") + ["\\fi\\endgroup"])
    return before, after
