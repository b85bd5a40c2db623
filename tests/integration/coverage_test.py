#!/usr/bin/env python3
"""The coverage report on real fonts: for every URW font and every one of
the 29 encodings, the report's empty count equals the /.notdef lines among
the slots the table fills in the file -n writes (the reviewed golden files
say which slots a table fills); and --output-directory leaves the fonts'
own directory untouched."""

import argparse
import sys
from pathlib import Path

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, str(Path(__file__).resolve().parent))
import texchecks as tc  # noqa: E402

GOLDEN = Path(__file__).resolve().parent.parent / "data" / "golden" / "enc"
FONTS = ["NimbusRoman-Regular", "NimbusSans-Bold", "C059-Italic", "URWGothic-Book", "StandardSymbolsPS", "D050000L"]


def slot_lines(text):
    lines = [line for line in text.splitlines() if not line.startswith("% LIGKERN")]
    return lines[1:257]


def filled_slots(encoding):
    """The slots the table fills: those the golden file of a font with every
    glyph of the Basic Multilingual Plane fills."""
    lines = slot_lines((GOLDEN / f"{encoding}.enc").read_text(encoding="latin-1"))
    return [slot for slot, line in enumerate(lines) if line != "/.notdef"]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--slotwright", required=True)
    parser.add_argument("--work", required=True)
    arguments = parser.parse_args()
    afms = [tc.AFM_DIR / f"{font}.afm" for font in FONTS]
    missing = tc.missing_prerequisites(afms)
    if missing:
        print("skipped, missing: " + "; ".join(missing))
        return tc.SKIP_STATUS
    failures = tc.Failures("coverage")
    work = tc.fresh_directory(arguments.work)
    before = sorted(p.name for p in tc.AFM_DIR.iterdir())
    for afm in afms:
        status, out, err = tc.run([arguments.slotwright, str(afm), "--coverage=tsv"], cwd=work)
        if not failures.check(status == 0 and not err, f"{afm.name} --coverage=tsv: status {status}, {err.strip()}"):
            continue
        rows = [line.split("\t") for line in out.splitlines()]
        failures.check(rows[0] == ["encoding", "slots", "font", "lookalike", "empty"], f"{afm.name}: header {rows[0]}")
        for encoding, slots, own, lookalike, empty in rows[1:]:
            filled = filled_slots(encoding)
            failures.check(int(slots) == len(filled), f"{afm.name} {encoding}: {slots} slots, the table fills {len(filled)}")
            failures.check(int(own) + int(lookalike) + int(empty) == int(slots), f"{afm.name} {encoding}: counts {rows}")
            # The fonts stay where they are: outputs go to the work directory.
            status, _, err = tc.run([arguments.slotwright, str(afm), "-n", encoding, "--output-directory", str(work)],
                                    cwd=work)
            written = work / f"{afm.stem}-{encoding}.enc"
            if not failures.check(status == 0 and written.is_file(), f"{afm.name} -n {encoding}: status {status} {err}"):
                continue
            lines = slot_lines(written.read_text(encoding="latin-1"))
            notdef = sum(1 for slot in filled if lines[slot] == "/.notdef")
            failures.check(notdef == int(empty),
                           f"{afm.name} {encoding}: the report says {empty} empty, the file has {notdef} /.notdef")
        failures.note(f"{afm.name}: {len(rows) - 1} encodings agree with their files")
    failures.check(sorted(p.name for p in tc.AFM_DIR.iterdir()) == before,
                   f"something was written into {tc.AFM_DIR}")
    return failures.exit_status()


if __name__ == "__main__":
    sys.exit(main())
