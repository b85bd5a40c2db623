#pragma once
// The blocks that the Latin and Cyrillic TeX slot tables share, and the
// compile-time helpers that build a table from grids, blocks and single
// slots. Every helper runs during constant evaluation: a grid or run that
// does not fit the table stops the build instead of writing past it.

#include <cstddef>

#include "common/types.h"

namespace slotwright::slot_blocks {

/// Writes `cells`, whole rows of 16 slots, into `table` from `first_slot` on.
template <std::size_t N>
constexpr void set_rows(SlotTable& table, std::size_t first_slot, const CodePoint (&cells)[N]) {
  static_assert(N > 0 && N % 16 == 0, "a grid holds whole rows of 16 slots");
  if (first_slot % 16 != 0 || first_slot + N > table.size()) throw "grid does not fit the table";
  for (std::size_t i = 0; i < N; ++i) table[first_slot + i] = cells[i];
}

/// A table that holds only the grid `cells`, starting at `first_slot`.
template <std::size_t N>
constexpr SlotTable grid_rows(std::size_t first_slot, const CodePoint (&cells)[N]) {
  SlotTable table{};
  set_rows(table, first_slot, cells);
  return table;
}

/// Slot first_slot + n holds first_code + n, for every slot up to last_slot.
constexpr void set_run(SlotTable& table, std::size_t first_slot, std::size_t last_slot, CodePoint first_code) {
  if (first_slot > last_slot || last_slot >= table.size()) throw "run does not fit the table";
  for (std::size_t slot = first_slot; slot <= last_slot; ++slot)
    table[slot] = first_code + static_cast<CodePoint>(slot - first_slot);
}

/// Copies slots first_slot to last_slot of `block` into `table`.
constexpr void copy_slots(SlotTable& table, const SlotTable& block, std::size_t first_slot, std::size_t last_slot) {
  if (first_slot > last_slot || last_slot >= table.size()) throw "range does not fit the table";
  for (std::size_t slot = first_slot; slot <= last_slot; ++slot) table[slot] = block[slot];
}

// clang-format off

/// The OT1 base: all 128 slots of OT1, also the lower half of OT4, IL2 and
/// LCY and the start of OT1TT and LCYW. Slot 0x20 is empty. Slot 0x07 holds
/// the Upsilon with hook, U+03D2: the Computer Modern capital Upsilon has
/// that shape, though the Latin Modern and TeX Gyre vectors name it Upsilon
/// (U+03A5). Slot 0x5E holds the circumflex accent that \^ sets, U+02C6,
/// not the ASCII caret.
inline constexpr SlotTable OT1Base = grid_rows(0x00, {
//              0       1       2       3       4       5       6       7       8       9       A       B       C       D       E       F
/* 0x00 */ 0x0393, 0x0394, 0x0398, 0x039B, 0x039E, 0x03A0, 0x03A3, 0x03D2, 0x03A6, 0x03A8, 0x03A9, 0xFB00, 0xFB01, 0xFB02, 0xFB03, 0xFB04,
/* 0x10 */ 0x0131, 0x0237, 0x0060, 0x00B4, 0x02C7, 0x02D8, 0x00AF, 0x02DA, 0x00B8, 0x00DF, 0x00E6, 0x0153, 0x00F8, 0x00C6, 0x0152, 0x00D8,
/* 0x20 */      0, 0x0021, 0x201D, 0x0023, 0x0024, 0x0025, 0x0026, 0x2019, 0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,
/* 0x30 */ 0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037, 0x0038, 0x0039, 0x003A, 0x003B, 0x00A1, 0x003D, 0x00BF, 0x003F,
/* 0x40 */ 0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047, 0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,
/* 0x50 */ 0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057, 0x0058, 0x0059, 0x005A, 0x005B, 0x201C, 0x005D, 0x02C6, 0x02D9,
/* 0x60 */ 0x2018, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067, 0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,
/* 0x70 */ 0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077, 0x0078, 0x0079, 0x007A, 0x2013, 0x2014, 0x02DD, 0x02DC, 0x00A8
});

/// The T1 middle: slots 0x20 to 0x7F of T1, shared by T5 and T2A to T2D; X2
/// takes its slots 0x20 to 0x3F. Slots 0x00 to 0x1F and 0x80 to 0xFF of the
/// block are empty.
inline constexpr SlotTable T1Middle = [] {
  SlotTable t{};
  t[0x20] = 0x2423;               // the visible space
  set_run(t, 0x21, 0x7E, 0x0021); // ASCII, but for the two quotes below
  t[0x27] = 0x2019;
  t[0x60] = 0x2018;
  t[0x7F] = 0x002D;               // the hyphen a second time
  return t;
}();

/// The T2 head: slots 0x00 to 0x1F of T2A, shared by T2B and T2C. Slots
/// 0x12 to 0x14 hold private-use accents.
inline constexpr SlotTable T2Head = grid_rows(0x00, {
//              0       1       2       3       4       5       6       7       8       9       A       B       C       D       E       F
/* 0x00 */ 0x0060, 0x00B4, 0x02C6, 0x02DC, 0x00A8, 0x02DD, 0x02DA, 0x02C7, 0x02D8, 0x00AF, 0x02D9, 0x00B8, 0x02DB, 0x04C0, 0x2329, 0x232A,
/* 0x10 */ 0x201C, 0x201D, 0xF6D5, 0xF6D6, 0xF6D4, 0x2013, 0x2014, 0x200C, 0x2080, 0x0131, 0x0237, 0xFB00, 0xFB01, 0xFB02, 0xFB03, 0xFB04
});

// clang-format on

/// Slots 0x20 to 0x7F from the T1 middle.
constexpr void set_t1_middle(SlotTable& table) { copy_slots(table, T1Middle, 0x20, 0x7F); }

/// Slots 0x00 to 0x1F from the T2 head.
constexpr void set_t2_head(SlotTable& table) { copy_slots(table, T2Head, 0x00, 0x1F); }

/// The Cyrillic letter block: slot 0xC0 + n holds U+0410 + n, capital A to
/// small ya.
constexpr void set_cyrillic_letters(SlotTable& table) { set_run(table, 0xC0, 0xFF, 0x0410); }

}  // namespace slotwright::slot_blocks
