#!/usr/bin/env python3
"""Unit tests of how slotwright-install writes a tree: the plan of what is
removed and kept, the move that is all or nothing (a fault or a signal at
every step, a crash at every step followed by the next run's recovery), the
lock, the journal and the manifest, and the messages of a full disk.

Run: python3 -m unittest test_tree  (in this directory)
"""

import contextlib
import errno
import hashlib
import importlib.util
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import textwrap
import unittest
from pathlib import Path
from unittest import mock

sys.dont_write_bytecode = True  # nothing written into the source tree

ROOT = Path(__file__).resolve().parents[2]
TOOL = ROOT / "tools" / "slotwright-install"
EXAMPLES = Path(__file__).resolve().parents[2] / "examples"
sys.path.insert(0, str(ROOT / "installer"))
from slotwright_install import (  # noqa: E402
    afm as afm_files,
    family as families,
    fonts as font_reading,
    status as statuses,
    style,
    tree,
)

FAMILY = "demo"
ENC = "fonts/enc/dvips/demo"
TFM = "fonts/tfm/public/demo"
TYPE1 = "fonts/type1/public/demo"
LATEX = "tex/latex/demo"
MANIFEST = "slotwright/demo.json"


def sha(data):
    return hashlib.sha256(data).hexdigest()


def snapshot(root):
    """Every file (bytes, or the target of a link) and every directory of a
    tree, relative to it."""
    root = Path(root)
    files, directories = {}, set()
    for path in sorted(root.rglob("*")):
        relative = str(path.relative_to(root))
        if path.is_symlink():
            files[relative] = ("link", os.readlink(path))
        elif path.is_dir():
            directories.add(relative)
        else:
            files[relative] = path.read_bytes()
    return files, directories


def make_files(root, files):
    for relative, data in files.items():
        path = Path(root) / relative
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_bytes(data)


class Trees:
    """An old install of the family "demo" with its manifest, a file the
    user put into its Type 1 directory, another family's file, and the
    scratch tree of a new install."""

    OLD = {f"{ENC}/A-t1.enc": b"old A t1", f"{ENC}/A-ts1.enc": b"old A ts1", f"{TFM}/A-t1.tfm": b"old tfm",
           f"{LATEX}/demo.sty": b"old sty"}
    USER = {f"{TYPE1}/A.pfb": b"the user's font", "fonts/enc/dvips/other/B-t1.enc": b"another family"}
    NEW = {f"{ENC}/A-t1.enc": b"new A t1", f"{TFM}/A-t1.tfm": b"new tfm", f"{TFM}/A-t1-raw.tfm": b"new raw",
           f"{LATEX}/demo.sty": b"new sty", f"{LATEX}/t1demo.fd": b"new fd"}

    def __init__(self, test, old_manifest=True):
        self.temporary = tempfile.TemporaryDirectory()
        test.addCleanup(self.temporary.cleanup)
        base = Path(self.temporary.name)
        self.root, self.scratch = base / "texmf", base / "scratch"
        make_files(self.root, {**self.OLD, **self.USER})
        (self.root / "slotwright").mkdir()
        if old_manifest:
            manifest = {"family": FAMILY, "files": {k: sha(v) for k, v in self.OLD.items()}, "map": "none"}
            (self.root / MANIFEST).write_text(json.dumps(manifest))
        make_files(self.scratch, self.NEW)
        self.manifest = json.dumps({"family": FAMILY, "files": {k: sha(v) for k, v in self.NEW.items()}}) + "\n"

    def plan(self):
        new_files = {k: sha(v) for k, v in self.NEW.items()}
        return tree.plan_tree_update(self.root, FAMILY, new_files, tree.read_old_install(self.root, FAMILY))

    def replace(self, plan=None):
        tree.replace_family_files(self.root, FAMILY, self.scratch, self.manifest, plan or self.plan())

    def expected_new(self, old_files):
        """The tree after the install: the new files and manifest, the
        user's files, and no file of the old install the new one dropped."""
        files = {k: v for k, v in old_files.items() if k not in self.OLD and k != MANIFEST}
        files.update(self.NEW)
        files[MANIFEST] = self.manifest.encode()
        return files

    def clean(self):
        """No journal, staging directory or temporary file is left."""
        return sorted(p.name for p in (self.root / "slotwright").iterdir() if p.name.startswith("."))


class FamilyOwnsTest(unittest.TestCase):
    CASES = [
        (f"{ENC}/A-t1.enc", True),
        (f"{TYPE1}/sub/A.pfb", True),
        (MANIFEST, True),
        ("slotwright/other.json", False),
        ("fonts/enc/dvips/other/B-t1.enc", False),
        ("fonts/enc/dvips/demo", False),          # the directory itself
        ("fonts/enc/dvips/demox/A.enc", False),   # another family's prefix
        (f"{ENC}/../../../../etc/passwd", False),
        (f"/{ENC}/A.enc", False),
        (f"{ENC}//A.enc", False),
        (f"{ENC}/./A.enc", False),
        ("", False),
        (17, False),
    ]

    def test_cases(self):
        for relative, owned in self.CASES:
            with self.subTest(relative):
                self.assertEqual(tree.family_owns(FAMILY, relative), owned)


class PlanTest(unittest.TestCase):
    def test_only_unchanged_files_of_the_manifest_go(self):
        trees = Trees(self)
        (trees.root / f"{ENC}/A-ts1.enc").write_bytes(b"edited by hand")
        make_files(trees.root, {f"{LATEX}/notes.tex": b"the user's notes"})
        plan = trees.plan()
        self.assertEqual(plan.remove, [])
        self.assertEqual(plan.kept_changed, [f"{ENC}/A-ts1.enc"])
        self.assertEqual(sorted(plan.kept_foreign), [f"{TYPE1}/A.pfb", f"{LATEX}/notes.tex"])
        self.assertEqual(plan.replaced_foreign, [])
        self.assertEqual(plan.install[-1], MANIFEST)

        (trees.root / f"{ENC}/A-ts1.enc").write_bytes(Trees.OLD[f"{ENC}/A-ts1.enc"])
        self.assertEqual(trees.plan().remove, [f"{ENC}/A-ts1.enc"])

    def test_a_tree_without_a_manifest_loses_nothing(self):
        for manifest in (None, "{not json", json.dumps({"family": "other", "files": {}}),
                         json.dumps({"family": FAMILY, "files": ["a list"]})):
            with self.subTest(manifest=manifest):
                trees = Trees(self, old_manifest=False)
                if manifest is not None:
                    (trees.root / MANIFEST).write_text(manifest)
                old = tree.read_old_install(trees.root, FAMILY)
                self.assertIsNone(old.manifest)
                self.assertIn("files this install does not write are kept", old.note)
                plan = trees.plan()
                self.assertEqual(plan.remove, [])
                self.assertEqual(sorted(plan.kept_foreign), [f"{ENC}/A-ts1.enc", f"{TYPE1}/A.pfb"])
                self.assertEqual(sorted(plan.replaced_foreign), [f"{ENC}/A-t1.enc", f"{TFM}/A-t1.tfm",
                                                                 f"{LATEX}/demo.sty"])

    def test_a_manifest_names_nothing_outside_the_family(self):
        trees = Trees(self)
        outside = trees.root.parent / "precious"
        outside.write_bytes(b"precious")
        other = "fonts/enc/dvips/other/B-t1.enc"
        manifest = json.loads((trees.root / MANIFEST).read_text())
        manifest["files"].update({"../precious": sha(b"precious"), other: sha(Trees.USER[other]),
                                  f"{ENC}/../../../../precious": sha(b"precious")})
        (trees.root / MANIFEST).write_text(json.dumps(manifest))
        trees.replace()
        self.assertEqual(outside.read_bytes(), b"precious")
        self.assertEqual((trees.root / other).read_bytes(), Trees.USER[other])

    def test_a_directory_in_the_way_is_refused(self):
        trees = Trees(self)
        (trees.root / f"{LATEX}/t1demo.fd").mkdir()
        with self.assertRaises(statuses.InstallError) as caught:
            trees.plan()
        self.assertEqual(caught.exception.status, statuses.CANNOT_WRITE)
        self.assertIn("t1demo.fd cannot be written: a directory of that name is in the way", caught.exception.message)


class Fault(Exception):
    pass


def failing_after(count, error):
    """A stand-in for os.rename that does `count` renames, then raises."""
    real = os.rename
    calls = []

    def rename(source, target):
        calls.append(source)
        if len(calls) > count:
            raise error
        return real(source, target)
    return rename, calls


class MoveTest(unittest.TestCase):
    def test_the_new_tree(self):
        trees = Trees(self)
        before, _ = snapshot(trees.root)
        trees.replace()
        after, directories = snapshot(trees.root)
        self.assertEqual(after, trees.expected_new(before))
        self.assertEqual(trees.clean(), [])

    def renames(self):
        """How many renames a move does."""
        trees = Trees(self)
        rename, calls = failing_after(10 ** 6, Fault())
        with mock.patch.object(os, "rename", rename):
            trees.replace()
        return len(calls)

    def test_a_fault_or_a_signal_at_every_step_leaves_the_old_tree(self):
        steps = self.renames()
        self.assertGreater(steps, 6)
        errors = [OSError(errno.EIO, "Input/output error"), KeyboardInterrupt(), tree.Interrupted(signal.SIGTERM),
                  tree.Interrupted(signal.SIGHUP), Fault("a bug")]
        for error in errors:
            for step in range(steps):
                with self.subTest(error=repr(error), step=step):
                    trees = Trees(self)
                    before = snapshot(trees.root)
                    rename, _ = failing_after(step, error)
                    expected = statuses.InstallError if isinstance(error, OSError) else type(error)
                    with mock.patch.object(os, "rename", rename), self.assertRaises(expected) as caught:
                        trees.replace()
                    if isinstance(error, OSError):
                        self.assertEqual(caught.exception.status, statuses.CANNOT_WRITE)
                        self.assertRegex(caught.exception.message, r"cannot be (written|removed): Input/output error$")
                    self.assertEqual(snapshot(trees.root), before)
                    self.assertEqual(trees.clean(), [])

    def test_a_fault_or_a_crash_at_the_commit_leaves_the_old_tree(self):
        """Every rename is done when the journal is marked committed: a
        failure there undoes all of them, the removal too."""
        real = tree.write_atomically

        def failing_commit(path, text):
            if json.loads(text)["state"] == "committed":
                raise OSError(errno.EIO, "Input/output error")
            return real(path, text)

        def crashing_commit(path, text):
            if json.loads(text)["state"] == "committed":
                os._exit(9)
            return real(path, text)
        trees = Trees(self)
        before = snapshot(trees.root)
        self.assertTrue(trees.plan().remove)
        with mock.patch.object(tree, "write_atomically", failing_commit), self.assertRaises(statuses.InstallError) as caught:
            trees.replace()
        self.assertEqual(caught.exception.message,
                         f"{trees.root}/slotwright/.journal cannot be written: Input/output error")
        self.assertEqual(snapshot(trees.root), before)
        self.crash_in_a_child(trees, {"si": {"write_atomically": crashing_commit}})
        self.assertIn("it is undone", tree.recover_tree(trees.root))
        self.assertEqual(snapshot(trees.root), before)

    def crash_in_a_child(self, trees, patches):
        """Runs the move in a child process that ends with os._exit where a
        patch says, as SIGKILL or a power cut would end it."""
        pid = os.fork()
        if pid == 0:
            try:
                with contextlib.ExitStack() as stack:
                    for module, name in ((os, "os"), (tree, "si")):
                        if patches.get(name):
                            stack.enter_context(mock.patch.multiple(module, **patches[name]))
                    trees.replace()
            finally:
                os._exit(0)
        _, status = os.waitpid(pid, 0)
        self.assertEqual(os.waitstatus_to_exitcode(status), 9)

    def test_a_crash_at_every_step_is_undone_or_finished_by_the_next_run(self):
        steps = self.renames()
        real_rename = os.rename
        for step in range(steps + 1):
            with self.subTest(step=step):
                trees = Trees(self)
                before = snapshot(trees.root)
                calls = []

                def rename(source, target):
                    calls.append(source)
                    if len(calls) > step:
                        os._exit(9)
                    return real_rename(source, target)
                # After the last rename the crash comes in the clean-up that
                # follows the commit.
                self.crash_in_a_child(trees, {"os": {"rename": rename},
                                              "si": {"finish_move": lambda *a: os._exit(9)}})
                journal = json.loads((trees.root / "slotwright/.journal").read_text())
                done = tree.recover_tree(trees.root)
                if journal["state"] == "moving":
                    self.assertIn("was interrupted; it is undone", done)
                    self.assertEqual(snapshot(trees.root), before)
                else:
                    self.assertEqual(step, steps)
                    self.assertIn("it is finished", done)
                    self.assertEqual(snapshot(trees.root)[0], trees.expected_new(before[0]))
                self.assertEqual(trees.clean(), [])
                self.assertIsNone(tree.recover_tree(trees.root))

    def test_a_crash_in_the_middle_of_an_undo_is_undone_again(self):
        steps = self.renames()
        real_replace = os.replace
        for undone in range(1, 4):
            with self.subTest(undone=undone):
                trees = Trees(self)
                before = snapshot(trees.root)
                rename, _ = failing_after(steps - 2, OSError(errno.EIO, "Input/output error"))
                calls = []

                def replace(source, target):
                    # The journal's own writes go through os.replace too.
                    if not str(target).endswith(".journal"):
                        calls.append(source)
                        if len(calls) > undone:
                            os._exit(9)
                    return real_replace(source, target)
                self.crash_in_a_child(trees, {"os": {"rename": rename, "replace": replace}})
                self.assertTrue((trees.root / "slotwright/.journal").is_file())
                self.assertIn("it is undone", tree.recover_tree(trees.root))
                self.assertEqual(snapshot(trees.root), before)

    def test_a_killed_staging_copy_is_cleared(self):
        trees = Trees(self)
        before = snapshot(trees.root)
        self.crash_in_a_child(trees, {"si": {"test_pause": lambda step: os._exit(9) if step == "staged" else None}})
        self.assertTrue((trees.root / "slotwright/.staging-demo").is_dir())
        self.assertIsNone(tree.recover_tree(trees.root))
        self.assertEqual(snapshot(trees.root), before)

    def test_a_full_disk_names_the_file(self):
        trees = Trees(self)
        before = snapshot(trees.root)
        real = shutil.copyfileobj
        calls = []

        def copy(source, target, length=0):
            calls.append(source)
            if len(calls) == 3:
                # As sendfile reports it: the source named, not the target.
                raise OSError(errno.ENOSPC, "No space left on device", source.name)
            return real(source, target, length)
        with mock.patch.object(shutil, "copyfileobj", copy), self.assertRaises(statuses.InstallError) as caught:
            trees.replace()
        third = sorted(Trees.NEW)[2]
        self.assertEqual(caught.exception.status, statuses.CANNOT_WRITE)
        self.assertEqual(caught.exception.message, f"{trees.root / third} cannot be written: the disk is full "
                                                   "(No space left on device)")
        self.assertEqual(snapshot(trees.root), before)
        self.assertEqual(trees.clean(), [])


class JournalTest(unittest.TestCase):
    def journal(self, trees, **changes):
        journal = {"family": FAMILY, "staging": ".staging-demo", "state": "moving", "remove": [], "created": [],
                   "install": [{"path": f"{ENC}/A-t1.enc", "existed": True}]}
        journal.update(changes)
        (trees.root / "slotwright/.journal").write_text(json.dumps(journal))

    def test_a_journal_moves_nothing_outside_the_family(self):
        cases = [
            {"install": [{"path": "../precious", "existed": True}]},
            {"install": [{"path": "fonts/enc/dvips/other/B-t1.enc", "existed": False}]},
            {"remove": ["fonts/enc/dvips/other/B-t1.enc"]},
            {"staging": "../../elsewhere"},
            {"created": ["../outside"]},
            {"state": "half"},
            {"family": "demo/../x"},
        ]
        for changes in cases:
            with self.subTest(changes):
                trees = Trees(self)
                (trees.root / "slotwright/.staging-demo/old/fonts/enc/dvips/other").mkdir(parents=True)
                before = snapshot(trees.root)
                self.journal(trees, **changes)
                with self.assertRaises(statuses.InstallError) as caught:
                    tree.recover_tree(trees.root)
                self.assertEqual(caught.exception.status, statuses.TREE_UNFINISHED)
                self.assertIn("unfinished", caught.exception.message)
                (trees.root / "slotwright/.journal").unlink()
                self.assertEqual(snapshot(trees.root), before)

    def test_garbage(self):
        trees = Trees(self)
        (trees.root / "slotwright/.journal").write_bytes(b"\xff\x00 not json")
        with self.assertRaises(statuses.InstallError) as caught:
            tree.recover_tree(trees.root)
        self.assertEqual(caught.exception.status, statuses.TREE_UNFINISHED)
        self.assertIn("slotwright/.journal", caught.exception.message)


class LockTest(unittest.TestCase):
    def test_a_second_holder_waits_then_names_the_first(self):
        with tempfile.TemporaryDirectory() as base:
            root = Path(base) / "texmf"
            with mock.patch.object(sys, "argv", ["slotwright-install", "-e", "T1", "My Font.afm"]):
                with tree.TreeLock(root, wait=0.2):
                    with self.assertRaises(statuses.InstallError) as caught:
                        tree.TreeLock(root, wait=0.2).__enter__()
            self.assertEqual(caught.exception.status, statuses.TREE_LOCKED)
            self.assertIn(f"{root} is in use by another install (pid {os.getpid()}: "
                          "slotwright-install -e T1 'My Font.afm')", caught.exception.message)
            # Released: the next one takes it, and an empty tree it made goes.
            self.assertFalse(root.exists())
            with tree.TreeLock(root, wait=0.2):
                self.assertTrue((root / "slotwright/.holder").is_file())
            self.assertFalse(root.exists())

    def test_a_killed_holder_blocks_nothing(self):
        with tempfile.TemporaryDirectory() as base:
            root = Path(base) / "texmf"
            (root / "slotwright").mkdir(parents=True)
            holder = textwrap.dedent(f"""
                import fcntl, os, signal
                fd = os.open({str(root)!r}, os.O_RDONLY | os.O_DIRECTORY)
                fcntl.flock(fd, fcntl.LOCK_EX)
                open({str(root / 'slotwright/.holder')!r}, "w").write("1 a run killed\\n")
                os.kill(os.getpid(), signal.SIGKILL)
            """)
            result = subprocess.run([sys.executable, "-c", holder])
            self.assertEqual(result.returncode, -signal.SIGKILL)
            with tree.TreeLock(root, wait=0.2):
                self.assertTrue((root / "slotwright/.holder").read_text().startswith(f"{os.getpid()}\n"))


class SignalTest(unittest.TestCase):
    def setUp(self):
        previous = {signum: signal.getsignal(signum) for signum in tree.INTERRUPTING_SIGNALS}
        self.addCleanup(lambda: [signal.signal(s, h) for s, h in previous.items()])
        tree.catch_signals()

    def test_a_held_block_runs_to_its_end(self):
        steps = []
        with self.assertRaises(tree.Interrupted) as caught:
            with tree.signals_held():
                os.kill(os.getpid(), signal.SIGTERM)
                with tree.signals_held():
                    os.kill(os.getpid(), signal.SIGHUP)
                    steps.append("inner")
                steps.append("outer")
        self.assertEqual(steps, ["inner", "outer"])
        self.assertEqual(caught.exception.signum, signal.SIGTERM)
        # Outside a held block a signal stops the program where it is.
        with self.assertRaises(tree.Interrupted):
            os.kill(os.getpid(), signal.SIGINT)
            for _ in range(1000):
                steps.append("after")
        self.assertLess(len(steps), 100)


class WriteFailureTest(unittest.TestCase):
    @unittest.skipUnless(os.path.exists("/dev/full"), "no /dev/full")
    def test_a_full_disk_in_the_scratch_directory(self):
        with tempfile.TemporaryDirectory() as base:
            target = Path(base) / "Font-t1.enc"
            target.symlink_to("/dev/full")
            source = Path(base) / "Font.pfb"
            source.write_bytes(b"x" * 100000)
            for write in (lambda: tree.write_file(target, "text"), lambda: tree.copy_file(source, target)):
                with self.assertRaises(statuses.InstallError) as caught:
                    write()
                self.assertEqual(caught.exception.status, statuses.CANNOT_WRITE)
                self.assertEqual(caught.exception.message,
                                 f"{target} cannot be written: the disk is full (No space left on device)")

    def test_the_path_through_a_file(self):
        with tempfile.TemporaryDirectory() as base:
            occupied = Path(base) / "occupied"
            occupied.write_text("a file\n")
            self.assertEqual(tree.not_a_directory(occupied / "texmf" / "x"), occupied)
            self.assertEqual(tree.not_a_directory(occupied), occupied)
            self.assertIsNone(tree.not_a_directory(Path(base) / "new" / "texmf"))


class ManifestTest(unittest.TestCase):
    def test_the_record_of_a_family(self):
        with tempfile.TemporaryDirectory() as base:
            afm = Path(base) / "Demo-Regular.afm"
            afm.write_text("StartFontMetrics 2.0\nFontName Demo-Regular\nFamilyName Demo\nVersion 001.005\n"
                           "StartCharMetrics 1\nC 65 ; WX 600 ; N A ;\nEndCharMetrics\nEndFontMetrics\n")
            facts = style.StyleFacts()
            font_reading.apply_afm_header(facts, afm_files.afm_header(afm.read_text()))
            member = families.Member("Demo-Regular", facts, "metrics", None, afm, afm_text=afm.read_text())
            family = families.form_family([member])
            files = {f"{ENC}/b.enc": "2" * 64, f"{ENC}/a.enc": "1" * 64}
            text = tree.manifest_text(family, ["T1", "TS1"], files, "user")
            self.assertEqual(text, tree.manifest_text(family, ["T1", "TS1"], dict(reversed(files.items())), "user"))
            manifest = json.loads(text)
            self.assertEqual(manifest["installer"], statuses.VERSION)
            self.assertEqual(manifest["family"], "demo")
            self.assertEqual(manifest["encodings"], ["T1", "TS1"])
            self.assertEqual(list(manifest["files"]), [f"{ENC}/a.enc", f"{ENC}/b.enc"])
            self.assertEqual(manifest["map"], "user")
            self.assertEqual(manifest["fonts"], [{
                "name": "Demo-Regular", "series": "m", "shape": "n", "file": str(afm),
                "sha256": sha(afm.read_bytes()), "version": "001.005"}])
            old = tree.read_old_install(Path(base), "demo")
            self.assertIsNone(old.manifest)

    @unittest.skipUnless(importlib.util.find_spec("fontTools"), "fontTools is not installed (python3-fonttools)")
    def test_the_version_of_an_sfnt_font(self):
        from fontTools.fontBuilder import FontBuilder
        from fontTools.pens.ttGlyphPen import TTGlyphPen
        builder = FontBuilder(1000, isTTF=True)
        builder.setupGlyphOrder([".notdef"])
        builder.setupCharacterMap({})
        builder.setupGlyf({".notdef": TTGlyphPen(None).glyph()})
        builder.setupHorizontalMetrics({".notdef": (500, 0)})
        builder.setupHorizontalHeader()
        builder.setupNameTable({"familyName": "Demo", "styleName": "Regular", "version": "Version 2.037;\nx"})
        builder.setupOS2()
        builder.setupPost()
        with tempfile.TemporaryDirectory() as base:
            path = Path(base) / "Demo.ttf"
            builder.save(str(path))
            member = families.Member("Demo", style.StyleFacts(), "truetype", path)
            self.assertEqual(tree.font_version(member), "Version 2.037;\\nx")


class CommandLineTest(unittest.TestCase):
    def run_installer(self, arguments, cwd):
        env = dict(os.environ, SLOTWRIGHT=os.environ.get("SLOTWRIGHT", "/bin/true"))
        return subprocess.run([sys.executable, str(TOOL)] + arguments, cwd=cwd, env=env, capture_output=True,
                              text=True)

    def test_the_tree_named(self):
        with tempfile.TemporaryDirectory() as base:
            Path(base, "occupied").write_text("a file\n")
            Path(base, "Quillon-Regular.afm").write_bytes((EXAMPLES / "Quillon-Regular.afm").read_bytes())
            cases = [
                (["--texmf", ""], statuses.USAGE, "--texmf is empty"),
                (["--texmf", "occupied"], statuses.CANNOT_WRITE, f"{base}/occupied cannot be written: {base}/occupied "
                                                           "is not a directory"),
                (["--texmf", "occupied/texmf"], statuses.CANNOT_WRITE, f"{base}/occupied/texmf cannot be written: "
                                                                 f"{base}/occupied is not a directory"),
            ]
            for arguments, status, message in cases:
                with self.subTest(arguments):
                    result = self.run_installer(["-e", "T1"] + arguments + ["Quillon-Regular.afm"], base)
                    self.assertEqual((result.returncode, result.stderr.count("\n")), (status, 1), result.stderr)
                    self.assertIn(message, result.stderr)
            self.assertEqual(sorted(os.listdir(base)), ["Quillon-Regular.afm", "occupied"])


if __name__ == "__main__":
    unittest.main()
