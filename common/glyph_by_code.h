#pragma once
// `glyph_by_code`: the font's glyph for each code point it can show.

#include <cstddef>
#include <utility>
#include <vector>

#include "common/types.h"

namespace slotwright {

/// An ordered map from code point to glyph name, filled while the AFM file
/// is read and read-only afterwards. Entries are appended as the file names
/// them and sorted once by `finish`, where the last entry for a code point
/// wins, as the last line of the file does. A flat sorted array keeps the
/// memory of a font with tens of thousands of glyphs small.
class GlyphByCode {
 public:
  /// Records `name` for `code`, replacing an earlier record for it.
  void set(CodePoint code, GlyphName name);
  /// Puts the records in code point order; call once reading has ended.
  void finish();
  /// The glyph for `code`, or nullptr when the font has none.
  const GlyphName* find(CodePoint code) const;
  bool contains(CodePoint code) const { return find(code) != nullptr; }
  std::size_t size() const { return entries.size(); }
  const std::vector<std::pair<CodePoint, GlyphName>>& sorted_entries() const { return entries; }

 private:
  std::vector<std::pair<CodePoint, GlyphName>> entries;
  bool sorted = true;
};

}  // namespace slotwright
