#pragma once
// `glyph_by_code`: the font's glyph for each code point it can show.

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "common/types.h"

namespace slotwright {

/// A map from code point to glyph (its position in the font's glyph order),
/// filled while the font is read and
/// read-only afterwards; a later record for a code point replaces the
/// earlier one, as the last line of the file wins. The code points of
/// Unicode are addressed directly, through pages of 256 slots made as the
/// font needs them: recording and finding are two array reads whatever
/// code points a font names, so no font can make them slow, and a typical
/// font needs a few pages. Code points beyond Unicode, which no encoding
/// asks for, stand in an ordered map.
class GlyphByCode {
 public:
  /// What find() gives for a code point without a glyph.
  static constexpr std::uint32_t NoGlyph = 0xFFFFFFFF;

  /// Records the glyph at `position` (in the font's glyph order) for `code`,
  /// replacing an earlier record for it.
  void set(CodePoint code, std::uint32_t position);
  /// The position of the glyph for `code`, or NoGlyph when the font has none.
  std::uint32_t find(CodePoint code) const;
  bool contains(CodePoint code) const { return find(code) != NoGlyph; }
  std::size_t size() const { return recorded + beyond.size(); }

 private:
  static constexpr CodePoint CodeLimit = 0x110000;
  static constexpr int PageBits = 8;
  using Page = std::array<std::uint32_t, 1 << PageBits>;  // 0 for none, else 1 + glyph position

  std::vector<std::uint32_t> page_of;  // for each page of code points: 0 for none, else 1 + position in pages
  std::vector<std::unique_ptr<Page>> pages;  // each page where it was made: growing the list moves no page
  std::size_t recorded = 0;  // code points recorded in pages
  std::map<CodePoint, std::uint32_t> beyond;
};

}  // namespace slotwright
