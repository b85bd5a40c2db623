#!/usr/bin/python3
"""What the font-file tests need fontTools for, run by a Python that has it
(python3-fonttools):

  truetype_glyphs.py nameless SOURCE.ttf TARGET.ttf
      writes a copy of a TrueType font whose post table is of format 3: a
      font whose glyphs carry no names.

  truetype_glyphs.py check PROOF.pdf SOURCE.ttf TABLES.json
      finds the TrueType fonts pdfTeX embedded in a proof and compares, for
      every character code of each, the glyph's outline and advance width
      with those of the source font's glyphs the table expects there.
      TABLES.json holds one list per proof table: for each of the 256 slots
      the glyph indexes of the source font the slot's name may stand for
      (empty for an empty slot). Prints JSON: for each embedded font the
      tables it matches in every code, and for one that matches none the
      faults against the table it matches best.

  truetype_glyphs.py cmap FONT
      prints the font's best Unicode cmap as JSON: code point (decimal) to
      glyph name, as fontTools names the glyphs.
"""

import io
import json
import re
import sys
import zlib

from fontTools.pens.recordingPen import DecomposingRecordingPen
from fontTools.ttLib import TTFont


def make_nameless(source, target):
    font = TTFont(source)
    font["post"].formatType = 3.0
    font.save(target)


def embedded_truetype_fonts(pdf_path):
    """The font programs of the PDF's FontFile2 streams (those with a
    /Length1 entry but no /Length2, which Type 1 font programs have), found
    by scanning: pdfTeX writes every stream as an object of its own, outside
    object streams."""
    pdf = open(pdf_path, "rb").read()
    fonts = []
    for match in re.finditer(rb"obj\s*<<([^<>]*/Length1\b[^<>]*)>>\s*stream\r?\n", pdf):
        if b"/Length2" in match.group(1):
            continue
        data = pdf[match.end():]
        if b"/FlateDecode" in match.group(1):
            data = zlib.decompressobj().decompress(data)
        fonts.append(TTFont(io.BytesIO(data)))
    return fonts


class Outlines:
    """A glyph's outline with every component decomposed, and its width."""

    def __init__(self, font):
        self.font, self.glyph_set, self.order, self.cache = font, font.getGlyphSet(), font.getGlyphOrder(), {}

    def of_name(self, name):
        if name not in self.cache:
            pen = DecomposingRecordingPen(self.glyph_set)
            self.glyph_set[name].draw(pen)
            self.cache[name] = (self.font["hmtx"][name][0], repr(pen.value))
        return self.cache[name]

    def of_index(self, index):
        return self.of_name(self.order[index])


def code_to_glyph(font):
    """pdfTeX gives its subset fonts a Macintosh Roman cmap from the
    character codes to the glyphs."""
    for table in font["cmap"].tables:
        if (table.platformID, table.platEncID) == (1, 0):
            return dict(table.cmap)
    return dict(font["cmap"].tables[0].cmap)


def check(pdf_path, source_path, tables_path):
    tables = json.load(open(tables_path))
    source = Outlines(TTFont(source_path))
    report = []
    for font in embedded_truetype_fonts(pdf_path):
        embedded = Outlines(font)
        codes = code_to_glyph(font)
        matched, best = [], None
        for number, table in enumerate(tables):
            faults = []
            filled = {code for code in range(256) if table[code]}
            if set(codes) != filled:
                faults.append(f"codes {sorted(set(codes) ^ filled)[:8]} differ from the filled slots")
            for code, glyph in sorted(codes.items()):
                if code > 255 or not table[code]:
                    continue
                if embedded.of_name(glyph) not in {source.of_index(index) for index in table[code]}:
                    faults.append(f"code {code:#04x} draws no glyph of {table[code][:3]}")
            if not faults:
                matched.append(number)
            elif best is None or len(faults) < len(best[1]):
                best = (number, faults)
        report.append({"glyphs": len(codes), "tables": matched,
                       "faults": [] if matched else [f"table {best[0]}: " + "; ".join(best[1][:6])]})
    print(json.dumps(report))


def print_cmap(path):
    print(json.dumps({str(code): name for code, name in (TTFont(path).getBestCmap() or {}).items()}))


def main():
    if sys.argv[1:2] == ["cmap"] and len(sys.argv) == 3:
        print_cmap(sys.argv[2])
    elif sys.argv[1:2] == ["nameless"] and len(sys.argv) == 4:
        make_nameless(sys.argv[2], sys.argv[3])
    elif sys.argv[1:2] == ["check"] and len(sys.argv) == 5:
        check(*sys.argv[2:5])
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main()
