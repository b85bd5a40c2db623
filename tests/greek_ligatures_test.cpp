// The Greek ligature lines of LGR encoding files: which rules a font gets,
// the operators, the end of a word and its declaration, and that no other
// encoding gets them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_support.h"

namespace slotwright {
namespace {

using testing::afm_with_glyphs;
using testing::read_lines;
using testing::run_slotwright;
using testing::ScratchDirectory;
using testing::write_file;

// The "% LIGKERN" lines that a run writes for `glyphs` in `encoding`.
std::vector<std::string> ligkern_lines(const std::vector<std::string>& glyphs, const std::string& encoding,
                                       const std::vector<std::string>& extra_args = {}) {
  ScratchDirectory dir;
  write_file("Fixture.afm", afm_with_glyphs(glyphs));
  std::vector<std::string> args = {"-n", encoding, "Fixture.afm"};
  args.insert(args.end(), extra_args.begin(), extra_args.end());
  EXPECT_EQ(run_slotwright(args).status, 0);
  std::vector<std::string> found;
  for (const auto& line : read_lines("Fixture-" + encoding + ".enc"))
    if (line.starts_with("% LIGKERN")) found.push_back(line);
  return found;
}

bool has_line(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// A font with the Greek letters, breathings, accents and the ypogegrammeni
// under their usual names.
const std::vector<std::string> GreekFont = {
    "alpha",      "eta",        "omega",       "sigma",          "sigma1",        "period",
    "comma",      "parenleft",  "parenright",  "guillemotleft",  "guillemotright", "quoteright",
    "tonos",      "uni1FBF",    "uni1FFE",     "alphatonos",     "alphalenis",    "alphaiotasub",
    "uni037A",    "alphaiotasublenis",          "Omega",         "dieresis",      "hyphen",
    "endash",     "emdash"};

struct LineCase {
  const char* what;
  const char* line;
};

// Each rule kind, written with the font's own names and afm2tfm's operator.
TEST(GreekLigatures, RulesOfEachKindUseTheFontsNames) {
  const auto lines = ligkern_lines(GreekFont, "lgr");
  const LineCase cases[] = {
      {"the end of a word, declared first", "% LIGKERN || = 253 ;"},
      {"the common dash rule", "% LIGKERN hyphen hyphen =: endash ;"},
      {"guillemets from doubled parentheses", "% LIGKERN parenleft parenleft =: guillemotleft ;"},
      {"", "% LIGKERN parenright parenright =: guillemotright ;"},
      {"a breathing before its vowel", "% LIGKERN uni1FBF alpha =: alphalenis ;"},
      {"an accent before its vowel", "% LIGKERN tonos alpha =: alphatonos ;"},
      {"the iota subscript", "% LIGKERN alpha uni037A =: alphaiotasub ;"},
      {"the iota subscript after a breathing", "% LIGKERN alphalenis uni037A =: alphaiotasublenis ;"},
      {"the final sigma at the end of a word", "% LIGKERN sigma || =:| sigma1 ;"},
      {"the final sigma before a full stop, which stays", "% LIGKERN sigma period =:| sigma1 ;"},
      {"the final sigma before the right quote", "% LIGKERN sigma quoteright =:| sigma1 ;"},
      {"the dialytika at the end of a word", "% LIGKERN dieresis || =:| quoteright ;"},
      {"an accent after the capital omega falls away", "% LIGKERN Omega tonos =: Omega ;"},
  };
  for (const LineCase& c : cases) EXPECT_TRUE(has_line(lines, c.line)) << c.what << ": " << c.line;
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front(), "% LIGKERN || = 253 ;");
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "% LIGKERN || = 253 ;"), 1);
  // A rule with a character the font lacks is not written: no epsilon here.
  for (const auto& line : lines) EXPECT_EQ(line.find("epsilon"), std::string::npos) << line;
}

// Without the ypogegrammeni the font gets no iota-subscript rule; without
// the final sigma none of the sigma rules, and with no rule at the end of a
// word left, no boundary line either.
TEST(GreekLigatures, ARuleNeedsEveryGlyphItNames) {
  std::vector<std::string> glyphs;
  for (const auto& glyph : GreekFont)
    if (glyph != "uni037A" && glyph != "sigma1" && glyph != "dieresis") glyphs.push_back(glyph);
  const auto lines = ligkern_lines(glyphs, "lgr");
  for (const auto& line : lines) {
    EXPECT_EQ(line.find("uni037A"), std::string::npos) << line;
    EXPECT_EQ(line.find("sigma"), std::string::npos) << line;
    EXPECT_EQ(line.find("||"), std::string::npos) << line;
  }
  EXPECT_TRUE(has_line(lines, "% LIGKERN tonos alpha =: alphatonos ;"));
}

// Other encodings hold ( and « too, but (( stays two parentheses there, and
// no Greek rule or boundary line reaches them.
TEST(GreekLigatures, OnlyLgrGetsThem) {
  const std::vector<std::string> glyphs = {"parenleft", "guillemotleft", "parenright", "guillemotright",
                                           "hyphen",    "endash",        "sigma",      "sigma1",
                                           "period",    "Omega",         "tonos"};
  for (const char* encoding : {"t1", "iso1", "t2a", "cp1251"}) {
    const auto lines = ligkern_lines(glyphs, encoding);
    for (const auto& line : lines) {
      EXPECT_EQ(line.find("parenleft"), std::string::npos) << encoding << ": " << line;
      EXPECT_EQ(line.find("||"), std::string::npos) << encoding << ": " << line;
      EXPECT_EQ(line.find("=:|"), std::string::npos) << encoding << ": " << line;
    }
  }
}

// A dump on the same command line leaves every ligature line out, the
// boundary line too.
TEST(GreekLigatures, NoneWithADump) {
  EXPECT_EQ(ligkern_lines(GreekFont, "lgr", {"-d"}), std::vector<std::string>{});
}

}  // namespace
}  // namespace slotwright
