#pragma once
// The built-in glyph name list and its index `codes_by_name`.

#include <cstddef>
#include <cstdint>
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

/// The hash by which glyph names are looked up (FNV-1a over the bytes). A
/// reader that walks a name byte by byte anyway can hash it on the way.
struct GlyphNameHash {
  static constexpr std::uint32_t Start = 2166136261u;
  static constexpr std::uint32_t step(std::uint32_t hash, unsigned char byte) { return (hash ^ byte) * 16777619u; }
  static constexpr std::uint32_t of(GlyphName name) {
    std::uint32_t hash = Start;
    for (char c : name) hash = step(hash, static_cast<unsigned char>(c));
    return hash;
  }
};

/// Glyph name to the code points of all rows that carry it, in row order.
/// The index is compiled in (row numbers sorted by name, and a hash table
/// over the names), so building it costs nothing at start-up and a lookup
/// is one hash and about one comparison.
class CodesByName {
 public:
  /// The code points of the rows carrying `name`, in row order; empty when
  /// the name is no key.
  std::vector<CodePoint> codes(GlyphName name) const;
  /// The code point a glyph name resolves to: that of its first row.
  std::optional<CodePoint> first_code(GlyphName name) const;
  /// The same, for a name whose GlyphNameHash is known.
  std::optional<CodePoint> first_code(GlyphName name, std::uint32_t hash) const;
  bool contains(GlyphName name) const { return first_code(name).has_value(); }
  /// The number of distinct names.
  std::size_t key_count() const;
};

/// The name of the first row of the list that shows `code`, if any.
std::optional<GlyphName> listed_name_of(CodePoint code);

/// The code point a font's glyph name serves: that of its first row in the
/// list, otherwise the digits of a hexadecimal form (uni0410, u1F600).
/// A name that cannot stand in an encoding file as one PostScript name
/// serves nothing, so it never reaches a slot.
std::optional<CodePoint> code_served_by(GlyphName name);
/// The same, for a name whose GlyphNameHash and safety are known.
std::optional<CodePoint> code_served_by(GlyphName name, std::uint32_t hash, bool safe);

}  // namespace slotwright
