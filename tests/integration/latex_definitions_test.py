#!/usr/bin/env python3
"""Every slot of our TeX encoding tables against TeX's own definitions.

For each encoding that TeX Live defines, the LaTeX encoding definition file
(found with kpsewhich) and the Unicode input maps (.dfu) give, slot by slot,
the characters whose LaTeX input sets that slot; the encoding vectors that
TeX Live's font packages ship give the glyph each slot holds, read through
glyphtounicode.tex. Our table is read from slotwright's own output for a
font that names every glyph uniXXXX or uXXXXX.

A slot agrees when the code point we ask for is, or is canonically the
same as, one of: the characters whose LaTeX input sets the slot; the
characters that the vectors' glyph names stand for; the ASCII character the
slot is typed as, where the slot has no command of its own. Where these give
nothing, what other encodings' vectors hold in their slot of the same
command counts (how the accents of OT2 get their meaning), and for LCY and
LCYW what OT1's vectors hold. A slot to which LaTeX gives no meaning may be
empty. Every other slot must be one of the differences listed below, each
with its reason: a slot that differs and is not listed fails, and so does a
listed difference that is gone, so the list stays true.

Usage: latex_definitions_test.py --slotwright PATH --work DIR
Exits 77 (skipped) when kpsewhich or a file of TeX Live is missing.
"""

import argparse
import os
import sys
import unicodedata
from pathlib import Path

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, str(Path(__file__).resolve().parent))
import latexdefs as ld  # noqa: E402
import texchecks as tc  # noqa: E402

# Our encoding name -> the LaTeX definition file, the Debian package that
# ships it, and the encoding vectors of TeX Live that hold the encoding.
ENCODINGS = {
    "T1": ("t1enc.def", "texlive-latex-base", ["ec.enc", "cm-super-t1.enc", "lm-ec.enc", "q-ec-uni.enc"]),
    "TS1": ("ts1enc.def", "texlive-latex-base", ["cm-super-ts1.enc", "lm-ts1.enc", "q-ts1-uni.enc"]),
    "OT1": ("ot1enc.def", "texlive-latex-base", ["lm-rep-cmrm.enc", "lm-rm.enc", "q-rm-uni.enc"]),
    "OT4": ("ot4enc.def", "texlive-latex-base", ["lm-rep-plrm.enc"]),
    "IL2": ("il2enc.def", "texlive-lang-czechslovak", ["lm-rep-csrm.enc", "lm-cs.enc", "q-cs-uni.enc"]),
    "T5": ("t5enc.def", "texlive-lang-other", ["lm-t5.enc", "t5.enc", "q-t5-uni.enc"]),
    "T2A": ("t2aenc.def", "texlive-lang-cyrillic", ["cm-super-t2a.enc", "t2a.enc", "q-t2a-uni.enc"]),
    "T2B": ("t2benc.def", "texlive-lang-cyrillic", ["cm-super-t2b.enc", "t2b.enc", "q-t2b-uni.enc"]),
    "T2C": ("t2cenc.def", "texlive-lang-cyrillic", ["cm-super-t2c.enc", "t2c.enc", "q-t2c-uni.enc"]),
    "X2": ("x2enc.def", "texlive-lang-cyrillic", ["cm-super-x2.enc", "x2.enc"]),
    "OT2": ("ot2enc.def", "texlive-lang-cyrillic", []),
    "LCY": ("lcyenc.def", "texlive-lang-cyrillic", []),
    "LCYW": ("lcywenc.def", "texlive-lang-cyrillic", []),
    "LGR": ("lgrenc.def", "texlive-lang-greek", ["CB.enc"]),
    "OT6": ("ot6enc.def", "texlive-lang-european", []),
}

VECTOR_PACKAGES = "texlive-base, lmodern, cm-super-minimal, texlive-lang-cyrillic, texlive-lang-greek, " \
    "texlive-lang-other"

# Seven-bit encodings: the vectors of their fonts add letters above 0x7F
# that the encoding does not have.
SEVEN_BIT = {"OT1", "OT2", "OT6"}

# TS1 holds symbols only, each reached by its command: no text is typed in
# it, so no slot holds the ASCII character it is typed as.
NOT_TYPED = {"TS1"}

# TeX Live ships no vector for the lh fonts that LCY and LCYW describe. They
# are built on cmr: where their .def files declare nothing, a slot below
# 0x80 holds what the vectors of OT1 hold there.
BORROWED = {"LCY": "OT1", "LCYW": "OT1"}

# The Unicode input maps. They are global in LaTeX: each maps a character to
# LaTeX input, which every encoding then resolves by its own definitions.
UNICODE_MAPS = ["utf8enc.dfu", "t1enc.dfu", "ts1enc.dfu", "ot1enc.dfu", "ot2enc.dfu", "lcyenc.dfu",
                "t2aenc.dfu", "t2benc.dfu", "t2cenc.dfu", "x2enc.dfu", "lgrenc.dfu", "t5enc.dfu",
                "ot6enc.dfu"]

# (encoding, slot) -> (the code point we hold, why it differs from what the
# files above say). 0 is an empty slot.
KEPT = {}


def kept(encodings, slots, reason):
    """Lists slot -> code point pairs of the encodings as kept differences."""
    for encoding in encodings.split():
        for slot, code in slots.items():
            KEPT[(encoding, slot)] = (code, reason)


NO_CODE_POINT = "no TeX file gives the command's glyph a code point: the character of that name"
LEFT_EMPTY = "no TeX file gives the command's glyph a code point, nor has Unicode a character of it: empty"

kept("T1 T2A T2B T2C X2", {0x18: 0x2080},
     "the small zero that \\textperthousand sets after % (\\char24), named perthousandzero with no code "
     "point: U+2080 SUBSCRIPT ZERO, which it looks like")
kept("T1", {0xDF: 0xE053}, "\\SS, drawn as a double S: the private-use code point of Germandbls and SS, "
     "not the capital sharp s U+1E9E")
kept("OT1 OT4 IL2 LCY LCYW", {0x07: 0x03D2}, "the Computer Modern capital Upsilon has the hooked shape of U+03D2")
kept("OT4", {0x01: 0x0394}, "the glyph lists read the name Delta as U+2206 INCREMENT; it is the Greek capital "
     "U+0394, as OT1's vectors with uniXXXX names say")
kept("TS1", {0x15: 0x2013}, "\\texttwelveudash, a dash of 12 units with no code point: the en dash")
kept("TS1", {0x16: 0x2014}, "\\textthreequartersemdash, named with Adobe's private-use U+F6DE: the em dash")
kept("TS1", {0x17: 0, 0x1F: 0}, "the compound-word marks of capital and ascender height, invisible: empty")
kept("TS1", {0x1A: 0, 0x1B: 0, 0x1C: 0, 0x1D: 0}, "the tie accents: " + LEFT_EMPTY)
kept("TS1", {0x2D: 0x003D, 0x7F: 0x003D}, "\\textdblhyphen and \\textdblhyphenchar, named hyphendbl (read as "
     "U+2010 HYPHEN) or with no code point: U+003D EQUALS SIGN, which they look like")
kept("TS1", {0x62: 0x2605}, "\\textborn: no code point in any TeX file; the star U+2605 is the sign")
kept("TS1", {0x64: 0x2670}, "\\textdied: no code point in any TeX file; the cross U+2670 is the sign")
kept("TS1", {0x6C: 0}, "\\textleaf: " + LEFT_EMPTY)
kept("TS1", {0x7E: 0x02F7, 0x95: 0x2E18}, "\\texttildelow, \\textinterrobangdown: " + NO_CODE_POINT)
kept("TS1", {0x83: 0x02F5}, "\\textgravedbl, the spacing double grave (the glyph lists give a space with the "
     "combining U+030F, or Adobe's private-use U+F6D6): U+02F5, as 0x82 holds the spacing double acute")
kept("TS1", {0x90: 0x20B2}, "\\textguarani: " + NO_CODE_POINT + " (GUARANI SIGN)")
kept("TS1", {0xAB: 0x1F12F}, "\\textcopyleft: " + NO_CODE_POINT + " (COPYLEFT SYMBOL)")
kept("T5", {0x05: 0x0323, 0x0C: 0x0309}, "the dot-below and hook-above accents, named dotbelow and hookabove, "
     "which no glyph list knows: the combining marks")
DELTA = "\\CYRDELTA and \\cyrdelta, with no code point in any TeX file: the Greek capital and small " \
    "delta they are drawn as"
kept("T2B", {0x86: 0x0394, 0xA6: 0x03B4}, DELTA)
kept("X2", {0x1C: 0x0394, 0x1D: 0x03B4}, DELTA)
kept("T2B T2C X2", {0x8C: 0x0512, 0xAC: 0x0513}, "\\CYRLHK, \\cyrlhk: " + NO_CODE_POINT + " (EL WITH HOOK)")
kept("T2B X2", {0x9B: 0x0510, 0xBB: 0x0511}, "\\CYREPS, \\cyreps: " + NO_CODE_POINT + " (REVERSED ZE)")
kept("T2B", {0x91: 0, 0xB1: 0}, "\\CYRSACRS, \\cyrsacrs: " + LEFT_EMPTY)
kept("T2C", {0x94: 0x048A, 0xB4: 0x048B}, "\\CYRISHRTDSC, \\cyrishrtdsc: " + NO_CODE_POINT
     + " (SHORT I WITH TAIL)")
kept("T2C", {0x85: 0, 0xA5: 0, 0x8E: 0, 0xAE: 0, 0x9B: 0, 0xBB: 0},
     "\\CYRRDSC, \\CYRMHK, \\CYRRHK and their small letters: no TeX file gives them a code point: empty")
kept("T2C", {0x99: 0x0528, 0xB9: 0x0529}, "\\CYRNLHK, \\cyrnlhk: " + NO_CODE_POINT + " (EN WITH LEFT HOOK)")
kept("X2", {0x1E: 0x0528, 0x1F: 0x0529}, "\\CYRNLHK, \\cyrnlhk: " + NO_CODE_POINT + " (EN WITH LEFT HOOK)")
kept("X2", {0x50: 0, 0x70: 0}, "\\CYRRDSC and \\cyrrdsc: no TeX file gives them a code point: empty")
kept("X2", {0x51: 0x051A, 0x71: 0x051B, 0x57: 0x051C, 0x77: 0x051D},
     "\\CYRQ and \\CYRW, the Cyrillic letters qa and we, U+051A to U+051D; T2B's vectors draw them "
     "with the Latin Q and W, and T2B's table asks for those")
kept("LCYW", {0x49: 0x0049, 0x4A: 0x004A, 0x69: 0x0069, 0x6A: 0x006A},
     "lcywenc.def sets \\CYRII and \\CYRJE in the slots of I, J, i and j, whose Latin glyphs serve: "
     "the table asks for the Latin letters")
kept("LCYW", {0xAB: 0x00A1, 0xBB: 0x00BF},
     "the Spanish marks that the guillemets moved out of 0x3C and 0x3E; lcywenc.def gives them no slot")
kept("LGR", {0x10: 0x23E0, 0x11: 0x23E0},
     "the two halves of the tortoise-shell bracket U+23E0, as lgrenc.def explains; CB.enc's low acute "
     "and low grave accents are wrong by its account")
kept("LGR", {0x76: 0}, "\\textcompwordmark, invisible (CB.enc names it internalchar2): empty")
kept("OT6", {0x23: 0x0023, 0x26: 0x0026, 0x7E: 0x0021, 0x7F: 0x003F},
     "\\texthash, \\textand, \\textexclam, \\textquestion, named for the ASCII characters # & ! ? they set")
kept("OT6", {0x28: 0x0028, 0x29: 0x0029, 0x2C: 0x002C},
     "\\armparenright, \\armparenleft, \\armcomma: ot6enc.dfu leaves its mapping of the ASCII parentheses "
     "and comma to them commented out: the characters typed in the slots")
kept("OT6", {0x2D: 0x002D}, "\\armendash, which ot6enc.dfu maps from U+2010 HYPHEN: the hyphen-minus typed in the "
     "slot, which every font has")
kept("OT6", {0x2E: 0x002E}, "\\armdot, the mijaket, which ot6enc.dfu maps from U+2024 ONE DOT LEADER: the full "
     "stop typed in the slot, drawn alike")
kept("OT6", {0x01: 0}, "\\arm@abbrev, the abbreviation mark that \\armabbrev sets over a word: " + LEFT_EMPTY)
kept("OT6", {0x12: 0}, "\\armeternity: ot6enc.dfu says Unicode has no eternity sign, and U+058D and U+058E, "
     "added later, each face one way: empty")
kept("OT6", {0x55: 0, 0x75: 0}, "\\Armvovyun and \\armvovyun, the digraph of vo and vyun, one glyph with no "
     "code point of its own: empty")


def hex_name(code):
    """The glyph name that spells `code`: uniXXXX, or uXXXXX beyond U+FFFF."""
    return f"uni{code:04X}" if code <= 0xFFFF else f"u{code:05X}"


def hex_name_code(name):
    return int(name[3:] if name.startswith("uni") else name[1:], 16)


def our_tables(slotwright, workdir, names):
    """Each table as slotwright writes it for a font with a glyph for every
    code point of the first two planes, named uniXXXX or uXXXXX:
    name -> 256 code points (0 for /.notdef)."""
    afm = ["StartFontMetrics 2.0", "StartCharMetrics 65535"]
    afm += [f"C -1 ; WX 500 ; N {hex_name(code)} ; B 0 0 0 0 ;" for code in range(1, 0x20000)]
    afm += ["EndCharMetrics", "EndFontMetrics", ""]
    (workdir / "Uni.afm").write_text("\n".join(afm), encoding="latin-1")
    tables = {}
    for name in names:
        status, out, err = tc.run([slotwright, "-n", name, "Uni.afm"], cwd=workdir)
        if status != 0:
            raise RuntimeError(f"slotwright -n {name}: status {status}: {err.strip()}")
        vector = ld.read_vector(workdir / f"Uni-{name}.enc")
        tables[name] = [0 if glyph == ".notdef" else hex_name_code(glyph) for glyph in vector]
    return tables


def show(code):
    if code == 0:
        return "empty"
    name = unicodedata.name(chr(code), "")
    return f"U+{code:04X} {name}".rstrip()


def vector_codes(encoding, vectors, glyph_lists):
    """slot -> the code points that the encoding's vectors name there, and
    slot -> the glyph names, for the message."""
    codes, names = {}, {}
    slots = range(128) if encoding in SEVEN_BIT else range(256)
    for vector in vectors.values():
        for slot in slots:
            found = ld.glyph_codes(vector[slot], glyph_lists)
            if found:
                codes.setdefault(slot, set()).update(found)
            if vector[slot] != ".notdef":
                names.setdefault(slot, set()).add(vector[slot])
    return codes, names


def command_codes(encodings):
    """What the vectors say about each LaTeX command, across the encodings:
    command -> code points, from every encoding whose vectors name a glyph
    in the command's slot. It gives a meaning to the accents and symbols of
    encodings for which TeX Live ships no vector."""
    found = {}
    for defs, codes in encodings:
        for slot, commands in defs.slot_commands().items():
            for command in commands:
                found.setdefault(command, set()).update(codes.get(slot, set()))
    return found


def compare(encoding, ours, defs, unicode_maps, codes, names, by_command, borrowed):
    """The slots where our table differs from what TeX Live says, as
    slot -> (our code point, what TeX Live has there)."""
    from_latex = ld.latex_characters(defs, unicode_maps)
    commands = defs.slot_commands()
    for (accent, letter), slot in defs.composites.items():
        commands.setdefault(slot, []).append(f"{accent}{{{letter}}}")
    typed = set() if encoding in NOT_TYPED else set(range(0x21, 0x7F))
    # The slots LaTeX gives a meaning: a command, an accented letter, a
    # character of the input maps, or the ASCII character typed as itself.
    declared = set(commands) | set(defs.composites.values()) | set(defs.doubles.values()) | set(from_latex)
    declared |= typed
    differences = {}
    for slot in range(256):
        wanted = from_latex.get(slot, set()) | codes.get(slot, set())
        if slot in typed and slot not in commands:
            wanted.add(slot)  # typed as itself, and no command of its own
        if not wanted:
            for command in commands.get(slot, []):
                wanted |= by_command.get(command, set())
        if not wanted and slot < 0x80 and slot not in declared - typed:
            wanted |= borrowed.get(slot, set())
        code = ours[slot]
        if code == 0 and slot not in declared:
            continue  # a vector's extra in a slot that the encoding leaves free
        if wanted:
            if code != 0 and any(ld.same_character(code, w) for w in wanted):
                continue
            said = ", ".join(show(w) for w in sorted(wanted))
        elif slot in commands:
            # LaTeX puts a command here, yet no file gives it a code point.
            said = "\\" + ", \\".join(sorted(commands[slot])) + " with no code point in any file"
        else:
            said = "nothing"
        if slot in names:
            said += " (glyphs " + ", ".join(sorted(names[slot])) + ")"
        differences[slot] = (code, said)
    return differences


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--slotwright", required=True)
    parser.add_argument("--work", required=True)
    arguments = parser.parse_args()
    failures = tc.Failures("LaTeX's encoding definitions")

    names = list(ENCODINGS)
    missing = []
    glyph_list = ld.kpsewhich("glyphtounicode.tex")
    if glyph_list is None:
        missing.append("glyphtounicode.tex (Debian package texlive-base)")
    definition_files = {}
    for name in names:
        def_name, package, vector_names = ENCODINGS[name]
        definition_files[name] = ld.kpsewhich(def_name)
        if definition_files[name] is None:
            missing.append(f"{def_name} (Debian package {package})")
        for vector_name in vector_names:
            if ld.kpsewhich(vector_name) is None:
                missing.append(f"{vector_name} (one of the Debian packages {VECTOR_PACKAGES})")
    if missing:
        print("skipped, missing: " + "; ".join(missing))
        return tc.SKIP_STATUS

    map_files = [p for p in (ld.kpsewhich(m) for m in UNICODE_MAPS) if p is not None]
    unicode_maps = ld.read_unicode_maps(map_files)
    glyph_lists = ld.read_glyph_lists(glyph_list, ld.kpsewhich("glyphlist.txt"))
    failures.note(f"{len(unicode_maps)} characters in {len(map_files)} Unicode maps, "
                  f"{len(glyph_lists)} glyph names in {glyph_list.name} and glyphlist.txt")

    workdir = tc.fresh_directory(Path(arguments.work) / "latex-definitions")
    tables = our_tables(os.path.abspath(arguments.slotwright), workdir, names)

    read = {}
    for name in names:
        _, _, vector_names = ENCODINGS[name]
        defs = ld.read_definitions(definition_files[name], name)
        vectors = {}
        for vector_name in vector_names:
            path = ld.kpsewhich(vector_name)
            vectors[vector_name] = ld.read_vector(path)
            failures.check(len(vectors[vector_name]) == 256, f"{path}: {len(vectors[vector_name])} names, not 256")
        read[name] = (defs, vectors) + vector_codes(name, vectors, glyph_lists)
    by_command = command_codes([(defs, codes) for defs, _, codes, _ in read.values()])

    for name in names:
        defs, vectors, codes, glyph_names = read[name]
        borrowed = read[BORROWED[name]][2] if name in BORROWED else {}
        differences = compare(name, tables[name], defs, unicode_maps, codes, glyph_names, by_command, borrowed)
        listed = {slot: entry for (enc, slot), entry in KEPT.items() if enc == name}
        for slot, (code, said) in sorted(differences.items()):
            if slot in listed and listed[slot][0] == code:
                failures.note(f"{name} {slot:#04x}: {show(code)} where TeX Live has {said}: kept, {listed[slot][1]}")
                continue
            failures.check(False, f"{name} slot {slot:#04x} holds {show(code)}; TeX Live has {said}")
        for slot, (code, reason) in sorted(listed.items()):
            failures.check(slot in differences, f"{name} slot {slot:#04x} is listed as kept ({reason}) "
                           f"but agrees with TeX Live now: take it off the list")
        failures.note(f"{name}: {len(defs.symbols)} symbols, {len(defs.accents)} accents, "
                      f"{len(defs.composites) + len(defs.doubles)} composites in "
                      f"{', '.join(Path(f).name for f in defs.files)}; vectors {', '.join(vectors) or 'none'}; "
                      f"{256 - len(differences)} slots agree, {len(differences)} differ")
    return failures.exit_status()


if __name__ == "__main__":
    sys.exit(main())
