// The names the coverage report gives characters: the Adobe Glyph List For
// New Fonts' name where it has one, else uniXXXX or uXXXXX.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "catalogue/glyph_list.h"
#include "catalogue/usual_glyph_names.h"
#include "test_support.h"

namespace slotwright {
namespace {

struct NameCase {
  CodePoint code;
  const char* name;
};

TEST(UsualGlyphName, AglfnNameElseHexadecimalForm) {
  const NameCase cases[] = {
      {0x02DC, "tilde"},   // not "ilde", the first of its rows
      {0x2014, "emdash"},  // not "DD070"
      {0x0041, "A"},       {0x0020, "space"},   {0x00B5, "mu"},          // the micro sign
      {0x03BC, "uni03BC"},                                               // the Greek mu has none
      {0x2206, "Delta"},   {0x0394, "uni0394"}, {0x2126, "Omega"},       {0x03A9, "uni03A9"},
      {0x0410, "uni0410"},  // afii10017 is no AGLFN name
      {0x0162, "uni0162"},  // nor the commaaccent names
      {0x20AC, "Euro"},    {0xFB01, "uniFB01"}, {0x10144, "u10144"},      {0x1F12F, "u1F12F"},
      {0xE053, "uniE053"},
  };
  for (const NameCase& c : cases) EXPECT_EQ(usual_glyph_name(c.code), c.name) << std::hex << c.code;
}

// Each AGLFN row is one of the glyph list's rows, and no code point has two.
TEST(UsualGlyphName, AglfnRowsAreGlyphListRows) {
  std::set<std::pair<CodePoint, std::string_view>> listed;
  for (const auto& row : glyph_list()) listed.insert({row.code, row.name});
  std::set<CodePoint> codes;
  for (const auto& row : aglfn_rows()) {
    EXPECT_TRUE(listed.count({row.code, row.name})) << row.name;
    EXPECT_TRUE(codes.insert(row.code).second) << std::hex << row.code;
    EXPECT_EQ(usual_glyph_name(row.code), row.name);
  }
  EXPECT_EQ(codes.size(), 586u);
}

// The report of a font without the tilde accent and the em dash names them
// so, in both forms.
TEST(UsualGlyphName, CoverageReportUsesThem) {
  testing::ScratchDirectory dir;
  testing::write_file("F.afm", testing::afm_with_glyphs({"A", "hyphen"}));
  const auto tsv = testing::run_slotwright({"F.afm", "-n", "t1", "--coverage=tsv"});
  ASSERT_EQ(tsv.status, 0);
  EXPECT_NE(tsv.standard_output.find("0x03\tU+02DC\ttilde\tmissing\t\t\n"), std::string::npos);
  EXPECT_NE(tsv.standard_output.find("0x16\tU+2014\temdash\tmissing\t\t\n"), std::string::npos);
  const auto table = testing::run_slotwright({"F.afm", "-n", "t1", "--coverage"});
  ASSERT_EQ(table.status, 0);
  EXPECT_NE(table.standard_output.find("  0x03  U+02DC   tilde\n"), std::string::npos);
  EXPECT_NE(table.standard_output.find("  0x16  U+2014   emdash\n"), std::string::npos);
}

}  // namespace
}  // namespace slotwright
