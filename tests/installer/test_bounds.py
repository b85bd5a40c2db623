#!/usr/bin/env python3
"""The installer's work is bounded by the font's size: fonts whose tables
ask for billions of glyphs or steps (font_bombs.py) are read within a memory
limit and a time limit, each either installed or refused with a numbered
status and one line naming the font, never a traceback; font files that are
no regular files are said to be none; running out of memory or open files
is a numbered status and one line.

The limits are there to catch a bomb, far above what any of these fonts
needs: a reader that works by what the tables claim rather than by what
they hold exceeds them by orders of magnitude.

Run: python3 -m unittest test_bounds  (in this directory; SLOTWRIGHT names
the program for the runs of the whole installer)
"""

import os
import pickle
import resource
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

sys.dont_write_bytecode = True  # nothing written into the source tree

ROOT = Path(__file__).resolve().parents[2]
TOOL = ROOT / "tools" / "slotwright-install"
sys.path.insert(0, str(ROOT / "installer"))
from slotwright_install import fonts as font_reading, status as statuses  # noqa: E402

try:
    import font_bombs
    HAVE_FONTTOOLS = True
except ImportError:
    HAVE_FONTTOOLS = False

MEMORY_LIMIT = 768 << 20   # bytes of address space for one run
TIME_LIMIT = 60            # seconds for one run
INSTALL_TOOLS = ("afm2tfm", "vptovf", "ttf2afm", "cfftot1", "t1rawafm")


def limit_memory(limit=MEMORY_LIMIT):
    resource.setrlimit(resource.RLIMIT_AS, (limit, limit))


def facts_within_limits(data, suffix, glyph_names=None):
    """font_facts of the bytes in a child process under the memory and time
    limits: ('facts', dict), ('refused', status, message), or what went
    wrong ('exception', name, text), ('killed', signal)."""
    reader, writer = os.pipe()
    pid = os.fork()
    if pid == 0:
        os.close(reader)
        try:
            limit_memory()
            signal.alarm(TIME_LIMIT)
            try:
                facts = font_reading.font_facts(data, suffix, "Bomb" + suffix, glyph_names)
                outcome = ("facts", {"kind": facts["kind"], "kerning": facts.get("kerning"),
                                     "family": getattr(facts.get("facts"), "family", None),
                                     "subfamily": getattr(facts.get("facts"), "subfamily", None)})
            except statuses.InstallError as error:
                outcome = ("refused", error.status, error.message)
            except BaseException as error:  # what the test is there to catch
                outcome = ("exception", type(error).__name__, str(error)[:300])
            with os.fdopen(writer, "wb") as out:
                pickle.dump(outcome, out)
        finally:
            os._exit(0)
    os.close(writer)
    with os.fdopen(reader, "rb") as got:
        payload = got.read()
    _, status = os.waitpid(pid, 0)
    if os.WIFSIGNALED(status):
        return ("killed", signal.Signals(os.WTERMSIG(status)).name)
    return pickle.loads(payload)


def kerning_of_all(glyphs, value):
    """Every pair of the glyphs (sorted by glyph id, .notdef left out) kerned by value."""
    named = [g for g in glyphs if g != ".notdef"]
    return [(left, right, value) for left in named for right in named]


def unlimited_sanitized_slotwright(cwd, env):
    """A slotwright built with AddressSanitizer reserves terabytes of address
    space for its shadow memory and cannot start under the installer's limit:
    the limit is then a soft one, which a wrapper lifts for slotwright alone,
    so that the installer's own reading of the font stays bounded."""
    real = env.get("SLOTWRIGHT", "")
    if not os.environ.get("SLOTWRIGHT_SANITIZED") or not os.path.isabs(real):
        return False
    wrapper = Path(cwd) / "slotwright-unlimited"
    wrapper.write_text(f'#!/bin/sh\nulimit -S -v unlimited\nexec "{real}" "$@"\n')
    wrapper.chmod(0o755)
    env["SLOTWRIGHT"] = str(wrapper)
    return True


def installer_within_limits(arguments, cwd, env=None, memory=MEMORY_LIMIT):
    full = dict(os.environ)
    full.update(env or {})
    if unlimited_sanitized_slotwright(cwd, full):
        def limit():
            resource.setrlimit(resource.RLIMIT_AS, (memory, resource.RLIM_INFINITY))
    else:
        def limit():
            limit_memory(memory)
    try:
        result = subprocess.run([sys.executable, str(TOOL)] + arguments, cwd=cwd, env=full, capture_output=True,
                                text=True, timeout=TIME_LIMIT, preexec_fn=limit)
    except subprocess.TimeoutExpired:
        return None, "", f"no end within {TIME_LIMIT} s"
    return result.returncode, result.stdout, result.stderr


@unittest.skipUnless(HAVE_FONTTOOLS, "fontTools (Debian python3-fonttools) makes the test fonts")
class FontFactsTest(unittest.TestCase):
    """What the installer takes from each bomb, in a child under the limits."""

    def facts(self, name, glyph_names=None):
        suffix, data = font_bombs.BOMBS[name]()
        outcome = facts_within_limits(data, suffix, glyph_names)
        self.assertIn(outcome[0], ("facts", "refused"), f"{name}: {outcome}")
        return outcome

    def test_bombs_give_their_real_kerning(self):
        # (bomb, glyphs, the kerning among the first and among the last 256
        # glyphs): each lookup's kern counts as often as the lookup is listed.
        six, ascii_glyphs = font_bombs.GLYPHS, font_bombs.ASCII_GLYPHS
        cases = [
            ("memory bomb (coverage ranges)", six, kerning_of_all(six, -50)),
            ("time bomb (shared lookups, subtables, class ranges)", six,
             [(left, right, -2000) for left in ("A", "V") for right in six[1:]]),
            ("shared kern features", six, [(left, right, -1000) for left in ("A", "V") for right in six[1:]]),
            ("distinct lookups of one subtable", ascii_glyphs, kerning_of_all(ascii_glyphs, -1500)),
        ]
        for name, glyphs, kerning in cases:
            with self.subTest(name):
                outcome = self.facts(name, glyphs)
                self.assertEqual(outcome[0], "facts", outcome)
                self.assertEqual(outcome[1]["family"], "Bomb")
                self.assertEqual(outcome[1]["kerning"], [kerning, kerning])

    def test_kerning_beyond_the_budget_is_refused_or_exact(self):
        # 600 distinct subtables over all 95 x 95 pairs: a reader may add
        # them all up or refuse the font as too costly, nothing else.
        outcome = self.facts("distinct subtables kerning everything", font_bombs.ASCII_GLYPHS)
        if outcome[0] == "refused":
            self.assertEqual(outcome[1], statuses.FONT_TOO_COSTLY, outcome)
            self.assertTrue(outcome[2].startswith("Bomb.ttf: "), outcome)
        else:
            total = sum(-10 - i % 7 for i in range(600))
            expected = kerning_of_all(font_bombs.ASCII_GLYPHS, total)
            self.assertEqual(outcome[1]["kerning"], [expected, expected])

    def test_bombs_without_kerning(self):
        # Records that hold no value, and kern subtables of no known format:
        # no kerning, or refused as too costly; never the work they claim.
        for name in ("class records holding no value", "kern subtables copied over and over"):
            with self.subTest(name):
                outcome = self.facts(name, font_bombs.GLYPHS)
                if outcome[0] == "refused":
                    self.assertEqual(outcome[1], statuses.FONT_TOO_COSTLY, outcome)
                    self.assertTrue(outcome[2].startswith("Bomb.ttf: its kerning takes more than"), outcome)
                else:
                    self.assertEqual(outcome[1]["kerning"], [[], []])

    def test_other_tables(self):
        six = font_bombs.GLYPHS
        outcome = self.facts("name records sharing one string", six)
        self.assertEqual(outcome[0], "facts", outcome)
        self.assertEqual((outcome[1]["family"], outcome[1]["subfamily"]), ("Bomb", "Regular"))
        # A kern subtable of length 0 is read once, or the kern table is
        # found unreadable, or its 65535 subtables are refused as too
        # costly; never added up 65535 times.
        outcome = self.facts("kern subtables of length 0", six)
        if outcome[0] == "facts":
            self.assertIn(outcome[1]["kerning"][0], ([("A", "V", -80)], None))
        elif outcome[1] == statuses.FONT_TOO_COSTLY:
            self.assertTrue(outcome[2].startswith("Bomb.ttf: its kerning takes more than"), outcome)
        else:
            self.assertEqual(outcome[1], statuses.BAD_FONT, outcome)
        outcome = self.facts("CFF INDEX offsets back and forth")
        self.assertEqual(outcome[:2], ("refused", statuses.BAD_FONT), outcome)
        for name in ("cmap groups spanning every code point", "post names for glyphs the font lacks"):
            with self.subTest(name):
                outcome = self.facts(name, six)
                if outcome[0] == "facts":
                    self.assertEqual(outcome[1]["family"], "Bomb")
                else:
                    self.assertEqual(outcome[1], statuses.BAD_FONT, outcome)


@unittest.skipUnless(HAVE_FONTTOOLS, "fontTools (Debian python3-fonttools) makes the test fonts")
class MessageTest(unittest.TestCase):
    def test_a_table_tag_never_breaks_the_message(self):
        # The directory's first tag made "\x01\n\x15 " with a length beyond
        # the file: the message shows the tag's bytes, on one line.
        _, data = font_bombs.name_bomb()
        damaged = bytearray(data)
        damaged[12:16] = b"\x01\n\x15 "
        damaged[24:28] = (len(data) + 1).to_bytes(4, "big")
        outcome = facts_within_limits(bytes(damaged), ".ttf")
        self.assertEqual(outcome, ("refused", statuses.BAD_FONT,
                                   "Bomb.ttf cannot be read as a font: the 0x010a1520 table ends beyond the file"))


def missing_install_tools():
    slotwright = os.environ.get("SLOTWRIGHT", "")
    missing = [tool for tool in INSTALL_TOOLS if shutil.which(tool) is None]
    if not slotwright or not os.access(slotwright, os.X_OK):
        missing.append("slotwright (SLOTWRIGHT)")
    return missing


@unittest.skipUnless(HAVE_FONTTOOLS, "fontTools (Debian python3-fonttools) makes the test fonts")
@unittest.skipIf(missing_install_tools(), f"the whole installer needs {', '.join(missing_install_tools())}")
class InstallerTest(unittest.TestCase):
    """Every bomb through the whole installer under the limits: installed,
    or one of the statuses for a font that cannot be used with one line
    that names the font first."""

    ALLOWED = {0: "installed", 3: "a font cannot be used", 7: "a font tool failed on it",
               17: "a font asks for too much"}

    def test_bombs(self):
        for name, build in font_bombs.BOMBS.items():
            with self.subTest(name), tempfile.TemporaryDirectory() as scratch:
                suffix, data = build()
                font = Path(scratch) / f"Bomb-Regular{suffix}"
                font.write_bytes(data)
                status, out, err = installer_within_limits(["-e", "T1", "--texmf", "texmf", font.name], scratch)
                self.assertIsNotNone(status, f"{name}: {err}")
                self.assertNotIn("Traceback", err)
                self.assertIn(status, self.ALLOWED, f"{name}: {err}")
                if status == 0:
                    self.assertTrue((Path(scratch) / "texmf/fonts/tfm/public/bomb/Bomb-Regular-t1.tfm").is_file())
                    continue
                first = err.splitlines()[0]
                self.assertTrue(first.startswith("slotwright-install: ") and "Bomb-Regular" in first, err)
                self.assertFalse((Path(scratch) / "texmf").exists(), f"{name}: a refused font left a tree")

    def test_the_headline_bombs_install(self):
        # The 400 KB memory bomb and the 20 KB time bomb are well-formed
        # fonts apart from what their ranges and offsets repeat: they
        # install, with their kerning.
        for name in ("memory bomb (coverage ranges)", "time bomb (shared lookups, subtables, class ranges)"):
            with self.subTest(name), tempfile.TemporaryDirectory() as scratch:
                suffix, data = font_bombs.BOMBS[name]()
                Path(scratch, f"Bomb-Regular{suffix}").write_bytes(data)
                status, out, err = installer_within_limits(["-e", "T1", "--texmf", "texmf",
                                                            f"Bomb-Regular{suffix}"], scratch)
                self.assertEqual(status, 0, err)
                self.assertRegex(out, r"Bomb-Regular +T1 .*: \d+ of 256 slots, [1-9]\d* kerning pairs")


class InputFileTest(unittest.TestCase):
    """Files given that are no regular files: said so, never read (a FIFO
    would block the run for ever)."""

    def test_not_regular_files(self):
        with tempfile.TemporaryDirectory() as scratch:
            folder = Path(scratch)
            os.mkfifo(folder / "fifo.ttf")
            (folder / "null.ttf").symlink_to("/dev/null")
            (folder / "folder.otf").mkdir()
            (folder / "dangling.pfb").symlink_to(folder / "gone.pfb")
            listener = socket.socket(socket.AF_UNIX)
            listener.bind(str(folder / "socket.ttf"))
            cases = [
                ("fifo.ttf", "fifo.ttf is not a regular file (a FIFO)"),
                ("null.ttf", "null.ttf is not a regular file (a character device)"),
                ("folder.otf", "folder.otf is not a regular file (a directory)"),
                ("socket.ttf", "socket.ttf is not a regular file (a socket)"),
                ("dangling.pfb", f"dangling.pfb is a symbolic link to {folder / 'gone.pfb'}, which is not found"),
                ("missing.ttf", "missing.ttf is not found"),
            ]
            try:
                for name, message in cases:
                    with self.subTest(name):
                        status, out, err = installer_within_limits([name], scratch, {"SLOTWRIGHT": "/bin/true"})
                        self.assertEqual((status, err), (statuses.BAD_FONT, f"slotwright-install: {message}\n"))
            finally:
                listener.close()

    def test_a_font_replaced_by_a_fifo_is_not_read(self):
        # The check at the start and the reading are two steps: the reading
        # itself refuses what is no regular file.
        with tempfile.TemporaryDirectory() as scratch:
            path = Path(scratch) / "Late.ttf"
            os.mkfifo(path)
            with self.assertRaises(statuses.InstallError) as caught:
                font_reading.read_font_file(path)
            self.assertEqual((caught.exception.status, caught.exception.message),
                             (statuses.BAD_FONT, f"{path} is not a regular file (a FIFO)"))


class ResourceTest(unittest.TestCase):
    """What the system runs out of ends the run with status 18 and one line."""

    def test_memory(self):
        # A font file larger than the memory the run may take: named.
        with tempfile.TemporaryDirectory() as scratch:
            with open(Path(scratch) / "Huge.ttf", "wb") as huge:
                huge.truncate(400 << 20)
            status, out, err = installer_within_limits(["-e", "T1", "Huge.ttf"], scratch, {"SLOTWRIGHT": "/bin/true"},
                                                       memory=300 << 20)
            self.assertEqual(status, statuses.OUT_OF_RESOURCES, err)
            self.assertEqual(err, "slotwright-install: Huge.ttf: out of memory reading its 419,430,400 bytes\n")

    def test_open_files(self):
        # With no file descriptor to spare, the first program cannot be run.
        with tempfile.TemporaryDirectory() as scratch:
            Path(scratch, "Foo-Regular.afm").write_text(
                "StartFontMetrics 2.0\nFontName Foo-Regular\nFamilyName Foo\nStartCharMetrics 1\n"
                "C 65 ; WX 600 ; N A ;\nEndCharMetrics\nEndFontMetrics\n")
            full = dict(os.environ, SLOTWRIGHT=shutil.which("true") or "/bin/true")

            def few_files():
                resource.setrlimit(resource.RLIMIT_NOFILE, (5, 5))

            result = subprocess.run([sys.executable, str(TOOL), "-e", "T1", "Foo-Regular.afm"], cwd=scratch,
                                    env=full, capture_output=True, text=True, timeout=TIME_LIMIT,
                                    preexec_fn=few_files)
            self.assertEqual(result.returncode, statuses.OUT_OF_RESOURCES, result.stderr)
            self.assertNotIn("Traceback", result.stderr)
            self.assertIn("(Too many open files)", result.stderr.splitlines()[0])


if __name__ == "__main__":
    unittest.main()
