#!/usr/bin/env python3
"""Unit tests of slotwright-install's install sequence, run whole on the
sample font of examples/ in four styles (metrics only, so no font file is
needed): the fonts converted in
several processes give the tree and the lines of one process, a failure in
one of them is the install's failure, and a reader that closes standard
output ends only the printing.

Run: python3 -m unittest test_install  (in this directory)
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

sys.dont_write_bytecode = True  # nothing written into the source tree

ROOT = Path(__file__).resolve().parents[2]
TOOL = ROOT / "tools" / "slotwright-install"
SAMPLE = ROOT / "examples" / "Quillon-Regular.afm"
sys.path.insert(0, str(ROOT / "installer"))
from slotwright_install import status as statuses  # noqa: E402

STYLES = {"Regular": ("Regular", 0), "Italic": ("Regular", -12), "Bold": ("Bold", 0), "BoldItalic": ("Bold", -12)}
TOOLS = ("kpsewhich",)


def write_family(folder):
    """The sample in four styles; the paths of the AFM files."""
    text = SAMPLE.read_text(encoding="latin-1")
    paths = []
    for style, (weight, angle) in STYLES.items():
        path = folder / f"Quillon-{style}.afm"
        path.write_text(text.replace("FontName Quillon-Regular", f"FontName Quillon-{style}")
                        .replace("FullName Quillon Regular", f"FullName Quillon {style}")
                        .replace("Weight Regular", f"Weight {weight}")
                        .replace("ItalicAngle 0", f"ItalicAngle {angle}"), encoding="latin-1")
        paths.append(path.name)
    return paths


def files_of(tree):
    return {str(p.relative_to(tree)): p.read_bytes() for p in sorted(Path(tree).rglob("*")) if p.is_file()}


def environment(extra=None):
    env = dict(os.environ)
    env.update(extra or {})
    return env


@unittest.skipIf([t for t in TOOLS if shutil.which(t) is None] or not os.environ.get("SLOTWRIGHT"),
                 "needs kpsewhich (texlive-binaries) and SLOTWRIGHT")
class InstallTest(unittest.TestCase):
    def setUp(self):
        self.folder = Path(tempfile.mkdtemp())
        self.addCleanup(shutil.rmtree, self.folder)
        self.fonts = write_family(self.folder)

    def install(self, arguments, env=None):
        result = subprocess.run([sys.executable, str(TOOL)] + arguments, cwd=self.folder, env=environment(env),
                                capture_output=True, text=True, timeout=300)
        return result.returncode, result.stdout, result.stderr

    def test_processes_give_the_tree_and_lines_of_one(self):
        outcomes = {}
        for jobs in ("1", "3", "8"):
            status, out, err = self.install(["-j", jobs, "-e", "T1,OT1", "--texmf", f"tree{jobs}"] + self.fonts)
            self.assertEqual((status, err), (0, ""), jobs)
            outcomes[jobs] = (files_of(self.folder / f"tree{jobs}"), out.replace(f"tree{jobs}", "TREE"))
        # .enc, raw and virtual TFM, .vf per font and encoding (T1 brings TS1); in T1 a copy of the raw TFM
        # per font (its "less" also fills the slot of the guillemet); map, manifest, .fd per encoding, .sty
        self.assertEqual(len(outcomes["1"][0]), 12 + 24 + 4 + 12 + 1 + 1 + 3 + 1, sorted(outcomes["1"][0]))
        for jobs in ("3", "8"):
            self.assertEqual(sorted(outcomes[jobs][0]), sorted(outcomes["1"][0]))
            self.assertEqual(outcomes[jobs], outcomes["1"], jobs)
        lines = outcomes["1"][1].splitlines()
        converted = [line.split()[0:2] for line in lines if "kerning pairs ->" in line]
        self.assertEqual(converted, [[f"Quillon-{style}", encoding] for style in ("Regular", "Italic", "Bold",
                                                                                  "BoldItalic")
                                     for encoding in ("T1", "TS1", "OT1")])

    def test_a_failure_in_one_process_is_the_installs(self):
        # An advance of 20 em, which no TFM file holds, in one of four fonts.
        bold = self.folder / "Quillon-Bold.afm"
        lines = bold.read_text(encoding="latin-1").splitlines()
        first = next(i for i, line in enumerate(lines) if line.startswith("C ") and " N A ;" in line)
        lines[first] = re.sub(r"WX \d+", "WX 20000", lines[first])
        bold.write_text("\n".join(lines) + "\n", encoding="latin-1")
        status, out, err = self.install(["-j", "4", "-e", "T1"] + self.fonts)
        self.assertEqual(status, statuses.TEX_FONT_FAILED, err)
        self.assertEqual(err, "slotwright-install: Quillon-Bold: glyph A: its advance width of 20000 units is 16 em "
                         "or more, beyond what a TFM file holds (in T1)\n")
        self.assertFalse((self.folder / "texmf").exists())

    def test_a_process_killed_is_named(self):
        self.maxDiff = None
        # slotwright, making the bold font's encoding file, kills the process
        # converting that font, as the kernel's out-of-memory killer would.
        slotwright = environment(None)["SLOTWRIGHT"]
        killing = self.folder / "killing-slotwright"
        killing.write_text("#!/bin/sh\n"
                           'case "$*" in *Quillon-Bold*-n*) kill -KILL $PPID; sleep 5;; esac\n'
                           f'exec "{slotwright}" "$@"\n')
        killing.chmod(0o755)
        status, out, err = self.install(["-j", "2", "-e", "T1"] + self.fonts, {"SLOTWRIGHT": str(killing)})
        self.assertEqual((status, err), (statuses.OUT_OF_RESOURCES,
                                         "slotwright-install: the process converting Quillon-Bold was ended by "
                                         "SIGKILL before it had converted the font\n"))
        self.assertFalse((self.folder / "texmf").exists())

    def test_zero_processes_is_a_usage_error(self):
        status, out, err = self.install(["-j", "0", "-e", "T1"] + self.fonts)
        self.assertEqual(status, statuses.USAGE)
        self.assertEqual(err, "slotwright-install: -j 0: the number of processes is at least 1\n")

    def test_a_closed_standard_output_ends_only_the_printing(self):
        status, full, err = self.install(["-e", "T1", "--texmf", "whole"] + self.fonts)
        self.assertEqual((status, err), (0, ""))
        process = subprocess.Popen([sys.executable, str(TOOL), "-e", "T1", "--texmf", "piped"] + self.fonts,
                                   cwd=self.folder, env=environment(), stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        first = [process.stdout.readline(), process.stdout.readline()]
        process.stdout.close()   # as head -2 does
        err = process.stderr.read()
        process.stderr.close()
        status = process.wait(timeout=300)
        self.assertEqual((status, err), (0, b""))
        self.assertEqual(b"".join(first).decode(), "".join(full.splitlines(keepends=True)[:2]))
        self.assertEqual(files_of(self.folder / "piped"), files_of(self.folder / "whole"))


if __name__ == "__main__":
    unittest.main()
