#pragma once
// `glyph_by_code`: the font's glyph for each code point it can show.

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "common/types.h"

namespace slotwright {

/// A map from code point to glyph name, filled while the font is read and
/// read-only afterwards; a later record for a code point replaces the
/// earlier one, as the last line of the file wins. The code points of
/// Unicode are addressed directly, through pages of 256 slots made as the
/// font needs them: recording and finding are two array reads whatever
/// code points a font names, so no font can make them slow, and a typical
/// font needs a few pages. Code points beyond Unicode, which no encoding
/// asks for, stand in an ordered map.
class GlyphByCode {
 public:
  /// Records `name` for `code`, replacing an earlier record for it.
  void set(CodePoint code, GlyphName name);
  /// The glyph for `code`, or nullptr when the font has none.
  const GlyphName* find(CodePoint code) const;
  bool contains(CodePoint code) const { return find(code) != nullptr; }
  std::size_t size() const { return names.size() + beyond.size(); }

 private:
  static constexpr CodePoint CodeLimit = 0x110000;
  static constexpr int PageBits = 8;
  using Page = std::array<std::uint32_t, 1 << PageBits>;  // 0 for none, else 1 + position in names

  std::vector<std::uint32_t> page_of;  // for each page of code points: 0 for none, else 1 + position in pages
  std::vector<Page> pages;
  std::vector<GlyphName> names;
  std::map<CodePoint, GlyphName> beyond;
};

}  // namespace slotwright
