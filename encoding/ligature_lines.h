#pragma once
// The ligature comments of an encoding file.

#include <array>
#include <vector>

#include "common/font.h"
#include "encoding/encoding_builder.h"

namespace slotwright {

/// Sets the vector's ligature lines: the line of every rule of `set` whose
/// three code points the slots hold (after look-alike substitution) and the
/// font has glyphs for, in rule order. A rule at the end of a word needs
/// the boundary slot empty; the vector then names that slot.
void set_ligature_lines(EncodingVector& vector, const Font& font, LigatureSet set);

}  // namespace slotwright
