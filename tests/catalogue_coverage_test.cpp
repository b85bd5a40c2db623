// The catalogue as a whole: every code point that a slot table, a look-alike
// pair or a ligature rule can ask for is one the glyph name list names, or
// one of the few that no glyph name stands for.

#include <gtest/gtest.h>

#include <set>

#include "catalogue/encoding_directory.h"
#include "catalogue/equivalence_table.h"
#include "catalogue/glyph_list.h"
#include "encoding/encoding_builder.h"

namespace slotwright {
namespace {

// Asked for by a table, a look-alike pair or a ligature rule, yet named by
// no row: a font serves them only through uniXXXX-style names or look-alikes.
const std::set<CodePoint> Unnamed = {
    0x02F5, 0x02F7, 0x03D8, 0x03D9, 0x048A, 0x048B, 0x048C, 0x048D, 0x048E, 0x048F, 0x04C5, 0x04C6,
    0x04CD, 0x04CE, 0x04F6, 0x04F7, 0x04FA, 0x04FB, 0x04FC, 0x04FD, 0x04FE, 0x04FF, 0x0512, 0x0513,
    0x0528, 0x0529, 0x058A, 0x058F, 0x06CC, 0x2045, 0x2046, 0x2052, 0x20B1, 0x20B2, 0x23E0, 0x2670,
    0x26AD, 0x26AE, 0x27E6, 0x27E7, 0x2E18, 0xA640, 0xA641, 0xA67F, 0xFBFD, 0xFBFE, 0xFBFF,
    0x10144, 0x10145, 0x10146, 0x10147, 0x1F12F,  // beyond the plane the list covers
    0x22C6, 0x2334,  // look-alike partners only
    0x04CF,          // the small palochka, partner of the Latin capital I
};

std::set<CodePoint> asked_for() {
  std::set<CodePoint> codes;
  for (const auto& row : encoding_directory())
    for (CodePoint code : *row.table)
      if (code != 0) codes.insert(code);
  for (const auto& row : equivalence_table()) codes.insert({row.first, row.second});
  for (const auto& rule : ligature_rules()) codes.insert({rule.result, rule.first, rule.second});
  for (const auto& rule : greek_ligature_rules()) {
    codes.insert({rule.result, rule.first});
    if (rule.second != WordBoundary) codes.insert(rule.second);
  }
  return codes;
}

TEST(CatalogueCoverage, EveryAskedCodePointIsNamedOrKnownUnnamed) {
  std::set<CodePoint> named;
  for (const auto& row : glyph_list()) named.insert(row.code);
  const auto asked = asked_for();
  for (CodePoint code : Unnamed) EXPECT_TRUE(asked.count(code)) << std::hex << code << " is asked for no more";
  for (CodePoint code : asked) {
    if (Unnamed.count(code)) {
      EXPECT_FALSE(named.count(code)) << std::hex << code << " has a glyph name after all";
    } else {
      EXPECT_TRUE(named.count(code)) << std::hex << code << " has no glyph name";
    }
  }
}

// The named code points above U+00FF that can reach an output: 1024 of them,
// carried by 1656 rows of the list.
TEST(CatalogueCoverage, NamedCodePointsAboveLatin1) {
  const auto asked = asked_for();
  std::set<CodePoint> reached;
  std::size_t rows = 0;
  for (const auto& row : glyph_list()) {
    if (row.code > 0xFF && asked.count(row.code)) {
      reached.insert(row.code);
      ++rows;
    }
  }
  EXPECT_EQ(reached.size(), 1024u);
  EXPECT_EQ(rows, 1656u);
}

}  // namespace
}  // namespace slotwright
