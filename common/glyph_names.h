#pragma once
// Facts about glyph names that more than one subsystem needs.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "common/types.h"

namespace slotwright {

/// True for a byte that a PostScript name token cannot hold: 0x00 to 0x20,
/// 0x7F and ( ) < > [ ] { } / %, which end a name, and 0x80 to 0x9F, which
/// Ghostscript reads as the start of a binary token.
constexpr bool breaks_name_token(unsigned char byte) {
  if (byte <= 0x20 || byte == 0x7F || (byte >= 0x80 && byte <= 0x9F)) return true;
  switch (byte) {
    case '(': case ')': case '<': case '>': case '[': case ']': case '{': case '}': case '/': case '%':
      return true;
    default:
      return false;
  }
}

/// The longest name PostScript implementations must accept.
constexpr std::size_t LongestSafeName = 127;

/// True when `name` can stand in an output as one PostScript name token: no
/// byte that breaks_name_token, and at most 127 bytes. Any other name could
/// change what an encoding file does as PostScript, or fail in it, so it is
/// never placed in a slot.
bool is_safe_glyph_name(GlyphName name);

/// `name` with every byte that breaks a name token written as "_", and "+"
/// too, which afm2tfm cannot read in an encoding's name (it stops, or reads
/// on for ever): the header of an encoding file, built from a file name,
/// stays one token that every reader of encoding files takes.
std::string name_token_of(std::string_view name);

/// The code point spelled by a name of one of the three hexadecimal forms:
/// "uni" + 4 digits, "U" + 4 digits or "u" + 5 digits (digits in either case).
std::optional<CodePoint> hexadecimal_form_code(GlyphName name);

}  // namespace slotwright
