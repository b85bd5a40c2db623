#!/usr/bin/env python3
"""The installed layout: cmake --install puts slotwright and slotwright-proof
in bin/ and their manual pages in share/man/man1/; the installed
slotwright-proof finds the slotwright beside it; the manual page lists the
encodings the program knows and the exit statuses with the messages the
program writes.

Usage: install_test.py --build DIR --config CONFIG --work DIR
"""

import argparse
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
        text.append(line.replace('"', ""))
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
    (workdir / "Empty.afm").write_text("")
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
    messages[15] = (result.returncode, result.stderr.decode("utf-8", "replace").strip())
    if os.path.exists("/dev/full"):
        with open("/dev/full", "wb") as full:
            result = subprocess.run([slotwright, "--help"], cwd=workdir, stdout=full, stderr=subprocess.PIPE)
        messages[20] = (result.returncode, result.stderr.decode("utf-8", "replace").strip())
    return messages


# Documented statuses that no command line of a healthy program provokes: an
# unexpected exception, and font files (not yet read).
NOT_PROVOKED = {16, 17}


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
    for path in ("bin/slotwright", "bin/slotwright-proof",
                 "share/man/man1/slotwright.1", "share/man/man1/slotwright-proof.1"):
        failures.check(path in installed, f"{path} is not installed (installed: {installed})")
    for program in ("bin/slotwright", "bin/slotwright-proof"):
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
    failures.check(sorted(set(entries) - NOT_PROVOKED) == sorted(messages),
                   f"slotwright.1 documents the statuses {sorted(entries)}, the program uses {sorted(messages)}")
    for number, (status, message) in sorted(messages.items()):
        failures.check(status == number, f"status {number} provoked, got {status} ({message!r})")
        entry = entries.get(number, "")
        if number == 0:
            failures.check(message.startswith("slotwright v1.05"), f"version line {message!r}")
            continue
        # A message that names a file is documented with a placeholder name.
        phrase = re.sub(r"^\S+ (cannot be opened|is not found|holds no glyph names|would be written by -n and by -d)$",
                        r"\1", message)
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
    return failures.exit_status()


if __name__ == "__main__":
    sys.exit(main())
