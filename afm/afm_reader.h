#pragma once
// The AFM glyph reader: the glyph names of a font and the code point each
// of them serves.

#include <istream>

#include "common/font.h"

namespace slotwright {

/// Reads an AFM file to its end: every glyph name of its character metrics
/// lines, in file order, with the code point each serves.
Font read_afm_font(std::istream& input);

}  // namespace slotwright
