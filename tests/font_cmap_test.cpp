// A font file's own cmap decides which glyph serves a code point: on the
// tiny fonts of tests/data/fonts (made by make_fonts.py there) whose glyph
// names and cmap disagree, every slot shows the cmap's glyph where an AFM
// file with the same names shows another, or none; the names decide only
// where the cmap is silent, and Type 1 fonts keep their names.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "catalogue/encoding_directory.h"
#include "common/font.h"
#include "fontfile/font_file_reader.h"
#include "test_support.h"

namespace slotwright {
namespace {

using testing::read_file;
using testing::run_slotwright;
using testing::ScratchDirectory;

std::string fixture_path(const std::string& name) { return std::string(SLOTWRIGHT_TEST_DATA) + "/fonts/" + name; }

FontFileReading read_fixture(const std::string& name) {
  const std::string text = read_file(fixture_path(name));
  return read_font_file_glyphs(std::vector<unsigned char>(text.begin(), text.end()), 0);
}

// The glyph order of TinyCmap, as make_fonts.py lists it.
const std::vector<std::string> CmapFontNames = {".notdef", "Zhivete", "equalorig", "equal", "mu",    "mugr", "space",
                                                "Ypua",    "A",       "bad(name",  "D",     "D.bmp", "u1D400"};

TEST(FontCmap, TheFullRepertoireSubtableWithoutPrivateUse) {
  for (const char* fixture : {"TinyCmap.ttf", "TinyCmap.otf"}) {
    const auto reading = read_fixture(fixture);
    const auto* glyphs = std::get_if<FontFileGlyphs>(&reading);
    ASSERT_NE(glyphs, nullptr) << fixture;
    EXPECT_EQ(glyphs->names.strings(), CmapFontNames) << fixture;
    // U+0044 is glyph 11 (D.bmp) in the BMP subtable, glyph 10 in the one of
    // all planes; U+E054 (glyph 7) is private use and left out.
    const std::vector<CmapEntry> expected = {{0x20, 6},  {0x3D, 2},  {0x42, 9},   {0x44, 10},     {0xA0, 6},
                                             {0xB5, 4},  {0x3BC, 5}, {0x416, 1}, {0x1D400, 12}};
    EXPECT_EQ(glyphs->cmap, expected) << fixture;
  }
}

TEST(FontCmap, Type1FontsHaveNoCmapOfTheirOwn) {
  const auto reading = read_fixture("TinyCff.pfb");
  const auto* glyphs = std::get_if<FontFileGlyphs>(&reading);
  ASSERT_NE(glyphs, nullptr);
  EXPECT_TRUE(glyphs->cmap.empty());
}

TEST(FontCmap, PrivateUseCodePoints) {
  for (CodePoint code : {0xE000, 0xE054, 0xF8FF, 0xF0000, 0xFFFFD, 0x100000, 0x10FFFD}) EXPECT_TRUE(is_private_use(code)) << code;
  for (CodePoint code : {0x0041, 0xDFFF, 0xF900, 0x1D400, 0xEFFFF}) EXPECT_FALSE(is_private_use(code)) << code;
}

// The glyph in the slot of `code` in one encoding, from the font file and
// from an AFM file with the font's glyph names in the same order.
struct SlotCase {
  const char* what;
  const char* encoding;
  CodePoint code;
  const char* from_font;
  const char* from_afm;
};

const SlotCase SlotCases[] = {
    {"a Cyrillic letter the name does not say", "t2a", 0x0416, "Zhivete", ".notdef"},
    {"the cmap's glyph before a name that says the code point", "t1", 0x003D, "equalorig", "equal"},
    {"the Greek mu beside the micro sign", "lgr", 0x03BC, "mugr", "mu"},
    {"the micro sign", "ts1", 0x00B5, "mu", "mu"},
    {"one glyph for the space", "iso1", 0x0020, "space", "space"},
    {"and for the no-break space", "iso1", 0x00A0, "space", ".notdef"},
    {"a glyph the cmap leaves out, by its name", "t1", 0x0041, "A", "A"},
    {"a name that cannot stand in a slot, whatever the cmap says", "t1", 0x0042, ".notdef", ".notdef"},
    {"the full-repertoire subtable before the BMP one", "t1", 0x0044, "D", "D"},
    // Y's look-alikes include U+E054, which only the private-use entry maps.
    {"a private-use entry serves no look-alike", "t1", 0x0059, ".notdef", ".notdef"},
};

// The line of every slot of `code` in the encoding file, which must agree.
std::string slot_line(const std::string& enc_file, const std::string& encoding, CodePoint code) {
  const EncodingDirectoryRow* row = find_encoding(encoding);
  EXPECT_NE(row, nullptr) << encoding;
  if (!row) return {};
  const auto lines = testing::read_lines(enc_file);
  const auto header = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.ends_with(" ["); });
  EXPECT_EQ(lines.end() - header, 258) << enc_file;
  std::string found;
  for (std::size_t slot = 0; slot < 256; ++slot) {
    if ((*row->table)[slot] != code) continue;
    const std::string& line = header[static_cast<std::ptrdiff_t>(slot) + 1];
    EXPECT_TRUE(found.empty() || found == line) << enc_file << " slot " << slot;
    found = line;
  }
  EXPECT_FALSE(found.empty()) << encoding << " has no slot for " << code;
  return found;
}

std::string upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

TEST(FontCmap, TheCmapsGlyphInTheSlot) {
  for (const char* fixture : {"TinyCmap.ttf", "TinyCmap.otf"}) {
    ScratchDirectory dir;
    const std::string font = std::string("Tiny") + std::filesystem::path(fixture).extension().string();
    std::filesystem::copy_file(fixture_path(fixture), font);
    testing::write_file("Names.afm", testing::afm_with_glyphs(CmapFontNames));
    for (const SlotCase& c : SlotCases) {
      const std::string what = std::string(fixture) + ", " + c.what;
      ASSERT_EQ(run_slotwright({font, "-n", c.encoding}).status, 0) << what;
      ASSERT_EQ(run_slotwright({"Names.afm", "-n", c.encoding}).status, 0) << what;
      EXPECT_EQ(slot_line("Tiny-" + std::string(c.encoding) + ".enc", upper(c.encoding), c.code),
                std::string("/").append(c.from_font)) << what;
      EXPECT_EQ(slot_line("Names-" + std::string(c.encoding) + ".enc", upper(c.encoding), c.code),
                std::string("/").append(c.from_afm)) << what;
    }
  }
}

// The coverage report counts what the encoding file holds.
TEST(FontCmap, CoverageCountsTheCmapsGlyphs) {
  ScratchDirectory dir;
  std::filesystem::copy_file(fixture_path("TinyCmap.ttf"), "Tiny.ttf");
  const auto report = run_slotwright({"Tiny.ttf", "--coverage=tsv", "-n", "t2a"});
  ASSERT_EQ(report.status, 0) << report.standard_error;
  ASSERT_EQ(run_slotwright({"Tiny.ttf", "-n", "t2a"}).status, 0);
  const auto lines = testing::read_lines("Tiny-t2a.enc");
  const auto filled = std::count_if(lines.begin(), lines.end(), [](const std::string& l) {
    return l.starts_with("/") && l != "/.notdef" && !l.ends_with(" [");
  });
  // T2A: U+0416 Zhivete, U+003D equalorig, U+0041 A, U+0044 D from the
  // font, and the Cyrillic A from the Latin one.
  EXPECT_EQ(filled, 5);
  EXPECT_NE(report.standard_output.find("T2A\t256\t4\t1\t251\n"), std::string::npos) << report.standard_output;
  EXPECT_EQ(report.standard_output.find("\tU+0416\t"), std::string::npos) << "U+0416 reported as missing";
}

// A font file whose glyphs carry no names: the names are made as the slots
// ask for them, and are the same as when all are made at once.
TEST(UnnamedGlyphs, NamedOnDemandAsAllAtOnce) {
  constexpr std::uint32_t NoCode = 0xFFFFFFFF;
  Font font;
  font.add_unnamed_glyphs({NoCode, 0x41, 0x1D400, NoCode}, &make_glyph_name);
  font.serve(0x41, 1);
  font.serve(0x61, 1);
  font.serve(0x1D400, 2);
  font.serve(0x42, 3);
  const GlyphName* a = font.glyph_for(0x61);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(*a, "uni0041");
  EXPECT_EQ(*font.glyph_for(0x41), "uni0041");
  EXPECT_EQ(*font.glyph_for(0x1D400), "u1D400");
  EXPECT_EQ(font.glyph_for(0x43), nullptr);
  EXPECT_TRUE(font.shows(0x42));
  const auto glyphs = font.glyphs();
  EXPECT_EQ(std::vector<std::string>(glyphs.begin(), glyphs.end()),
            (std::vector<std::string>{".notdef", "uni0041", "u1D400", "index3"}));
  EXPECT_EQ(*a, "uni0041");  // what was handed out stays valid
  EXPECT_EQ(*font.glyph_for(0x42), "index3");
  EXPECT_EQ(font.code_count(), 4u);
}

}  // namespace
}  // namespace slotwright
