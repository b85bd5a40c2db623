#!/usr/bin/env python3
"""Fixtures shared by the installer's unit tests: AFM header lines, a member
made from them, and the four Nimbus Roman members as one family."""

import sys
from pathlib import Path

sys.dont_write_bytecode = True  # nothing written into the source tree

ROOT = Path(__file__).resolve().parents[2]
TOOL = ROOT / "tools" / "slotwright-install"
sys.path.insert(0, str(ROOT / "installer"))
from slotwright_install import (  # noqa: E402
    afm as afm_files,
    family as families,
    fonts as font_reading,
    style,
)


def afm(family, full, weight="Regular", angle=0, font_name=None, fixed=False):
    """The header lines of an AFM file that the installer reads."""
    lines = ["StartFontMetrics 2.0"]
    if font_name:
        lines.append(f"FontName {font_name}")
    if full is not None:
        lines.append(f"FullName {full}")
    if family is not None:
        lines.append(f"FamilyName {family}")
    lines += [f"Weight {weight}", f"ItalicAngle {angle}", f"IsFixedPitch {'true' if fixed else 'false'}",
              "StartCharMetrics 1", "C 65 ; WX 600 ; N A ;", "EndCharMetrics", "EndFontMetrics"]
    return "\n".join(lines) + "\n"


def member(stem, afm_text, sizes=None, kind="type1"):
    facts = style.StyleFacts()
    font_reading.apply_afm_header(facts, afm_files.afm_header(afm_text))
    return families.Member(stem, facts, kind, sizes=sizes)


def nimbus_family():
    return families.form_family([
        member("NimbusRoman-Regular", afm("Nimbus Roman", "Nimbus Roman Regular", font_name="NimbusRoman-Regular")),
        member("NimbusRoman-Italic", afm("Nimbus Roman", "Nimbus Roman Italic", angle=-15, font_name="NimbusRoman-Italic")),
        member("NimbusRoman-Bold", afm("Nimbus Roman", "Nimbus Roman Bold", "Bold", font_name="NimbusRoman-Bold")),
        member("NimbusRoman-BoldItalic", afm("Nimbus Roman", "Nimbus Roman Bold Italic", "Bold", -15,
                                             font_name="NimbusRoman-BoldItalic")),
    ])


def series_shapes(family):
    return {m.stem: f"{m.series}/{m.shape}" for m in family.members}
