"""Running the tools an install needs (afm2tfm, vptovf, cfftot1, kpsewhich,
...), and the Debian package that brings each one that is missing."""

import contextlib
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
    return start_tool(name, command, cwd, status, what, env).result()


class ToolRun:
    """A tool started and running beside the installer until `result` waits
    for it; `end` ends it where its result is no longer wanted."""

    def __init__(self, name, command, cwd, status, what, env=None):
        self.name, self.command, self.status, self.what = name, command, status, what
        full_env = dict(os.environ)
        full_env.update(env or {})
        try:
            self.process = subprocess.Popen(command, cwd=cwd, env=full_env, stdin=subprocess.DEVNULL,
                                            stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        except OSError as error:
            status = OUT_OF_RESOURCES if error.errno in RESOURCE_ERRORS else status
            raise InstallError(status, f"{name} cannot be run ({error.strerror}) {what}",
                               [f"command: {' '.join(command)}"]) from None

    def result(self):
        """(standard output, standard error); InstallError when it failed."""
        stdout, stderr = self.process.communicate()
        out = stdout.decode("utf-8", "replace")
        err = stderr.decode("utf-8", "replace")
        if self.process.returncode != 0:
            lines = [l for l in (err or out).splitlines() if l.strip()]
            raise InstallError(self.status, f"{self.name} failed (exit status {self.process.returncode}) {self.what}",
                               [f"command: {' '.join(self.command)}"] + lines[-20:])
        return out, err

    def end(self):
        if self.process.returncode is None:
            with contextlib.suppress(ProcessLookupError):
                self.process.kill()
            self.process.communicate()


def start_tool(name, command, cwd, status, what, env=None):
    """The tool started, as a ToolRun; InstallError when it cannot be."""
    return ToolRun(name, command, cwd, status, what, env)


def missing_programs(names):
    return [f"{name} (Debian package {PACKAGES.get(name, name)})" for name in names if shutil.which(name) is None]


def kpsewhich_paths(names, env=None):
    """name -> the path kpsewhich finds of each of `names`, in one run; {}
    where there is no kpsewhich."""
    if not names or shutil.which("kpsewhich") is None:
        return {}
    result = subprocess.run(["kpsewhich", *names], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                            stdin=subprocess.DEVNULL, env=env)
    lines = result.stdout.decode("utf-8", "surrogateescape").splitlines()
    if len(names) == 1:
        # Asked for one name, kpsewhich's status says whether it found it.
        return {names[0]: lines[0]} if result.returncode == 0 and lines and lines[0].strip() else {}
    found = {}
    for line in lines:
        found.setdefault(os.path.basename(line), line)
    return found
