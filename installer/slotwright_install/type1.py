"""Type 1 font files: which form a file is in (PFB, PFA, raw), the PFB an
install copies, and the program part of a PFB."""

import struct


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


def raw_type1_to_pfb(data):
    """The PFB form of a Type 1 font whose eexec part is binary: a cleartext
    segment up to "eexec" and its line end, the binary segment, and the
    trailer of zeros and "cleartomark" as a last cleartext segment."""
    eexec = data.find(b"eexec")
    start = eexec + 5
    while start < len(data) and data[start] in b"\r\n":
        start += 1
    mark = data.rfind(b"cleartomark")
    if eexec < 0 or mark < start:
        raise ValueError("no eexec part")
    end = mark
    while end > start and data[end - 1] in b"0\r\n\t ":
        end -= 1
    segments = [(1, data[:start]), (2, data[start:end]), (1, data[end:])]
    out = b"".join(b"\x80" + bytes([kind]) + struct.pack("<I", len(part)) + part for kind, part in segments)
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
