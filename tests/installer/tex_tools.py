"""What the installer's tests that run slotwright and TeX's programs share:
where slotwright is, whether programs are on PATH, and one way to run them."""

import os
import shutil
import subprocess
from pathlib import Path

SOURCE = Path(__file__).resolve().parents[2]


def slotwright():
    """The program ctest names, else the one built in the source tree."""
    given = os.environ.get("SLOTWRIGHT")
    if given:
        return given
    built = SOURCE / "build" / "slotwright"
    return str(built) if built.is_file() else None


def have(*programs):
    return all(shutil.which(p) for p in programs)


def run(command, cwd, encoding="utf-8"):
    """(status, standard output, standard error) of a command; TeX's
    messages unwrapped, so that one can be looked for whole."""
    env = dict(os.environ, max_print_line="100000")
    result = subprocess.run(command, cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                            stdin=subprocess.DEVNULL, timeout=300, env=env)
    return result.returncode, result.stdout.decode(encoding, "replace"), result.stderr.decode(encoding, "replace")
