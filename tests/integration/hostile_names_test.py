#!/usr/bin/env python3
"""Names from outside reach PostScript safely: an AFM file name with blanks,
brackets, a percent sign or UTF-8 letters gives one header name token, and a
dump of glyph names with UTF-8 letters and names longer than PostScript's
limit gives files that Ghostscript reads as 256 names each."""

import argparse
import shutil
import sys
from pathlib import Path

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, str(Path(__file__).resolve().parent))
import texchecks as tc  # noqa: E402


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--slotwright", required=True)
    parser.add_argument("--work", required=True)
    arguments = parser.parse_args()
    source = tc.AFM_DIR / "NimbusSans-Regular.afm"
    missing = tc.missing_prerequisites([source])
    if missing:
        print("skipped, missing: " + "; ".join(missing))
        return tc.SKIP_STATUS
    failures = tc.Failures("hostile names")
    work = tc.fresh_directory(arguments.work)

    # The header is built from the file name: every byte that would end the
    # name token, or start a binary token, is written as "_".
    file_name = "My Font (v2) [x]%\u00c4.afm"
    shutil.copy(source, work / file_name)
    status, out, err = tc.run([arguments.slotwright, file_name, "-n", "t1"], cwd=work)
    failures.check(status == 0 and not err, f"{file_name}: status {status}, {err.strip()}")
    enc = work / (file_name[:-4] + "-t1.enc")
    # The A with diaeresis is C3 84 in UTF-8: 0x84 becomes "_", and the lone
    # C3 reads back (as UTF-8) as a replacement character.
    header = "My_Font__v2___x__\ufffd_T1"
    tc.check_encoding_file(failures, enc, header, tc.afm_glyph_names(source))

    # Glyph names with UTF-8 letters, some holding bytes 0x80 to 0x9F, and
    # names of 127 and 128 bytes: the unsafe ones read as .notdef.
    names = [b"A", "\u00c4".encode(), "caf\u00e9".encode(), "\u00e9t\u00e9".encode(), b"k" * 127, b"k" * 128]
    afm = b"StartFontMetrics 2.0\nStartCharMetrics 6\n"
    afm += b"".join(b"C -1 ; WX 500 ; N " + name + b" ; B 0 0 0 0 ;\n" for name in names)
    (work / "U.afm").write_bytes(afm + b"EndCharMetrics\nEndFontMetrics\n")
    status, out, err = tc.run([arguments.slotwright, "U.afm", "-d", "x"], cwd=work)
    failures.check(status == 0 and not err, f"U.afm -d: status {status}, {err.strip()}")
    definitions, problems, transcript = tc.ghostscript_reading(work / "U-x0.enc")
    failures.check(not problems, f"U-x0.enc: Ghostscript: {'; '.join(problems)}")
    vector = definitions.get("Ux0")
    if failures.check(isinstance(vector, list) and len(vector) == 256, f"U-x0.enc: /Ux0 is {vector!r:.200}"):
        expected = ["A", ".notdef", "caf\u00e9", "\u00e9t\u00e9", "k" * 127, ".notdef"]
        failures.check(vector[:6] == expected, f"U-x0.enc: slots 0 to 5 read {vector[:6]}, expected {expected}")
        failures.check(vector[6:] == [".notdef"] * 250, "U-x0.enc: slots past the font are not .notdef")
    return failures.exit_status()


if __name__ == "__main__":
    sys.exit(main())
