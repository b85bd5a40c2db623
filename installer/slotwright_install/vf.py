"""Virtual font (VF) files: the preamble, the local fonts, one packet of
DVI commands per character and the postamble."""

import struct
from dataclasses import dataclass

from .tfm import DESIGN_SIZE, UNITY

PRE, POST, ID = 247, 248, 202
LONG_CHAR = 242
FNT_DEF1 = 243
FNT_NUM_0, FNT1 = 171, 235
SET1 = 128
RIGHT1 = 143


@dataclass(frozen=True)
class LocalFont:
    """A font the packets set characters of: a raw TFM's name and checksum."""
    name: str
    checksum: int
    design_size: int = DESIGN_SIZE   # fix_word points
    scale: int = UNITY               # at size, relative to the virtual font's design size


@dataclass(frozen=True)
class SetChar:
    font: int    # index into the local fonts
    code: int


@dataclass(frozen=True)
class MoveRight:
    amount: int  # fix_word of the design size


def _signed(value):
    for size, op in ((1, RIGHT1), (2, RIGHT1 + 1), (3, RIGHT1 + 2)):
        if -(1 << (8 * size - 1)) <= value < (1 << (8 * size - 1)):
            return bytes([op]) + value.to_bytes(size, "big", signed=True)
    return bytes([RIGHT1 + 3]) + value.to_bytes(4, "big", signed=True)


def dvi_packet(items):
    """The DVI commands of a packet: characters set in a row and moves right.
    The first local font is the current one when a packet starts."""
    out = bytearray()
    font = 0
    for item in items:
        if isinstance(item, MoveRight):
            if item.amount:
                out += _signed(item.amount)
            continue
        if item.font != font:
            out += bytes([FNT_NUM_0 + item.font]) if item.font < 64 else bytes([FNT1, item.font])
            font = item.font
        out += bytes([item.code]) if item.code < SET1 else bytes([SET1, item.code])
    return bytes(out)


def vf_bytes(checksum, fonts, packets, comment=b"", design_size=DESIGN_SIZE):
    """The VF file: checksum and design size as in the TFM of the virtual
    font, fonts a list of LocalFont, packets code -> (width fix_word as in
    that TFM, DVI bytes)."""
    if len(fonts) > 256:
        raise ValueError("a virtual font holds at most 256 local fonts here")
    out = bytearray([PRE, ID, len(comment)]) + comment + struct.pack(">Ii", checksum, design_size)
    for number, font in enumerate(fonts):
        name = font.name.encode("ascii")
        out += bytes([FNT_DEF1, number]) + struct.pack(">Iii", font.checksum, font.scale, font.design_size)
        out += bytes([0, len(name)]) + name
    for code in sorted(packets):
        width, dvi = packets[code]
        if len(dvi) < LONG_CHAR and 0 <= width < (1 << 24):
            out += bytes([len(dvi), code]) + width.to_bytes(3, "big") + dvi
        else:
            out += bytes([LONG_CHAR]) + struct.pack(">IIi", len(dvi), code, width) + dvi
    out.append(POST)
    while len(out) % 4:
        out.append(POST)
    return bytes(out)
