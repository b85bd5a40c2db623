#!/usr/bin/env python3
"""slotwright-install interrupted, run twice at once, and failing after the
tree was replaced, on URW's Nimbus Roman: the tree is always the old one or
the new one, and the status says which.

Cases:
  signals  SIGINT, SIGTERM and SIGHUP at the steps before, during and after
           the move: status 128+N, the message says what the tree holds, the
           scratch directory is gone
  kill     SIGKILL before, during and after the move: the next run undoes or
           finishes what the journal says
  lock     two runs into one tree: the second waits, then gets status 14
           naming the first, or runs after it; the trees never mix
  keep     a file put by hand into a metrics-only family's directories stays
           through the next install (and pdfLaTeX embeds it); a tree from
           before manifests loses nothing
  proof    --proof whose proof cannot be copied out: status 15, the tree
           replaced and ls-R renewed
  messages a file size limit names the file written; --texmf through a file
  map      the manifest records how the map was enabled

The installer is parked at a named step with SLOTWRIGHT_INSTALL_TEST_PAUSE
and interrupted there, so that every fault is made at a known place.

Usage: installer_tree_test.py --installer PATH --slotwright PATH --work DIR CASE
Exits 77 (skipped) when a TeX tool or a font is missing.
"""

import json
import hashlib
import os
import random
import resource
import shutil
import signal
import subprocess
import sys
import time
from pathlib import Path

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, str(Path(__file__).resolve().parent))
import texchecks as tc  # noqa: E402

URW = Path("/usr/share/fonts/type1/urw-base35")
PFB = Path("/usr/share/fonts/X11/Type1")
REGULAR = URW / "NimbusRoman-Regular.t1"
BOLD = URW / "NimbusRoman-Bold.t1"
TOOLS = {"pdflatex": "texlive-latex-base",
         "mktexlsr": "texlive-binaries", "kpsewhich": "texlive-binaries", "pdffonts": "poppler-utils",
         "updmap-user": "texlive-base"}
FAMILY = "nimbusroman"
EXIT_LOCKED, EXIT_WITHOUT_PROOF = 14, 15


def snapshot(tree):
    """Every file (with its bytes) and directory of a tree."""
    tree = Path(tree)
    if not tree.exists():
        return {}
    return {str(p.relative_to(tree)): (p.read_bytes() if p.is_file() else None) for p in sorted(tree.rglob("*"))}


def family_part(files):
    return {k: v for k, v in files.items() if FAMILY in k}


class Runs:
    """Runs of the installer in one working directory, with its own TMPDIR."""

    def __init__(self, installer, slotwright, workdir):
        self.installer, self.workdir = installer, workdir
        self.tmp = tc.fresh_directory(workdir / "tmp")
        self.env = {**os.environ, "SLOTWRIGHT": slotwright, "TMPDIR": str(self.tmp)}
        self.marker = workdir / "paused"

    @property
    def tree(self):
        return self.workdir / "texmf"

    def run(self, arguments, **kwargs):
        result = subprocess.run([sys.executable, self.installer] + [str(a) for a in arguments], cwd=self.workdir,
                                env=self.env, stdin=subprocess.DEVNULL, capture_output=True, text=True,
                                timeout=300, **kwargs)
        return result.returncode, result.stdout, result.stderr

    def start(self, arguments, step=None):
        """Starts a run; with a step, returns once the run is parked there."""
        env = dict(self.env)
        if step:
            if self.marker.exists():
                self.marker.unlink()
            env.update(SLOTWRIGHT_INSTALL_TEST_PAUSE=step, SLOTWRIGHT_INSTALL_TEST_MARKER=str(self.marker))
        process = subprocess.Popen([sys.executable, self.installer] + [str(a) for a in arguments], cwd=self.workdir,
                                   env=env, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                   text=True)
        deadline = time.monotonic() + 120
        while step and not self.marker.exists():
            if process.poll() is not None or time.monotonic() > deadline:
                out, err = process.communicate()
                raise RuntimeError(f"the run never reached the step {step}: status {process.returncode}, {err}")
            time.sleep(0.02)
        return process

    def release(self):
        self.marker.unlink()

    def finish(self, process):
        out, err = process.communicate(timeout=300)
        return process.returncode, out, err

    def scratch_left(self):
        return sorted(p.name for p in self.tmp.iterdir())

    def own_leftovers(self):
        own = self.tree / "slotwright"
        return sorted(p.name for p in own.iterdir() if p.name.startswith(".")) if own.is_dir() else []


OLD = ["-e", "T1", REGULAR]          # the install the tree holds
NEW = ["-e", "T1,TS1", REGULAR, BOLD]  # the install that is interrupted


def case_signals(runs, failures):
    code, out, err = runs.run(OLD)
    failures.check(code == 0, f"first install: status {code}, {err}")
    old = snapshot(runs.tree)
    code, out, err = runs.run(NEW)
    new = snapshot(runs.tree)
    failures.check(code == 0 and new != old, f"second install: status {code}, {err}")
    code, out, err = runs.run(OLD)
    failures.check(snapshot(runs.tree) == old, "installing the first fonts again gives another tree")
    for signum in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP):
        for step, installed in (("built", False), ("locked", False), ("staged", False), ("moving", False),
                                ("committed", True), ("installed", True)):
            what = f"{signum.name} at {step}"
            process = runs.start(NEW, step)
            process.send_signal(signum)
            code, out, err = runs.finish(process)
            lines = err.splitlines()
            state = f"{FAMILY} is installed into {runs.tree}" if installed else f"nothing is installed: {runs.tree} is as it was"
            failures.check(code == 128 + signum and len(lines) == 1
                           and lines[0] == f"slotwright-install: interrupted by {signum.name}; {state}"
                           + ("; what follows the install (the proof, ls-R, the map) may not be done" if installed else ""),
                           f"{what}: status {code}, {err!r}")
            after = snapshot(runs.tree)
            failures.check(after == (new if installed else old),
                           f"{what}: the tree is neither as it was nor the new one: "
                           f"{sorted(set(after) ^ set(new if installed else old))[:6]}")
            failures.check(not runs.scratch_left(), f"{what}: the scratch directory is left: {runs.scratch_left()}")
            failures.check(not runs.own_leftovers(), f"{what}: left in the tree: {runs.own_leftovers()}")
            if installed:
                runs.run(OLD)
    # SIGTERM at random moments: whenever it comes, the tree is one of the
    # two, the message says which, and no scratch directory is left.
    randomness = random.Random(17)
    outcomes = {}
    for attempt in range(30):
        process = runs.start(NEW)
        time.sleep(randomness.uniform(0.0, 0.75))
        process.terminate()
        code, out, err = runs.finish(process)
        after = snapshot(runs.tree)
        what = f"SIGTERM at random ({attempt}): status {code}, {err!r}"
        outcome = "completed" if code == 0 else "installed" if f"{FAMILY} is installed into" in err else "as it was"
        outcomes[outcome] = outcomes.get(outcome, 0) + 1
        if code == 0 or f"{FAMILY} is installed into" in err:
            failures.check(after == new and code in (0, 128 + signal.SIGTERM), what)
            runs.run(OLD)
        else:
            # Killed before the handlers were set (-15), or stopped by them.
            failures.check(after == old and (code == -signal.SIGTERM or "nothing is installed" in err), what)
        failures.check(not runs.scratch_left(), f"{what}: the scratch directory is left: {runs.scratch_left()}")
        failures.check(not runs.own_leftovers(), f"{what}: left in the tree: {runs.own_leftovers()}")
    failures.note(f"SIGTERM at random: {outcomes}")


def case_kill(runs, failures):
    code, out, err = runs.run(OLD)
    old = snapshot(runs.tree)
    for step, outcome in (("staged", None), ("moving", "it is undone"), ("committed", "it is finished")):
        process = runs.start(NEW, step)
        process.kill()
        runs.finish(process)
        failures.check(runs.own_leftovers(), f"SIGKILL at {step}: no journal or staging directory is left")
        for leftover in runs.tmp.iterdir():
            shutil.rmtree(leftover)  # SIGKILL leaves the scratch directory: nothing can catch it
        # A run that fails before its own move still puts the tree right.
        code, out, err = runs.run(["-e", "T9", REGULAR])
        failures.check(code == 5, f"SIGKILL at {step}, the next run: status {code}, {err}")
        if outcome:
            failures.check(f"an install of {FAMILY} into {runs.tree} was interrupted" in out and outcome in out,
                           f"SIGKILL at {step}: the next run does not say what it did: {out[:300]!r}")
        after = snapshot(runs.tree)
        if step == "committed":
            manifest = json.loads((runs.tree / f"slotwright/{FAMILY}.json").read_text())
            failures.check(manifest["encodings"] == ["T1", "TS1"] and
                           {k for k, v in after.items() if v is not None and not k.startswith("slotwright/")}
                           == set(manifest["files"]), f"SIGKILL at {step}: the tree is not the new install")
            for relative, digest in manifest["files"].items():
                failures.check(hashlib.sha256(after[relative]).hexdigest() == digest,
                               f"SIGKILL at {step}: {relative} is not the file the manifest records")
            runs.run(OLD)
        else:
            failures.check(after == old, f"SIGKILL at {step}: the tree is not as it was after the next run: "
                           f"{sorted(set(after) ^ set(old))[:6]}")
        failures.check(not runs.own_leftovers(), f"SIGKILL at {step}: left in the tree: {runs.own_leftovers()}")
    failures.check(snapshot(runs.tree) == old, "after the kills, the first install again gives another tree")


def case_lock(runs, failures):
    runs.run(OLD)
    # The first run holds the lock longer than the second waits.
    first = runs.start(OLD, "locked")
    started = time.monotonic()
    code, out, err = runs.run(["-e", "OT1", REGULAR])
    waited = time.monotonic() - started
    failures.check(code == EXIT_LOCKED and err.startswith(f"slotwright-install: {runs.tree} is in use by another "
                                                         f"install (pid {first.pid}: slotwright-install -e T1 ")
                   and len(err.splitlines()) == 1, f"the second run: status {code}, {err!r}")
    failures.check(waited >= 4, f"the second run waited {waited:.1f} s for the lock")
    runs.release()
    code, out, err = runs.finish(first)
    failures.check(code == 0, f"the first run: status {code}, {err}")

    # Started together: the second waits for the first and runs after it.
    first = runs.start(["-e", "T1,TS1", REGULAR, BOLD], "locked")
    second = runs.start(["-e", "OT1", REGULAR])
    time.sleep(1)
    failures.check(second.poll() is None, "the second run did not wait for the lock")
    runs.release()
    results = [runs.finish(first), runs.finish(second)]
    failures.check([r[0] for r in results] == [0, 0], f"the runs started together: {results}")
    manifest = json.loads((runs.tree / f"slotwright/{FAMILY}.json").read_text())
    tree = {k: v for k, v in snapshot(runs.tree).items() if v is not None and not k.startswith("slotwright/")}
    failures.check(manifest["encodings"] == ["OT1"] and set(tree) == set(manifest["files"])
                   and all(hashlib.sha256(tree[k]).hexdigest() == v for k, v in manifest["files"].items()),
                   f"the tree mixes two installs: {sorted(set(tree) ^ set(manifest['files']))[:6]}")
    failures.check(not any("Bold" in k or "-t1" in k for k in tree), "files of the first run are left")


def case_keep(runs, failures):
    # Metrics only: the AFM without its font file.
    afm = runs.workdir / "NimbusRoman-Regular.afm"
    shutil.copyfile(URW / afm.name, afm)
    code, out, err = runs.run(["-e", "T1", afm])
    type1 = runs.tree / f"fonts/type1/public/{FAMILY}"
    failures.check(code == 0 and f"to be put into fonts/type1/public/{FAMILY}/" in out, f"metrics only: {code} {err}")
    type1.mkdir(parents=True, exist_ok=True)
    font = type1 / "NimbusRoman-Regular.pfb"
    shutil.copyfile(PFB / font.name, font)
    notes = runs.tree / f"tex/latex/{FAMILY}/notes.txt"
    notes.write_text("the user's notes\n")
    # OT1 as the encoding a later install drops: T1 always brings TS1.
    code, out, err = runs.run(["-e", "T1,OT1", afm])
    failures.check(code == 0, f"the second install: status {code}, {err}")
    failures.check(font.read_bytes() == (PFB / font.name).read_bytes() and notes.is_file(),
                   "the second install removed files put into the family's directories by hand")
    failures.check("kept 2 files" in out and "which the installer did not write" in out,
                   f"the run does not say what it kept: {out[-600:]!r}")
    document = runs.workdir / "doc.tex"
    document.write_text("\\documentclass{article}\\usepackage[T1]{fontenc}\\usepackage{nimbusroman}\n"
                        "\\begin{document}Office affairs\\end{document}\n")
    code, out, err = tc.run(["pdflatex", "-interaction=nonstopmode", "-halt-on-error", document.name],
                            cwd=runs.workdir, env={"TEXMFHOME": str(runs.tree)})
    fonts = tc.pdf_fonts(runs.workdir / "doc.pdf") if code == 0 else []
    failures.check(code == 0 and any(f["name"].endswith("NimbusRoman-Regular") and f["embedded"] == "yes"
                                     for f in fonts),
                   f"pdflatex with the font put in by hand: status {code}, fonts {fonts}")

    # A tree from before manifests: the OT1 files the next install does not
    # write stay, and the run says why.
    (runs.tree / f"slotwright/{FAMILY}.json").unlink()
    before = snapshot(runs.tree)
    code, out, err = runs.run(["-e", "T1", afm])
    after = snapshot(runs.tree)
    failures.check(code == 0 and "no manifest" in out, f"a tree without a manifest: status {code}, {out[-400:]!r}")
    failures.check(all(k in after for k in before), f"files lost: {sorted(set(before) - set(after))}")
    # With the manifest now written, dropping OT1 again removes nothing,
    # since those files were not recorded; adding and dropping OT1 does.
    runs.run(["-e", "T1,OT1", afm])
    code, out, err = runs.run(["-e", "T1", afm])
    ot1 = [k for k in snapshot(runs.tree) if "-ot1" in k]
    failures.check(code == 0 and not ot1 and "removed the earlier install's" in out,
                   f"the OT1 files of the manifest are not removed: {ot1}")
    failures.check(font.is_file() and notes.is_file(), "the files put in by hand are gone")


def case_proof(runs, failures):
    runs.run(OLD)
    (runs.tree / "ls-R").write_text("% ls-R -- filename database for kpathsea; do not change this line.\n")
    blocked = runs.workdir / f"{FAMILY}-proof.pdf"
    blocked.mkdir()
    code, out, err = runs.run(["--proof"] + NEW)
    lines = err.splitlines()
    failures.check(code == EXIT_WITHOUT_PROOF and len(lines) == 1
                   and lines[0] == f"slotwright-install: {FAMILY} is installed into {runs.tree}, but its proof is not: "
                                   f"{blocked} cannot be written: Is a directory", f"status {code}, {err!r}")
    manifest = json.loads((runs.tree / f"slotwright/{FAMILY}.json").read_text())
    failures.check(manifest["encodings"] == ["T1", "TS1"] and len(manifest["fonts"]) == 2,
                   "the tree is not the new install")
    failures.check("nimbusroman.sty" in (runs.tree / "ls-R").read_text() and "-ts1.tfm" in (runs.tree / "ls-R").read_text(),
                   "ls-R is not renewed after the proof failed")


def case_messages(runs, failures):
    runs.run(OLD)
    before = snapshot(runs.tree)

    def limited():
        resource.setrlimit(resource.RLIMIT_FSIZE, (50000, 50000))
    code, out, err = runs.run(NEW, preexec_fn=limited)
    lines = err.splitlines()
    failures.check(code == 9 and len(lines) == 1 and lines[0].startswith(f"slotwright-install: {runs.tmp}/")
                   and lines[0].endswith("cannot be written: the file size limit is reached (File too large)"),
                   f"a file size limit: status {code}, {err!r}")
    failures.check(snapshot(runs.tree) == before and not runs.scratch_left(), "the failed run changed something")
    occupied = runs.workdir / "occupied"
    occupied.write_text("a file\n")
    code, out, err = runs.run(OLD + ["--texmf", "occupied/texmf"])
    failures.check(code == 9 and err == f"slotwright-install: {occupied}/texmf cannot be written: {occupied} is not "
                                        "a directory\n", f"--texmf through a file: {code} {err!r}")
    code, out, err = runs.run(OLD + ["--texmf", ""])
    failures.check(code == 1 and "--texmf is empty" in err, f"--texmf '': {code} {err!r}")


def case_map(runs, failures):
    """The manifest says how the map was enabled: by updmap-user, or not
    (when updmap-user fails, or without --user)."""
    home = runs.workdir / "home"
    runs.env.update(HOME=str(home), TEXMFHOME=str(home / "texmf"), TEXMFVAR=str(home / "texmf-var"),
                    TEXMFCONFIG=str(home / "texmf-config"))
    manifest = home / f"texmf/slotwright/{FAMILY}.json"
    code, out, err = runs.run(OLD + ["--user"])
    failures.check(code == 0 and json.loads(manifest.read_text())["map"] == "user",
                   f"--user: status {code}, {err}")
    code, out, err = runs.run(OLD + ["--texmf", "texmf"])
    failures.check(code == 0 and json.loads((runs.tree / f"slotwright/{FAMILY}.json").read_text())["map"] == "none",
                   f"--texmf: status {code}, {err}")
    # A tree whose map was never enabled, and an updmap-user that fails.
    shutil.rmtree(home)
    fakes = tc.fresh_directory(runs.workdir / "fakes")
    (fakes / "updmap-user").write_text("#!/bin/sh\necho 'updmap-user: cannot write' >&2\nexit 1\n")
    (fakes / "updmap-user").chmod(0o755)
    runs.env["PATH"] = f"{fakes}{os.pathsep}{os.environ.get('PATH', '')}"
    code, out, err = runs.run(OLD + ["--user"])
    failures.check(code == 10 and "updmap-user failed" in err and json.loads(manifest.read_text())["map"] == "none",
                   f"a failing updmap-user: status {code}, {err!r}, manifest {manifest.read_text()[-80:]!r}")


CASES = {"map": case_map, "signals": case_signals, "kill": case_kill, "lock": case_lock, "keep": case_keep, "proof": case_proof,
         "messages": case_messages}


def main():
    arguments = tc.installer_case_arguments(__doc__.splitlines()[0], CASES)
    lacking = [f"{t} (Debian package {p})" for t, p in TOOLS.items() if shutil.which(t) is None]
    lacking += [f"{f} (Debian package fonts-urw-base35)" for f in (REGULAR, BOLD, REGULAR.with_suffix(".afm"),
                                                                    PFB / "NimbusRoman-Regular.pfb") if not f.is_file()]
    if lacking:
        print("skipped, missing: " + "; ".join(lacking))
        return tc.SKIP_STATUS
    failures = tc.Failures(f"slotwright-install tree {arguments.case}")
    workdir = tc.fresh_directory(Path(arguments.work).absolute() / arguments.case)
    runs = Runs(os.path.abspath(arguments.installer), os.path.abspath(arguments.slotwright), workdir)
    CASES[arguments.case](runs, failures)
    return failures.exit_status()


if __name__ == "__main__":
    sys.exit(main())
