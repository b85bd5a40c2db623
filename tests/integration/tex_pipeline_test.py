#!/usr/bin/env python3
"""End-to-end test of slotwright's output with the programs that consume it.

For one case (a URW font and an encoding, or a dump of all the font's
glyphs) it runs slotwright with -p pfb and then:
  * Ghostscript reads every .enc file written and must find exactly one
    array of 256 names under the header's name, and nothing else;
  * afm2tfm -T reads the "% LIGKERN" lines: with the font's own ligatures
    removed from the AFM, the virtual property list must hold our ligatures
    and no others;
  * afm2tfm -p builds the TFM of every table, and pdfTeX compiles the proof
    with the font file placed under the name the map line gives it; the log
    must hold no error, and a "Missing character" line exactly for the slots
    that name no glyph;
  * pdffonts must show the font embedded, and the text of the PDF must show
    every slot's glyph name and number where the proof put them, and known
    slots with their known glyphs and code points.

Usage: tex_pipeline_test.py --slotwright PATH --work DIR CASE
Exits 77 (skipped) when a TeX tool or a font is missing.
"""

import argparse
import os
import sys
from dataclasses import dataclass, field
from pathlib import Path

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, str(Path(__file__).resolve().parent))
import texchecks as tc  # noqa: E402

# In the TeX encodings the ` key types slot 0x60, the left quote: !` and ?`
# give the inverted marks, and ,, the low double quote.
ALL_LIGATURES = [
    ("question", "quoteleft", "questiondown"),
    ("exclam", "quoteleft", "exclamdown"),
    ("hyphen", "hyphen", "endash"),
    ("endash", "hyphen", "emdash"),
    ("less", "less", "guillemotleft"),
    ("greater", "greater", "guillemotright"),
    ("f", "f", "ff"),
    ("f", "i", "fi"),
    ("f", "l", "fl"),
    ("ff", "i", "ffi"),
    ("ff", "l", "ffl"),
    ("quoteleft", "quoteleft", "quotedblleft"),
    ("quoteright", "quoteright", "quotedblright"),
    ("comma", "comma", "quotedblbase"),
]


def without(rules, *dropped):
    return [rule for rule in rules if rule[2] not in dropped]


@dataclass
class Case:
    font: str
    encoding: str            # as typed after -n; "dump" for -d
    rows: int = 16
    ligatures: list = None   # the expected "% LIGKERN" triples, in order
    # slot -> (glyph name or "" for none, number field, text pdftotext reads for the glyph or None)
    known: dict = field(default_factory=dict)
    # a Python codec whose mapping every number field must follow
    codec: str = None
    # ligatures of its own that the AFM file is given, (glyph, successor, ligature)
    afm_ligatures: list = field(default_factory=list)

    @property
    def afm(self):
        return tc.AFM_DIR / f"{self.font}.afm"

    @property
    def pfb(self):
        return tc.PFB_DIR / f"{self.font}.pfb"


CASES = {
    "t1": Case("NimbusRoman-Regular", "t1", ligatures=ALL_LIGATURES, known={
        0x41: ("A", "0041", "A"), 0x61: ("a", "0061", "a"), 0xC9: ("Eacute", "00C9", "É"),
        0x1B: ("ff", "FB00", None), 0x1C: ("fi", "FB01", None), 0x1F: ("ffl", "FB04", None),
        0x15: ("endash", "2013", "–"), 0x2D: ("hyphen", "002D", None), 0x7F: ("hyphen", "002D", None),
        0xFF: ("germandbls", "00DF", "ß"), 0xDF: ("", "E053", None), 0x20: ("", "2423", None),
        0x27: ("quoteright", "2019", "’"), 0x60: ("quoteleft", "2018", "‘"),
    }),
    # TS1 holds no hyphen (0x3D is the minus sign), so no dash ligature.
    "ts1": Case("NimbusSans-Bold", "ts1", ligatures=[("comma", "comma", "quotedblbase")], known={
        0x24: ("dollar", "0024", "$"), 0x8A: ("dollar", "0024", "$"), 0xA9: ("copyright", "00A9", "©"),
        0xB0: ("degree", "00B0", "°"), 0xBF: ("Euro", "20AC", "€"), 0xD6: ("multiply", "00D7", "×"),
        0xF6: ("divide", "00F7", "÷"), 0x3D: ("minus", "2212", "−"), 0x2A: ("asteriskmath", "2217", None),
        0x2F: ("fraction", "2044", None), 0xC0: ("", "", None),
    }),
    "ot1": Case("URWBookman-Light", "ot1", rows=8,
                ligatures=without(ALL_LIGATURES, "guillemotleft", "guillemotright", "quotedblbase"), known={
        0x0B: ("ff", "FB00", None), 0x0C: ("fi", "FB01", None), 0x0E: ("ffi", "FB03", None),
        0x19: ("germandbls", "00DF", "ß"), 0x3C: ("exclamdown", "00A1", "¡"), 0x41: ("A", "0041", "A"),
        0x5C: ("quotedblleft", "201C", "“"), 0x7C: ("emdash", "2014", "—"), 0x20: ("", "", None),
    }),
    "iso1": Case("P052-Roman", "iso1", codec="latin-1",
                 ligatures=[("question", "grave", "questiondown"), ("exclam", "grave", "exclamdown"),
                            ("less", "less", "guillemotleft"), ("greater", "greater", "guillemotright")],
                 known={
        0x41: ("A", "0041", "A"), 0xE9: ("eacute", "00E9", "é"), 0xBF: ("questiondown", "00BF", "¿"),
        0xFF: ("ydieresis", "00FF", "ÿ"), 0x80: ("", "", None), 0x00: ("", "", None),
    }),
    # An AFM file with ligatures of its own, in the style of the Computer
    # Modern fonts' AFM files (?` and !` with quoteleft, f i, f l): only the
    # ligatures of our lines may reach the virtual font.
    "t1-afm-ligatures": Case("NimbusSans-Italic", "t1", ligatures=ALL_LIGATURES, afm_ligatures=[
        ("exclam", "quoteleft", "exclamdown"), ("question", "quoteleft", "questiondown"),
        ("comma", "quoteright", "quotedblbase"),
        ("f", "i", "fi"), ("f", "l", "fl"), ("quoteleft", "quoteleft", "quotedblleft")], known={
        0x41: ("A", "0041", "A"), 0x1C: ("fi", "FB01", None),
    }),
    "t2a": Case("C059-Roman", "t2a",
                ligatures=without(ALL_LIGATURES, "questiondown", "exclamdown"), known={
        0xC0: ("afii10017", "0410", "А"), 0xE0: ("afii10065", "0430", "а"), 0x41: ("A", "0041", "A"),
    }),
    "koi8-r": Case("NimbusSans-Regular", "koi8-r", codec="koi8_r", ligatures=[], known={
        0xE1: ("afii10017", "0410", "А"), 0xC1: ("afii10065", "0430", "а"),
    }),
    # 855 glyphs: four encoding files, the last one partly empty.
    "dump": Case("NimbusSans-Regular", "dump"),
}


def default_dump_prefix(afm_name):
    """The dump prefix folded from the AFM name, computed here on its own."""
    p = bytearray(afm_name.encode("latin-1"))
    while len(p) >= 4:
        if len(p) % 2:
            p.append(ord("o"))
        for j in range(0, len(p), 2):
            s = (p[j] - 256 if p[j] > 127 else p[j]) + (p[j + 1] - 256 if p[j + 1] > 127 else p[j + 1])
            remainder = abs(s) % 26 * (1 if s >= 0 else -1)
            p[j // 2] = (remainder + 97) & 0xFF
        p = p[:max(len(p) // 2, 3)]
    return p.decode("latin-1")


@dataclass
class Table:
    """One proof table and the files behind it."""
    map_name: str
    enc_name: str
    header: str
    title: list
    rows: int
    expected_slots: list     # the glyph name of each slot, "" for none (None: take the .enc's)
    number: callable         # slot -> expected number field (None: not checked)
    vector: list = None


def run_case(key, slotwright, work):
    case = CASES[key]
    failures = tc.Failures(f"TeX pipeline {case.font} {case.encoding}")
    missing = tc.missing_prerequisites([case.afm, case.pfb])
    if missing:
        print("skipped, missing: " + "; ".join(missing))
        return tc.SKIP_STATUS

    workdir = tc.fresh_directory(Path(work) / f"{case.font}-{case.encoding}")
    afm_name = f"{case.font}.afm"
    source_afm = workdir / afm_name
    source_afm.write_bytes(case.afm.read_bytes())
    if case.afm_ligatures:
        tc.add_afm_ligatures(source_afm, case.afm_ligatures)
    afm_names = tc.afm_glyph_names(source_afm)

    if case.encoding == "dump":
        command = [slotwright, afm_name, "-d", "-p", "pfb"]
    else:
        command = [slotwright, "-n", case.encoding, afm_name, "-p", "pfb"]
    status, out, err = tc.run(command, cwd=workdir)
    failures.check(status == 0 and not out and not err,
                   f"{' '.join(command[1:])}: status {status}, output {out!r} {err!r}")

    tables = []
    if case.encoding == "dump":
        prefix = default_dump_prefix(case.font)
        runs = (len(afm_names) + 255) // 256
        tex_name = f"{case.font}-{prefix}-dump.tex"
        for r in range(runs):
            chunk = afm_names[256 * r:256 * r + 256]
            slots = [("" if name == ".notdef" else name) for name in chunk] + [""] * (256 - len(chunk))
            tables.append(Table(f"{case.font}-{prefix}{r}", f"{case.font}-{prefix}{r}.enc",
                                f"{case.font}{prefix}{r}", [case.font, f"{prefix}{r}"], 16, slots,
                                lambda k: str(k)))
        written = sorted(p.name for p in workdir.glob(f"{case.font}-{prefix}*.enc"))
        failures.check(written == sorted(t.enc_name for t in tables),
                       f"dump wrote {written}, expected {[t.enc_name for t in tables]}")
        failures.check(runs > 1, f"{case.font} has only {len(afm_names)} glyphs: the dump needs more than 256")
    else:
        upper = case.encoding.upper()
        tex_name = f"{case.font}-{case.encoding}.tex"
        if case.codec:
            def number(k, codec=case.codec):
                code = ord(bytes([k]).decode(codec))
                return "" if k == 0 or 0x80 <= code <= 0x9F else f"{code:04X}"
        else:
            number = None
        tables.append(Table(f"{case.font}-{case.encoding}", f"{case.font}-{case.encoding}.enc",
                            f"{case.font}{upper}", [case.font, upper], case.rows, None, number))

    tex_path = workdir / tex_name
    if not failures.check(tex_path.is_file(), f"no proof document {tex_name}"):
        return failures.exit_status()
    tex_text = tex_path.read_text(encoding="latin-1")

    # The encoding files, as Ghostscript and afm2tfm read them.
    for table in tables:
        enc_path = workdir / table.enc_name
        if not failures.check(enc_path.is_file(), f"no encoding file {table.enc_name}"):
            return failures.exit_status()
        table.vector = tc.check_encoding_file(failures, enc_path, table.header, afm_names)
        if table.vector is None or len(table.vector) != 256:
            return failures.exit_status()
        if table.expected_slots is not None:
            seen = [("" if n == ".notdef" else n) for n in table.vector]
            wrong = [k for k in range(256) if seen[k] != table.expected_slots[k]]
            failures.check(not wrong, f"{table.enc_name}: slots {wrong[:8]} do not hold the AFM's glyphs in file order")
        if case.encoding == "dump":
            rules, strays = tc.ligkern_lines(enc_path.read_text(encoding="latin-1"))
            failures.check(not rules and not strays, f"{table.enc_name}: a dump file carries lines {rules or strays}")
        else:
            removed, foreign = tc.check_ligatures_reach_afm2tfm(failures, workdir, source_afm, enc_path,
                                                                table.vector, case.ligatures)
            failures.check(removed == len(case.afm_ligatures),
                           f"{afm_name}: {removed} ligatures of its own left out, expected {len(case.afm_ligatures)}")
            if case.afm_ligatures:
                # From the whole AFM file afm2tfm takes the font's own , ' as well:
                # the stripped copy is what keeps them apart from ours.
                failures.check("comma quoteright =: quotedblbase" in foreign,
                               f"{afm_name}: afm2tfm ignored the AFM's own ligatures ({foreign}): "
                               "the check could not tell them from ours")
                failures.note(f"afm2tfm on the whole AFM file adds the font's own {foreign}")
        for slot, (glyph, _, _) in case.known.items():
            failures.check((table.vector[slot] if table.vector[slot] != ".notdef" else "") == glyph,
                           f"{table.enc_name}: slot {slot:#04x} holds /{table.vector[slot]}, expected /{glyph or '.notdef'}")

    # The map lines tell which font file pdfTeX looks for: put it there.
    lines = tc.map_lines(tex_text)
    failures.check([(m, e) for m, e, _ in lines] == [(t.map_name, t.enc_name) for t in tables],
                   f"{tex_name}: map lines {lines} do not name the tables' fonts and encoding files")
    for _, _, font_file in lines:
        failures.check(font_file == f"{case.font}.pfb", f"{tex_name}: the map line names {font_file}, not {case.font}.pfb")
        target = workdir / font_file
        if not target.exists():
            os.symlink(case.pfb, target)

    for table in tables:
        tc.build_tfm(failures, workdir, afm_name, table.enc_name, f"{table.map_name}.tfm")

    status, console, log = tc.compile_proof(workdir, tex_name)
    errors = tc.log_errors(log)
    failures.check(status == 0 and not errors and log,
                   f"pdftex {tex_name}: status {status}, errors {errors}\n{console[-2000:]}")
    warnings = tc.log_warnings(log)
    for warning in warnings:
        failures.note(f"pdfTeX: {warning}")
    failures.check(not [w for w in warnings if "pdfTeX" in w],
                   f"pdftex {tex_name}: pdfTeX warned about the font: {warnings}")
    lost = tc.lost_characters(log)
    for table in tables:
        typeset = range(16 * table.rows)
        empty = {k for k in typeset if table.vector[k] == ".notdef"}
        reported = {code for font, code in lost if font == table.map_name}
        named = sorted(reported - empty)
        failures.check(not named, f"pdftex {tex_name}: characters missing in {table.map_name} for slots that name glyphs: "
                       + ", ".join(f"{k:#04x} /{table.vector[k]}" for k in named))
        unreported = sorted(empty - reported)
        failures.check(not unreported, f"pdftex {tex_name}: no missing-character line for the empty slots "
                       f"{[hex(k) for k in unreported[:8]]} of {table.map_name}: the check cannot see lost characters")
        failures.note(f"{table.map_name}: {len(reported)} missing characters, all in empty slots")
    strangers = {font for font, _ in lost} - {t.map_name for t in tables}
    failures.check(not strangers, f"pdftex {tex_name}: characters missing in fonts {sorted(strangers)}")

    pdf_path = workdir / (Path(tex_name).stem + ".pdf")
    if not failures.check(pdf_path.is_file(), f"pdftex wrote no {pdf_path.name}"):
        return failures.exit_status()
    check_pdf(failures, case, afm_names, pdf_path, tables)
    return failures.exit_status()


def check_pdf(failures, case, afm_names, pdf_path, tables):
    font_name = tc.afm_font_name(case.afm)
    fonts = tc.pdf_fonts(pdf_path)
    ours = [f for f in fonts if f["name"].split("+")[-1] == font_name]
    failures.check(ours and all(f["embedded"] == "yes" and f["type"] == "Type 1" for f in ours),
                   f"{pdf_path.name}: {font_name} is not embedded as a Type 1 font: {fonts}")
    failures.check(len(ours) == len(tables),
                   f"{pdf_path.name}: {len(ours)} font objects of {font_name} for {len(tables)} encodings")

    pages = tc.proof_pages(pdf_path)
    if not failures.check(len(pages) == len(tables), f"{pdf_path.name}: {len(pages)} pages for {len(tables)} tables"):
        return
    heads = [f"{r:X}0" for r in range(16)]
    for table, page in zip(tables, pages):
        where = f"{pdf_path.name} table {table.map_name}"
        failures.check(page["title"] == table.title, f"{where}: title {page['title']}, expected {table.title}")
        failures.check(page["rows"] == heads[:table.rows], f"{where}: row heads {page['rows']}")
        failures.check(all(k < 16 * table.rows for k in page["cells"]), f"{where}: text beyond the table's rows")
        names = table.expected_slots or [("" if n == ".notdef" else n) for n in table.vector]
        wrong, shown = [], 0
        for k in range(16 * table.rows):
            cell = page["cells"].get(k, {"glyph": "", "name": "", "number": ""})
            if cell["name"] != names[k].replace("_", ""):
                wrong.append(f"slot {k:#04x} shows the name {cell['name']!r}, expected {names[k]!r}")
            else:
                shown += bool(names[k])
            if table.number and cell["number"] != table.number(k):
                wrong.append(f"slot {k:#04x} shows the number {cell['number']!r}, expected {table.number(k)!r}")
            if not names[k] and cell["glyph"]:
                wrong.append(f"empty slot {k:#04x} shows a glyph {cell['glyph']!r}")
        for k, (glyph, number, text) in case.known.items():
            cell = page["cells"].get(k, {"glyph": "", "name": "", "number": ""})
            if cell["number"] != number:
                wrong.append(f"slot {k:#04x} shows the number {cell['number']!r}, expected {number!r}")
            if text is not None and cell["glyph"] != text:
                wrong.append(f"slot {k:#04x} shows the glyph {cell['glyph']!r}, expected {text!r}")
        if case.encoding == "dump":
            # Glyphs whose names say which character they are show up as that character.
            for k, name in enumerate(names):
                if len(name) == 1 and name.isalnum() and page["cells"].get(k, {}).get("glyph") != name:
                    wrong.append(f"slot {k} does not show the glyph {name}")
        failures.check(not wrong, f"{where}: {len(wrong)} faults in the table: " + "; ".join(wrong[:12])
                       + ("; ..." if len(wrong) > 12 else ""))
        failures.note(f"{where}: {shown} glyph names read back from the PDF")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--slotwright", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("case", choices=sorted(CASES))
    arguments = parser.parse_args()
    return run_case(arguments.case, os.path.abspath(arguments.slotwright), arguments.work)


if __name__ == "__main__":
    sys.exit(main())
