/*
 * Names a code point by binary search in a compiled-in table, building a name from its hexadecimal
 * digits when no row matches.
 */
#include "catalogue/usual_glyph_names.h"

#include <algorithm>
#include <cstdio>

#include "catalogue/glyph_list.h"

namespace slotwright {
namespace {

constexpr GlyphListRow AglfnRows[] = {
#include "catalogue/aglfn_rows.inc"
};

static_assert(std::size(AglfnRows) == 586);
static_assert(std::is_sorted(std::begin(AglfnRows), std::end(AglfnRows),
                             [](const GlyphListRow& a, const GlyphListRow& b) { return a.code < b.code; }),
              "the rows are looked up by binary search");

}  // namespace

std::span<const GlyphListRow> aglfn_rows() { return AglfnRows; }

std::string usual_glyph_name(CodePoint code) {
  const auto* row = std::lower_bound(std::begin(AglfnRows), std::end(AglfnRows), code,
                                     [](const GlyphListRow& r, CodePoint c) { return r.code < c; });
  // The search may stop at a higher code or the end.
  if (row != std::end(AglfnRows) && row->code == code) return std::string(row->name);
  char name[16];
  // The width is a minimum: 0x1F600 gives u1F600, 0x10FFFF gives u10FFFF; even eight digits fit
  // the buffer.
  std::snprintf(name, sizeof name, code > 0xFFFF ? "u%05X" : "uni%04X", static_cast<unsigned>(code));
  return name;
}

}  // namespace slotwright
