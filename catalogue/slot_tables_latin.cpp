#include "catalogue/slot_tables.h"

namespace slotwright {
// not yet transcribed: empty tables
constexpr SlotTable OT1Table{};
constexpr SlotTable OT1TTTable{};
constexpr SlotTable OT4Table{};
constexpr SlotTable IL2Table{};
constexpr SlotTable T1Table{};
constexpr SlotTable T5Table{};
constexpr SlotTable TS1Table{};
}  // namespace slotwright
