#pragma once
// `glyph_by_code`: the font's glyph for each code point it can show.

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "common/types.h"

namespace slotwright {

/// A map from code point to glyph name, filled while the AFM file is read
/// and read-only afterwards; a later record for a code point replaces the
/// earlier one, as the last line of the file wins. The entries stand in a
/// flat array, one per code point, found through an open-addressing hash
/// table of their positions: recording and finding cost a few instructions
/// each, and a font with tens of thousands of glyphs stays small. The hash
/// is drawn at random for each run, so that no set of code points a font
/// can name makes the probes long.
class GlyphByCode {
 public:
  /// Records `name` for `code`, replacing an earlier record for it.
  void set(CodePoint code, GlyphName name);
  /// The glyph for `code`, or nullptr when the font has none.
  const GlyphName* find(CodePoint code) const;
  bool contains(CodePoint code) const { return find(code) != nullptr; }
  std::size_t size() const { return entries.size(); }
  /// The most slots any lookup of a recorded code point visits.
  std::size_t longest_probe() const;

 private:
  std::size_t slot_of(CodePoint code) const;
  void grow();

  std::vector<std::pair<CodePoint, GlyphName>> entries;  // in the order first recorded
  std::vector<std::uint32_t> slots;                      // 0 for none, else 1 + entry position
  int slot_bits = 0;
};

}  // namespace slotwright
