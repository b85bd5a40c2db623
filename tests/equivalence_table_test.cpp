// The look-alike table and its index: both directions, in row order.

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "catalogue/equivalence_table.h"

namespace slotwright {
namespace {

using List = std::vector<std::pair<int, CodePoint>>;

List list_of(CodePoint code) {
  List list;
  for (const Equivalent& e : EquivalentsByCode{}.find(code)) list.emplace_back(e.kind, e.code);
  return list;
}

// Every code point that stands in more than one row, with its whole list.
const std::map<CodePoint, List> LongerLists = {
    {0x0041, {{1, 0x0391}, {1, 0x0410}}},
    {0x0042, {{1, 0x0392}, {1, 0x0412}}},
    {0x0045, {{1, 0x0395}, {1, 0x0415}}},
    {0x0048, {{1, 0x0397}, {1, 0x041D}}},
    {0x0049, {{1, 0x0399}, {1, 0x0406}, {1, 0x04C0}, {1, 0x04CF}}},
    {0x004B, {{1, 0x039A}, {1, 0x041A}}},
    {0x004D, {{1, 0x039C}, {1, 0x041C}}},
    {0x004F, {{1, 0x039F}, {1, 0x041E}}},
    {0x0050, {{1, 0x03A1}, {1, 0x0420}}},
    {0x0054, {{1, 0x03A4}, {1, 0x0422}}},
    {0x0058, {{1, 0x03A7}, {1, 0x0425}}},
    {0x0059, {{1, 0x03A5}, {2, 0x03D2}, {1, 0x04AE}, {1, 0xE054}}},
    {0x0065, {{1, 0x0435}, {1, 0x212E}}},
    {0x00AB, {{2, 0x226A}, {2, 0x300A}}},
    {0x00BB, {{2, 0x226B}, {2, 0x300B}}},
    {0x02CA, {{2, 0x00B4}, {1, 0x0374}}},
    {0x0374, {{1, 0x02CA}, {1, 0x02B9}}},
    {0x03A3, {{2, 0x2211}, {2, 0x01A9}}},
    {0x03A5, {{1, 0x0059}, {1, 0x03D2}}},
    {0x03A6, {{1, 0x0424}, {1, 0x0424}}},
    {0x03D2, {{1, 0x03A5}, {2, 0x0059}}},
    {0x0424, {{1, 0x03A6}, {1, 0x03A6}}},
    {0x04E8, {{1, 0x0472}, {1, 0x019F}, {2, 0x0398}}},
    {0x04E9, {{1, 0x0473}, {1, 0x0275}, {2, 0x03B8}}},
    {0x0511, {{1, 0x025B}, {1, 0x03B5}}},
    {0x1FBD, {{1, 0x02BC}, {1, 0x1FBF}}},
    {0x2039, {{1, 0x2329}, {1, 0x3008}, {1, 0x27E8}, {2, 0x003C}}},
    {0x203A, {{1, 0x232A}, {1, 0x3009}, {1, 0x27E9}, {2, 0x003E}}},
    {0x2052, {{1, 0x066A}, {2, 0x0025}}},
    {0xF6D4, {{1, 0x02D8}, {2, 0x0306}}},
};

TEST(EquivalenceTable, RowsAndKinds) {
  const auto rows = equivalence_table();
  ASSERT_EQ(rows.size(), 131u);
  int kind_one = 0, kind_two = 0;
  for (const auto& row : rows) {
    EXPECT_NE(row.first, row.second);
    kind_one += row.kind == 1;
    kind_two += row.kind == 2;
  }
  EXPECT_EQ(kind_one, 99);
  EXPECT_EQ(kind_two, 32);
  // Row 91 pairs the Latin capital I with the small palochka.
  EXPECT_EQ(rows[90].first, 0x04CF);
  EXPECT_EQ(rows[90].kind, 1);
  EXPECT_EQ(rows[90].second, 0x0049);
  // Rows 11 and 12: the cedilla T letters that T1 asks for, and the
  // comma-below letters that a font may have instead.
  EXPECT_EQ(rows[10].first, 0x0162);
  EXPECT_EQ(rows[10].second, 0x021A);
  EXPECT_EQ(rows[11].first, 0x0163);
  EXPECT_EQ(rows[11].second, 0x021B);
}

TEST(EquivalenceIndex, ListsOfCodePointsInSeveralRows) {
  for (const auto& [code, list] : LongerLists) EXPECT_EQ(list_of(code), list) << std::hex << code;
}

// Every other code point of the table has a list of exactly its one row,
// seen from either side.
TEST(EquivalenceIndex, EveryOtherCodePointHasOnePair) {
  std::set<CodePoint> seen;
  for (const auto& row : equivalence_table()) {
    for (auto [code, other] : {std::pair{row.first, row.second}, std::pair{row.second, row.first}}) {
      if (LongerLists.count(code)) continue;
      EXPECT_EQ(list_of(code), (List{{row.kind, other}})) << std::hex << code;
      seen.insert(code);
    }
  }
  // 262 index entries: 70 in the 30 longer lists, so 192 single-pair lists.
  EXPECT_EQ(seen.size(), 192u);
}

TEST(EquivalenceIndex, NoEntryOutsideTheTable) {
  for (CodePoint code : {0x0044, 0x0000, 0x0391 + 0x100, 0xFFFF, -1}) {
    EXPECT_TRUE(list_of(code).empty()) << std::hex << code;
    EXPECT_FALSE(EquivalentsByCode{}.contains(code));
  }
  EXPECT_EQ(list_of(0x0410), (List{{1, 0x0041}}));  // the index never chains
}

}  // namespace
}  // namespace slotwright
