#!/usr/bin/env python3
"""Tests of slotwright-proof, the command that turns a font file (or an AFM
file and its font file) and an encoding name into the proof PDF beside it.

Usage: proof_command_test.py --slotwright PATH --command PATH --work DIR
Exits 77 (skipped) when a TeX tool or a font is missing.
"""

import argparse
import os
import shutil
import struct
import sys
from pathlib import Path

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, str(Path(__file__).resolve().parent))
import texchecks as tc  # noqa: E402

FONT = "URWBookman-Demi"
TRUETYPE = Path("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")
OPENTYPE_CFF = Path("/usr/share/fonts/opentype/ebgaramond/EBGaramond12-Regular.otf")
TYPE1_RAW = tc.AFM_DIR / "NimbusRoman-Regular.t1"
CID_KEYED = Path(__file__).resolve().parent.parent / "data" / "fonts" / "TinyCid.otf"


def pfb_to_pfa(pfb, pfa):
    """Writes the ASCII form of a Type 1 font: the binary segments of the
    PFB file as hexadecimal lines."""
    data, out, i = Path(pfb).read_bytes(), [], 0
    while i < len(data) and data[i] == 0x80 and data[i + 1] in (1, 2):
        kind, length = data[i + 1], struct.unpack("<I", data[i + 2:i + 6])[0]
        segment = data[i + 6:i + 6 + length]
        if kind == 1:
            out.append(segment.replace(b"\r", b"\n"))
        else:
            hexed = segment.hex()
            out.append(b"\n" + "\n".join(hexed[j:j + 64] for j in range(0, len(hexed), 64)).encode() + b"\n")
        i += 6 + length
    Path(pfa).write_bytes(b"".join(out))


class ProofCommand:
    def __init__(self, command, slotwright, work):
        self.command, self.slotwright, self.work = command, slotwright, Path(work)

    def run(self, arguments, cwd, path=None):
        """Runs the command with its own scratch area, which must be empty again
        afterwards unless -k was given."""
        tmp = tc.fresh_directory(self.work / "tmp")
        env = {"SLOTWRIGHT": self.slotwright, "TMPDIR": str(tmp)}
        if path is not None:
            env["PATH"] = path
        status, out, err = tc.run(["bash", self.command] + arguments, cwd=cwd, env=env)
        return status, out, err, sorted(p.name for p in tmp.iterdir())


def path_without(tool, bindir):
    """A search path that holds every program of the current one but `tool`."""
    tc.fresh_directory(bindir)
    for directory in os.environ.get("PATH", "").split(os.pathsep):
        if not os.path.isdir(directory):
            continue
        for name in os.listdir(directory):
            target = Path(directory) / name
            link = Path(bindir) / name
            if name != tool and not link.exists() and os.access(target, os.X_OK) and target.is_file():
                os.symlink(target, link)
    return str(bindir)


def check_proof_pdf(failures, pdf, font_name, title, pages=1):
    if not failures.check(pdf.is_file(), f"no {pdf.name} beside the AFM file"):
        return
    fonts = tc.pdf_fonts(pdf)
    failures.check(any(f["name"].split("+")[-1] == font_name and f["embedded"] == "yes" for f in fonts),
                   f"{pdf.name}: {font_name} is not embedded: {fonts}")
    read = tc.proof_pages(pdf)
    failures.check(len(read) == pages, f"{pdf.name}: {len(read)} pages, expected {pages}")
    if read:
        failures.check(read[0]["title"] == title, f"{pdf.name}: title {read[0]['title']}, expected {title}")
    return read


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--slotwright", required=True)
    parser.add_argument("--command", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("--without-font-files", action="store_true",
                        help="slotwright was built without FreeType: leave out the font files given alone")
    arguments = parser.parse_args()

    afm_source, pfb_source = tc.AFM_DIR / f"{FONT}.afm", tc.PFB_DIR / f"{FONT}.pfb"
    missing = tc.missing_prerequisites([afm_source, pfb_source])
    if missing:
        print("skipped, missing: " + "; ".join(missing))
        return tc.SKIP_STATUS

    failures = tc.Failures("slotwright-proof")
    work = tc.fresh_directory(arguments.work)
    proof = ProofCommand(os.path.abspath(arguments.command), os.path.abspath(arguments.slotwright), work)
    fonts = work / "fonts"
    fonts.mkdir()
    afm = work / "metrics" / f"{FONT}.afm"
    afm.parent.mkdir()
    shutil.copy(afm_source, afm)
    shutil.copy(pfb_source, fonts / f"{FONT}.pfb")
    font_name = tc.afm_font_name(afm)

    # A .pfb file in another directory: the PDF lands beside the AFM file,
    # and the scratch directory is gone.
    status, out, err, left = proof.run([str(afm), "t1", str(fonts / f"{FONT}.pfb")], cwd=work)
    pdf = afm.parent / f"{FONT}-t1.pdf"
    failures.check(status == 0 and not err, f"t1 with .pfb: status {status}, {err}")
    failures.check(out.strip() == str(pdf), f"t1 with .pfb: printed {out!r}, expected the PDF's name {pdf}")
    failures.check(not left, f"t1 with .pfb: scratch files left behind: {left}")
    pages = check_proof_pdf(failures, pdf, font_name, [FONT, "T1"])
    if pages:
        cell = pages[0]["cells"].get(0x41, {})
        failures.check(cell.get("name") == "A" and cell.get("number") == "0041" and cell.get("glyph") == "A",
                       f"t1 with .pfb: slot 0x41 reads {cell}")
    failures.check(sorted(p.name for p in afm.parent.iterdir()) == sorted([afm.name, pdf.name]),
                   f"t1 with .pfb: files beside the AFM: {sorted(p.name for p in afm.parent.iterdir())}")

    # The same font as .pfa, from the AFM file's own directory.
    pfb_to_pfa(fonts / f"{FONT}.pfb", afm.parent / f"{FONT}.pfa")
    status, out, err, left = proof.run([afm.name, "iso1", f"{FONT}.pfa"], cwd=afm.parent)
    failures.check(status == 0 and not err and not left, f"iso1 with .pfa: status {status}, {err}, left {left}")
    pages = check_proof_pdf(failures, afm.parent / f"{FONT}-iso1.pdf", font_name, [FONT, "ISO1"])
    if pages:
        cell = pages[0]["cells"].get(0xE9, {})
        failures.check(cell.get("name") == "eacute" and cell.get("number") == "00E9" and cell.get("glyph") == "é",
                       f"iso1 with .pfa: slot 0xe9 reads {cell}")

    # All glyphs: one page per 256.
    status, out, err, left = proof.run(["-d", str(afm), str(fonts / f"{FONT}.pfb")], cwd=work)
    runs = (len(tc.afm_glyph_names(afm)) + 255) // 256
    dumped = sorted(afm.parent.glob(f"{FONT}-*-dump.pdf"))
    failures.check(status == 0 and not err and len(dumped) == 1 and out.strip() == str(dumped[0]),
                   f"-d: status {status}, printed {out!r}, {err}, PDFs {dumped}")
    if dumped:
        check_proof_pdf(failures, dumped[0], font_name, [FONT, dumped[0].name[len(FONT) + 1:-len("-dump.pdf")] + "0"],
                        pages=runs)

    # A TrueType font, with the AFM file that ttf2afm makes from it.
    if TRUETYPE.is_file() and shutil.which("ttf2afm"):
        ttf_dir = tc.fresh_directory(work / "truetype")
        shutil.copy(TRUETYPE, ttf_dir)
        tc.run(["ttf2afm", "-o", "DejaVuSans.afm", TRUETYPE.name], cwd=ttf_dir)
        status, out, err, left = proof.run(["DejaVuSans.afm", "t2a", TRUETYPE.name], cwd=ttf_dir)
        failures.check(status == 0 and not err and not left, f"t2a with .ttf: status {status}, {err}, left {left}")
        pages = check_proof_pdf(failures, ttf_dir / "DejaVuSans-t2a.pdf", "DejaVuSans", ["DejaVuSans", "T2A"])
        if pages:
            # pdfTeX declares its TrueType fonts WinAnsi-encoded, so the text of
            # the glyphs themselves does not read back; names and numbers do.
            cell = pages[0]["cells"].get(0xC0, {})
            failures.check(cell.get("number") == "0410" and cell.get("name") == "uni0410" and cell.get("glyph"),
                           f"t2a with .ttf: slot 0xc0 reads {cell}")
    else:
        failures.note(f"no {TRUETYPE} or no ttf2afm: the TrueType case is not run")

    # A missing TeX program is named, with what to install; nothing is written.
    for tool in ("afm2tfm", "pdftex"):
        target = tc.fresh_directory(work / f"without-{tool}")
        shutil.copy(afm, target)
        status, out, err, left = proof.run([f"{FONT}.afm", "t1", str(fonts / f"{FONT}.pfb")], cwd=target,
                                           path=path_without(tool, work / f"bin-without-{tool}"))
        failures.check(status == 2 and f"{tool} (part of TeX Live" in err and "apt-get install" in err,
                       f"without {tool}: status {status}, message {err!r}")
        failures.check(sorted(p.name for p in target.iterdir()) == [f"{FONT}.afm"] and not left,
                       f"without {tool}: files written {sorted(p.name for p in target.iterdir())}, left {left}")

    # A compile that fails shows pdfTeX's own error lines.
    broken = tc.fresh_directory(work / "broken")
    shutil.copy(afm, broken)
    (broken / "broken.pfb").write_bytes((fonts / f"{FONT}.pfb").read_bytes()[:5000])
    status, out, err, left = proof.run(["-k", f"{FONT}.afm", "t1", "broken.pfb"], cwd=broken)
    scratch = Path(work / "tmp" / left[0]) if left else None
    log = (scratch / f"{FONT}-t1.log").read_text(encoding="latin-1") if scratch else ""
    log_errors = [line for line in log.splitlines() if line.startswith("!")]
    shown = [line.strip() for line in err.splitlines()]
    failures.check(status == 5 and log_errors and all(line in shown for line in log_errors),
                   f"broken font file: status {status}, shown {err!r}, pdfTeX's errors {log_errors}")
    failures.check(not (broken / f"{FONT}-t1.pdf").exists(), "broken font file: a PDF was left beside the AFM file")
    failures.note(f"pdfTeX's errors as shown: {log_errors}")

    # slotwright's own message when it refuses.
    status, out, err, left = proof.run([str(afm), "t9", str(fonts / f"{FONT}.pfb")], cwd=work)
    failures.check(status == 3 and "Unknown encoding" in err and not left,
                   f"unknown encoding: status {status}, message {err!r}, left {left}")
    status, out, err, left = proof.run([str(afm), "t1", str(afm)], cwd=work)
    failures.check(status == 1 and ".pfb, .pfa, .t1 or .ttf" in err, f"an AFM file as font file: status {status}, {err!r}")
    status, out, err, left = proof.run([str(afm), "t1"], cwd=work)
    failures.check(status == 1 and "Usage:" in err, f"two arguments: status {status}, {err!r}")
    status, out, err, left = proof.run([str(work / "none.afm"), "t1", str(fonts / f"{FONT}.pfb")], cwd=work)
    failures.check(status == 1 and "none.afm" in err, f"a missing AFM file: status {status}, {err!r}")
    if arguments.without_font_files:
        failures.note("slotwright has no FreeType: the font files given alone are left out")
    else:
        check_font_files_alone(failures, proof, work)
    return failures.exit_status()


def check_font_files_alone(failures, proof, work):
    """The font file alone: the metrics made with ttf2afm, cfftot1 and
    t1rawafm, and the PDF beside the font file."""
    cases = [  # (font, arguments, title, the font pdffonts must show, slot, its name, number)
        (TRUETYPE, ["t2a"], ["DejaVuSans", "T2A"], "DejaVuSans", 0xC0, "uni0410", "0410"),
        (OPENTYPE_CFF, ["t1"], ["EBGaramond12-Regular", "T1"], "EBGaramond12-Regular", 0x41, "A", "0041"),
        # In dump mode the slot holds glyph 33 of the font, whatever it is named.
        (TYPE1_RAW, ["-d"], None, "NimbusRoman-Regular", 0x21, None, "33"),
    ]
    for source, arguments, title, font_name, slot, name, number in cases:
        tools = {".ttf": ["ttf2afm"], ".otf": ["cfftot1", "t1rawafm"], ".t1": ["t1rawafm", "t1disasm", "t1asm"]}[source.suffix]
        if not source.is_file() or any(shutil.which(tool) is None for tool in tools):
            failures.note(f"no {source} or no {' '.join(tools)}: slotwright-proof {source.name} is not run")
            continue
        directory = tc.fresh_directory(work / f"alone-{source.stem}")
        shutil.copy(source, directory)
        dump = arguments == ["-d"]
        command = ["-d", source.name] if dump else [source.name] + arguments
        status, out, err, left = proof.run(command, cwd=directory)
        what = " ".join(command)
        pdfs = sorted(p.name for p in directory.glob("*.pdf"))
        failures.check(status == 0 and not err and not left and len(pdfs) == 1
                       and out.strip() == str(directory / pdfs[0]),
                       f"{what}: status {status}, printed {out!r}, {err}, left {left}, PDFs {pdfs}")
        if not pdfs:
            continue
        expected_title = title or [source.stem, pdfs[0][len(source.stem) + 1:-len("-dump.pdf")] + "0"]
        pages = check_proof_pdf(failures, directory / pdfs[0], font_name, expected_title,
                                pages=len(tc.proof_pages(directory / pdfs[0])) if dump else 1)
        if pages:
            cell = pages[0]["cells"].get(slot, {})
            failures.check(cell.get("name") == (name or cell.get("name")) and cell.get("name")
                           and cell.get("number") == number and cell.get("glyph"),
                           f"{what}: slot {slot:#04x} reads {cell}")
        failures.check(sorted(p.name for p in directory.iterdir()) == sorted([source.name] + pdfs),
                       f"{what}: files beside the font: {sorted(p.name for p in directory.iterdir())}")

    directory = tc.fresh_directory(work / "alone-failures")
    if TRUETYPE.is_file():
        shutil.copy(TRUETYPE, directory)
        status, out, err, left = proof.run([TRUETYPE.name, "t1"], cwd=directory,
                                           path=path_without("ttf2afm", work / "bin-without-ttf2afm"))
        failures.check(status == 2 and "ttf2afm (part of TeX Live" in err and not left,
                       f"without ttf2afm: status {status}, message {err!r}")
    if CID_KEYED.is_file() and shutil.which("cfftot1"):
        # cfftot1 converts no CID-keyed font: its own message is shown.
        shutil.copy(CID_KEYED, directory)
        status, out, err, left = proof.run([CID_KEYED.name, "t1"], cwd=directory)
        failures.check(status == 7 and "cfftot1 failed" in err and "CID" in err and not left,
                       f"a CID-keyed font: status {status}, message {err!r}")
    (directory / "Pair.ttc").write_bytes(b"ttcf")
    status, out, err, left = proof.run(["Pair.ttc", "t1"], cwd=directory)
    failures.check(status == 1 and ".ttf, .otf, .pfb, .pfa or .t1" in err, f"a collection: status {status}, {err!r}")
    status, out, err, left = proof.run([str(work / "metrics" / f"{FONT}.afm"), "t1"], cwd=directory)
    failures.check(status == 1 and "Usage:" in err, f"an AFM file alone: status {status}, {err!r}")
    failures.check(sorted(p.name for p in directory.iterdir()) == sorted(
        [p for p in ["DejaVuSans.ttf", "TinyCid.otf", "Pair.ttc"] if (directory / p).exists()]),
        f"failures: files written {sorted(p.name for p in directory.iterdir())}")


if __name__ == "__main__":
    sys.exit(main())
