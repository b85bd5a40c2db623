#pragma once
// The built-in glyph name list and its index `codes_by_name`.

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "common/types.h"

namespace slotwright {

/// One row of the glyph name list: a glyph name and the code point it shows.
struct GlyphListRow {
  CodePoint code;
  std::string_view name;
};

/// Every row of the glyph name list, in row order.
std::span<const GlyphListRow> glyph_list();

/// Glyph name to the code points of all rows that carry it, in row order.
/// The index is compiled in (a sorted array of row numbers), so building it
/// costs nothing at start-up and every lookup is a binary search.
class CodesByName {
 public:
  /// The code points of the rows carrying `name`, in row order; empty when
  /// the name is no key.
  std::vector<CodePoint> codes(GlyphName name) const;
  /// The code point a glyph name resolves to: that of its first row.
  std::optional<CodePoint> first_code(GlyphName name) const;
  bool contains(GlyphName name) const { return first_code(name).has_value(); }
  /// The number of distinct names.
  std::size_t key_count() const;
};

}  // namespace slotwright
