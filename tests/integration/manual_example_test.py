#!/usr/bin/env python3
"""The EB Garamond example of slotwright-install's manual page, run as
written: the command read from the page (groff escapes undone) is run by
bash with slotwright-install on the PATH, must end with status 0, and the
page's document must compile with pdfLaTeX against the tree it wrote, set
in the installed EB Garamond, embedded. Then the same command once more in a
directory that also holds fonts of other families, as Debian's
fonts-ebgaramond-extra puts beside the family (stood in for by FreeSerif
under its file names when that package is not installed): naming the fonts
keeps the example one family.

Usage: manual_example_test.py --installer PATH --slotwright PATH --work DIR
Exits 77 (skipped) when a TeX tool or a font is missing.
"""

import argparse
import os
import re
import shutil
import sys
from pathlib import Path

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, str(Path(__file__).resolve().parent))
import texchecks as tc  # noqa: E402

MANUAL = Path(__file__).resolve().parents[2] / "man" / "slotwright-install.1"
EBG = "/usr/share/fonts/opentype/ebgaramond"
TOOLS = {"bash": "bash", "pdflatex": "texlive-latex-base", "afm2tfm": "texlive-binaries",
         "vptovf": "texlive-binaries", "cfftot1": "lcdf-typetools", "t1rawafm": "lcdf-typetools",
         "kpsewhich": "texlive-binaries", "pdffonts": "poppler-utils"}
# What fonts-ebgaramond-extra adds to the directory, other families all.
EXTRA_NAMES = ("EBGaramond-Initials.otf", "EBGaramond-InitialsF1.otf", "EBGaramond12-AllSC.otf",
               "EBGaramondSC08-Regular.otf", "EBGaramondSC12-Regular.otf")
STAND_IN = Path("/usr/share/fonts/opentype/freefont/FreeSerif.otf")


def unescape(groff):
    return groff.replace("\\-", "-").replace("\\e", "\\")


def example_blocks(page, caption_start):
    """The lines of the first no-fill block after the paragraph that begins so."""
    at = page.index(caption_start)
    block = re.search(r"^\.nf\n(.*?)^\.fi$", page[at:], re.S | re.M)
    return unescape(block.group(1))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--installer", required=True)
    parser.add_argument("--slotwright", required=True)
    parser.add_argument("--work", required=True)
    arguments = parser.parse_args()
    missing = [f"{tool} (Debian package {package})" for tool, package in TOOLS.items() if shutil.which(tool) is None]
    if not Path(EBG, "EBGaramond12-Regular.otf").is_file():
        missing.append(f"{EBG} (Debian package fonts-ebgaramond)")
    if missing:
        print("skipped: missing " + "; ".join(missing))
        return tc.SKIP_STATUS

    page = MANUAL.read_text(encoding="utf-8")
    command = example_blocks(page, "EB Garamond (fonts\\-ebgaramond")
    document = example_blocks(page, "The document:")
    failures = tc.Failures("manual example: EB Garamond")
    failures.note(f"the example: {command.strip()}")

    work = tc.fresh_directory(arguments.work)
    bin_dir = work / "bin"
    bin_dir.mkdir()
    (bin_dir / "slotwright-install").symlink_to(Path(arguments.installer).resolve())
    env = {"PATH": f"{bin_dir}{os.pathsep}{os.environ.get('PATH', '')}",
           "SLOTWRIGHT": str(Path(arguments.slotwright).resolve())}

    # As written, in an empty directory.
    here = work / "as-written"
    here.mkdir()
    status, out, err = tc.run(["bash", "-e", "-c", command], here, env)
    failures.check(status == 0, f"the example ends with status {status}: {err.strip()}")
    (here / "doc.tex").write_text(document, encoding="utf-8")
    status, out, err = tc.run(["pdflatex", "-interaction=nonstopmode", "-halt-on-error", "doc.tex"], here,
                              {"TEXMFHOME": str(here / "texmf")})
    failures.check(status == 0 and (here / "doc.pdf").is_file(),
                   f"pdflatex fails on the page's document (status {status}): {out[-600:]}")
    if (here / "doc.pdf").is_file():
        fonts = tc.pdf_fonts(here / "doc.pdf")
        failures.check([f["name"].split("+")[-1] for f in fonts] == ["EBGaramond12-Regular"]
                       and fonts[0]["embedded"] == "yes", f"the document's fonts: {fonts}")

    # Beside other families' fonts in the directory.
    crowded = work / "ebgaramond"
    crowded.mkdir()
    for font in Path(EBG).glob("*.otf"):
        (crowded / font.name).symlink_to(font)
    for name in EXTRA_NAMES:
        if not (crowded / name).exists() and STAND_IN.is_file():
            (crowded / name).symlink_to(STAND_IN)
    others = [name for name in EXTRA_NAMES if (crowded / name).exists()]
    if others:
        there = work / "beside-other-families"
        there.mkdir()
        status, out, err = tc.run(["bash", "-e", "-c", command.replace(EBG, str(crowded))], there, env)
        failures.check(status == 0, f"beside {', '.join(others)} the example ends with status {status}: "
                                    f"{err.strip()}")
        failures.check("family ebgaramond (EB Garamond), 5 fonts:" in out, f"the family installed: {out[:300]}")
    else:
        failures.note(f"no stand-in for fonts-ebgaramond-extra ({STAND_IN} is missing): that part is left out")
    return failures.exit_status()


if __name__ == "__main__":
    sys.exit(main())
