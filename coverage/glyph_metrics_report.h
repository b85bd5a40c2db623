#pragma once
// The glyph metrics report: every glyph of a font file with its name, its
// advance width and the bounds of its outline, in font units (exact
// decimals of the 64ths the metrics count in), as tab-separated lines for
// scripts.

#include <span>
#include <string>

#include "common/glyph_metrics.h"
#include "common/types.h"

namespace slotwright {

/// A heading line, then one line per glyph in glyph index order:
///   glyph  name  advance  x_min  y_min  x_max  y_max
/// A glyph without an outline leaves the four bounds empty; one whose data
/// cannot be read leaves its advance empty too. A name that cannot stand in
/// an encoding file as one PostScript name is left empty, as the glyph is
/// never placed in a slot. `names` and `metrics` hold one entry per glyph;
/// a glyph past the end of either has an empty name or no metrics.
std::string glyph_metrics_tsv(std::span<const GlyphName> names, std::span<const GlyphMetrics> metrics);

}  // namespace slotwright
