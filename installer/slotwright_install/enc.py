"""Encoding files as slotwright writes them: the PostScript vector of 256
glyph names and the "% LIGKERN" comments that state its ligatures, the
boundary character and the kerns to remove."""

from dataclasses import dataclass, field

NOTDEF = ".notdef"
BOUNDARY = "||"
WILDCARD = "*"

# The ligature operators in the LIGKERN syntax, by the op_byte of a TFM
# ligature step: "|" keeps the character on its side, each ">" moves the
# cursor past one character.
LIGATURE_OPERATORS = {
    "=:": 0,      # LIG
    "=:|": 1,     # LIG/
    "|=:": 2,     # /LIG
    "|=:|": 3,    # /LIG/
    "=:|>": 5,    # LIG/>
    "|=:>": 6,    # /LIG>
    "|=:|>": 7,   # /LIG/>
    "|=:|>>": 11,  # /LIG/>>
}


class EncodingFileError(ValueError):
    """An encoding file that cannot be read; the message says where."""


@dataclass(frozen=True)
class Ligature:
    first: str      # a glyph name, or BOUNDARY: the start of a word
    second: str     # a glyph name, or BOUNDARY: the end of a word
    operator: str   # a key of LIGATURE_OPERATORS
    result: str

    @property
    def op_byte(self):
        return LIGATURE_OPERATORS[self.operator]


@dataclass(frozen=True)
class KernRemoval:
    first: str      # a glyph name or WILDCARD
    second: str


@dataclass
class EncodingFile:
    name: str
    slots: list                                   # 256 glyph names, None where .notdef
    ligatures: list = field(default_factory=list)  # in the order the file states them
    kern_removals: list = field(default_factory=list)
    boundary_slot: int = None                     # from "% LIGKERN || = N ;"

    def kern_removed(self, first, second):
        return any(r.first in (first, WILDCARD) and r.second in (second, WILDCARD) for r in self.kern_removals)


def parse_encoding_file(text, where="the encoding file"):
    """The vector and the LIGKERN rules of the text of an .enc file."""
    ligatures, removals, boundary = [], [], None
    tokens = []
    for number, line in enumerate(text.splitlines(), 1):
        code, _, comment = line.partition("%")
        tokens.extend(code.split())
        words = comment.split(None, 1)
        if words and words[0] == "LIGKERN":
            rest = words[1] if len(words) > 1 else ""
            for command in rest.split(";"):
                parts = command.split()
                if not parts:
                    continue
                place = f"{where}, line {number}"
                if parts[0] == BOUNDARY and len(parts) == 3 and parts[1] == "=":
                    boundary = _slot_number(parts[2], place)
                elif len(parts) == 3 and parts[1] == "{}":
                    removals.append(KernRemoval(parts[0], parts[2]))
                elif len(parts) == 4 and parts[2] in LIGATURE_OPERATORS:
                    if WILDCARD in (parts[0], parts[1], parts[3]) or parts[3] == BOUNDARY:
                        raise EncodingFileError(f"{place}: a ligature of {' '.join(parts)!r} names no glyph")
                    ligatures.append(Ligature(parts[0], parts[1], parts[2], parts[3]))
                else:
                    raise EncodingFileError(f"{place}: {command.strip()!r} is no LIGKERN command")
    name, slots = _vector(tokens, where)
    return EncodingFile(name, slots, ligatures, removals, boundary)


def _slot_number(token, place):
    try:
        value = int(token, 0) if not token.isdigit() else int(token)
    except ValueError:
        value = -1
    if not 0 <= value <= 255:
        raise EncodingFileError(f"{place}: the boundary character {token!r} is no slot from 0 to 255")
    return value


def _vector(tokens, where):
    if len(tokens) < 2 or not tokens[0].startswith("/") or tokens[1] != "[":
        raise EncodingFileError(f"{where}: no encoding vector (/Name [ ... ])")
    try:
        end = tokens.index("]", 2)
    except ValueError:
        raise EncodingFileError(f"{where}: the encoding vector does not end with ]") from None
    names = tokens[2:end]
    if len(names) != 256 or not all(n.startswith("/") and len(n) > 1 for n in names):
        raise EncodingFileError(f"{where}: the encoding vector holds {len(names)} entries, not 256 glyph names")
    slots = [None if n == "/" + NOTDEF else n[1:] for n in names]
    return tokens[0][1:], slots
