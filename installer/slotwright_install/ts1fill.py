"""TS1 for every family: the symbols a font lacks are set in its virtual
font from a TS1 font of TeX Live's of a like style (Latin Modern's, else
cm-super's: of those installed, the one that has the most of the symbols
the font lacks), and the family is declared at the sub-encoding that is
then true, so that LaTeX fakes no symbol the fonts have.

A filling font is used only where TeX finds its TFM and pdfTeX its map
line in the installed maps, with the font file that line names: the
family's map never names it, so the PDF embeds TeX Live's own font for
those symbols alone."""

import re
import struct
import threading
from dataclasses import dataclass, field

from . import ts1
from .tfm import UNITY, CharDimensions
from .texfont import FontMetrics, GlyphMetrics, RawFont
from .tools import kpsewhich_paths

BOLD_SERIES = {"b", "bx", "eb", "ub"}
DEMI_SERIES = {"sb", "mb", "db"}

# (style, weight, slant) -> the TS1 fonts to fill from, the likest first.
# Latin Modern's cover every TS1 symbol but three in its typewriter;
# cm-super's are the same symbols in the EC design.
FILL_FONTS = {
    ("serif", "regular", "upright"): ("ts1-lmr10", "tcrm1000"),
    ("serif", "regular", "italic"): ("ts1-lmri10", "tcti1000"),
    ("serif", "regular", "slanted"): ("ts1-lmro10", "tcsl1000"),
    ("serif", "demi", "upright"): ("ts1-lmb10", "ts1-lmbx10", "tcbx1000"),
    ("serif", "demi", "italic"): ("ts1-lmbo10", "ts1-lmbxi10", "tcbi1000"),
    ("serif", "demi", "slanted"): ("ts1-lmbo10", "ts1-lmbxo10", "tcbl1000"),
    ("serif", "bold", "upright"): ("ts1-lmbx10", "tcbx1000"),
    ("serif", "bold", "italic"): ("ts1-lmbxi10", "tcbi1000"),
    ("serif", "bold", "slanted"): ("ts1-lmbxo10", "tcbl1000"),
    ("sans", "regular", "upright"): ("ts1-lmss10", "tcss1000"),
    ("sans", "regular", "italic"): ("ts1-lmsso10", "tcsi1000"),
    ("sans", "regular", "slanted"): ("ts1-lmsso10", "tcsi1000"),
    ("sans", "demi", "upright"): ("ts1-lmssdc10", "ts1-lmssbx10", "tcsx1000"),
    ("sans", "demi", "italic"): ("ts1-lmssdo10", "ts1-lmssbo10", "tcso1000"),
    ("sans", "demi", "slanted"): ("ts1-lmssdo10", "ts1-lmssbo10", "tcso1000"),
    ("sans", "bold", "upright"): ("ts1-lmssbx10", "tcsx1000"),
    ("sans", "bold", "italic"): ("ts1-lmssbo10", "tcso1000"),
    ("sans", "bold", "slanted"): ("ts1-lmssbo10", "tcso1000"),
    ("mono", "regular", "upright"): ("ts1-lmtt10", "tctt1000"),
    ("mono", "regular", "italic"): ("ts1-lmtti10", "tcit1000"),
    ("mono", "regular", "slanted"): ("ts1-lmtto10", "tcst1000"),
    ("mono", "demi", "upright"): ("ts1-lmtk10", "ts1-lmtt10", "tctt1000"),
    ("mono", "demi", "italic"): ("ts1-lmtko10", "ts1-lmtti10", "tcit1000"),
    ("mono", "demi", "slanted"): ("ts1-lmtko10", "ts1-lmtto10", "tcst1000"),
    ("mono", "bold", "upright"): ("ts1-lmtk10", "ts1-lmtt10", "tctt1000"),
    ("mono", "bold", "italic"): ("ts1-lmtko10", "ts1-lmtti10", "tcit1000"),
    ("mono", "bold", "slanted"): ("ts1-lmtko10", "ts1-lmtto10", "tcst1000"),
}

# TFM files of TeX Live's are read up to this size (Latin Modern's TS1
# fonts are some 6 kB).
TFM_READ_LIMIT = 1 << 20


def style_key(family, member):
    """(style, weight, slant) of a member, as FILL_FONTS is keyed."""
    style = "mono" if family.fixed_pitch or family.role == "tt" else "sans" if family.role == "sf" else "serif"
    weight = "bold" if member.series in BOLD_SERIES else "demi" if member.series in DEMI_SERIES else "regular"
    shape = member.shape[-2:] if member.shape.endswith(("it", "sl")) else "n"
    slant = {"it": "italic", "sl": "slanted"}.get(shape, "upright")
    return style, weight, slant


@dataclass(frozen=True)
class FillFont:
    """A TS1 font of TeX Live's as the virtual fonts set it: its TFM's name,
    checksum and design size, and the dimensions of its characters."""
    tfm_name: str
    checksum: int
    design_size: int                      # fix_word points
    chars: dict = field(default_factory=dict)  # code -> CharDimensions (fix_words of the design size)
    map_line: str = ""
    # (file name, path) of the files its map line names, as kpsewhich found them
    file_paths: tuple = field(default=(), compare=False)

    def path_of(self, name):
        return dict(self.file_paths).get(name)

    def raw_font(self):
        """The font as the VF writer takes a raw font: its characters named
        by code, in fix_words of an em of 2^20 units."""
        glyphs = {self.glyph(code): GlyphMetrics(d.width, d.height, d.depth, d.italic)
                  for code, d in self.chars.items()}
        slots = [self.glyph(code) if code in self.chars else None for code in range(256)]
        metrics = FontMetrics(self.tfm_name, UNITY, glyphs)
        return RawFont(self.tfm_name, metrics, slots, self.design_size)

    @staticmethod
    def glyph(code):
        return f"ts1fill.{code:02X}"


class TfmError(ValueError):
    pass


def read_tfm(data):
    """(checksum, design size, {code: CharDimensions}) of a TFM file."""
    if len(data) < 24 or len(data) % 4:
        raise TfmError("too short, or not whole words")
    lf, lh, bc, ec, nw, nh, nd, ni, nl, nk, ne, np = struct.unpack(">12H", data[:24])
    # TeX reads the lf words the file states and no further: the EC fonts'
    # TFMs carry padding after them.
    if (lf * 4 > len(data) or lh < 2 or not (bc <= ec + 1 and ec <= 255) or 0 in (nw, nh, nd, ni)
            or lf != 6 + lh + (ec - bc + 1) + nw + nh + nd + ni + nl + nk + ne + np):
        raise TfmError("the lengths in its first words do not add up")
    words = struct.unpack(f">{lf}i", data[:4 * lf])
    checksum = words[6] & 0xFFFFFFFF
    design = words[7]
    chars_at = 6 + lh
    widths_at = chars_at + (ec - bc + 1)
    heights_at, depths_at, italics_at = widths_at + nw, widths_at + nw + nh, widths_at + nw + nh + nd
    chars = {}
    for code in range(bc, ec + 1):
        info = words[chars_at + code - bc] & 0xFFFFFFFF
        w, hd, it = info >> 24, (info >> 16) & 0xFF, (info >> 10) & 0x3F
        if w == 0:
            continue
        h, d = hd >> 4, hd & 0xF
        if w >= nw or h >= nh or d >= nd or it >= ni:
            raise TfmError(f"character {code} points past its tables")
        chars[code] = CharDimensions(words[widths_at + w], words[heights_at + h], words[depths_at + d],
                                     words[italics_at + it])
    return checksum, design, chars


def map_lines(path, names):
    """TFM name -> the line of the map file at `path` that first names it,
    for the TFM names `names` alone (the map is scanned for them, not split
    line by line)."""
    if path is None or not names:
        return {}
    try:
        with open(path, encoding="latin-1") as file:
            text = file.read()
    except OSError:
        return {}
    alternatives = "|".join(re.escape(name) for name in sorted(names, key=len, reverse=True))
    pattern = re.compile(rf"^[^\S\n]*(?:{alternatives})(?![^\s])[^\n]*", re.M)
    lines = {}
    for match in pattern.finditer(text):
        line = match.group(0).strip()
        lines.setdefault(line.split()[0], line)
    return lines


def font_files_of(map_line):
    """The files a map line has pdfTeX read: encoding and font file."""
    return re.findall(r"<\[?(\S+)", map_line)


class FillFonts:
    """The TS1 fonts of TeX Live's that are there to fill from, looked up
    once: each candidate whose TFM kpsewhich finds and whose map line in
    pdfTeX's installed map names files kpsewhich finds too."""

    def __init__(self, env=None):
        self.env = env
        self.found = None
        self._thread = None

    def start(self):
        """Starts the look-up in the background (it needs no font); the
        first call of candidates() waits for it."""
        self._thread = threading.Thread(target=self._look_up_quietly, daemon=True)
        self._thread.start()
        return self

    def _look_up_quietly(self):
        try:
            self._look_up()
        except Exception:
            # Looked up again in the foreground, where a failure is said.
            self.found = None

    def _look_up(self):
        names = sorted({name for names in FILL_FONTS.values() for name in names})
        # The map and every candidate's TFM in one run, then the files the
        # candidates' map lines name in another.
        first = kpsewhich_paths(["pdftex.map"] + [f"{name}.tfm" for name in names], self.env)
        lines = map_lines(first.get("pdftex.map"), names)
        tfm_names = [f"{name}.tfm" for name in names if name in lines]
        file_names = sorted({f for name in names if name in lines for f in font_files_of(lines[name])})
        tfms = {n: first[n] for n in tfm_names if n in first}
        files = {**tfms, **kpsewhich_paths([f for f in file_names if f not in tfm_names], self.env)}
        found = {}
        for name in names:
            path = tfms.get(f"{name}.tfm")
            line = lines.get(name)
            if path is None or line is None or not font_files_of(line):
                continue
            if not all(f in files for f in font_files_of(line)):
                continue
            try:
                with open(path, "rb") as file:
                    data = file.read(TFM_READ_LIMIT + 1)
                if len(data) > TFM_READ_LIMIT:
                    continue
                checksum, design, chars = read_tfm(data)
            except (OSError, TfmError, struct.error):
                continue
            paths = tuple((f, files[f]) for f in font_files_of(line))
            found[name] = FillFont(name, checksum, design, chars, line, paths)
        self.found = found

    def wait(self):
        """Waits for the background look-up to end."""
        if self._thread is not None:
            self._thread.join()
            self._thread = None

    def candidates(self, family, member):
        """The fill fonts installed for a member's style, the likest first."""
        self.wait()
        if self.found is None:
            self._look_up()
        return [self.found[name] for name in FILL_FONTS[style_key(family, member)] if name in self.found]

    def for_member(self, family, member):
        """The likest fill font for a member, or None where none is installed."""
        return next(iter(self.candidates(family, member)), None)


def best_fill(candidates, vector):
    """Of the fill fonts for a member's style, the one that has the most of
    the symbols its TS1 vector lacks, the likest among equals; None where
    there is none."""
    missing = missing_symbols(vector)
    ranked = [(sum(1 for slot in missing if slot not in fill.chars), rank, fill)
              for rank, fill in enumerate(candidates)]
    return min(ranked, key=lambda item: item[:2])[2] if ranked else None


def missing_symbols(vector):
    """The TS1 symbol slots a font's TS1 vector leaves empty."""
    return [slot for slot in ts1.symbol_slots() if vector[slot] in (None, ".notdef")]


def filled_slots(vector, fill):
    """The empty symbol slots of a font's TS1 vector that the fill font has."""
    if fill is None:
        return []
    return [slot for slot in missing_symbols(vector) if slot in fill.chars]


def fill_built(vector, fill):
    """slot -> (raw font index, glyph) pairs for the virtual font: the fill
    font is the virtual font's second local font."""
    return {slot: ((1, FillFont.glyph(slot)),) for slot in filled_slots(vector, fill)}


def family_subencoding(vectors_and_fills):
    """The sub-encoding to declare for the family: for each font, the slots
    its own glyphs fill and those its fill font fills; the highest of the
    fonts' chosen sub-encodings (the true one wherever it is 6 or less)."""
    n = 0
    for vector, fill in vectors_and_fills:
        own = [slot for slot, glyph in enumerate(vector) if glyph not in (None, ".notdef")]
        n = max(n, ts1.chosen_subencoding(own + filled_slots(vector, fill)))
    return n


def slot_list(slots):
    return " ".join(f"0x{slot:02X}" for slot in slots)


def choose_fill_fonts(family, fills=None):
    """Gives each member the fill fonts of its style that are installed
    (member.ts1_fills, the likest first), before its fonts are made."""
    fills = fills or FillFonts()
    for member in family.members:
        member.ts1_fills = fills.candidates(family, member)


def fill_of(member, vector):
    """(built slots, further raw fonts) of a member's TS1 virtual font made
    from its encoding file `vector`."""
    fill = best_fill(getattr(member, "ts1_fills", []), vector.slots)
    built = fill_built(vector.slots, fill)
    if not built:
        return {}, ()
    return built, ((fill.raw_font(), fill.checksum),)


def family_report(family, vectors):
    """(the sub-encoding to declare, the lines that say what fills TS1 and
    what LaTeX fakes or leaves out). vectors: (member base, "TS1") -> the
    256 glyph names of its TS1 encoding file."""
    pairs, lines = [], []
    for member in family.members:
        vector = vectors[(member.base, "TS1")]
        fill = best_fill(getattr(member, "ts1_fills", []), vector)
        pairs.append((vector, fill))
        missing = missing_symbols(vector)
        by_fill = filled_slots(vector, fill)
        if by_fill:
            lines.append(f"  TS1 {member.label}: {len(by_fill)} symbols the font lacks are set from "
                         f"{fill.tfm_name} ({', '.join(font_files_of(fill.map_line)[-1:])}): {slot_list(by_fill)}")
        elif missing and fill is None:
            lines.append(f"  TS1 {member.label}: the font lacks {len(missing)} symbols, and no TS1 font of "
                         f"TeX Live's of its style ({'/'.join(style_key(family, member))}) is installed to set "
                         "them from (Debian package lmodern, or cm-super-minimal)")
    n = family_subencoding(pairs)
    own_faked, left = set(), set()
    for vector, fill in pairs:
        have = [slot for slot, glyph in enumerate(vector) if glyph not in (None, ".notdef")]
        have_all = have + filled_slots(vector, fill)
        own_faked.update(ts1.faked_although_filled(n, have))
        left.update(ts1.left_missing(n, have_all))
    lines.append(f"  TS1: declared at LaTeX's sub-encoding {n} (\\DeclareEncodingSubset{{TS1}}{{{family.name}}}{{{n}}})"
                 + ("; every TS1 symbol prints from the fonts" if not own_faked and not left else ""))
    if own_faked:
        lines.append(f"  TS1: at {n} LaTeX takes {len(own_faked)} symbols from its default family although "
                     f"some font of the family has them: {slot_list(sorted(own_faked))}")
    if left:
        lines.append(f"  TS1: {len(left)} symbols print nothing where a font lacks them: "
                     f"{slot_list(sorted(left))}")
    return n, lines
