"""Running the tools an install needs (afm2tfm, vptovf, cfftot1, kpsewhich,
...), and the Debian package that brings each one that is missing."""

import os
import shutil
import subprocess

from .status import InstallError, OUT_OF_RESOURCES, RESOURCE_ERRORS


# Which Debian package brings each program.
PACKAGES = {
    "afm2tfm": "texlive-binaries",
    "vptovf": "texlive-binaries",
    "ttf2afm": "texlive-binaries",
    "cfftot1": "lcdf-typetools",
    "t1rawafm": "lcdf-typetools",
    "pdflatex": "texlive-latex-base",
    "kpsewhich": "texlive-binaries",
    "updmap-user": "texlive-base",
    "mktexlsr": "texlive-binaries",
}


def run_tool(name, command, cwd, status, what, env=None):
    """Runs a tool; on failure raises InstallError naming the tool, the
    command and the tool's own error lines."""
    full_env = dict(os.environ)
    full_env.update(env or {})
    try:
        result = subprocess.run(command, cwd=cwd, env=full_env, stdin=subprocess.DEVNULL,
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    except OSError as error:
        if error.errno in RESOURCE_ERRORS:
            status = OUT_OF_RESOURCES
        raise InstallError(status, f"{name} cannot be run ({error.strerror}) {what}",
                           [f"command: {' '.join(command)}"]) from None
    out = result.stdout.decode("utf-8", "replace")
    err = result.stderr.decode("utf-8", "replace")
    if result.returncode != 0:
        lines = [l for l in (err or out).splitlines() if l.strip()]
        raise InstallError(status, f"{name} failed (exit status {result.returncode}) {what}",
                           [f"command: {' '.join(command)}"] + lines[-20:])
    return out, err


def missing_programs(names):
    return [f"{name} (Debian package {PACKAGES.get(name, name)})" for name in names if shutil.which(name) is None]
