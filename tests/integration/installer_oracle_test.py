#!/usr/bin/env python3
"""slotwright-install's TFM and VF files against the afm2tfm route, on the
families of the TeX suite: for every installed .enc, the AFM that route
took (the font's own AFM, or one made by ttf2afm, or by cfftot1 and
t1rawafm, with the font's kerning between the placed glyphs added in
thousandths of an em) is given to afm2tfm -T -u -v and vptovf. vftovp reads
both virtual fonts: the widths and kerns agree within half a thousandth of
an em, the ligatures exactly, heights, depths and italic corrections within
what merging them into 15, 15 and 63 values allows. Then one pdfLaTeX
document, typeset once with each tree, writes the widths of its boxes to
the log ("AVATAR WAVE Toyota" and the suite's pages among them): they agree
within half a thousandth of an em per character, and pdftotext gives back
the text of the installed tree's document.

The junicode case installs all 38 faces of Junicode in T1 (more kerning
than a TFM holds: the smallest kerns are left out and reported), vftovp
reads every font without a warning, and pdfLaTeX typesets Medium, Medium
Italic, Semibold and Semibold Italic.

Run: installer_oracle_test.py --installer PATH --slotwright PATH --work DIR CASE
"""

import argparse
import re
import shutil
import sys
from pathlib import Path

sys.dont_write_bytecode = True
HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))
sys.path.insert(0, str(HERE.parents[1] / "installer"))
import texchecks as tc  # noqa: E402
from installer_test import FAMILIES, Installer, is_variant, normalised  # noqa: E402

try:
    from slotwright_install.afm import afm_for_metrics, afm_glyph_names
    from slotwright_install.sfnt import SfntFont
    HAVE_PACKAGE = True
except ImportError:     # fontTools missing
    HAVE_PACKAGE = False

JUNICODE = Path("/usr/share/fonts/opentype/junicode")
ROUTE_TOOLS = {"afm2tfm": "texlive-binaries", "vptovf": "texlive-binaries", "vftovp": "texlive-binaries",
               "tftopl": "texlive-binaries", "ttf2afm": "texlive-binaries", "cfftot1": "lcdf-typetools",
               "t1rawafm": "lcdf-typetools", "pdflatex": "texlive-latex-base", "pdftotext": "poppler-utils"}
HALF_THOUSANDTH = 0.0005 + 1e-6      # and what a fix_word rounds
KERNED_TEXT = "AVATAR WAVE Toyota"


def pl_characters(pl):
    """code -> {"WD": .., "HT": .., "DP": .., "IC": ..} of a property list
    written with octal character codes."""
    chars = {}
    for match in re.finditer(r"^\(CHARACTER O (\d+)\n((?:   .*\n)*)", pl, re.M):
        dims = {key: float(value) for key, value in re.findall(r"^   \(CHAR(WD|HT|DP|IC) R (-?[\d.]+)\)", match.group(2), re.M)}
        chars[int(match.group(1), 8)] = dims
    return chars


def filled_from_second_font(pl):
    """The codes of a virtual font's property list (octal codes) whose
    packet selects its local font 1, where that font is another font, not a
    copy of the raw TFM (NAME-raw1) for glyphs that stand for two
    characters."""
    local = re.search(r"^\(MAPFONT D 1\n   \(FONTNAME (\S+)\)", pl, re.M)
    if local is None or re.search(r"-raw\d+$", local.group(1)):
        return []
    return [int(code, 8) for code, body in re.findall(r"^\(CHARACTER O (\d+)\n((?:   .*\n)*)", pl, re.M)
            if "(SELECTFONT D 1)" in body]


def afm_dimensions(afm_path, enc_path):
    """code -> {"HT", "DP", "IC"} in ems from the boxes of an AFM in
    thousandths, for the glyphs of an encoding file."""
    boxes = {}
    for wx, name, box in re.findall(r"WX (-?[\d.]+) ; N (\S+) ; B ([-\d. ]+) ;",
                                    Path(afm_path).read_text(encoding="latin-1")):
        x_min, y_min, x_max, y_max = (float(v) for v in box.split())
        inked = (x_min, y_min, x_max, y_max) != (0, 0, 0, 0)
        boxes[name] = {"HT": max(0, y_max) / 1000 if inked else 0, "DP": max(0, -y_min) / 1000 if inked else 0,
                       "IC": max(0, x_max - float(wx)) / 1000 if inked else 0}
    text = Path(enc_path).read_text(encoding="latin-1")
    vector = re.findall(r"^/(\S+)$", text.split("[", 1)[1], re.M)
    return {code: boxes[glyph] for code, glyph in enumerate(vector) if glyph in boxes and glyph != ".notdef"}


def route_afm(member_font, enc_vector, workdir, afm_path=None):
    """The AFM the afm2tfm route gives afm2tfm for a font and the glyphs of
    one encoding."""
    if afm_path is not None:
        return afm_for_metrics(Path(afm_path).read_text(encoding="latin-1"))
    font = Path(member_font)
    if font.suffix.lower() == ".ttf":
        status, _, err = tc.run(["ttf2afm", "-o", "made.afm", str(font)], cwd=workdir)
        text = (workdir / "made.afm").read_text(encoding="latin-1")
        if all(re.fullmatch(r"index\d+", n) for n in afm_glyph_names(text)):
            tc.run(["ttf2afm", "-u", "-o", "made.afm", str(font)], cwd=workdir)
            text = (workdir / "made.afm").read_text(encoding="latin-1")
        names = afm_glyph_names(text)
    else:
        tc.run(["cfftot1", str(font), "made.pfb"], cwd=workdir)
        tc.run(["t1rawafm", "made.pfb", "made.afm"], cwd=workdir)
        text = (workdir / "made.afm").read_text(encoding="latin-1")
        names = SfntFont(font.read_bytes()).cff_glyph_names()
    pairs = SfntFont(font.read_bytes()).kerning(names, set(enc_vector) - {".notdef"})
    return afm_for_metrics(text, pairs)


def route_fonts(family, tree, route_dir):
    """The afm2tfm route's TFM and VF of every installed font and encoding,
    in route_dir; the installed file name stems."""
    afms = {Path(a).stem: a for a in family.prerequisites if str(a).endswith(".afm")}
    stems = []
    for enc_path in sorted((tree / "fonts/enc/dvips" / family.name).glob("*.enc")):
        name = enc_path.stem
        # A variant's vector goes through the same route as the base's.
        base = next(b for b in (name.rsplit("-", n)[0] for n in (1, 2, 3))
                    if any(Path(f).stem == b for f in family.fonts))
        font = next(f for f in family.fonts if Path(f).stem == base)
        text = enc_path.read_text(encoding="latin-1")
        vector = re.findall(r"^/(\S+)$", text.split("[", 1)[1], re.M)
        work = tc.fresh_directory(route_dir / name)
        shutil.copyfile(enc_path, work / f"{name}.enc")
        (work / "route.afm").write_text(route_afm(font, vector, work, afms.get(base)), encoding="latin-1")
        raw = f"{name}-raw"
        for command in (["afm2tfm", "route.afm", "-T", f"{name}.enc", "-u", "-v", f"{name}.vpl", f"{raw}.tfm"],
                        ["vptovf", f"{name}.vpl", f"{name}.vf", f"{name}.tfm"]):
            status, _, err = tc.run(command, cwd=work)
            if status != 0:
                raise AssertionError(f"{command[0]} on {name}: {err}")
        for made in (f"{raw}.tfm", f"{name}.tfm", f"{name}.vf"):
            shutil.copyfile(work / made, route_dir / made)
        stems.append(name)
    return stems


def dimension_bound(values):
    """How far two TFMs' merged values of one kind may be apart: each route
    puts a value at most half an interval away, and 15 intervals of a
    fifteenth of the range cover it; plus the route's rounding to
    thousandths."""
    values = [v for v in values if v]
    return (max(values) - min(values)) / 15 + HALF_THOUSANDTH if values else HALF_THOUSANDTH


def compare_fonts(failures, family, tree, route_dir, stems):
    mine_dir = tree / "fonts/tfm/public" / family.name
    vf_dir = tree / "fonts/vf/public" / family.name
    largest = {"WD": 0.0, "HT": 0.0, "DP": 0.0, "IC": 0.0, "KRN": 0.0}
    blank_boxes = set()
    for name in stems:
        _, mine, mine_err = tc.run(["vftovp", "-charcode-format=octal", str(vf_dir / f"{name}.vf"), f"{name}.tfm"],
                                   cwd=mine_dir)
        _, route, _ = tc.run(["vftovp", "-charcode-format=octal", f"{name}.vf", f"{name}.tfm"], cwd=route_dir)
        # Heights, depths and italic corrections against the boxes of the
        # AFM the route took: afm2tfm's property list of the virtual font
        # gives some letters of a large font heights of none of its glyphs
        # (EB Garamond 8's A the 0.991 em of nothing in the AFM, whose box
        # says 0.616).
        ours, theirs = pl_characters(mine), pl_characters(route)
        raw = afm_dimensions(route_dir / name / "route.afm", route_dir / name / f"{name}.enc")
        # The TS1 symbols the font lacks, set from TeX Live's TS1 font (the
        # virtual font's second local font), which the route leaves empty.
        filled = set(filled_from_second_font(mine))
        failures.check(not filled or re.search(r"-ts1(-|$)", name), f"{name}: characters set from a second font: {sorted(filled)}")
        extra = sorted(set(ours) - set(theirs) - filled)
        # T1's \SS, set as two S where the font has none, is the only other
        # slot the route leaves empty.
        failures.check(set(theirs) <= set(ours) and extra in ([], [0xDF]) and (not extra or re.search(r"-t1(-|$)", name))
                       and not filled & set(theirs),
                       f"{name}: characters only in mine {extra}, only in the route's {sorted(set(theirs) - set(ours))}")
        # A glyph without an outline (CMU's compound word mark) has no
        # height; ttf2afm gives it a box all the same.
        inkless = {c for c, dims in ours.items() if not any(dims.get(k, 0) for k in ("HT", "DP", "IC"))}
        blank_boxes.update(f"{name}:{c:#04x}" for c in inkless if c in raw
                           and any(raw[c].get(k, 0) for k in ("HT", "DP", "IC")))
        for key in ("WD", "HT", "DP", "IC"):
            other = theirs if key == "WD" else raw
            bound = HALF_THOUSANDTH if key == "WD" else dimension_bound(
                [c.get(key, 0) for c in other.values()] + [c.get(key, 0) for c in ours.values()])
            worst = max((abs(ours[c].get(key, 0) - other[c].get(key, 0)) for c in other
                         if c in ours and c in theirs and (key == "WD" or c not in inkless)), default=0)
            largest[key] = max(largest[key], worst)
            failures.check(worst <= bound, f"{name}: CHAR{key} differs from the route's by {worst:.6f} em "
                           f"(bound {bound:.6f})")
        ligatures_mine, ligatures_route = tc.vpl_ligatures(mine), tc.vpl_ligatures(route)
        failures.check(ligatures_mine == ligatures_route, f"{name}: ligatures differ: "
                       f"{sorted(set(ligatures_mine.items()) ^ set(ligatures_route.items()))[:8]}")
        kerns_mine, kerns_route = tc.vpl_kerns(mine), tc.vpl_kerns(route)
        # A pair with a ligature never reaches a kern (the route writes
        # both, the ligature first); \SS has no kerns in the route.
        pairs = {p for p in set(kerns_mine) | set(kerns_route)
                 if p[0] in theirs and p[1] in theirs and p not in ligatures_route}
        worst = max((abs(kerns_mine.get(p, 0) - kerns_route.get(p, 0)) for p in pairs), default=0)
        largest["KRN"] = max(largest["KRN"], worst)
        failures.check(worst <= HALF_THOUSANDTH, f"{name}: a kern differs from the route's by {worst:.6f} em")
    failures.note("largest differences from the afm2tfm route (em): "
                  + ", ".join(f"{k} {v:.6f}" for k, v in largest.items())
                  + (f"; the route's boxes of glyphs without outlines: {sorted(blank_boxes)}" if blank_boxes else ""))


def box_document(family, encodings):
    order = [e for e in encodings if e != "T1"] + ["T1"]
    lines = [r"\documentclass{article}", rf"\usepackage[{','.join(order)}]{{fontenc}}",
             rf"\usepackage{{{family.name}}}", r"\pdfgentounicode=1 \input glyphtounicode",
             # Wide enough for the longest box: pdftotext reads only the page.
             r"\pdfpagewidth=150cm",
             r"\usepackage[utf8]{inputenc}", r"\begin{document}", r"\parindent=0pt"]
    texts = []
    for i, page in enumerate(family.pages):
        for text in (page.latex, KERNED_TEXT):
            select = rf"{page.size}\fontseries{{{page.series}}}\fontshape{{{page.shape}}}\selectfont "
            lines.append(rf"\setbox0\hbox{{{select}{text}}}\typeout{{BOX {len(texts)} \the\wd0}}\box0\par")
            texts.append(text)
    lines.append(r"\end{document}")
    return "\n".join(lines) + "\n", texts


def typeset(failures, doc_dir, text, tree):
    doc_dir.mkdir(parents=True, exist_ok=True)
    (doc_dir / "boxes.tex").write_text(text, encoding="utf-8")
    status, console, _ = tc.run(["pdflatex", "-interaction=nonstopmode", "boxes.tex"], cwd=doc_dir,
                                env={"TEXMFHOME": str(tree), "max_print_line": "10000"})
    log = (doc_dir / "boxes.log").read_text(encoding="latin-1") if (doc_dir / "boxes.log").is_file() else ""
    errors = [l for l in log.splitlines() if l.startswith("!")]
    failures.check(status == 0 and not errors, f"pdflatex in {doc_dir.name}: status {status}, {errors[:3]}")
    return {int(n): float(v) for n, v in re.findall(r"^BOX (\d+) (-?[\d.]+)pt$", log, re.M)}


def route_tree(tree, route_dir, family, stems, workdir):
    """The installed tree with the route's TFM and VF files in place of
    the installer's."""
    other = tc.fresh_directory(workdir / "route-texmf")
    shutil.copytree(tree, other, dirs_exist_ok=True)
    for name in stems:
        for made, kind in ((f"{name}-raw.tfm", "tfm"), (f"{name}.tfm", "tfm"), (f"{name}.vf", "vf")):
            shutil.copyfile(route_dir / made, other / f"fonts/{kind}/public/{family.name}" / made)
    return other


def case_family(key, installer, work):
    family = FAMILIES[key]
    lacking = [f"{t} (Debian package {p})" for t, p in ROUTE_TOOLS.items() if shutil.which(t) is None]
    lacking += [str(f) for f in family.fonts + family.prerequisites if not Path(f).is_file()]
    if not HAVE_PACKAGE:
        lacking.append("fontTools (Debian package python3-fonttools)")
    if lacking:
        print("skipped, missing: " + "; ".join(lacking))
        return tc.SKIP_STATUS
    failures = tc.Failures(f"slotwright-install {key} against afm2tfm")
    workdir = tc.fresh_directory(Path(work) / key)
    status, out, err = installer.run(["-e", family.encodings] + family.fonts, cwd=workdir)
    if not failures.check(status == 0 and not err, f"install: status {status}: {err}"):
        return failures.exit_status()
    tree = workdir / "texmf"
    route_dir = tc.fresh_directory(workdir / "route")
    stems = route_fonts(family, tree, route_dir)
    installed = family.encodings.split(",")
    if "T1" in installed and "TS1" not in installed:
        installed.insert(installed.index("T1") + 1, "TS1")   # T1 brings TS1
    failures.check(len([s for s in stems if not is_variant(s)]) == len(family.fonts) * len(installed), f"{len(stems)} fonts")
    compare_fonts(failures, family, tree, route_dir, stems)

    text, texts = box_document(family, family.encodings.split(","))
    mine = typeset(failures, workdir / "doc-mine", text, tree)
    theirs = typeset(failures, workdir / "doc-route", text, route_tree(tree, route_dir, family, stems, workdir))
    failures.check(len(mine) == len(texts) == len(theirs), f"{len(mine)} and {len(theirs)} boxes of {len(texts)}")
    worst = 0.0
    for number, box_text in enumerate(texts):
        if number in mine and number in theirs:
            # 10 pt to the em at \normalsize; less in a smaller size.
            bound = HALF_THOUSANDTH * 10 * len(box_text)
            worst = max(worst, abs(mine[number] - theirs[number]) / max(1, len(box_text)) / 10)
            failures.check(abs(mine[number] - theirs[number]) <= bound,
                           f"box {number} ({box_text[:30]}...): {mine[number]}pt, through afm2tfm {theirs[number]}pt")
    failures.note(f"{len(texts)} boxes, largest difference {worst:.6f} em per character")
    status, pdf_text, _ = tc.run(["pdftotext", "-enc", "UTF-8", "boxes.pdf", "-"], cwd=workdir / "doc-mine")
    for page in family.pages:
        failures.check(normalised(page.text) in normalised(pdf_text),
                       f"pdftotext does not give back {normalised(page.text)[:60]!r}")
    failures.check(normalised(KERNED_TEXT) in normalised(pdf_text), "pdftotext does not give back the kerned text")
    return failures.exit_status()


def case_junicode(installer, work):
    fonts = sorted(JUNICODE.glob("*.otf"))
    lacking = [t for t in ("pdflatex", "vftovp", "tftopl", "cfftot1", "pdftotext") if shutil.which(t) is None]
    if len(fonts) != 38 or lacking:
        print(f"skipped: {len(fonts)} Junicode faces (Debian package fonts-junicode), missing {lacking}")
        return tc.SKIP_STATUS
    failures = tc.Failures("slotwright-install junicode")
    workdir = tc.fresh_directory(Path(work) / "junicode")
    status, out, err = installer.run(["-e", "T1"] + fonts, cwd=workdir)
    if not failures.check(status == 0 and not err, f"install: status {status}: {err}"):
        return failures.exit_status()
    dropped = re.findall(r"^  (\S+) in T1: more kerning than a TFM file holds; the (\d+) smallest kerns are left "
                         r"out, the largest of them ([\d.]+) font units \(([\d.]+) em\)$", out, re.M)
    # Medium has 33,961 pairs between the glyphs T1 places: far more than
    # a lig/kern program of 32,767 words holds.
    failures.check(any(font == "JunicodeTwoBeta-Medium" for font, _, _, _ in dropped)
                   and all(int(n) > 0 and 0 < float(em) < 0.01 for _, n, _, em in dropped),
                   f"the summary reports no kerns left out of Medium: {dropped[:3]}")
    failures.note(f"{len(dropped)} fonts with kerns left out, the most {max((int(n) for _, n, _, _ in dropped), default=0)}, "
                  f"the largest kern left out {max((float(em) for _, _, _, em in dropped), default=0):.4f} em")
    tree = workdir / "texmf"
    family = next(p.name for p in (tree / "tex/latex").iterdir())
    tfm_dir, vf_dir = tree / "fonts/tfm/public" / family, tree / "fonts/vf/public" / family
    vfs = sorted(vf_dir.glob("*.vf"))
    failures.check(len([vf for vf in vfs if not is_variant(vf.stem)]) == 2 * 38, f"{len(vfs)} virtual fonts")   # T1 and TS1
    for vf in vfs:
        status, _, err = tc.run(["vftovp", str(vf), f"{vf.stem}.tfm"], cwd=tfm_dir)
        failures.check(status == 0 and not err.strip(), f"vftovp {vf.name}: {err.strip()[:200]}")
    sty = (tree / "tex/latex" / family / f"{family}.sty").is_file()
    failures.check(sty, "no .sty")
    fd = (tree / "tex/latex" / family / f"t1{family}.fd").read_text(encoding="utf-8")
    # Medium is the family's medium-bold weight, Semibold its semibold.
    found = {(s, h) for s, h in re.findall(r"\\DeclareFontShape\{T1\}\{[^}]*\}\{([^}]*)\}\{([^}]*)\}", fd)}
    text = "\n".join([r"\documentclass{article}", r"\usepackage[T1]{fontenc}", rf"\usepackage{{{family}}}",
                      r"\begin{document}"] + [
        rf"{{\fontseries{{{s}}}\fontshape{{{h}}}\selectfont {KERNED_TEXT} {s}/{h}}}\par"
        for s, h in sorted(found) if s in ("mb", "sb", "m") and h in ("n", "it")] + [r"\end{document}"]) + "\n"
    failures.check({("mb", "n"), ("mb", "it"), ("sb", "n"), ("sb", "it")} <= found,
                   f"the .fd lacks Medium or Semibold: {sorted(found)}")
    doc = tc.fresh_directory(workdir / "doc")
    (doc / "junicode.tex").write_text(text, encoding="utf-8")
    status, console, _ = tc.run(["pdflatex", "-interaction=nonstopmode", "junicode.tex"], cwd=doc,
                                env={"TEXMFHOME": str(tree), "max_print_line": "10000"})
    log = (doc / "junicode.log").read_text(encoding="latin-1") if (doc / "junicode.log").is_file() else ""
    substituted = re.findall(r"Font shape `([^']*)' (?:undefined|in size)", log)
    failures.check(status == 0 and (doc / "junicode.pdf").is_file() and not substituted,
                   f"pdflatex: status {status}, substituted {substituted}\n{console[-800:]}")
    status, pdf_text, _ = tc.run(["pdftotext", "-enc", "UTF-8", "junicode.pdf", "-"], cwd=doc)
    failures.check(pdf_text.count(KERNED_TEXT) >= 4, f"pdftotext gives {pdf_text[:200]!r}")
    return failures.exit_status()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--installer", required=True)
    parser.add_argument("--slotwright", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("case", choices=sorted(FAMILIES) + ["junicode"])
    args = parser.parse_args()
    installer = Installer(args.installer, args.slotwright)
    if args.case == "junicode":
        return case_junicode(installer, args.work)
    return case_family(args.case, installer, args.work)


if __name__ == "__main__":
    sys.exit(main())
