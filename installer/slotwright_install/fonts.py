"""Reading the fonts given: pairing font files with AFMs, reading each file
once within bounds, and the facts an install takes from it."""

import os
import stat
import struct
from pathlib import Path

from fontTools import t1Lib
from fontTools.misc import psLib
from fontTools.ttLib import TTLibError

from .afm import afm_glyph_names, afm_header
from .family import Member
from .sfnt import FontFormatError, KerningTooCostly, SFNT_SUFFIXES, SfntFont
from .status import BAD_FONT, FONT_TOO_COSTLY, InstallError, OUT_OF_RESOURCES, RESOURCE_ERRORS, USAGE
from .style import StyleFacts
from .type1 import TYPE1_SUFFIXES, Type1TooCostly, raw_type1_to_pfb, type1_kind


FONT_SUFFIXES = TYPE1_SUFFIXES + SFNT_SUFFIXES


def find_beside(path, suffixes):
    """A file beside `path` with the same stem and one of the suffixes (any case)."""
    directory = path.parent
    try:
        entries = {p.name.lower(): p for p in directory.iterdir()}
    except OSError:
        return None
    for suffix in suffixes:
        hit = entries.get((path.stem + suffix).lower())
        if hit is not None and hit.is_file():
            return hit
    return None


def read_member(font_path, afm_path):
    """A Member from a font file and/or an AFM; the facts from both."""
    stem = (font_path or afm_path).stem
    facts = StyleFacts()
    kind, sizes = "metrics", None
    if font_path is not None:
        data = read_font_file(font_path)
        if font_path.suffix.lower() in TYPE1_SUFFIXES:
            kind = type1_facts(data, font_path)
        else:
            facts, kind, sizes = sfnt_facts(data, font_path)
    if afm_path is not None:
        try:
            header = afm_header(afm_path.read_text(encoding="latin-1"))
        except OSError as error:
            raise InstallError(BAD_FONT, f"{afm_path} cannot be read: {error.strerror}") from None
        if not header.get("FontName") and not afm_glyph_names(afm_path.read_text(encoding="latin-1")):
            raise InstallError(BAD_FONT, f"{afm_path} is not an AFM file (no FontName, no character metrics)")
        apply_afm_header(facts, header)
    return Member(stem, facts, kind, font_path, afm_path, sizes)


def read_font_file(path):
    """The bytes of a font file. Only a regular file is read: a FIFO or a
    device would block the run or never end."""
    try:
        descriptor = os.open(path, os.O_RDONLY | getattr(os, "O_NONBLOCK", 0) | getattr(os, "O_NOCTTY", 0))
    except OSError as error:
        if error.errno in RESOURCE_ERRORS:
            raise
        raise InstallError(BAD_FONT, f"{path} cannot be read: {error.strerror}") from None
    with os.fdopen(descriptor, "rb") as file:
        kind = not_regular_kind(os.fstat(file.fileno()).st_mode)
        if kind:
            raise InstallError(BAD_FONT, f"{path} is not a regular file ({kind})")
        try:
            return file.read()
        except MemoryError:
            raise InstallError(OUT_OF_RESOURCES, f"{path}: out of memory reading its "
                               f"{os.fstat(file.fileno()).st_size:,} bytes") from None
        except OSError as error:
            if error.errno in RESOURCE_ERRORS:
                raise
            raise InstallError(BAD_FONT, f"{path} cannot be read: {error.strerror}") from None


def not_regular_kind(mode):
    """What a file that is not a regular file is ("a FIFO"), None for a regular one."""
    for test, kind in ((stat.S_ISFIFO, "a FIFO"), (stat.S_ISCHR, "a character device"),
                       (stat.S_ISBLK, "a block device"), (stat.S_ISSOCK, "a socket"), (stat.S_ISDIR, "a directory")):
        if test(mode):
            return kind
    return None if stat.S_ISREG(mode) else "not a file of a known kind"


def input_problem(text):
    """Why a file given cannot be taken as it is, None when it is a regular file."""
    try:
        mode = os.stat(text).st_mode
    except FileNotFoundError:
        if os.path.islink(text):
            return f"{text} is a symbolic link to {os.readlink(text)}, which is not found"
        return f"{text} is not found"
    except OSError as error:
        return f"{text} cannot be read: {error.strerror}"
    kind = not_regular_kind(mode)
    return f"{text} is not a regular file ({kind})" if kind else None


# What fontTools raises on a damaged font, beyond the format errors of
# this package's own readers.
FONTTOOLS_ERRORS = (TTLibError, psLib.PSError, t1Lib.T1Error, KeyError, AssertionError, TypeError, AttributeError)


class FontReading:
    """Turns what reading a font can run into (a damaged table, its memory,
    the work its tables ask for) into the installer's error naming the
    font."""

    def __init__(self, label):
        self.label = label

    def __enter__(self):
        return self

    def __exit__(self, kind, error, traceback):
        if kind is None or issubclass(kind, InstallError):
            return False
        if issubclass(kind, FONTTOOLS_ERRORS):
            raise InstallError(BAD_FONT, f"{self.label} cannot be read as a font: {type(error).__name__} {error}") from None
        if issubclass(kind, (FontFormatError, struct.error, IndexError, ValueError)):
            raise InstallError(BAD_FONT, f"{self.label} cannot be read as a font: {error}") from None
        if issubclass(kind, KerningTooCostly):
            raise InstallError(FONT_TOO_COSTLY, f"{self.label}: its kerning takes {error} to read, far more than a "
                               "font of its size can need (a damaged font, or one made to stall its readers)") from None
        if issubclass(kind, (MemoryError, RecursionError)):
            raise InstallError(FONT_TOO_COSTLY, f"{self.label}: reading it takes more memory than there is") from None
        return False


def type1_facts(data, label):
    """The kind of a Type 1 font file ('type1'), refusing what is none."""
    if type1_kind(data[:65536]) is None:
        raise InstallError(BAD_FONT, f"{label} is not a Type 1 font")
    return "type1"


def sfnt_facts(data, label):
    """(StyleFacts, kind, design size range) of a TrueType or OpenType
    font's bytes; `label` names it in messages."""
    facts = StyleFacts()
    with FontReading(label):
        sfnt = SfntFont(data)
        names = sfnt.names()
        os2 = sfnt.os2()
        sizes = sfnt.design_size_range()
        # The outlines decide the kind, not the suffix.
        kind = "cff" if sfnt.is_cff else "truetype"
        if kind == "cff":
            sfnt.cff_glyph_names()
        facts.family = names.get(16) or names.get(1, "")
        facts.subfamily = names.get(17) or names.get(2, "")
        facts.full_name = names.get(4, "")
        facts.font_name = names.get(6, "")
        if os2:
            facts.weight_class, facts.width_class = os2[0], os2[1]
            facts.italic_flag = bool(os2[2] & 0x1)
            facts.family_class, facts.panose = sfnt.classification() or (0, ())
        facts.italic_flag = facts.italic_flag or bool(sfnt.mac_style() & 0x2)
        facts.italic_angle = sfnt.italic_angle()
        facts.fixed_pitch = sfnt.fixed_pitch()
    return facts, kind, sizes


def sfnt_kerning_pairs(data, glyph_names, wanted, label):
    """The kerning pairs among the glyphs `wanted` of a TrueType or OpenType
    font whose glyphs, in glyph index order, are `glyph_names`; None when
    its kerning tables cannot be read."""
    try:
        with FontReading(label):
            return SfntFont(data).kerning(glyph_names, wanted)
    except InstallError as error:
        if error.status == BAD_FONT:
            return None
        raise


def font_facts(data, suffix, label="font", glyph_names=None):
    """Everything the installer takes from the bytes of a font file given
    with the suffix: its kind, style facts and design sizes, its glyph names
    (CFF; a TrueType font's come from ttf2afm, `glyph_names` stands in for
    them), the PFB of a raw Type 1 font, and the kerning among the first and
    among the last 256 glyphs, as many as an encoding places. Raises
    InstallError, and nothing else, for what it cannot take."""
    suffix = suffix.lower()
    if suffix in TYPE1_SUFFIXES:
        kind = type1_facts(data, label)
        pfb = None
        if type1_kind(data[:65536]) != "pfb":
            try:
                pfb = raw_type1_to_pfb(data)
            except Type1TooCostly:
                raise InstallError(FONT_TOO_COSTLY, f"{label}: its runs of zeros take far longer to search for the "
                                   "end of its encrypted part than a font of its size can need (a damaged font, or "
                                   "one made to stall its readers)") from None
            except ValueError:
                raise InstallError(BAD_FONT, f"{label}: a Type 1 font without its eexec part") from None
        return {"kind": kind, "pfb": pfb}
    facts, kind, sizes = sfnt_facts(data, label)
    result = {"kind": kind, "facts": facts, "sizes": sizes, "kerning": []}
    with FontReading(label):
        sfnt = SfntFont(data)
        names = sfnt.cff_glyph_names() if kind == "cff" else glyph_names
        if names is None:
            names = [f"g{i}" for i in range(sfnt.glyph_count())]
    result["glyphs"] = names
    for chosen in (names[:256], names[-256:]):
        result["kerning"].append(sfnt_kerning_pairs(data, names, set(chosen) - {".notdef"}, label))
    return result


def apply_afm_header(facts, header):
    """Fills what the sfnt tables left open from an AFM header."""
    facts.family = facts.family or header.get("FamilyName", "")
    facts.full_name = facts.full_name or header.get("FullName", "")
    facts.font_name = facts.font_name or header.get("FontName", "")
    facts.weight_field = header.get("Weight", "")
    if "ItalicAngle" in header and not facts.italic_angle:
        try:
            facts.italic_angle = float(header["ItalicAngle"])
        except ValueError:
            pass
    facts.fixed_pitch = facts.fixed_pitch or header.get("IsFixedPitch", "").lower() == "true"
    if not facts.family and facts.font_name:
        facts.family = facts.font_name.split("-", 1)[0]


def pair_inputs(paths):
    """(font file, AFM) pairs of the files given: an AFM and a font file of
    the same stem belong together; a Type 1 font without one takes the AFM
    beside it, an AFM without a font file the font file beside it."""
    fonts, afms, order = {}, {}, []
    for text in paths:
        path = Path(text)
        problem = input_problem(text)
        if problem:
            raise InstallError(BAD_FONT, problem)
        suffix = path.suffix.lower()
        key = path.stem.lower()
        if suffix == ".afm":
            if key in afms:
                raise InstallError(USAGE, f"{text}: a second AFM named {path.name}")
            afms[key] = path
        elif suffix in FONT_SUFFIXES:
            if key in fonts:
                raise InstallError(USAGE, f"{text}: a second font named {path.stem}")
            fonts[key] = path
        else:
            raise InstallError(BAD_FONT, f"{text}: not a font file this installer takes "
                               f"(.afm, {', '.join(FONT_SUFFIXES)})")
        if key not in order:
            order.append(key)
    pairs = []
    for key in order:
        font, afm = fonts.get(key), afms.get(key)
        if font is not None and afm is None and font.suffix.lower() in TYPE1_SUFFIXES:
            afm = find_beside(font, (".afm",))
        if font is None:
            font = find_beside(afm, FONT_SUFFIXES)
        pairs.append((font, afm))
    return pairs
