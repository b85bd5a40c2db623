"""The date the family's LaTeX files carry (\\ProvidesPackage, \\ProvidesFile):
the same fonts give the same date, so a second run writes the same bytes.

SOURCE_DATE_EPOCH, where set, is the date (its UTC day). Else the newest
date among the family's fonts: a TrueType or OpenType font's head.modified;
a Type 1 font's %%CreationDate in its clear-text header; an AFM's "Comment
Creation Date". A font whose date cannot be read (or says a year before
1985, as a head.modified of 0 does) gives none; where no font gives one,
the files carry the installer's own date, which also never changes between
runs. LaTeX reads the date as YYYY/MM/DD.
"""

import os
import re
from datetime import date, datetime, timedelta, timezone

from .fonts import FontReading, read_font_file
from .names import printable
from .sfnt import SfntFont
from .status import FILE_VERSION, InstallError, USAGE
from .type1 import pfb_segments, type1_kind

INSTALLER_DATE, FILE_VERSION_NUMBER = FILE_VERSION.split(" ", 1)
HEAD_EPOCH = datetime(1904, 1, 1, tzinfo=timezone.utc)
EARLIEST_YEAR, LATEST_YEAR = 1985, 9999
# The clear-text header of a Type 1 font ends long before this.
TYPE1_HEADER = 4096
MONTHS = {name: number for number, name in enumerate(
    ("jan", "feb", "mar", "apr", "may", "jun", "jul", "aug", "sep", "oct", "nov", "dec"), 1)}


def latex_date(day):
    return f"{day.year:04d}/{day.month:02d}/{day.day:02d}"


def _plausible(day):
    return day if day is not None and EARLIEST_YEAR <= day.year <= LATEST_YEAR else None


def epoch_date(environ=None):
    """The UTC day of SOURCE_DATE_EPOCH; None where it is unset or empty."""
    value = (environ if environ is not None else os.environ).get("SOURCE_DATE_EPOCH")
    if value is None or value == "":
        return None
    if not re.fullmatch(r"[0-9]{1,15}", value):
        raise InstallError(USAGE, f"SOURCE_DATE_EPOCH is '{printable(value, 40)}', not a number of seconds since "
                           "1970-01-01 UTC: set it to one, or unset it")
    try:
        day = (datetime(1970, 1, 1, tzinfo=timezone.utc) + timedelta(seconds=int(value))).date()
    except OverflowError:
        day = None
    if day is None or day.year > LATEST_YEAR:
        raise InstallError(USAGE, f"SOURCE_DATE_EPOCH {value} is after the year {LATEST_YEAR}, which a LaTeX date "
                           "cannot carry")
    return day


def head_date(seconds):
    """The day of a head table's date (seconds since 1904-01-01 UTC)."""
    if not isinstance(seconds, int) or seconds <= 0:
        return None
    try:
        return _plausible((HEAD_EPOCH + timedelta(seconds=seconds)).date())
    except OverflowError:
        return None


def text_date(text):
    """The day a font's date text names: 2017-05-17, 2017/05/17, 5/17/2017,
    "Wed May 17 2017", "Fri Jan 21 13:23:06 2011", "17 May 2017"; None
    where it names none."""
    text = text or ""
    found = None
    match = re.search(r"\b(\d{4})[-/.](\d{1,2})[-/.](\d{1,2})\b", text)
    if match:
        found = (int(match[1]), int(match[2]), int(match[3]))
    elif (match := re.search(r"\b(\d{1,2})/(\d{1,2})/(\d{4})\b", text)):
        found = (int(match[3]), int(match[1]), int(match[2]))
    else:
        month = re.search(r"\b(jan|feb|mar|apr|may|jun|jul|aug|sep|oct|nov|dec)(?:uary|ruary|ch|il|e|y|ust|t|tember"
                          r"|ober|ember)?\b\.?", text, re.IGNORECASE)
        year = re.search(r"\b(\d{4})\b", text)
        if month and year:
            rest = text[:year.start()] + " " + text[year.end():]
            # The day: the number beside the month's name, before or after it.
            after = re.match(r"\s*(\d{1,2})\b", rest[month.end():]) if month.end() <= year.start() else None
            before = re.search(r"\b(\d{1,2})\s*$", text[:month.start()])
            day = after or before
            if day:
                found = (int(year[1]), MONTHS[month[1].lower()], int(day[1]))
    if found is None:
        return None
    try:
        return _plausible(date(*found))
    except ValueError:
        return None


def type1_date(data):
    """The day of a Type 1 font's %%CreationDate."""
    if type1_kind(data[:65536]) == "pfb":
        segments = pfb_segments(data)
        data = segments[0][1] if segments else b""
    # Lines may end in a carriage return alone.
    header = bytes(data[:TYPE1_HEADER]).decode("latin-1").replace("\r", "\n")
    match = re.search(r"^%%CreationDate:[ \t]*(.*)$", header, re.MULTILINE)
    return text_date(match[1]) if match else None


def afm_date(text):
    """The day of an AFM's "Comment Creation Date"."""
    text = (text or "").replace("\r", "\n")
    match = re.search(r"^Comment\s+Creation\s*Date:?\s*(.*)$", text, re.MULTILINE | re.IGNORECASE)
    return text_date(match[1]) if match else None


def member_date(member):
    """The day a member's font gives, None where it gives none."""
    day = None
    if member.font_path is not None:
        with FontReading(member.font_path):
            data = read_font_file(member.font_path)
            if member.kind in ("truetype", "cff"):
                day = head_date(SfntFont(data).modified())
            else:
                day = type1_date(data)
    if day is None and member.afm_path is not None:
        with FontReading(member.afm_path):
            day = afm_date(read_font_file(member.afm_path).decode("latin-1"))
    return day


def family_date(family, environ=None):
    """The date of the family's LaTeX files, as LaTeX writes it."""
    day = epoch_date(environ)
    if day is None:
        days = [d for d in (member_date(m) for m in family.members) if d is not None]
        if not days:
            return INSTALLER_DATE
        day = max(days)
    return latex_date(day)


def file_version(family):
    """The version text of a \\Provides line: the family's date and the
    installer's version number."""
    return f"{family.date or INSTALLER_DATE} {FILE_VERSION_NUMBER}"
