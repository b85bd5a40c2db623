#!/usr/bin/env python3
"""Unit tests of slotwright-install's table of statuses: every name stands
for its number, the numbers are distinct, the usage text lists them in
order, and the manual page documents each one; InstallError crosses from a
converting process to the installer whole.

Run: python3 -m unittest test_status  (in this directory)
"""

import pickle
import re
import sys
import unittest
from pathlib import Path

sys.dont_write_bytecode = True  # nothing written into the source tree

ROOT = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "installer"))
from slotwright_install import status as statuses  # noqa: E402

MANUAL = ROOT / "man" / "slotwright-install.1"


class StatusTableTest(unittest.TestCase):
    def test_names_numbers_and_texts(self):
        numbers = [number for number, _, _ in statuses.STATUSES]
        self.assertEqual(numbers, sorted(set(numbers)))
        for number, name, meaning in statuses.STATUSES:
            with self.subTest(name):
                self.assertEqual(getattr(statuses, name), number)
                self.assertTrue(meaning and "," not in meaning and ";" not in meaning, meaning)
        text = statuses.statuses_text()
        self.assertTrue(text.startswith("0 installed, 1 usage, 2 a program is missing, "), text)
        self.assertTrue(text.endswith(", 22 a font's metrics do not fit a TFM or VF file; 128+N a signal N."), text)

    def test_the_manual_page_documents_every_status(self):
        section = MANUAL.read_text(encoding="utf-8").split(".SH EXIT STATUS", 1)[1].split(".SH ", 1)[0]
        documented = {int(n) for n in re.findall(r"^\.B (\d+)$", section, re.M)}
        self.assertEqual({number for number, _, _ in statuses.STATUSES} - documented, set())

    def test_an_error_pickles_whole(self):
        error = statuses.InstallError(statuses.FONT_TOOL_FAILED, "afm2tfm failed", ["command: afm2tfm x"])
        copy = pickle.loads(pickle.dumps(error))
        self.assertEqual((copy.status, copy.message, copy.details),
                         (statuses.FONT_TOOL_FAILED, "afm2tfm failed", ["command: afm2tfm x"]))


if __name__ == "__main__":
    unittest.main()
