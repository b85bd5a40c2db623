#!/usr/bin/env python3
"""The names the coverage report gives the characters a font lacks, against
an independent copy of the Adobe Glyph List For New Fonts: fontTools'
(Debian package python3-fonttools). For a font with a single glyph, every
slot of every encoding that the table fills is listed as missing, and each
must be named as AGLFN names its character, or uniXXXX (uXXXXX beyond
U+FFFF) where AGLFN has no name for it.

Usage: coverage_names_test.py --slotwright PATH --work DIR
Exits 77 (skipped) when no Python on this machine imports fontTools.
"""

import argparse
import os
import shutil
import subprocess
import sys
from pathlib import Path

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, str(Path(__file__).resolve().parent))
import texchecks as tc  # noqa: E402

GOLDEN = Path(__file__).resolve().parent.parent / "data" / "golden" / "enc"
READ_AGLFN = "from fontTools import agl; print(agl._aglfnText)"


def aglfn_text():
    """fontTools' copy of AGLFN, from a Python that imports fontTools; None
    when none does."""
    for python in dict.fromkeys([sys.executable, "/usr/bin/python3", shutil.which("python3") or ""]):
        if not python:
            continue
        result = subprocess.run([python, "-c", READ_AGLFN], capture_output=True, text=True)
        if result.returncode == 0:
            return result.stdout
    return None


def aglfn_names(text):
    """Code point -> AGLFN glyph name."""
    names = {}
    for line in text.splitlines():
        if line.startswith("#") or not line.strip():
            continue
        code, name, _ = line.split(";")
        names.setdefault(int(code, 16), name)
    return names


def expected_name(code, aglfn):
    if code in aglfn:
        return aglfn[code]
    return f"uni{code:04X}" if code <= 0xFFFF else f"u{code:05X}"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--slotwright", required=True)
    parser.add_argument("--work", required=True)
    arguments = parser.parse_args()
    text = aglfn_text()
    if text is None:
        print("skipped, missing: a Python that imports fontTools (Debian package python3-fonttools)")
        return tc.SKIP_STATUS
    aglfn = aglfn_names(text)
    failures = tc.Failures("coverage report names")
    failures.check(len(aglfn) == 586, f"fontTools' AGLFN has {len(aglfn)} characters, not 586")
    work = tc.fresh_directory(arguments.work)
    (work / "One.afm").write_text("StartFontMetrics 2.0\nFontName One\nStartCharMetrics 1\n"
                                  "C 32 ; WX 250 ; N space ; B 0 0 0 0 ;\nEndCharMetrics\nEndFontMetrics\n",
                                  encoding="latin-1")
    encodings = sorted(path.stem for path in GOLDEN.glob("*.enc"))
    failures.check(len(encodings) == 29, f"{len(encodings)} golden encodings, not 29")
    named = {}
    slotwright = os.path.abspath(arguments.slotwright)
    for encoding in encodings:
        status, out, err = tc.run([slotwright, "One.afm", "-n", encoding, "--coverage=tsv"], cwd=work)
        if not failures.check(status == 0 and not err, f"-n {encoding} --coverage=tsv: status {status} {err}"):
            continue
        for line in out.splitlines()[3:]:
            slot, code, name, source, *_ = line.split("\t")
            value = int(code[2:], 16)
            want = expected_name(value, aglfn)
            failures.check(name == want, f"{encoding} {slot} {code}: named {name}, AGLFN says {want}")
            named[value] = name
    by_aglfn = sum(1 for code in named if code in aglfn)
    failures.note(f"{len(named)} characters named in the reports, {by_aglfn} of them by AGLFN")
    return failures.exit_status()


if __name__ == "__main__":
    sys.exit(main())
