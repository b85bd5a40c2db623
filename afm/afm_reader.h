#pragma once
// The AFM glyph reader: the glyph names of a font and the code point each
// of them serves.

#include <optional>
#include <string_view>

#include "common/run_state.h"

namespace slotwright {

/// Builds the glyph name and look-alike indexes, sets the closing line of
/// the encoding file and reads the open AFM input stream to its end, filling
/// `glyph_by_code` and `font_glyphs`.
void read_afm_glyphs(RunState& state);

/// The glyph name of a character metrics line (one that begins with "C "):
/// the text after the first "N " and its blanks, up to the next blank or
/// semicolon. Nothing when the line names no glyph.
std::optional<std::string_view> glyph_name_of_line(std::string_view line);

}  // namespace slotwright
