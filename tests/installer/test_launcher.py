#!/usr/bin/env python3
"""Unit tests of the slotwright-install launcher: under a Python without
fontTools it runs itself again under Debian's /usr/bin/python3, once; where
that has no fontTools either, it says in one line what to install and ends
with status 2. (python3 -S has no site packages, so no fontTools.)

Run: python3 -m unittest test_launcher  (in this directory)
"""

import os
import shutil
import subprocess
import sys
import unittest
from pathlib import Path

sys.dont_write_bytecode = True  # nothing written into the source tree

ROOT = Path(__file__).resolve().parents[2]
TOOL = ROOT / "tools" / "slotwright-install"
DEBIAN_PYTHON = "/usr/bin/python3"
MISSING = ("slotwright-install: fontTools is missing: install python3-fonttools (Debian package), "
           "or run a python3 that imports fontTools\n")


def run(python, *options, env=None):
    full = dict(os.environ)
    full.pop("SLOTWRIGHT_INSTALL_RETRIED", None)
    full.update(env or {})
    result = subprocess.run([python, *options, str(TOOL), "--version"], env=full, capture_output=True, text=True,
                            timeout=60)
    return result.returncode, result.stdout, result.stderr


def imports_fonttools(python, *options):
    return subprocess.run([python, *options, "-c", "import fontTools"], capture_output=True).returncode == 0


def other_python():
    """A python3 that is not Debian's, or None."""
    for candidate in (shutil.which("python3"), sys.executable):
        if candidate and os.path.realpath(candidate) != os.path.realpath(DEBIAN_PYTHON):
            return candidate
    return None


@unittest.skipUnless(os.access(DEBIAN_PYTHON, os.X_OK) and imports_fonttools(DEBIAN_PYTHON),
                     "needs Debian's /usr/bin/python3 with python3-fonttools")
class LauncherTest(unittest.TestCase):
    def test_debian_python_runs_it(self):
        self.assertEqual(run(DEBIAN_PYTHON), (0, "slotwright-install 1.05\n", ""))

    def test_a_python_without_fonttools_hands_over_to_debians(self):
        python = other_python()
        if python is None:
            self.skipTest("no python3 but Debian's")
        self.assertFalse(imports_fonttools(python, "-S"))
        self.assertEqual(run(python, "-S"), (0, "slotwright-install 1.05\n", ""))

    def test_without_fonttools_anywhere_one_line_and_status_2(self):
        # Debian's own python3 without its site packages, and a launcher
        # that has handed over once already.
        self.assertEqual(run(DEBIAN_PYTHON, "-S"), (2, "", MISSING))
        python = other_python()
        if python is not None:
            self.assertEqual(run(python, "-S", env={"SLOTWRIGHT_INSTALL_RETRIED": "1"}), (2, "", MISSING))


if __name__ == "__main__":
    unittest.main()
