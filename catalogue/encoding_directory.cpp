/*
 * Ties each encoding name to a slot table in one compile-time array and answers lookups from it.
 * The seven-bit test goes through the name lookup, which scans the same rows that the span
 * exposes, so one new row reaches all three functions.
 */
#include "catalogue/encoding_directory.h"

#include "catalogue/slot_tables.h"

namespace slotwright {
namespace {

// Set by hand in each row, not derived from the table, so the two must be kept in step; OT4 is
// marked eight-bit despite its prefix.
constexpr bool SevenBit = true;
constexpr bool EightBit = false;

// LO1 and OT1 share one table.
constexpr EncodingDirectoryRow EncodingDirectory[] = {
    {"LO1", &OT1Table, SevenBit},        {"OT1", &OT1Table, SevenBit},     {"OT1TT", &OT1TTTable, SevenBit},
    {"OT2", &OT2Table, SevenBit},        {"OT6", &OT6Table, SevenBit},     {"OT4", &OT4Table, EightBit},
    {"IL2", &IL2Table, EightBit},        {"LCY", &LCYTable, EightBit},     {"T1", &T1Table, EightBit},
    {"TS1", &TS1Table, EightBit},        {"T2A", &T2ATable, EightBit},     {"T2B", &T2BTable, EightBit},
    {"T2C", &T2CTable, EightBit},        {"T2D", &T2DTable, EightBit},     {"T5", &T5Table, EightBit},
    {"X2", &X2Table, EightBit},          {"LGR", &LGRTable, EightBit, LigatureSet::Greek},
    {"LAE", &LAETable, EightBit},
    {"LFE", &LFETable, EightBit},        {"LCYW", &LCYWTable, EightBit},   {"KOI8-R", &KOI8RTable, EightBit},
    {"CP850", &CP850Table, EightBit},    {"CP866", &CP866Table, EightBit}, {"CP1251", &CP1251Table, EightBit},
    {"MACCYR", &MACCYRTable, EightBit},  {"ISO1", &ISO1Table, EightBit},   {"ISO5", &ISO5Table, EightBit},
    {"ISO15", &ISO15Table, EightBit},    {"IBMPC", &IBMPCTable, EightBit},
};

}  // namespace

std::span<const EncodingDirectoryRow> encoding_directory() { return EncodingDirectory; }

// The pointer leads into the static array, so it stays valid and must not be freed.
const EncodingDirectoryRow* find_encoding(std::string_view name) {
  // Whole names are compared: "OT1" passes over the OT1TT row, and "ot1" finds nothing.
  for (const auto& row : EncodingDirectory)
    if (row.name == name) return &row;
  return nullptr;
}

bool is_seven_bit_encoding(std::string_view name) {
  const EncodingDirectoryRow* row = find_encoding(name);
  // An unknown name also gives false, so false alone does not mean eight-bit.
  return row && row->seven_bit;
}

}  // namespace slotwright
