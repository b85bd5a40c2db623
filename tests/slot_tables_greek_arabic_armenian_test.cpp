/*
 * Checks the contents of four slot tables, LGR, LAE, LFE and OT6, against expected values written
 * out here. A table is indexed by slot number from 0 to 255, and an entry of 0 means the slot is
 * empty. Three parameterised suites look at repeated code points, empty slots and single chart
 * values, and plain tests add range checks and rules for stretches of slots. The tests only read
 * the tables and share no changing state, so they can run in any order. Their expectations
 * overlap, so changing one slot may mean updating several of them.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "catalogue/slot_tables.h"
#include "tests/slot_table_facts.h"

namespace slotwright {
namespace {

using slot_facts::ChartSlot;
using slot_facts::hex;
using slot_facts::Twin;
using slot_facts::twin_slots;

struct NamedTable {
  const char* name;
  const SlotTable* table;
};

// Only the range test loops over this list; the parameterised suites name their tables themselves.
// A new table therefore has to be added in each place.
const NamedTable kTables[] = {
    {"LGR", &LGRTable},
    {"LAE", &LAETable},
    {"LFE", &LFETable},
    {"OT6", &OT6Table},
};

struct TwinCase {
  const char* name;
  const SlotTable* table;
  // Each entry is a code point with the slots that hold it: {0x0391, {0x0C, 0x41}} says U+0391
  // stands at both 0x0C and 0x41. An empty list claims that no code point repeats.
  std::vector<Twin> expected;
};

// GoogleTest finds this overload through the argument's namespace, so it must stay beside
// TwinCase. It makes a failing parameter print as the table's name.
void PrintTo(const TwinCase& c, std::ostream* os) { *os << c.name; }

class GreekArabicArmenianTwinSlots : public ::testing::TestWithParam<TwinCase> {};

TEST_P(GreekArabicArmenianTwinSlots, ExactlyTheListedCodePointsStandInMoreThanOneSlot) {
  const TwinCase& c = GetParam();
  // Vector equality depends on order, so the expected entries and the slots inside them must be
  // listed in the order twin_slots yields them. LAE and OT6 expect no twins although both have
  // many empty slots, so the check relies on the repeated 0 not being reported.
  EXPECT_EQ(twin_slots(*c.table), c.expected) << c.name;
}

// The lambda turns the table name into the last part of the test name. GoogleTest requires these
// names to be unique within the suite and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    GreekArabicArmenian, GreekArabicArmenianTwinSlots,
    ::testing::Values(
        TwinCase{"LGR",
                 &LGRTable,
                 {{0x0391, {0x0C, 0x41}},
                  {0x03AB, {0x0D, 0xDF}},
                  {0x03B1, {0x0E, 0x61}},
                  {0x03CB, {0x0F, 0xF4}},
                  {0x03DB, {0x06, 0x07}},
                  {0x23E0, {0x10, 0x11}}}},
        TwinCase{"LAE", &LAETable, {}},
        TwinCase{"LFE",
                 &LFETable,
                 {{0x064E, {0x61, 0xC1}},
                  {0x064F, {0x75, 0xC2}},
                  {0x0650, {0x69, 0xC3}},
                  {0x0651, {0xC4, 0xCC}},
                  {0x0652, {0x22, 0xC5}},
                  {0xFEEE, {0x55, 0x77}}}},
        TwinCase{"OT6", &OT6Table, {}}),
    [](const ::testing::TestParamInfo<TwinCase>& info) { return std::string(info.param.name); });

// Values of the first plane, but for LGR's acrophonic numerals at 0x02 to
// 0x05, U+10144 to U+10147.
TEST(GreekArabicArmenianTables, ValuesAreBmpScalarValuesOrEmpty) {
  for (const auto& [name, table] : kTables) {
    for (int slot = 0; slot < 256; ++slot) {
      const CodePoint code = (*table)[slot];
      // The table is recognised by its address, not by its name. Inside this range the exact value
      // is checked: slot 0x03 must hold 0x10144 + 3 - 2 = 0x10145.
      const bool numeral = table == &LGRTable && slot >= 0x02 && slot <= 0x05;
      EXPECT_GE(code, 0) << name << " slot " << hex(slot);
      if (numeral)
        EXPECT_EQ(code, 0x10144 + slot - 0x02) << name << " slot " << hex(slot);
      else
        EXPECT_LE(code, 0xFFFF) << name << " slot " << hex(slot);
      // Surrogates lie below 0xFFFF, so the upper bound alone would let them through. An empty
      // slot's 0 passes all the checks made on slots other than the numerals.
      EXPECT_FALSE(code >= 0xD800 && code <= 0xDFFF) << name << " slot " << hex(slot);
    }
  }
}

// The empty slots of each table, all of them.
struct EmptyCase {
  const char* name;
  const SlotTable* table;
  // Being a set, this can be written in any order. The comparison works both ways: a listed slot
  // that is filled fails, and so does an empty slot that is not listed.
  std::set<int> empty;
};

// Both ends are included, so range(0x80, 0x87) gives eight slots. If first is greater than last
// the result is empty.
std::set<int> range(int first, int last) {
  std::set<int> slots;
  for (int slot = first; slot <= last; ++slot) slots.insert(slot);
  return slots;
}

// The first set is taken by value and serves as the result, so the caller's set is left alone. A
// slot found in both sets is kept once.
std::set<int> joined(std::set<int> a, const std::set<int>& b) {
  a.insert(b.begin(), b.end());
  return a;
}

void PrintTo(const EmptyCase& c, std::ostream* os) { *os << c.name; }

class GreekArabicArmenianEmptySlots : public ::testing::TestWithParam<EmptyCase> {};

TEST_P(GreekArabicArmenianEmptySlots, ExactlyTheseSlotsAreEmpty) {
  const EmptyCase& c = GetParam();
  std::set<int> empty;
  for (int slot = 0; slot < 256; ++slot) {
    if ((*c.table)[slot] == 0) empty.insert(slot);
  }
  EXPECT_EQ(empty, c.empty) << c.name;
}

// For LFE the two ranges give 8 and 26 slots and the list another 29, so 63 slots are empty. The
// top of that list must stay in step with the test of slots 0xE0 to 0xFF further down.
INSTANTIATE_TEST_SUITE_P(
    GreekArabicArmenian, GreekArabicArmenianEmptySlots,
    ::testing::Values(
        EmptyCase{"LGR", &LGRTable, {0x76, 0x97, 0x9B, 0x9F, 0xC7, 0xFD}},
        EmptyCase{"LAE",
                  &LAETable,
                  joined(range(0x80, 0x87), {0x08, 0x0C, 0x1F, 0x7F, 0xAC, 0xBB, 0xBC, 0xBD, 0xD7, 0xDF, 0xF7})},
        EmptyCase{"LFE",
                  &LFETable,
                  joined(joined(range(0x80, 0x87), range(0xE0, 0xF9)),
                         {0x08, 0x0C, 0x1F, 0x3D, 0x42, 0x44, 0x47, 0x48, 0x4E, 0x65, 0x6A, 0x6F, 0x76, 0x7E,
                          0x7F, 0xAB, 0xAC, 0xBB, 0xBC, 0xBD, 0xC6, 0xCD, 0xCE, 0xCF, 0xDC, 0xDD, 0xDE, 0xDF,
                          0xFD})},
        // Seven-bit: the whole upper half is empty.
        EmptyCase{"OT6", &OT6Table, joined(range(0x80, 0xFF), {0x00, 0x01, 0x10, 0x12, 0x55, 0x75})}),
    [](const ::testing::TestParamInfo<EmptyCase>& info) { return std::string(info.param.name); });

TEST(LaeLfe, AgreeFrom0x80To0xBFExceptFourSlots) {
  std::set<int> differing;
  for (int slot = 0x80; slot <= 0xBF; ++slot) {
    // Slots empty in both tables count as agreeing, as 0x80 to 0x87 do. 0xAB differs because LAE
    // holds 0x0649 there while LFE is empty.
    if (LAETable[slot] != LFETable[slot]) differing.insert(slot);
  }
  EXPECT_EQ(differing, (std::set<int>{0xA7, 0xA8, 0xA9, 0xAB}));
}

TEST(LaeLfe, ShareTheAlefAndBehFormsInSlots0x00To0x0D) {
  for (int slot = 0x00; slot <= 0x0D; ++slot) EXPECT_EQ(LAETable[slot], LFETable[slot]) << hex(slot);
  // From 0x0E on, LAE holds guillemets and quotation marks where LFE goes on
  // with teh and theh.
  EXPECT_EQ(LAETable[0x0E], 0x2039);
  EXPECT_EQ(LFETable[0x0E], 0x062A);
}

TEST(Lae, AsciiRowsFollowTheSlotNumberWithThreeExceptions) {
  for (int slot = 0x20; slot <= 0x7F; ++slot) {
    // The slot number is the default and the lines below override it for single slots, so 0x41
    // must hold 0x41 but 0x60 must hold 0xFECC.
    CodePoint expected = slot;
    if (slot == 0x20) expected = 0x062F;
    if (slot == 0x60) expected = 0xFECC;
    if (slot == 0x7F) expected = 0;
    EXPECT_EQ(LAETable[slot], expected) << hex(slot);
  }
}

TEST(Lae, LatinOneRowsFollowTheSlotNumberWithFourExceptions) {
  for (int slot = 0xC0; slot <= 0xFF; ++slot) {
    CodePoint expected = slot;
    // These three slots are also in LAE's list of empty slots, so filling one means changing both
    // tests.
    if (slot == 0xD7 || slot == 0xDF || slot == 0xF7) expected = 0;
    if (slot == 0xFF) expected = 0xFDFA;
    EXPECT_EQ(LAETable[slot], expected) << hex(slot);
  }
}

TEST(LaeLfe, DigitSlots) {
  for (int digit = 0; digit <= 9; ++digit) {
    EXPECT_EQ(LAETable[0x30 + digit], 0x0030 + digit) << digit;
    // LFE has the extended Arabic-Indic digits where LAE has the ASCII ones: for digit 5, slot
    // 0x35 holds 0x06F5 in LFE and 0x0035 in LAE.
    EXPECT_EQ(LFETable[0x30 + digit], 0x06F0 + digit) << digit;
  }
}

TEST(Lfe, TopRowHoldsOnlyFiveValues) {
  const std::map<int, CodePoint> filled = {
      {0xFA, 0x066C}, {0xFB, 0x066B}, {0xFC, 0xFDF2}, {0xFE, 0x0640}, {0xFF, 0x0002}};
  for (int slot = 0xE0; slot <= 0xFF; ++slot) {
    const auto it = filled.find(slot);
    // A slot missing from the map must be empty, which is how 0xFD is covered.
    EXPECT_EQ(LFETable[slot], it == filled.end() ? 0 : it->second) << hex(slot);
  }
}

// The map in the previous test gives the same value for this slot, so the two must change
// together.
TEST(Lfe, LastSlotHoldsTheControlCodeTwo) { EXPECT_EQ(LFETable[0xFF], 0x0002); }

TEST(Ot6, NothingAboveTheSevenBitRange) {
  for (int slot = 0x80; slot <= 0xFF; ++slot) EXPECT_EQ(OT6Table[slot], 0) << hex(slot);
}

TEST(Ot6, HoldsOnlyArmenianAndSharedPunctuation) {
  for (int slot = 0; slot < 0x80; ++slot) {
    const CodePoint code = OT6Table[slot];
    const bool armenian = code >= 0x0531 && code <= 0x058F;
    // The range starts at 0x21, so a slot holding the plain space U+0020 would fail. This test
    // limits which values may occur, not where they stand; the chart slots below pin some
    // positions.
    const bool ascii = code >= 0x0021 && code <= 0x007E;
    const bool other = code == 0 || code == 0x00AB || code == 0x00BB || code == 0x201C || code == 0x201D ||
                       code == 0x2014;
    EXPECT_TRUE(armenian || ascii || other) << hex(slot) << " holds " << code;
  }
}

// Slots taken from the published charts, one or more from each grid row, so
// that a shifted row or column shows up.

class GreekArabicArmenianChartSlots : public ::testing::TestWithParam<ChartSlot> {};

TEST_P(GreekArabicArmenianChartSlots, HoldsTheChartValue) {
  const ChartSlot& c = GetParam();
  EXPECT_EQ((*c.table)[c.slot], c.code) << c.name << " slot " << hex(c.slot);
}

// Table names repeat here, so no name generator is passed: duplicate test names are refused, and
// GoogleTest numbers the cases instead. Some LFE pairs look swapped but are the expected values:
// 0x28 holds the closing parenthesis and 0x29 the opening one, and 0x5B and 0x5C hold the closing
// and opening square brackets.
INSTANTIATE_TEST_SUITE_P(
    GreekArabicArmenian, GreekArabicArmenianChartSlots,
    ::testing::Values(
        ChartSlot{"LGR", &LGRTable, 0x00, 0x2013}, ChartSlot{"LGR", &LGRTable, 0x01, 0x032F},
        ChartSlot{"LGR", &LGRTable, 0x1F, 0x00AF}, ChartSlot{"LGR", &LGRTable, 0x20, 0x1FC1},
        ChartSlot{"LGR", &LGRTable, 0x26, 0x00B7}, ChartSlot{"LGR", &LGRTable, 0x3F, 0x003B},
        ChartSlot{"LGR", &LGRTable, 0x40, 0x1FDF}, ChartSlot{"LGR", &LGRTable, 0x46, 0x03A6},
        ChartSlot{"LGR", &LGRTable, 0x5A, 0x0396}, ChartSlot{"LGR", &LGRTable, 0x63, 0x03C2},
        ChartSlot{"LGR", &LGRTable, 0x7F, 0x2014}, ChartSlot{"LGR", &LGRTable, 0x80, 0x1F70},
        ChartSlot{"LGR", &LGRTable, 0x93, 0x03DD}, ChartSlot{"LGR", &LGRTable, 0xAF, 0x1F92},
        ChartSlot{"LGR", &LGRTable, 0xB0, 0x1F7C}, ChartSlot{"LGR", &LGRTable, 0xC3, 0x03DC},
        ChartSlot{"LGR", &LGRTable, 0xD0, 0x03AF}, ChartSlot{"LGR", &LGRTable, 0xEC, 0x03CC},
        ChartSlot{"LGR", &LGRTable, 0xFE, 0x0374}, ChartSlot{"LGR", &LGRTable, 0xFF, 0x0375},
        ChartSlot{"LAE", &LAETable, 0x00, 0x0627}, ChartSlot{"LAE", &LAETable, 0x0E, 0x2039},
        ChartSlot{"LAE", &LAETable, 0x10, 0x201C}, ChartSlot{"LAE", &LAETable, 0x1E, 0x062E},
        ChartSlot{"LAE", &LAETable, 0x88, 0xFECB}, ChartSlot{"LAE", &LAETable, 0x9F, 0xFEE6},
        ChartSlot{"LAE", &LAETable, 0xA7, 0xFEF3}, ChartSlot{"LAE", &LAETable, 0xA8, 0xFEF2},
        ChartSlot{"LAE", &LAETable, 0xA9, 0x064A}, ChartSlot{"LAE", &LAETable, 0xAB, 0x0649},
        ChartSlot{"LAE", &LAETable, 0xBA, 0x0621}, ChartSlot{"LAE", &LAETable, 0xBF, 0x064C},
        ChartSlot{"LFE", &LFETable, 0x0E, 0x062A}, ChartSlot{"LFE", &LFETable, 0x1D, 0xFEA6},
        ChartSlot{"LFE", &LFETable, 0x25, 0x066A}, ChartSlot{"LFE", &LFETable, 0x28, 0x0029},
        ChartSlot{"LFE", &LFETable, 0x29, 0x0028}, ChartSlot{"LFE", &LFETable, 0x3F, 0x061F},
        ChartSlot{"LFE", &LFETable, 0x40, 0xFEAC}, ChartSlot{"LFE", &LFETable, 0x5B, 0x005D},
        ChartSlot{"LFE", &LFETable, 0x5C, 0x005B}, ChartSlot{"LFE", &LFETable, 0x5D, 0xFD3E},
        ChartSlot{"LFE", &LFETable, 0x63, 0xFB7D}, ChartSlot{"LFE", &LFETable, 0x79, 0xFBFF},
        ChartSlot{"LFE", &LFETable, 0xA7, 0xFBFE}, ChartSlot{"LFE", &LFETable, 0xA8, 0xFBFD},
        ChartSlot{"LFE", &LFETable, 0xA9, 0x06CC}, ChartSlot{"LFE", &LFETable, 0xC0, 0x064D},
        ChartSlot{"LFE", &LFETable, 0xC7, 0xFC5E}, ChartSlot{"LFE", &LFETable, 0xD0, 0x0630},
        ChartSlot{"LFE", &LFETable, 0xDB, 0x0686}, ChartSlot{"OT6", &OT6Table, 0x03, 0x0541},
        ChartSlot{"OT6", &OT6Table, 0x0F, 0x0555}, ChartSlot{"OT6", &OT6Table, 0x13, 0x0571},
        ChartSlot{"OT6", &OT6Table, 0x20, 0x0587}, ChartSlot{"OT6", &OT6Table, 0x22, 0x201D},
        ChartSlot{"OT6", &OT6Table, 0x3A, 0x0589}, ChartSlot{"OT6", &OT6Table, 0x40, 0x0040},
        ChartSlot{"OT6", &OT6Table, 0x43, 0x0551}, ChartSlot{"OT6", &OT6Table, 0x5C, 0x201C},
        ChartSlot{"OT6", &OT6Table, 0x60, 0x055D}, ChartSlot{"OT6", &OT6Table, 0x7B, 0x058A},
        ChartSlot{"OT6", &OT6Table, 0x7E, 0x0021}, ChartSlot{"OT6", &OT6Table, 0x7F, 0x003F}));

}  // namespace
}  // namespace slotwright
