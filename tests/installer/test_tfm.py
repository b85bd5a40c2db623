#!/usr/bin/env python3
"""Tests of the TFM and VF writer (installer/slotwright_install: enc, tfm,
ligkern, vf, texfont). TeX's own readers judge every file written: tftopl
and vftovp read it without a word on standard error, and for real fonts the
characters they print agree with what afm2tfm -T and vptovf make of the same
metrics and the same .enc, which the built slotwright writes. pdfTeX
typesets with a written font, and pdftotext reads the text back.

Run: python3 -m unittest test_tfm  (in this directory; SLOTWRIGHT names the
built program, else build/slotwright of the source tree is taken)
"""

import math
import random
import re
import shutil
import struct
import sys
import tempfile
import time
import unittest
from pathlib import Path

sys.dont_write_bytecode = True
SOURCE = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(SOURCE / "installer"))

from tex_tools import slotwright, have, run  # noqa: E402
from slotwright_install import enc, ligkern, tfm  # noqa: E402
from slotwright_install.texfont import (  # noqa: E402
    FontMetrics, GlyphMetrics, RawFont, TexFontError, VirtualSlot, make_tex_font, t1_built_slots,
    write_raw_tfm, write_virtual_font)

try:
    from fontTools import afmLib, t1Lib
    from fontTools.pens.boundsPen import BoundsPen
    from fontTools.ttLib import TTFont
    HAVE_FONTTOOLS = True
except ImportError:
    HAVE_FONTTOOLS = False

URW = Path("/usr/share/fonts/type1/urw-base35")
NIMBUS_AFM = URW / "NimbusRoman-Regular.afm"
NIMBUS_ITALIC_AFM = URW / "NimbusRoman-Italic.afm"
NIMBUS_MONO_AFM = URW / "NimbusMonoPS-Regular.afm"
DEJAVU_SERIF = Path("/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf")
JUNICODE_MEDIUM = Path("/usr/share/fonts/opentype/junicode/JunicodeTwoBeta-Medium.otf")
EB_GARAMOND = Path("/usr/share/fonts/opentype/ebgaramond/EBGaramond12-Regular.otf")
HALF_THOUSANDTH = 0.0005
FIX = 1 / (1 << 20)





# ---------------------------------------------------------------- property lists

def pl_tree(text):
    """The property list tftopl or vftovp prints, as nested lists of words;
    COMMENT lists are left out."""
    stack, current = [], []
    for token in re.findall(r"\(|\)|[^\s()]+", text):
        if token == "(":
            stack.append(current)
            current = []
        elif token == ")":
            done, current = current, stack.pop()
            if done and done[0] != "COMMENT":
                current.append(done)
        else:
            current.append(token)
    return current


def pl_code(kind, value):
    return {"C": lambda v: ord(v), "O": lambda v: int(v, 8), "D": int, "H": lambda v: int(v, 16)}[kind](value)


class PropertyList:
    """What TeX's readers print of a TFM (or a VF with its TFM): parameters,
    each character's dimensions and map, and the steps TeX takes between
    characters (the first step for each next character)."""

    def __init__(self, text):
        self.params, self.chars, self.steps, self.maps = {}, {}, {}, {}
        self.boundary, self.fonts = None, {}
        for item in pl_tree(text):
            key = item[0]
            if key == "FONTDIMEN":
                self.params = {p[0]: float(p[2]) for p in item[1:]}
            elif key == "BOUNDARYCHAR":
                self.boundary = pl_code(item[1], item[2])
            elif key == "MAPFONT":
                self.fonts[int(item[2])] = {p[0]: p[1:] for p in item[3:]}
            elif key == "LIGTABLE":
                self._ligtable(item[1:])
            elif key == "CHARACTER":
                code = pl_code(item[1], item[2])
                dims = {p[0]: float(p[2]) for p in item[3:] if p[0].startswith("CHAR")}
                self.chars[code] = {k: dims.get(k, 0.0) for k in ("CHARWD", "CHARHT", "CHARDP", "CHARIC")}
                maps = [p for p in item[3:] if p[0] == "MAP"]
                if maps:
                    self.maps[code] = [tuple(op) for op in maps[0][1:]]

    def _ligtable(self, items):
        labels, open_ = [], False
        for item in items:
            if item[0] == "LABEL":
                if open_:
                    labels, open_ = [], False
                labels.append("boundary" if item[1] == "BOUNDARYCHAR" else pl_code(item[1], item[2]))
            elif item[0] == "STOP":
                labels, open_ = [], False
            elif item[0] == "KRN" or "LIG" in item[0]:
                open_ = True
                right = pl_code(item[1], item[2])
                step = ("KRN", float(item[4])) if item[0] == "KRN" else (item[0], pl_code(item[3], item[4]))
                for label in labels:
                    self.steps.setdefault(label, {}).setdefault(right, step)

    def kerns(self):
        return {(l, r): s[1] for l, row in self.steps.items() for r, s in row.items() if s[0] == "KRN"}

    def ligatures(self):
        return {(l, r): s for l, row in self.steps.items() for r, s in row.items() if s[0] != "KRN"}


class TexReaders:
    """tftopl and vftovp, which must not say a word on standard error."""

    def __init__(self, test, directory):
        self.test, self.directory = test, directory

    def tftopl(self, name):
        status, out, err = run(["tftopl", f"{name}.tfm"], self.directory)
        self.test.assertEqual((status, err), (0, ""), f"tftopl {name}.tfm")
        return PropertyList(out)

    def vftovp(self, name):
        status, out, err = run(["vftovp", f"{name}.vf", f"{name}.tfm"], self.directory)
        self.test.assertEqual((status, err), (0, ""), f"vftovp {name}.vf")
        return PropertyList(out)


def write_font(directory, name, font):
    (directory / f"{name}raw.tfm").write_bytes(font.raw_tfm)
    (directory / f"{name}.tfm").write_bytes(font.tfm)
    (directory / f"{name}.vf").write_bytes(font.vf)


# ---------------------------------------------------------------- reading real fonts

def afm_metrics(path):
    afm = afmLib.AFM(str(path))
    glyphs = {}
    for name, (_, width, box) in afm._chars.items():
        glyphs[name] = GlyphMetrics.from_bounds(width, None if tuple(box) == (0, 0, 0, 0) else box)
    fixed = str(getattr(afm, "IsFixedPitch", "false")).lower() == "true"
    return FontMetrics(afm.FontName, 1000, glyphs, dict(afm._kerning), float(getattr(afm, "ItalicAngle", 0)),
                       fixed, getattr(afm, "XHeight", None))


def gpos_pairs(font, wanted):
    """The pair kerning of the kern feature's lookups between wanted glyphs,
    the first value for a pair winning."""
    pairs = {}
    if "GPOS" not in font:
        return pairs
    table = font["GPOS"].table
    lookups = sorted({i for record in table.FeatureList.FeatureRecord if record.FeatureTag == "kern"
                      for i in record.Feature.LookupListIndex})
    for index in lookups:
        lookup = table.LookupList.Lookup[index]
        for sub in lookup.SubTable:
            if lookup.LookupType == 9:
                sub = sub.ExtSubTable
            if getattr(sub, "LookupType", lookup.LookupType) != 2:
                continue
            firsts = [g for g in sub.Coverage.glyphs if g in wanted]
            if sub.Format == 1:
                for i, first in enumerate(sub.Coverage.glyphs):
                    if first not in wanted:
                        continue
                    for record in sub.PairSet[i].PairValueRecord:
                        value = getattr(record.Value1, "XAdvance", 0) if record.Value1 else 0
                        if record.SecondGlyph in wanted:
                            pairs.setdefault((first, record.SecondGlyph), value)
            else:
                class1, class2 = sub.ClassDef1.classDefs, sub.ClassDef2.classDefs
                for first in firsts:
                    row = sub.Class1Record[class1.get(first, 0)].Class2Record
                    for second in wanted:
                        value = row[class2.get(second, 0)].Value1
                        value = getattr(value, "XAdvance", 0) if value else 0
                        if value:
                            pairs.setdefault((first, second), value)
    return {k: v for k, v in pairs.items() if v}


def slotwright_names(path, directory):
    """slotwright's glyph names in glyph index order, as its dump lists them."""
    status, _, err = run([slotwright(), str(path), "-d", "dump", "--output-directory", str(directory)], directory)
    if status != 0:
        raise AssertionError(f"slotwright -d: {err}")
    names = []
    for number in range(256):
        dump = directory / f"{path.stem}-dump{number}.enc"
        if not dump.is_file():
            break
        names += enc.parse_encoding_file(dump.read_text(encoding="latin-1")).slots
        dump.unlink()
    return names


def sfnt_metrics(path, names, wanted):
    """The metrics of the glyphs wanted (named as slotwright names them,
    names in glyph index order) and the GPOS pairs between them."""
    font = TTFont(str(path))
    order = font.getGlyphOrder()
    ours = {name: order[i] for i, name in enumerate(names[:len(order)]) if name}
    theirs = {v: k for k, v in ours.items()}
    upem = font["head"].unitsPerEm
    glyph_set = font.getGlyphSet()
    glyphs = {}
    for name in wanted:
        source = ours[name]
        advance = font["hmtx"][source][0]
        if "glyf" in font:
            g = font["glyf"][source]
            box = (g.xMin, g.yMin, g.xMax, g.yMax) if g.numberOfContours else None
        else:
            pen = BoundsPen(glyph_set)
            glyph_set[source].draw(pen)
            box = pen.bounds
        glyphs[name] = GlyphMetrics.from_bounds(advance, box)
    kerning = {(theirs[a], theirs[b]): v for (a, b), v in gpos_pairs(font, {ours[n] for n in wanted}).items()}
    os2 = font["OS/2"]
    x_height = os2.sxHeight if getattr(os2, "sxHeight", 0) else None
    fixed = bool(font["post"].isFixedPitch)
    name = font["name"].getDebugName(6) or path.stem
    return FontMetrics(name, upem, glyphs, kerning, float(font["post"].italicAngle), fixed, x_height)


def afm_text(metrics):
    """An AFM of the metrics in thousandths of an em, as the AFM converters
    of the afm2tfm route write one."""
    scale = 1000 / metrics.units_per_em
    r = lambda v: int(math.floor(v * scale + 0.5))
    lines = ["StartFontMetrics 2.0", f"FontName {metrics.name}", f"ItalicAngle {metrics.italic_angle:g}",
             f"IsFixedPitch {'true' if metrics.fixed_pitch else 'false'}"]
    x_height = metrics.x_height if metrics.x_height is not None else metrics.glyphs["x"].height
    lines.append(f"XHeight {r(x_height)}")
    lines.append(f"StartCharMetrics {len(metrics.glyphs)}")
    for name, g in metrics.glyphs.items():
        x_max = g.width + g.italic if g.italic else 0
        lines.append(f"C -1 ; WX {r(g.width)} ; N {name} ; B 0 {-r(g.depth)} {r(x_max)} {r(g.height)} ;")
    lines += ["EndCharMetrics", "StartKernData", f"StartKernPairs {len(metrics.kerning)}"]
    lines += [f"KPX {a} {b} {r(v)}" for (a, b), v in metrics.kerning.items()]
    lines += ["EndKernPairs", "EndKernData", "EndFontMetrics"]
    return "\n".join(lines) + "\n"


# ---------------------------------------------------------------- against the afm2tfm route

@unittest.skipUnless(HAVE_FONTTOOLS, "fontTools is missing: install python3-fonttools")
@unittest.skipUnless(have("afm2tfm", "vptovf", "tftopl", "vftovp"), "TeX's font tools are missing: "
                     "install texlive-base and texlive-binaries")
@unittest.skipUnless(slotwright(), "slotwright is not built (set SLOTWRIGHT)")
class AgainstAfm2tfm(unittest.TestCase):
    """Every character of the written raw TFM, TFM and VF against afm2tfm -T
    -u -v and vptovf on the same metrics and the same .enc."""

    largest = {}

    @classmethod
    def tearDownClass(cls):
        for key, value in sorted(cls.largest.items()):
            print(f"largest difference from the afm2tfm route, {key}: {value:.6f} em", file=sys.stderr)

    def note(self, key, value):
        self.largest[key] = max(self.largest.get(key, 0.0), value)

    def route(self, directory, font_path, metrics, encoding, afm=None, enc_text=None):
        enc_name = f"{encoding}.enc"
        if enc_text is None:
            status, _, err = run([slotwright(), str(font_path), "-n", encoding, "-o", enc_name], directory)
            self.assertEqual(status, 0, err)
        else:
            (directory / enc_name).write_text(enc_text, encoding="latin-1")
        if afm is None:
            (directory / "route.afm").write_text(afm_text(metrics), encoding="latin-1")
        else:
            shutil.copyfile(afm, directory / "route.afm")
        status, _, err = run(["afm2tfm", "route.afm", "-T", enc_name, "-u", "-v", "route.vpl", "routeraw.tfm"],
                             directory)
        self.assertEqual(status, 0, err)
        status, _, err = run(["vptovf", "route.vpl", "route.vf", "route.tfm"], directory)
        self.assertEqual(status, 0, err)
        return enc.parse_encoding_file((directory / enc_name).read_text(encoding="latin-1"), enc_name)

    def compare(self, font_path, encoding, metrics, afm=None, enc_text=None):
        with tempfile.TemporaryDirectory() as name:
            directory = Path(name)
            vector = self.route(directory, font_path, metrics, encoding, afm, enc_text)
            started = time.perf_counter()
            written = make_tex_font(metrics, vector, "mineraw", t1_built_slots(vector, metrics)
                                    if encoding == "t1" else None)
            elapsed = time.perf_counter() - started
            print(f"{metrics.name} in {encoding}: written in {elapsed * 1000:.1f} ms, "
                  f"{written.report.kerning_pairs} kerns, {written.report.programs} programs", file=sys.stderr)
            write_font(directory, "mine", written)
            readers = TexReaders(self, directory)
            mine_raw, route_raw = readers.tftopl("mineraw"), readers.tftopl("routeraw")
            mine, route = readers.vftovp("mine"), readers.vftovp("route")
            self.assertEqual(readers.tftopl("mine").chars, mine.chars)
            upem = metrics.units_per_em
            exact = {code: GlyphMetrics(*(getattr(metrics.glyphs[g], k) / upem
                                          for k in ("width", "height", "depth", "italic")))
                     for code, g in enumerate(vector.slots) if g}
            self.check_dimensions(mine_raw, route_raw, exact, written.report.rounding, "raw " + encoding, raw=True)
            self.check_dimensions(mine, route, exact, written.report.rounding, encoding)
            self.check_steps(mine, route, encoding)
            self.check_font_kerning(mine, metrics, vector)
            self.assertEqual(mine.boundary, route.boundary)
            for code in route.chars:
                (op, kind, value), = mine.maps[code]
                self.assertEqual((op, pl_code(kind, value)), ("SETCHAR", code), f"slot {code:#x}")
            return mine, written

    def check_dimensions(self, mine, route, exact, rounding, what, raw=False):
        """Widths within half a thousandth of the route's; heights, depths and
        italic corrections within our rounding of the font's values, and
        within both sides' rounding of the route's (afm2tfm's raw TFM rounds
        heights its own way, so there the font's values alone judge)."""
        extra = set(mine.chars) - set(route.chars)
        self.assertLessEqual(extra, {0xDF} if not raw else set(), what)
        self.assertEqual(set(route.chars) - set(mine.chars), set(), what)
        keys = (("CHARHT", "height"), ("CHARDP", "depth"), ("CHARIC", "italic"))
        route_rounding = {key: max(abs(route.chars[c][key] - getattr(exact[c], table)) for c in route.chars)
                          for key, table in keys}
        for code, theirs in route.chars.items():
            ours = mine.chars[code]
            width = abs(ours["CHARWD"] - theirs["CHARWD"])
            self.note(f"{what} widths", width)
            self.assertLessEqual(width, HALF_THOUSANDTH + 2 * FIX + rounding["width"], f"{what} width {code:#x}")
            for key, table in keys:
                ideal = getattr(exact[code], table)
                self.assertLessEqual(abs(ours[key] - ideal), rounding[table] + 2 * FIX, f"{what} {table} {code:#x}")
                if not raw:
                    difference = abs(ours[key] - theirs[key])
                    self.note(f"{what} {table}s", difference)
                    self.assertLessEqual(difference, rounding[table] + route_rounding[key] + 2 * FIX,
                                         f"{what} {table} {code:#x}")
        for key, value in route.params.items():
            self.assertAlmostEqual(mine.params[key], value, delta=HALF_THOUSANDTH + 1e-6, msg=f"{what} {key}")
        self.assertLessEqual(set(mine.params) - set(route.params), {"STRETCH", "SHRINK"}, what)

    def check_steps(self, mine, route, what):
        ours, theirs = mine.ligatures(), route.ligatures()
        self.assertEqual({p: s for p, s in ours.items() if p not in theirs}, {}, f"{what}: ligatures afm2tfm has not")
        self.assertEqual({p: s for p, s in theirs.items() if p not in ours}, {}, f"{what}: ligatures missing")
        self.assertEqual(ours, theirs, what)
        ours, theirs = mine.kerns(), route.kerns()
        mine_only = {p for p in ours if 0xDF not in p} - set(theirs)
        self.assertEqual(mine_only, set(), f"{what}: kerns afm2tfm does not write")
        self.assertEqual(set(theirs) - set(ours), set(), f"{what}: kerns missing")
        for pair, value in theirs.items():
            difference = abs(ours[pair] - value)
            self.note(f"{what} kerns", difference)
            self.assertLessEqual(difference, HALF_THOUSANDTH + 2 * FIX, f"{what} kern {pair}")

    def check_font_kerning(self, mine, metrics, vector):
        """Every kern is the font's between the glyphs of its slots, after
        fix_word rounding, and every pair of placed glyphs the font kerns is
        there, unless a ligature of the pair comes first."""
        slots = {}
        for code, glyph in enumerate(vector.slots):
            if glyph:
                slots.setdefault(glyph, []).append(code)
        expected = {}
        for (a, b), value in metrics.kerning.items():
            fw = tfm.fix_word(value, metrics.units_per_em)
            if fw and not vector.kern_removed(a, b):
                expected.update({(x, y): fw * FIX for x in slots.get(a, ()) for y in slots.get(b, ())})
        shadowed = set(mine.ligatures())
        expected = {p: v for p, v in expected.items() if p not in shadowed}
        ours = {p: v for p, v in mine.kerns().items() if 0xDF not in p or vector.slots[0xDF]}
        self.assertEqual(set(ours), set(expected))
        for pair, value in ours.items():
            self.assertAlmostEqual(value, expected[pair], delta=FIX / 2, msg=str(pair))

    def test_nimbus_roman_with_its_kpx(self):
        for afm, encoding in ((NIMBUS_AFM, "t1"), (NIMBUS_AFM, "ts1"), (NIMBUS_ITALIC_AFM, "t1"),
                              (NIMBUS_MONO_AFM, "t1")):
            with self.subTest(afm.name, encoding=encoding):
                metrics = afm_metrics(afm)
                mine, written = self.compare(afm, encoding, metrics, afm)
                if encoding == "t1":
                    self.check_double_s(mine, metrics)

    def check_double_s(self, mine, metrics):
        """\\SS set as S, the kern of S S, S; as wide as both with the kern."""
        s = metrics.glyphs["S"]
        kern = metrics.kerning.get(("S", "S"), 0)
        self.assertAlmostEqual(mine.chars[0xDF]["CHARWD"], (2 * s.width + kern) / 1000, delta=HALF_THOUSANDTH)
        expected = [("SETCHAR", "C", "S")] + ([("MOVERIGHT", "R", f"{kern / 1000:g}")] if kern else []) \
            + [("SETCHAR", "C", "S")]
        got = [op[:2] + (op[2] if op[0] == "SETCHAR" else f"{float(op[2]):g}",) for op in mine.maps[0xDF]]
        self.assertEqual(got, expected)
        # SS V kerns as S V does, and V SS as V S.
        kerns = mine.kerns()
        for (a, b), v in metrics.kerning.items():
            if a == "S" and len(b) == 1 and b.isalpha():
                self.assertAlmostEqual(kerns[(0xDF, ord(b))], v / 1000, delta=FIX * 2)

    def test_rules_are_read_as_afm2tfm_reads_them(self):
        # A later rule for a pair replaces an earlier one; rules naming a glyph
        # the encoding leaves out are dropped; {} removes kerns, * standing
        # for any glyph; the boundary character on both sides; a glyph placed
        # twice (a at 0 and 11). A monospaced font keeps no ligatures, and a
        # font without a space glyph gets half an em as its space.
        enc_text = """% LIGKERN || = 9 ;
% LIGKERN f i =: fi ; f f =: ff ; f i =: ff ;
% LIGKERN a b =: r0 ; a b =: r1 ; a c |=:> r0 ; c a =:|> r1 ;
% LIGKERN a notplaced =: r0 ; notplaced a =: r0 ; a c =: notplaced ;
% LIGKERN A {} V ; c {} * ; * {} a ;
% LIGKERN a || =:| r0 ; || a =: r1 ; || b =: r0 ;
/Crafted [ /a /b /c /f /i /fi /ff /A /V /r0 /r1 /a
""" + "/.notdef\n" * 244 + "] def\n"
        names = ["a", "b", "c", "f", "i", "fi", "ff", "A", "V", "r0", "r1", "notplaced"]
        glyphs = {n: GlyphMetrics(500 + 10 * k, 450 + 25 * k, 10 * (k % 3), 70 if n == "f" else 0)
                  for k, n in enumerate(names)}
        kerning = {("A", "V"): -80, ("V", "A"): -70, ("a", "b"): -10, ("b", "a"): -11, ("f", "i"): 5,
                   ("a", "notplaced"): -20, ("c", "c"): -30, ("c", "a"): -31, ("b", "b"): 12}
        for fixed in (False, True):
            with self.subTest(fixed_pitch=fixed):
                metrics = FontMetrics("Crafted", 1000, glyphs, kerning, fixed_pitch=fixed, x_height=450)
                mine, _ = self.compare(None, "crafted", metrics, enc_text=enc_text)
                self.assertEqual(mine.params["SPACE"], 0.5)
                self.assertEqual(mine.boundary, 9)
                if fixed:
                    self.assertEqual(mine.ligatures(), {})
                else:
                    self.assertEqual(mine.ligatures()[(3, 4)], ("LIG", 6))
                    self.assertEqual(mine.ligatures()[("boundary", 11)], ("LIG", 10))
                # V A and b b; a b and f i where no ligature comes first.
                self.assertEqual(set(mine.kerns()), {(8, 7), (1, 1)} | ({(0, 1), (11, 1), (3, 4)} if fixed else set()))

    def test_dejavu_serif_truetype_with_gpos(self):
        self.sfnt_case(DEJAVU_SERIF, ("t1", "lgr", "t2a"))

    def test_eb_garamond_cff_with_gpos(self):
        self.sfnt_case(EB_GARAMOND, ("t1", "ts1"))

    def sfnt_case(self, path, encodings):
        if not path.is_file():
            self.skipTest(f"{path} is missing (fonts-dejavu-core, fonts-ebgaramond)")
        for encoding in encodings:
            with self.subTest(path.name, encoding=encoding), tempfile.TemporaryDirectory() as name:
                status, _, err = run([slotwright(), str(path), "-n", encoding, "-o", "x.enc"], name)
                self.assertEqual(status, 0, err)
                vector = enc.parse_encoding_file(Path(name, "x.enc").read_text(encoding="latin-1"))
                placed = {g for g in vector.slots if g}
                names = slotwright_names(path, Path(name))
                wanted = placed | ({"S", "space", "x"} & set(names))
                metrics = sfnt_metrics(path, names, sorted(wanted))
                if encoding == "t1":
                    self.assertGreater(len(metrics.kerning), 100)
                mine, _ = self.compare(path, encoding, metrics)
                if encoding == "lgr":
                    self.assertEqual(mine.boundary, vector.boundary_slot)
                    self.assertTrue(any(s[0] == "LIG/" for s in mine.ligatures().values()))


@unittest.skipUnless(HAVE_FONTTOOLS, "fontTools is missing: install python3-fonttools")
@unittest.skipUnless(have("tftopl", "vftovp"), "TeX's font tools are missing: install texlive-binaries")
@unittest.skipUnless(slotwright() and JUNICODE_MEDIUM.is_file(), "slotwright or fonts-junicode is missing")
class MoreKerningThanATfmHolds(unittest.TestCase):
    """Junicode Medium kerns more pairs between its T1 glyphs than vptovf
    takes: the kerns that fit are the font's, the dropped ones the smallest."""

    def test_junicode_medium_in_t1(self):
        with tempfile.TemporaryDirectory() as name:
            directory = Path(name)
            status, _, err = run([slotwright(), str(JUNICODE_MEDIUM), "-n", "t1", "-o", "x.enc"], directory)
            self.assertEqual(status, 0, err)
            vector = enc.parse_encoding_file((directory / "x.enc").read_text(encoding="latin-1"))
            names = slotwright_names(JUNICODE_MEDIUM, directory)
            wanted = {g for g in vector.slots if g} | ({"S", "space", "x"} & set(names))
            metrics = sfnt_metrics(JUNICODE_MEDIUM, names, sorted(wanted))
            started = time.perf_counter()
            written = make_tex_font(metrics, vector, "junraw", t1_built_slots(vector, metrics))
            report = written.report
            print(f"Junicode Medium in T1: {len(metrics.kerning)} font pairs, written in "
                  f"{time.perf_counter() - started:.2f} s; {report.kerning_pairs} kerns kept, "
                  f"{report.dropped_kerns} dropped, the largest {report.largest_dropped:g} units", file=sys.stderr)
            write_font(directory, "jun", written)
            font = TexReaders(self, directory).vftovp("jun")
        self.assertGreater(report.dropped_kerns, 0)
        self.assertLessEqual(struct.unpack(">12H", written.tfm[:24])[8], ligkern.MAX_PROGRAM_WORDS)
        self.assertLess(report.programs, report.labelled)
        slots = {}
        for code, glyph in enumerate(vector.slots):
            if glyph:
                slots.setdefault(glyph, []).append(code)
        expected = {}
        for (a, b), value in metrics.kerning.items():
            for x in slots.get(a, ()):
                for y in slots.get(b, ()):
                    expected[(x, y)] = value / metrics.units_per_em
        kept = {p: v for p, v in font.kerns().items() if 0xDF not in p}
        shadowed = set(font.ligatures())
        for pair, value in kept.items():
            self.assertAlmostEqual(value, expected[pair], delta=FIX, msg=str(pair))
        largest = report.largest_dropped / metrics.units_per_em
        for pair, value in expected.items():
            if pair not in kept and pair not in shadowed:
                self.assertLessEqual(abs(value), largest + FIX, str(pair))
        self.assertGreater(min(abs(v) for v in kept.values()), largest)


# ---------------------------------------------------------------- the limits of the format

def synthetic(count, width=lambda i: 500, height=lambda i: 700, depth=lambda i: 0, italic=lambda i: 0,
              kerning=None, name="Synthetic"):
    names = [f"g{i:03d}" for i in range(count)]
    glyphs = {n: GlyphMetrics(width(i), height(i), depth(i), italic(i)) for i, n in enumerate(names)}
    vector = enc.EncodingFile("SyntheticEncoding", names + [None] * (256 - count))
    return FontMetrics(name, 1000, glyphs, kerning or {}), vector


def vpl_of(metrics, vector):
    """The same metrics as a property list for vptovf, which merges them as
    PLtoTF does: the judge of the merging. The values are written with seven
    decimals, which vptovf reads back to the same fix_words."""
    lines = ["(DESIGNSIZE R 10.0)", "(MAPFONT D 0 (FONTNAME x))"]
    r = lambda v: f"{tfm.fix_word(v, metrics.units_per_em) / (1 << 20):.7f}"
    for code, name in enumerate(vector.slots):
        if name:
            g = metrics.glyphs[name]
            lines.append(f"(CHARACTER O {code:o} (CHARWD R {r(g.width)}) (CHARHT R {r(g.height)}) "
                         f"(CHARDP R {r(g.depth)}) (CHARIC R {r(g.italic)}))")
    return "\n".join(lines) + "\n"


@unittest.skipUnless(have("tftopl", "vftovp", "vptovf"), "TeX's font tools are missing: install texlive-binaries")
class FormatLimits(unittest.TestCase):

    def write(self, directory, metrics, vector, limit=ligkern.MAX_PROGRAM_WORDS):
        written = make_tex_font(metrics, vector, "synthraw", limit=limit)
        write_font(directory, "synth", written)
        return written

    def test_dimensions_are_merged_as_pltotf_merges_them(self):
        rng = random.Random(7)
        cases = [
            # name, count, width, height, depth, italic
            ("256 distinct widths", 256, lambda i: 200 + 3 * i + rng.randrange(3), lambda i: 700,
             lambda i: 0, lambda i: 0),
            ("heights, depths, italics", 200, lambda i: 500, lambda i: rng.randrange(300, 900),
             lambda i: rng.randrange(0, 300), lambda i: rng.randrange(0, 150)),
        ]
        for name, count, *functions in cases:
            with self.subTest(name), tempfile.TemporaryDirectory() as d:
                directory = Path(d)
                metrics, vector = synthetic(count, *functions)
                written = self.write(directory, metrics, vector)
                readers = TexReaders(self, directory)
                ours = readers.vftovp("synth")
                (directory / "judge.vpl").write_text(vpl_of(metrics, vector))
                status, _, err = run(["vptovf", "judge.vpl", "judge.vf", "judge.tfm"], directory)
                self.assertEqual(status, 0, err)
                judge = readers.tftopl("judge")
                self.assertEqual(set(ours.chars), set(judge.chars))
                for key, room in (("CHARWD", 255), ("CHARHT", 15), ("CHARDP", 15), ("CHARIC", 63)):
                    values = {c[key] for c in ours.chars.values()} - {0.0}
                    self.assertLessEqual(len(values), room, key)
                    for code, char in judge.chars.items():
                        self.assertAlmostEqual(ours.chars[code][key], char[key], delta=2 * FIX,
                                               msg=f"{name}: {key} of {code}")
                for table, value in written.report.rounding.items():
                    self.assertLess(value, 0.02, table)
                self.assertGreater(written.report.rounding["width" if count == 256 else "height"], 0)

    def test_300_values_merge_into_255_within_the_rounding(self):
        values = sorted(random.Random(11).sample(range(1000, 2_000_000), 300))
        merged = tfm.merge(values, 255, zero_is_free=False)
        self.assertEqual(len(merged.table), 256)   # index 0 is "no character"
        for value in values:
            self.assertLessEqual(abs(merged.table[merged.index[value]] - value), merged.rounding)
        # The interval that merges them is the smallest that does: half of
        # it, less one, would leave more than 255 groups.
        self.assertGreater(tfm._min_cover(values, merged.rounding - 1)[0], 255)
        self.assertEqual(tfm.merge(values[:255], 255, zero_is_free=False).rounding, 0)

    def test_header_strings_hold_any_name(self):
        # A font's names are untrusted: TeX's readers take what is written.
        metrics = FontMetrics("Évil (Font) \u2014 Name that is longer than the header holds", 1000,
                              {"A": GlyphMetrics(500)})
        vector = enc.EncodingFile("Enc(oding)\x00\n", ["A"] + [None] * 255)
        with tempfile.TemporaryDirectory() as d:
            write_font(Path(d), "named", make_tex_font(metrics, vector, "namedraw"))
            for name in ("named", "namedraw"):
                status, out, err = run(["tftopl", f"{name}.tfm"], d)
                self.assertEqual((status, err), (0, ""))
                self.assertIn("(FAMILY -VIL -FONT- - NAME )", out)
                self.assertIn("(CODINGSCHEME ENC-ODING---)", out)
            TexReaders(self, Path(d)).vftovp("named")

    def test_identical_rows_share_one_program(self):
        # 200 glyphs kern alike against 50 others: one program, 200 labels.
        kerning = {(f"g{a:03d}", f"g{b:03d}"): -10 - b for a in range(200) for b in range(200, 250)}
        metrics, vector = synthetic(250, kerning=kerning)
        with tempfile.TemporaryDirectory() as d:
            written = self.write(Path(d), metrics, vector)
            font = TexReaders(self, Path(d)).vftovp("synth")
        self.assertEqual(written.report.programs, 1)
        self.assertEqual(written.report.labelled, 200)
        self.assertEqual(written.report.dropped_kerns, 0)
        self.assertEqual(len(font.kerns()), 200 * 50)
        self.assertAlmostEqual(font.kerns()[(7, 249)], -0.259, delta=FIX)

    def test_too_many_kerns_drop_the_smallest(self):
        # 256 x 256 distinct rows: 65,536 pairs, twice what a TFM holds.
        rng = random.Random(3)
        kerning = {(f"g{a:03d}", f"g{b:03d}"): rng.choice([-1, 1]) * rng.randrange(1, 120)
                   for a in range(256) for b in range(256)}
        metrics, vector = synthetic(256, kerning=kerning)
        with tempfile.TemporaryDirectory() as d:
            started = time.perf_counter()
            written = self.write(Path(d), metrics, vector)
            print(f"65,536 kerns fitted in {time.perf_counter() - started:.2f} s", file=sys.stderr)
            font = TexReaders(self, Path(d)).vftovp("synth")
        report = written.report
        kept = font.kerns()
        self.assertGreater(report.dropped_kerns, 0)
        self.assertEqual(len(kept) + report.dropped_kerns, len(kerning))
        self.assertEqual(report.kerning_pairs, len(kept))
        smallest_kept = min(abs(v) for v in kept.values()) * 1000
        self.assertGreater(smallest_kept, report.largest_dropped - 1e-6)
        dropped = [v for v in kerning.values() if abs(v) <= report.largest_dropped]
        self.assertEqual(len(dropped), report.dropped_kerns)
        self.assertLessEqual(max(abs(v) for v in dropped), report.largest_dropped)
        # No more is dropped than needed: the rows are all distinct, so
        # keeping the kerns of the largest magnitude dropped would not fit.
        at_largest = sum(1 for v in kerning.values() if abs(v) == report.largest_dropped)
        room = min(ligkern.MAX_PROGRAM_WORDS - 256, ligkern.MAX_CHARACTER_PAIRS)
        self.assertLessEqual(len(kept), room)
        self.assertGreater(len(kept) + at_largest, room)

    def test_a_small_limit_is_kept_with_indirect_programs(self):
        # Programs beyond word 255 are reached through a first word.
        kerning = {(f"g{a:03d}", f"g{b:03d}"): -(a + b) % 97 - 1 for a in range(100) for b in range(40)}
        metrics, vector = synthetic(100, kerning=kerning)
        for limit in (ligkern.MAX_PROGRAM_WORDS, 1500):
            with self.subTest(limit=limit), tempfile.TemporaryDirectory() as d:
                written = self.write(Path(d), metrics, vector, limit)
                font = TexReaders(self, Path(d)).vftovp("synth")
                self.assertEqual(len(font.kerns()), written.report.kerning_pairs)
                for (a, b), value in font.kerns().items():
                    self.assertAlmostEqual(value, kerning[(f"g{a:03d}", f"g{b:03d}")] / 1000, delta=FIX)
                words = struct.unpack(">12H", written.tfm[:24])[8]
                self.assertLessEqual(words, limit)
                if limit == 1500:
                    self.assertGreater(written.report.dropped_kerns, 0)
                    self.assertGreater(words, 1400)
                else:
                    self.assertEqual(written.report.dropped_kerns, 0)


# ---------------------------------------------------------------- values a TFM cannot hold

class Failures(unittest.TestCase):

    def test_failures_name_the_font_and_the_glyph(self):
        cases = [
            # what, glyphs of the font, encoding slots, words the message holds
            ("16 em wide", {"A": GlyphMetrics(16000)}, ["A"], ["Wide", "glyph A", "16 em"]),
            ("a height of 20 em", {"A": GlyphMetrics(500, 20000)}, ["A"], ["Wide", "glyph A", "height"]),
            ("no metrics", {"A": GlyphMetrics(500)}, ["A", "B"], ["Wide", "glyph B", "no metrics"]),
            ("no width", {"A": GlyphMetrics(float("nan"))}, ["A"], ["Wide", "glyph A", "advance width"]),
            ("a kern of 17 em", {"A": GlyphMetrics(500), "V": GlyphMetrics(500)}, ["A", "V"],
             ["Wide", "A V", "kern"]),
            ("an italic angle of 90 degrees", {"A": GlyphMetrics(500)}, ["A"], ["Wide", "italic angle"]),
            ("an italic angle of nan degrees", {"A": GlyphMetrics(500)}, ["A"], ["Wide", "italic angle"]),
            ("a space of 16 em", {"A": GlyphMetrics(500), "space": GlyphMetrics(16000)}, ["A"],
             ["Wide", "space"]),
        ]
        for what, glyphs, slots, words in cases:
            with self.subTest(what):
                kerning = {("A", "V"): -17000} if "kern" in what else {}
                angle = float(what.split()[-2]) if "angle" in what else 0.0
                metrics = FontMetrics("Wide", 1000, glyphs, kerning, italic_angle=angle)
                vector = enc.EncodingFile("E", slots + [None] * (256 - len(slots)))
                with self.assertRaises(TexFontError) as caught:
                    make_tex_font(metrics, vector, "wideraw")
                for word in words:
                    self.assertIn(word, str(caught.exception))
                self.assertEqual(caught.exception.font, "Wide")

    def test_a_raw_font_name_a_vf_cannot_hold_is_refused(self):
        metrics = FontMetrics("Named", 1000, {"A": GlyphMetrics(500)})
        vector = enc.EncodingFile("E", ["A"] + [None] * 255)
        for name in ("", "r\u00e4w", "two words", "x" * 256):
            with self.subTest(name=name), self.assertRaises(TexFontError) as caught:
                make_tex_font(metrics, vector, name)
            self.assertIn("Named", str(caught.exception))

    def test_fix_words_round_to_nearest(self):
        cases = [(1000, 1000, 1 << 20), (1, 3, 349525), (2, 3, 699051), (-1, 3, -349525), (-2, 3, -699051),
                 (1, 2048, 512), (3, 2048 * 1024, 2), (-3, 2048 * 1024, -2), (0.5, 1000, 524), (-250, 1000, -262144)]
        for value, upem, expected in cases:
            self.assertEqual(tfm.fix_word(value, upem), expected, (value, upem))


# ---------------------------------------------------------------- the encoding file

ENC_TEXT = """% LIGKERN || = 32 ;
% LIGKERN f i =: fi ; f f =: ff ;
% LIGKERN a b |=: r1 ; a c =:| r2 ; b c |=:| r3 ; b b =:|> r4 ; c a |=:> r5 ; c c |=:|> r6 ; c b |=:|>> r7 ;
% LIGKERN A {} V ; * {} space ;
% LIGKERN a || =:| r0 ;
% LIGKERN || a =: r0 ;
/Test [
/space /f /i /fi /ff /a /b /c /A /V /r0 /r1 /r2 /r3 /r4 /r5 /r6 /r7
""" + "/.notdef\n" * 238 + "] def\n"


class EncodingFile(unittest.TestCase):

    def test_ligkern_lines_are_read(self):
        vector = enc.parse_encoding_file(ENC_TEXT)
        self.assertEqual(vector.name, "Test")
        self.assertEqual(vector.boundary_slot, 32)
        self.assertEqual(vector.slots[:4], ["space", "f", "i", "fi"])
        self.assertIsNone(vector.slots[18])
        ops = [(l.first, l.second, l.op_byte, l.result) for l in vector.ligatures]
        self.assertEqual(ops, [("f", "i", 0, "fi"), ("f", "f", 0, "ff"), ("a", "b", 2, "r1"), ("a", "c", 1, "r2"),
                               ("b", "c", 3, "r3"), ("b", "b", 5, "r4"), ("c", "a", 6, "r5"), ("c", "c", 7, "r6"),
                               ("c", "b", 11, "r7"), ("a", "||", 1, "r0"), ("||", "a", 0, "r0")])
        self.assertTrue(vector.kern_removed("A", "V"))
        self.assertTrue(vector.kern_removed("f", "space"))
        self.assertFalse(vector.kern_removed("V", "A"))

    def test_bad_files_are_refused(self):
        cases = [("no vector", "% nothing\n"), ("255 names", "/E [\n" + "/a\n" * 255 + "] def\n"),
                 ("unknown command", "% LIGKERN a b c d e ;\n/E [\n" + "/a\n" * 256 + "] def\n"),
                 ("boundary 300", "% LIGKERN || = 300 ;\n/E [\n" + "/a\n" * 256 + "] def\n"),
                 ("no end", "/E [\n" + "/a\n" * 256)]
        for what, text in cases:
            with self.subTest(what), self.assertRaises(enc.EncodingFileError):
                enc.parse_encoding_file(text)

    @unittest.skipUnless(have("tftopl", "vftovp"), "TeX's font tools are missing: install texlive-binaries")
    def test_every_operator_and_the_boundary_reach_the_tfm(self):
        vector = enc.parse_encoding_file(ENC_TEXT)
        glyphs = {name: GlyphMetrics(400 + 10 * i, 600) for i, name in enumerate(n for n in vector.slots if n)}
        kerning = {("A", "V"): -80, ("V", "A"): -70, ("f", "space"): 20, ("f", "i"): 5}
        metrics = FontMetrics("Ops", 1000, glyphs, kerning)
        with tempfile.TemporaryDirectory() as d:
            write_font(Path(d), "ops", make_tex_font(metrics, vector, "opsraw"))
            font = TexReaders(self, Path(d)).vftovp("ops")
        ligatures = font.ligatures()
        self.assertEqual(font.boundary, 32)
        self.assertEqual(ligatures[(1, 2)], ("LIG", 3))
        expected = {(5, 6): ("/LIG", 11), (5, 7): ("LIG/", 12), (6, 7): ("/LIG/", 13), (6, 6): ("LIG/>", 14),
                    (7, 5): ("/LIG>", 15), (7, 7): ("/LIG/>", 16), (7, 6): ("/LIG/>>", 17), (5, 32): ("LIG/", 10),
                    ("boundary", 5): ("LIG", 10)}
        for pair, step in expected.items():
            self.assertEqual(ligatures[pair], step, pair)
        self.assertEqual(font.kerns(), {(9, 8): -0.07})  # A V and f space removed; f i is a ligature


# ---------------------------------------------------------------- several raw fonts

@unittest.skipUnless(have("tftopl", "vftovp"), "TeX's font tools are missing: install texlive-binaries")
class SeveralRawFonts(unittest.TestCase):

    def test_a_virtual_font_sets_characters_of_two_raw_fonts(self):
        upright = FontMetrics("One", 1000, {"A": GlyphMetrics(600, 700), "B": GlyphMetrics(550, 700)},
                              {("A", "B"): -30})
        other = FontMetrics("Two", 2048, {"C": GlyphMetrics(1024, 1400, 300), "D": GlyphMetrics(800, 1000)},
                            {("C", "D"): -100})
        one = RawFont("oneraw", upright, ["A", "B"] + [None] * 254)
        two = RawFont("tworaw", other, [None] * 200 + ["C", "D"] + [None] * 54)
        raws = [one, two]
        slots = [None] * 256
        slots[0x41], slots[0x42] = VirtualSlot(((0, "A"),), "A"), VirtualSlot(((0, "B"),), "B")
        slots[0x43], slots[0x44] = VirtualSlot(((1, "C"),), "C"), VirtualSlot(((1, "D"),), "D")
        slots[0x45] = VirtualSlot(((1, "C"), (1, "D")))
        slots[0x46] = VirtualSlot(((0, "A"), (1, "D")))
        vector = enc.EncodingFile("Mixed", [s.name if s else None for s in slots])
        raw_files = [write_raw_tfm(raw, "X") for raw in raws]
        virtual, data, report = write_virtual_font(raws, slots, vector, "MIXED", [f.checksum for f in raw_files])
        with tempfile.TemporaryDirectory() as d:
            for raw, f in zip(raws, raw_files):
                Path(d, f"{raw.tfm_name}.tfm").write_bytes(f.data)
            Path(d, "mixed.tfm").write_bytes(virtual.data)
            Path(d, "mixed.vf").write_bytes(data)
            readers = TexReaders(self, Path(d))
            font = readers.vftovp("mixed")
            readers.tftopl("oneraw"), readers.tftopl("tworaw")
        self.assertEqual(sorted(font.fonts), [0, 1])
        self.assertEqual(font.fonts[1]["FONTNAME"], ["tworaw"])
        self.assertEqual(font.maps[0x43], [("SELECTFONT", "D", "1"), ("SETCHAR", "O", "310")])
        self.assertEqual(font.maps[0x45][0], ("SELECTFONT", "D", "1"))
        self.assertEqual(font.maps[0x45][2][0], "MOVERIGHT")
        self.assertAlmostEqual(float(font.maps[0x45][2][2]), -100 / 2048, delta=FIX)
        self.assertAlmostEqual(font.chars[0x45]["CHARWD"], (1024 + 800 - 100) / 2048, delta=2 * FIX)
        self.assertAlmostEqual(font.chars[0x46]["CHARWD"], 0.6 + 800 / 2048, delta=2 * FIX)
        self.assertEqual(font.maps[0x46], [("SETCHAR", "O", "0"), ("SELECTFONT", "D", "1"), ("SETCHAR", "O", "311")])
        kerns = font.kerns()
        self.assertAlmostEqual(kerns[(0x41, 0x42)], -0.03, delta=FIX)
        self.assertAlmostEqual(kerns[(0x43, 0x44)], -100 / 2048, delta=FIX)
        self.assertNotIn((0x46, 0x44), kerns)   # D then D: no kern between them
        self.assertNotIn((0x41, 0x44), kerns)   # no kern across fonts
        self.assertEqual(report.kerning_pairs, len(kerns))


# ---------------------------------------------------------------- pdfTeX

@unittest.skipUnless(HAVE_FONTTOOLS, "fontTools is missing: install python3-fonttools")
@unittest.skipUnless(have("pdflatex", "pdftotext", "afm2tfm", "vptovf"), "pdfLaTeX, afm2tfm or poppler-utils "
                     "is missing: install texlive-latex-base and poppler-utils")
@unittest.skipUnless(slotwright(), "slotwright is not built (set SLOTWRIGHT)")
class PdfLatex(unittest.TestCase):
    """Documents in written fonts: typeset, read back by pdftotext, and
    their line widths as through afm2tfm within half a thousandth of an em a
    character."""

    def test_typesets_and_reads_back(self):
        cases = [
            # font, encoding, LaTeX text, what pdftotext gives back
            ("nimbus", "T1", "AVATAR WAVE Toyota. Straße, \\textquotedblleft fi--fl---ff\\textquotedblright{}",
             "AVATAR WAVE Toyota. Straße, “fi–fl—ff”"),
            # Final sigma at the end of a word and before a period: the
            # boundary character's ligatures.
            ("dejavu", "LGR", "logos kai logos. ((sofia))", "λογος και λογος. «σοφια»"),
        ]
        for font, encoding, text, expected in cases:
            with self.subTest(font, encoding=encoding), tempfile.TemporaryDirectory() as d:
                self.typeset(Path(d), font, encoding, text, expected)

    def fonts(self, directory, font, encoding):
        """The metrics, the vector and the map line's font part of a case."""
        if font == "nimbus":
            if not (URW / "NimbusRoman-Regular.t1").is_file():
                self.skipTest("fonts-urw-base35 is missing")
            source, metrics = NIMBUS_AFM, afm_metrics(NIMBUS_AFM)
            data, _ = t1Lib.read(str(URW / "NimbusRoman-Regular.t1"))
            t1Lib.writePFB(str(directory / "font.pfb"), data)
            return source, metrics, "NimbusRoman-Regular", "font.pfb"
        if not DEJAVU_SERIF.is_file():
            self.skipTest("fonts-dejavu-core is missing")
        shutil.copyfile(DEJAVU_SERIF, directory / "font.ttf")
        status, _, err = run([slotwright(), "font.ttf", "-n", encoding.lower(), "-o", "x.enc"], directory)
        self.assertEqual(status, 0, err)
        vector = enc.parse_encoding_file((directory / "x.enc").read_text(encoding="latin-1"))
        names = slotwright_names(DEJAVU_SERIF, directory)
        wanted = {g for g in vector.slots if g} | ({"S", "space", "x"} & set(names))
        return DEJAVU_SERIF, sfnt_metrics(DEJAVU_SERIF, names, sorted(wanted)), None, "font.ttf"

    def typeset(self, directory, font, encoding, text, expected):
        source, metrics, ps_name, font_file = self.fonts(directory, font, encoding)
        status, _, err = run([slotwright(), str(source), "-n", encoding.lower(), "-o", "f.enc"], directory)
        self.assertEqual(status, 0, err)
        vector = enc.parse_encoding_file((directory / "f.enc").read_text(encoding="latin-1"))
        built = t1_built_slots(vector, metrics) if encoding == "T1" else None
        write_font(directory, "mine", make_tex_font(metrics, vector, "mineraw", built))
        (directory / "route.afm").write_text(afm_text(metrics), encoding="latin-1")
        for command in (["afm2tfm", "route.afm", "-T", "f.enc", "-u", "-v", "route.vpl", "routeraw.tfm"],
                        ["vptovf", "route.vpl", "route.vf", "route.tfm"]):
            status, _, err = run(command, directory)
            self.assertEqual(status, 0, err)
        reencode = f" {ps_name} \" {vector.name} ReEncodeFont \"" if ps_name else ""
        maps = "".join(f"\\pdfmapline{{={raw}{reencode} <f.enc <{font_file}}}" for raw in ("mineraw", "routeraw"))
        shapes = "".join(f"\\DeclareFontFamily{{{encoding}}}{{{n}}}{{}}\\DeclareFontShape{{{encoding}}}{{{n}}}"
                         f"{{m}}{{n}}{{<-> {n}}}{{}}" for n in ("mine", "route"))
        select = lambda n: f"\\fontencoding{{{encoding}}}\\fontfamily{{{n}}}\\selectfont "
        boxes = "".join(f"\\setbox0\\hbox{{{select(n)}{text}}}\\typeout{{WIDTH {n} \\the\\wd0}}"
                        for n in ("mine", "route"))
        # T1's \SS: two S with their kern, where the route has nothing.
        extra = " STRA\\SS E" if built else ""
        (directory / "doc.tex").write_text(
            f"\\documentclass{{article}}\\usepackage[{encoding},T1]{{fontenc}}\\usepackage[utf8]{{inputenc}}"
            f"{maps}{shapes}\\begin{{document}}{boxes}"
            f"{select('mine')}{text}{extra}\\end{{document}}\n", encoding="utf-8")
        status, out, _ = run(["pdflatex", "-interaction=nonstopmode", "-halt-on-error", "doc.tex"], directory)
        log = (directory / "doc.log").read_text(encoding="latin-1")
        self.assertEqual(status, 0, out[-2000:])
        self.assertNotIn("Missing character", log)
        widths = {k: float(v) for k, v in re.findall(r"WIDTH (\w+) ([\d.]+)pt", log)}
        characters = len(re.sub(r"\\\w+|[{} ]", "", text))
        print(f"{font} {encoding}: line widths ours {widths['mine']}pt, afm2tfm's {widths['route']}pt",
              file=sys.stderr)
        # Half a thousandth of an em of 10 pt a character.
        self.assertAlmostEqual(widths["mine"], widths["route"], delta=characters * HALF_THOUSANDTH * 10)
        status, got, err = run(["pdftotext", "-enc", "UTF-8", "doc.pdf", "-"], directory)
        self.assertEqual(status, 0, err)
        got = got.replace("\ufb01", "fi").replace("\ufb02", "fl").replace("\ufb00", "ff")
        self.assertIn(expected + (" STRASSE" if built else ""), got)


if __name__ == "__main__":
    unittest.main()
