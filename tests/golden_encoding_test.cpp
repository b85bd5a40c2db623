// One encoding file per slot table, from a font that names every glyph of
// the first two planes uniXXXX or uXXXXX, so that each slot line shows the
// code point of its slot. The
// files in tests/data/golden/enc were reviewed against the published charts;
// SLOTWRIGHT_WRITE_GOLDEN=1 rewrites them after a deliberate change.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "catalogue/encoding_directory.h"
#include "test_support.h"

namespace slotwright {
namespace {

using testing::read_file;
using testing::run_slotwright;
using testing::ScratchDirectory;
using testing::write_file;

std::string every_glyph_of_two_planes() {
  std::string afm = "StartFontMetrics 2.0\nStartCharMetrics 131071\n";
  char line[64];
  for (unsigned code = 1; code <= 0x1FFFF; ++code) {
    std::snprintf(line, sizeof line, code <= 0xFFFF ? "C -1 ; WX 500 ; N uni%04X ; B 0 0 0 0 ;\n"
                                                    : "C -1 ; WX 500 ; N u%05X ; B 0 0 0 0 ;\n", code);
    afm += line;
  }
  return afm + "EndCharMetrics\nEndFontMetrics\n";
}

class GoldenEncoding : public ::testing::TestWithParam<std::string> {};

TEST_P(GoldenEncoding, MatchesTheReviewedFile) {
  const std::string& encoding = GetParam();
  const std::string golden = std::string(SLOTWRIGHT_TEST_DATA) + "/golden/enc/" + encoding + ".enc";
  ScratchDirectory dir;
  write_file("Uni.afm", every_glyph_of_two_planes());
  ASSERT_EQ(run_slotwright({"-n", encoding, "Uni.afm"}).status, 0);
  const std::string produced = read_file("Uni-" + encoding + ".enc");
  if (std::getenv("SLOTWRIGHT_WRITE_GOLDEN")) write_file(golden, produced);
  EXPECT_EQ(produced, read_file(golden));
}

std::vector<std::string> directory_names() {
  std::vector<std::string> names;
  for (const auto& row : encoding_directory()) names.emplace_back(row.name);
  return names;
}

INSTANTIATE_TEST_SUITE_P(Directory, GoldenEncoding, ::testing::ValuesIn(directory_names()), [](const auto& info) { return testing::case_name(info.param); });

}  // namespace
}  // namespace slotwright
