// The encoding builder: slot lines, look-alike substitution, ligature
// comments and the encoding file as a whole.

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <sstream>

#include "afm/afm_reader.h"
#include "catalogue/encoding_directory.h"
#include "catalogue/slot_tables.h"
#include "encoding/encoding_builder.h"
#include "encoding/encoding_writer.h"
#include "test_support.h"

namespace slotwright {
namespace {

std::string uni(CodePoint code) {
  char name[16];
  std::snprintf(name, sizeof name, code > 0xFFFF ? "u%05X" : "uni%04X", static_cast<unsigned>(code));
  return name;
}

std::string font_of(const std::vector<CodePoint>& codes) {
  std::vector<std::string> names;
  for (CodePoint code : codes) names.push_back(uni(code));
  return testing::afm_with_glyphs(names);
}

// A font read from `afm` and its vector of the table of `encoding`, or of
// `table` instead.
struct Built {
  Font font;
  EncodingVector vector;
  std::string encoding;
};

std::unique_ptr<Built> build(const std::string& afm, const std::string& encoding,
                             const std::optional<SlotTable>& table = std::nullopt, BuildOptions options = {}) {
  auto built = std::make_unique<Built>();
  std::istringstream input(afm);
  built->font = read_afm_font(input);
  built->encoding = encoding;
  built->vector = build_encoding_vector(built->font, table ? *table : *find_encoding(encoding)->table, options);
  return built;
}

// The line the encoding file gives `slot`.
std::string slot_line(const Built& built, int slot) {
  const Slot& s = built.vector.slots[slot];
  std::string line = "/";
  line += s.has_glyph() ? s.glyph : ".notdef";
  return line;
}

std::string written_file(const Built& built) { return encoding_file_text(built.vector, "Fixture" + built.encoding); }

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// A table holding `code` in slot 0x41 alone.
SlotTable table_with(CodePoint code) {
  SlotTable table{};
  table[0x41] = code;
  return table;
}

TEST(SlotAssignment, GlyphLinesAndNotdef) {
  SlotTable table{};
  table[0x00] = 0x41;  // served
  table[0x01] = 0x42;  // the font lacks it
  table[0x02] = 0x41;  // the same code point twice
  table[0x03] = 0x43;  // another code point the font serves
  const auto built = build(font_of({0x41, 0x43}), "T1", table);
  EXPECT_EQ(slot_line(*built, 0), "/uni0041");
  EXPECT_EQ(slot_line(*built, 1), "/.notdef");
  EXPECT_EQ(slot_line(*built, 2), "/uni0041");
  EXPECT_EQ(slot_line(*built, 3), "/uni0043");
  EXPECT_EQ(slot_line(*built, 4), "/.notdef");  // empty slot
}

TEST(SlotAssignment, EmptySlotNeverShowsTheGlyphOfCodePointZero) {
  const auto built = build(font_of({0x0}), "T1", table_with(0x41));
  ASSERT_TRUE(built->font.shows(0));
  for (int slot = 0; slot < 256; ++slot) EXPECT_EQ(slot_line(*built, slot), "/.notdef") << slot;
}

// Each slot records what the table asked for and where its glyph came from.
TEST(SlotAssignment, RecordsTheSourceOfEverySlot) {
  SlotTable table{};
  table[0x10] = 0x41;    // the font's own glyph
  table[0x11] = 0x0410;  // Cyrillic A: the Latin A stands in
  table[0x12] = 0x0416;  // Cyrillic Zhe: no look-alike
  const auto built = build(font_of({0x41}), "T1", table);
  const auto& slots = built->vector.slots;
  EXPECT_EQ(slots[0x10].source, SlotSource::OwnGlyph);
  EXPECT_EQ(slots[0x11].source, SlotSource::Lookalike);
  EXPECT_EQ(slots[0x11].asked, 0x0410);
  EXPECT_EQ(slots[0x11].code, 0x0041);
  EXPECT_EQ(slots[0x11].glyph, "uni0041");
  EXPECT_EQ(slots[0x12].source, SlotSource::Missing);
  EXPECT_EQ(slots[0x12].code, 0x0416);
  EXPECT_FALSE(slots[0x12].has_glyph());
  EXPECT_EQ(slots[0x13].source, SlotSource::EmptyInTable);
  EXPECT_EQ(slots[0x13].asked, 0);
}

TEST(SlotAssignment, WithoutLookalikesAMissingCharacterStaysEmpty) {
  const auto built = build(font_of({0x41}), "T2A", std::nullopt, BuildOptions{.lookalikes = false});
  EXPECT_EQ(built->vector.slots[0xC0].source, SlotSource::Missing);
  EXPECT_EQ(slot_line(*built, 0xC0), "/.notdef");
  EXPECT_EQ(slot_line(*built, 0x41), "/uni0041");
}

TEST(SlotAssignment, LinesKeepTheFontsOwnNames) {
  const auto built = build("C 1 ; N u00041 ;\n", "T1", table_with(0x41));
  EXPECT_EQ(slot_line(*built, 0x41), "/u00041");
}

struct LookalikeCase {
  const char* what;
  CodePoint asked;
  std::vector<CodePoint> font;
  CodePoint chosen;  // the code point in the slot afterwards
};

// The lists of U+04E8: (1, 0472) (1, 019F) (2, 0398); of U+0059: (1, 03A5)
// (2, 03D2) (1, 04AE) (1, E054); of U+0410: (1, 0041); of U+02CA: (2, 00B4)
// (1, 0374); of U+03A6: (1, 0424) twice.
const LookalikeCase LookalikeCases[] = {
    {"first of the lowest kind", 0x04E8, {0x0472, 0x019F, 0x0398}, 0x0472},
    {"second of the lowest kind", 0x04E8, {0x019F, 0x0398}, 0x019F},
    {"a higher kind when alone", 0x04E8, {0x0398}, 0x0398},
    {"none of its look-alikes", 0x04E8, {0x0041}, 0x04E8},
    {"later lower kind beats earlier higher", 0x0059, {0x03D2, 0x04AE}, 0x04AE},
    {"first kind-1 pair", 0x0059, {0x04AE, 0x03A5, 0xE054}, 0x03A5},
    {"last pair of the list", 0x0059, {0xE054}, 0xE054},
    {"kind 2 alone", 0x0059, {0x03D2}, 0x03D2},
    {"font has the character itself", 0x0059, {0x0059, 0x03A5}, 0x0059},
    {"Cyrillic A from Latin A", 0x0410, {0x0041}, 0x0041},
    {"one step deep only", 0x0410, {0x0391}, 0x0410},
    {"a later lower kind in a two-pair list", 0x02CA, {0x00B4, 0x0374}, 0x0374},
    {"row 89: the palochka twin", 0x04CF, {0x0049}, 0x0049},
    {"no entry at all", 0x0044, {0x0041}, 0x0044},
    {"the pair standing twice", 0x03A6, {0x0424}, 0x0424},
};

class Lookalike : public ::testing::TestWithParam<LookalikeCase> {};

TEST_P(Lookalike, ChoosesTheBestSubstitute) {
  const LookalikeCase& c = GetParam();
  const auto built = build(font_of(c.font), "T1", table_with(c.asked));
  const Slot& slot = built->vector.slots[0x41];
  EXPECT_EQ(slot.code, c.chosen);
  EXPECT_EQ(slot.asked, c.asked);
  const GlyphName* glyph = built->font.glyph_for(c.chosen);
  EXPECT_EQ(slot_line(*built, 0x41).substr(1), glyph ? *glyph : ".notdef");
  EXPECT_EQ(slot.source, c.chosen != c.asked ? SlotSource::Lookalike : glyph ? SlotSource::OwnGlyph : SlotSource::Missing);
}

INSTANTIATE_TEST_SUITE_P(Cases, Lookalike, ::testing::ValuesIn(LookalikeCases), [](const auto& info) { return testing::case_name(info.param.what); });

TEST(LookalikeSubstitution, RecordsWhatTheSlotAskedFor) {
  // T2A asks for Cyrillic capitals; this font has only Latin ones.
  const auto built = build(font_of({0x41, 0x42, 0x45, 0x48}), "T2A");
  const Slot& slot = built->vector.slots[0xC0];
  EXPECT_EQ(slot.asked, 0x0410);
  EXPECT_EQ(slot.code, 0x0041);
  EXPECT_EQ(slot_line(*built, 0xC0), "/uni0041");
}

TEST(LookalikeSubstitution, LeavesTheBuiltInTablesAsTheyAre) {
  const SlotTable before = OT1Table;
  // OT1 0x07 asks for U+03D2, whose look-alike U+0059 this font has.
  const auto built = build(font_of({0x0059}), "OT1");
  ASSERT_EQ(built->vector.slots[0x07].source, SlotSource::Lookalike);
  EXPECT_EQ(OT1Table, before);
  EXPECT_EQ(*find_encoding("LO1")->table, before);
}

std::vector<CodePoint> all_ligature_codes() {
  // Slot 0x60's quote, which rules 1 and 2 take as their second character
  // in the TeX encodings, besides the code points the rules name.
  std::vector<CodePoint> codes = {0x2018};
  for (const auto& rule : ligature_rules()) codes.insert(codes.end(), {rule.result, rule.first, rule.second});
  return codes;
}

std::vector<std::string> ligkern_lines(const std::string& file) {
  std::vector<std::string> lines;
  for (const auto& line : lines_of(file))
    if (line.starts_with("% LIGKERN")) lines.push_back(line);
  return lines;
}

TEST(LigatureComments, AllFourteenForT1InRuleOrder) {
  const auto built = build(font_of(all_ligature_codes()), "T1");
  const auto lines = lines_of(written_file(*built));
  ASSERT_EQ(lines.size(), 272u);
  // The ` key types slot 0x60, the left quote in T1: !` and ?` give the
  // inverted marks.
  const std::vector<std::string> expected = {
      "% LIGKERN uni003F uni2018 =: uni00BF ;", "% LIGKERN uni0021 uni2018 =: uni00A1 ;",
      "% LIGKERN uni002D uni002D =: uni2013 ;", "% LIGKERN uni2013 uni002D =: uni2014 ;",
      "% LIGKERN uni003C uni003C =: uni00AB ;", "% LIGKERN uni003E uni003E =: uni00BB ;",
      "% LIGKERN uni0066 uni0066 =: uniFB00 ;", "% LIGKERN uni0066 uni0069 =: uniFB01 ;",
      "% LIGKERN uni0066 uni006C =: uniFB02 ;", "% LIGKERN uniFB00 uni0069 =: uniFB03 ;",
      "% LIGKERN uniFB00 uni006C =: uniFB04 ;", "% LIGKERN uni2018 uni2018 =: uni201C ;",
      "% LIGKERN uni2019 uni2019 =: uni201D ;", "% LIGKERN uni002C uni002C =: uni201E ;",
  };
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 14), expected);
  EXPECT_EQ(lines[14], "/FixtureT1 [");
}

struct LigaturePresenceCase {
  const char* encoding;
  std::vector<int> rules;  // rule numbers, 1 to 14, whose lines appear for a font with every glyph
  CodePoint key_0x60;      // the second character of rules 1 and 2
};

const LigaturePresenceCase LigaturePresenceCases[] = {
    {"T1", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}, 0x2018},
    {"OT1", {1, 2, 3, 4, 7, 8, 9, 10, 11, 12, 13}, 0x2018},  // no guillemets, no low quotes in OT1
    {"T2A", {3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}, 0x2018},  // no inverted marks in T2A
    {"ISO1", {1, 2, 5, 6}, 0x0060},  // slot 0x60 holds the grave itself
    {"KOI8-R", {}, 0x0060},          // no en dash, em dash, f-ligatures or low quotes
};

class LigaturePresence : public ::testing::TestWithParam<LigaturePresenceCase> {};

TEST_P(LigaturePresence, FollowsTheEncoding) {
  const auto built = build(font_of(all_ligature_codes()), GetParam().encoding);
  const auto lines = ligkern_lines(written_file(*built));
  std::vector<std::string> expected;
  for (int rule : GetParam().rules) {
    const auto& r = ligature_rules()[rule - 1];
    const CodePoint second = r.second_is_slot_0x60 ? GetParam().key_0x60 : r.second;
    expected.push_back("% LIGKERN " + uni(r.first) + " " + uni(second) + " =: " + uni(r.result) + " ;");
  }
  EXPECT_EQ(lines, expected);
}

INSTANTIATE_TEST_SUITE_P(Encodings, LigaturePresence, ::testing::ValuesIn(LigaturePresenceCases),
                         [](const auto& info) { return testing::case_name(info.param.encoding); });

TEST(LigatureComments, WithoutFfOnlyFiAndFlOfTheFRules) {
  std::vector<CodePoint> codes;
  for (CodePoint code : all_ligature_codes())
    if (code != 0xFB00) codes.push_back(code);
  const auto built = build(font_of(codes), "T1");
  const auto lines = ligkern_lines(written_file(*built));
  ASSERT_EQ(lines.size(), 11u);
  EXPECT_EQ(lines[6], "% LIGKERN uni0066 uni0069 =: uniFB01 ;");
  EXPECT_EQ(lines[7], "% LIGKERN uni0066 uni006C =: uniFB02 ;");
}

TEST(LigatureComments, ReplacedCodePointLeavesItsRulesLookalikeJoins) {
  // The table asks for U+203A (single guillemet), which the font lacks; its
  // look-alike U+003E then counts, and the rule > > =: » applies.
  SlotTable table{};
  table[1] = 0x203A;
  table[2] = 0x00BB;
  const auto built = build(font_of({0x3E, 0xBB}), "T1", table);
  EXPECT_EQ(ligkern_lines(written_file(*built)), std::vector<std::string>{"% LIGKERN uni003E uni003E =: uni00BB ;"});
  // A rule whose code point was replaced: U+2013 asked, the font has none.
  SlotTable dashes{};
  dashes[1] = 0x2013;
  dashes[2] = 0x2D;
  const auto without_endash = build(font_of({0x2D, 0x2014}), "T1", dashes);
  EXPECT_TRUE(ligkern_lines(written_file(*without_endash)).empty());
}

TEST(LigatureComments, InvertedMarksFollowTheLookalikeInSlot0x60) {
  // Slot 0x60 asks for U+1FEF (varia), which the font lacks; the grave
  // stands in, and rules 1 and 2 name it. An empty slot 0x60 gives no line,
  // wherever else the grave stands.
  SlotTable table{};
  table[0x21] = 0x21;
  table[0x60] = 0x1FEF;
  table[0xA1] = 0xA1;
  const auto built = build(font_of({0x21, 0xA1, 0x60}), "T1", table);
  ASSERT_EQ(built->vector.slots[0x60].source, SlotSource::Lookalike);
  EXPECT_EQ(ligkern_lines(written_file(*built)), std::vector<std::string>{"% LIGKERN uni0021 uni0060 =: uni00A1 ;"});
  table[0x60] = 0;
  table[0x00] = 0x60;
  const auto grave_elsewhere = build(font_of({0x21, 0xA1, 0x60}), "T1", table);
  EXPECT_TRUE(ligkern_lines(written_file(*grave_elsewhere)).empty());
}

TEST(EncodingFile, DumpVectorsHaveNoLigatures) {
  const auto built = build(font_of(all_ligature_codes()), "T1");
  const EncodingVector dump = build_dump_vector(built->font, 0);
  EXPECT_TRUE(dump.ligatures.empty());
  const auto lines = lines_of(encoding_file_text(dump, "FixtureT1"));
  ASSERT_EQ(lines.size(), 258u);
  EXPECT_EQ(lines.front(), "/FixtureT1 [");
  EXPECT_EQ(lines[1].substr(1), uni(0x2018));
  EXPECT_EQ(lines.back(), "] def");
}

TEST(EncodingFile, ExactBytesOfASmallFile) {
  const auto built = build(font_of({0x41}), "T1", table_with(0x41));
  std::string expected = "/FixtureT1 [\n";
  for (int slot = 0; slot < 256; ++slot) expected += slot == 0x41 ? "/uni0041\n" : "/.notdef\n";
  expected += "] def\n";
  EXPECT_EQ(written_file(*built), expected);
}

}  // namespace
}  // namespace slotwright
