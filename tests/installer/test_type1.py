#!/usr/bin/env python3
"""Unit tests of slotwright-install: the forms of a Type 1 font file and the PFB made of them.

Run: python3 -m unittest test_type1  (in this directory)
"""

import struct
import sys
import unittest

from fontTools.misc import eexec
from pathlib import Path

sys.dont_write_bytecode = True  # nothing written into the source tree

ROOT = Path(__file__).resolve().parents[2]
TOOL = ROOT / "tools" / "slotwright-install"
sys.path.insert(0, str(ROOT / "installer"))
from slotwright_install import fonts as font_reading, status as statuses, type1  # noqa: E402


class Type1Test(unittest.TestCase):
    CLEAR = b"%!PS-AdobeFont-1.0: Foo 001\n/FontName /Foo def\ncurrentfile eexec\r\n"
    # The private part encrypted with eexec's key, four random bytes first.
    BINARY = eexec.encrypt(b"\x11\x22\x33\x44/Private 8 dict dup begin end\nmark currentfile closefile\n",
                           55665)[0]
    TRAILER = b"\n" + (b"0" * 64 + b"\n") * 8 + b"cleartomark\n"

    def test_forms(self):
        raw = self.CLEAR + self.BINARY + self.TRAILER
        self.assertEqual(type1.type1_kind(raw), "raw")
        self.assertEqual(type1.type1_kind(self.CLEAR + b"a1b2c3d4e5f60718293a4b5c6d7e8f90\n" + self.TRAILER), "pfa")
        self.assertEqual(type1.type1_kind(b"\x80\x01\x10\x00\x00\x00%!PS"), "pfb")
        self.assertIsNone(type1.type1_kind(b"StartFontMetrics 2.0\n"))

    def test_raw_to_pfb(self):
        pfb = type1.raw_type1_to_pfb(self.CLEAR + self.BINARY + self.TRAILER)
        segments, i = [], 0
        while pfb[i + 1] != 3:
            length = struct.unpack("<I", pfb[i + 2:i + 6])[0]
            segments.append((pfb[i + 1], pfb[i + 6:i + 6 + length]))
            i += 6 + length
        self.assertEqual(pfb[i:], b"\x80\x03")
        self.assertEqual(segments, [(1, self.CLEAR), (2, self.BINARY), (1, self.TRAILER)])
        with self.assertRaises(ValueError):
            type1.raw_type1_to_pfb(b"%!PS-AdobeFont-1.0: Foo\nno encrypted part\n")


    def segments_of(self, pfb):
        segments, i = [], 0
        while pfb[i + 1] != 3:
            length = struct.unpack("<I", pfb[i + 2:i + 6])[0]
            segments.append((pfb[i + 1], pfb[i + 6:i + 6 + length]))
            i += 6 + length
        return segments

    def test_the_encrypted_part_ends_where_its_plain_text_does(self):
        # An encrypted part whose last byte is "0" (as in Debian's
        # NimbusMonoPS-Italic.t1) keeps it; padding after the part's end is
        # not taken for font data; a PFA's hexadecimal part becomes binary.
        plain = b"\x11\x22\x33\x44/Private 8 dict dup begin end\nmark currentfile closefile\n"
        for seed in range(256):
            binary = eexec.encrypt(plain, 55665)[0]
            if binary.endswith(b"0"):
                break
            plain = plain[:4] + bytes([seed]) + plain[5:]
        self.assertTrue(binary.endswith(b"0"))
        cases = {
            "ends in 0": (self.CLEAR + binary + self.TRAILER, binary, self.TRAILER),
            "hexadecimal": (self.CLEAR + binary.hex().encode() + b"\n" + self.TRAILER, binary, self.TRAILER),
        }
        for name, (font, expected, trailer) in cases.items():
            with self.subTest(name):
                segments = self.segments_of(type1.raw_type1_to_pfb(font))
                self.assertEqual([kind for kind, _ in segments], [1, 2, 1])
                self.assertEqual(segments[0][1], self.CLEAR)
                self.assertEqual(segments[1][1], expected)
                self.assertTrue(segments[2][1].endswith(trailer.lstrip(b"\n")), segments[2][1][:40])

    def test_runs_of_zeros_that_stall_the_search_are_refused(self):
        bomb = self.CLEAR + (b"0" * 511 + b"x") * 400 + self.TRAILER
        with self.assertRaises(type1.Type1TooCostly):
            type1.raw_type1_to_pfb(bomb)
        with self.assertRaises(statuses.InstallError) as caught:
            font_reading.font_facts(bomb, ".t1", "Bomb.t1")
        self.assertEqual(caught.exception.status, statuses.FONT_TOO_COSTLY)
        self.assertTrue(caught.exception.message.startswith("Bomb.t1: its runs of zeros"), caught.exception.message)


if __name__ == "__main__":
    unittest.main()
