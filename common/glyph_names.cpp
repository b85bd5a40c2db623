#include "common/glyph_names.h"

#include <array>

namespace slotwright {

namespace {

// The bytes a PostScript name token cannot hold, as a table of 256 flags.
constexpr auto TokenBreakers = [] {
  std::array<bool, 256> breaks{};
  for (int byte = 0; byte < 256; ++byte) breaks[byte] = breaks_name_token(static_cast<unsigned char>(byte));
  return breaks;
}();

}  // namespace

bool is_safe_glyph_name(GlyphName name) {
  if (name.size() > LongestSafeName) return false;
  for (unsigned char byte : name)
    if (TokenBreakers[byte]) return false;
  return true;
}

std::string name_token_of(std::string_view name) {
  std::string token(name);
  for (char& c : token)
    if (TokenBreakers[static_cast<unsigned char>(c)] || c == '+') c = '_';
  return token;
}

namespace {

// The value of each byte as a hexadecimal digit, or -1.
constexpr auto HexDigitValues = [] {
  std::array<signed char, 256> values{};
  for (int byte = 0; byte < 256; ++byte) values[byte] = -1;
  for (int digit = 0; digit < 10; ++digit) values['0' + digit] = static_cast<signed char>(digit);
  for (int digit = 0; digit < 6; ++digit) {
    values['A' + digit] = static_cast<signed char>(10 + digit);
    values['a' + digit] = static_cast<signed char>(10 + digit);
  }
  return values;
}();

std::optional<CodePoint> hex_digits_value(GlyphName digits) {
  CodePoint value = 0;
  for (char c : digits) {
    const int digit = HexDigitValues[static_cast<unsigned char>(c)];
    if (digit < 0) return std::nullopt;
    value = value * 16 + digit;
  }
  return value;
}

}  // namespace

std::optional<CodePoint> hexadecimal_form_code(GlyphName name) {
  // The three lengths differ, so at most one form applies to a name.
  if (name.size() == 7 && name.starts_with("uni")) return hex_digits_value(name.substr(3));
  if (name.size() == 5 && name.starts_with("U")) return hex_digits_value(name.substr(1));
  if (name.size() == 6 && name.starts_with("u")) return hex_digits_value(name.substr(1));
  return std::nullopt;
}

}  // namespace slotwright
