#include "catalogue/slot_tables.h"

namespace slotwright {
// not yet transcribed: empty tables
constexpr SlotTable LGRTable{};
constexpr SlotTable LAETable{};
constexpr SlotTable LFETable{};
constexpr SlotTable OT6Table{};
}  // namespace slotwright
