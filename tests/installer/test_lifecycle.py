#!/usr/bin/env python3
"""Unit tests of what slotwright-install reads back from a tree: --list's
view of the manifests (hostile ones too) and --remove: exactly the files the
manifest lists and that are as written, nothing outside the family's
directories whatever the manifest says, all or nothing when a signal or a
fault comes in the middle, and nothing written by its dry run.

Run: python3 -m unittest test_lifecycle  (in this directory)
"""

import hashlib
import json
import os
import sys
import tempfile
import unittest
from pathlib import Path
from unittest import mock

sys.dont_write_bytecode = True  # nothing written into the source tree

ROOT = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "installer"))
from slotwright_install import lifecycle, status as statuses, tree  # noqa: E402
from slotwright_install.install import Options  # noqa: E402

FAMILY = "demo"
FILES = {
    "fonts/enc/dvips/demo/demo-t1.enc": b"/demo [ ] def\n",
    "fonts/tfm/public/demo/demo-t1.tfm": b"\x00\x01tfm",
    "fonts/type1/public/demo/demo.pfb": b"\x80\x01pfb",
    "tex/latex/demo/demo.sty": b"\\ProvidesPackage{demo}\n",
}


def sha(data):
    return hashlib.sha256(data).hexdigest()


def snapshot(root):
    return {str(p.relative_to(root)): (p.read_bytes() if p.is_file() else None) for p in sorted(root.rglob("*"))}


class TreeCase(unittest.TestCase):
    def setUp(self):
        self.scratch = tempfile.TemporaryDirectory()
        self.addCleanup(self.scratch.cleanup)
        self.base = Path(self.scratch.name)
        self.root = self.base / "texmf"
        (self.root / "tex/latex/other").mkdir(parents=True)
        (self.root / "tex/latex/other/other.sty").write_text("other\n")
        self.before = snapshot(self.root)
        for relative, data in FILES.items():
            (self.root / relative).parent.mkdir(parents=True, exist_ok=True)
            (self.root / relative).write_bytes(data)
        self.manifest = {"format": 1, "installer": "slotwright-install 1.05", "family": FAMILY,
                         "fonts": [{"name": "Demo-Regular", "series": "m", "shape": "n", "file": "/fonts/demo.pfb",
                                    "version": "1.002"}],
                         "encodings": ["T1"], "files": {r: sha(d) for r, d in FILES.items()}, "map": "none",
                         # as the install records them: those it made
                         "directories": sorted(d for d in tree.TDS_PARENTS if d not in self.before
                                               and (self.root / d).is_dir())}
        self.write_manifest()
        self.lines = []

    def write_manifest(self):
        path = self.root / "slotwright" / f"{FAMILY}.json"
        path.parent.mkdir(exist_ok=True)
        path.write_text(json.dumps(self.manifest))

    def remover(self, dry_run=False, family=FAMILY):
        options = Options([], texmf=str(self.root), dry_run=dry_run, remove=family)
        return lifecycle.Remover(options, self.lines.append, self.root, system=False)

    def remove(self, **kwargs):
        # No updmap-user here: the map of a tree whose manifest says "none"
        # and that no configuration enables is left alone.
        with mock.patch.object(lifecycle, "enabled_maps", return_value=set()):
            return self.remover(**kwargs).run()


class RemoveTest(TreeCase):
    def test_the_listed_files_go_and_the_tree_is_as_before(self):
        self.assertEqual(self.remove(), statuses.DONE)
        self.assertEqual(snapshot(self.root), self.before)

    def test_only_empty_directories_the_install_made_are_removed(self):
        (self.root / "fonts/vf/public").mkdir(parents=True)  # there before, empty
        self.manifest["directories"] = [d for d in self.manifest["directories"] if not d.startswith("fonts/type1")]
        self.manifest["directories"] += ["fonts/vf", "tex/latex/other", "fonts/vf/public/x", ".."]
        self.write_manifest()
        self.remove()
        left = sorted(set(snapshot(self.root)) - set(self.before))
        self.assertEqual(left, ["fonts", "fonts/type1", "fonts/type1/public", "fonts/vf", "fonts/vf/public"])

    def test_files_not_listed_or_changed_since_are_kept_and_named(self):
        (self.root / "tex/latex/demo/mine.tex").write_text("mine\n")
        (self.root / "fonts/tfm/public/demo/demo-t1.tfm").write_bytes(b"edited")
        self.remove()
        self.assertEqual(sorted(p for p, v in snapshot(self.root).items() if v is not None and "demo" in p),
                         ["fonts/tfm/public/demo/demo-t1.tfm", "tex/latex/demo/mine.tex"])
        said = "\n".join(self.lines)
        self.assertIn("kept 1 file, which the installer did not write: tex/latex/demo/mine.tex", said)
        self.assertIn("which changed since: fonts/tfm/public/demo/demo-t1.tfm", said)

    def test_a_hostile_manifest_removes_nothing_outside_the_family(self):
        outside = self.base / "outside"
        outside.write_bytes(b"x")
        other = self.root / "tex/latex/other/other.sty"
        hostile = ["../outside", str(outside), "tex/latex/other/other.sty", "tex/latex/demo/../other/other.sty",
                   "tex/latex/demo2/other.sty", "slotwright/other.json", "", "tex/latex/demo/./demo.sty"]
        for path in hostile:
            self.manifest["files"][path] = sha(outside.read_bytes() if "outside" in path else other.read_bytes())
        self.write_manifest()
        self.remove()
        self.assertTrue(outside.is_file())
        self.assertEqual(snapshot(self.root), self.before)

    def test_a_signal_or_a_fault_in_the_move_leaves_the_family_installed(self):
        installed = snapshot(self.root)
        real_rename = os.rename
        for failure in (tree.Interrupted(15), OSError(5, "Input/output error")):
            for when in range(1, len(FILES) + 2):
                with self.subTest(failure=failure, when=when):
                    calls = []

                    def rename(source, target):
                        calls.append(source)
                        if len(calls) == when:
                            raise failure
                        return real_rename(source, target)
                    with mock.patch.object(tree.os, "rename", rename), \
                            self.assertRaises((tree.Interrupted, statuses.InstallError)):
                        self.remove()
                    self.assertEqual(snapshot(self.root), installed)

    def test_a_family_not_installed_is_status_19_naming_those_that_are(self):
        for family in ("other", "../demo", "Demo", ""):
            with self.subTest(family), self.assertRaises(statuses.InstallError) as caught:
                self.remove(family=family)
            self.assertEqual(caught.exception.status, statuses.NOT_INSTALLED)
            self.assertIn("(installed there: demo)", caught.exception.message)
            self.assertNotIn("\n", caught.exception.message)

    def test_an_unreadable_manifest_removes_nothing(self):
        (self.root / "slotwright/demo.json").write_text("{not json")
        installed = snapshot(self.root)
        with self.assertRaises(statuses.InstallError) as caught:
            self.remove()
        self.assertEqual(caught.exception.status, statuses.NOT_INSTALLED)
        self.assertEqual(snapshot(self.root), installed)

    def test_the_dry_run_writes_nothing(self):
        installed = snapshot(self.root)
        self.assertEqual(self.remove(dry_run=True), statuses.DONE)
        self.assertEqual(snapshot(self.root), installed)
        self.assertIn("  tex/latex/demo/demo.sty", self.lines)

    def test_a_map_enabled_by_hand_is_disabled(self):
        commands = []
        with mock.patch.object(lifecycle, "enabled_maps", return_value={"demo.map"}), \
                mock.patch.object(lifecycle.shutil, "which", return_value="/usr/bin/updmap-user"), \
                mock.patch.object(lifecycle, "user_config_file", return_value=self.base / "updmap.cfg"), \
                mock.patch.object(lifecycle, "run_tool", lambda name, command, *a, **k: commands.append(command)):
            self.remover().run()
        self.assertEqual(commands, [["updmap-user", "--disable", "demo.map"]])


class ParentsMadeTest(unittest.TestCase):
    def test_the_directories_an_install_makes_and_those_recorded_before(self):
        with tempfile.TemporaryDirectory() as scratch:
            root = Path(scratch)
            (root / "tex/latex").mkdir(parents=True)
            (root / "fonts/vf").mkdir(parents=True)
            relatives = ["tex/latex/demo/demo.sty", "fonts/tfm/public/demo/demo.tfm", "slotwright/demo.json"]
            self.assertEqual(tree.parents_made(root, relatives), ["fonts/tfm", "fonts/tfm/public"])
            # Recorded by the earlier install and still there; a name that
            # is no TDS directory above a family's own is never taken.
            recorded = {"directories": ["fonts/vf", "fonts/enc", "tex/latex/demo", "..", 7]}
            self.assertEqual(tree.parents_made(root, relatives, recorded), ["fonts/tfm", "fonts/tfm/public", "fonts/vf"])


class ListTest(TreeCase):
    def test_the_manifest_as_listed(self):
        lifecycle.list_families(self.root, self.lines.append)
        self.assertEqual(self.lines[1:], [
            "demo: T1; 4 files; map not enabled; installed by slotwright-install 1.05",
            f"  {'Demo-Regular':32} m/n      version 1.002  (/fonts/demo.pfb)"])

    def test_hostile_manifests_are_shown_safely(self):
        self.manifest["fonts"][0]["name"] = "Evil\x1b]0;title\x07\nName"
        self.manifest["installer"] = ["not", "text"]
        self.manifest["map"] = "rm -rf"
        self.write_manifest()
        (self.root / "slotwright/wrong.json").write_text(json.dumps({"family": "demo"}))
        (self.root / "slotwright/broken.json").write_text("\xff")
        lifecycle.list_families(self.root, self.lines.append)
        text = "\n".join(self.lines)
        self.assertTrue(all(c.isprintable() for line in self.lines for c in line), self.lines)
        self.assertIn("demo: T1; 4 files; map not enabled; installed by an unknown version", text)
        self.assertIn("wrong: ", text)
        self.assertIn("is not a manifest this installer wrote", text)

    def test_an_empty_tree(self):
        lifecycle.list_families(self.base / "missing", self.lines.append)
        self.assertEqual(self.lines, [f"{self.base / 'missing'}: no family installed by this installer"])


if __name__ == "__main__":
    unittest.main()
