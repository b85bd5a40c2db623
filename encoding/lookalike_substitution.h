#pragma once
// Look-alike substitution: a character drawn the same way stands in for one
// the font lacks (the Latin A for the Cyrillic A).

#include "common/font.h"
#include "common/types.h"

namespace slotwright {

/// The font's best look-alike for `code`, or 0 when it has none.
CodePoint best_lookalike(const Font& font, CodePoint code);

}  // namespace slotwright
