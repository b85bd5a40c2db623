"""The LaTeX files of a family: the .fd file per encoding, the pdfTeX map
file and the .sty file."""


from .names import (
    POSTSCRIPT_NAME,
    command_letters,
    fd_file_name,
    font_file_name,
    postscript_name,
    printable,
    raw_font_name,
    shown_text,
    tex_font_name,
)
from .dates import file_version
from .status import InstallError, PROGRAM, SLOTWRIGHT_FAILED
from .tounicode import sty_lines as tounicode_sty_lines


def size_ranges_of(members, names):
    """The size part of a font shape: <-> for one font, size ranges for the
    optical sizes of one series and shape, smallest first, each up to where
    the next one's range begins."""
    if len(members) == 1:
        return f"<-> {names[0]}"
    parts = []
    for i, (member, name) in enumerate(zip(members, names)):
        low = "" if i == 0 else f"{member.sizes[1]:g}"
        high = "" if i == len(members) - 1 else f"{members[i + 1].sizes[1]:g}"
        parts.append(f"<{low}-{high}> {name}")
    return " ".join(parts)


# NFSS substitutions for shapes and series a family lacks: (wanted, then the
# ones to take in order). The bold series stand in for each other, and
# slanted and italic.
SERIES_STAND_INS = {"b": ("bx", "sb"), "bx": ("b", "sb")}
SHAPE_STAND_INS = {"sl": ("it",), "it": ("sl",)}


def fd_text(family, encoding):
    """The .fd file of one encoding: a font shape for every series and shape
    of the family, and substitutions for the usual ones it lacks."""
    shapes = family.shapes()
    # A typewriter family breaks no words.
    hyphenation = "\\hyphenchar\\font=-1" if family.fixed_pitch else ""
    display = shown_text(family.display)
    lines = [f"%% {fd_file_name(family, encoding)}: {display} in {encoding}, written by {PROGRAM}.",
             f"\\ProvidesFile{{{fd_file_name(family, encoding)}}}[{file_version(family)} {display} in {encoding} ({PROGRAM})]",
             f"\\DeclareFontFamily{{{encoding}}}{{{family.name}}}{{{hyphenation}}}"]
    for (series, shape), members in sorted(shapes.items(), key=lambda item: shape_order(item[0])):
        if all(encoding in m.stand_ins for m in members):
            # Its fonts lack the encoding's script: another shape stands in.
            target = members[0].stand_ins[encoding]
            lines.append(f"\\DeclareFontShape{{{encoding}}}{{{family.name}}}{{{series}}}{{{shape}}}"
                         f"{{<-> ssub * {family.name}/{target[0]}/{target[1]}}}{{}}")
            continue
        spec = size_ranges_of(members, [tex_font_name(m, encoding) for m in members])
        lines.append(f"\\DeclareFontShape{{{encoding}}}{{{family.name}}}{{{series}}}{{{shape}}}{{{spec}}}{{}}")
    for (series, shape), target in substitutions(shapes):
        lines.append(f"\\DeclareFontShape{{{encoding}}}{{{family.name}}}{{{series}}}{{{shape}}}"
                     f"{{<-> ssub * {family.name}/{target[0]}/{target[1]}}}{{}}")
    return "\n".join(lines) + "\n"


def shape_order(key):
    series, shape = key
    series_rank = ["ul", "el", "l", "sl", "m", "mb", "sb", "b", "bx", "eb", "ub"]
    shape_rank = ["n", "it", "sl", "sc", "scit", "scsl", "ui"]
    return (series_rank.index(series) if series in series_rank else len(series_rank), series,
            shape_rank.index(shape) if shape in shape_rank else len(shape_rank), shape)


def substitutions(shapes):
    """[((series, shape), (series, shape) standing in)] for the shapes the
    family lacks: a missing sl or it of a series by the other one, a missing
    b or bx series by the other bold one, and the regular upright shape by
    the nearest one the family has when it has none (so that the family
    works as a default)."""
    present = set(shapes)
    series_present = {s for s, _ in present}
    result = []
    for series in sorted(series_present, key=lambda s: shape_order((s, "n"))):
        for shape, stand_ins in SHAPE_STAND_INS.items():
            if (series, shape) in present:
                continue
            for other in stand_ins:
                if (series, other) in present:
                    result.append(((series, shape), (series, other)))
                    break
    declared = present | {wanted for wanted, _ in result}
    for series, stand_ins in SERIES_STAND_INS.items():
        if series in series_present:
            continue
        for other in stand_ins:
            if other in series_present:
                for s, shape in sorted(declared, key=shape_order):
                    if s == other:
                        result.append(((series, shape), (other, shape)))
                break
    if ("m", "n") not in declared | {w for w, _ in result}:
        # The nearest weight first, then the upright shape.
        regular = shape_order(("m", "n"))[0]
        nearest = min(present, key=lambda k: (abs(shape_order(k)[0] - regular), k[1] != "n", shape_order(k)))
        result.append((("m", "n"), nearest))
    return result


def map_line(member, encoding, vector_name, names=None):
    """The pdfTeX map line of one raw font: the TeX name, the PostScript name
    and re-encoding (for dvips), the encoding file and the font file, so that
    pdfTeX embeds the font re-encoded. names: (raw font, TeX font) of a
    variant of the font in the encoding, or of a copy of its raw TFM."""
    raw, tex = names or (raw_font_name(member, encoding), tex_font_name(member, encoding))
    enc, font = f"{tex}.enc", font_file_name(member)
    if member.kind == "truetype":
        return f"{raw} <{enc} <{font}"
    ps_name = postscript_name(member)
    if not POSTSCRIPT_NAME.fullmatch(vector_name):
        raise InstallError(SLOTWRIGHT_FAILED, f"{enc}: the encoding's name '{printable(vector_name)}' "
                           "is not one PostScript name")
    return f'{raw} {ps_name} " {vector_name} ReEncodeFont " <{enc} <{font}'


def map_text(family, encodings, vector_names, variants=None, copies=None):
    """The map file: a line per raw font, each copy of a raw TFM (copies:
    (member base, encoding) -> names) after its raw font's line. variants:
    member base -> encoding -> [(key, TeX name, raw name, vector name, ...)]
    of the variant fonts made, each a line after the base's."""
    lines = [f"% {family.name}.map: {shown_text(family.display)}, written by {PROGRAM}."]
    for member in sorted(family.members, key=lambda m: shape_order((m.series, m.shape)) + (m.base,)):
        for encoding in encodings:
            if encoding in member.stand_ins:
                continue
            tex = tex_font_name(member, encoding)
            for raw in [raw_font_name(member, encoding), *(copies or {}).get((member.base, encoding), ())]:
                lines.append(map_line(member, encoding, vector_names[(member.base, encoding)], (raw, tex)))
            for _, tex, raw, vector_name, _ in (variants or {}).get(member.base, {}).get(encoding, ()):
                lines.append(map_line(member, encoding, vector_name, (raw, tex)))
    return "\n".join(lines) + "\n"


def sty_text(family, encodings, ts1_number=None, variant_lines=None):
    """The package that selects the family: as the roman default, or with the
    option sf or tt as the sans-serif or typewriter default. It also loads the
    family's map file in pdfTeX and LuaTeX, replacing the same entries of an
    enabled map, so no updmap run is needed for PDF output, and turns on the
    ToUnicode maps that the .fd files give the text of (not with the option
    notounicode). variant_lines: (option lines, the family that becomes the
    default, lines at the end) of a family with variants."""
    options, default, ending = variant_lines or ((), family.name, ())
    name = family.name
    display = shown_text(family.display)
    # The package's own macros are named through \csname, so that a family
    # name with digits (c059, lmb10) is one name and redefines nothing; the
    # command for documents is made of letters and defined only when free
    # (a family named rm must not replace \rmfamily).
    command = f"{command_letters(name)}family"
    tounicode_before, tounicode_after = tounicode_sty_lines(name)
    lines = [
        f"%% {name}.sty: {display} ({', '.join(encodings)}), written by {PROGRAM}.",
        "\\NeedsTeXFormat{LaTeX2e}",
        f"\\ProvidesPackage{{{name}}}[{file_version(family)} {display} ({PROGRAM})]",
        f"\\@namedef{{{name}@role}}{{{family.role}}}",
        f"\\DeclareOption{{rm}}{{\\@namedef{{{name}@role}}{{rm}}}}",
        f"\\DeclareOption{{sf}}{{\\@namedef{{{name}@role}}{{sf}}}}",
        f"\\DeclareOption{{tt}}{{\\@namedef{{{name}@role}}{{tt}}}}",
        *options,
        *tounicode_before,
        "\\ProcessOptions\\relax",
        *tounicode_after,
        f"\\expandafter\\renewcommand\\csname\\@nameuse{{{name}@role}}default\\endcsname{{{default}}}",
        f"\\@ifundefined{{{command}}}{{\\@namedef{{{command}}}{{\\fontfamily{{{default}}}\\selectfont}}}}"
        f"{{\\PackageWarningNoLine{{{name}}}{{\\string\\{command}\\space is defined already and is left as it is}}}}",
        "\\ifdefined\\pdfmapfile",
        f"  \\ifnum\\pdfoutput>0 \\pdfmapfile{{={name}.map}}\\fi",
        "\\else\\ifdefined\\pdfextension",
        f"  \\ifnum\\outputmode>0 \\pdfextension mapfile{{={name}.map}}\\fi",
        "\\fi\\fi",
    ]
    if ts1_number is not None:
        lines += ["\\ifdefined\\DeclareEncodingSubset",
                  f"  \\DeclareEncodingSubset{{TS1}}{{{name}}}{{{ts1_number}}}",
                  "\\fi"]
    lines += ending
    lines.append("\\endinput")
    return "\n".join(lines) + "\n"
