#!/usr/bin/env python3
"""The installed layout: cmake --install puts slotwright, slotwright-proof and
slotwright-install in bin/ and their manual pages in share/man/man1/; the
installed companions find the slotwright beside them; the manual pages list
the encodings the program knows and the exit statuses with the messages the
programs write.

Usage: install_test.py --build DIR --config CONFIG --work DIR
"""

import argparse
import fcntl
import os
import re
import resource
import subprocess
import shutil
import sys
from pathlib import Path

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, str(Path(__file__).resolve().parent))
import texchecks as tc  # noqa: E402

FONT = "NimbusSans-Bold"


def plain_text(roff):
    """The words of a piece of manual page source, without the markup."""
    text = []
    for line in roff.splitlines():
        if line.startswith("."):
            parts = line.split(None, 1)
            line = parts[1] if len(parts) > 1 and parts[0] not in (".TP", ".PP", ".RS", ".RE", ".nf", ".fi") else ""
        line = re.sub(r"\\f[BIRP]", "", line)
        line = line.replace("\\-", "-").replace("\\(em", "-").replace("\\e", "\\").replace("\\&", "")
        text.append(line.replace('"', "").replace("\\(dq", '"'))
    return re.sub(r"\s+", " ", " ".join(text))


def sections(roff):
    found, name = {}, None
    for line in roff.splitlines():
        if line.startswith(".SH "):
            name = line[4:].strip().strip('"')
            found[name] = []
        elif name:
            found[name].append(line)
    return {key: "\n".join(lines) for key, lines in found.items()}


def status_entries(section):
    """Exit status number -> plain text of its entry."""
    entries = {}
    for match in re.finditer(r"^\.TP\n\.B (\d+)\n(.*?)(?=^\.TP\n|^\.PP|\Z)", section, re.S | re.M):
        entries[int(match.group(1))] = plain_text(match.group(2))
    return entries


def program_messages(slotwright, workdir):
    """Provokes every status of the program; returns status -> message."""
    (workdir / "Font.afm").write_text("StartFontMetrics 2.0\nStartCharMetrics 1\nC 65 ; WX 600 ; N A ;\n"
                                      "EndCharMetrics\nEndFontMetrics\n")
    (workdir / "Font-t1.tex").mkdir()
    (workdir / "Font-dmp-dump.tex").mkdir()
    (workdir / "My Font.afm").write_text((workdir / "Font.afm").read_text())
    (workdir / "Empty.afm").write_text("")
    (workdir / "Broken.ttf").write_bytes(b"no font at all")
    # A WOFF2 header that declares 1 GiB unpacked.
    (workdir / "Bomb.woff2").write_bytes(b"wOF2" + bytes(12) + (1 << 30).to_bytes(4, "big") + bytes(28))
    (workdir / "Huge.afm").write_bytes(b"C 1 ; N " + b"n" * (64 << 20) + b"\n")
    calls = {
        1: ["-n", "t1", "Font.afm", "-o", "no/such/directory/x"],
        2: ["-n", "t9", "Font.afm"],
        3: ["-n", "t1", "Missing.afm"],
        4: ["-n", "t1", "Font.afm", "-p"],
        5: ["-n", "t1", "Font.afm", "-x"],
        6: ["Font.afm"],
        7: ["-n", "t1", "-o"],
        8: ["Font.afm", "-n"],
        10: ["-n", "t1", "-p", "Font.afm"],
        11: ["-n", "t1", "Font.afm", "Other.afm"],
        12: ["Font.afm", "-p"],
        14: ["Font.afm", "-d", "dmp", "-p"],
        18: ["Empty.afm", "-n", "t1"],
        19: ["Font.afm", "-n", "t1", "-o", "Font-t0", "-d", "t"],
        21: ["Font.afm", "--coverage", "-d"],
        16: ["Broken.ttf", "-n", "t1"],
        22: ["My Font.afm", "-n", "t1", "-p"],
        23: ["Bomb.woff2", "-n", "t1"],
        24: ["Font.afm", "--glyph-metrics"],
    }
    messages = {}
    for expected, arguments in calls.items():
        status, out, err = tc.run([slotwright] + arguments, cwd=workdir)
        # The message stands alone on the first line; a reason may follow.
        lines = err.strip().splitlines()
        messages[expected] = (status, lines[0] if lines else "")
    status, out, err = tc.run([slotwright, "-V"], cwd=workdir)
    messages[0] = (status, out.strip())
    # Out of memory: a line of 64 MB under a limit of 48 MB of address space.
    limit = 48 << 20
    result = subprocess.run([slotwright, "Huge.afm", "-n", "t1"], cwd=workdir, capture_output=True,
                            preexec_fn=lambda: resource.setrlimit(resource.RLIMIT_AS, (limit, limit)))
    # A sanitizer's shadow memory cannot live under such a limit: it is no
    # test of the program there.
    stderr = result.stderr.decode("utf-8", "replace").strip()
    if "Sanitizer" not in stderr:
        messages[15] = (result.returncode, stderr)
    if os.path.exists("/dev/full"):
        with open("/dev/full", "wb") as full:
            result = subprocess.run([slotwright, "--help"], cwd=workdir, stdout=full, stderr=subprocess.PIPE)
        messages[20] = (result.returncode, result.stderr.decode("utf-8", "replace").strip())
    return messages


# The documented status that no command line of a healthy program provokes:
# an unexpected exception.
NOT_PROVOKED = {17}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", required=True)
    parser.add_argument("--config", default="")
    parser.add_argument("--work", required=True)
    arguments = parser.parse_args()
    failures = tc.Failures("installed layout")
    work = tc.fresh_directory(arguments.work)
    stage = work / "stage"

    command = [os.environ.get("CMAKE", "cmake"), "--install", arguments.build, "--prefix", str(stage)]
    if arguments.config:
        command += ["--config", arguments.config]
    status, out, err = tc.run(command, cwd=work)
    if not failures.check(status == 0, f"cmake --install: status {status}: {err}"):
        return failures.exit_status()
    installed = sorted(str(p.relative_to(stage)) for p in stage.rglob("*") if p.is_file())
    for path in ("bin/slotwright", "bin/slotwright-proof", "bin/slotwright-install",
                 "share/man/man1/slotwright.1", "share/man/man1/slotwright-proof.1",
                 "share/man/man1/slotwright-install.1"):
        failures.check(path in installed, f"{path} is not installed (installed: {installed})")
    for program in ("bin/slotwright", "bin/slotwright-proof", "bin/slotwright-install"):
        failures.check(os.access(stage / program, os.X_OK), f"{program} is not executable")
    slotwright = str(stage / "bin" / "slotwright")
    proof = str(stage / "bin" / "slotwright-proof")

    status, usage, err = tc.run([slotwright, "--help"], cwd=work)
    line = next((l for l in usage.splitlines() if l.startswith("Supported encodings: ")), "")
    encodings = line[len("Supported encodings: "):].split(", ")
    failures.check(status == 0 and len(encodings) == 29, f"slotwright --help: status {status}, encodings {encodings}")

    manual = (stage / "share/man/man1/slotwright.1").read_text(encoding="utf-8")
    parts = sections(manual)
    for name in ("NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "ENCODINGS", "FILES", "EXIT STATUS", "EXAMPLES"):
        failures.check(name in parts, f"slotwright.1 has no section {name}")
    documented = re.findall(r"\b[A-Z][A-Z0-9]*(?:-[A-Z])?[A-Z0-9]*\b",
                            " ".join(l for l in parts.get("ENCODINGS", "").splitlines() if l.startswith(".B ")))
    listed = [name for name in documented if name in encodings]
    failures.check(sorted(set(listed)) == sorted(encodings) and listed == [e for e in encodings if e in listed],
                   f"slotwright.1 lists the encodings {listed}, the program knows {encodings}")
    options = plain_text(parts.get("OPTIONS", ""))
    for option in ("-n ENCODING", "-o OUTFILE", "-p [EXT]", "-d [PREFIX]", "-V", "--help"):
        failures.check(option in options, f"slotwright.1 does not describe {option}")

    # Every status the program uses, with its message, and no other.
    entries = status_entries(parts.get("EXIT STATUS", ""))
    messages = program_messages(slotwright, tc.fresh_directory(work / "statuses"))
    failures.check(sorted(set(entries) - NOT_PROVOKED - ({15} - set(messages))) == sorted(messages),
                   f"slotwright.1 documents the statuses {sorted(entries)}, the program uses {sorted(messages)}")
    for number, (status, message) in sorted(messages.items()):
        failures.check(status == number, f"status {number} provoked, got {status} ({message!r})")
        entry = entries.get(number, "")
        if number == 0:
            failures.check(message.startswith("slotwright v1.05"), f"version line {message!r}")
            continue
        # A message that names a file is documented with a placeholder name.
        phrase = re.sub(r"^\S+ (cannot be opened|is not found|holds no glyph names|would be written by -n and by -d"
                        r"|is not a font file|cannot be read: this slotwright has no FreeType)$",
                        r"\1", message)
        phrase = re.sub(r'^(The proof.s font-map line cannot hold the font file )"[^"]*"', r'\1"NAME"', phrase)
        phrase = re.sub(r"^\S+ would unpack to \d+ bytes(, .*)$", r"\1", phrase)
        failures.check(phrase in entry, f"slotwright.1, status {number}: {entry!r} does not give the message {message!r}")
    failures.check("cannot be written" in entries.get(1, "") and "cannot be written" in entries.get(4, "")
                   and "cannot be written" in entries.get(14, ""),
                   "slotwright.1 does not give the \"cannot be written\" messages of 1, 4 and 14")
    failures.check("afm2tfm" in parts.get("EXAMPLES", "") and "pdftex" in parts.get("EXAMPLES", ""),
                   "slotwright.1 shows no afm2tfm and pdftex steps")

    # The installed companion uses the slotwright beside it: none on the path.
    path = os.pathsep.join(d for d in os.environ.get("PATH", "").split(os.pathsep)
                           if not (Path(d) / "slotwright").exists())
    env = {"PATH": path, "SLOTWRIGHT": ""}
    status, out, err = tc.run([proof, "--help"], cwd=work, env=env)
    failures.check(status == 0 and "Usage:" in out, f"slotwright-proof --help: status {status} {err}")
    afm, pfb = tc.AFM_DIR / f"{FONT}.afm", tc.PFB_DIR / f"{FONT}.pfb"
    target = tc.fresh_directory(work / "proof")
    if tc.missing_prerequisites([afm, pfb]):
        # Without the TeX programs it still finds slotwright and names only those.
        shutil.copy(work / "statuses" / "Font.afm", target)
        (target / "Font.pfb").write_bytes(b"")
        status, out, err = tc.run([proof, "Font.afm", "t1", "Font.pfb"], cwd=target, env=env)
        failures.check(status == 2 and "slotwright (" not in err, f"installed slotwright-proof: status {status}, {err}")
        failures.note("TeX programs or fonts missing: the installed slotwright-proof was not run on a font")
    else:
        shutil.copy(afm, target)
        status, out, err = tc.run([proof, f"{FONT}.afm", "ot1", str(pfb)], cwd=target, env=env)
        failures.check(status == 0 and (target / f"{FONT}-ot1.pdf").is_file(),
                       f"installed slotwright-proof: status {status}, {err}")
    check_installer(failures, stage, work, env)
    return failures.exit_status()


SAMPLE = Path(__file__).resolve().parents[2] / "examples" / "Quillon-Regular.afm"
KERNING_BOMB = Path(__file__).resolve().parents[1] / "data" / "fonts" / "KerningBomb.ttf"
EBG_REGULAR = Path("/usr/share/fonts/opentype/ebgaramond/EBGaramond12-Regular.otf")


def fake_program(bindir, name, script):
    path = Path(bindir) / name
    path.write_text("#!/bin/sh\n" + script)
    path.chmod(0o755)


def installer_statuses(installer, slotwright, workdir):
    """Provokes every status of slotwright-install, with stand-ins for the
    TeX programs where a status needs one to fail; returns status ->
    (status got, first line of standard error)."""
    shutil.copy(SAMPLE, workdir / "Quillon-Regular.afm")
    (workdir / "Quillon-Regular.pfb").write_bytes(b"\x80\x01\x00\x00\x00\x00\x80\x03")
    (workdir / "Other-Regular.afm").write_text(SAMPLE.read_text().replace("FamilyName Quillon", "FamilyName Other"))
    (workdir / "Evil-Regular.afm").write_text(SAMPLE.read_text().replace("FontName Quillon-Regular",
                                                                         'FontName X" 4 ExtendFont "'))
    (workdir / "notes.txt").write_text("not a font\n")
    (workdir / "occupied").write_text("a file where the tree would go\n")
    # A TrueType font whose kerning asks for more work than its size may,
    # with an AFM of its glyphs (so that no ttf2afm is needed).
    shutil.copy(KERNING_BOMB, workdir / "KerningBomb.ttf")
    (workdir / "KerningBomb.afm").write_text(
        "StartFontMetrics 2.0\nFontName KerningBomb\nFamilyName Bomb\nStartCharMetrics 96\n"
        "C -1 ; WX 500 ; N .notdef ; B 0 0 400 400 ;\n"
        + "".join(f"C {c} ; WX 500 ; N uni{c:04X} ; B 0 0 400 400 ;\n" for c in range(0x20, 0x7F))
        + "EndCharMetrics\nEndFontMetrics\n")
    # An advance of 20 em, which no TFM file holds.
    (workdir / "Huge-Regular.afm").write_text(SAMPLE.read_text().replace("FontName Quillon-Regular", "FontName Huge-Regular")
                                              .replace("FamilyName Quillon", "FamilyName Huge")
                                              .replace("WX 722 ; N A ;", "WX 20000 ; N A ;"))
    # A CFF font, which cfftot1 makes the PFB of.
    if EBG_REGULAR.is_file():
        shutil.copy(EBG_REGULAR, workdir / "Garamond-Regular.otf")
    fakes = tc.fresh_directory(workdir / "fakes")
    succeeding = tc.fresh_directory(workdir / "succeeding")
    fake_program(fakes, "cfftot1", "echo 'cfftot1: cannot read the font' >&2; exit 1\n")
    fake_program(fakes, "pdflatex", 'for last; do :; done; echo "! Emergency stop." > "${last%.tex}.log"; exit 1\n')
    # The lookup of the names to install (-all) finds TeX's configuration
    # only; any other question gets a search path.
    fake_program(fakes, "kpsewhich", '[ "$1" = -all ] && { echo /fake/texmf.cnf; exit 0; }\n'
                 "echo '{$HOME/texmf,/elsewhere}'\n")
    # One that finds a package of the family's name elsewhere.
    shadowing = tc.fresh_directory(workdir / "shadowing")
    fake_program(shadowing, "kpsewhich", "echo /fake/texmf.cnf; echo /elsewhere/tex/latex/quillon/quillon.sty\n")
    fake_program(fakes, "updmap-user", "exit 0\n")
    fake_program(fakes, "slotwright", f'[ "$1" = --list-encodings ] && exec {slotwright} --list-encodings\n'
                 "echo 'Quillon-Regular is not found' >&2; exit 3\n")
    path = os.pathsep.join(d for d in os.environ.get("PATH", "").split(os.pathsep)
                           if not (Path(d) / "slotwright").exists())
    broken = f"{fakes}{os.pathsep}{succeeding}{os.pathsep}{path}"
    quiet = f"{succeeding}{os.pathsep}{fakes}{os.pathsep}{path}"
    # A pdflatex that makes the proof, which cannot be copied out: a
    # directory has its name.
    proofing = tc.fresh_directory(workdir / "proofing")
    fake_program(proofing, "pdflatex", 'for last; do :; done; : > "${last%.tex}.log"; : > "${last%.tex}.pdf"\n')
    (tc.fresh_directory(workdir / "proofless") / "quillon-proof.pdf").mkdir()
    # A tree whose journal is not one this installer wrote.
    (workdir / "unfinished/texmf/slotwright").mkdir(parents=True)
    (workdir / "unfinished/texmf/slotwright/.journal").write_text("not a journal\n")
    # A tree another install holds (the lock is this process's).
    (workdir / "locked/texmf").mkdir(parents=True)
    lock = os.open(workdir / "locked/texmf", os.O_RDONLY | os.O_DIRECTORY)
    fcntl.flock(lock, fcntl.LOCK_EX)
    # A tree with the family and an ls-R, and an mktexlsr that fails.
    status, out, err = tc.run([installer, "-e", "T1", "--texmf", "removable/texmf", "Quillon-Regular.afm"],
                              cwd=workdir, env={"SLOTWRIGHT": slotwright, "PATH": quiet})
    (workdir / "removable/texmf/ls-R").write_text("")
    unlisting = tc.fresh_directory(workdir / "unlisting")
    fake_program(unlisting, "mktexlsr", "echo 'mktexlsr: cannot write ls-R' >&2; exit 1\n")
    # System directories of which one lies under a file.
    system = {"TEXMFLOCAL": str(workdir / "system/local"), "TEXMFSYSCONFIG": str(workdir / "system/config"),
              "TEXMFSYSVAR": str(workdir / "occupied/var"), "PATH": f"{succeeding}{os.pathsep}{path}"}
    # A search path with Python only, for the installer itself.
    nothing = tc.fresh_directory(workdir / "python-only")
    os.symlink(os.path.realpath(sys.executable), nothing / "python3")
    calls = {
        1: (["-e", "T1"], {}),
        2: (["-e", "T1", "Quillon-Regular.afm"], {"PATH": str(nothing)}),
        3: (["-e", "T1", "notes.txt"], {}),
        4: (["-e", "T1", "Quillon-Regular.afm", "Other-Regular.afm"], {}),
        5: (["-e", "KOI8-R", "Quillon-Regular.afm"], {"PATH": quiet}),
        6: (["-e", "T1", "Quillon-Regular.afm"], {"PATH": quiet, "SLOTWRIGHT": str(fakes / "slotwright")}),
        7: (["-e", "T1", "Garamond-Regular.otf"], {"PATH": broken}),
        8: (["-e", "T1", "--proof", "Quillon-Regular.afm"], {"PATH": quiet}),
        9: (["-e", "T1", "--texmf", "occupied/texmf", "Quillon-Regular.afm"], {"PATH": quiet}),
        10: (["-e", "T1", "--user", "Quillon-Regular.afm"], {"PATH": quiet}),
        11: (["-e", "T1", "Evil-Regular.afm"], {"PATH": quiet}),
        12: (["-e", "T1", "Quillon-Regular.afm"], {"PATH": f"{shadowing}{os.pathsep}{quiet}"}),
        14: (["-e", "T1", "--texmf", "locked/texmf", "Quillon-Regular.afm"], {"PATH": quiet}),
        15: (["-e", "T1", "--proof", "--texmf", "proofless/texmf", "Quillon-Regular.afm"],
             {"PATH": f"{proofing}{os.pathsep}{quiet}"}),
        16: (["-e", "T1", "--texmf", "unfinished/texmf", "Quillon-Regular.afm"], {"PATH": quiet}),
        17: (["-e", "T1", "KerningBomb.ttf", "KerningBomb.afm"], {"PATH": quiet}),
        # Six open files at the most: the first program cannot be run.
        18: (["-e", "T1", "Quillon-Regular.afm"], {"PATH": quiet}),
        19: (["--remove", "quillon", "--texmf", "nowhere/texmf"], {"PATH": quiet}),
        20: (["-e", "T1", "--system", "Quillon-Regular.afm"], system),
        21: (["--remove", "quillon", "--texmf", "removable/texmf"], {"PATH": f"{unlisting}{os.pathsep}{quiet}"}),
        22: (["-e", "T1", "Huge-Regular.afm"], {"PATH": quiet}),
    }
    results = {}
    for expected, (arguments, env) in calls.items():
        full = {"SLOTWRIGHT": slotwright}
        full.update(env)
        command = [installer] + arguments
        if expected == 18:
            command = ["sh", "-c", 'ulimit -n 6 && exec "$0" "$@"', sys.executable] + command
        status, out, err = tc.run(command, cwd=workdir, env=full)
        results[expected] = (status, err.splitlines()[0] if err else "", err)
    os.close(lock)
    # The sample font alone: its metrics are installed, and the run says
    # that the font file is missing.
    alone = tc.fresh_directory(workdir / "alone")
    shutil.copy(SAMPLE, alone / "Quillon-Regular.afm")
    # No SLOTWRIGHT, none on the path: the installed one beside it runs.
    status, out, err = tc.run([installer, "-e", "T1", "Quillon-Regular.afm"], cwd=alone,
                              env={"SLOTWRIGHT": "", "PATH": quiet})
    results[0] = (status, out, err)
    return results


def check_installer(failures, stage, work, env):
    installer = str(stage / "bin" / "slotwright-install")
    slotwright = str(stage / "bin" / "slotwright")
    manual = (stage / "share/man/man1/slotwright-install.1").read_text(encoding="utf-8")
    parts = sections(manual)
    for name in ("NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "FILES", "EXIT STATUS", "EXAMPLES"):
        failures.check(name in parts, f"slotwright-install.1 has no section {name}")
    options = plain_text(parts.get("OPTIONS", ""))
    status, usage, err = tc.run([installer, "--help"], cwd=work, env=env)
    failures.check(status == 0 and "usage: slotwright-install" in usage, f"slotwright-install --help: {status} {err}")
    for option in re.findall(r"(?<![\w-])(--?[a-z][a-z-]*)", usage):
        failures.check(option in options, f"slotwright-install.1 does not describe {option}")

    # Every status, with its message, and no other; the message's phrase
    # (without the file names) stands in the manual page's entry.
    entries = status_entries(parts.get("EXIT STATUS", ""))
    results = installer_statuses(installer, slotwright, tc.fresh_directory(work / "installer-statuses"))
    failures.check(sorted(entries) == sorted(results),
                   f"slotwright-install.1 documents the statuses {sorted(entries)}, provoked {sorted(results)}")
    phrases = {1: "no font files given", 2: "a program is missing", 3: "not a font file this installer takes",
               4: "the fonts belong to", 5: "is a code page, not a TeX font encoding", 6: "slotwright failed",
               7: "cfftot1 failed", 8: "pdflatex failed on the proof", 9: "cannot be written",
               10: "not one directory", 11: "cannot go into a map line", 12: "is found already at",
               14: "is in use by another install", 15: "but its proof is not", 16: "unfinished",
               17: "its kerning takes more than", 18: "Too many open files", 19: "is not installed in",
               20: "which this user cannot write", 21: "is removed from", 22: "beyond what a TFM file holds"}
    for number, (status, first, err) in sorted(results.items()):
        if number == 0:
            failures.check(status == 0 and "no font file found" in first,
                           f"slotwright-install of the sample font: status {status}, {first[-300:]} {err}")
            continue
        failures.check(status == number and first.startswith("slotwright-install: ") and phrases[number] in first,
                       f"slotwright-install, status {number} provoked: got {status}, {err!r}")
        failures.check(phrases[number] in entries.get(number, ""),
                       f"slotwright-install.1, status {number}: {entries.get(number, '')!r} lacks {phrases[number]!r}")
    # A failing program is named with its command and its own lines.
    status, first, err = results[7]
    failures.check("command: cfftot1 " in err and "cannot read the font" in err, f"cfftot1's failure: {err!r}")


if __name__ == "__main__":
    sys.exit(main())
