#!/usr/bin/env python3
"""Unit tests of the trees TeX names and updmap's configuration: a
directory that can be written (or made), the three a system install needs,
the maps updmap-user --listmaps shows enabled, and the removal of the
user-mode configuration an install made.

Run: python3 -m unittest test_maps  (in this directory)
"""

import os
import shutil
import sys
import tempfile
import unittest
from pathlib import Path
from unittest import mock

sys.dont_write_bytecode = True  # nothing written into the source tree

ROOT = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "installer"))
from slotwright_install import maps, status as statuses  # noqa: E402

LISTMAPS = """updmap will read the following updmap.cfg files (in precedence order):
  {config}
  /usr/share/texmf/web2c/updmap.cfg
Map\tdemo.map\tenabled\t{config}\t(not available)
Map\tgone.map\tdisabled\t{config}
MixedMap\tmixed.map\tenabled\t{config}
Map\tsystem.map\tenabled\t/usr/share/texmf/web2c/updmap.cfg
Map\tshort.map
"""


class Scratch(unittest.TestCase):
    def setUp(self):
        scratch = tempfile.TemporaryDirectory()
        self.addCleanup(scratch.cleanup)
        self.base = Path(scratch.name)


class WritableTest(Scratch):
    def test_directories(self):
        (self.base / "file").write_text("")
        (self.base / "dir").mkdir()
        cases = [("dir", True), ("missing/below", True), ("file", False), ("file/below", False)]
        for relative, expected in cases:
            with self.subTest(relative):
                self.assertEqual(maps.writable(self.base / relative), expected)

    @unittest.skipIf(os.getuid() == 0, "root writes every directory")
    def test_a_read_only_directory(self):
        (self.base / "closed").mkdir(mode=0o555)
        self.assertFalse(maps.writable(self.base / "closed"))
        self.assertFalse(maps.writable(self.base / "closed/below"))


@unittest.skipIf(shutil.which("kpsewhich") is None, "kpsewhich is missing (Debian package texlive-binaries)")
class SystemDirectoriesTest(Scratch):
    def environment(self, **names):
        values = {name: str(self.base / name.lower()) for name in ("TEXMFLOCAL", "TEXMFSYSCONFIG", "TEXMFSYSVAR")}
        values.update(names)
        return mock.patch.dict(os.environ, values)

    def test_all_three_writable(self):
        with self.environment():
            found = maps.system_directories()
        self.assertEqual(found["TEXMFSYSVAR"], self.base / "texmfsysvar")

    def test_one_not_writable_is_status_20_naming_it(self):
        (self.base / "file").write_text("")
        with self.environment(TEXMFSYSCONFIG=str(self.base / "file/config")), \
                self.assertRaises(statuses.InstallError) as caught:
            maps.system_directories()
        self.assertEqual(caught.exception.status, statuses.SYSTEM_NOT_WRITABLE)
        self.assertIn(f"TEXMFSYSCONFIG ({self.base / 'file/config'})", caught.exception.message)
        self.assertNotIn("TEXMFLOCAL", caught.exception.message)

    def test_a_path_list_is_no_tree(self):
        with self.environment(TEXMFLOCAL="{/a,/b}"), self.assertRaises(statuses.InstallError) as caught:
            maps.system_directories()
        self.assertEqual(caught.exception.status, statuses.SYSTEM_NOT_WRITABLE)


class EnabledMapsTest(Scratch):
    def test_only_the_maps_enabled_in_the_file_named(self):
        config = self.base / "updmap.cfg"
        program = self.base / "updmap-user"
        program.write_text("#!/bin/sh\ncat <<'EOF'\n" + LISTMAPS.format(config=config) + "EOF\n")
        program.chmod(0o755)
        with mock.patch.dict(os.environ, {"PATH": f"{self.base}{os.pathsep}{os.environ['PATH']}"}):
            self.assertEqual(maps.enabled_maps("updmap-user", config), {"demo.map", "mixed.map"})
            self.assertEqual(maps.enabled_maps("updmap-user", self.base / "other.cfg"), set())
            self.assertEqual(maps.enabled_maps("no-such-updmap", config), set())


@unittest.skipIf(shutil.which("kpsewhich") is None, "kpsewhich is missing (Debian package texlive-binaries)")
class RemoveUserConfigTest(Scratch):
    def setUp(self):
        super().setUp()
        self.config = self.base / "home/.texmf-config/web2c/updmap.cfg"
        self.var = self.base / "home/.texmf-var"
        patch = mock.patch.dict(os.environ, {"TEXMFCONFIG": str(self.config.parents[1]), "TEXMFVAR": str(self.var)})
        patch.start()
        self.addCleanup(patch.stop)
        self.config.parent.mkdir(parents=True)
        for kind in ("dvips", "pdftex", "dvipdfmx"):
            (self.var / f"fonts/map/{kind}/updmap").mkdir(parents=True)
            (self.var / f"fonts/map/{kind}/updmap/{kind}.map").write_text("")
        (self.var / "web2c").mkdir()
        (self.var / "web2c/updmap.log").write_text("")

    def test_a_configuration_that_enables_nothing_goes_whole(self):
        self.config.write_text("#! Map demo.map\n\n# a comment\n")
        removed, kept = maps.remove_user_config()
        self.assertIsNone(kept)
        self.assertIn(self.config, removed)
        self.assertEqual(sorted(os.listdir(self.base / "home")), [])

    def test_one_that_enables_another_map_is_kept(self):
        self.config.write_text("#! Map demo.map\nMap mine.map\n")
        removed, kept = maps.remove_user_config()
        self.assertIsNone(removed)
        self.assertIn("enables other maps", kept)
        self.assertTrue(self.config.is_file() and (self.var / "fonts/map/pdftex/updmap/pdftex.map").is_file())

    def test_other_files_beside_it_stay(self):
        self.config.write_text("")
        (self.var / "fonts/map/pdftex/mine.map").write_text("")
        maps.remove_user_config()
        self.assertTrue((self.var / "fonts/map/pdftex/mine.map").is_file())
        self.assertFalse(self.config.exists() or (self.var / "fonts/map/pdftex/updmap").exists())


if __name__ == "__main__":
    unittest.main()
