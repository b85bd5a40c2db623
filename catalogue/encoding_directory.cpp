#include "catalogue/encoding_directory.h"

#include "catalogue/slot_tables.h"

namespace slotwright {
namespace {

// The seven-bit encodings are exactly the rows before OT4.
constexpr std::size_t SevenBitRows = 5;

constexpr EncodingDirectoryRow EncodingDirectory[] = {
    {"LO1", &OT1Table},       {"OT1", &OT1Table},     {"OT1TT", &OT1TTTable}, {"OT2", &OT2Table},
    {"OT6", &OT6Table},       {"OT4", &OT4Table},     {"IL2", &IL2Table},     {"LCY", &LCYTable},
    {"T1", &T1Table},         {"TS1", &TS1Table},     {"T2A", &T2ATable},     {"T2B", &T2BTable},
    {"T2C", &T2CTable},       {"T2D", &T2DTable},     {"T5", &T5Table},       {"X2", &X2Table},
    {"LGR", &LGRTable},       {"LAE", &LAETable},     {"LFE", &LFETable},     {"LCYW", &LCYWTable},
    {"KOI8-R", &KOI8RTable},  {"CP850", &CP850Table}, {"CP866", &CP866Table}, {"CP1251", &CP1251Table},
    {"MACCYR", &MACCYRTable}, {"ISO1", &ISO1Table},   {"ISO5", &ISO5Table},   {"ISO15", &ISO15Table},
    {"IBMPC", &IBMPCTable},
};

}  // namespace

std::span<const EncodingDirectoryRow> encoding_directory() { return EncodingDirectory; }

bool is_seven_bit_encoding(std::string_view name) {
  for (std::size_t i = 0; i < SevenBitRows; ++i)
    if (EncodingDirectory[i].name == name) return true;
  return false;
}

void EncodingsByName::fill() {
  static_assert(std::size(EncodingDirectory) == RowCount);
  count = 0;
  for (const auto& row : EncodingDirectory) {
    SlotTable* copy = nullptr;
    // A table shared by two rows (LO1 and OT1) gets one working copy.
    for (std::size_t i = 0; i < count && !copy; ++i)
      if (EncodingDirectory[i].table == row.table) copy = entries[i].table;
    if (!copy) {
      copies[count] = *row.table;
      copy = &copies[count];
    }
    entries[count++] = {row.name, copy};
  }
}

SlotTable* EncodingsByName::find(std::string_view name) {
  for (std::size_t i = 0; i < count; ++i)
    if (entries[i].name == name) return entries[i].table;
  return nullptr;
}

const SlotTable* EncodingsByName::find(std::string_view name) const {
  return const_cast<EncodingsByName*>(this)->find(name);
}

}  // namespace slotwright
