#!/usr/bin/python3
"""Writes the seed corpus of the font-file fuzz target into fuzz/font-corpus:
each seed is one choice byte (see font_file_fuzzer.cpp) and a font file.

The fonts are the tiny ones the unit tests read (tests/data/fonts, made by
make_fonts.py there), and two subsets of free fonts made with fontTools: a
few glyphs of DejaVu Sans (TrueType with composite glyphs and hinting) and
of EB Garamond (CFF), so that the mutations start from real font structures.
Needs python3-fonttools and fonts-dejavu-core, fonts-ebgaramond.

Usage: fuzz/make_font_corpus.py
"""

import io
import os
import sys

from fontTools import subset
from fontTools.ttLib import TTFont

HERE = os.path.dirname(os.path.abspath(__file__))
FIXTURES = os.path.join(HERE, "..", "tests", "data", "fonts")
CORPUS = os.path.join(HERE, "font-corpus")

SUFFIXES = ["ttf", "otf", "ttc", "pfb", "woff", "woff2", "t1", "OTF"]
FACES = ["", ":0", ":1", ":2"]
COMMANDS = ["-n T1 -p", "-n t2a", "-n LGR -p pfa", "-n OT1", "-d -p", "-n TS1 -d", "-d X", "-n KOI8-R -p"]

SUBSETS = [
    # (source, seed name, text whose glyphs are kept)
    ("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "dejavu-subset", "AÁÅaáfiﬁ–—«»ЖжΩ€"),
    ("/usr/share/fonts/opentype/ebgaramond/EBGaramond12-Regular.otf", "ebgaramond-subset", "AÁaáfiﬁ–—«»"),
]


def choice(suffix, face, command):
    return bytes([SUFFIXES.index(suffix) | FACES.index(face) << 3 | COMMANDS.index(command) << 5])


def font_subset(source, text):
    font = TTFont(source)
    options = subset.Options()
    options.glyph_names = True  # keep the post table's names
    options.layout_features = []
    options.drop_tables += ["GSUB", "GPOS", "GDEF", "kern", "FFTM"]
    subsetter = subset.Subsetter(options)
    subsetter.populate(text=text)
    subsetter.subset(font)
    data = io.BytesIO()
    font.save(data)
    return data.getvalue()


def fixture(name):
    with open(os.path.join(FIXTURES, name), "rb") as f:
        return f.read()


def main():
    os.makedirs(CORPUS, exist_ok=True)
    seeds = {
        "named-ttf-t1-proof": (choice("ttf", "", "-n T1 -p"), fixture("TinyNamed.ttf")),
        "nameless-ttf-dump-proof": (choice("ttf", "", "-d -p"), fixture("TinyNameless.ttf")),
        "no-cmap-ttf-t2a": (choice("ttf", "", "-n t2a"), fixture("TinyNoCmap.ttf")),
        "cff-otf-lgr-pfa": (choice("otf", "", "-n LGR -p pfa"), fixture("TinyCff.otf")),
        "cid-otf-dump": (choice("OTF", "", "-d X"), fixture("TinyCid.otf")),
        "type1-pfb-ts1-dump": (choice("pfb", "", "-n TS1 -d"), fixture("TinyCff.pfb")),
        "type1-t1-koi8r": (choice("t1", "", "-n KOI8-R -p"), fixture("TinyCff.pfb")),
        "collection-face-1": (choice("ttc", ":1", "-n T1 -p"), fixture("TinyCollection.ttc")),
        "collection-face-2": (choice("ttc", ":2", "-n OT1"), fixture("TinyCollection.ttc")),
        "woff-dump": (choice("woff", ":0", "-d -p"), fixture("TinyNamed.woff")),
        "woff2-t2a": (choice("woff2", "", "-n t2a"), fixture("TinyNamed.woff2")),
        "not-a-font": (choice("ttf", "", "-n T1 -p"), b"StartFontMetrics 2.0\nC 65 ; N A ;\n"),
    }
    for source, name, text in SUBSETS:
        if not os.path.isfile(source):
            sys.exit(f"make_font_corpus.py: no {source}")
        suffix = os.path.splitext(source)[1][1:]
        seeds[name] = (choice(suffix, "", "-n T1 -p"), font_subset(source, text))
    for name, (first, font) in seeds.items():
        with open(os.path.join(CORPUS, name), "wb") as f:
            f.write(first + font)


if __name__ == "__main__":
    main()
