// The code point index of a font: the last glyph for a code point wins, and
// no set of code points a font can name makes its lookups slow.

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "common/glyph_by_code.h"

namespace slotwright {
namespace {

TEST(GlyphByCode, LaterRecordReplacesEarlier) {
  GlyphByCode index;
  index.set(0x41, 0);
  index.set(0x42, 1);
  index.set(0x41, 2);
  EXPECT_EQ(index.find(0x41), 2u);
  EXPECT_EQ(index.find(0x42), 1u);
  EXPECT_EQ(index.find(0x43), GlyphByCode::NoGlyph);
  EXPECT_EQ(index.size(), 2u);
  // Glyph 0 is a glyph like any other.
  index.set(0x43, 0);
  EXPECT_EQ(index.find(0x43), 0u);
  EXPECT_EQ(index.size(), 3u);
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

// The crafted set, code points at the edges of pages and planes, and code
// points beyond Unicode: each is found with its own glyph, and nothing else.
TEST(GlyphByCode, EveryKindOfCodePointIsFound) {
  const auto crafted = clustering_code_points(40000);
  ASSERT_EQ(crafted.size(), 32768u);  // all of them that exist below 0x100000
  std::set<CodePoint> codes(crafted.begin(), crafted.end());
  codes.insert({0x0, 0xFF, 0x100, 0xFFFF, 0x10000, 0x10FFFF, 0x110000, -1, 0x7FFFFFFF});
  GlyphByCode index;
  std::uint32_t position = 0;
  for (CodePoint code : codes) index.set(code, position++);
  EXPECT_EQ(index.size(), codes.size());
  position = 0;
  for (CodePoint code : codes) EXPECT_EQ(index.find(code), position++) << code;
  for (CodePoint absent : {0x1, 0x10001, 0x10FFFE, 0x110001, -2}) {
    if (!codes.count(absent)) {
      EXPECT_EQ(index.find(absent), GlyphByCode::NoGlyph) << absent;
    }
  }
}

}  // namespace
}  // namespace slotwright
