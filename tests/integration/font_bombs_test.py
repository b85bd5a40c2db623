#!/usr/bin/env python3
"""Font files made to exhaust memory, run under a memory limit.

  * LongNames.otf: 10,000 glyphs with CFF outlines, each with a name of 255
    bytes in the CFF charset. Reading it must cost about what its names
    hold (2.5 MB), not a large buffer per name: the run must end with
    status 0 within the limit.
  * Bomb.woff, Bomb.woff2: a small font with a table of 64 MiB of zeros,
    which compresses about 1000:1. Each must be refused with status 23 and
    one line, before anything is unpacked.
  * Liar.woff, Liar.woff2: the bombs with a declared unpacked size of 4000
    bytes: FreeType holds the tables to that size, so they are fonts it
    cannot read (status 16), within the limit.
  * Truthful.woff2: the small font without that table: read as usual.
  * Claims.pfb: a few hundred bytes of Type 1 font whose first PFB segment
    header claims 4 GiB: a font FreeType cannot read (status 16), within the
    limit, never an allocation of what the header claims.

Every run of slotwright gets an address-space limit of 256 MiB and a CPU
limit of 30 s (resource.setrlimit in the child). A program built with
AddressSanitizer reserves far more address space than that for itself, so
with --sanitized the memory limit is AddressSanitizer's own limit on the
resident memory instead (hard_rss_limit_mb), and on any one allocation
(max_allocation_size_mb), which ends the run where it is exceeded.

Usage: font_bombs_test.py --slotwright PATH --work DIR [--sanitized]
Exits 77 (skipped) when no Python with fontTools (python3-fonttools) and
brotli (python3-brotli) is found.
"""

import argparse
import os
import resource
import shutil
import subprocess
import sys
from pathlib import Path

sys.dont_write_bytecode = True

SKIP_STATUS = 77
MEMORY_LIMIT = 256 << 20
CPU_SECONDS = 30
NAME_LENGTH = 255
LONG_NAME_GLYPHS = 10_000
BOMB_ZEROS = 64 << 20


def has_font_tools(python):
    return subprocess.run([python, "-c", "import fontTools, brotli"], capture_output=True).returncode == 0


def font_tools_python():
    for candidate in dict.fromkeys([sys.executable, "/usr/bin/python3", shutil.which("python3") or ""]):
        if candidate and has_font_tools(candidate):
            return candidate
    return None


# ---------------------------------------------------------------- the fonts (fontTools)

def builder(family, order):
    from fontTools.fontBuilder import FontBuilder
    from fontTools.pens.ttGlyphPen import TTGlyphPen
    fb = FontBuilder(1000, isTTF=True)
    fb.setupGlyphOrder(order)
    fb.setupCharacterMap({0x41: order[1]} if len(order) > 1 else {})
    empty = TTGlyphPen(None).glyph()
    fb.setupGlyf({g: empty for g in order})
    fb.setupHorizontalMetrics({g: (500, 0) for g in order})
    fb.setupHorizontalHeader(ascent=800, descent=-200)
    fb.setupNameTable({"familyName": family, "styleName": "Regular", "psName": f"{family}-Regular"})
    fb.setupOS2()
    fb.setupPost(keepGlyphNames=False)
    return fb


def long_names_font(path):
    from fontTools.fontBuilder import FontBuilder
    from fontTools.pens.t2CharStringPen import T2CharStringPen
    order = [".notdef"] + [f"{i:05d}".rjust(NAME_LENGTH, "n") for i in range(1, LONG_NAME_GLYPHS)]
    fb = FontBuilder(1000, isTTF=False)
    fb.setupGlyphOrder(order)
    fb.setupCharacterMap({0x41: order[1]})
    fb.setupCFF("LongNames-Regular", {"FullName": "LongNames"},
                {g: T2CharStringPen(500, None).getCharString() for g in order}, {})
    fb.setupHorizontalMetrics({g: (500, 0) for g in order})
    fb.setupHorizontalHeader(ascent=800, descent=-200)
    fb.setupNameTable({"familyName": "LongNames", "styleName": "Regular", "psName": "LongNames-Regular"})
    fb.setupOS2()
    fb.setupPost(keepGlyphNames=False)
    fb.font.save(path)


def web_fonts(directory):
    from fontTools.ttLib.tables.DefaultTable import DefaultTable
    fb = builder("Bomb", [".notdef", "A"])
    fb.font.flavor = "woff2"
    fb.font.save(directory / "Truthful.woff2")
    zeros = DefaultTable("zzzz")
    zeros.data = bytes(BOMB_ZEROS)
    fb.font["zzzz"] = zeros
    for flavor in ("woff", "woff2"):
        fb.font.flavor = flavor
        fb.font.save(directory / f"Bomb.{flavor}")


def make_fonts(directory):
    directory = Path(directory)
    long_names_font(directory / "LongNames.otf")
    web_fonts(directory)
    for flavor in ("woff", "woff2"):
        data = bytearray((directory / f"Bomb.{flavor}").read_bytes())
        data[16:20] = (4000).to_bytes(4, "big")  # totalSfntSize, at the same place in both
        (directory / f"Liar.{flavor}").write_bytes(bytes(data))


# ---------------------------------------------------------------- the runs

SANITIZED = False
SANITIZED_RSS_MB = 400  # the sanitizer's own memory comes on top of the program's


def limited():
    if not SANITIZED:
        resource.setrlimit(resource.RLIMIT_AS, (MEMORY_LIMIT, MEMORY_LIMIT))
    resource.setrlimit(resource.RLIMIT_CPU, (CPU_SECONDS, CPU_SECONDS))


def run_limited(slotwright, arguments, cwd):
    env = dict(os.environ)
    if SANITIZED:
        options = env.get("ASAN_OPTIONS", "")
        # Any one allocation beyond the limit ends the run as well: the
        # address space a plain run is held to would refuse it.
        env["ASAN_OPTIONS"] = ((options + ":" if options else "") + f"hard_rss_limit_mb={SANITIZED_RSS_MB}"
                               f":max_allocation_size_mb={SANITIZED_RSS_MB}:allocator_may_return_null=0")
    result = subprocess.run([slotwright, *arguments], cwd=cwd, capture_output=True, text=True,
                            preexec_fn=limited, timeout=120, env=env)
    return result.returncode, result.stdout, result.stderr


def check_runs(slotwright, work):
    faults = []
    size = lambda name: (work / name).stat().st_size  # noqa: E731
    print(f"  LongNames.otf: {size('LongNames.otf')} bytes, {LONG_NAME_GLYPHS} glyphs of {NAME_LENGTH}-byte names")
    for arguments in (["-n", "t1"], ["--coverage=tsv"], ["-n", "t2a", "-p"], ["-d"]):
        status, out, err = run_limited(slotwright, ["LongNames.otf", *arguments], work)
        if status != 0 or err:
            faults.append(f"LongNames.otf {' '.join(arguments)}: status {status}, {err.strip()[:300]!r}")
    enc = work / "LongNames-t1.enc"
    if not enc.is_file() or enc.read_text().count("\n") != 258:
        faults.append("LongNames.otf -n t1: no encoding file of 258 lines")

    for bomb in ("Bomb.woff", "Bomb.woff2"):
        print(f"  {bomb}: {size(bomb)} bytes, declaring {BOMB_ZEROS >> 20} MiB and more unpacked")
        for arguments in (["-n", "t1", "-p"], ["-d"], ["--coverage"]):
            status, out, err = run_limited(slotwright, [bomb, *arguments], work)
            lines = err.splitlines()
            if status != 23 or len(lines) != 1 or not lines[0].startswith(f"{bomb} would unpack to ") or out:
                faults.append(f"{bomb} {' '.join(arguments)}: status {status}, {err.strip()[:300]!r}")
        written = sorted(p.name for p in work.iterdir() if p.name.startswith(Path(bomb).stem + "-"))
        if written:
            faults.append(f"{bomb}: files written {written}")

    for liar in ("Liar.woff", "Liar.woff2"):
        status, out, err = run_limited(slotwright, [liar, "-n", "t1"], work)
        if status != 16 or not err.startswith(f"{liar} is not a font file"):
            faults.append(f"{liar} -n t1: status {status}, {err.strip()[:300]!r}")

    # A PFB segment of 0xFFFF01C9 bytes, as its header says, holding 300.
    text = b"%!PS-AdobeFont-1.0: Claims\n/FontName /Claims def\n" + b"%" * 250 + b"\n"
    (work / "Claims.pfb").write_bytes(b"\x80\x01" + (0xFFFF01C9).to_bytes(4, "little") + text)
    status, out, err = run_limited(slotwright, ["Claims.pfb", "-n", "t1"], work)
    if status != 16 or not err.startswith("Claims.pfb is not a font file"):
        faults.append(f"Claims.pfb -n t1: status {status}, {err.strip()[:300]!r}")

    status, out, err = run_limited(slotwright, ["Truthful.woff2", "-n", "t1"], work)
    if status != 0 or err or not (work / "Truthful-t1.enc").is_file():
        faults.append(f"Truthful.woff2 -n t1: status {status}, {err.strip()[:300]!r}")
    return faults


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--slotwright", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("--sanitized", action="store_true")
    parser.add_argument("--make-fonts", metavar="DIR", help=argparse.SUPPRESS)
    arguments = parser.parse_args()
    global SANITIZED
    SANITIZED = arguments.sanitized
    if arguments.make_fonts:
        make_fonts(arguments.make_fonts)
        return 0
    python = font_tools_python()
    if python is None:
        print("skipped, missing: fontTools and brotli (Debian packages python3-fonttools python3-brotli)")
        return SKIP_STATUS
    work = Path(arguments.work)
    shutil.rmtree(work, ignore_errors=True)
    work.mkdir(parents=True)
    subprocess.run([python, os.path.abspath(__file__), "--slotwright", "-", "--work", "-", "--make-fonts", str(work)],
                   check=True)
    faults = check_runs(os.path.abspath(arguments.slotwright), work)
    for fault in faults:
        print(f"FAIL: {fault}")
    print("font bombs: " + ("all runs within the limits" if not faults else f"{len(faults)} faults"))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
