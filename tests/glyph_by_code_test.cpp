// The code point index of a font: the last glyph for a code point wins, and
// no set of code points a font can name makes its lookups slow.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "common/glyph_by_code.h"

namespace slotwright {
namespace {

TEST(GlyphByCode, LaterRecordReplacesEarlier) {
  GlyphByCode index;
  index.set(0x41, "A");
  index.set(0x42, "B");
  index.set(0x41, "uni0041");
  ASSERT_NE(index.find(0x41), nullptr);
  EXPECT_EQ(*index.find(0x41), "uni0041");
  EXPECT_EQ(*index.find(0x42), "B");
  EXPECT_EQ(index.find(0x43), nullptr);
  EXPECT_EQ(index.size(), 2u);
}

// Code points of the forms u00000 to uFFFFF that multiplicative (Fibonacci)
// hashing into a table of 2^17 slots sends into one window of 4096 slots:
// a font naming these made a fixed hash of that kind probe for thousands
// of slots per glyph.
std::vector<CodePoint> clustering_code_points(std::size_t count) {
  std::vector<CodePoint> codes;
  for (std::uint32_t code = 1; code <= 0xFFFFF && codes.size() < count; ++code)
    if (((code * 0x9E3779B1u) >> (32 - 17)) < 4096) codes.push_back(static_cast<CodePoint>(code));
  return codes;
}

TEST(GlyphByCode, CraftedCodePointsKeepProbesShort) {
  const auto crafted = clustering_code_points(40000);
  ASSERT_EQ(crafted.size(), 32768u);  // all of them that exist below 0x100000
  GlyphByCode index;
  for (CodePoint code : crafted) index.set(code, "g");
  EXPECT_EQ(index.size(), crafted.size());
  for (CodePoint code : crafted) ASSERT_NE(index.find(code), nullptr) << code;
  // Expected about log n for random keys; a clustering hash gives thousands.
  EXPECT_LT(index.longest_probe(), 64u);

  GlyphByCode ordinary;
  for (CodePoint code = 0; code < 65536; ++code) ordinary.set(code, "g");
  EXPECT_LT(ordinary.longest_probe(), 64u);
}

}  // namespace
}  // namespace slotwright
