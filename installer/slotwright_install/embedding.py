"""Which form of each TrueType font the installed pdfTeX embeds.

pdfTeX up to 1.40.24 (TeX Live 2022) stops on a TrueType font whose OS/2
table is newer than version 3; from 1.40.25 (TeX Live 2023) on it reads
versions up to 5. The installed pdfTeX's version is read from `pdftex
--version` ("pdfTeX 3.141592653-2.6-1.40.24 ..."); where no pdfTeX answers,
or its version cannot be read, the fonts are installed as a pdfTeX that
reads up to version 3 needs them: the copy os2.py makes embeds in every
pdfTeX, so that guess can make no PDF fail.

A font whose version is newer than the pdfTeX reads is installed as that
copy (its version field says 3, its checksums made true: the same font
gives the same bytes); the manifest and the summary say which font it is a
copy of and what its own version is.
"""

import re
import shutil
import subprocess
from dataclasses import dataclass
from functools import lru_cache

from . import os2
from .fonts import FontReading, read_font_file
from .names import font_file_name, printable
from .status import BAD_FONT, InstallError

# The first pdfTeX that embeds OS/2 tables of versions 4 and 5.
READS_VERSION_5_FROM = (1, 40, 25)
NEWEST_OS2_VERSION = 5


@dataclass(frozen=True)
class PdftexReading:
    """What the installed pdfTeX embeds: the newest OS/2 version, and the
    pdfTeX it was found of ("pdfTeX 1.40.24", or why it is guessed)."""
    newest_os2_version: int
    pdftex: str


def newest_os2_for(version_text):
    """The PdftexReading of the first line of `pdftex --version`; None
    where it names no pdfTeX version."""
    match = re.search(r"pdfTeX\s+\S*?-(\d+)\.(\d+)\.(\d+)", version_text or "")
    if match is None:
        return None
    version = tuple(int(part) for part in match.groups())
    newest = NEWEST_OS2_VERSION if version >= READS_VERSION_5_FROM else os2.PDFTEX_NEWEST_OS2_VERSION
    return PdftexReading(newest, "pdfTeX " + ".".join(match.groups()))


@lru_cache(maxsize=None)
def installed_pdftex():
    """The PdftexReading of the pdfTeX on PATH (pdftex, else pdflatex)."""
    for program in ("pdftex", "pdflatex"):
        if shutil.which(program) is None:
            continue
        try:
            result = subprocess.run([program, "--version"], stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                    stderr=subprocess.DEVNULL, timeout=60)
        except (OSError, subprocess.TimeoutExpired):
            continue
        reading = newest_os2_for(result.stdout.decode("utf-8", "replace").split("\n", 1)[0])
        if reading is not None:
            return reading
    return PdftexReading(os2.PDFTEX_NEWEST_OS2_VERSION, "a pdfTeX whose version is not found")


def plan_pdftex_forms(family, reading=None):
    """Sets member.os2_patched to the font's own OS/2 version for every
    TrueType member the pdfTeX would not embed, before any font is
    converted (the processes that convert them inherit it)."""
    for member in family.members:
        member.os2_patched = None
        if member.kind != "truetype" or member.font_path is None:
            continue
        reading = reading or installed_pdftex()
        with FontReading(member.font_path):
            data = read_font_file(member.font_path)
        try:
            versions = os2.os2_versions(data)
        except os2.Os2Error as error:
            raise InstallError(BAD_FONT, f"{printable(member.font_path)}: {error}") from None
        newer = [v for v in versions if v is not None and v > reading.newest_os2_version]
        if newer:
            member.os2_patched = max(newer)
            member.os2_pdftex = reading.pdftex


def pdftex_form(member, data):
    """The bytes of the member's font file as the tree holds them."""
    if not member.os2_patched:
        return data
    try:
        return os2.embeddable_by_pdftex(data)
    except os2.Os2Error as error:
        raise InstallError(BAD_FONT, f"{printable(member.font_path)}: {error}") from None


def patched_lines(family, dry_run=False):
    """One line for each font installed as a patched copy."""
    lines = []
    for member in family.members:
        version = member.os2_patched
        if version:
            lines.append(f"  {member.label}: OS/2 version {version}, which {member.os2_pdftex} does not embed: "
                         f"{font_file_name(member)} {'would be' if dry_run else 'is'} installed as a copy whose "
                         f"version field says {os2.PDFTEX_NEWEST_OS2_VERSION} (the fields pdfTeX reads are the same)")
    return lines


def os2_hint(log_text):
    """What a pdfTeX log that stops at a font's OS/2 version means, as a
    line for the message; none for any other log."""
    if "unknown version of OS/2 table" not in log_text:
        return []
    reading = installed_pdftex()
    return [f"hint: the pdfTeX that ran does not embed the OS/2 version of a TrueType font, which by "
            f"`pdftex --version` ({reading.pdftex}) it was taken to embed (versions up to "
            f"{reading.newest_os2_version}), so the font file was taken as it is"]


def manifest_entry(member, directory):
    """What the manifest records of a patched copy: the installed file (in
    the tree) and the font's own OS/2 version; None for a font installed
    as it is."""
    version = member.os2_patched
    if not version:
        return None
    return {"file": f"{directory}/{font_file_name(member)}", "of": str(member.font_path.absolute()),
            "os2_version": version, "os2_version_written": os2.PDFTEX_NEWEST_OS2_VERSION}
