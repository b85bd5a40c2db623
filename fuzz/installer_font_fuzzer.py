#!/usr/bin/env python3
"""Fuzzes what slotwright-install reads from a font file: its font_facts
function (bytes -> kind, names and style facts, design sizes, glyph names,
kerning among the first and the last 256 glyphs, the PFB of a raw Type 1
font) over mutations of small fonts, each input in a child process under a
memory limit (setrlimit) and a time limit. Every input must give facts of
the right form or the installer's own error (a one-line message naming the
file); any other exception, a signal, running out of the memory limit or
the time limit is a finding.

There is no coverage guidance (Debian has no Python fuzzer that gives it):
the mutations aim at what a font's tables point with, offsets, counts and
ranges, and at sharing one part of a table through several offsets.

    fuzz/installer_font_fuzzer.py SECONDS [--seed N] [--findings DIR]

The seeds are fonts made with fontTools here (TrueType and CFF, GPOS pair,
class and extension kerning, a kern table, the size feature, names), the
bombs of tests/installer/font_bombs.py, and the committed fonts of
fuzz/font-corpus and tests/data/fonts. Without fontTools only the committed
ones are used, and the run says so. Findings go to build-fuzz/
installer-findings (the input, and what happened beside it); the run ends
with status 1 when there is one.
"""

import argparse
import hashlib
import io
import os
import pickle
import random
import resource
import signal
import struct
import sys
import time
import traceback
from pathlib import Path

sys.dont_write_bytecode = True  # nothing written into the source tree

ROOT = Path(__file__).resolve().parents[1]
MEMORY_LIMIT = 512 << 20   # bytes of address space for one input
TIME_LIMIT = 10            # seconds for one input
INTERESTING_16 = (0, 1, 2, 0x7F, 0x80, 0xFF, 0x100, 0x7FFF, 0x8000, 0xFFFE, 0xFFFF)
INTERESTING_32 = (0, 1, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF, 0x0010FFFF, 0x00010000)
# Tables the installer reads, most often mutated.
FAVOURED_TABLES = (b"GPOS", b"kern", b"name", b"CFF ", b"OS/2", b"head", b"post", b"maxp")


def load_installer():
    """The installer's font reading: font_facts and the error it raises."""
    sys.path.insert(0, str(ROOT / "installer"))
    from slotwright_install import fonts, status
    return argparse.Namespace(font_facts=fonts.font_facts, InstallError=status.InstallError)


# ---------------------------------------------------------------- seeds

def generated_seeds():
    """(suffix, bytes) of small fonts made with fontTools; [] without it."""
    try:
        from fontTools.feaLib.builder import addOpenTypeFeaturesFromString
        from fontTools.ttLib import TTFont
        sys.path.insert(0, str(ROOT / "tests" / "installer"))
        import font_bombs
    except ImportError:
        return []
    kerning = """
        languagesystem DFLT dflt;
        languagesystem latn dflt;
        @ROUND = [o a];
        @TALL = [A V T];
        lookup pairs { pos A V -80; pos V A -70; pos T o -40; } pairs;
        lookup classes useExtension { pos T @ROUND -60; pos @ROUND T -30; pos @TALL @TALL -5; } classes;
        lookup later { pos A V -20; subtable; pos A o 10; } later;
        feature kern { lookup pairs; lookup classes; lookup later; } kern;
        feature size { parameters 10.0 0 80 140; } size;
    """
    seeds = []
    for cff in (False, True):
        font = font_bombs.base_font(cff=cff, name_table={
            "familyName": "Seed", "styleName": "Bold Italic", "typographicFamily": "Seed Family",
            "typographicSubfamily": "SemiBold Italic", "fullName": "Seed SemiBold Italic",
            "psName": "Seed-SemiBoldItalic"})
        parsed = TTFont(io.BytesIO(font))
        addOpenTypeFeaturesFromString(parsed, kerning)
        out = io.BytesIO()
        parsed.save(out)
        seeds.append((".otf" if cff else ".ttf", out.getvalue()))
    pairs = ((1, 2, -90), (2, 1, -60), (3, 4, -40))
    kern = struct.pack(">9H", 0, 1, 0, 14 + 6 * len(pairs), 0x0001, len(pairs), 6, 0, 12)
    kern += b"".join(struct.pack(">HHh", *pair) for pair in pairs)
    seeds.append((".ttf", font_bombs.base_font(raw_tables={"kern": kern})))
    seeds += [build() for build in font_bombs.BOMBS.values()]
    return seeds


def committed_seeds():
    """(suffix, bytes) of the font files committed to the tree."""
    seeds = []
    suffixes = [".ttf", ".otf", ".ttc", ".pfb", ".woff", ".woff2", ".t1", ".otf"]
    for path in sorted((ROOT / "fuzz" / "font-corpus").glob("*")):
        data = path.read_bytes()
        if data:
            seeds.append((suffixes[data[0] & 7], data[1:]))
    for path in sorted((ROOT / "tests" / "data" / "fonts").glob("*")):
        if path.suffix.lower() in (".ttf", ".otf", ".pfb", ".pfa", ".t1"):
            seeds.append((path.suffix.lower(), path.read_bytes()))
    for suffix, data in list(seeds):
        if suffix == ".pfb" and data[:1] == b"\x80":
            seeds.append((".t1", pfb_to_raw(data)))
    return [(suffix if suffix in (".ttf", ".otf", ".pfb", ".pfa", ".t1") else ".ttf", data) for suffix, data in seeds]


def pfb_to_raw(data):
    """The segments of a PFB without their headers: a raw .t1 file."""
    out, at = b"", 0
    while at + 6 <= len(data) and data[at] == 0x80 and data[at + 1] in (1, 2):
        length = struct.unpack_from("<I", data, at + 2)[0]
        out += data[at + 6:at + 6 + length]
        at += 6 + length
    return out


# ---------------------------------------------------------------- mutations

def sfnt_tables(data):
    """[(tag, offset, length)] of an sfnt's table directory, as far as it reads."""
    if len(data) < 12 or data[:4] not in (b"\x00\x01\x00\x00", b"OTTO", b"true"):
        return []
    tables = []
    for i in range(min(struct.unpack_from(">H", data, 4)[0], 64)):
        record = 12 + 16 * i
        if record + 16 > len(data):
            break
        tag = data[record:record + 4]
        offset, length = struct.unpack_from(">II", data, record + 8)
        if offset < len(data) and length:
            tables.append((tag, offset, min(length, len(data) - offset)))
    return tables


def region(rng, data):
    """(start, end) to mutate in: mostly inside one of the tables read."""
    tables = sfnt_tables(data)
    if tables and rng.random() < 0.85:
        favoured = [t for t in tables if t[0] in FAVOURED_TABLES] or tables
        tag, offset, length = rng.choice(favoured if rng.random() < 0.8 else tables)
        return offset, offset + length
    return 0, len(data)


def mutate(rng, data, pool):
    data = bytearray(data)
    for _ in range(rng.randint(1, 6)):
        if not data:
            data = bytearray(rng.choice(pool)[1])
        start, end = region(rng, bytes(data))
        end = max(end, start + 1)
        at = rng.randrange(start, min(end, len(data))) if start < len(data) else 0
        kind = rng.random()
        if kind < 0.2:
            data[at] ^= 1 << rng.randrange(8)
        elif kind < 0.4 and at + 2 <= len(data):
            value = rng.choice(INTERESTING_16) if rng.random() < 0.7 else rng.randrange(1 << 16)
            struct.pack_into(">H", data, at & ~1, value) if (at & ~1) + 2 <= len(data) else None
        elif kind < 0.5 and at + 4 <= len(data):
            struct.pack_into(">I", data, at, rng.choice(INTERESTING_32))
        elif kind < 0.6 and at + 2 <= len(data):
            # A small offset or count nudged: another record's data shared.
            word = struct.unpack_from(">H", data, at)[0]
            struct.pack_into(">H", data, at, (word + rng.choice((-6, -2, 2, 6, 16, 256))) & 0xFFFF)
        elif kind < 0.75:
            # A run of bytes copied over another: records that repeat.
            length = rng.randint(2, 64)
            source = rng.randrange(start, min(end, len(data)))
            chunk = bytes(data[source:source + length])
            data[at:at + len(chunk)] = chunk
        elif kind < 0.85:
            length = rng.randint(1, 256)
            source = rng.randrange(0, len(data))
            data[at:at] = data[source:source + length] * rng.randint(1, 8)
        elif kind < 0.92:
            del data[at:at + rng.randint(1, 512)]
        elif kind < 0.97:
            data = data[:rng.randrange(len(data) + 1)]
        else:
            other = rng.choice(pool)[1]
            cut = rng.randrange(len(other) + 1)
            data = data[:at] + bytearray(other[cut:])
    return bytes(data)


# ---------------------------------------------------------------- one input

def check_facts(facts, suffix):
    """What is wrong with the form of the facts, None when nothing."""
    if suffix in (".pfb", ".pfa", ".t1"):
        if facts.get("kind") != "type1" or not (facts["pfb"] is None or isinstance(facts["pfb"], bytes)):
            return f"Type 1 facts of the wrong form: {facts!r:.200}"
        return None
    if facts.get("kind") not in ("truetype", "cff"):
        return f"kind {facts.get('kind')!r}"
    glyphs = facts["glyphs"]
    if not all(isinstance(name, str) for name in glyphs):
        return "a glyph name that is no text"
    names = set(glyphs)
    for pairs in facts["kerning"]:
        if pairs is None:
            continue
        if len(pairs) > 256 * 256:
            return f"{len(pairs)} kerning pairs among 256 glyphs"
        for left, right, value in pairs:
            if left not in names or right not in names or not isinstance(value, int) or not value:
                return f"a kerning pair of the wrong form: {(left, right, value)!r}"
    sizes = facts["sizes"]
    if sizes is not None and not (len(sizes) == 3 and all(isinstance(s, float) for s in sizes)):
        return f"design sizes {sizes!r}"
    return None


def run_one(installer, data, suffix):
    """('ok', what) or ('finding', what), from a child under the limits."""
    label = f"Input{suffix}"
    reader, writer = os.pipe()
    started = time.monotonic()
    pid = os.fork()
    if pid == 0:
        os.close(reader)
        outcome = ("finding", "no outcome")
        try:
            resource.setrlimit(resource.RLIMIT_AS, (MEMORY_LIMIT, MEMORY_LIMIT))
            signal.alarm(TIME_LIMIT)
            try:
                facts = installer.font_facts(data, suffix, label)
                problem = check_facts(facts, suffix)
                outcome = ("finding", problem) if problem else ("ok", "facts")
            except installer.InstallError as error:
                message = error.message
                if "\n" in message or not message.startswith(label):
                    outcome = ("finding", f"a message of the wrong form: {message!r}")
                else:
                    outcome = ("ok", f"status {error.status}")
            except MemoryError:
                outcome = ("finding", f"over the memory limit ({MEMORY_LIMIT >> 20} MiB)")
            except BaseException:
                outcome = ("finding", traceback.format_exc(limit=-6))
            with os.fdopen(writer, "wb") as out:
                pickle.dump(outcome, out)
        finally:
            os._exit(0)
    os.close(writer)
    with os.fdopen(reader, "rb") as got:
        payload = got.read()
    _, status, usage = os.wait4(pid, 0)
    elapsed = time.monotonic() - started
    if os.WIFSIGNALED(status):
        signal_name = signal.Signals(os.WTERMSIG(status)).name
        if signal_name == "SIGALRM":
            return "finding", f"over the time limit ({TIME_LIMIT} s)"
        return "finding", f"killed by {signal_name} after {elapsed:.1f} s"
    try:
        return pickle.loads(payload)
    except Exception:
        return "finding", "the child gave no outcome"


# ---------------------------------------------------------------- the loop

def save_finding(folder, data, suffix, what):
    folder.mkdir(parents=True, exist_ok=True)
    name = hashlib.sha1(data).hexdigest()[:16]
    (folder / f"{name}{suffix}").write_bytes(data)
    (folder / f"{name}.txt").write_text(what + "\n")
    return folder / f"{name}{suffix}"


def main():
    parser = argparse.ArgumentParser(description="Fuzzes slotwright-install's reading of font files.")
    parser.add_argument("seconds", type=float)
    parser.add_argument("--seed", type=int, default=None, help="the random seed (default: from the clock)")
    parser.add_argument("--findings", default=str(ROOT / "build-fuzz" / "installer-findings"))
    arguments = parser.parse_args()
    seed = arguments.seed if arguments.seed is not None else int(time.time())
    rng = random.Random(seed)
    installer = load_installer()

    made = generated_seeds()
    if not made:
        print("installer fuzzer: fontTools is missing (Debian: python3-fonttools); only the committed fonts "
              "are seeds", file=sys.stderr)
    pool = made + committed_seeds()
    if not pool:
        sys.exit("installer fuzzer: no seeds")

    small = [(suffix, data) for suffix, data in pool if len(data) < 16384]
    findings, counts, runs = [], {}, 0
    # Every seed once as it is, then mutations until the time is up.
    queue = list(pool)
    deadline = time.monotonic() + arguments.seconds
    while time.monotonic() < deadline:
        if queue:
            suffix, data = queue.pop()
        else:
            # Mostly the small fonts: the bombs cost more per input.
            suffix, base = rng.choice(small if small and rng.random() < 0.9 else pool)
            data = mutate(rng, base, pool)
        verdict, what = run_one(installer, data, suffix)
        runs += 1
        counts[what if verdict == "ok" else "finding"] = counts.get(what if verdict == "ok" else "finding", 0) + 1
        if verdict == "finding":
            path = save_finding(Path(arguments.findings), data, suffix, what)
            findings.append(path)
            print(f"installer fuzzer: finding {path}: {what.splitlines()[-1] if what else what}", file=sys.stderr)
    summary = ", ".join(f"{count} {what}" for what, count in sorted(counts.items()))
    print(f"installer fuzzer: {runs} inputs in {arguments.seconds:g} s (seed {seed}, {len(pool)} seeds): {summary}")
    if findings:
        print(f"installer fuzzer: {len(findings)} findings in {arguments.findings}", file=sys.stderr)
        sys.exit(1)


if __name__ == "__main__":
    main()
