/*
 * Compares nine single-byte code-page tables, slot by slot, with what the C library's iconv
 * converters decode, then checks rules and chart values that need no converter. One list of cases
 * drives the parameterized tests, and each case carries its table, its converter names and the
 * slots where the converter does not decide. The expected value starts as the decoded byte, is
 * replaced by a stated difference, and last by an edition value. Where no converter opens, only
 * that comparison is skipped. A table value of 0 means an empty slot throughout.
 */
#include <gtest/gtest.h>
#include <iconv.h>

#include <cerrno>
#include <cstdio>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "catalogue/slot_tables.h"
#include "tests/slot_table_facts.h"

namespace slotwright {
namespace {

using slot_facts::ByteDecoder;
using slot_facts::ChartSlot;
using slot_facts::hex;

// Both ends are inclusive. The zeros are explicit entries because a slot missing from the map
// would be held to the converter's value: for ISO1 slot 0x85 that is U+0085, while the table
// leaves the slot empty.
std::map<int, CodePoint> empty_range(int first, int last) {
  std::map<int, CodePoint> slots;
  for (int slot = first; slot <= last; ++slot) slots[slot] = 0;
  return slots;
}

// Serves twice: as stated differences from the converter, and as the expected values of the
// control-slot test. That test looks up 0x01 to 0x1F and 0x7F with at(), so each of these slots
// needs an entry.
const std::map<int, CodePoint> kIbmPcGraphics = {
    {0x01, 0x263A}, {0x02, 0x263B}, {0x03, 0x2665}, {0x04, 0x2666}, {0x05, 0x2663}, {0x06, 0x2660},
    {0x07, 0x2022}, {0x08, 0x25D8}, {0x09, 0x25CB}, {0x0A, 0x25D9}, {0x0B, 0x2642}, {0x0C, 0x2640},
    {0x0D, 0x266A}, {0x0E, 0x266B}, {0x0F, 0x263C}, {0x10, 0x25BA}, {0x11, 0x25C4}, {0x12, 0x2195},
    {0x13, 0x203C}, {0x14, 0x00B6}, {0x15, 0x00A7}, {0x16, 0x25AC}, {0x17, 0x21A8}, {0x18, 0x2191},
    {0x19, 0x2193}, {0x1A, 0x2192}, {0x1B, 0x2190}, {0x1C, 0x221F}, {0x1D, 0x2194}, {0x1E, 0x25B2},
    {0x1F, 0x25BC}, {0x7F, 0x2302}};

// `converter_names` are spellings of one character set, tried in order until one opens; the list
// must not be empty, as the skip message reads its first name. A slot in neither map must equal
// the decoded value.
struct CodePageCase {
  const char* name;
  const SlotTable* table;
  std::vector<std::string> converter_names;
  // Slots where our table departs from the published mapping on purpose.
  std::map<int, CodePoint> differences;
  // Slots whose value fixes the edition of the character set.
  std::map<int, CodePoint> edition;
};

// insert() leaves existing keys alone, so an entry of `a` wins over one of `b` for the same slot.
std::map<int, CodePoint> merged(std::map<int, CodePoint> a, const std::map<int, CodePoint>& b) {
  a.insert(b.begin(), b.end());
  return a;
}

// Built on the first call and kept for the whole run. The slot 0 entry says that the slot is
// empty, though a decoded U+0000 is the same number. CP1251 also lists 0x98, which a converter may
// refuse to decode.
const std::vector<CodePageCase>& code_pages() {
  static const std::vector<CodePageCase> cases = {
      {"KOI8R", &KOI8RTable, {"KOI8-R"}, {{0x00, 0}}, {{0x95, 0x2219}, {0x9A, 0x00A0}}},
      {"CP850", &CP850Table, {"CP850", "IBM850"}, {{0x00, 0}}, {{0xD5, 0x0131}}},
      {"CP866", &CP866Table, {"CP866", "IBM866"}, {{0x00, 0}}, {}},
      {"CP1251", &CP1251Table, {"CP1251"}, {{0x00, 0}, {0x98, 0}}, {{0x88, 0x20AC}, {0xA5, 0x0490}, {0xB4, 0x0491}}},
      {"MACCYR",
       &MACCYRTable,
       {"MAC-CYRILLIC", "MACCYRILLIC"},
       {{0x00, 0}},
       {{0xA2, 0x0490}, {0xB6, 0x0491}, {0xFF, 0x20AC}}},
      {"ISO1", &ISO1Table, {"ISO-8859-1"}, merged({{0x00, 0}}, empty_range(0x80, 0x9F)), {}},
      {"ISO5", &ISO5Table, {"ISO-8859-5"}, merged({{0x00, 0}}, empty_range(0x80, 0x9F)), {}},
      {"ISO15", &ISO15Table, {"ISO-8859-15"}, merged({{0x00, 0}}, empty_range(0x80, 0x9F)), {}},
      {"IBMPC", &IBMPCTable, {"CP437", "IBM437"}, merged({{0x00, 0}}, kIbmPcGraphics), {}},
  };
  return cases;
}

void PrintTo(const CodePageCase& c, std::ostream* os) { *os << c.name; }

// gtest allows no hyphen in a test name, so the `name` of a case is written KOI8R while its
// converter is KOI8-R.
std::string case_name(const ::testing::TestParamInfo<CodePageCase>& info) { return info.param.name; }

class CodePageTables : public ::testing::TestWithParam<CodePageCase> {};

TEST_P(CodePageTables, MatchThePublishedMappingExceptTheStatedSlots) {
  const CodePageCase& c = GetParam();
  ByteDecoder decoder(c.converter_names);
  // Skips this comparison alone; the other tests of the fixture still run for the table.
  if (!decoder.ok()) GTEST_SKIP() << "the C library has no converter for " << c.converter_names.front();

  for (int slot = 0; slot < 256; ++slot) {
    const std::optional<CodePoint> published = decoder.decode(static_cast<unsigned char>(slot));
    // -1 can match no table value: a byte that the converter cannot decode
    // must be one of the stated differences.
    CodePoint expected = published.value_or(-1);
    // A stated difference replaces the decoded value or the -1: if CP1251 byte 0x98 cannot be
    // decoded, expected goes from -1 to 0.
    if (const auto it = c.differences.find(slot); it != c.differences.end()) expected = it->second;
    // Looked up last, so the edition value has the final word. A library that follows another
    // edition causes a printed note, not a failure: were MACCYR 0xFF decoded as U+00A4, the note
    // would show it and the table would still have to hold U+20AC.
    if (const auto it = c.edition.find(slot); it != c.edition.end()) {
      if (expected != it->second) {
        std::printf("[   NOTE   ] %s slot %s: %s gives U+%04X, the table holds the edition value U+%04X\n", c.name,
                    hex(slot).c_str(), decoder.name().c_str(), static_cast<unsigned>(expected),
                    static_cast<unsigned>(it->second));
      }
      expected = it->second;
    }
    EXPECT_EQ((*c.table)[slot], expected) << c.name << " slot " << hex(slot) << " (" << decoder.name() << ")";
  }
}

// Repeats the edition check without the converter, so these slots are tested even where the
// comparison is skipped. A case with an empty `edition` passes without a check.
TEST_P(CodePageTables, EditionValuesHold) {
  const CodePageCase& c = GetParam();
  for (const auto& [slot, code] : c.edition) EXPECT_EQ((*c.table)[slot], code) << c.name << " slot " << hex(slot);
}

TEST_P(CodePageTables, SlotZeroIsEmpty) { EXPECT_EQ((*GetParam().table)[0], 0) << GetParam().name; }

TEST_P(CodePageTables, PrintableAsciiInItsOwnSlots) {
  const CodePageCase& c = GetParam();
  for (int slot = 0x20; slot <= 0x7E; ++slot) EXPECT_EQ((*c.table)[slot], slot) << c.name << " slot " << hex(slot);
}

TEST_P(CodePageTables, ControlSlotsHoldTheirControlCodesOrTheIbmPcGraphics) {
  const CodePageCase& c = GetParam();
  // The table is recognised by its address, so renaming the case does not change which rule
  // applies.
  const bool ibm_pc = c.table == &IBMPCTable;
  std::vector<int> control_slots;
  for (int slot = 0x01; slot <= 0x1F; ++slot) control_slots.push_back(slot);
  control_slots.push_back(0x7F);
  for (int slot : control_slots) {
    // at() throws for a slot missing from the map, so a gap there fails the test instead of
    // passing as an empty slot.
    const CodePoint expected = ibm_pc ? kIbmPcGraphics.at(slot) : slot;
    EXPECT_EQ((*c.table)[slot], expected) << c.name << " slot " << hex(slot);
  }
}

// Ruling out negative values also backs the comparison above, which uses -1 as a value no table
// can hold.
TEST_P(CodePageTables, ValuesAreBmpScalarValuesOrEmpty) {
  const CodePageCase& c = GetParam();
  for (int slot = 0; slot < 256; ++slot) {
    const CodePoint code = (*c.table)[slot];
    EXPECT_TRUE(code >= 0 && code <= 0xFFFF && !(code >= 0xD800 && code <= 0xDFFF))
        << c.name << " slot " << hex(slot) << " holds " << code;
  }
}

// A row added to code_pages() goes through each TEST_P of this fixture.
INSTANTIATE_TEST_SUITE_P(AllNine, CodePageTables, ::testing::ValuesIn(code_pages()), case_name);

// The comparison sees these empty slots only when a converter opens; here they are checked in any
// case.
TEST(Iso, C1SlotsAreEmpty) {
  for (const SlotTable* table : {&ISO1Table, &ISO5Table, &ISO15Table}) {
    for (int slot = 0x80; slot <= 0x9F; ++slot) EXPECT_EQ((*table)[slot], 0) << hex(slot);
  }
}

// ISO-8859-1 bytes equal their code points: 0xE9 holds 0x00E9, while 0x85 falls in the C1 range
// and is 0.
TEST(Iso1, EveryOtherSlotHoldsItsOwnNumber) {
  for (int slot = 0x01; slot <= 0xFF; ++slot) {
    const CodePoint expected = (slot >= 0x80 && slot <= 0x9F) ? 0 : slot;
    EXPECT_EQ(ISO1Table[slot], expected) << hex(slot);
  }
}

TEST(Cp1251, UnassignedSlotIsEmptyAndIsTheOnlyEmptySlotBesideZero) {
  std::vector<int> empty;
  for (int slot = 0; slot < 256; ++slot) {
    if (CP1251Table[slot] == 0) empty.push_back(slot);
  }
  // Comparing the whole list catches a further empty slot as well as a filled 0x98.
  EXPECT_EQ(empty, (std::vector<int>{0x00, 0x98}));
}

// Values known from the published charts, independent of the converter.

class CodePageChartSlots : public ::testing::TestWithParam<ChartSlot> {};

TEST_P(CodePageChartSlots, HoldsTheChartValue) {
  const ChartSlot& c = GetParam();
  EXPECT_EQ((*c.table)[c.slot], c.code) << c.name << " slot " << hex(c.slot);
}

// The values pin the order of the alphabets. KOI8R has small a at 0xC1 and capital A at 0xE1,
// small letters first, while CP1251 starts its capitals at 0xC0. MACCYR keeps small ya at 0xDF,
// just before small a at 0xE0. No name generator is given, so gtest numbers the cases and the
// failure message names table and slot.
INSTANTIATE_TEST_SUITE_P(
    CodePageTables, CodePageChartSlots,
    ::testing::Values(ChartSlot{"IBMPC", &IBMPCTable, 0xE1, 0x00DF}, ChartSlot{"IBMPC", &IBMPCTable, 0xE6, 0x00B5},
                      ChartSlot{"IBMPC", &IBMPCTable, 0xF9, 0x2219}, ChartSlot{"IBMPC", &IBMPCTable, 0xFA, 0x00B7},
                      ChartSlot{"IBMPC", &IBMPCTable, 0x80, 0x00C7}, ChartSlot{"IBMPC", &IBMPCTable, 0xFF, 0x00A0},
                      ChartSlot{"KOI8R", &KOI8RTable, 0xC1, 0x0430}, ChartSlot{"KOI8R", &KOI8RTable, 0xE1, 0x0410},
                      ChartSlot{"KOI8R", &KOI8RTable, 0xA3, 0x0451}, ChartSlot{"KOI8R", &KOI8RTable, 0xB3, 0x0401},
                      ChartSlot{"KOI8R", &KOI8RTable, 0xFF, 0x042A}, ChartSlot{"CP866", &CP866Table, 0x80, 0x0410},
                      ChartSlot{"CP866", &CP866Table, 0xE0, 0x0440}, ChartSlot{"CP866", &CP866Table, 0xF0, 0x0401},
                      ChartSlot{"CP1251", &CP1251Table, 0xC0, 0x0410}, ChartSlot{"CP1251", &CP1251Table, 0xFF, 0x044F},
                      ChartSlot{"CP1251", &CP1251Table, 0xA8, 0x0401}, ChartSlot{"MACCYR", &MACCYRTable, 0x80, 0x0410},
                      ChartSlot{"MACCYR", &MACCYRTable, 0xE0, 0x0430}, ChartSlot{"MACCYR", &MACCYRTable, 0xDF, 0x044F},
                      ChartSlot{"ISO5", &ISO5Table, 0xB0, 0x0410}, ChartSlot{"ISO5", &ISO5Table, 0xF0, 0x2116},
                      ChartSlot{"ISO15", &ISO15Table, 0xA4, 0x20AC}, ChartSlot{"ISO15", &ISO15Table, 0xBC, 0x0152},
                      ChartSlot{"ISO15", &ISO15Table, 0xA6, 0x0160}, ChartSlot{"CP850", &CP850Table, 0x9B, 0x00F8},
                      ChartSlot{"CP850", &CP850Table, 0xEE, 0x00AF}));

}  // namespace
}  // namespace slotwright
