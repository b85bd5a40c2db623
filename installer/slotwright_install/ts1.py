"""LaTeX's TS1 sub-encodings: which symbols a family's declaration fakes.

A family declares \\DeclareEncodingSubset{TS1}{FAMILY}{n}; LaTeX then takes
every TS1 symbol of class k from the family's own font when k > n, and
otherwise its fallback (the symbol from the default family, or for the Euro
a "=C" built from two letters). The classes are cumulative: a family at n
gets the fallback of every class 1..n. Symbols of class 0 have no fallback:
LaTeX always takes them from the font, and a font that lacks one prints
nothing there.

The class of a slot is the highest class among the commands that print it
(slot 0x4F is \\textbigcircle, class 2, and the ring of \\textcircled,
class 1): a font without that slot needs n of at least that class for every
one of them to be faked. The table is pdfTeX's: under LuaTeX and XeTeX the
capital accents of slots 0x00 to 0x0C are no TS1 commands.
"""

_ = None  # no TS1 symbol in this slot

# Slot -> sub-encoding class. Class 8 holds the Euro (0xBF) with the blank
# (0x20) and both interrobangs (0x94, 0x95); class 7 the fraction solidus
# (0x2F), minus (0x3D), ohm (0x57) and micro (0xB5); class 9 the superior
# figures, the dashes of 0x15 and 0x16, the double bar and the Celsius sign.
# fmt: off
TS1_CLASSES = (
#          0  1  2  3  4  5  6  7  8  9  A  B  C  D  E  F
# 0x00
           2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 0, _, _,
# 0x10
           _, _, 0, _, _, 9, 9, 0, 4, 4, 2, 2, 2, 2, _, 0,
# 0x20
           8, _, _, _, 0, _, _, 0, _, _, 0, _, _, 2, _, 7,
# 0x30
           2, 2, 2, 2, 2, 2, 2, 2, 2, 2, _, _, 3, 7, 3, _,
# 0x40
           _, _, _, _, _, _, _, _, _, _, _, _, _, 2, _, 2,
# 0x50
           _, _, _, _, _, _, _, 7, _, _, _, 2, _, 2, 4, 4,
# 0x60
           2, _, 2, 2, 2, _, _, _, _, _, _, _, 2, 2, 2, _,
# 0x70
           _, _, _, _, _, _, _, _, _, _, _, _, _, _, 2, 2,
# 0x80
           2, 2, 2, 2, 0, 0, 9, 0, 0, 9, 2, 2, 6, 4, 4, 2,
# 0x90
           2, 2, 4, 2, 8, 8, 4, 0, 2, 2, 2, 5, 2, 5, 2, 2,
# 0xA0
           2, 2, 0, 0, 6, 0, 0, 0, 2, 0, 0, 2, 0, 2, 0, 2,
# 0xB0
           0, 0, 9, 9, 2, 7, 0, 0, 2, 9, 0, 2, 0, 0, 0, 8,
# 0xC0
           _, _, _, _, _, _, _, _, _, _, _, _, _, _, _, _,
# 0xD0
           _, _, _, _, _, _, 0, _, _, _, _, _, _, _, _, _,
# 0xE0
           _, _, _, _, _, _, _, _, _, _, _, _, _, _, _, _,
# 0xF0
           _, _, _, _, _, _, 0, _, _, _, _, _, _, _, _, _,
)
# fmt: on

EURO_SLOT = 0xBF
NEWEST_CLASS = 9
# The highest sub-encoding a family is ever declared at when its fonts do
# not fill the TS1 slots: 7 would fake the ohm, micro, minus and fraction
# solidus, 8 the Euro, and every font has its own of those or should show
# that it has not.
HIGHEST_CHOSEN = 6


def symbol_slots():
    """The slots that hold a TS1 symbol."""
    return [slot for slot, k in enumerate(TS1_CLASSES) if k is not None]


def _missing(filled):
    filled = set(filled)
    return [slot for slot in symbol_slots() if slot not in filled]


def true_subencoding(filled):
    """The least n at which LaTeX fakes every classed symbol of a family
    whose fonts fill the slots given (0 where none is missing). Symbols of
    class 0 the fonts lack are faked at no n: see unfakeable_missing."""
    return max((TS1_CLASSES[slot] for slot in _missing(filled)), default=0)


def unfakeable_missing(filled):
    """The class 0 slots the fonts lack: LaTeX prints nothing for them."""
    return [slot for slot in _missing(filled) if TS1_CLASSES[slot] == 0]


def faked_although_filled(n, filled):
    """The filled slots LaTeX fakes at sub-encoding n."""
    return [slot for slot in sorted(set(filled))
            if slot < len(TS1_CLASSES) and TS1_CLASSES[slot] and TS1_CLASSES[slot] <= n]


def left_missing(n, filled):
    """The slots the fonts lack that LaTeX does not fake at n: they print nothing."""
    return [slot for slot in _missing(filled) if TS1_CLASSES[slot] > n or TS1_CLASSES[slot] == 0]


def chosen_subencoding(filled):
    """The sub-encoding to declare for fonts that fill the slots given when
    no other font fills the rest: the least n up to 6 that leaves no symbol
    of classes 1 to 6 missing, which is the one of those that fakes the
    fewest symbols the family has. Never 7 or more, so the family's own
    Euro, ohm, micro, minus and fraction solidus always print; a missing
    one of those stays missing (left_missing names them)."""
    return max((k for slot in _missing(filled) if 0 < (k := TS1_CLASSES[slot]) <= HIGHEST_CHOSEN), default=0)
