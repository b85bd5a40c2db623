#pragma once
// The ligature comments of an encoding file.

#include <array>
#include <vector>

#include "common/font.h"
#include "encoding/encoding_builder.h"

namespace slotwright {

/// The line of every rule whose three code points the slots hold (after
/// look-alike substitution) and the font has glyphs for, in rule order.
std::vector<LigatureLine> ligature_lines(const Font& font, const std::array<Slot, 256>& slots);

}  // namespace slotwright
