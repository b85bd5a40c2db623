#!/usr/bin/env python3
"""The programs started ahead for a family's fonts (fontruns.py): a family
of many fonts has a few fonts' glyph metrics runs going at a time, each
font's rows are its own, the early coverage reports are those slotwright
gives, a PFB conversion that fails is said when it is waited for, and what
still runs when the install stops is ended.

Run: python3 -m unittest test_fontruns  (in this directory); SLOTWRIGHT
names the program.
"""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

sys.dont_write_bytecode = True
ROOT = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "installer"))

from slotwright_install import fontruns  # noqa: E402
from slotwright_install.family import Member  # noqa: E402
from slotwright_install.program import coverage_report, parse_glyph_metrics  # noqa: E402
from slotwright_install.status import FONT_TOOL_FAILED, InstallError  # noqa: E402
from slotwright_install.style import StyleFacts  # noqa: E402

SLOTWRIGHT = os.environ.get("SLOTWRIGHT") or str(ROOT / "build" / "slotwright")
FONTS = ROOT / "tests" / "data" / "fonts"


def link_input(member, where):
    """The font as slotwright reads it, a link named after the member (as
    the installer's slotwright_input makes it)."""
    link = where / f"{member.base}{member.font_path.suffix}"
    if not link.is_symlink():
        link.symlink_to(member.font_path)
    return link.name


@unittest.skipUnless(Path(SLOTWRIGHT).is_file(), "no slotwright built")
class FontRunsTest(unittest.TestCase):
    def setUp(self):
        self.work = Path(tempfile.mkdtemp(prefix="fontruns-"))
        self.addCleanup(shutil.rmtree, self.work, True)

    def members(self, count, font="TinyCurves.ttf", kind="truetype"):
        return [Member(stem=f"F{i}", facts=StyleFacts(), kind=kind, font_path=FONTS / font, base=f"f{i}")
                for i in range(count)]

    def test_many_fonts_a_few_at_a_time_each_its_own_rows(self):
        # Every other font is another file, so that rows given to the wrong
        # font would show.
        members = self.members(40)
        for member in members[1::2]:
            member.font_path = FONTS / "TinyNamed.ttf"
        runs = fontruns.FontRuns(SLOTWRIGHT, self.work, members, link_input)
        self.addCleanup(runs.end_all)
        expected = {font: [row.name for row in parse_glyph_metrics(subprocess.run(
            [SLOTWRIGHT, str(FONTS / font), "--glyph-metrics"], stdout=subprocess.PIPE, text=True, check=True).stdout)]
            for font in ("TinyCurves.ttf", "TinyNamed.ttf")}
        self.assertEqual(len(runs.metrics_runs), fontruns.AHEAD)
        for member in members:
            rows = runs.glyph_rows(member)
            self.assertLessEqual(len(runs.metrics_runs), fontruns.AHEAD)
            self.assertEqual(rows.names, expected[member.font_path.name], member.stem)
            self.assertEqual([row.name for row in rows], rows.names, member.stem)
        self.assertEqual(runs.metrics_runs, {})
        # The first fonts' coverage reports were started ahead, the others not.
        for i, member in enumerate(members):
            rows = runs.coverage_rows(member)
            if i < fontruns.EARLY_COVERAGE:
                self.assertEqual(rows, coverage_report(SLOTWRIGHT, link_input(member, self.work / member.base),
                                                       self.work / member.base, member.label))
            else:
                self.assertIsNone(rows)

    def test_a_failed_pfb_conversion_is_said_when_waited_for(self):
        # Not a CFF font: cfftot1 fails on it.
        members = self.members(3, font="TinyCurves.ttf", kind="cff")
        runs = fontruns.FontRuns(SLOTWRIGHT, self.work, members, link_input)
        self.addCleanup(runs.end_all)
        for member in members:
            runs.glyph_rows(member)
        with self.assertRaises(InstallError) as caught:
            runs.wait_font_files()
        self.assertEqual(caught.exception.status, FONT_TOOL_FAILED)
        self.assertIn("cfftot1 failed", caught.exception.message)
        self.assertIn("TinyCurves.ttf", caught.exception.message)

    def test_what_still_runs_is_ended(self):
        members = self.members(12)
        runs = fontruns.FontRuns(SLOTWRIGHT, self.work, members, link_input)
        processes = [run.run.process for run in runs.metrics_runs.values()]
        runs.end_all()
        self.assertTrue(processes)
        for process in processes:
            self.assertIsNotNone(process.returncode)
        self.assertEqual((runs.metrics_runs, runs.coverage_runs, runs.pfb_runs), ({}, {}, {}))


if __name__ == "__main__":
    unittest.main()
