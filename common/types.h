#pragma once
// The shared vocabulary of the converter: code points, slot tables and
// glyph names.

#include <array>
#include <cstdint>
#include <string_view>

namespace slotwright {

/// A Unicode scalar value; 0 marks an empty slot, never a character.
using CodePoint = std::int32_t;

/// The code points of the 256 slots of one encoding, 0 for an empty slot.
using SlotTable = std::array<CodePoint, 256>;

/// A PostScript glyph name, compared byte by byte (case-sensitive).
using GlyphName = std::string_view;

}  // namespace slotwright
