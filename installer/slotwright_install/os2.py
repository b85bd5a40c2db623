"""A TrueType font in a form the installed pdfTeX embeds.

pdfTeX 1.40.24 (TeX Live 2022, Debian's) stops with "unknown version of OS/2
table" on a TrueType font whose OS/2 table has version 4 or 5; it embeds
versions 0 to 3. Versions 3, 4 and 5 hold the same fields at the same
offsets up to the end of version 3 (version 4 gives meaning to three bits of
fsSelection that version 3 reserves, version 5 adds two fields at the end),
so a copy whose version field says 3 is read by pdfTeX exactly as the font
means it. The copy differs from the font in ten bytes only: the version
field, the OS/2 table's checksum in the table directory and
head.checkSumAdjustment, so the same font always gives the same bytes.

OpenType fonts with CFF outlines ("OTTO") are embedded whole, and pdfTeX
reads no OS/2 table of them; Type 1 fonts have none: both come back
unchanged. A collection (.ttc) comes back unchanged when pdfTeX takes every
face of it; otherwise it is refused, since faces may share one head table
whose checkSumAdjustment cannot be right for two directories: install the
face as a font file of its own first.
"""

import io
import struct

try:
    from fontTools.ttLib import TTLibError
    from fontTools.ttLib.sfnt import SFNTReader, calcChecksum, readTTCHeader
except ImportError:  # pragma: no cover - said in one line by the caller
    SFNTReader = None

# The newest OS/2 version the installed pdfTeX embeds; the tests find it by
# experiment with pdfTeX and check it against this.
PDFTEX_NEWEST_OS2_VERSION = 3

TRUETYPE_VERSIONS = (b"\x00\x01\x00\x00", b"true")
CHECKSUM_MAGIC = 0xB1B0AFBA
TABLE_DIRECTORY_HEADER = 12
TABLE_RECORD = 16
HEAD_ADJUSTMENT_OFFSET = 8  # checkSumAdjustment within the head table


class Os2Error(Exception):
    """A font whose OS/2 version cannot be made one pdfTeX takes; the text
    is one line."""


def _require_fonttools():
    if SFNTReader is None:
        raise Os2Error("reading OS/2 tables needs fontTools: install python3-fonttools")


def _reader(data, face=-1):
    try:
        return SFNTReader(io.BytesIO(data), checkChecksums=0, fontNumber=face)
    except (TTLibError, struct.error, ValueError, EOFError) as error:
        raise Os2Error(f"not a readable TrueType font: {error}") from None


def _os2_version(data, reader):
    entry = reader.tables.get("OS/2")
    if entry is None:
        return None
    if entry.length < 2 or entry.offset + entry.length > len(data):
        raise Os2Error("the OS/2 table lies outside the font")
    return struct.unpack_from(">H", data, entry.offset)[0]


def _collection_faces(data):
    try:
        return readTTCHeader(io.BytesIO(data)).numFonts
    except (TTLibError, struct.error, ValueError, EOFError) as error:
        raise Os2Error(f"not a readable font collection: {error}") from None


def os2_versions(data):
    """The OS/2 version of each TrueType face of a font file (one for a
    font, one per face for a collection; None for a face without OS/2);
    an empty list for fonts that are no TrueType."""
    _require_fonttools()
    tag = bytes(data[:4])
    if tag == b"ttcf":
        versions = []
        for face in range(_collection_faces(data)):
            reader = _reader(data, face)
            if reader.sfntVersion in ("\x00\x01\x00\x00", "true"):
                versions.append(_os2_version(data, reader))
        return versions
    if tag in TRUETYPE_VERSIONS:
        return [_os2_version(data, _reader(data))]
    return []


def pdftex_takes(version):
    return version is None or version <= PDFTEX_NEWEST_OS2_VERSION


def _table_record(data, tag):
    """The offset of tag's record in the table directory of a single font."""
    count = struct.unpack_from(">H", data, 4)[0]
    for index in range(count):
        record = TABLE_DIRECTORY_HEADER + TABLE_RECORD * index
        if data[record:record + 4] == tag:
            return record
    raise Os2Error(f"the table directory has no {tag.decode('latin-1')} record")


def _padded(data):
    return bytes(data) + b"\0" * (-len(data) % 4)


def embeddable_by_pdftex(data):
    """The bytes of a font file pdfTeX embeds: the font itself where pdfTeX
    takes it, else a copy of a TrueType font whose OS/2 version says 3, its
    two checksums made true."""
    data = bytes(data)
    versions = os2_versions(data)
    if all(pdftex_takes(v) for v in versions):
        return data
    if data[:4] == b"ttcf":
        raise Os2Error(f"a collection with OS/2 versions {versions}: pdfTeX embeds only versions up to "
                       f"{PDFTEX_NEWEST_OS2_VERSION}; install the face as a font file of its own")
    reader = _reader(data)
    os2 = reader.tables["OS/2"]
    head = reader.tables.get("head")
    if head is None or head.length < HEAD_ADJUSTMENT_OFFSET + 4 or head.offset + head.length > len(data):
        raise Os2Error("the font has no head table to keep its checksum in")
    patched = bytearray(data)
    struct.pack_into(">H", patched, os2.offset, PDFTEX_NEWEST_OS2_VERSION)
    table = patched[os2.offset:os2.offset + os2.length]
    struct.pack_into(">I", patched, _table_record(data, b"OS/2") + 4, calcChecksum(_padded(table)))
    # checkSumAdjustment makes the whole font sum to the magic number; it is
    # counted as zero, which also keeps head's own table checksum unchanged.
    adjustment = head.offset + HEAD_ADJUSTMENT_OFFSET
    struct.pack_into(">I", patched, adjustment, 0)
    struct.pack_into(">I", patched, adjustment, (CHECKSUM_MAGIC - calcChecksum(_padded(patched))) & 0xFFFFFFFF)
    return bytes(patched)
