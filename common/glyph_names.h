#pragma once
// Facts about glyph names that more than one subsystem needs.

#include <optional>

#include "common/types.h"

namespace slotwright {

/// True for a byte that a PostScript name token cannot hold: 0x00 to 0x20,
/// 0x7F and ( ) < > [ ] { } / %.
constexpr bool breaks_name_token(unsigned char byte) {
  if (byte <= 0x20 || byte == 0x7F) return true;
  switch (byte) {
    case '(': case ')': case '<': case '>': case '[': case ']': case '{': case '}': case '/': case '%':
      return true;
    default:
      return false;
  }
}

/// True when `name` can stand in an output as one PostScript name token: no
/// byte from 0x00 to 0x20, no 0x7F and none of ( ) < > [ ] { } / %. Any other
/// name could change what an encoding file does as PostScript, so it is
/// never placed in a slot.
bool is_safe_glyph_name(GlyphName name);

/// The code point spelled by a name of one of the three hexadecimal forms:
/// "uni" + 4 digits, "U" + 4 digits or "u" + 5 digits (digits in either case).
std::optional<CodePoint> hexadecimal_form_code(GlyphName name);

}  // namespace slotwright
