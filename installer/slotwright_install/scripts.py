"""The letters of a script encoding: the slots pdfLaTeX sets the letters of
the encoding's script in, as LaTeX's Unicode map of the encoding (its
`*enc.dfu`) and its `*enc.def` make them. A font that fills these slots with
its own glyphs has the letters of the script as LaTeX sets them; the
installer picks the default script encodings and finds the shapes that lack
a script by them.

A letter counts when pdfLaTeX sets it as one character of the encoding's
font: a symbol of `*enc.def` (Ё is \\CYRYO, slot 0x9C in T2A), an accented
letter of it (ắ is \\'\\abreve, slot 0xAD in T5), or what the font's
ligatures make of it (σ is s\\noboundary, slot 0x73 in LGR; the polytonic ᾅ
is a ligature of ἅ and the subscript iota |, slot 0x8D), also after the
compound word mark LGR sets before a lone subscript iota (ͺ, slot 0x7C). A
letter LaTeX builds of an accent and a letter, or of several characters,
has no slot of its own (T2A's Ѐ is \\`\\CYRE). Slots of other scripts do
not count (T2A's Latin half), but a slot a letter of the script is set in
does, whatever else it holds (T2A's 0x49 is Latin I and Cyrillic І). T5 is
Vietnamese: its letters are the Latin ones its map sends to slots (Đ in
0x1E, Â in 0x85), for LaTeX reads the ASCII letters as themselves.

The installer's test of this module typesets every letter of each map with
pdfLaTeX and checks the tables against the slots it sets.
"""

SCRIPTS = {
    "OT2": "Cyrillic", "LCY": "Cyrillic", "T2A": "Cyrillic", "T2B": "Cyrillic", "T2C": "Cyrillic",
    "X2": "Cyrillic", "LGR": "Greek", "OT6": "Armenian", "T5": "Vietnamese",
}


def _grid(text):
    """The slots marked L in a 16 x 16 grid: a header line of the low
    hexadecimal digit, then a line per high digit."""
    rows = [line.split() for line in text.strip().splitlines()[1:]]
    if len(rows) != 16 or any(len(row) != 17 or row[0] != f"{high:X}x" for high, row in enumerate(rows)):
        raise ValueError("a letter grid is 16 rows 0x..Fx of 16 cells")
    return frozenset(16 * high + low for high, row in enumerate(rows) for low, cell in enumerate(row[1:])
                     if cell == "L")


# fmt: off
LETTER_SLOTS = {
    "OT2": _grid("""
             0 1 2 3 4 5 6 7 8 9 A B C D E F
        0x   L L L L L L L L L L L L L L L L
        1x   L L L L L L L L L L L L L L L L
        2x   . . . L . . . . . . . L . . . .
        3x   . . . . . . . . . . . . . . . .
        4x   . L L L L L L L L L L L L L L L
        5x   L L L L L L L L L L L . . . L L
        6x   . L L L L L L L L L L L L L L L
        7x   L L L L L L L L L L L . . . L L
        8x   . . . . . . . . . . . . . . . .
        9x   . . . . . . . . . . . . . . . .
        Ax   . . . . . . . . . . . . . . . .
        Bx   . . . . . . . . . . . . . . . .
        Cx   . . . . . . . . . . . . . . . .
        Dx   . . . . . . . . . . . . . . . .
        Ex   . . . . . . . . . . . . . . . .
        Fx   . . . . . . . . . . . . . . . .
        """),
    "LCY": _grid("""
             0 1 2 3 4 5 6 7 8 9 A B C D E F
        0x   . . . . . . . . . . . . . . . .
        1x   . . . . . . . . . . . . . . . .
        2x   . . . . . . . . . . . . . . . .
        3x   . . . . . . . . . . . . . . . .
        4x   . . . . . . . . . . . . . . . .
        5x   . . . . . . . . . . . . . . . .
        6x   . . . . . . . . . . . . . . . .
        7x   . . . . . . . . . . . . . . . .
        8x   L L L L L L L L L L L L L L L L
        9x   L L L L L L L L L L L L L L L L
        Ax   L L L L L L L L L L L L L L L L
        Bx   . . . . . . . . . . . . . . . .
        Cx   . . . . . . . . . . . . . . . .
        Dx   . . . . . . . . . . . . . . . .
        Ex   L L L L L L L L L L L L L L L L
        Fx   L L L L L L L L L L L L . . . .
        """),
    "T2A": _grid("""
             0 1 2 3 4 5 6 7 8 9 A B C D E F
        0x   . . . . . . . . . . . . . L . .
        1x   . . . . . . . . . . . . . . . .
        2x   . . . . . . . . . . . . . . . .
        3x   . . . . . . . . . . . . . . . .
        4x   . . . . . . . . . L L . . . . .
        5x   . . . . . . . . . . . . . . . .
        6x   . . . . . . . . . L L . . . . .
        7x   . . . . . . . . . . . . . . . .
        8x   L L L L L L L L L L L L L L L L
        9x   L L L L L L L L L L L L L . . .
        Ax   L L L L L L L L L L L L L L L L
        Bx   L L L L L L L L L L L L L . . .
        Cx   L L L L L L L L L L L L L L L L
        Dx   L L L L L L L L L L L L L L L L
        Ex   L L L L L L L L L L L L L L L L
        Fx   L L L L L L L L L L L L L L L L
        """),
    "T2B": _grid("""
             0 1 2 3 4 5 6 7 8 9 A B C D E F
        0x   . . . . . . . . . . . . . L . .
        1x   . . . . . . . . . . . . . . . .
        2x   . . . . . . . . . . . . . . . .
        3x   . . . . . . . . . . . . . . . .
        4x   . . . . . . . . . L L . . . . .
        5x   . . . L . . . . . . . . . . . .
        6x   . . . . . . . . . L L . . . . .
        7x   . . . L . . . . . . . . . . . .
        8x   L L L L L L . L L L L L . L L L
        9x   L . L L L L L L L L L . L . . .
        Ax   L L L L L L . L L L L L . L L L
        Bx   L . L L L L L L L L L . L . . .
        Cx   L L L L L L L L L L L L L L L L
        Dx   L L L L L L L L L L L L L L L L
        Ex   L L L L L L L L L L L L L L L L
        Fx   L L L L L L L L L L L L L L L L
        """),
    "T2C": _grid("""
             0 1 2 3 4 5 6 7 8 9 A B C D E F
        0x   . . . . . . . . . . . . . L . .
        1x   . . . . . . . . . . . . . . . .
        2x   . . . . . . . . . . . . . . . .
        3x   . . . . . . . . . . . . . . . .
        4x   . . . . . . . . . L L . . . . .
        5x   . . . L . . . . . . . . . . . .
        6x   . . . . . . . . . L L . . . . .
        7x   . . . L . . . . . . . . . . . .
        8x   L L L L L . L L L L L L . L . L
        9x   L L L L . L L L L . L . L . . .
        Ax   L L L L L . L L L L L L . L . L
        Bx   L L L L . L L L L . L . L . . .
        Cx   L L L L L L L L L L L L L L L L
        Dx   L L L L L L L L L L L L L L L L
        Ex   L L L L L L L L L L L L L L L L
        Fx   L L L L L L L L L L L L L L L L
        """),
    "X2": _grid("""
             0 1 2 3 4 5 6 7 8 9 A B C D E F
        0x   . . . . . . . . . . . . . L . .
        1x   . . . . . . . . . . . . . . . .
        2x   . . . . . . . . . . . . . . . .
        3x   . . . . . . . . . . . . . . . .
        4x   . L L L L L L L L L L L L L L L
        5x   . . L L L L L . L L L . . . . .
        6x   . L L L L L L L L L L L L L L L
        7x   . . L L L L L . L L L . . . . .
        8x   L L L L L L L L L L L L . L L L
        9x   L L L L L L L L L L L . L . . .
        Ax   L L L L L L L L L L L L . L L L
        Bx   L L L L L L L L L L L . L . . .
        Cx   L L L L L L L L L L L L L L L L
        Dx   L L L L L L L L L L L L L L L L
        Ex   L L L L L L L L L L L L L L L L
        Fx   L L L L L L L L L L L L L L L L
        """),
    "LGR": _grid("""
             0 1 2 3 4 5 6 7 8 9 A B C D E F
        0x   . . . . . . L . L . . . . . . .
        1x   . . L L . L L L . . . L . . . .
        2x   . . . . . . . . . . . . . . . .
        3x   . . . . . . . . . . . . . . . .
        4x   . L L . L L L L L L L L L L L L
        5x   L L L L L L . L L L L . . . . .
        6x   . L L L L L L L L L L L L L L L
        7x   L L L L L L . L L L L . L . . .
        8x   L L L L L L L L L L L L L L L L
        9x   L L L L L L L . L L L . L L L .
        Ax   L L L L L L L L L L L L L L L L
        Bx   L L L L L L L L L L L L L L L L
        Cx   L L L L L L L . L L L L L L L L
        Dx   L L L L L L L L L L L L L L L L
        Ex   L L L L L L L L L L L L L L L L
        Fx   L L L L L L L L L L L L L . L .
        """),
    "OT6": _grid("""
             0 1 2 3 4 5 6 7 8 9 A B C D E F
        0x   . . L L L L L L L L L L L L L L
        1x   . . . L L L L L L L L L L L L L
        2x   L . . . . . . . . . . . . . . .
        3x   . . . . . . . . . . . . . . . .
        4x   . L L L L L L L L L L L L L L L
        5x   L L L L L . L L L L L . . . . .
        6x   . L L L L L L L L L L L L L L L
        7x   L L L L L . L L L L L . . . . .
        8x   . . . . . . . . . . . . . . . .
        9x   . . . . . . . . . . . . . . . .
        Ax   . . . . . . . . . . . . . . . .
        Bx   . . . . . . . . . . . . . . . .
        Cx   . . . . . . . . . . . . . . . .
        Dx   . . . . . . . . . . . . . . . .
        Ex   . . . . . . . . . . . . . . . .
        Fx   . . . . . . . . . . . . . . . .
        """),
    "T5": _grid("""
             0 1 2 3 4 5 6 7 8 9 A B C D E F
        0x   . . . . . . . . . . . . . . . .
        1x   . . . . . . . . . L L L L L L L
        2x   . . . . . . . . . . . . . . . .
        3x   . . . . . . . . . . . . . . . .
        4x   . . . . . . . . . . . . . . . .
        5x   . . . . . . . . . . . . . . . .
        6x   . . . . . . . . . . . . . . . .
        7x   . . . . . . . . . . . . . . . .
        8x   L L L L L L L L L L L L L L L L
        9x   L L L L L L L L L L L L L L L L
        Ax   L L L L L L L L L L L L L L L L
        Bx   L L L L L L L L L L L L L L L L
        Cx   L L L L L L L L L L L L L L L L
        Dx   L L L L L L L L L L L L L L L L
        Ex   L L L L L L L L L L L L L L L L
        Fx   L L L L L L L L L L L L L L L L
        """),
}
# fmt: on


def letter_slots(encoding):
    """The letter slots of a script encoding; None for an encoding that is
    not one (T1, TS1, OT1: Latin letters, symbols)."""
    return LETTER_SLOTS.get(encoding.upper())


def script_of(encoding):
    """The script's name ("Cyrillic"), or None."""
    return SCRIPTS.get(encoding.upper())
