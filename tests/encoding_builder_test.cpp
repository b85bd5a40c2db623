// The encoding builder: slot lines, look-alike substitution, ligature
// comments and the encoding file as a whole.

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <sstream>

#include "afm/afm_reader.h"
#include "encoding/encoding_builder.h"
#include "test_support.h"

namespace slotwright {
namespace {

using testing::StateFixture;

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

// A named-encoding run up to the slot lines, on a font of `afm` and the
// working table of `encoding`, optionally replaced by `table`.
std::unique_ptr<StateFixture> build(const std::string& afm, const std::string& encoding,
                                    const std::optional<SlotTable>& table = std::nullopt) {
  auto fixture = std::make_unique<StateFixture>();
  RunState& state = fixture->state;
  state.encodings_by_name.fill();
  state.afm_input = std::make_unique<std::istringstream>(afm);
  read_afm_glyphs(state);
  state.afm_name = "Fixture";
  state.encoding_name = encoding;
  if (table) *state.selected_table() = *table;
  mark_encoding_codes(state);
  substitute_lookalikes(state);
  fill_slot_lines(state);
  return fixture;
}

std::string written_file(RunState& state) {
  auto out = std::make_unique<std::ostringstream>();
  auto* text = out.get();
  state.encoding_output = std::move(out);
  write_encoding_file(state);
  std::string bytes = text->str();
  state.encoding_output.reset();
  return bytes;
}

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
  const auto fixture = build(font_of({0x41, 0x43}), "T1", table);
  const auto& lines = fixture->state.enc_lines;
  EXPECT_EQ(lines[1], "/uni0041");
  EXPECT_EQ(lines[2], "/.notdef");
  EXPECT_EQ(lines[3], "/uni0041");
  EXPECT_EQ(lines[4], "/uni0043");
  EXPECT_EQ(lines[5], "/.notdef");  // empty slot
}

TEST(SlotAssignment, EmptySlotNeverShowsTheGlyphOfCodePointZero) {
  const auto fixture = build(font_of({0x0}), "T1", table_with(0x41));
  ASSERT_TRUE(fixture->state.glyph_by_code.contains(0));
  for (int slot = 0; slot < 256; ++slot) EXPECT_EQ(fixture->state.enc_lines[slot + 1], "/.notdef") << slot;
}

TEST(SlotAssignment, MarksEveryCodePointIncludingZero) {
  const auto fixture = build(font_of({}), "T1", table_with(0x41));
  const auto& codes = fixture->state.encoding_codes;
  EXPECT_EQ(codes.size(), 2u);
  EXPECT_TRUE(codes.at(0));
  EXPECT_TRUE(codes.at(0x41));
}

TEST(SlotAssignment, LinesKeepTheFontsOwnNames) {
  const auto fixture = build("C 1 ; N u00041 ;\n", "T1", table_with(0x41));
  EXPECT_EQ(fixture->state.enc_lines[0x42], "/u00041");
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
  const auto fixture = build(font_of(c.font), "T1", table_with(c.asked));
  RunState& state = fixture->state;
  EXPECT_EQ((*state.selected_table())[0x41], c.chosen);
  const GlyphName* glyph = state.glyph_by_code.find(c.chosen);
  EXPECT_EQ(state.enc_lines[0x42], glyph ? "/" + std::string(*glyph) : "/.notdef");
  // Flags follow the table: the replaced code point leaves, the look-alike joins.
  EXPECT_TRUE(state.encoding_codes.count(c.chosen));
  if (c.chosen != c.asked) {
    EXPECT_FALSE(state.encoding_codes.count(c.asked));
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, Lookalike, ::testing::ValuesIn(LookalikeCases), [](const auto& info) { return testing::case_name(info.param.what); });

TEST(LookalikeSubstitution, EncodingCodesEqualTheTableAfterwards) {
  // T2A asks for Cyrillic capitals; this font has only Latin ones.
  const auto fixture = build(font_of({0x41, 0x42, 0x45, 0x48}), "T2A");
  RunState& state = fixture->state;
  std::map<CodePoint, bool> expected;
  for (CodePoint code : *state.selected_table()) expected[code] = true;
  EXPECT_EQ(state.encoding_codes, expected);
  EXPECT_EQ((*state.selected_table())[0xC0], 0x0041);
  EXPECT_EQ(state.enc_lines[0xC0 + 1], "/uni0041");
}

TEST(LookalikeSubstitution, ChangesTheSharedTableOfLo1AndOt1) {
  auto fixture = build(font_of({0x2423}), "OT1", table_with(0x2334));
  EXPECT_EQ((*fixture->state.encodings_by_name.find("LO1"))[0x41], 0x2423);
}

std::vector<CodePoint> all_ligature_codes() {
  std::vector<CodePoint> codes;
  for (const auto& rule : ligature_rules()) codes.insert(codes.end(), {rule.result, rule.first, rule.second});
  return codes;
}

std::vector<std::string> ligkern_lines(const std::string& file) {
  std::vector<std::string> lines;
  for (const auto& line : lines_of(file))
    if (line.starts_with("% LIGKERN")) lines.push_back(line);
  return lines;
}

TEST(LigatureComments, AllThirteenForT1InRuleOrder) {
  auto fixture = build(font_of(all_ligature_codes()), "T1");
  const auto lines = lines_of(written_file(fixture->state));
  ASSERT_EQ(lines.size(), 271u);
  const std::vector<std::string> expected = {
      "% LIGKERN uni003F uni0060 =: uni00BF ;", "% LIGKERN uni0021 uni0060 =: uni00A1 ;",
      "% LIGKERN uni002D uni002D =: uni2013 ;", "% LIGKERN uni2013 uni002D =: uni2014 ;",
      "% LIGKERN uni003C uni003C =: uni00AB ;", "% LIGKERN uni003E uni003E =: uni00BB ;",
      "% LIGKERN uni0066 uni0066 =: uniFB00 ;", "% LIGKERN uni0066 uni0069 =: uniFB01 ;",
      "% LIGKERN uni0066 uni006C =: uniFB02 ;", "% LIGKERN uniFB00 uni0069 =: uniFB03 ;",
      "% LIGKERN uniFB00 uni006C =: uniFB04 ;", "% LIGKERN uni2018 uni2018 =: uni201C ;",
      "% LIGKERN uni2019 uni2019 =: uni201D ;",
  };
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 13), expected);
  EXPECT_EQ(lines[13], "/FixtureT1 [");
}

struct LigaturePresenceCase {
  const char* encoding;
  std::vector<int> rules;  // rule numbers, 1 to 13, whose lines appear for a font with every glyph
};

const LigaturePresenceCase LigaturePresenceCases[] = {
    {"T1", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}},
    {"OT1", {1, 2, 3, 4, 7, 8, 9, 10, 11, 12, 13}},     // no guillemets in OT1
    {"T2A", {3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}},     // no inverted marks in T2A
    {"KOI8-R", {}},                                     // no en dash, em dash or f-ligatures
};

class LigaturePresence : public ::testing::TestWithParam<LigaturePresenceCase> {};

TEST_P(LigaturePresence, FollowsTheEncoding) {
  auto fixture = build(font_of(all_ligature_codes()), GetParam().encoding);
  const auto lines = ligkern_lines(written_file(fixture->state));
  std::vector<std::string> expected;
  for (int rule : GetParam().rules) {
    const auto& r = ligature_rules()[rule - 1];
    expected.push_back("% LIGKERN " + uni(r.first) + " " + uni(r.second) + " =: " + uni(r.result) + " ;");
  }
  EXPECT_EQ(lines, expected);
}

INSTANTIATE_TEST_SUITE_P(Encodings, LigaturePresence, ::testing::ValuesIn(LigaturePresenceCases),
                         [](const auto& info) { return testing::case_name(info.param.encoding); });

TEST(LigatureComments, WithoutFfOnlyFiAndFlOfTheFRules) {
  std::vector<CodePoint> codes;
  for (CodePoint code : all_ligature_codes())
    if (code != 0xFB00) codes.push_back(code);
  auto fixture = build(font_of(codes), "T1");
  const auto lines = ligkern_lines(written_file(fixture->state));
  ASSERT_EQ(lines.size(), 10u);
  EXPECT_EQ(lines[6], "% LIGKERN uni0066 uni0069 =: uniFB01 ;");
  EXPECT_EQ(lines[7], "% LIGKERN uni0066 uni006C =: uniFB02 ;");
}

TEST(LigatureComments, ReplacedCodePointLeavesItsRulesLookalikeJoins) {
  // The table asks for U+203A (single guillemet), which the font lacks; its
  // look-alike U+003E then counts, and the rule > > =: » applies.
  SlotTable table{};
  table[1] = 0x203A;
  table[2] = 0x00BB;
  auto fixture = build(font_of({0x3E, 0xBB}), "T1", table);
  EXPECT_EQ(ligkern_lines(written_file(fixture->state)),
            std::vector<std::string>{"% LIGKERN uni003E uni003E =: uni00BB ;"});
  // A rule whose code point was replaced: U+2013 asked, the font has none.
  SlotTable dashes{};
  dashes[1] = 0x2013;
  dashes[2] = 0x2D;
  auto without_endash = build(font_of({0x2D, 0x2014}), "T1", dashes);
  EXPECT_TRUE(ligkern_lines(written_file(without_endash->state)).empty());
}

TEST(EncodingFile, DumpRequestedSuppressesLigatures) {
  auto fixture = build(font_of(all_ligature_codes()), "T1");
  fixture->state.dump_requested = true;
  const auto lines = lines_of(written_file(fixture->state));
  ASSERT_EQ(lines.size(), 258u);
  EXPECT_EQ(lines.front(), "/FixtureT1 [");
  EXPECT_EQ(lines.back(), "] def");
}

TEST(EncodingFile, ExactBytesOfASmallFile) {
  auto fixture = build(font_of({0x41}), "T1", table_with(0x41));
  const std::string file = written_file(fixture->state);
  std::string expected = "/FixtureT1 [\n";
  for (int slot = 0; slot < 256; ++slot) expected += slot == 0x41 ? "/uni0041\n" : "/.notdef\n";
  expected += "] def\n";
  EXPECT_EQ(file, expected);
}

TEST(EncodingFile, HeaderUsesOnlyTheLastPathComponent) {
  auto fixture = build(font_of({}), "T1");
  fixture->state.afm_name = "fonts/sub/Times";
  EXPECT_EQ(lines_of(written_file(fixture->state)).front(), "/TimesT1 [");
}

}  // namespace
}  // namespace slotwright
