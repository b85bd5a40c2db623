#pragma once
// The AFM glyph reader: the glyph names of a font and the code point each
// of them serves.

#include "common/run_state.h"

namespace slotwright {

/// Builds the glyph name and look-alike indexes, sets the closing line of
/// the encoding file and reads the open AFM input stream to its end, filling
/// `glyph_by_code` and `font_glyphs`.
void read_afm_glyphs(RunState& state);

}  // namespace slotwright
