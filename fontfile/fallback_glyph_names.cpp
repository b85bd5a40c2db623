// Names for glyphs that carry none of their own, in the forms the glyph
// name rules and pdfTeX resolve.

#include "fontfile/font_file_reader.h"

namespace slotwright {

std::string unicode_glyph_name(CodePoint code) {
  constexpr char Digits[] = "0123456789ABCDEF";
  constexpr CodePoint LastBasicMultilingualCode = 0xFFFF;
  const int digits = code <= LastBasicMultilingualCode ? 4 : code <= 0xFFFFF ? 5 : 6;
  std::string name = code <= LastBasicMultilingualCode ? "uni" : "u";
  for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) name += Digits[(code >> shift) & 0xF];
  return name;
}

std::string index_glyph_name(unsigned long glyph_index) { return "index" + std::to_string(glyph_index); }

}  // namespace slotwright
