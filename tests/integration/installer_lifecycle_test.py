#!/usr/bin/env python3
"""slotwright-install's whole life cycle on URW's Nimbus Roman: install,
--list, --remove (the tree as it was before, to the byte), --system into
private TEXMFLOCAL, TEXMFSYSCONFIG and TEXMFSYSVAR, and --dry-run.

Cases:
  texmf    a --texmf tree with ls-R and another package: install, a
           re-install that says what changed, --list, --remove leaves the
           listing as before; a file put in by hand is kept and named; a
           manifest naming files outside the family's directories removes
           none of them; a map enabled by hand with the printed command is
           disabled; an unknown family is status 19
  user     --user as an ordinary user (nobody, when the suite runs as root)
           with a HOME of its own: install, --list, --remove leave HOME as
           it was, updmap-user's configuration included
  system   --system: three unwritable directories refuse with status 20
           and change nothing; pdfLaTeX finds the family without TEXMFHOME;
           updmap-sys shows the map enabled, then disabled after --remove,
           which leaves TEXMFLOCAL as it was
  dry-run  --dry-run changes neither the tree nor TMPDIR, and names exactly
           the files the install then writes; --remove --dry-run neither

Usage: installer_lifecycle_test.py --installer PATH --slotwright PATH --work DIR CASE
Exits 77 (skipped) when a TeX tool or a font is missing.
"""

import hashlib
import json
import os
import re
import shutil
import subprocess
import sys
from pathlib import Path

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, str(Path(__file__).resolve().parent))
import texchecks as tc  # noqa: E402

URW = Path("/usr/share/fonts/type1/urw-base35")
REGULAR = URW / "NimbusRoman-Regular.t1"
BOLD = URW / "NimbusRoman-Bold.t1"
TOOLS = {"afm2tfm": "texlive-binaries", "vptovf": "texlive-binaries", "pdflatex": "texlive-latex-base",
         "mktexlsr": "texlive-binaries", "kpsewhich": "texlive-binaries", "pdffonts": "poppler-utils",
         "updmap-user": "texlive-base", "updmap-sys": "texlive-base"}
FAMILY = "nimbusroman"
FONTS = ["-e", "T1", REGULAR, BOLD]
NOT_INSTALLED, SYSTEM_NOT_WRITABLE = 19, 20
# /usr/bin/python3 has fontTools; the launcher would find it too.
PYTHON = "/usr/bin/python3" if os.access("/usr/bin/python3", os.X_OK) else sys.executable


def listing(top):
    """Every directory, file (with the SHA-256 of its bytes) and link under
    `top`, relative to it."""
    top = Path(top)
    entries = {}
    if not top.exists():
        return entries
    for path in sorted(top.rglob("*")):
        relative = str(path.relative_to(top))
        if path.is_symlink():
            entries[relative] = "link " + os.readlink(path)
        elif path.is_dir():
            entries[relative] = "directory"
        else:
            entries[relative] = hashlib.sha256(path.read_bytes()).hexdigest()
    return entries


def differences(before, after):
    return sorted(set(before.items()) ^ set(after.items()))[:8]


def as_nobody():
    """The prefix that runs a command as nobody when this runs as root."""
    if os.getuid() != 0:
        return []
    if shutil.which("setpriv"):
        return ["setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups", "--"]
    if shutil.which("runuser"):
        return ["runuser", "-u", "nobody", "--"]
    return None


class Runs:
    def __init__(self, installer, slotwright, workdir, prefix=()):
        self.installer, self.workdir, self.prefix = installer, workdir, list(prefix)
        self.tmp = workdir / "tmp"
        self.tmp.mkdir(exist_ok=True)
        self.env = {**os.environ, "SLOTWRIGHT": slotwright, "TMPDIR": str(self.tmp)}

    def run(self, arguments, command=None):
        command = command or [PYTHON, self.installer]
        result = subprocess.run(self.prefix + command + [str(a) for a in arguments], cwd=self.workdir,
                                env=self.env, stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=300)
        return result.returncode, result.stdout, result.stderr

    def private_home(self, home):
        self.env.update(HOME=str(home), TEXMFHOME=str(home / "texmf"), TEXMFVAR=str(home / ".texmf-var"),
                        TEXMFCONFIG=str(home / ".texmf-config"))

    def enabled(self, command):
        code, out, err = self.run(["--listmaps"], [command])
        return [line.split("\t")[3] for line in out.splitlines()
                if line.split("\t")[:3] == ["Map", f"{FAMILY}.map", "enabled"]]


def check_list(failures, runs, where, encodings):
    code, out, err = runs.run(["--list"] + where)
    failures.check(code == 0 and f"{FAMILY}: {encodings};" in out and "installed by slotwright-install " in out
                   and re.search(r"NimbusRoman-Regular +m/n +version \S+ +\(" + re.escape(str(REGULAR)), out)
                   and re.search(r"NimbusRoman-Bold +b/n +version \S+", out),
                   f"--list {' '.join(map(str, where))}: status {code}, {out!r} {err!r}")


def case_texmf(runs, failures):
    tree = runs.workdir / "texmf"
    other = tree / "tex/latex/other/other.sty"
    other.parent.mkdir(parents=True)
    other.write_text("\\ProvidesPackage{other}\n")
    tc.run(["mktexlsr", str(tree)], runs.workdir)
    before = listing(tree)
    code, out, err = runs.run(["-e", "T1", REGULAR, "--texmf", tree])
    failures.check(code == 0, f"install: status {code}, {err}")
    first = listing(tree)
    code, out, err = runs.run(FONTS + ["--texmf", tree])
    failures.check(code == 0 and re.search(r"replaced the earlier install: (\d+) files added, (\d+) changed, 0 removed",
                                           out), f"re-install with the bold font: status {code}, {out!r} {err!r}")
    added = re.search(r"(\d+) files added, (\d+) changed", out)
    new_files = sorted(set(listing(tree)) - set(first))
    failures.check(added and int(added.group(1)) == len([f for f in new_files if "." in Path(f).name]),
                   f"the re-install's count of files added against the tree's: {out!r}, {new_files}")
    code, out, err = runs.run(["-e", "T1", REGULAR, "--texmf", tree])
    failures.check(code == 0 and re.search(r"0 files added, \d+ changed, [1-9]\d* removed", out),
                   f"re-install without the bold font: status {code}, {out!r}")
    failures.check(listing(tree) == first, f"the re-install of the first fonts gives another tree: "
                   f"{differences(first, listing(tree))}")
    code, out, err = runs.run(FONTS + ["--texmf", tree])
    check_list(failures, runs, ["--texmf", tree], "T1, TS1")  # T1 brings TS1

    # A map enabled by hand with the command the install printed.
    home = runs.workdir / "home"
    home.mkdir()
    runs.private_home(home)
    printed = re.search(r"^  TEXMFHOME=(\S+) (updmap-user --enable Map=\S+)$", out, re.M)
    failures.check(printed is not None, f"the install prints no updmap-user command: {out!r}")
    if printed:
        subprocess.run(printed.group(2).split(), env={**runs.env, "TEXMFHOME": printed.group(1)},
                       capture_output=True, check=False)
        failures.check(runs.enabled("updmap-user"), "the printed command enables no map")

    code, out, err = runs.run(["--remove", FAMILY, "--texmf", tree])
    failures.check(code == 0 and "(enabled by hand)" in out, f"--remove: status {code}, {out!r} {err!r}")
    failures.check(not runs.enabled("updmap-user"), "--remove leaves the map enabled by hand enabled")
    after = listing(tree)
    failures.check(after == before, f"install, list, remove: the tree differs from before: "
                   f"{differences(before, after)}")

    # Files the manifest does not list, or that changed, are kept and named.
    runs.run(FONTS + ["--texmf", tree])
    mine = tree / f"tex/latex/{FAMILY}/mine.tex"
    mine.write_text("% my own\n")
    sty = tree / f"tex/latex/{FAMILY}/{FAMILY}.sty"
    sty.write_text(sty.read_text() + "% edited\n")
    code, out, err = runs.run(["--remove", FAMILY, "--texmf", tree])
    failures.check(code == 0 and "kept 1 file, which the installer did not write: "
                   f"tex/latex/{FAMILY}/mine.tex" in out and f"which changed since: tex/latex/{FAMILY}/{FAMILY}.sty"
                   in out and mine.is_file() and sty.is_file(), f"--remove beside a file of the user's: {out!r}")
    mine.unlink()
    sty.unlink()
    sty.parent.rmdir()
    tc.run(["mktexlsr", str(tree)], runs.workdir)
    failures.check(listing(tree) == before, f"the kept files aside, the tree differs: "
                   f"{differences(before, listing(tree))}")

    # A manifest is untrusted: the files it names outside the family's own
    # directories stay, whatever their digests.
    runs.run(FONTS + ["--texmf", tree])
    manifest_file = tree / f"slotwright/{FAMILY}.json"
    manifest = json.loads(manifest_file.read_text())
    outside = runs.workdir / "outside.txt"
    outside.write_text("not the installer's\n")
    digest = hashlib.sha256(outside.read_bytes()).hexdigest()
    for path in ("../outside.txt", str(outside), "tex/latex/other/other.sty", f"tex/latex/{FAMILY}/../other/other.sty",
                 f"fonts/tfm/public/{FAMILY}-x/a.tfm"):
        manifest["files"][path] = digest if "outside" in path else hashlib.sha256(other.read_bytes()).hexdigest()
    manifest_file.write_text(json.dumps(manifest))
    code, out, err = runs.run(["--remove", FAMILY, "--texmf", tree])
    failures.check(code == 0 and outside.is_file() and other.is_file(),
                   f"a hostile manifest: status {code}, {err!r}; outside kept {outside.is_file()}, other kept "
                   f"{other.is_file()}")
    failures.check(listing(tree) == before, f"after a hostile manifest the tree differs: "
                   f"{differences(before, listing(tree))}")

    code, out, err = runs.run(["--remove", FAMILY, "--texmf", tree])
    failures.check(code == NOT_INSTALLED and err.count("\n") == 1 and "is not installed in" in err,
                   f"removing a family not installed: status {code}, {err!r}")
    code, out, err = runs.run(["--remove", "../etc", "--texmf", tree])
    failures.check(code == NOT_INSTALLED and err.count("\n") == 1, f"--remove ../etc: status {code}, {err!r}")
    code, out, err = runs.run(["--list", "--texmf", tree])
    failures.check(code == 0 and "no family installed" in out, f"--list of an emptied tree: {out!r}")
    code, out, err = runs.run(["--list", REGULAR])
    failures.check(code == 1 and "takes no font files" in err, f"--list with a font: status {code}, {err!r}")


def case_user(runs, failures):
    prefix = as_nobody()
    if prefix is None:
        failures.note("skipped, missing: setpriv or runuser (Debian package util-linux)")
        return
    runs.prefix = prefix
    home = runs.workdir / "home"
    (home / "texmf/tex/latex/mine").mkdir(parents=True)
    (home / "texmf/tex/latex/mine/mine.sty").write_text("\\ProvidesPackage{mine}\n")
    (home / ".profile").write_text("# the user's\n")
    if prefix:
        subprocess.run(["chown", "-R", "nobody:nogroup", str(runs.workdir)], check=True)
    runs.private_home(home)
    before = listing(home)
    code, out, err = runs.run(FONTS + ["--user"])
    failures.check(code == 0 and f"map enabled: updmap-user --enable Map={FAMILY}.map" in out,
                   f"--user as {'nobody' if prefix else 'this user'}: status {code}, {err}")
    owners = {p.stat().st_uid for p in (home / "texmf").rglob("*")}
    user = int(subprocess.run(["id", "-u", "nobody"], capture_output=True, text=True).stdout) if prefix else os.getuid()
    failures.check(owners == {user}, f"the files are not the user's own: {owners}")
    failures.check(bool(runs.enabled("updmap-user")), "updmap-user does not show the map enabled")
    manifest = json.loads((home / f"texmf/slotwright/{FAMILY}.json").read_text())
    failures.check(manifest.get("map") == "user" and manifest.get("user_config") == "created",
                   f"the manifest: map {manifest.get('map')}, user_config {manifest.get('user_config')}")
    check_list(failures, runs, ["--user"], "T1, TS1")
    code, out, err = runs.run(["--remove", FAMILY, "--user"])
    failures.check(code == 0 and "map disabled: updmap-user --disable" in out
                   and "removed updmap-user's configuration" in out, f"--remove --user: status {code}, {out!r} {err!r}")
    after = listing(home)
    failures.check(after == before, f"install, list, remove as a user: HOME differs from before: "
                   f"{differences(before, after)}")

    # updmap-user's configuration found there is the user's: only the line
    # of the family goes out of use.
    config = home / ".texmf-config/web2c/updmap.cfg"
    config.parent.mkdir(parents=True)
    config.write_text("# the user's own configuration\n")
    if prefix:
        subprocess.run(["chown", "-R", "nobody:nogroup", str(home)], check=True)
    runs.run(FONTS + ["--user"])
    code, out, err = runs.run(["--remove", FAMILY, "--user"])
    failures.check(code == 0 and config.is_file() and "# the user's own configuration" in config.read_text()
                   and not runs.enabled("updmap-user"),
                   f"--remove beside the user's own updmap.cfg: status {code}, {out!r}")

    # --system as an ordinary user: refused before anything is written.
    system = runs.workdir / "system"
    for name in ("local", "sysconfig", "sysvar"):
        (system / name).mkdir(parents=True)
    subprocess.run(["chown", "-R", "root:root", str(system)], check=False)
    runs.env.update(TEXMFLOCAL=str(system / "local"), TEXMFSYSCONFIG=str(system / "sysconfig"),
                    TEXMFSYSVAR=str(system / "sysvar"))
    snapshot = listing(system)
    code, out, err = runs.run(FONTS + ["--system"])
    failures.check(not prefix or (code == SYSTEM_NOT_WRITABLE and err.count("\n") == 1
                                  and "which this user cannot write" in err),
                   f"--system as nobody: status {code}, {err!r}")
    failures.check(listing(system) == snapshot, "a refused --system changed the system's directories")


def system_environment(runs, root):
    dirs = {name: root / name.lower() for name in ("TEXMFLOCAL", "TEXMFSYSCONFIG", "TEXMFSYSVAR")}
    for path in dirs.values():
        path.mkdir(parents=True, exist_ok=True)
    runs.env.update({name: str(path) for name, path in dirs.items()})
    return dirs


def case_system(runs, failures):
    home = runs.workdir / "home"
    home.mkdir()
    runs.private_home(home)
    dirs = system_environment(runs, runs.workdir / "system")
    local = dirs["TEXMFLOCAL"]
    (local / "tex/latex/site").mkdir(parents=True)
    (local / "tex/latex/site/site.sty").write_text("\\ProvidesPackage{site}\n")
    tc.run(["mktexlsr", str(local)], runs.workdir, env=runs.env)
    before = listing(local)

    # One of the three cannot be written: refused, nothing changed.
    blocker = runs.workdir / "a-file"
    blocker.write_text("")
    runs.env["TEXMFSYSVAR"] = str(blocker / "var")
    code, out, err = runs.run(FONTS + ["--system"])
    failures.check(code == SYSTEM_NOT_WRITABLE and err.count("\n") == 1 and "TEXMFSYSVAR" in err
                   and "nothing is changed" in err, f"--system with TEXMFSYSVAR under a file: status {code}, {err!r}")
    failures.check(listing(local) == before and not any(runs.tmp.iterdir()), "a refused --system wrote something")
    runs.env["TEXMFSYSVAR"] = str(dirs["TEXMFSYSVAR"])

    code, out, err = runs.run(FONTS + ["--system"])
    failures.check(code == 0 and f"map enabled: updmap-sys --enable Map={FAMILY}.map" in out,
                   f"--system: status {code}, {out[-300:]!r} {err!r}")
    failures.check(runs.enabled("updmap-sys") == [str(dirs["TEXMFSYSCONFIG"] / "web2c/updmap.cfg")],
                   f"updmap-sys --listmaps: {runs.enabled('updmap-sys')}")
    # A document finds the family through TEXMFLOCAL's ls-R, with no TEXMFHOME.
    document = runs.workdir / "doc"
    document.mkdir()
    (document / "doc.tex").write_text("\\documentclass{article}\\usepackage[T1]{fontenc}\\usepackage{nimbusroman}"
                                      "\\begin{document}Office fluffy \\textbf{bold}\\end{document}\n")
    env = {**runs.env, "TEXMFHOME": str(runs.workdir / "no-home")}
    code, out, err = tc.run(["pdflatex", "-interaction=nonstopmode", "-halt-on-error", "doc.tex"], document, env=env)
    fonts = {f["name"].split("+")[-1]: f["embedded"] for f in tc.pdf_fonts(document / "doc.pdf")} if code == 0 else {}
    failures.check(code == 0 and fonts.get("NimbusRoman-Regular") == "yes" and fonts.get("NimbusRoman-Bold") == "yes",
                   f"pdfLaTeX with the family in TEXMFLOCAL: status {code}, fonts {fonts}, {out[-400:]!r}")
    check_list(failures, runs, ["--system"], "T1, TS1")

    # The user has run updmap-user: --system says that updmap-sys no longer
    # reaches the user's maps.
    subprocess.run(["updmap-user"], env=runs.env, capture_output=True, check=False)
    code, out, err = runs.run(FONTS + ["--system"])
    failures.check(code == 0 and "updmap-sys no longer reaches your own maps" in out,
                   f"--system in updmap's user mode: status {code}, {out[-300:]!r}")

    code, out, err = runs.run(["--remove", FAMILY, "--system"])
    failures.check(code == 0 and f"map disabled: updmap-sys --disable {FAMILY}.map" in out,
                   f"--remove --system: status {code}, {out!r} {err!r}")
    failures.check(not runs.enabled("updmap-sys"), "updmap-sys shows the map enabled after --remove")
    after = listing(local)
    failures.check(after == before, f"install, list, remove --system: TEXMFLOCAL differs from before: "
                   f"{differences(before, after)}")


def case_dry_run(runs, failures):
    tree = runs.workdir / "texmf"
    code, out, err = runs.run(["-e", "T1", REGULAR, "--texmf", tree])
    failures.check(code == 0, f"first install: status {code}, {err}")
    for arguments in (FONTS, ["-e", "T1,TS1", REGULAR, BOLD], [REGULAR]):
        before, tmp_before = listing(tree), listing(runs.tmp)
        code, out, err = runs.run(["--dry-run"] + arguments + ["--texmf", tree])
        what = f"--dry-run {' '.join(str(a) for a in arguments)}"
        failures.check(code == 0 and "nothing is written (--dry-run)" in out and "NimbusRoman-Regular" in out,
                       f"{what}: status {code}, {out!r} {err!r}")
        failures.check(listing(tree) == before and listing(runs.tmp) == tmp_before,
                       f"{what} wrote: {differences(before, listing(tree))} {differences(tmp_before, listing(runs.tmp))}")
        if arguments == [REGULAR]:
            failures.check(re.search(r"^  T1 +chosen: ", out, re.M) is not None,
                           f"{what}: no encoding said to be chosen, and why: {out!r}")
        # What it names is what the install writes.
        named = {f"{m.group(1)}{name}" for m in re.finditer(r"^  (\S+/): (.+)$", out, re.M)
                 for name in m.group(2).split()}
        code, out, err = runs.run(arguments + ["--texmf", tree])
        written = {p for p, kind in listing(tree).items() if kind != "directory" and FAMILY in p}
        failures.check(code == 0 and named == written,
                       f"{what} names other files than the install writes: {sorted(named ^ written)[:6]}")
    before, tmp_before = listing(tree), listing(runs.tmp)
    code, out, err = runs.run(["--remove", FAMILY, "--dry-run", "--texmf", tree])
    failures.check(code == 0 and "nothing is changed" in out and listing(tree) == before
                   and listing(runs.tmp) == tmp_before, f"--remove --dry-run: status {code}, {out!r}")


CASES = {"texmf": case_texmf, "user": case_user, "system": case_system, "dry-run": case_dry_run}


def main():
    arguments = tc.installer_case_arguments(__doc__.splitlines()[0], CASES)
    lacking = [f"{t} (Debian package {p})" for t, p in TOOLS.items() if shutil.which(t) is None]
    lacking += [f"{f} (Debian package fonts-urw-base35)" for f in (REGULAR, BOLD) if not f.is_file()]
    if lacking:
        print("skipped, missing: " + "; ".join(lacking))
        return tc.SKIP_STATUS
    failures = tc.Failures(f"slotwright-install life cycle {arguments.case}")
    workdir = tc.fresh_directory(Path(arguments.work).absolute() / arguments.case)
    os.chmod(workdir, 0o755)
    runs = Runs(os.path.abspath(arguments.installer), os.path.abspath(arguments.slotwright), workdir)
    CASES[arguments.case](runs, failures)
    return failures.exit_status()


if __name__ == "__main__":
    sys.exit(main())
