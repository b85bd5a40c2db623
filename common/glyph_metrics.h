#pragma once
// A glyph's metrics as the font file states them, unhinted, in 64ths of a
// font unit (CFF and Type 1 coordinates may be fractional): its advance
// width and the exact bounds of its outline.

#include <cstdint>

namespace slotwright {

/// The steps of a font unit the metrics count in.
constexpr std::int64_t MetricSteps = 64;

struct GlyphMetrics {
  /// False when the font's data for the glyph cannot be read (a damaged
  /// charstring or glyf entry): then nothing else here counts.
  bool loaded = false;
  std::int64_t advance = 0;
  /// False for a glyph without an outline (a space): no bounds.
  bool has_outline = false;
  std::int64_t x_min = 0, y_min = 0, x_max = 0, y_max = 0;
  friend bool operator==(const GlyphMetrics&, const GlyphMetrics&) = default;
};

}  // namespace slotwright
