"""AFM files: the header, the glyph names and the kerning an install takes
from one, and the AFM afm2tfm is given."""

import re


AFM_HEADER_KEYS = ("FontName", "FullName", "FamilyName", "Weight", "ItalicAngle", "IsFixedPitch")


def afm_header(text):
    """The header fields of an AFM file that tell the font's family and style."""
    fields = {}
    for line in text.splitlines():
        if line.startswith("StartCharMetrics"):
            break
        key, _, value = line.partition(" ")
        if key in AFM_HEADER_KEYS and key not in fields:
            fields[key] = value.strip()
    return fields


def afm_glyph_names(text):
    """The glyph names of the character metrics, in file order."""
    names = []
    for line in text.splitlines():
        if line.startswith("C ") or line.startswith("CH "):
            match = re.search(r";\s*N\s+(\S+)\s*;", line + ";")
            if match:
                names.append(match.group(1))
    return names


def afm_kerning_pairs(text):
    return sum(1 for line in text.splitlines() if line.startswith("KPX "))


def afm_for_metrics(text, extra_kerning=()):
    """The AFM text afm2tfm is given: without the font's own ligature entries
    ("L next ligature" in the character metrics), so that the ligatures of the
    TeX fonts are exactly those of the encoding's "% LIGKERN" lines, whatever
    the AFM's maker chose; with the kerning pairs given added when the AFM has
    none of its own. Comment lines, which may carry a date, are left out."""
    out = []
    for line in text.splitlines():
        if line.startswith("Comment"):
            continue
        if line.startswith("C ") or line.startswith("CH "):
            fields = [f for f in line.split(";") if not (len(f.split()) == 3 and f.split()[0] == "L")]
            line = ";".join(fields)
        if line.startswith("EndFontMetrics") and extra_kerning:
            out.append("StartKernData")
            out.append(f"StartKernPairs {len(extra_kerning)}")
            out.extend(f"KPX {left} {right} {value}" for left, right, value in extra_kerning)
            out.append("EndKernPairs")
            out.append("EndKernData")
        out.append(line)
    return "\n".join(out) + "\n"
