#pragma once
// The usual glyph name of a character: what fonts and font tools call it.

#include <span>
#include <string>

#include "catalogue/glyph_list.h"
#include "common/types.h"

namespace slotwright {

/// The 586 rows of the Adobe Glyph List For New Fonts, by code point: one
/// name for each of its characters, and each also a row of the glyph list.
std::span<const GlyphListRow> aglfn_rows();

/// The name the Adobe Glyph List For New Fonts gives `code` (tilde for
/// U+02DC, emdash for U+2014, Delta for U+2206), else uniXXXX, or uXXXXX
/// beyond U+FFFF. Not the alphabetically first row of the glyph list, which
/// can be a name no font uses (ilde, DD070).
std::string usual_glyph_name(CodePoint code);

}  // namespace slotwright
