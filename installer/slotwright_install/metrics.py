"""The metrics of a font for its TeX fonts, in the font's own units: from an
AFM (WX, B, KPX), from a TrueType or OpenType font (hmtx, the glyf boxes or
the CFF outlines' bounds, the kerning the package reads), or from a Type 1
font's charstrings. Glyphs are named as slotwright names them: an sfnt
font's glyphs are matched to slotwright's names by glyph index."""

import io
import math

from fontTools import afmLib, t1Lib
from fontTools.misc import psLib
from fontTools.pens.boundsPen import BoundsPen
from fontTools.ttLib import TTFont, TTLibError

import struct

from .sfnt import FontFormatError, SfntFont
from .status import BAD_FONT, InstallError
from .texfont import FontMetrics, GlyphMetrics
from .type1 import pfb_segments, raw_type1_to_pfb, type1_kind

AFM_UNITS = 1000
# What every TeX font's parameters look at, placed or not.
PARAMETER_GLYPHS = ("space", "x")


def _number(value, default=0.0):
    try:
        number = float(value)
    except (TypeError, ValueError):
        return default
    return number if math.isfinite(number) else default


class AfmSource:
    """An AFM file: its metrics are in thousandths of an em."""

    def __init__(self, path, label):
        self.label = label
        try:
            self.afm = afmLib.AFM(str(path))
        except (afmLib.error, ValueError, IndexError, KeyError) as error:
            raise InstallError(BAD_FONT, f"{path} cannot be read as an AFM file: {error}") from None
        self.glyph_names = list(self.afm._chars)
        # The font file's kerning, for an AFM without KPX pairs beside a
        # TrueType or OpenType font (an SfntSource named as the AFM names).
        self.font_kerning = None

    @property
    def kerning_unread(self):
        return self.font_kerning is not None and self.font_kerning.kerning_unread

    def has_kerning(self):
        return bool(self.afm._kerning)

    def metrics(self, wanted, kerning=True):
        afm = self.afm
        glyphs = {}
        for name, (_, width, box) in afm._chars.items():
            glyphs[name] = GlyphMetrics.from_bounds(width, None if tuple(box) == (0, 0, 0, 0) else tuple(box))
        pairs = {}
        if kerning and self.font_kerning is not None:
            units_per_em, found = self.font_kerning.kerning(wanted)
            scale = AFM_UNITS / units_per_em
            pairs = {pair: value * scale for pair, value in found.items()}
        elif kerning:
            pairs = {pair: value for pair, value in afm._kerning.items()
                     if pair[0] in wanted and pair[1] in wanted and value}
        attrs = afm._attrs
        fixed = str(attrs.get("IsFixedPitch", "false")).lower() == "true"
        x_height = attrs.get("XHeight")
        return FontMetrics(self.label, AFM_UNITS, glyphs, pairs, _number(attrs.get("ItalicAngle")), fixed,
                           _number(x_height) if x_height is not None else None)


class SfntSource:
    """A TrueType or OpenType font, its glyphs named by slotwright."""

    def __init__(self, data, kind, label, names, rows=None):
        self.data, self.kind, self.label = data, kind, label
        self.names = names          # slotwright's, in glyph index order
        # slotwright's --glyph-metrics rows in glyph index order, where the
        # advances and bounds come from them.
        self.rows = rows
        self.kerning_unread = False
        self.glyph_names = [n for n in names if n != ".notdef"] + [".notdef"]

    def header(self):
        """The Weight an AFM made of the font would state: the CFF's own,
        else Bold or Normal by the font's bold flags."""
        font = self._font()
        try:
            if "CFF " in font:
                weight = getattr(font["CFF "].cff.topDictIndex[0], "Weight", None)
                if weight:
                    return {"Weight": str(weight)}
            bold = font["head"].macStyle & 0x1 or ("OS/2" in font and font["OS/2"].usWeightClass >= 700)
        except (TTLibError, KeyError, AttributeError, IndexError, ValueError, TypeError, AssertionError):
            return {}
        return {"Weight": "Bold" if bold else "Normal"}

    def _font(self):
        # From the bytes: a font opened before the fonts are converted in
        # processes of their own must share no file position with them.
        return TTFont(io.BytesIO(self.data), lazy=True)

    def metrics(self, wanted, kerning=True):
        """The metrics of the glyphs named in `wanted` and the font's
        kerning between them, in font units."""
        if self.rows is not None:
            return self._metrics_from_rows(wanted, kerning)
        font = self._font()
        order = font.getGlyphOrder()
        index = {}
        for i, name in enumerate(self.names[:len(order)]):
            index.setdefault(name, i)
        wanted = set(wanted) | set(PARAMETER_GLYPHS)
        ids = {name: index[name] for name in wanted if name in index}
        hmtx = font["hmtx"]
        glyf = font["glyf"] if "glyf" in font else None
        glyph_set = None if glyf is not None else font.getGlyphSet()
        glyphs = {}
        for name, i in ids.items():
            source = order[i]
            advance = hmtx[source][0]
            if glyf is not None:
                g = glyf[source]
                box = (g.xMin, g.yMin, g.xMax, g.yMax) if g.numberOfContours else None
            else:
                pen = BoundsPen(glyph_set)
                glyph_set[source].draw(pen)
                box = pen.bounds
            glyphs[name] = GlyphMetrics.from_bounds(advance, box)
        pairs = self._kerning_between(SfntFont(self.data), ids) if kerning else {}
        post = font["post"]
        return FontMetrics(self.label, font["head"].unitsPerEm, glyphs, pairs, _number(post.italicAngle),
                           bool(post.isFixedPitch), None)

    def _kerning_between(self, font, ids):
        """(left name, right name) -> the font's kern in font units between
        the glyphs of ids (name -> glyph index); none, and kerning_unread
        set, where the kerning cannot be read."""
        names = {i: name for name, i in ids.items()}
        try:
            found = font.kerning_units(sorted(names))
        except (FontFormatError, struct.error, IndexError, ValueError):
            found, self.kerning_unread = {}, True
        return {(names[left], names[right]): value for (left, right), value in found.items()
                if value and left in names and right in names}

    def kerning(self, wanted):
        """(units per em, the font's kerning between the glyphs named in
        `wanted` in font units), without the glyphs' metrics."""
        index = {}
        for i, name in enumerate(self.names):
            index.setdefault(name, i)
        wanted = set(wanted) | set(PARAMETER_GLYPHS)
        ids = {name: index[name] for name in wanted if name in index}
        font = SfntFont(self.data)
        return font.units_per_em(), self._kerning_between(font, ids)

    def _glyf_boxes(self, ids):
        """glyph name -> the box its glyf header states, None for a glyph
        without contours."""
        from fontTools.misc import sstruct
        from fontTools.ttLib.tables._g_l_y_f import glyphHeaderFormat
        font = self._font()
        order = font.getGlyphOrder()
        glyf = font["glyf"]
        boxes = {}
        for name, i in ids.items():
            g = glyf.glyphs.get(order[i])
            data = getattr(g, "data", None)
            if data is not None and len(data) >= 10:
                # The header alone: fontTools would decompile the outline too.
                g = sstruct.unpack(glyphHeaderFormat, data[:10], type("GlyphHeader", (), {})())
            else:
                g = glyf[order[i]]
            boxes[name] = (g.xMin, g.yMin, g.xMax, g.yMax) if g.numberOfContours else None
        return boxes

    def _metrics_from_rows(self, wanted, kerning):
        """The same, the advances and bounds from slotwright's rows: fontTools
        reads only the header tables and the kerning."""
        rows = self.rows
        ids = {}
        for i, row in enumerate(rows):
            ids.setdefault(row.name, i)
        wanted = set(wanted) | set(PARAMETER_GLYPHS)
        ids = {name: ids[name] for name in wanted if name in ids}
        # A TrueType glyph's box is the one its glyf header states, which
        # fonts with stale headers of composite glyphs (CMU Serif) set apart
        # from the outline's own; slotwright gives that of the outline.
        boxes = self._glyf_boxes(ids) if self.kind == "truetype" else None
        glyphs = {name: GlyphMetrics.from_bounds(rows[i].advance, rows[i].box if boxes is None else boxes[name])
                  for name, i in ids.items() if rows[i].advance is not None}
        try:
            font = SfntFont(self.data)
        except FontFormatError as error:
            raise InstallError(BAD_FONT, f"{self.label}: {error}") from None
        pairs = self._kerning_between(font, ids) if kerning else {}
        return FontMetrics(self.label, font.units_per_em(), glyphs, pairs, _number(font.italic_angle()),
                           font.fixed_pitch(), None)


class Type1Source:
    """A Type 1 font file without an AFM: widths and bounds from its
    charstrings, no kerning."""

    def __init__(self, data, label, rows=None):
        self.label = label
        # slotwright's --glyph-metrics rows, where the widths and bounds come
        # from them.
        self.rows = rows
        if type1_kind(data[:65536]) != "pfb":
            data = raw_type1_to_pfb(data)
        segments = pfb_segments(data)
        if not segments:
            raise InstallError(BAD_FONT, f"{label}: not a Type 1 font")
        font = t1Lib.T1Font.__new__(t1Lib.T1Font)
        font.data, font.encoding = b"".join(part for _, part in segments), "ascii"
        try:
            font.parse()
        except (psLib.PSError, t1Lib.T1Error, KeyError, ValueError, IndexError, TypeError, AssertionError) as error:
            raise InstallError(BAD_FONT, f"{label} cannot be read as a Type 1 font: {error}") from None
        self.font = font
        self.glyph_names = list(font["CharStrings"].keys())

    def header(self):
        font = self.font.font
        info = font.get("FontInfo", {})
        header = {"FontName": font.get("FontName", ""), "FullName": info.get("FullName", ""),
                  "FamilyName": info.get("FamilyName", ""), "Weight": info.get("Weight", ""),
                  "ItalicAngle": f"{_number(info.get('ItalicAngle')):g}",
                  "IsFixedPitch": "true" if info.get("isFixedPitch") else "false",
                  "Version": info.get("version", "")}
        return {key: str(value) for key, value in header.items() if value not in ("", None)}

    def units_per_em(self):
        matrix = self.font.font.get("FontMatrix", [0.001])
        scale = _number(matrix[0]) if matrix else 0
        if not scale or not 1 / scale < 1 << 14:
            raise InstallError(BAD_FONT, f"{self.label}: its FontMatrix gives no unit of the em")
        return round(1 / abs(scale))

    def metrics(self, wanted, kerning=True):
        glyphs = {}
        if self.rows is not None:
            by_name = {}
            for row in self.rows:
                by_name.setdefault(row.name, row)
            for name in set(wanted) | set(PARAMETER_GLYPHS):
                row = by_name.get(name)
                if row is not None and row.advance is not None:
                    glyphs[name] = GlyphMetrics.from_bounds(row.advance, row.box)
            info = self.font.font.get("FontInfo", {})
            return FontMetrics(self.label, self.units_per_em(), glyphs, {}, _number(info.get("ItalicAngle")),
                               bool(info.get("isFixedPitch")), None)
        glyph_set = self.font.getGlyphSet()
        for name in set(wanted) | set(PARAMETER_GLYPHS):
            if name not in glyph_set:
                continue
            pen = BoundsPen(glyph_set)
            glyph = glyph_set[name]
            glyph.draw(pen)
            glyphs[name] = GlyphMetrics.from_bounds(glyph.width, pen.bounds)
        info = self.font.font.get("FontInfo", {})
        return FontMetrics(self.label, self.units_per_em(), glyphs, {}, _number(info.get("ItalicAngle")),
                           bool(info.get("isFixedPitch")), None)
