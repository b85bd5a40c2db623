/*
 * Defines constants whose earlier extern declarations, in the included header, give them external
 * linkage; constexpr alone would keep them file-local.
 */
#include "catalogue/slot_tables.h"

namespace slotwright {
// not yet transcribed: empty tables
constexpr SlotTable KOI8RTable{};
constexpr SlotTable CP850Table{};
constexpr SlotTable CP866Table{};
constexpr SlotTable CP1251Table{};
constexpr SlotTable MACCYRTable{};
constexpr SlotTable ISO1Table{};
constexpr SlotTable ISO5Table{};
constexpr SlotTable ISO15Table{};
constexpr SlotTable IBMPCTable{};
}  // namespace slotwright
