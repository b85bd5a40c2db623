// Names for glyphs that carry none of their own, in the forms the glyph
// name rules and pdfTeX resolve.

#include "fontfile/font_file_reader.h"

namespace slotwright {

std::size_t write_unicode_glyph_name(CodePoint code, char* out) {
  constexpr char Digits[] = "0123456789ABCDEF";
  constexpr CodePoint LastBasicMultilingualCode = 0xFFFF;
  std::size_t length = 0;
  int digits = 4;
  if (code <= LastBasicMultilingualCode) {
    out[0] = 'u', out[1] = 'n', out[2] = 'i';
    length = 3;
  } else {
    out[0] = 'u';
    length = 1;
    digits = code <= 0xFFFFF ? 5 : 6;
  }
  for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) out[length++] = Digits[(code >> shift) & 0xF];
  return length;
}

std::size_t write_index_glyph_name(unsigned long glyph_index, char* out) {
  char digits[24];
  std::size_t count = 0;
  do {
    digits[count++] = static_cast<char>('0' + glyph_index % 10);
    glyph_index /= 10;
  } while (glyph_index > 0);
  out[0] = 'i', out[1] = 'n', out[2] = 'd', out[3] = 'e', out[4] = 'x';
  std::size_t length = 5;
  while (count > 0) out[length++] = digits[--count];
  return length;
}

std::size_t make_glyph_name(std::uint32_t made_from, std::size_t position, char* out) {
  constexpr std::uint32_t NoCode = 0xFFFFFFFF;
  if (made_from != NoCode) return write_unicode_glyph_name(static_cast<CodePoint>(made_from), out);
  // Glyph 0 is the font's .notdef glyph, and pdfTeX stops with a failed
  // assertion on the name "index0" in an encoding.
  if (position == 0) {
    for (std::size_t i = 0; i < 7; ++i) out[i] = ".notdef"[i];
    return 7;
  }
  return write_index_glyph_name(position, out);
}

std::string unicode_glyph_name(CodePoint code) {
  char name[32];
  return std::string(name, write_unicode_glyph_name(code, name));
}

std::string index_glyph_name(unsigned long glyph_index) {
  char name[32];
  return std::string(name, write_index_glyph_name(glyph_index, name));
}

}  // namespace slotwright
