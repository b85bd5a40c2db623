#pragma once
// A font as the converter sees it: its glyph names in file order and, for
// each code point it can show, the glyph that serves it. Readers make one;
// everything after reading only reads it.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/glyph_by_code.h"
#include "common/glyph_name_list.h"
#include "common/name_store.h"
#include "common/types.h"

namespace slotwright {

class Font {
 public:
  /// Appends a glyph. `code` is the code point its name serves, if any; a
  /// later glyph for a code point replaces an earlier one, as the last line
  /// of a metrics file wins.
  void add_glyph(std::string_view name, std::optional<CodePoint> code) {
    const GlyphName stored = names.add(name);
    if (code) by_code.set(*code, stored);
    order.push_back(stored);
  }

  /// Appends the glyphs of a list, none serving a code point yet; their
  /// names are taken over, not copied.
  void add_glyphs(GlyphNameList&& list) {
    order.reserve(order.size() + list.size());
    const std::string_view bytes = names.keep(list.take_bytes());
    std::uint32_t begin = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
      const std::uint32_t end = list.end_of(i);
      order.push_back(end == begin ? GlyphName{} : bytes.substr(begin, end - begin));
      begin = end;
    }
  }

  /// Makes the glyph at `position` in file order serve `code` too, in place
  /// of whatever glyph served it: a font file's own character map has the
  /// last word over its glyph names. One glyph may serve many code points.
  void serve(CodePoint code, std::size_t position) { by_code.set(code, order.at(position)); }

  /// Every glyph name, in file order.
  std::span<const GlyphName> glyphs() const { return order; }
  /// The glyph serving `code`, or nullptr when the font has none.
  const GlyphName* glyph_for(CodePoint code) const { return by_code.find(code); }
  bool shows(CodePoint code) const { return by_code.contains(code); }
  /// How many code points the font can show.
  std::size_t code_count() const { return by_code.size(); }

 private:
  NameStore names;  // owns the bytes behind order and by_code
  std::vector<GlyphName> order;
  GlyphByCode by_code;
};

}  // namespace slotwright
