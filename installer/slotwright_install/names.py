"""Names from a font made safe where they become a token (NFSS families,
file names, macro names, shown text), and the check that nothing the
install writes shadows a file TeX finds already."""

import os
import re
import unicodedata

from .status import InstallError, UNSAFE_NAME
from .type1 import type1_program


def family_key(name):
    """A name as a LaTeX family name: its ASCII letters and digits, accents
    taken off (Éphémère: ephemere), lower-cased; a subset of what NFSS family
    and file names may hold, [a-z0-9-]."""
    decomposed = unicodedata.normalize("NFKD", name or "").lower()
    return re.sub(r"[^a-z0-9]", "", decomposed)


# The longest family name and TeX font name taken: the files named after
# them ("ot1tt" + family + ".fd", font + "-ot1tt-raw.tfm") stay far below the
# 255 bytes of a file name.
FAMILY_NAME_LIMIT = 64
TEX_NAME_LIMIT = 100

# What TeX acts on when it reads a file, even inside \detokenize or a
# comment (%, a line end, ^^, an unbalanced brace), and the bracket that
# ends \ProvidesPackage's optional argument.
SHOWN_TEXT_UNSAFE = frozenset("\\{}%#^~$&_[]")
SHOWN_TEXT_LIMIT = 100


def shown_text(text):
    """Text that a generated file only shows (\\ProvidesPackage, comments, the
    proof's title): printable ASCII, accents taken off, every other character
    and every one TeX acts on as a blank, blanks run together, at most
    SHOWN_TEXT_LIMIT characters."""
    decomposed = unicodedata.normalize("NFKD", text or "")
    kept = "".join(c if " " <= c <= "~" and c not in SHOWN_TEXT_UNSAFE else " "
                   for c in decomposed if not unicodedata.combining(c))
    return " ".join(kept.split())[:SHOWN_TEXT_LIMIT].strip()


DIGIT_WORDS = ("zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine")


def command_letters(name):
    """A family name as the letters of a TeX command name: TeX ends a control
    word at the first non-letter (\\c059family would be \\c, the cedilla),
    so digits are spelled (c059: czerofivenine) and other characters left
    out."""
    return "".join(DIGIT_WORDS[int(c)] if c in "0123456789" else c
                   for c in name if c.isascii() and (c.isalpha() or c.isdigit()))


# A PostScript font name as a map line and dvips take it: one token of these
# characters, at most 127 bytes (PostScript's limit for a name).
POSTSCRIPT_NAME = re.compile(r"[A-Za-z0-9._+-]{1,127}")


def printable(text, limit=80):
    """A name from a font as one line of a message: line ends and other
    control characters shown escaped, cut at `limit` characters."""
    text = str(text)
    shown = ascii(text)[1:-1] if not text.isprintable() or not text.isascii() else text
    return shown if len(shown) <= limit else shown[:limit] + "..."


def tex_name(stem):
    """A file stem as a TeX font name: letters, digits and hyphens only."""
    return re.sub(r"-+", "-", re.sub(r"[^A-Za-z0-9-]", "", stem.replace("_", "-").replace(" ", "-"))).strip("-")


def tex_font_name(member, encoding):
    return f"{member.base}-{encoding.lower()}"


def raw_font_name(member, encoding):
    return f"{member.base}-{encoding.lower()}-raw"


def font_file_name(member):
    """The font file's name in the tree: Type 1 in any form as .pfb, CFF-based
    OpenType as the .pfb that cfftot1 makes, TrueType as .ttf."""
    if member.kind == "truetype":
        return f"{member.base}.ttf"
    return f"{member.base}.pfb"


def fd_file_name(family, encoding):
    """LaTeX looks for the lower-cased encoding and family name with .fd."""
    return f"{encoding}{family.name}.fd".lower()


def postscript_name(member):
    """The font's PostScript name as the map line gives it to dvips, which
    finds the font by it: refused, never renamed, when it is not one token
    of [A-Za-z0-9._+-] of at most 127 bytes."""
    name = member.facts.font_name or member.base
    if not POSTSCRIPT_NAME.fullmatch(name):
        # The AFM's FontName comes first where there is an AFM.
        source = member.afm_path or member.font_path or member.stem
        raise InstallError(UNSAFE_NAME, f"{printable(str(source), 300)}: the PostScript name '{printable(name)}' "
                           "cannot go into a map line (letters, digits and . _ + - only, at most 127 bytes); "
                           "dvips finds the font by this name, so it is not changed: fix the font's name")
    return name


def check_postscript_names(family):
    """Refuses a font whose map line would carry an unsafe PostScript name
    (a TrueType font's line names none)."""
    for member in family.members:
        if member.kind != "truetype":
            postscript_name(member)


def names_found_by_tex(family, encodings, copies=None):
    """(file name, member) of every file of the install that TeX finds by its
    name alone; member is None for the family's own files (.sty, .fd, .map).
    The raw TeX font's .vf is looked for too, though none is written: one
    found elsewhere would make the raw font virtual. copies: (member base,
    encoding) -> the names of the copies of its raw TFM."""
    names = [(f"{family.name}.sty", None), (f"{family.name}.map", None)]
    names += [(fd_file_name(family, encoding), None) for encoding in encodings]
    for member in family.members:
        installed = [encoding for encoding in encodings if encoding not in member.stand_ins]
        for encoding in installed:
            tex, raw = tex_font_name(member, encoding), raw_font_name(member, encoding)
            names += [(f"{tex}.enc", member), (f"{tex}.tfm", member), (f"{tex}.vf", member)]
            for name in [raw, *(copies or {}).get((member.base, encoding), ())]:
                names += [(f"{name}.tfm", member), (f"{name}.vf", member)]
        if member.kind != "metrics" and installed:
            names.append((font_file_name(member), member))
    return names


def own_path(path, directories):
    """Whether a path lies in one of the directories (both as real paths)."""
    real = os.path.realpath(path)
    return any(real == directory or real.startswith(directory + os.sep) for directory in directories)


def same_font_file(ours, theirs):
    """Whether a font file found under the name of ours holds the same font:
    the same bytes, or the same Type 1 program (Debian's .pfb of a .t1 is
    encrypted anew)."""
    if ours == theirs:
        return True
    program = type1_program(ours)
    return program is not None and program == type1_program(theirs)
