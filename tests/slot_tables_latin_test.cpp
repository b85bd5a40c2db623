// Tests over the Latin TeX slot tables (OT1, OT1TT, OT4, IL2, T1, T5, TS1):
// what each encoding is known to hold, checked on the compiled-in data.

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "catalogue/encoding_directory.h"
#include "catalogue/slot_blocks.h"
#include "catalogue/slot_tables.h"
#include "tests/slot_table_facts.h"

namespace {

using namespace slot_facts;
using namespace slotwright;

struct NamedTable {
  std::string_view name;
  const SlotTable* table;
};

const NamedTable LatinTables[] = {
    {"OT1", &OT1Table}, {"OT1TT", &OT1TTTable}, {"OT4", &OT4Table}, {"IL2", &IL2Table},
    {"T1", &T1Table},   {"T5", &T5Table},       {"TS1", &TS1Table},
};

// Every code point that stands in more than one slot, as each encoding has
// it: the test finds all of them, so a stray duplicate fails as well as a
// missing one.
TEST(LatinSlotTables, CodePointsInTwoSlotsAreExactlyTheKnownOnes) {
  struct Case {
    std::string_view name;
    const SlotTable* table;
    std::vector<Twin> twins;
  };
  const Case cases[] = {
      {"OT1", &OT1Table, {}},
      {"OT1TT", &OT1TTTable, {}},
      {"OT4", &OT4Table, {}},
      {"IL2", &IL2Table, {{0x002D, {0x2D, 0x9C}}, {0x201C, {0x5C, 0xFF}}}},
      {"T1", &T1Table, {{0x002D, {0x2D, 0x7F}}}},
      {"T5", &T5Table, {}},
      {"TS1",
       &TS1Table,
       {{0x0024, {0x24, 0x8A}},
        {0x003D, {0x2D, 0x7F}},
        {0x0060, {0x00, 0x60}},
        {0x00A2, {0x8B, 0xA2}},
        {0x00A8, {0x04, 0xA8}},
        {0x00AF, {0x09, 0xAF}},
        {0x00B4, {0x01, 0xB4}},
        {0x00B6, {0x99, 0xB6}},
        {0x02C7, {0x07, 0x81}},
        {0x02D8, {0x08, 0x80}},
        {0x02DD, {0x05, 0x82}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(twin_slots(*c.table), c.twins);
  }
}

// The number of filled slots, counted from how each table is made up rather
// than from the table itself.
TEST(LatinSlotTables, FilledSlotCountsFollowFromTheLayout) {
  struct Case {
    std::string_view name;
    const SlotTable* table;
    int filled;
  };
  const Case cases[] = {
      {"OT1", &OT1Table, 127},      // the 128 base slots but the empty 0x20
      {"OT1TT", &OT1TTTable, 128},  // the base with 0x20 filled
      {"OT4", &OT4Table, 127 + 21}, // base and the 21 upper slots
      {"IL2", &IL2Table, 127 + 53}, // base and the 53 upper slots
      {"T1", &T1Table, 256},        // no slot is empty
      {"T5", &T5Table, 256},        // no slot is empty
      {"TS1", &TS1Table, 119 + 2},  // 119 filled cells of the 0x00-0xBF grid, 0xD6 and 0xF6
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(filled_slots(*c.table), c.filled);
  }
}

// Every value is a scalar value of the first plane, but for TS1's copyleft
// sign U+1F12F.
TEST(LatinSlotTables, EveryValueIsABasicPlaneScalarValue) {
  for (const NamedTable& t : LatinTables) {
    SCOPED_TRACE(t.name);
    const std::vector<SlotValue> expected =
        t.table == &TS1Table ? std::vector<SlotValue>{{0xAB, 0x1F12F}} : std::vector<SlotValue>{};
    EXPECT_EQ(values_outside_bmp(*t.table), expected);
  }
}

// Of the Latin tables only T1 holds a private-use value: the capital sharp s.
TEST(LatinSlotTables, OnlyT1HoldsAPrivateUseValue) {
  for (const NamedTable& t : LatinTables) {
    SCOPED_TRACE(t.name);
    const std::vector<SlotValue> expected =
        t.table == &T1Table ? std::vector<SlotValue>{{0xDF, 0xE053}} : std::vector<SlotValue>{};
    EXPECT_EQ(private_use_slots(*t.table), expected);
  }
}

TEST(LatinSlotTables, SevenBitTablesAreEmptyAboveSlot0x7F) {
  EXPECT_EQ(filled_slots(OT1Table, 0x80, 0xFF), 0);
  EXPECT_EQ(filled_slots(OT1TTTable, 0x80, 0xFF), 0);
}

// The directory's seven-bit rows among the Latin encodings are exactly those
// whose table is empty above 0x7F.
TEST(LatinSlotTables, DirectorySevenBitRowsMatchTheTables) {
  int rows_seen = 0;
  for (const EncodingDirectoryRow& row : encoding_directory()) {
    bool latin = false;
    for (const NamedTable& t : LatinTables) latin = latin || t.table == row.table;
    if (!latin) continue;
    ++rows_seen;
    SCOPED_TRACE(row.name);
    EXPECT_EQ(is_seven_bit_encoding(row.name), filled_slots(*row.table, 0x80, 0xFF) == 0);
  }
  EXPECT_EQ(rows_seen, 8);  // LO1 and OT1 share one table
}

// A table that is another table (or an empty one) with a few slots changed:
// in the given range it differs from its base in exactly the listed slots.
TEST(LatinSlotTables, TablesDifferFromTheirBaseInExactlyTheListedSlots) {
  static constexpr SlotTable Empty{};
  struct Case {
    std::string_view what;
    const SlotTable* table;
    const SlotTable* base;
    int first, last;
    std::vector<SlotValue> changes;
  };
  const Case cases[] = {
      {"OT1TT against OT1",
       &OT1TTTable,
       &OT1Table,
       0x00,
       0x7F,
       {{0x0B, 0x2191}, {0x0C, 0x2193}, {0x0D, 0x0027}, {0x0E, 0x00A1}, {0x0F, 0x00BF},
        {0x20, 0x2423}, {0x22, 0x0022}, {0x3C, 0x003C}, {0x3E, 0x003E}, {0x5C, 0x005C},
        {0x5F, 0x005F}, {0x7B, 0x007B}, {0x7C, 0x007C}, {0x7D, 0x007D}, {0x7E, 0x007E}}},
      {"OT4 against OT1", &OT4Table, &OT1Table, 0x00, 0x7F, {}},
      {"IL2 against OT1", &IL2Table, &OT1Table, 0x00, 0x7F, {}},
      {"OT4 upper half",
       &OT4Table,
       &Empty,
       0x80,
       0xFF,
       {{0x81, 0x0104}, {0x82, 0x0106}, {0x86, 0x0118}, {0x8A, 0x0141}, {0x8B, 0x0143}, {0x91, 0x015A},
        {0x99, 0x0179}, {0x9B, 0x017B}, {0xA1, 0x0105}, {0xA2, 0x0107}, {0xA6, 0x0119}, {0xAA, 0x0142},
        {0xAB, 0x0144}, {0xAE, 0x00AB}, {0xAF, 0x00BB}, {0xB1, 0x015B}, {0xB9, 0x017A}, {0xBB, 0x017C},
        {0xD3, 0x00D3}, {0xF3, 0x00F3}, {0xFF, 0x201E}}},
      {"T5 against T1 in the middle", &T5Table, &T1Table, 0x20, 0x7F, {{0x7F, 0x00AD}}},
      {"TS1 above 0xBF", &TS1Table, &Empty, 0xC0, 0xFF, {{0xD6, 0x00D7}, {0xF6, 0x00F7}}},
      // The accents of slots 0x00 to 0x0C are common to T1, T5 and TS1, but
      // for the dot below and the hook above of T5.
      {"T5 accents against T1", &T5Table, &T1Table, 0x00, 0x0C, {{0x05, 0x0323}, {0x0C, 0x0309}}},
      {"TS1 accents against T1", &TS1Table, &T1Table, 0x00, 0x0C, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(differences(*c.table, *c.base, c.first, c.last), c.changes);
  }
}

// The OT1 base holds ASCII from 0x21 to 0x7F but where the text fonts of
// OT1 put curly quotes, Spanish marks, dashes and accents instead.
TEST(LatinSlotTables, OT1BaseIsAsciiFrom0x21ButForItsOwnSymbols) {
  std::vector<SlotValue> not_ascii;
  for (int slot = 0x21; slot <= 0x7F; ++slot)
    if (OT1Table[slot] != slot) not_ascii.push_back({slot, OT1Table[slot]});
  const std::vector<SlotValue> expected = {
      {0x22, 0x201D}, {0x27, 0x2019}, {0x3C, 0x00A1}, {0x3E, 0x00BF}, {0x5C, 0x201C}, {0x5E, 0x02C6},
      {0x5F, 0x02D9}, {0x60, 0x2018}, {0x7B, 0x2013}, {0x7C, 0x2014}, {0x7D, 0x02DD}, {0x7E, 0x02DC},
      {0x7F, 0x00A8}};
  EXPECT_EQ(not_ascii, expected);
}

// The OT1 base below 0x20: eleven Greek capitals, the f-ligatures and the
// dotless i and j that T1 also has, then accents and the foreign letters.
TEST(LatinSlotTables, OT1BaseControlRangeHoldsGreekLigaturesAccentsAndLetters) {
  const UnicodeCase letters;
  ASSERT_TRUE(letters.available()) << "the C.UTF-8 locale is missing";
  // In alphabetical order, the Upsilon with hook (U+03D2) standing where the
  // plain Upsilon (U+03A5) would.
  const auto alphabetical = [](CodePoint c) { return c == 0x03D2 ? 0x03A5 : c; };
  for (int slot = 0x00; slot <= 0x0A; ++slot) {
    SCOPED_TRACE(slot);
    EXPECT_TRUE(letters.is_capital(OT1Table[slot]));
    EXPECT_TRUE(OT1Table[slot] >= 0x0391 && OT1Table[slot] <= 0x03D2);
    if (slot > 0) {
      EXPECT_GT(alphabetical(OT1Table[slot]), alphabetical(OT1Table[slot - 1]));
    }
  }
  for (int n = 0; n < 5; ++n) EXPECT_EQ(OT1Table[0x0B + n], T1Table[0x1B + n]) << "ligature " << n;
  EXPECT_EQ(OT1Table[0x10], T1Table[0x19]);  // dotless i
  EXPECT_EQ(OT1Table[0x11], T1Table[0x1A]);  // dotless j
  // Grave, acute, caron, breve, macron, ring and cedilla, as in T1's head.
  const int t1_slot_of[] = {0x00, 0x01, 0x07, 0x08, 0x09, 0x06, 0x0B};
  for (int n = 0; n < 7; ++n) EXPECT_EQ(OT1Table[0x12 + n], T1Table[t1_slot_of[n]]) << "accent " << n;
  // The capitals AE, OE and O slash follow their small letters at 0x1A to 0x1C.
  const CasePairing pairs = case_pairing(OT1Table, 0x1D, 0x1F, -3, letters);
  EXPECT_EQ(pairs.capitals, 3);
  EXPECT_EQ(pairs.without_small, std::vector<int>{});
  EXPECT_EQ(OT1Table[0x19], 0x00DF);
}

// The currency signs of TS1, and no other slot of it holds a sign of the
// Currency Symbols block.
TEST(LatinSlotTables, TS1CurrencySigns) {
  const SlotValue signs[] = {
      {0x24, 0x0024}, {0x8A, 0x0024}, {0x8B, 0x00A2}, {0x8C, 0x0192}, {0x8D, 0x20A1}, {0x8E, 0x20A9},
      {0x8F, 0x20A6}, {0x90, 0x20B2}, {0x91, 0x20B1}, {0x92, 0x20A4}, {0x96, 0x20AB}, {0x9A, 0x0E3F}, {0xA2, 0x00A2},
      {0xA3, 0x00A3}, {0xA4, 0x00A4}, {0xA5, 0x00A5}, {0xBF, 0x20AC},
  };
  int block_signs = 0;
  for (const SlotValue& sign : signs) {
    SCOPED_TRACE(sign.slot);
    EXPECT_EQ(TS1Table[sign.slot], sign.code);
    block_signs += sign.code >= 0x20A0 && sign.code <= 0x20CF;
  }
  int found = 0;
  for (CodePoint code : TS1Table) found += code >= 0x20A0 && code <= 0x20CF;
  EXPECT_EQ(found, block_signs);
}

TEST(LatinSlotTables, Slot0x20IsEmptyInOT1AndTheVisibleSpaceElsewhere) {
  EXPECT_EQ(OT1Table[0x20], 0);
  EXPECT_EQ(OT4Table[0x20], 0);
  EXPECT_EQ(IL2Table[0x20], 0);
  EXPECT_EQ(OT1TTTable[0x20], 0x2423);
  EXPECT_EQ(T1Table[0x20], 0x2423);
  EXPECT_EQ(T5Table[0x20], 0x2423);
  EXPECT_EQ(TS1Table[0x20], 0x2422);  // TS1 has the blank symbol, not the open box
}

TEST(LatinSlotTables, T1AndT5FollowTheT1MiddleRule) {
  EXPECT_EQ(departures_from_t1_middle(T1Table, 0x20, 0x7F), std::vector<SlotValue>{});
  EXPECT_EQ(departures_from_t1_middle(T5Table, 0x20, 0x7F), (std::vector<SlotValue>{{0x7F, 0x00AD}}));
}

// T1's slots 0xC0 to 0xFF are Latin-1 but for OE and oe in place of the
// multiplication and division signs and the two sharp s.
TEST(LatinSlotTables, T1TopQuarterIsLatin1WithFourExceptions) {
  std::vector<SlotValue> not_latin1;
  for (int slot = 0xC0; slot <= 0xFF; ++slot)
    if (T1Table[slot] != slot) not_latin1.push_back({slot, T1Table[slot]});
  const std::vector<SlotValue> expected = {{0xD7, 0x0152}, {0xDF, 0xE053}, {0xF7, 0x0153}, {0xFF, 0x00DF}};
  EXPECT_EQ(not_latin1, expected);
}

TEST(LatinSlotTables, T1SharpSCapitalIsPrivateUseAndSmallIsAtTheTop) {
  EXPECT_EQ(T1Table[0xDF], 0xE053);
  EXPECT_EQ(T1Table[0xFF], 0x00DF);
  EXPECT_EQ(T1Table[0x7F], 0x002D);
  EXPECT_EQ(T1Table[0x2D], 0x002D);
}

TEST(LatinSlotTables, IL2UpperHalfFillsExactlyTheListedSlots) {
  const std::vector<int> expected = {
      0x8D, 0x98, 0x9C, 0x9D, 0x9E, 0x9F, 0xA5, 0xA9, 0xAB, 0xAE, 0xB5, 0xB8, 0xB9, 0xBB, 0xBE, 0xC0, 0xC1, 0xC4,
      0xC5, 0xC8, 0xC9, 0xCC, 0xCD, 0xCF, 0xD2, 0xD3, 0xD4, 0xD6, 0xD8, 0xD9, 0xDA, 0xDC, 0xDD, 0xE0, 0xE1, 0xE4,
      0xE5, 0xE8, 0xE9, 0xEC, 0xED, 0xEF, 0xF2, 0xF3, 0xF4, 0xF6, 0xF8, 0xF9, 0xFA, 0xFC, 0xFD, 0xFE, 0xFF};
  std::vector<int> filled;
  for (int slot = 0x80; slot <= 0xFF; ++slot)
    if (IL2Table[slot] != 0) filled.push_back(slot);
  EXPECT_EQ(filled, expected);
}

// Every filled slot from 0xA0 to 0xFD but 0xB8 holds what ISO-8859-2 puts
// at that byte, as the C library's converter decodes it.
TEST(LatinSlotTables, IL2AgreesWithIso8859_2From0xA0To0xFD) {
  ByteDecoder latin2({"ISO-8859-2"});
  ASSERT_TRUE(latin2.ok()) << "iconv knows no ISO-8859-2";
  ASSERT_EQ(latin2.decode(0xA9), 0x0160);  // the converter itself decodes as expected
  int compared = 0;
  for (int slot = 0xA0; slot <= 0xFD; ++slot) {
    if (slot == 0xB8 || IL2Table[slot] == 0) continue;
    ++compared;
    SCOPED_TRACE(slot);
    EXPECT_EQ(std::optional<CodePoint>(IL2Table[slot]), latin2.decode(static_cast<unsigned char>(slot)));
  }
  EXPECT_EQ(compared, 53 - 9);  // the listed slots less the nine of the next test
}

// The IL2 slots that ISO-8859-2 does not decide.
TEST(LatinSlotTables, IL2SlotsOutsideTheIsoRange) {
  const SlotValue cases[] = {
      {0x8D, 0x2030}, {0x98, 0x00C0}, {0x9C, 0x002D}, {0x9D, 0x02DB}, {0x9E, 0x00AB},
      {0x9F, 0x00BB}, {0xB8, 0x00E0}, {0xFE, 0x201E}, {0xFF, 0x201C},
  };
  for (const SlotValue& c : cases) {
    SCOPED_TRACE(c.slot);
    EXPECT_EQ(IL2Table[c.slot], c.code);
  }
}

// Capitals with their small letters a fixed distance further on, as the
// C library's Unicode case mapping pairs them. `capitals` is how many capital
// letters the range holds; the listed slots hold a capital whose small letter
// is not at the partner slot.
TEST(LatinSlotTables, CapitalsHaveTheirSmallLettersAtTheExpectedDistance) {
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
      {"OT4 Polish letters", &OT4Table, 0x80, 0x9F, 0x20, 8, {}},
      {"OT4 O acute", &OT4Table, 0xC0, 0xDF, 0x20, 1, {}},
      {"IL2 A grave", &IL2Table, 0x80, 0x9F, 0x20, 1, {}},
      {"IL2 0xA0 row", &IL2Table, 0xA0, 0xAF, 0x10, 4, {}},
      {"IL2 0xC0 and 0xD0 rows", &IL2Table, 0xC0, 0xDF, 0x20, 18, {}},
      // 0x9D holds the dotted capital I, whose small letter is the ASCII i.
      {"T1 0x80 and 0x90 rows", &T1Table, 0x80, 0x9F, 0x20, 30, {0x9D}},
      {"T1 0xC0 and 0xD0 rows", &T1Table, 0xC0, 0xDF, 0x20, 31, {}},
      {"T5 Y with hook and dot below, D with stroke", &T5Table, 0x10, 0x1F, 1, 3, {}},
      {"T5 0x80 and 0x90 rows", &T5Table, 0x80, 0x9F, 0x20, 32, {}},
      {"T5 0xC0 and 0xD0 rows", &T5Table, 0xC0, 0xDF, 0x20, 32, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const CasePairing found = case_pairing(*c.table, c.first, c.last, c.offset, letters);
    EXPECT_EQ(found.capitals, c.capitals);
    EXPECT_EQ(found.without_small, c.without_small);
  }
}

// TS1 repeats the Latin-1 symbols at their Latin-1 positions from 0xA2 on,
// except where it has symbols of its own.
TEST(LatinSlotTables, TS1SymbolsAtLatin1Positions) {
  std::vector<SlotValue> not_latin1;
  for (int slot = 0xA0; slot <= 0xBF; ++slot)
    if (TS1Table[slot] != slot) not_latin1.push_back({slot, TS1Table[slot]});
  const std::vector<SlotValue> expected = {{0xA0, 0x2045}, {0xA1, 0x2046}, {0xAB, 0x1F12F}, {0xAD, 0x2117},
                                           {0xB8, 0x203B}, {0xBB, 0x221A}, {0xBF, 0x20AC}};
  EXPECT_EQ(not_latin1, expected);
}

// The blocks hold only their own slots, so that copying one over a table
// never clears anything outside it.
TEST(SlotBlocks, BlocksFillOnlyTheirOwnSlots) {
  EXPECT_EQ(filled_slots(slot_blocks::OT1Base, 0x80, 0xFF), 0);
  EXPECT_EQ(filled_slots(slot_blocks::T1Middle, 0x00, 0x1F) + filled_slots(slot_blocks::T1Middle, 0x80, 0xFF), 0);
  EXPECT_EQ(filled_slots(slot_blocks::T1Middle, 0x20, 0x7F), 0x60);
  EXPECT_EQ(filled_slots(slot_blocks::T2Head, 0x20, 0xFF), 0);
  EXPECT_EQ(filled_slots(slot_blocks::T2Head, 0x00, 0x1F), 0x20);
}

TEST(SlotBlocks, HelpersWriteExactlyTheirRange) {
  SlotTable table{};
  table.fill(7);
  slot_blocks::set_run(table, 0x41, 0x43, 0x0100);
  EXPECT_EQ(differences(table, SlotTable{}, 0x40, 0x44),
            (std::vector<SlotValue>{{0x40, 7}, {0x41, 0x0100}, {0x42, 0x0101}, {0x43, 0x0102}, {0x44, 7}}));
  const CodePoint row[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  slot_blocks::set_rows(table, 0xF0, row);
  EXPECT_EQ(table[0xEF], 7);
  EXPECT_EQ(table[0xF0], 1);
  EXPECT_EQ(table[0xFF], 16);
  slot_blocks::copy_slots(table, slot_blocks::T1Middle, 0x26, 0x28);
  EXPECT_EQ(differences(table, SlotTable{}, 0x25, 0x29),
            (std::vector<SlotValue>{{0x25, 7}, {0x26, 0x26}, {0x27, 0x2019}, {0x28, 0x28}, {0x29, 7}}));
}

// A grid or run that does not fit is refused (at build time when the table
// is constant data, with an exception when run).
TEST(SlotBlocks, HelpersRefuseRangesOutsideTheTable) {
  SlotTable table{};
  const CodePoint row[16] = {};
  EXPECT_ANY_THROW(slot_blocks::set_rows(table, 0xF8, row));   // not at a row start
  EXPECT_ANY_THROW(slot_blocks::set_rows(table, 0x100, row));  // past the end
  EXPECT_ANY_THROW(slot_blocks::set_run(table, 0xF0, 0x100, 1));
  EXPECT_ANY_THROW(slot_blocks::set_run(table, 0x20, 0x1F, 1));
  EXPECT_ANY_THROW(slot_blocks::copy_slots(table, slot_blocks::T1Middle, 0x80, 0x100));
  EXPECT_EQ(filled_slots(table), 0);
}

}  // namespace
