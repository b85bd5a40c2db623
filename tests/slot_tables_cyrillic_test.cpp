// Tests over the Cyrillic TeX slot tables (OT2, LCY, LCYW, T2A, T2B, T2C,
// T2D, X2): what each encoding is known to hold, checked on the compiled-in
// data.

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "catalogue/encoding_directory.h"
#include "catalogue/slot_tables.h"
#include "tests/slot_table_facts.h"

namespace {

using namespace slot_facts;
using namespace slotwright;

struct NamedTable {
  std::string_view name;
  const SlotTable* table;
};

const NamedTable CyrillicTables[] = {
    {"OT2", &OT2Table}, {"LCY", &LCYTable}, {"LCYW", &LCYWTable}, {"T2A", &T2ATable},
    {"T2B", &T2BTable}, {"T2C", &T2CTable}, {"T2D", &T2DTable},   {"X2", &X2Table},
};

// The tables whose slots 0xC0 to 0xFF are the Cyrillic letter block.
const NamedTable LetterBlockTables[] = {
    {"LCYW", &LCYWTable}, {"T2A", &T2ATable}, {"T2B", &T2BTable},
    {"T2C", &T2CTable},   {"T2D", &T2DTable}, {"X2", &X2Table},
};

// Every code point that stands in more than one slot: the test finds all of
// them, so a stray duplicate fails as well as a missing one.
TEST(CyrillicSlotTables, CodePointsInTwoSlotsAreExactlyTheKnownOnes) {
  struct Case {
    std::string_view name;
    const SlotTable* table;
    std::vector<Twin> twins;
  };
  const Case cases[] = {
      {"OT2", &OT2Table, {}},
      {"LCY", &LCYTable, {{0x2014, {0x7C, 0xC4}}}},
      {"LCYW", &LCYWTable, {}},
      {"T2A", &T2ATable, {{0x002D, {0x2D, 0x7F}}}},
      {"T2B", &T2BTable, {{0x002D, {0x2D, 0x7F}}}},
      {"T2C", &T2CTable, {{0x002D, {0x2D, 0x7F}}}},
      {"T2D", &T2DTable, {{0x002D, {0x2D, 0x7F}}, {0x0430, {0xA0, 0xE0}}}},
      {"X2", &X2Table, {{0x002D, {0x2D, 0x7F}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(twin_slots(*c.table), c.twins);
  }
}

// The number of filled slots, counted from how each table is made up rather
// than from the table itself.
TEST(CyrillicSlotTables, FilledSlotCountsFollowFromTheLayout) {
  struct Case {
    std::string_view name;
    const SlotTable* table;
    int filled;
  };
  const Case cases[] = {
      {"OT2", &OT2Table, 128},                     // its grid has no empty cell
      {"LCY", &LCYTable, 127 + 48 + 2 + 16 + 16},  // OT1 base, 0x80-0xAF, two of 0xB0-0xDF, 0xE0-0xFF
      {"LCYW", &LCYWTable, 127 + 5 + 64},          // OT1 base, five of 0x80-0xBF, letter block
      {"T2A", &T2ATable, 256},                     // no slot is empty
      {"T2B", &T2BTable, 256 - 2},                 // two empty cells in 0x80-0xBF
      {"T2C", &T2CTable, 256 - 6},                 // six empty cells in 0x80-0xBF
      {"T2D", &T2DTable, 256 - 7},                 // seven empty cells in 0x80-0xBF
      {"X2", &X2Table, 256 - 3 - 2},               // three empty cells in 0x00-0x1F, two in 0x40-0x7F
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(filled_slots(*c.table), c.filled);
  }
}

TEST(CyrillicSlotTables, EveryValueIsABasicPlaneScalarValue) {
  for (const NamedTable& t : CyrillicTables) {
    SCOPED_TRACE(t.name);
    EXPECT_EQ(values_outside_bmp(*t.table), std::vector<SlotValue>{});
  }
}

// The private-use values: the Cyrillic flex, double grave and breve in
// slots 0x12 to 0x14 of the T2 and X2 heads, the breve in OT2, and the
// cherv in T2D. No other slot holds one.
TEST(CyrillicSlotTables, PrivateUseValuesStandOnlyInTheirSlots) {
  const std::vector<SlotValue> head = {{0x12, 0xF6D5}, {0x13, 0xF6D6}, {0x14, 0xF6D4}};
  struct Case {
    std::string_view name;
    const SlotTable* table;
    std::vector<SlotValue> expected;
  };
  const Case cases[] = {
      {"OT2", &OT2Table, {{0x24, 0xF6D4}}},
      {"LCY", &LCYTable, {}},
      {"LCYW", &LCYWTable, {}},
      {"T2A", &T2ATable, head},
      {"T2B", &T2BTable, head},
      {"T2C", &T2CTable, head},
      {"T2D", &T2DTable, {{0x12, 0xF6D5}, {0x13, 0xF6D6}, {0x14, 0xF6D4}, {0x94, 0xE054}}},
      {"X2", &X2Table, head},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(private_use_slots(*c.table), c.expected);
  }
}

TEST(CyrillicSlotTables, OT2IsSevenBit) {
  EXPECT_EQ(filled_slots(OT2Table, 0x80, 0xFF), 0);
  EXPECT_TRUE(is_seven_bit_encoding("OT2"));
  for (const NamedTable& t : CyrillicTables) {
    if (t.table == &OT2Table) continue;
    SCOPED_TRACE(t.name);
    EXPECT_FALSE(is_seven_bit_encoding(t.name));
    EXPECT_GT(filled_slots(*t.table, 0x80, 0xFF), 0);
  }
}

TEST(CyrillicSlotTables, DirectoryRowsReferToTheseTables) {
  for (const NamedTable& t : CyrillicTables) {
    SCOPED_TRACE(t.name);
    int rows = 0;
    for (const EncodingDirectoryRow& row : encoding_directory())
      if (row.name == t.name) {
        ++rows;
        EXPECT_EQ(row.table, t.table);
      }
    EXPECT_EQ(rows, 1);
  }
}

TEST(CyrillicSlotTables, LetterBlockFillsSlots0xC0To0xFF) {
  for (const NamedTable& t : LetterBlockTables) {
    SCOPED_TRACE(t.name);
    std::vector<SlotValue> departures;
    for (int n = 0; n < 64; ++n)
      if ((*t.table)[0xC0 + n] != 0x0410 + n) departures.push_back({0xC0 + n, (*t.table)[0xC0 + n]});
    EXPECT_EQ(departures, std::vector<SlotValue>{});
  }
}

// LCY keeps the OT1 base and splits the alphabet: capitals and small a to pe
// at 0x80 to 0xAF, small er to ya at 0xE0 to 0xEF.
TEST(CyrillicSlotTables, LCYLayout) {
  EXPECT_EQ(differences(LCYTable, OT1Table, 0x00, 0x7F), std::vector<SlotValue>{});
  for (int n = 0; n < 48; ++n) EXPECT_EQ(LCYTable[0x80 + n], 0x0410 + n) << "slot " << 0x80 + n;
  for (int n = 0; n < 16; ++n) EXPECT_EQ(LCYTable[0xE0 + n], 0x0440 + n) << "slot " << 0xE0 + n;
  static constexpr SlotTable Empty{};
  EXPECT_EQ(differences(LCYTable, Empty, 0xB0, 0xDF), (std::vector<SlotValue>{{0xC4, 0x2014}, {0xC5, 0x00A4}}));
  // The last row: six pairs of further letters (checked below as case
  // pairs), then the numero sign, the guillemets and the low quotes.
  EXPECT_EQ(differences(LCYTable, Empty, 0xFC, 0xFF),
            (std::vector<SlotValue>{{0xFC, 0x2116}, {0xFD, 0x00AB}, {0xFE, 0x00BB}, {0xFF, 0x201E}}));
  // Nothing of the letter block layout: slot 0xC0 is empty.
  EXPECT_EQ(LCYTable[0xC0], 0);
}

// A table that is another table (or an empty one) with a few slots changed:
// in the given range it differs from its base in exactly the listed slots.
TEST(CyrillicSlotTables, TablesDifferFromTheirBaseInExactlyTheListedSlots) {
  static constexpr SlotTable Empty{};
  struct Case {
    std::string_view what;
    const SlotTable* table;
    const SlotTable* base;
    int first, last;
    std::vector<SlotValue> changes;
  };
  const Case cases[] = {
      // OT2 keeps the digits, most punctuation, the curly quotes and the dashes
      // of OT1; its letters, accents and guillemets take the other slots.
      {"OT2 0x20 to 0x3F against OT1",
       &OT2Table,
       &OT1Table,
       0x20,
       0x3F,
       {{0x20, 0x00A8}, {0x23, 0x0462}, {0x24, 0xF6D4}, {0x26, 0x00B4}, {0x2B, 0x0463}, {0x3C, 0x00AB},
        {0x3D, 0x0131}, {0x3E, 0x00BB}}},
      {"OT2 brackets and left quotes against OT1", &OT2Table, &OT1Table, 0x5B, 0x5D, {}},
      {"OT2 0x60 against OT1", &OT2Table, &OT1Table, 0x60, 0x60, {}},
      {"OT2 dashes against OT1", &OT2Table, &OT1Table, 0x7B, 0x7C, {}},
      {"LCYW against OT1", &LCYWTable, &OT1Table, 0x00, 0x7F, {{0x3C, 0x00AB}, {0x3E, 0x00BB}}},
      {"LCYW 0x80 to 0xBF",
       &LCYWTable,
       &Empty,
       0x80,
       0xBF,
       {{0xA8, 0x0401}, {0xAB, 0x00A1}, {0xB8, 0x0451}, {0xB9, 0x2116}, {0xBB, 0x00BF}}},
      // T2B and T2C share the head of T2A.
      {"T2B head against T2A", &T2BTable, &T2ATable, 0x00, 0x1F, {}},
      {"T2C head against T2A", &T2CTable, &T2ATable, 0x00, 0x1F, {}},
      {"T2D head against T2A",
       &T2DTable,
       &T2ATable,
       0x00,
       0x1F,
       {{0x0B, 0x0483}, {0x0C, 0x0484}, {0x0D, 0xA67F}, {0x1B, 0x0486}, {0x1C, 0x0485}, {0x1D, 0x1FBD},
        {0x1E, 0x1FCE}, {0x1F, 0x1FCD}}},
      {"X2 head against T2A",
       &X2Table,
       &T2ATable,
       0x00,
       0x1F,
       {{0x19, 0}, {0x1A, 0}, {0x1B, 0}, {0x1C, 0x0394}, {0x1D, 0x03B4}, {0x1E, 0x0528}, {0x1F, 0x0529}}},
      // The accents of slots 0x00 to 0x0C are those of T1, but for the
      // Church Slavonic titlo and palatalisation of T2D.
      {"T2A accents against T1", &T2ATable, &T1Table, 0x00, 0x0C, {}},
      {"X2 accents against T1", &X2Table, &T1Table, 0x00, 0x0C, {}},
      {"T2D accents against T1", &T2DTable, &T1Table, 0x00, 0x0C, {{0x0B, 0x0483}, {0x0C, 0x0484}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(differences(*c.table, *c.base, c.first, c.last), c.changes);
  }
}

TEST(CyrillicSlotTables, T2TablesFollowTheT1MiddleRule) {
  for (const NamedTable& t : {NamedTable{"T2A", &T2ATable}, NamedTable{"T2B", &T2BTable},
                              NamedTable{"T2C", &T2CTable}, NamedTable{"T2D", &T2DTable}}) {
    SCOPED_TRACE(t.name);
    EXPECT_EQ(departures_from_t1_middle(*t.table, 0x20, 0x7F), std::vector<SlotValue>{});
  }
}

// X2 takes only 0x20 to 0x3F from the T1 middle; from 0x40 on, Cyrillic
// letters stand where T1 has ASCII letters, and the ASCII symbols around
// them stay.
TEST(CyrillicSlotTables, X2MiddleKeepsOnlyTheAsciiSymbols) {
  EXPECT_EQ(departures_from_t1_middle(X2Table, 0x20, 0x3F), std::vector<SlotValue>{});
  const int kept[] = {0x40, 0x5B, 0x5C, 0x5D, 0x5E, 0x5F, 0x60, 0x7B, 0x7C, 0x7D, 0x7E, 0x7F};
  for (int slot : kept) EXPECT_EQ(X2Table[slot], t1_middle_value(slot)) << "slot " << slot;
  for (int slot = 0x41; slot <= 0x5A; ++slot)
    EXPECT_TRUE(X2Table[slot] == 0 || X2Table[slot] >= 0x0400) << "slot " << slot;
}

// The end of rows 0x90 and 0xB0 is common to T2A, T2B, T2C, T2D and X2.
TEST(CyrillicSlotTables, NumeroCurrencySectionAndQuotesCloseTheUpperRows) {
  for (const NamedTable& t : CyrillicTables) {
    if (t.table == &OT2Table || t.table == &LCYTable || t.table == &LCYWTable) continue;
    SCOPED_TRACE(t.name);
    const SlotTable& table = *t.table;
    EXPECT_EQ(std::vector<CodePoint>({table[0x9D], table[0x9E], table[0x9F], table[0xBD], table[0xBE], table[0xBF]}),
              std::vector<CodePoint>({0x2116, 0x00A4, 0x00A7, 0x201E, 0x00AB, 0x00BB}));
  }
}

TEST(CyrillicSlotTables, T2DHoldsSmallAInTwoSlots) {
  EXPECT_EQ(T2DTable[0xA0], 0x0430);
  EXPECT_EQ(T2DTable[0xE0], 0x0430);
  EXPECT_EQ(T2DTable[0x80], 0);
}

// The el with tail: capital in the capitals' half, small letter 0x20 further
// on, in T2C as in T2B.
TEST(CyrillicSlotTables, ElWithTailStandsCapitalFirst) {
  EXPECT_EQ(T2CTable[0x8A], 0x04C5);
  EXPECT_EQ(T2CTable[0xAA], 0x04C6);
  EXPECT_EQ(T2BTable[0x8A], 0x04C5);
  EXPECT_EQ(T2BTable[0xAA], 0x04C6);
}

// Capitals with their small letters a fixed distance further on, as the
// C library's Unicode case mapping pairs them. `capitals` is how many capital
// letters the range holds; the listed slots hold a capital whose small letter
// is not at the partner slot.
TEST(CyrillicSlotTables, CapitalsHaveTheirSmallLettersAtTheExpectedDistance) {
  const UnicodeCase letters;
  ASSERT_TRUE(letters.available()) << "the C.UTF-8 locale is missing";
  struct Case {
    std::string_view what;
    const SlotTable* table;
    int first, last, offset;
    int capitals;
    std::vector<int> without_small;
  };
  const Case cases[] = {
      {"OT2 0x00 row", &OT2Table, 0x00, 0x07, 8, 8, {}},
      {"OT2 0x10 row", &OT2Table, 0x10, 0x17, 8, 8, {}},
      {"OT2 yat", &OT2Table, 0x20, 0x27, 8, 1, {}},
      {"OT2 0x40 and 0x50 rows", &OT2Table, 0x40, 0x5F, 0x20, 28, {}},
      {"LCY a to pe", &LCYTable, 0x80, 0x8F, 0x20, 16, {}},
      {"LCY er to ya", &LCYTable, 0x90, 0x9F, 0x50, 16, {}},
      {"LCY 0xF0 row", &LCYTable, 0xF0, 0xFE, 1, 6, {}},
      {"LCYW io", &LCYWTable, 0xA0, 0xAF, 0x10, 1, {}},
      {"LCYW letter block", &LCYWTable, 0xC0, 0xDF, 0x20, 32, {}},
      {"T2A 0x80 and 0x90 rows", &T2ATable, 0x80, 0x9F, 0x20, 29, {}},
      {"T2A letter block", &T2ATable, 0xC0, 0xDF, 0x20, 32, {}},
      {"T2B 0x80 and 0x90 rows", &T2BTable, 0x80, 0x9F, 0x20, 28, {}},
      {"T2C 0x80 and 0x90 rows", &T2CTable, 0x80, 0x9F, 0x20, 26, {}},
      // 0x85 holds the Greek capital nu, with no small letter at 0xA5.
      {"T2D 0x80 and 0x90 rows", &T2DTable, 0x80, 0x9F, 0x20, 24, {0x85}},
      {"X2 0x40 and 0x50 rows", &X2Table, 0x40, 0x5F, 0x20, 25, {}},
      {"X2 0x80 and 0x90 rows", &X2Table, 0x80, 0x9F, 0x20, 29, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const CasePairing found = case_pairing(*c.table, c.first, c.last, c.offset, letters);
    EXPECT_EQ(found.capitals, c.capitals);
    EXPECT_EQ(found.without_small, c.without_small);
  }
}

}  // namespace
