#include "catalogue/slot_tables.h"

namespace slotwright {
// not yet transcribed: empty tables
constexpr SlotTable OT2Table{};
constexpr SlotTable LCYTable{};
constexpr SlotTable LCYWTable{};
constexpr SlotTable T2ATable{};
constexpr SlotTable T2BTable{};
constexpr SlotTable T2CTable{};
constexpr SlotTable T2DTable{};
constexpr SlotTable X2Table{};
}  // namespace slotwright
