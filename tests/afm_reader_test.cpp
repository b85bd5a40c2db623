// The AFM glyph reader: which lines name glyphs, how names are cut out, and
// which glyph serves each code point.

#include <gtest/gtest.h>

#include <memory>
#include <sstream>

#include "afm/afm_reader.h"
#include "test_support.h"

namespace slotwright {
namespace {

// A string stream translates no bytes, so CR, Ctrl-Z and NUL reach the reader as the test wrote
// them, on any platform.
Font read_afm(const std::string& afm) {
  std::istringstream input(afm);
  return read_afm_font(input);
}

std::vector<std::string> font_glyphs(const Font& font) { return {font.glyphs().begin(), font.glyphs().end()}; }

std::string glyph_for(const Font& font, CodePoint code) {
  const GlyphName* glyph = font.glyph_for(code);
  return glyph ? std::string(*glyph) : "<none>";
}

// The line is held without its line end, which the test adds. In `names`, {} means no glyph at
// all, while {""} means one glyph whose name is empty.
struct LineCase {
  const char* line;
  std::vector<std::string> names;  // what font_glyphs holds afterwards
};

// A metrics line must start with exactly "C" and a blank, so CH, CC, a leading blank or a tab rule
// it out. The name then runs from the first non-blank after "N " up to a blank, a semicolon or the
// line's end: "N A;" gives A, and "N ;" gives an empty name because the semicolon comes at once.
const LineCase LineCases[] = {
    {"C 32 ; WX 250 ; N space ; B 0 0 0 0 ;", {"space"}},
    {"C 65 ; WX 722 ; N A", {"A"}},
    {"C 65 ; WX 722 ; N A;", {"A"}},
    {"C 65 ; N    A ;", {"A"}},
    {"C 65 ; WX 722 ; B 15 0 706 674 ;", {}},
    {"C 102 ; WX 333 ; N f ; L i fi ; L l fl ;", {"f"}},
    {"CH <41> ; WX 722 ; N A ;", {}},
    {"CC Aacute 2 ; PCC A 0 0 ; PCC acute 195 212 ;", {}},
    {"  C 65 ; N A ;", {}},
    {"C\t65 ; N A ;", {}},
    {"C 65 ; N ; B 0 0 0 0 ;", {""}},
    {"C 65 ; N \tA ;", {"\tA"}},        // only the blank is skipped; a tab is part of the name
    {"C 65 ; N A\tB ; B 0 0 0 0 ;", {"A\tB"}},
    {"C 65 ; N     ", {}},              // "N " and blanks only: no name starts
    {"C 78 ; WX 1 ; N N ;", {"N"}},     // the first "N " is the key
    {"C -1 ; WX 500 ; N Aacute ; B 0 0 0 0 ;", {"Aacute"}},
    {"C 65 ; WN 700 ; N A ;", {"700"}}, // the first "N " anywhere is the key, even in "WN "
    {"C", {}},
    {"C ", {}},                         // a metrics line without "N "
};

class MetricsLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(MetricsLine, YieldsTheGlyphNames) {
  const auto font = read_afm(std::string(GetParam().line) + "\n");
  EXPECT_EQ(font_glyphs(font), GetParam().names);
}

INSTANTIATE_TEST_SUITE_P(Lines, MetricsLine, ::testing::ValuesIn(LineCases));

// The same line yields an empty name in LineCases: the glyph is listed, but it serves no code
// point.
TEST(AfmReader, EmptyNameMakesNoEntry) {
  const auto font = read_afm("C 65 ; N ; B 0 0 0 0 ;\n");
  EXPECT_EQ(font.code_count(), 0u);
}

TEST(AfmReader, EmptyFileIsAFontWithoutGlyphs) {
  const auto font = read_afm("");
  EXPECT_TRUE(font.glyphs().empty());
  EXPECT_EQ(font.code_count(), 0u);
}

struct HexCase {
  const char* name;
  CodePoint code;  // 0 when the name resolves to nothing... except uni0000, checked apart
  bool resolves;
};

// The accepted forms are uni with four digits, U with four and u with five, so U20AC and u020AC
// both reach 0x20AC while u0041 and U1F600 fail. The names u+0041 and U-041 have the right length
// for their forms and fail on the sign alone, which a general number parser might accept.
const HexCase HexCases[] = {
    {"uni00e9", 0x00E9, true},   {"uni00E9", 0x00E9, true},  {"uni0410", 0x0410, true},
    {"U20AC", 0x20AC, true},     {"u020AC", 0x20AC, true},   {"u1F600", 0x1F600, true},
    {"uFFFFF", 0xFFFFF, true},   {"uni0000", 0, true},       {"uni00G9", 0, false},
    {"unicorn", 0, false},       {"uni41", 0, false},        {"u0041", 0, false},
    {"U1F600", 0, false},        {"U+0041", 0, false},       {"foo", 0, false},
    {"uni004", 0, false},        // six characters: tested as a u form and fails on "ni"
    {"Uni0041", 0, false},       {"UNI0041", 0, false},      {"uni0041x", 0, false},
    {"u+0041", 0, false},        {"U-041", 0, false},
};

class HexadecimalName : public ::testing::TestWithParam<HexCase> {};

TEST_P(HexadecimalName, ResolvesByItsDigits) {
  const HexCase& c = GetParam();
  const auto font = read_afm(std::string("C -1 ; N ") + c.name + " ;\n");
    // The name is listed whether or not it resolves; resolving decides only if it serves a code
    // point.
    ASSERT_EQ(font_glyphs(font), std::vector<std::string>{c.name});
  if (c.resolves) {
    EXPECT_EQ(font.code_count(), 1u);
    EXPECT_EQ(glyph_for(font, c.code), c.name);
  } else {
    EXPECT_EQ(font.code_count(), 0u);
  }
}

INSTANTIATE_TEST_SUITE_P(Names, HexadecimalName, ::testing::ValuesIn(HexCases));

// Both orders are tried, to show that position decides and not the kind of name. The losing glyphs
// stay listed: three glyphs, one code point.
TEST(AfmReader, LastLineWinsPerCodePoint) {
  const auto later_uni = read_afm("C -1 ; N A ;\nC -1 ; N uni0041 ;\n");
  EXPECT_EQ(glyph_for(later_uni, 0x41), "uni0041");
  const auto later_name = read_afm("C -1 ; N uni0041 ;\nC -1 ; N U0041 ;\nC -1 ; N A ;\n");
  EXPECT_EQ(glyph_for(later_name, 0x41), "A");
  EXPECT_EQ(later_name.code_count(), 1u);
  EXPECT_EQ(later_name.glyphs().size(), 3u);
}

TEST(AfmReader, ListedNameServesOnlyItsFirstCodePoint) {
  const auto only_space = read_afm("C 32 ; N space ;\n");
  EXPECT_EQ(glyph_for(only_space, 0x20), "space");
  EXPECT_FALSE(only_space.shows(0xA0));
}

// The numbers after C play no part: the two code points counted are 0x42 and 0x41, taken from the
// names.
TEST(AfmReader, DuplicateNamesStandTwiceInFileOrder) {
  const auto font = read_afm("C 1 ; N uni0042 ;\nC 2 ; N A ;\nC 1 ; N uni0042 ;\n");
  EXPECT_EQ(font_glyphs(font), (std::vector<std::string>{"uni0042", "A", "uni0042"}));
  EXPECT_EQ(font.code_count(), 2u);
}

// The last line takes 0x41 from uni0041, and the lines for 0x43 and 0x42 around it keep theirs.
TEST(AfmReader, GlyphsCompeteOnlyForOneCodePoint) {
  const auto font = read_afm("C -1 ; N uni0043 ;\nC -1 ; N uni0041 ;\nC -1 ; N uni0042 ;\nC -1 ; N u00041 ;\n");
  EXPECT_EQ(glyph_for(font, 0x41), "u00041");
  EXPECT_EQ(glyph_for(font, 0x42), "uni0042");
  EXPECT_EQ(glyph_for(font, 0x43), "uni0043");
}

// Line ends and end marks: a line ends at LF, CR LF or CR alone, and a
// Ctrl-Z ends the input.
struct TextModeCase {
  // Becomes part of the test's name, so it must differ from row to row.
  const char* what;
  std::string bytes;
  std::vector<std::string> names;
};

// The Ctrl-Z literals are cut in two because \x1A would take the C or 42 after it as further
// hexadecimal digits. In the row where CR splits a line, the reader sees "C", " 1 ; N uni" and
// "0041 ;", none of which is a metrics line. A line cut short by Ctrl-Z still counts, hence uni00.
const TextModeCase TextModeCases[] = {
    {"CR LF", "C 1 ; N uni0041 ;\r\nC 2 ; N uni0042 ;\r\n", {"uni0041", "uni0042"}},
    {"no final line end", "C 1 ; N uni0041 ;\nC 2 ; N uni0042", {"uni0041", "uni0042"}},
    {"CR only ends lines", "C 1 ; N uni0041 ;\rC 2 ; N uni0042 ;\r", {"uni0041", "uni0042"}},
    {"CR inside a line splits it", "C\r 1 ; N uni\r0041 ;\n", {}},
    {"CR ends the name with its line", "C 1 ; N uni0041\r;\n", {"uni0041"}},
    {"LF CR: two line ends", "C 1 ; N uni0041\n\rC 2 ; N uni0042\n", {"uni0041", "uni0042"}},
    {"mixed line ends", "C 1 ; N A\r\nC 2 ; N B\rC 3 ; N C\nC 4 ; N D", {"A", "B", "C", "D"}},
    {"Ctrl-Z ends the input", std::string("C 1 ; N uni0041 ;\n\x1A") + "C 2 ; N uni0042 ;\n", {"uni0041"}},
    {"Ctrl-Z inside a line", std::string("C 1 ; N uni0041 ;\nC 2 ; N uni00\x1A") + "42 ;\n",
     {"uni0041", "uni00"}},
    {"NUL bytes are name bytes", std::string("C 1 ; N A\0B ;\n", 15), {std::string("A\0B", 3)}},
    {"a long header line", std::string(200000, 'x') + "\nC 1 ; N uni0041 ;\n", {"uni0041"}},
};

class TextMode : public ::testing::TestWithParam<TextModeCase> {};

// Unlike MetricsLine, this adds no line end, so that the rows can test how the input stops.
TEST_P(TextMode, ReadsLikeATextStream) {
  const auto font = read_afm(GetParam().bytes);
  EXPECT_EQ(font_glyphs(font), GetParam().names);
}

INSTANTIATE_TEST_SUITE_P(Bytes, TextMode, ::testing::ValuesIn(TextModeCases), [](const auto& info) { return testing::case_name(info.param.what); });

// Twenty lines of over 10000 bytes each make more than 200000 in all. The number at the end of
// each name tells them apart, so bytes lost or repeated on the way would show in the last one.
TEST(AfmReader, LongNamesAcrossBufferBoundaries) {
  std::string afm;
  const std::string long_name(10000, 'g');
  for (int i = 0; i < 20; ++i) afm += "C -1 ; N " + long_name + std::to_string(i) + " ;\n";
  const auto font = read_afm(afm);
  // An ASSERT, since index 19 below is valid only if all twenty glyphs were read.
  ASSERT_EQ(font.glyphs().size(), 20u);
  EXPECT_EQ(font.glyphs()[19], long_name + "19");
}

}  // namespace
}  // namespace slotwright
