#!/usr/bin/env python3
"""pdfLaTeX documents set in fonts made from slotwright's encoding files.

What a user does with our output: for one encoding and one real font,
slotwright writes the .enc file; afm2tfm -T reads its "% LIGKERN" lines and
writes a virtual property list and the raw TFM, vptovf makes the virtual
font; an .fd file declares the font family, and a pdfLaTeX document with
\\usepackage[ENC]{fontenc} sets text in it: pangrams and accented letters of
the encoding's languages typed in UTF-8, the ligature inputs (-- --- `` ''
,, << >> !` ?` and the f-ligatures), and for TS1 the symbols by their
commands. With \\pdfgentounicode=1 and TeX Live's glyphtounicode.tex,
pdftotext -raw (the text in the order it was set, with the spaces that the
other modes drop between punctuation marks) must give back, line by line,
exactly the text typed, compared after Unicode normalisation (a precomposed
letter and its canonical equivalent are the same text). The PDF must use our
font alone, with no character missing from it.

The cases "t2a-freeserif" and "t1-gfs-didot" give slotwright the OpenType
font file itself, whose cmap decides where its names say nothing (FreeSerif's
Cyrillic Zhivete, GFS Didot's equalorig for "="); the Type 1 font pdfTeX
embeds and the AFM afm2tfm reads are made of it by cfftot1 and t1rawafm. The
glyph names glyphtounicode.tex does not know are declared to pdfTeX from the
font's cmap (fontTools), as a user would declare them for searchable text.

Usage: latex_documents_test.py --slotwright PATH --work DIR CASE
Exits 77 (skipped) when a TeX tool, a TeX package or a font is missing.
"""

import argparse
import json
import os
import re
import shutil
import subprocess
import sys
import unicodedata
from dataclasses import dataclass, field
from pathlib import Path

sys.dont_write_bytecode = True  # nothing written into the source tree
HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))
import latexdefs as ld  # noqa: E402
import texchecks as tc  # noqa: E402

TOOLS = {
    "pdflatex": "texlive-latex-base",
    "afm2tfm": "texlive-binaries (comes with texlive-base)",
    "vptovf": "texlive-binaries (comes with texlive-base)",
    "kpsewhich": "texlive-binaries (comes with texlive-base)",
    "pdftotext": "poppler-utils",
}


@dataclass
class Font:
    """A Type 1 or TrueType font: its AFM file (None: made from the font
    file, with t1rawafm for Type 1 and ttf2afm for TrueType, for fonts
    shipped without one) and its font file, each a path or a name kpsewhich
    finds, and the Debian package that ships them."""
    afm: str
    pfb: str
    package: str
    otf: str = None  # an OpenType font with CFF outlines that slotwright reads; pfb and afm are made of it

    def metrics_tool(self):
        return "ttf2afm" if self.pfb.endswith(".ttf") else "t1rawafm"

    def locate(self, name):
        if name is None:
            return None
        path = Path(name)
        return path if path.is_absolute() else ld.kpsewhich(name)


URW = tc.AFM_DIR / "NimbusRoman-Regular.afm", tc.PFB_DIR / "NimbusRoman-Regular.pfb"
NIMBUS = Font(str(URW[0]), str(URW[1]), "fonts-urw-base35")
CM_SUPER = Font(None, "sfrm1000.pfb", "cm-super-minimal (and lcdf-typetools for t1rawafm)")
PORSON = Font("GFSPorson-Regular.afm", "GFSPorson-Regular.pfb", "texlive-lang-greek")
LATIN_MODERN = Font("lmr10.afm", "lmr10.pfb", "lmodern")
KERKIS = Font("Kerkis.afm", "Kerkis.pfb", "texlive-lang-greek")
# A TrueType font with the whole of polytonic Greek, the ypogegrammeni too.
DEJAVU_SERIF = Font(None, "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf", "fonts-dejavu-core")
FREESERIF = Font(None, "FreeSerif.pfb", "fonts-freefont-otf", otf="/usr/share/fonts/opentype/freefont/FreeSerif.otf")
GFS_DIDOT = Font(None, "GFSDidot.pfb", "fonts-gfs-didot", otf="/usr/share/fonts/opentype/didot/GFSDidot.otf")

# Typed ligature inputs and the characters they must give. The f-ligatures
# come back as their letters (glyphtounicode.tex reads ff as "f f").
DASHES_QUOTES = [("-- --- `` ''", "– — “ ”")]
LOW_QUOTES = [(",,", "„")]
GUILLEMETS = [("<< >>", "« »")]
SPANISH = [("!` ?`", "¡ ¿")]
F_LIGATURES = [("ff fi fl ffi ffl: offer efficient flood affluent waffle",
                "ff fi fl ffi ffl: offer efficient flood affluent waffle")]


def typed(*lines):
    """Lines typed as they should read."""
    return [(line, line) for line in lines]


@dataclass
class Case:
    encoding: str
    font: Font
    lines: list            # (LaTeX input, the text it must give)
    packages: tuple = ()   # Debian packages that define the encoding for LaTeX
    def_file: str = None   # the encoding's LaTeX file, to know it is there
    # LIGKERN rules the encoding file must carry for the inputs above to
    # work: (first, second, result) code points
    ligatures: list = field(default_factory=list)


# The LIGKERN rules (first, second, result code points) that the inputs
# above need.
DASH_QUOTE_RULES = [(0x2D, 0x2D, 0x2013), (0x2013, 0x2D, 0x2014), (0x2018, 0x2018, 0x201C), (0x2019, 0x2019, 0x201D)]
F_RULES = [(0x66, 0x66, 0xFB00), (0x66, 0x69, 0xFB01), (0x66, 0x6C, 0xFB02), (0xFB00, 0x69, 0xFB03),
           (0xFB00, 0x6C, 0xFB04)]
LOW_QUOTE_RULES = [(0x2C, 0x2C, 0x201E)]
GUILLEMET_RULES = [(0x3C, 0x3C, 0xAB), (0x3E, 0x3E, 0xBB)]
SPANISH_RULES = [(0x21, 0x2018, 0xA1), (0x3F, 0x2018, 0xBF)]

GREEK = [
    "Ξεσκεπάζω τὴν ψυχοφθόρα βδελυγμία.",
    "Καλημέρα κόσμε, ὁ κύκλος καὶ ἡ κακία.",
    "ὁ λόγος ἦν πρὸς τὸν θεόν, καὶ θεὸς ἦν ὁ λόγος.",
    "ϊ ϋ ΐ ΰ «λόγος»",
]

CASES = {
    "t1": Case("T1", NIMBUS, typed(
        "The quick brown fox jumps over the lazy dog.",
        "Zwölf Boxkämpfer jagen Viktor quer über den großen Sylter Deich.",
        "Voix ambiguë d’un cœur qui, au zéphyr, préfère les jattes de kiwis.",
        "Příliš žluťoučký kůň úpěl ďábelské ódy; Kŕdeľ ďatľov učí koňa žrať kôru.",
        "Pchnąć w tę łódź jeża lub ośm skrzyń fig; Árvíztűrő tükörfúrógép.",
        # (not Đ: T1 sets \DJ in the slot of Ð, and it reads back so)
        "Pijamalı hasta yağız şoföre çabucak güvendi; Þú ert ðæs; Ŋ ŋ đ Ĳ ĳ.",
        "¿Quién? ¡Olé! «Guillemets» ‹simples› „Gänsefüßchen“ ‚so‘ §5 £3.",
    ) + [(r"Ţ ţ \c{T} \c{t}", "Ţ ţ Ţ ţ")] + DASHES_QUOTES + LOW_QUOTES + GUILLEMETS + SPANISH + F_LIGATURES, def_file="t1enc.def",
        ligatures=DASH_QUOTE_RULES + F_RULES + LOW_QUOTE_RULES + GUILLEMET_RULES + SPANISH_RULES),
    # The symbols of TS1 by their commands.
    "ts1": Case("TS1", NIMBUS, [
        (r"\textminus{} \textfractionsolidus{} \textlangle{} \textrangle{} \textasteriskcentered",
         "− ⁄ 〈 〉 ∗"),
        (r"\textdagger{} \textdaggerdbl{} \textbullet{} \textperthousand{} \textsection{} \textparagraph",
         "† ‡ • ‰ § ¶"),
        (r"\texttrademark{} \textcopyright{} \textregistered{} \textdegree{} \textpm{} \texttimes{} \textdiv",
         "™ © ® ° ± × ÷"),
        (r"\textonehalf{} \textonequarter{} \textthreequarters{} \textonesuperior{} \texttwosuperior{} "
         r"\textthreesuperior", "½ ¼ ¾ ¹ ² ³"),
        (r"\textcent{} \textsterling{} \textyen{} \textcurrency{} \textflorin{} \texteuro{} \textlira{} "
         r"\textbrokenbar", "¢ £ ¥ ¤ ƒ € ₤ ¦"),
        (r"\textleftarrow{} \textrightarrow{} \textuparrow{} \textdownarrow{} \textlnot{} \textordfeminine{} "
         r"\textordmasculine{} \textperiodcentered{} \textestimated", "← → ↑ ↓ ¬ ª º · ℮"),
    ], def_file="ts1enc.def"),
    "ot1": Case("OT1", NIMBUS, typed(
        "The quick brown fox jumps over the lazy dog.",
        "Straße, Æsop’s œuvre, Søren, ŒIL, Ærø, Ø.",
        # Accented letters that OT1 builds from a letter and an accent slot
        # (not the i with acute: OT1 builds it on the dotless i, and it reads
        # back so).
        "Zwölf Boxkämpfer jagen Viktor quer über den großen Sylter Deich.",
        "Voix ambiguë d’un cœur qui, au zéphyr, préfère les jattes de kiwis.",
        "Žluťoučký kůň úpěl ďábelské ódy.",
    ) + [(r"\^e \^o \~n \=a \u{a} \v{c} \'e \`a \H{o} \r{u} \.z", "ê ô ñ ā ă č é à ő ů ż")]
        + DASHES_QUOTES + SPANISH + F_LIGATURES, def_file="ot1enc.def",
        ligatures=DASH_QUOTE_RULES + F_RULES + SPANISH_RULES),
    # In OT4, as in OT1, < and > type the Spanish marks: the guillemets are
    # typed as characters.
    "ot4": Case("OT4", NIMBUS, typed(
        "Pchnąć w tę łódź jeża lub ośm skrzyń fig.",
        "Zażółć gęślą jaźń; ĄĆĘŁŃÓŚŹŻ ąćęłńóśźż «cudzysłów»",
    ) + DASHES_QUOTES + LOW_QUOTES + SPANISH + F_LIGATURES, def_file="ot4enc.def",
        ligatures=DASH_QUOTE_RULES + F_RULES + LOW_QUOTE_RULES + SPANISH_RULES),
    "il2": Case("IL2", LATIN_MODERN, typed(
        "Příliš žluťoučký kůň úpěl ďábelské ódy.",
        "Kŕdeľ ďatľov učí koňa žrať kôru; ĽŠČŤŽÝÁÍÉ ľščťžýáíé.",
    ) + DASHES_QUOTES + LOW_QUOTES + F_LIGATURES, packages=("texlive-lang-czechslovak",), def_file="il2enc.def",
        ligatures=DASH_QUOTE_RULES + F_RULES + LOW_QUOTE_RULES),
    # T5 has no f-ligature slots: ff and fi are set as their letters.
    "t5": Case("T5", LATIN_MODERN, typed(
        "Tiếng Việt có dấu: Trăm năm trong cõi người ta,",
        "chữ tài chữ mệnh khéo là ghét nhau.",
        "Ơ ơ Ư ư Đ đ Ỹ ỹ Ậ ậ Ễ ễ Ở ở Ự ự Ỷ ỷ",
    ) + DASHES_QUOTES + LOW_QUOTES + GUILLEMETS + F_LIGATURES, packages=("texlive-lang-other",), def_file="t5enc.def",
        ligatures=DASH_QUOTE_RULES + LOW_QUOTE_RULES + GUILLEMET_RULES),
    "t2a": Case("T2A", CM_SUPER, typed(
        "Съешь же ещё этих мягких французских булок, да выпей чаю.",
        "Жълтата дюля беше щастлива, че пухът, който цъфна, замръзна като гьон.",
        "Ґ ґ Є є Ї ї Ў ў Љ љ Њ њ Ђ ђ Ћ ћ Џ џ Ѕ ѕ",
        "Қазақ: Ә ә Ғ ғ Қ қ Ң ң Ө ө Ұ ұ Ү ү Һ һ; Ҷ ҷ Ҳ ҳ",
    ) + [("і ј І Ј", "i j I J")]  # t2aenc.def sets them in the slots of the Latin letters
        + DASHES_QUOTES + LOW_QUOTES + GUILLEMETS + F_LIGATURES, packages=("texlive-lang-cyrillic",),
        def_file="t2aenc.def", ligatures=DASH_QUOTE_RULES + F_RULES + LOW_QUOTE_RULES + GUILLEMET_RULES),
    # FreeSerif names its Cyrillic letters Buky, Dobro, Zhivete: only its cmap
    # says which is which.
    "t2a-freeserif": Case("T2A", FREESERIF, typed(
        "Съешь же ещё этих мягких французских булок, да выпей чаю.",
        "Жълтата дюля беше щастлива, че пухът, който цъфна, замръзна като гьон.",
        "Ґ ґ Є є Ї ї Ў ў Љ љ Њ њ Ђ ђ Ћ ћ Џ џ Ѕ ѕ",
        "Қазақ: Ә ә Ғ ғ Қ қ Ң ң Ө ө Ұ ұ Ү ү Һ һ; Ҷ ҷ Ҳ ҳ",
    ) + DASHES_QUOTES + LOW_QUOTES + GUILLEMETS, packages=("texlive-lang-cyrillic",),
        def_file="t2aenc.def", ligatures=DASH_QUOTE_RULES + LOW_QUOTE_RULES + GUILLEMET_RULES),
    # GFS Didot's "=" is equalorig.
    "t1-gfs-didot": Case("T1", GFS_DIDOT, typed(
        "a = b + c, 2 + 3 = 5 < 7 > 4",
        "Voix ambiguë d’un cœur qui au zéphyr préfère les jattes de kiwis.",
        "Zwölf Boxkämpfer jagen Viktor quer über den großen Sylter Deich.",
    ) + DASHES_QUOTES + GUILLEMETS, def_file="t1enc.def", ligatures=DASH_QUOTE_RULES + GUILLEMET_RULES),
    # X2 has Cyrillic letters where ASCII has Latin ones, and no f-ligatures.
    "x2": Case("X2", CM_SUPER, typed(
        "Съешь же ещё этих мягких французских булок, да выпей чаю.",
        "Ђ ђ Ћ ћ Ѕ ѕ Џ џ Ӕ ӕ Ҩ ҩ Ѣ ѣ Ѫ ѫ Ѵ ѵ Ҕ ҕ Ӡ ӡ І і Ј ј",
    ) + DASHES_QUOTES + LOW_QUOTES + GUILLEMETS, packages=("texlive-lang-cyrillic",),
        def_file="x2enc.def", ligatures=DASH_QUOTE_RULES + LOW_QUOTE_RULES + GUILLEMET_RULES),
    # In LGR < and > are the breathings and ` the varia, so only the dashes
    # are typed as ligatures here. GFS Porson and Kerkis have no glyph for
    # the ypogegrammeni, so the letters with the iota subscript, which LGR
    # reaches through it, are left out (lgr-ligatures has them).
    "lgr": Case("LGR", PORSON, typed(*GREEK) + [("-- ---", "– —")], packages=("texlive-lang-greek",),
                def_file="lgrenc.def", ligatures=DASH_QUOTE_RULES[:2]),
    # Kerkis has the dialytika and the ano teleia that GFS Porson lacks.
    "lgr-kerkis": Case("LGR", KERKIS, typed(*GREEK, "Καλημέρα· καληνύχτα·") + [
        (r"\accdialytika{} \acctonos{} \accperispomeni{}", "¨ ΄ ῀"), ("-- ---", "– —")],
        packages=("texlive-lang-greek",), def_file="lgrenc.def", ligatures=DASH_QUOTE_RULES[:2]),
    # What LGR reaches only through the Greek fonts' ligatures: the iota
    # subscript (lgrenc.dfu types ᾳ as α and the ypogegrammeni), the final
    # sigma of transliterated input at the end of a word and before
    # punctuation, which stays, and the guillemets typed as (( and )).
    "lgr-ligatures": Case("LGR", DEJAVU_SERIF, typed(*GREEK[:3], "λόγος", "ᾳ ῃ ῳ ῷ ᾄ ᾧ") + [
        ("logos", "λογος"), ("logos, logos. <o logos", "λογος, λογος. ὁ λογος"), ("((λέξη))", "«λέξη»"),
        ("-- ---", "– —")], packages=("texlive-lang-greek",), def_file="lgrenc.def",
        ligatures=DASH_QUOTE_RULES[:2] + [(0x28, 0x28, 0xAB), (0x29, 0x29, 0xBB), (0x3B1, 0x37A, 0x1FB3)]),
}


def normalised(text):
    """One line of text with its white space runs made single spaces, in
    Unicode normalisation form C."""
    return unicodedata.normalize("NFC", " ".join(text.split()))


def document(case, family, map_line, raw_font=None):
    """The document; with `raw_font`, the raw TeX font gets the ToUnicode
    CMap of the file raw_font.cmap instead of pdfTeX's own."""
    body = "\n".join(line + r"\par" for line, _ in case.lines)
    tounicode = (r"""\pdfgentounicode=0
\immediate\pdfobj stream file {""" + raw_font + r""".cmap}
\font\rawfont=""" + raw_font + r"""
\pdffontattr\rawfont{/ToUnicode \the\pdflastobj\space 0 R}
""") if raw_font else r"""\pdfgentounicode=1
\input{glyphtounicode}
"""
    return (r"""\documentclass{article}
""" + tounicode + r"""\pdfmapline{=""" + map_line + r"""}
\usepackage[""" + case.encoding + r"""]{fontenc}
\renewcommand{\rmdefault}{""" + family + r"""}
\setlength{\paperwidth}{60cm}\setlength{\textwidth}{56cm}\pdfpagewidth=\paperwidth
\setlength{\oddsidemargin}{0pt}\setlength{\parindent}{0pt}\pagestyle{empty}
\hyphenpenalty=10000 \exhyphenpenalty=10000 \tracinglostchars=2
\begin{document}
""" + body + r"""
\end{document}
""")


def font_cmap(otf):
    """glyph name -> the code points the font's cmap gives it, lowest first."""
    result = subprocess.run([fonttools_python(), str(HERE / "truetype_glyphs.py"), "cmap", str(otf)],
                            capture_output=True, text=True)
    codes_of = {}
    for code, name in sorted((int(c), n) for c, n in json.loads(result.stdout or "{}").items()):
        codes_of.setdefault(name, []).append(code)
    return codes_of


def utf16_hex(code):
    if code < 0x10000:
        return f"{code:04X}"
    code -= 0x10000
    return f"{0xD800 + (code >> 10):04X}{0xDC00 + (code & 0x3FF):04X}"


def tounicode_cmap(cmap_name, vector, codes_of, glyph_lists):
    """A ToUnicode CMap that gives each filled slot the character the font's
    cmap gives its glyph (else the character its name says): pdfTeX's own
    ToUnicode cannot, since it reads a name such as est_obratnyj as the
    ligature of "est" and "obratnyj"."""
    entries = []
    for slot, name in enumerate(vector):
        codes = codes_of.get(name) or sorted(ld.glyph_codes(name, glyph_lists)) if name != ".notdef" else []
        if codes:
            entries.append(f"<{slot:02X}> <{utf16_hex(codes[0])}>")
    blocks = []
    for at in range(0, len(entries), 100):
        chunk = entries[at:at + 100]
        blocks.append(f"{len(chunk)} beginbfchar\n" + "\n".join(chunk) + "\nendbfchar")
    return ("/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
            f"/CIDSystemInfo << /Registry (TeX) /Ordering ({cmap_name}) /Supplement 0 >> def\n"
            f"/CMapName /{cmap_name} def\n/CMapType 2 def\n"
            "1 begincodespacerange\n<00> <FF>\nendcodespacerange\n" + "\n".join(blocks) +
            "\nendcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n"), len(entries)


def fonttools_python():
    """A Python that can import fontTools: this one, or Debian's."""
    for candidate in dict.fromkeys([sys.executable, "/usr/bin/python3", shutil.which("python3") or ""]):
        if candidate and subprocess.run([candidate, "-c", "import fontTools"], capture_output=True).returncode == 0:
            return candidate
    return None


def ligature_rules(enc_text, names_to_codes):
    """The "% LIGKERN" lines of an encoding file as code point triples."""
    rules, _ = tc.ligkern_lines(enc_text)
    return [tuple(names_to_codes.get(name) for name in rule) for rule in rules]


def run_case(key, slotwright, work, glyph_lists):
    case = CASES[key]
    failures = tc.Failures(f"pdfLaTeX document {case.encoding} in {Path(case.font.pfb).stem}")
    missing = [f"{tool} (Debian package {package})" for tool, package in TOOLS.items() if shutil.which(tool) is None]
    if case.font.afm is None and shutil.which(case.font.metrics_tool()) is None:
        missing.append(f"{case.font.metrics_tool()} (Debian package "
                       f"{'texlive-binaries' if case.font.metrics_tool() == 'ttf2afm' else 'lcdf-typetools'})")
    if case.font.otf is not None:
        if shutil.which("cfftot1") is None:
            missing.append("cfftot1 (Debian package lcdf-typetools)")
        if fonttools_python() is None:
            missing.append("fontTools (Debian package python3-fonttools)")
        if not Path(case.font.otf).is_file():
            missing.append(f"{case.font.otf} (Debian package {case.font.package})")
    if not missing and case.font.otf is not None:
        for name in (case.def_file, "glyphtounicode.tex"):
            if ld.kpsewhich(name) is None:
                missing.append(f"{name} (Debian package {' '.join(case.packages) or 'texlive-latex-base'})")
    elif not missing:
        pfb = case.font.locate(case.font.pfb)
        afm = case.font.locate(case.font.afm)
        if pfb is None or not pfb.is_file() or (case.font.afm is not None and (afm is None or not afm.is_file())):
            missing.append(f"{case.font.pfb} (Debian package {case.font.package})")
        for name in (case.def_file, "glyphtounicode.tex"):
            if ld.kpsewhich(name) is None:
                missing.append(f"{name} (Debian package {' '.join(case.packages) or 'texlive-latex-base'})")
    if missing:
        print("skipped, missing: " + "; ".join(missing))
        return tc.SKIP_STATUS

    workdir = tc.fresh_directory(Path(work) / f"latex-{key}")
    font_input = None
    if case.font.otf is not None:
        # The font file for slotwright; its Type 1 form for pdfTeX, and that
        # form's AFM for afm2tfm.
        otf = Path(case.font.otf)
        os.symlink(otf, workdir / otf.name)
        font_input = otf.name
        pfb = workdir / case.font.pfb
        status, out, err = tc.run(["cfftot1", str(otf), pfb.name], cwd=workdir)
        if not failures.check(status == 0 and pfb.is_file(), f"cfftot1 {otf}: {err.strip()}"):
            return failures.exit_status()
        afm = None
    base = pfb.stem
    afm_name = f"{base}.afm"
    if afm is None and case.font.metrics_tool() == "ttf2afm":
        status, out, err = tc.run(["ttf2afm", "-o", afm_name, str(pfb)], cwd=workdir)
        if not failures.check(status == 0 and (workdir / afm_name).is_file(), f"ttf2afm {pfb}: {err.strip()}"):
            return failures.exit_status()
    elif afm is None:
        status, out, err = tc.run(["t1rawafm", str(pfb)], cwd=workdir)
        if not failures.check(status == 0 and out.startswith("StartFontMetrics"), f"t1rawafm {pfb}: {err.strip()}"):
            return failures.exit_status()
        (workdir / afm_name).write_text(out, encoding="latin-1")
    else:
        shutil.copyfile(afm, workdir / afm_name)
    if not (workdir / pfb.name).exists():
        os.symlink(pfb, workdir / pfb.name)

    enc_key = case.encoding.lower()
    name = f"{base}-{enc_key}"
    source = font_input or afm_name
    status, out, err = tc.run([slotwright, "-n", enc_key, source], cwd=workdir)
    if not failures.check(status == 0 and not out and not err,
                          f"slotwright -n {enc_key} {source}: status {status} {err}"):
        return failures.exit_status()
    enc_text = (workdir / f"{name}.enc").read_text(encoding="latin-1")
    vector = ld.read_vector(workdir / f"{name}.enc")

    # The encoding file carries the ligature lines that the typed inputs need.
    glyph_codes = {}
    for glyph in set(tc.afm_glyph_names(workdir / afm_name)):
        codes = ld.glyph_codes(glyph, glyph_lists)
        if len(codes) == 1:
            glyph_codes[glyph] = next(iter(codes))
    rules = ligature_rules(enc_text, glyph_codes)
    for rule in case.ligatures:
        failures.check(rule in rules, f"{name}.enc: no ligature line for U+{rule[0]:04X} U+{rule[1]:04X} "
                       f"=: U+{rule[2]:04X} (lines: {tc.ligkern_lines(enc_text)[0]})")

    status, out, err = tc.run(["afm2tfm", f"./{afm_name}", "-T", f"./{name}.enc", "-v", f"{name}.vpl",
                               f"{name}-raw.tfm"], cwd=workdir)
    if not failures.check(status == 0, f"afm2tfm -T ./{name}.enc: status {status}: {err.strip()}"):
        return failures.exit_status()
    map_line = out.strip().splitlines()[0] + f" <{pfb.name}"
    status, out, err = tc.run(["vptovf", f"{name}.vpl", f"{name}.vf", f"{name}.tfm"], cwd=workdir)
    if not failures.check(status == 0, f"vptovf {name}.vpl: status {status}: {err.strip()} {out.strip()}"):
        return failures.exit_status()

    family = "slw"
    (workdir / f"{enc_key}{family}.fd").write_text(
        f"\\ProvidesFile{{{enc_key}{family}.fd}}\n"
        f"\\DeclareFontFamily{{{case.encoding}}}{{{family}}}{{}}\n"
        f"\\DeclareFontShape{{{case.encoding}}}{{{family}}}{{m}}{{n}}{{<-> {name}}}{{}}\n", encoding="ascii")
    raw_font = None
    if case.font.otf is not None:
        raw_font = f"{name}-raw"
        text, count = tounicode_cmap(f"{name}-slots", vector, font_cmap(case.font.otf), glyph_lists)
        (workdir / f"{raw_font}.cmap").write_text(text, encoding="ascii")
        failures.note(f"{raw_font}.cmap: the characters of {count} slots from the font's cmap")
    (workdir / "document.tex").write_text(document(case, family, map_line, raw_font), encoding="utf-8")
    status, out, err = tc.run(["pdflatex", "-interaction=nonstopmode", "-halt-on-error", "document.tex"],
                              cwd=workdir, env={"max_print_line": "10000"})
    log_path = workdir / "document.log"
    log = log_path.read_text(encoding="utf-8", errors="replace") if log_path.is_file() else ""
    errors = [line for line in log.splitlines() if line.startswith("!")]
    if not failures.check(status == 0 and not errors,
                          f"pdflatex document.tex: status {status}, {errors}\n{out[-3000:]}"):
        return failures.exit_status()
    lost = re.findall(r"Missing character: There is no (.+?) in font (\S+)!", log)
    failures.check(not lost, f"pdflatex: characters missing from the font: {lost[:10]}")
    substituted = [line for line in log.splitlines() if "Font shape" in line and "undefined" in line]
    failures.check(not substituted, f"pdflatex substituted a font: {substituted}")
    fonts = tc.pdf_fonts(workdir / "document.pdf")
    ours = tc.afm_font_name(workdir / afm_name)
    failures.check([f["name"].split("+")[-1] for f in fonts] == [ours] and fonts[0]["embedded"] == "yes",
                   f"document.pdf: fonts {fonts}, expected {ours} alone, embedded")

    status, out, err = tc.run(["pdftotext", "-raw", "-enc", "UTF-8", "document.pdf", "-"], cwd=workdir)
    got = [normalised(line) for line in out.splitlines() if line.strip()]
    expected = [normalised(text) for _, text in case.lines]
    failures.check(len(got) == len(expected), f"pdftotext gave {len(got)} lines for {len(expected)}: {got}")
    for (typed_input, _), want, line in zip(case.lines, expected, got):
        if failures.check(line == want, f"typed {typed_input!r}: pdftotext gives {line!r}, expected {want!r}"):
            failures.note(f"{typed_input} -> {line}")
    failures.note(f"{name}.enc: {256 - vector.count('.notdef')} slots filled, {len(rules)} ligature lines")
    return failures.exit_status()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--slotwright", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("case", choices=sorted(CASES))
    arguments = parser.parse_args()
    glyph_list = ld.kpsewhich("glyphtounicode.tex")
    glyph_lists = ld.read_glyph_lists(glyph_list, ld.kpsewhich("glyphlist.txt")) if glyph_list else {}
    return run_case(arguments.case, os.path.abspath(arguments.slotwright), arguments.work, glyph_lists)


if __name__ == "__main__":
    sys.exit(main())
