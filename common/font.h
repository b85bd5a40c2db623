#pragma once
// A font as the converter sees it: its glyph names in file order and, for
// each code point it can show, the glyph that serves it. Readers make one;
// everything after reading only reads it.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "common/glyph_by_code.h"
#include "common/glyph_name_list.h"
#include "common/name_store.h"
#include "common/types.h"

namespace slotwright {

class Font {
 public:
  /// Writes the name of a glyph that has none of its own to `out` (room for
  /// 32 bytes) and returns its length, from what the reader recorded for the
  /// glyph (`made_from`) and its position.
  using NameMaker = std::size_t (*)(std::uint32_t made_from, std::size_t position, char* out);

  /// Appends a glyph. `code` is the code point its name serves, if any; a
  /// later glyph for a code point replaces an earlier one, as the last line
  /// of a metrics file wins.
  void add_glyph(std::string_view name, std::optional<CodePoint> code) {
    const GlyphName stored = names.add(name);
    order.push_back(stored);
    if (code) by_code.set(*code, static_cast<std::uint32_t>(order.size() - 1));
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

  /// Makes a font of glyphs that carry no names of their own (a font file
  /// without names): glyph i is named by `maker` from `made_from[i]` when its
  /// name is first asked for. A named run of a font of 65,535 such glyphs
  /// then makes a few hundred names, not all of them.
  void add_unnamed_glyphs(std::vector<std::uint32_t> made_from, NameMaker maker) {
    unnamed = std::move(made_from);
    name_maker = maker;
  }

  /// Makes the glyph at `position` in file order serve `code` too, in place
  /// of whatever glyph served it: a font file's own character map has the
  /// last word over its glyph names. One glyph may serve many code points.
  void serve(CodePoint code, std::size_t position) { by_code.set(code, static_cast<std::uint32_t>(position)); }

  /// Every glyph name, in file order.
  std::span<const GlyphName> glyphs() const {
    if (order.size() < unnamed.size()) {
      order.reserve(unnamed.size());
      for (std::size_t position = order.size(); position < unnamed.size(); ++position)
        order.push_back(made_name(position));
    }
    return order;
  }
  /// The glyph serving `code`, or nullptr when the font has none.
  const GlyphName* glyph_for(CodePoint code) const {
    const std::uint32_t position = by_code.find(code);
    if (position == GlyphByCode::NoGlyph) return nullptr;
    if (position < order.size()) return &order[position];
    return &made_names.try_emplace(position, made_name(position)).first->second;
  }
  bool shows(CodePoint code) const { return by_code.contains(code); }
  /// How many code points the font can show.
  std::size_t code_count() const { return by_code.size(); }

 private:
  GlyphName made_name(std::size_t position) const {
    if (const auto made = made_names.find(static_cast<std::uint32_t>(position)); made != made_names.end())
      return made->second;
    char name[32];
    return names.add({name, name_maker(unnamed[position], position, name)});
  }

  // Names made on demand are stored as they are asked for: the font is
  // read-only to its users, and one thread reads it.
  mutable NameStore names;  // owns the bytes behind order and made_names
  mutable std::vector<GlyphName> order;
  mutable std::unordered_map<std::uint32_t, GlyphName> made_names;  // glyphs named before glyphs() was asked
  std::vector<std::uint32_t> unnamed;
  NameMaker name_maker = nullptr;
  GlyphByCode by_code;
};

}  // namespace slotwright
