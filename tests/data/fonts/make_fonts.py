#!/usr/bin/python3
"""Makes the tiny fonts the font-file reader's tests read, into this
directory (or the one given). Every glyph is a square of its own size, so
that glyphs differ; the names, cmaps and formats are what the tests are about.

  TinyNamed.ttf      TrueType, post format 2: own names, standard Macintosh
                     names among them, a name that is no PostScript token
  TinyNameless.ttf   TrueType, post format 3: no names, a cmap with a glyph
                     of two code points, one beyond the BMP, one unreached
  TinyNoCmap.ttf     TrueType, post format 3 and no cmap: names by index only
  TinyCff.otf        OpenType with CFF outlines, names in the CFF charset,
                     one of 300 bytes
  TinyCid.otf        OpenType with CID-keyed CFF outlines: no names
  TinyCollection.ttc TinyNamed.ttf and TinyNameless.ttf as faces 0 and 1
  TinyNamed.woff, TinyNamed.woff2   TinyNamed.ttf in the web formats
  TinyCmap.ttf       TrueType whose glyph names and cmap disagree: the cmap
                     maps code points to glyphs the names do not say, one
                     glyph to two code points, a private-use code point, and
                     its full-repertoire subtable differs from its BMP one
  TinyCmap.otf       the same glyphs and cmap with CFF outlines
  TinyCff.pfb        TinyCff.otf as Type 1 (made by cfftot1); the tests make
                     the PFA form of it themselves
  KerningBomb.ttf    TrueType of the 95 ASCII glyphs whose 600 kern lookups,
                     each of a subtable of its own, kern every pair: more
                     work than a font of 22 KB may ask (slotwright-install
                     refuses it with status 16); tests/installer/font_bombs.py
                     makes it

Needs python3-fonttools (and python3-brotli for the WOFF2 file) and, for the
Type 1 file, lcdf-typetools. The output is the same on every run.

Usage: make_fonts.py [DIRECTORY]
"""

import io
import os
import shutil
import subprocess
import sys
import xml.etree.ElementTree as ET

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.t2CharStringPen import T2CharStringPen
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTCollection, TTFont

# A fixed time stamp (2024-01-01, in seconds since 1904), for the same bytes
# on every run.
TIMESTAMP = 3786825600

LONG_NAME = "long" + "g" * 296  # 300 bytes: longer than a post table name can be

NAMED_GLYPHS = [
    # (name, code points)
    (".notdef", []),
    ("A", [0x41]),
    ("a", [0x61]),
    ("dcroat", [0x111]),         # standard Macintosh name 257
    ("nonmarkingreturn", []),    # standard Macintosh name 2
    ("Tiny.alt", []),
    ("uni0416", [0x416]),
    ("f_i", [0xFB01]),
    ("bad(name", []),            # no PostScript name token
    ("space", [0x20]),
]

NAMELESS_CMAP = {0x41: 1, 0x61: 1, 0x42: 2, 0x1D400: 3, 0x391: 4, 0x1D6A8: 4}  # glyph 5 unreached
NAMELESS_GLYPHS = 6

# The glyphs of TinyCmap and the code points its cmap gives them; where a
# name says another code point (or none), the cmap is meant to win.
CMAP_GLYPHS = [
    (".notdef", []),
    ("Zhivete", [0x416]),        # a name the glyph list does not know
    ("equalorig", [0x3D]),       # beside a glyph named equal that the cmap leaves out
    ("equal", []),
    ("mu", [0xB5]),              # the name says U+00B5, and so does the cmap
    ("mugr", [0x3BC]),           # the Greek letter, beside mu
    ("space", [0x20, 0xA0]),     # one glyph, two code points
    ("Ypua", [0xE054]),          # private-use only: means nothing outside this font
    ("A", []),                   # no cmap entry: the name decides
    ("bad(name", [0x42]),        # no PostScript name token, whatever the cmap says
    ("D", [0x44]),               # in the full-repertoire subtable
    ("D.bmp", []),               # U+0044 in the BMP-only subtable
    ("u1D400", [0x1D400]),
]
CMAP_BMP_ONLY = {0x44: "D.bmp"}

CFF_GLYPHS = [
    (".notdef", []),
    ("A", [0x41]),
    ("a", [0x61]),
    ("f_i", [0xFB01]),
    ("uni0416", [0x416]),
    ("Tiny.alt", []),
    (LONG_NAME, []),
    ("dcroat", [0x111]),  # CFF names are never Macintosh standard names
]

CID_CMAP = {0x41: 1, 0x61: 1, 0x1D400: 2, 0x10FFFD: 3, 0x391: 4, 0x1D6A8: 4}  # glyph 5 unreached
CID_GLYPHS = 6


def square(pen, size):
    pen.moveTo((50, 0))
    pen.lineTo((50, size))
    pen.lineTo((size, size))
    pen.lineTo((size, 0))
    pen.closePath()
    return pen


def truetype_square(size):
    return square(TTGlyphPen(None), size).glyph()


def cff_square(size):
    return square(T2CharStringPen(500, None), size).getCharString()


def builder(family, order, cmap, truetype):
    fb = FontBuilder(1000, isTTF=truetype)
    fb.setupGlyphOrder(order)
    fb.setupCharacterMap(cmap)
    if truetype:
        fb.setupGlyf({g: truetype_square(100 + 20 * i) for i, g in enumerate(order)})
    fb.setupHorizontalMetrics({g: (500, 50) for g in order})
    fb.setupHorizontalHeader(ascent=800, descent=-200)
    fb.setupNameTable({"familyName": family, "styleName": "Regular", "psName": f"{family}-Regular"})
    fb.setupOS2()
    fb.setupHead(created=TIMESTAMP, modified=TIMESTAMP)
    return fb


def cmap_of(glyphs):
    return {code: name for name, codes in glyphs for code in codes}


def save(font, path):
    font.recalcTimestamp = False
    font.save(path)


def named_truetype(path):
    order = [name for name, _ in NAMED_GLYPHS]
    fb = builder("TinyNamed", order, cmap_of(NAMED_GLYPHS), truetype=True)
    fb.setupPost(keepGlyphNames=True)
    save(fb.font, path)


def nameless_truetype(path):
    order = [".notdef"] + [f"g{i}" for i in range(1, NAMELESS_GLYPHS)]
    fb = builder("TinyNameless", order, {code: order[glyph] for code, glyph in NAMELESS_CMAP.items()}, truetype=True)
    fb.setupPost(keepGlyphNames=False)
    save(fb.font, path)


def truetype_without_cmap(path):
    order = [".notdef", "g1", "g2", "g3"]
    fb = builder("TinyNoCmap", order, {0x41: "g1"}, truetype=True)
    fb.setupPost(keepGlyphNames=False)
    del fb.font["cmap"]
    save(fb.font, path)


def disagreeing_cmap(font):
    """Gives TinyCmap a BMP-only subtable (3,1) that maps U+0044 elsewhere
    than its full-repertoire subtable (3,10) does."""
    from fontTools.ttLib.tables._c_m_a_p import CmapSubtable
    full = cmap_of(CMAP_GLYPHS)
    tables = []
    for platform, encoding, fmt, mapping in [(3, 1, 4, {c: g for c, g in full.items() if c <= 0xFFFF}),
                                             (3, 10, 12, full)]:
        table = CmapSubtable.newSubtable(fmt)
        table.platformID, table.platEncID, table.language = platform, encoding, 0
        table.cmap = dict(mapping)
        if encoding == 1:
            table.cmap.update(CMAP_BMP_ONLY)
        tables.append(table)
    font["cmap"].tables = tables


def cmap_truetype(path):
    order = [name for name, _ in CMAP_GLYPHS]
    fb = builder("TinyCmap", order, cmap_of(CMAP_GLYPHS), truetype=True)
    fb.setupPost(keepGlyphNames=True)
    disagreeing_cmap(fb.font)
    save(fb.font, path)


def cmap_cff(path):
    fb = cff_font("TinyCmapCff", [name for name, _ in CMAP_GLYPHS], cmap_of(CMAP_GLYPHS))
    disagreeing_cmap(fb.font)
    save(fb.font, path)


def cff_font(family, order, cmap):
    fb = builder(family, order, cmap, truetype=False)
    fb.setupCFF(f"{family}-Regular", {"FullName": family}, {g: cff_square(100 + 20 * i) for i, g in enumerate(order)}, {})
    fb.setupPost(keepGlyphNames=False)
    return fb


def named_cff(path):
    fb = cff_font("TinyCff", [name for name, _ in CFF_GLYPHS], cmap_of(CFF_GLYPHS))
    save(fb.font, path)


def cid_keyed_cff(path):
    """A CID-keyed CFF font: the name-keyed one fontBuilder makes, with the
    top dictionary turned into a CID font's (ROS, CIDCount, FDSelect, FDArray
    holding the Private dictionary) by way of fontTools' XML form."""
    order = [".notdef"] + [f"cid{i:05d}" for i in range(1, CID_GLYPHS)]
    fb = cff_font("TinyCid", order, {code: order[glyph] for code, glyph in CID_CMAP.items()})
    text = io.StringIO()
    fb.font.saveXML(text, tables=["CFF "])
    root = ET.fromstring(text.getvalue())
    top = root.find("CFF/CFFFont")
    private = top.find("Private")
    top.remove(private)
    top.insert(0, ET.Element("ROS", Registry="Adobe", Order="Identity", Supplement="0"))
    at = list(top).index(top.find("CharStrings"))
    fd_array = ET.Element("FDArray")
    font_dict = ET.SubElement(fd_array, "FontDict", index="0")
    ET.SubElement(font_dict, "FontName", value="TinyCid-Regular-0")
    font_dict.append(private)
    for offset, element in enumerate([ET.Element("CIDCount", value=str(len(order))),
                                      ET.Element("FDSelect", format="0"), fd_array]):
        top.insert(at + offset, element)
    for charstring in top.find("CharStrings"):
        charstring.set("fdSelectIndex", "0")
    font = fb.font
    del font["CFF "]
    font.importXML(io.StringIO(ET.tostring(root, encoding="unicode")))
    save(font, path)


def collection(path, faces):
    ttc = TTCollection()
    ttc.fonts = [TTFont(face) for face in faces]
    for font in ttc.fonts:
        font.recalcTimestamp = False
    ttc.save(path)


def web_font(source, path, flavor):
    font = TTFont(source)
    font.flavor = flavor
    save(font, path)


def type1(source, path):
    if shutil.which("cfftot1") is None:
        sys.exit("make_fonts.py: cfftot1 (Debian: lcdf-typetools) makes the Type 1 file")
    subprocess.run(["cfftot1", "-b", source, path], check=True)


def main():
    directory = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    at = lambda name: os.path.join(directory, name)  # noqa: E731
    named_truetype(at("TinyNamed.ttf"))
    nameless_truetype(at("TinyNameless.ttf"))
    truetype_without_cmap(at("TinyNoCmap.ttf"))
    named_cff(at("TinyCff.otf"))
    cid_keyed_cff(at("TinyCid.otf"))
    collection(at("TinyCollection.ttc"), [at("TinyNamed.ttf"), at("TinyNameless.ttf")])
    cmap_truetype(at("TinyCmap.ttf"))
    cmap_cff(at("TinyCmap.otf"))
    web_font(at("TinyNamed.ttf"), at("TinyNamed.woff"), "woff")
    web_font(at("TinyNamed.ttf"), at("TinyNamed.woff2"), "woff2")
    type1(at("TinyCff.otf"), at("TinyCff.pfb"))
    kerning_bomb(at("KerningBomb.ttf"))
    curves_cff(at("TinyCurves.otf"))
    curves_truetype(at("TinyCurves.ttf"))
    type1(at("TinyCurves.otf"), at("TinyCurves.pfb"))


def kerning_bomb(path):
    sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "installer"))
    import font_bombs
    _, data = font_bombs.distinct_subtables_bomb()
    font = TTFont(io.BytesIO(data))
    font.recalcTimestamp = False
    font["head"].created = font["head"].modified = TIMESTAMP
    font.save(path)


# Glyphs whose curves stay well inside their control points, for the glyph
# metrics: "bump" rises to 225 (cubic) or 150 (quadratic) under control
# points at 300, "dip" goes down to -75 between points at -100, "space" has
# no outline.
CURVE_ADVANCES = {".notdef": 500, "bump": 450, "dip": 600, "space": 250}


def bump(pen, cubic):
    pen.moveTo((0, 0))
    pen.lineTo((400, 0))
    if cubic:
        pen.curveTo((400, 300), (0, 300), (0, 0))
    else:
        pen.qCurveTo((200, 300), (0, 0))
    pen.closePath()


def dip(pen, cubic):
    pen.moveTo((100, 0))
    if cubic:
        pen.curveTo((100, -100), (500, -100), (500, 0))
    else:
        pen.qCurveTo((300, -150), (500, 0))
    pen.lineTo((500, 700))
    pen.lineTo((100, 700))
    pen.closePath()


def curves_font(truetype):
    order = list(CURVE_ADVANCES)
    fb = FontBuilder(1000, isTTF=truetype)
    fb.setupGlyphOrder(order)
    fb.setupCharacterMap({0x20: "space", 0x41: "bump", 0x42: "dip"})
    drawn = {}
    for name in order:
        pen = TTGlyphPen(None) if truetype else T2CharStringPen(CURVE_ADVANCES[name], None)
        if name == ".notdef":
            square(pen, 100)
        elif name in ("bump", "dip"):
            (bump if name == "bump" else dip)(pen, cubic=not truetype)
        drawn[name] = pen.glyph() if truetype else pen.getCharString()
    if truetype:
        fb.setupGlyf(drawn)
    else:
        fb.setupCFF("TinyCurves-Regular", {"FullName": "TinyCurves Regular"}, drawn, {})
    fb.setupHorizontalMetrics({g: (CURVE_ADVANCES[g], 0) for g in order})
    fb.setupHorizontalHeader(ascent=800, descent=-200)
    fb.setupNameTable({"familyName": "TinyCurves", "styleName": "Regular", "psName": "TinyCurves-Regular"})
    fb.setupOS2()
    fb.setupPost(keepGlyphNames=True)
    fb.setupHead(created=TIMESTAMP, modified=TIMESTAMP)
    return fb.font


def curves_cff(path):
    save(curves_font(truetype=False), path)


def curves_truetype(path):
    save(curves_font(truetype=True), path)


if __name__ == "__main__":
    main()
