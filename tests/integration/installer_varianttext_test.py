#!/usr/bin/env python3
"""The text a reader copies from variant fonts and from TS1's filling fonts,
proved with pdfLaTeX, pdftotext and the ToUnicode maps of the PDF:

  made       a TrueType font made here with fontTools whose small caps
             (smcpa, smcpb, smcpc) and superiors (supone, suptwo) are named
             so that no glyph list gives them a text, and which has none of
             TS1's born, married, died and ohm (TeX Live's Latin Modern
             fills them): \\textsc{abc} gives back "abc", \\textsu{12} "12",
             and the four symbols their characters; the .fd files hold the
             lines of the variant raw fonts and of the filling font.
  titling    the same font with --features smcp,onum,titl,c2sc: titling
             capitals and all small caps as the families glyphtext-Titl and
             glyphtext-C2sc (\\texttitling, \\textallsc), whose smcpa stands
             for A and a (a copy of the raw TFM), and onum the one feature
             asked for but absent.
  featureless the same font installed with --features none: byte for byte
             the tree that the font without a GSUB gets (no variant font,
             no scale= code), which pdfLaTeX sets.

Usage: installer_varianttext_test.py --installer PATH --slotwright PATH --work DIR CASE
Exits 77 (skipped) when a program, fontTools or Latin Modern is missing.
"""

import argparse
import io
import re
import shutil
import sys
from pathlib import Path

sys.dont_write_bytecode = True
sys.path.insert(0, str(Path(__file__).resolve().parent))
import texchecks as tc  # noqa: E402
from installer_text_test import tounicode_maps  # noqa: E402

try:
    from fontTools.feaLib.builder import addOpenTypeFeaturesFromString
    from fontTools.fontBuilder import FontBuilder
    from fontTools.pens.ttGlyphPen import TTGlyphPen
except ImportError:
    FontBuilder = None

TOOLS = {"pdflatex": "texlive-latex-base", "pdffonts": "poppler-utils", "pdftotext": "poppler-utils",
         "kpsewhich": "texlive-binaries"}
LETTERS = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
DIGITS = ("zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine")
VARIANT_GLYPHS = ["smcpa", "smcpb", "smcpc", "supone", "suptwo", "titlA", "titlB"]
FEATURES = """
languagesystem DFLT dflt;
languagesystem latn dflt;
feature smcp { sub a by smcpa; sub b by smcpb; sub c by smcpc; } smcp;
feature sups { sub one by supone; sub two by suptwo; } sups;
feature titl { sub A by titlA; sub B by titlB; } titl;
feature c2sc { sub A by smcpa; sub B by smcpb; } c2sc;
"""
FAMILY = "glyphtext"
STEM = "Glyphtext-Regular"
# TS1's symbols the font lacks and Latin Modern has, with the characters
# LaTeX's TS1 table gives them.
SYMBOLS = {r"\textborn": "\u2605", r"\textmarried": "\u26AD", r"\textdied": "\u2670", r"\textohm": "\u2126"}


def made_font(features=True):
    """A TrueType font of the Latin letters, the digits, the space and the
    variant glyphs, each a square; its GSUB gives small caps and superiors
    (without `features`, it has no GSUB)."""
    glyphs = [".notdef", "space", *LETTERS, *DIGITS, "period", *VARIANT_GLYPHS]
    cmap = {ord(c): c for c in LETTERS}
    cmap.update({0x30 + i: name for i, name in enumerate(DIGITS)})
    cmap.update({0x20: "space", 0x2E: "period"})
    builder = FontBuilder(1000, isTTF=True)
    builder.setupGlyphOrder(glyphs)
    builder.setupCharacterMap(cmap)
    pen = TTGlyphPen(None)
    for x, y in ((0, 0), (400, 0), (400, 600), (0, 600)):
        (pen.moveTo if (x, y) == (0, 0) else pen.lineTo)((x, y))
    pen.closePath()
    square = pen.glyph()
    builder.setupGlyf({name: square for name in glyphs})
    builder.setupHorizontalMetrics({name: (500, 0) for name in glyphs})
    builder.setupHorizontalHeader(ascent=800, descent=-200)
    builder.setupNameTable({"familyName": "Glyphtext", "styleName": "Regular", "psName": STEM})
    builder.setupOS2(sTypoAscender=800, sTypoDescender=-200, usWinAscent=800, usWinDescent=200, version=3)
    builder.setupPost()
    if features:
        addOpenTypeFeaturesFromString(builder.font, FEATURES)
    out = io.BytesIO()
    builder.save(out)
    return out.getvalue()


def document(body):
    return "\n".join([r"\documentclass{article}", r"\usepackage[TS1,T1]{fontenc}",
                      rf"\usepackage{{{FAMILY}}}", r"\pagestyle{empty}", r"\begin{document}", body,
                      r"\end{document}", ""])


def install(failures, installer, slotwright, workdir, font, *options):
    tree = tc.fresh_directory(workdir / "texmf")
    # The package's date from the clock, not from the fonts (made anew by
    # each run): two installs write the same bytes.
    env = {"SLOTWRIGHT": slotwright, "TMPDIR": str(tc.fresh_directory(workdir / "tmp")),
           "SOURCE_DATE_EPOCH": "1700000000"}
    command = [sys.executable, installer, "-e", "T1", "--texmf", str(tree), *options, str(font)]
    status, out, err = tc.run(command, cwd=workdir, env=env)
    failures.check(status == 0, f"{' '.join(options)}: status {status}: {err.strip()[-800:]}")
    return tree, out


def compile_text(failures, workdir, tree, name, body):
    (workdir / f"{name}.tex").write_text(document(body), encoding="utf-8")
    status, out, _ = tc.run(["pdflatex", "-interaction=nonstopmode", "-halt-on-error", f"{name}.tex"], cwd=workdir,
                            env={"TEXMFHOME": str(tree), "max_print_line": "10000"})
    if not failures.check(status == 0, f"{name}: pdflatex status {status}: {out[-800:]}"):
        return None
    _, text, _ = tc.run(["pdftotext", "-enc", "UTF-8", f"{name}.pdf", "-"], cwd=workdir)
    return " ".join(text.split())


def check_made(failures, installer, slotwright, workdir, font):
    tree, out = install(failures, installer, slotwright, workdir, font)
    fd = {p.name: p.read_text(encoding="latin-1") for p in tree.rglob("*.fd")}
    t1 = fd.get(f"t1{FAMILY}.fd", "")
    # The variant raw fonts' own lines, by the slot texts of T1.
    for raw, glyph, units in ((f"{STEM}-t1-sc-raw", "smcpa", "0061"), (f"{STEM}-t1-sc-raw", "smcpc", "0063"),
                              (f"{STEM}-t1-sc-raw", "A", "0041")):
        failures.check(f"\\SlotwrightToUnicode{{tfm:{raw}/{glyph}}}{{{units}}}\n" in t1,
                       f"t1{FAMILY}.fd lacks the line of {raw}/{glyph}")
    sup = fd.get(f"t1{FAMILY}-sup.fd", "")
    failures.check(f"\\SlotwrightToUnicode{{tfm:{STEM}-t1-sup-raw/supone}}{{0031}}\n" in sup,
                   f"t1{FAMILY}-sup.fd lacks the line of the superior one")
    # The family's own .fd does not carry the superiors' lines, which only
    # the -Sup family sets.
    failures.check("-t1-sup-raw/" not in t1, f"t1{FAMILY}.fd carries the superiors' lines")
    ts1 = fd.get(f"ts1{FAMILY}.fd", "")
    for glyph, text in (("born", "2605"), ("married", "26AD"), ("ohm", "2126")):
        failures.check(re.search(rf"\\SlotwrightToUnicode\{{tfm:ts1-lm\w+/{glyph}\}}\{{{text}\}}", ts1) is not None,
                       f"ts1{FAMILY}.fd lacks the filling font's line of {glyph}")

    titling = [p.name for p in tree.rglob("*") if re.search(r"-(titl|c2sc)", p.name)]
    failures.check(not titling, f"titling and all small caps are made without being asked for: {titling}")
    body = r"\textsc{abc} \textsu{12} " + r"\ ".join(SYMBOLS)
    got = compile_text(failures, workdir, tree, "made", body)
    expected = "abc 12 " + " ".join(SYMBOLS.values())
    if got is not None:
        failures.check(got == expected, f"pdftotext gives {got!r}, not {expected!r}")
        maps = tounicode_maps(workdir / "made.pdf")
        sc = [codes for name, codes in maps.items() if "-t1-sc-raw" in name]
        failures.check(sc and all(codes.get(ord(c)) == c for codes in sc for c in "abcA"),
                       f"the small caps' ToUnicode maps: {[{hex(k): v for k, v in c.items() if k < 0x80} for c in sc]}")
        fills = [codes for name, codes in maps.items() if "ts1-lm" in name]
        failures.check(fills and all(codes.get(0x62) == "\u2605" and codes.get(0x57) == "\u2126" for codes in fills),
                       "the filling font's ToUnicode map lacks born and ohm")
        fonts = [f["name"].split("+")[-1] for f in tc.pdf_fonts(workdir / "made.pdf")]
        failures.check(any(n.startswith("LMRoman10") for n in fonts), f"the symbols come from {fonts}")


def check_featureless(failures, installer, slotwright, workdir, font):
    """The font with its features, installed with --features none, against
    the same font without a GSUB installed as usual: the same files, byte
    for byte, but the font file itself and the manifest that hashes it."""
    plain = workdir / "plain" / f"{STEM}.ttf"
    tc.fresh_directory(plain.parent)
    plain.write_bytes(made_font(features=False))
    trees = {}
    for name, source, options in (("plain", plain, ()), ("none", font, ("--features", "none"))):
        trees[name], out = install(failures, installer, slotwright, tc.fresh_directory(workdir / name / "run"),
                                   source, *options)
        if name == "none":
            failures.check("features (found" not in out, "--features none still reports the fonts' features")

    def files(tree):
        return {str(p.relative_to(tree)): p.read_bytes() for p in sorted(tree.rglob("*"))
                if p.is_file() and p.suffix not in (".ttf", ".json")}
    plain_files, none_files = files(trees["plain"]), files(trees["none"])
    failures.check(sorted(plain_files) == sorted(none_files),
                   f"--features none writes other files: {sorted(set(plain_files) ^ set(none_files))}")
    differing = sorted(k for k in plain_files if k in none_files and plain_files[k] != none_files[k])
    failures.check(not differing, f"--features none writes other bytes in {differing}")
    # The dry run foresees no variant either.
    _, dry = install(failures, installer, slotwright, tc.fresh_directory(workdir / "dry"), font,
                     "--features", "none", "--dry-run")
    failures.check("would write up to" not in dry and "-sc." not in dry and "-sup" not in dry,
                   f"--features none --dry-run lists variants: {dry[-800:]}")
    sty = next(trees["none"].rglob(f"{FAMILY}.sty")).read_text(encoding="latin-1")
    failures.check("@scale" not in sty and "textsu" not in sty, "--features none writes the variants' package code")
    got = compile_text(failures, workdir / "none", trees["none"], "plain", r"\textsc{abc} 12")
    if got is not None:
        failures.check(got == "abc 12", f"pdftotext gives {got!r}")


def check_titling(failures, installer, slotwright, workdir, font):
    tree, out = install(failures, installer, slotwright, workdir, font, "--features", "smcp,onum,titl,c2sc")
    summary = re.search(rf"^    {STEM}\s+(.*)$", out, re.MULTILINE)
    failures.check(summary is not None and summary.group(1).split("; ")[1:3] == ["smcp titl c2sc", "onum"],
                   f"the summary's features: {summary.group(0) if summary else out[-1500:]}")
    copy = f"{STEM}-t1-c2sc-raw1"
    map_text = next(tree.rglob(f"{FAMILY}.map")).read_text(encoding="latin-1")
    failures.check(re.search(rf"^{copy} ", map_text, re.MULTILINE) and any(tree.rglob(f"{copy}.tfm")),
                   f"the all-small-caps font's copy {copy} is not installed with its map line")
    fd = next(tree.rglob(f"t1{FAMILY}-c2sc.fd")).read_text(encoding="latin-1")
    for raw, text in ((f"{STEM}-t1-c2sc-raw", "0041"), (copy, "0061")):
        failures.check(f"\\SlotwrightToUnicode{{tfm:{raw}/smcpa}}{{{text}}}\n" in fd,
                       f"t1{FAMILY}-c2sc.fd lacks the line of {raw}/smcpa")
    got = compile_text(failures, workdir, tree, "titling", r"\texttitling{AB} \textallsc{Abc} \textsc{Abc}")
    if got is not None:
        failures.check(got == "AB Abc Abc", f"pdftotext gives {got!r}")
        fonts = [f["name"] for f in tc.pdf_fonts(workdir / "titling.pdf")]
        failures.check(fonts and all(n.endswith(STEM) for n in fonts), f"the PDF embeds {fonts}")
        maps = tounicode_maps(workdir / "titling.pdf")
        titl = [codes for name, codes in maps.items() if "-t1-titl-raw" in name]
        failures.check(titl and all(codes.get(0x41) == "A" for codes in titl), "the titling font's ToUnicode map")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--installer", required=True)
    parser.add_argument("--slotwright", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("case", choices=("made", "titling", "featureless"))
    arguments = parser.parse_args()
    missing = [f"{tool} (Debian package {package})" for tool, package in TOOLS.items() if shutil.which(tool) is None]
    if FontBuilder is None:
        missing.append("fontTools (Debian package python3-fonttools)")
    if not missing and not tc.run(["kpsewhich", "ts1-lmr10.tfm"], cwd=".")[1].strip():
        missing.append("ts1-lmr10.tfm (Debian package lmodern)")
    if missing:
        print("skipped, missing: " + "; ".join(missing))
        return tc.SKIP_STATUS
    failures = tc.Failures(f"the text of variant and filling fonts ({arguments.case})")
    workdir = tc.fresh_directory(Path(arguments.work) / arguments.case)
    font = workdir / f"{STEM}.ttf"
    font.write_bytes(made_font())
    check = {"made": check_made, "titling": check_titling, "featureless": check_featureless}[arguments.case]
    check(failures, arguments.installer, arguments.slotwright, workdir, font)
    return failures.exit_status()


if __name__ == "__main__":
    sys.exit(main())
