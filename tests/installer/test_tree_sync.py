#!/usr/bin/env python3
"""Unit tests of slotwright-install: the staged files synced side by side,
and one by one where no thread can be started.

Run: python3 -m unittest test_tree_sync  (in this directory)
"""

import errno
import os
import sys
import tempfile
import unittest
from unittest import mock
from pathlib import Path

sys.dont_write_bytecode = True  # nothing written into the source tree

ROOT = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "installer"))
from slotwright_install import tree  # noqa: E402
from slotwright_install.status import InstallError  # noqa: E402


class NoThreads:
    """A pool that starts `room` threads' work (done at once) and then
    fails as the threads module does when memory runs short."""

    def __init__(self, room):
        self.room, self.started = room, 0

    def submit(self, function, *args):
        from concurrent.futures import Future
        if self.started == self.room:
            raise RuntimeError("can't start new thread")
        self.started += 1
        future = Future()
        try:
            future.set_result(function(*args))
        except OSError as error:
            future.set_exception(error)
        return future


class SyncStagedTest(unittest.TestCase):
    def batch(self, directory, count):
        return [(f"f{i}", open(Path(directory) / f"f{i}", "xb")) for i in range(count)]

    def test_synced_and_closed(self):
        for label, pool in (("own threads", None), ("no thread at all", NoThreads(0)),
                            ("threads run out", NoThreads(3))):
            with self.subTest(label), tempfile.TemporaryDirectory() as directory:
                batch = self.batch(directory, 6)
                streams = [stream for _, stream in batch]
                tree.sync_staged(batch, Path(directory), pool)
                self.assertEqual(batch, [])
                self.assertTrue(all(stream.closed for stream in streams))

    def test_the_first_failure_is_named(self):
        # The syncs of f3 and f4 fail: f3, first in the batch's order, is
        # named, whether its sync ran in a thread or one by one.
        for room in (0, 2, 4, 6):
            with self.subTest(threads=room), tempfile.TemporaryDirectory() as directory:
                batch = self.batch(directory, 6)
                streams = [stream for _, stream in batch]
                failing = {streams[3].fileno(), streams[4].fileno()}
                real = os.fsync

                def fsync(fd):
                    if fd in failing:
                        raise OSError(errno.EIO, "Input/output error")
                    return real(fd)
                with mock.patch.object(os, "fsync", fsync):
                    with self.assertRaisesRegex(InstallError, r"f3 cannot be written: Input/output error"):
                        tree.sync_staged(batch, Path(directory), NoThreads(room))
                self.assertEqual(batch, [])
                self.assertTrue(all(stream.closed for stream in streams))


if __name__ == "__main__":
    unittest.main()
