// Whole named-encoding runs on small fonts: which glyph fills a slot.

#include <gtest/gtest.h>

#include "test_support.h"

namespace slotwright {
namespace {

using testing::read_lines;
using testing::run_slotwright;
using testing::ScratchDirectory;
using testing::write_file;

struct SlotCase {
  const char* encoding;
  std::vector<std::string> glyphs;
  int slot;
  const char* line;
};

const SlotCase SlotCases[] = {
    {"t2a", {"A.cyr"}, 0xC0, "/A.cyr"},
    {"t2a", {"Acyril"}, 0xC0, "/Acyril"},
    {"t2a", {"Acyrillic"}, 0xC0, "/Acyrillic"},
    {"t2a", {"afii10017"}, 0xC0, "/afii10017"},
    {"t2a", {"Acyrillic.sc"}, 0xC0, "/.notdef"},
    {"t2a", {"A"}, 0xC0, "/A"},                     // the Latin look-alike
    {"t2a", {"A", "afii10017"}, 0xC0, "/afii10017"},  // the font's own letter first
    {"t1", {"Tcommaaccent"}, 0x95, "/Tcommaaccent"},  // U+0162, the T with cedilla \c{T} sets
    {"t1", {"Tcedilla"}, 0x95, "/Tcedilla"},
    {"t1", {"tcommaaccent"}, 0xB5, "/tcommaaccent"},
    {"t1", {"uni021A"}, 0x95, "/uni021A"},            // the comma-below letter as look-alike
    {"t1", {"uni021B"}, 0xB5, "/uni021B"},
    {"t1", {"uni021A", "uni0162"}, 0x95, "/uni0162"},  // the font's cedilla letter first
    {"t2b", {"Delta"}, 0x86, "/Delta"},               // \CYRDELTA, the Greek capital delta
    {"t2c", {"uni0528"}, 0x99, "/uni0528"},           // \CYRNLHK
    {"x2", {"uni0529"}, 0x1F, "/uni0529"},            // \cyrnlhk
    {"ts1", {"uni20B2"}, 0x90, "/uni20B2"},           // \textguarani
    {"ts1", {"u1F12F"}, 0xAB, "/u1F12F"},             // \textcopyleft, beyond the first plane
    {"lgr", {"u10144"}, 0x02, "/u10144"},             // the acrophonic fifty
    {"ot6", {"ringhalfleftarmenian"}, 0x02, "/ringhalfleftarmenian"},
    {"ot6", {"uni058F"}, 0x11, "/uni058F"},           // the dram sign
    {"t1", {"blank"}, 0x20, "/blank"},
    {"t1", {"spaceopenbox"}, 0x20, "/spaceopenbox"},
    {"t1", {"uni2334"}, 0x20, "/uni2334"},          // the counterbore as look-alike
    {"t1", {"space"}, 0x20, "/.notdef"},
    {"t1", {"Germandbls"}, 0xDF, "/Germandbls"},
    {"t1", {"SS"}, 0xDF, "/SS"},
    {"t1", {"germandbls"}, 0xFF, "/germandbls"},
    {"t1", {"hyphen"}, 0x7F, "/hyphen"},            // U+002D twice in T1
    {"t1", {"hyphen"}, 0x2D, "/hyphen"},
    {"ot1", {"A"}, 0xC1, "/.notdef"},               // seven-bit: nothing above 0x7F
    {"ot2", {"cyrbreve"}, 0x24, "/cyrbreve"},
    {"ot2", {"breve"}, 0x24, "/breve"},             // look-alike of the private-use breve
    {"iso1", {"nbspace"}, 0xA0, "/nbspace"},
    {"iso1", {"space"}, 0xA0, "/.notdef"},          // "space" serves only U+0020
    {"t2d", {"acyrillic"}, 0xA0, "/acyrillic"},     // U+0430 twice in T2D
    {"t2d", {"acyrillic"}, 0xE0, "/acyrillic"},
    {"lgr", {"Omega"}, 0x57, "/Omega"},
    {"lgr", {"uni2126"}, 0x57, "/uni2126"},         // the ohm sign as look-alike
    {"ts1", {"ohm"}, 0x57, "/ohm"},                 // TS1 asks for the ohm sign
    {"ts1", {"Omega"}, 0x57, "/Omega"},             // Omega is U+03A9, its look-alike
    {"ts1", {"Omega", "ohm"}, 0x57, "/ohm"},
};

class NamedEncodingSlot : public ::testing::TestWithParam<SlotCase> {};

TEST_P(NamedEncodingSlot, IsFilledAsExpected) {
  const SlotCase& c = GetParam();
  ScratchDirectory dir;
  write_file("F.afm", testing::afm_with_glyphs(c.glyphs));
  ASSERT_EQ(run_slotwright({"-n", c.encoding, "F.afm", "-o", "out"}).status, 0);
  const auto lines = read_lines("out.enc");
  ASSERT_EQ(lines.size(), 258u);
  EXPECT_EQ(lines[1 + c.slot], c.line);
}

INSTANTIATE_TEST_SUITE_P(Fonts, NamedEncodingSlot, ::testing::ValuesIn(SlotCases));

TEST(NamedEncoding, ReplacesAnExistingFileEntirely) {
  ScratchDirectory dir;
  write_file("F.afm", testing::afm_with_glyphs({"A"}));
  write_file("F-t1.enc", std::string(100000, 'x'));
  ASSERT_EQ(run_slotwright({"-n", "t1", "F.afm"}).status, 0);
  const auto lines = read_lines("F-t1.enc");
  ASSERT_EQ(lines.size(), 258u);
  EXPECT_EQ(lines.back(), "] def");
}

}  // namespace
}  // namespace slotwright
