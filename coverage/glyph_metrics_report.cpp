/*
 * Prints one tab-separated row per glyph, turning counts of 64ths into exact decimals with integer
 * arithmetic alone. Each number brings its own leading tab, so a row is built from left to right
 * and blank fields are written as bare tabs.
 */
#include "coverage/glyph_metrics_report.h"

#include <algorithm>

#include "common/glyph_names.h"

namespace slotwright {
namespace {

// A count of 64ths of a unit as its exact decimal: "12", "-0.5", "3.015625".
void append_units(std::string& line, std::int64_t steps) {
  static_assert(MetricSteps == 64, "a 64th is 15625 millionths");
  line += '\t';
  if (steps < 0) line += '-';
  // Negating as unsigned also works for the smallest 64-bit value, which has no positive
  // counterpart.
  const std::uint64_t magnitude = steps < 0 ? 0 - static_cast<std::uint64_t>(steps) : static_cast<std::uint64_t>(steps);
  line += std::to_string(magnitude / MetricSteps);
  std::uint64_t millionths = magnitude % MetricSteps * 15625;
  if (millionths == 0) return;
  // For 193 steps the whole part is 3 and the remainder 1 gives 15625, padded to 015625, hence
  // 3.015625. For -32 steps, 500000 is trimmed to 5, hence -0.5.
  std::string digits = std::to_string(millionths);
  digits.insert(0, 6 - digits.size(), '0');
  digits.erase(digits.find_last_not_of('0') + 1);
  line += '.';
  line += digits;
}

}  // namespace

std::string glyph_metrics_tsv(std::span<const GlyphName> names, std::span<const GlyphMetrics> metrics) {
  std::string report = "glyph\tname\tadvance\tx_min\ty_min\tx_max\ty_max\n";
  const std::size_t count = std::max(names.size(), metrics.size());
  report.reserve(report.size() + 40 * count);
  for (std::size_t glyph = 0; glyph < count; ++glyph) {
    report += std::to_string(glyph);
    report += '\t';
    // The check also refuses tabs and line ends, which would break the row apart.
    if (glyph < names.size() && is_safe_glyph_name(names[glyph])) report += names[glyph];
    // A glyph past the end of the metrics gets a default entry, whose loaded is false, and so
    // takes the same path as unreadable data.
    const GlyphMetrics m = glyph < metrics.size() ? metrics[glyph] : GlyphMetrics{};
    if (!m.loaded) {
      report += "\t\t\t\t\t\n";
      continue;
    }
    append_units(report, m.advance);
    if (m.has_outline) {
      for (const std::int64_t value : {m.x_min, m.y_min, m.x_max, m.y_max}) append_units(report, value);
    } else {
      report += "\t\t\t\t";
    }
    report += '\n';
  }
  return report;
}

}  // namespace slotwright
