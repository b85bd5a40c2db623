"""Type 1 font files: which form a file is in (PFB, PFA, raw), the PFB an
install copies, and the program part of a PFB."""

import re
import struct

from fontTools.t1Lib import EEXECBEGIN, T1Error, findEncryptedChunks


TYPE1_SUFFIXES = (".pfb", ".pfa", ".t1")


def type1_kind(data):
    """'pfb' for the segmented binary form, 'pfa' for the ASCII form, 'raw'
    for cleartext followed by the binary eexec part (Debian's .t1 files)."""
    if data[:1] == b"\x80":
        return "pfb"
    start = data.find(b"eexec")
    if start < 0 or not data.startswith(b"%!"):
        return None
    rest = data[start + 5:start + 5 + 64].lstrip(b"\r\n\t ")
    if rest and all(chr(c) in "0123456789abcdefABCDEF\r\n\t " for c in rest[:16]):
        return "pfa"
    return "raw"


class Type1TooCostly(ValueError):
    """A font whose runs of zeros would take fontTools' search for the end of
    the encrypted part far longer than a font of its size can need."""


# fontTools finds the trailer with a search for 512 zeros (blanks between
# them) that starts again at every byte of a run: its work is about the sum
# of the squares of the runs' lengths, up to 512.
ZERO_RUN = re.compile(rb"(?:0[ \t\r\n]*)+")
TRAILER_RUN = 1024


def trailer_search_cost(data):
    return sum(min(len(run), TRAILER_RUN) * len(run) for run in ZERO_RUN.findall(data))


def raw_type1_to_pfb(data):
    """The PFB form of a raw or PFA Type 1 font: the cleartext up to the line
    end after "currentfile eexec", the encrypted part up to the line end
    after its "currentfile closefile" (fontTools finds it by decrypting, so
    padding after it is not taken for part of the font), and the trailer of
    zeros and "cleartomark". A PFA's hexadecimal part becomes binary.
    ValueError when the font has no such encrypted part."""
    if trailer_search_cost(data) > 64 * len(data) + 4 * TRAILER_RUN * TRAILER_RUN:
        raise Type1TooCostly("runs of zeros that take too long to search")
    begin = data.find(EEXECBEGIN)
    # fontTools takes one byte of line end after "eexec"; a CR LF is
    # shortened to CR for it and given back to the cleartext.
    crlf = begin >= 0 and data[begin + len(EEXECBEGIN):begin + len(EEXECBEGIN) + 2] == b"\r\n"
    if crlf:
        data = data[:begin + len(EEXECBEGIN) + 1] + data[begin + len(EEXECBEGIN) + 2:]
    try:
        chunks = findEncryptedChunks(data)
    except (T1Error, ValueError, TypeError) as error:
        raise ValueError(f"no eexec part ({error})") from None
    if len(chunks) < 2 or not chunks[1][0]:
        raise ValueError("no eexec part")
    if len(chunks) == 3 and data.startswith(chunks[1][1], len(chunks[0][1])):
        # A binary encrypted part: the trailer is all that follows it (its
        # last byte may be a "0", which fontTools counts to the zeros too).
        chunks[2] = (False, data[len(chunks[0][1]) + len(chunks[1][1]):])
    if crlf:
        chunks[0] = (False, chunks[0][1] + b"\n")
    out = b"".join(b"\x80" + bytes([2 if encrypted else 1]) + struct.pack("<I", len(chunk)) + chunk
                   for encrypted, chunk in chunks)
    return out + b"\x80\x03"


def pfb_segments(data):
    """The (kind, bytes) segments of a PFB file up to its end mark; None when
    the data is not one."""
    segments, i = [], 0
    while i + 2 <= len(data) and data[i] == 0x80:
        kind = data[i + 1]
        if kind == 3:
            return segments
        if kind not in (1, 2) or i + 6 > len(data):
            return None
        length = struct.unpack_from("<I", data, i + 2)[0]
        if i + 6 + length > len(data):
            return None
        segments.append((kind, data[i + 6:i + 6 + length]))
        i += 6 + length
    return None


def type1_program(data):
    """A PFB font as PostScript reads it: the cleartext segments with their
    line ends as LF, the encrypted ones decrypted (without the four random
    bytes), so that two files of one font that differ only in line ends and
    encryption compare equal. None when the data is no PFB."""
    segments = pfb_segments(data)
    if not segments:
        return None
    parts = []
    for kind, part in segments:
        if kind == 1:
            parts.append(b"C" + part.replace(b"\r\n", b"\n").replace(b"\r", b"\n"))
        else:
            key, plain = 55665, bytearray(len(part))
            for index, byte in enumerate(part):
                plain[index] = byte ^ (key >> 8)
                key = ((byte + key) * 52845 + 22719) & 0xFFFF
            parts.append(b"E" + bytes(plain[4:]))
    return parts
