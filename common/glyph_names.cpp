#include "common/glyph_names.h"

namespace slotwright {

bool is_safe_glyph_name(GlyphName name) {
  for (unsigned char byte : name) {
    if (byte <= 0x20 || byte == 0x7F) return false;
    switch (byte) {
      case '(': case ')': case '<': case '>': case '[': case ']': case '{': case '}': case '/': case '%':
        return false;
      default:
        break;
    }
  }
  return true;
}

namespace {

int hex_digit_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::optional<CodePoint> hex_digits_value(GlyphName digits) {
  CodePoint value = 0;
  for (char c : digits) {
    const int digit = hex_digit_value(c);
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
