#!/usr/bin/env python3
"""The ligature lines of our LGR encoding files against TeX Live's Greek fonts.

The oracle is the ligature program of cbgreek's grmn1000.tfm (Debian
package texlive-lang-greek), read with tftopl: every ligature in it whose
two characters and result our LGR table fills (the boundary character, the
end of a word, counts as filled) must be one of the "% LIGKERN" lines that
slotwright writes for a font with every glyph, with the same operation and
result, or be listed below as left out, with its reason; and every line we
write must be one of cbgreek's ligatures (the dash rules are). Characters
are compared as code points: each slot of grmn1000 stands for the code
point our table holds in it.

Then afm2tfm -T reads our lines, vptovf makes the font, and tftopl of that
TFM must show each of our rules as a ligature with its operation, and the
boundary character 253.

Usage: lgr_ligatures_test.py --slotwright PATH --work DIR
Exits 77 (skipped) when a TeX tool or grmn1000.tfm is missing.
"""

import argparse
import os
import shutil
import sys
import unicodedata
from pathlib import Path

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, str(Path(__file__).resolve().parent))
import latexdefs as ld  # noqa: E402
import ligprogram as lp  # noqa: E402
import texchecks as tc  # noqa: E402

TOOLS = {"tftopl": "texlive-binaries", "afm2tfm": "texlive-binaries", "vptovf": "texlive-binaries",
         "kpsewhich": "texlive-binaries"}

# cbgreek's ligature program as tftopl prints it from grmn1000.tfm.
ORACLE_COUNTS = {"LIG": 177, "LIG/": 13, "/LIG": 5}
BOUNDARY_SLOT = 253

# Slot 0x0C of cbgreek is a second capital alpha: A followed by the
# dialytika becomes it, and it then puts the dialytika on a following
# capital iota or upsilon, or joins it with an accent (/LIG). Our table
# holds U+0391 in both alpha slots, so an encoding file names one glyph for
# both, and these rules, written with glyph names, would put a dialytika on
# every capital upsilon or iota after an alpha.
TWIN_ALPHA = "cbgreek's second capital alpha (slot 0x0C), the mark of an alpha before the dialytika: one " \
             "glyph name serves both alpha slots, so the rules would change every capital after an alpha"


def hex_name(code):
    return f"uni{code:04X}" if code <= 0xFFFF else f"u{code:05X}"


def hex_code(name):
    return int(name[3:] if name.startswith("uni") else name[1:], 16)


def show(code):
    if code == lp.BOUNDARY:
        return "||"
    return f"U+{code:04X} {unicodedata.name(chr(code), '')}".rstrip()


def show_rule(rule):
    first, second, operation, result = rule
    return f"{show(first)} + {show(second)} {operation} {show(result)}"


def afm_of(codes, font_name):
    lines = ["StartFontMetrics 2.0", f"FontName {font_name}", f"FullName {font_name}", "ItalicAngle 0",
             f"StartCharMetrics {len(codes)}"]
    lines += [f"C -1 ; WX 500 ; N {hex_name(code)} ; B 0 0 500 700 ;" for code in codes]
    return "\n".join(lines + ["EndCharMetrics", "EndFontMetrics", ""])


def our_lgr_table(slotwright, workdir, failures):
    """The LGR table as slotwright writes it for a font with every glyph of
    the first two planes: 256 code points, 0 for an empty slot."""
    (workdir / "Every.afm").write_text(afm_of(range(1, 0x20000), "Every"), encoding="latin-1")
    status, _, err = tc.run([slotwright, "-n", "lgr", "Every.afm"], cwd=workdir)
    if not failures.check(status == 0, f"slotwright -n lgr Every.afm: status {status}: {err.strip()}"):
        return None
    vector = ld.read_vector(workdir / "Every-lgr.enc")
    return [0 if glyph == ".notdef" else hex_code(glyph) for glyph in vector]


def in_code_points(ligatures, table):
    """The ligatures whose characters and result the table fills, as code
    points, each with the slots it came from; and those it leaves out."""
    kept, dropped = {}, []
    for left, right, operation, result in ligatures:
        codes = (table[left], lp.BOUNDARY if right == lp.BOUNDARY else table[right], operation, table[result])
        if 0 in codes:
            dropped.append((left, right, operation, result))
        else:
            kept.setdefault(codes, (left, right, result))
    return kept, dropped


def our_rules(enc_text, failures, name):
    boundary, rules = lp.read_ligkern_lines(enc_text)
    as_codes = set()
    for first, second, operation, result in rules:
        as_codes.add((hex_code(first), second if second == lp.BOUNDARY else hex_code(second), operation,
                      hex_code(result)))
    failures.check(len(as_codes) == len(rules), f"{name}: a ligature line stands twice")
    return boundary, as_codes


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--slotwright", required=True)
    parser.add_argument("--work", required=True)
    arguments = parser.parse_args()
    failures = tc.Failures("LGR ligatures against cbgreek")
    missing = [f"{tool} (Debian package {package})" for tool, package in TOOLS.items() if shutil.which(tool) is None]
    oracle_tfm = None if missing else ld.kpsewhich("grmn1000.tfm")
    if not missing and oracle_tfm is None:
        missing.append("grmn1000.tfm (Debian package texlive-lang-greek)")
    if missing:
        print("skipped, missing: " + "; ".join(missing))
        return tc.SKIP_STATUS
    slotwright = os.path.abspath(arguments.slotwright)
    workdir = tc.fresh_directory(Path(arguments.work) / "lgr-ligatures")

    # The oracle.
    status, pl_text, err = tc.run(["tftopl", str(oracle_tfm)], cwd=workdir)
    if not failures.check(status == 0, f"tftopl {oracle_tfm}: status {status}: {err.strip()}"):
        return failures.exit_status()
    boundary, oracle = lp.read_property_list(pl_text)
    counts = {operation: sum(1 for lig in oracle if lig[2] == operation) for operation in ORACLE_COUNTS}
    failures.check(boundary == BOUNDARY_SLOT and counts == ORACLE_COUNTS,
                   f"{oracle_tfm}: boundary {boundary}, ligatures {counts}; expected {BOUNDARY_SLOT}, "
                   f"{ORACLE_COUNTS}: the oracle has changed")

    table = our_lgr_table(slotwright, workdir, failures)
    if table is None:
        return failures.exit_status()
    failures.check(table[BOUNDARY_SLOT] == 0, f"LGR slot {BOUNDARY_SLOT} is filled: it cannot be the boundary")
    expected, not_filled = in_code_points(oracle, table)
    left_out = {codes: TWIN_ALPHA for codes, (left, right, result) in expected.items() if 0x0C in (left, right, result)}

    # Our lines for a font with every glyph the table asks for.
    held = sorted({code for code in table if code})
    (workdir / "Greek.afm").write_text(afm_of(held, "Greek"), encoding="latin-1")
    status, _, err = tc.run([slotwright, "-n", "lgr", "Greek.afm"], cwd=workdir)
    if not failures.check(status == 0, f"slotwright -n lgr Greek.afm: status {status}: {err.strip()}"):
        return failures.exit_status()
    enc_text = (workdir / "Greek-lgr.enc").read_text(encoding="latin-1")
    declared, ours = our_rules(enc_text, failures, "Greek-lgr.enc")
    failures.check(declared == BOUNDARY_SLOT, f"Greek-lgr.enc declares the boundary {declared}, not {BOUNDARY_SLOT}")

    for codes in sorted(expected, key=str):
        if codes in left_out:
            failures.check(codes not in ours, f"{show_rule(codes)} is listed as left out but written now")
            continue
        failures.check(codes in ours, f"cbgreek's ligature {show_rule(codes)} (slots "
                       f"{', '.join(str(s) for s in expected[codes])}) has no line of ours")
    for codes in sorted(ours - set(expected), key=str):
        failures.check(False, f"our line {show_rule(codes)} is no ligature of cbgreek's")
    failures.note(f"cbgreek: {len(oracle)} ligatures, {len(expected)} between characters our table fills "
                  f"({len(left_out)} left out: {TWIN_ALPHA}), {len(not_filled)} with a character it leaves empty; "
                  f"we write {len(ours)}")

    # The lines reach the TFM through afm2tfm -T and vptovf.
    status, _, err = tc.run(["afm2tfm", "Greek.afm", "-T", "Greek-lgr.enc", "-v", "Greek-lgr.vpl",
                             "Greek-lgr-raw.tfm"], cwd=workdir)
    if not failures.check(status == 0, f"afm2tfm -T Greek-lgr.enc: status {status}: {err.strip()}"):
        return failures.exit_status()
    status, out, err = tc.run(["vptovf", "Greek-lgr.vpl", "Greek-lgr.vf", "Greek-lgr.tfm"], cwd=workdir)
    if not failures.check(status == 0, f"vptovf Greek-lgr.vpl: status {status}: {err.strip()} {out.strip()}"):
        return failures.exit_status()
    status, made_pl, err = tc.run(["tftopl", "Greek-lgr.tfm"], cwd=workdir)
    if not failures.check(status == 0, f"tftopl Greek-lgr.tfm: status {status}: {err.strip()}"):
        return failures.exit_status()
    made_boundary, made = lp.read_property_list(made_pl)
    failures.check(made_boundary == BOUNDARY_SLOT, f"Greek-lgr.tfm: boundary character {made_boundary}, "
                   f"not {BOUNDARY_SLOT}: afm2tfm dropped the rules at the end of a word")
    made_codes, _ = in_code_points(made, table)
    for codes in sorted(ours, key=str):
        failures.check(codes in made_codes, f"Greek-lgr.tfm has no ligature {show_rule(codes)}")
    for codes in sorted(set(made_codes) - ours, key=str):
        failures.check(False, f"Greek-lgr.tfm has a ligature no line of ours asks for: {show_rule(codes)}")
    at_boundary = [codes for codes in made_codes if codes[1] == lp.BOUNDARY]
    failures.note(f"Greek-lgr.tfm: {len(made)} ligatures, {len(at_boundary)} at the end of a word: "
                  + "; ".join(show_rule(codes) for codes in sorted(at_boundary, key=str)))
    return failures.exit_status()


if __name__ == "__main__":
    sys.exit(main())
