#pragma once
// The proof document: a plain TeX file for pdfTeX that loads the re-encoded
// font through a font-map line and typesets a table of every slot.

#include <string>
#include <string_view>

#include "common/encoding_vector.h"

namespace slotwright {

/// What one proof table shows, and the names it loads the font by.
struct ProofTable {
  const EncodingVector& vector;
  std::string_view tex_font_name;  ///< the font-map line's TeX font, also loaded by \font
  std::string_view encoding_file;  ///< the encoding file the map line names
  std::string_view font_file;      ///< the font file the map line names
  std::string_view font_name;      ///< the font's name in the title
  std::string_view encoding_name;  ///< the encoding's (or dump run's) name in the title
  /// A dump table numbers its cells 0 to 255; a named one shows each slot's
  /// code point.
  bool dump_table = false;
  bool seven_bit = false;  ///< a named table of 8 rows
};

/// ProofLines 0 to 10: page set-up, fonts and the cell macros.
std::string proof_preamble();
/// The font-map line, font line, title and table.
std::string proof_table(const ProofTable& table);
/// The closing "\bye".
std::string proof_end();

/// `text` written so that TeX prints it and cannot act on it: "_" as "\_"
/// and each of \ # $ % & ^ ~ { } as \char"XX (with a blank after it when a
/// digit or A to F follows, which TeX would read as part of the number);
/// every other byte unchanged. For glyph names, which hold no blank, line
/// break or control byte.
std::string tex_printable(std::string_view text);

/// The TeX font that `\font` loads and the map line ties to the files, for
/// the name of its encoding file without ".enc": TeX reads a font's name
/// only up to its first ".", so each "." is written as "-".
std::string tex_font_name(std::string_view encoding_file_stem);

/// `text` as a title may show it, whatever a font or a file name brings:
/// printable ASCII without \ { } % # ^ ~ $ & _, every other byte as "?".
std::string shown_text(std::string_view text);

}  // namespace slotwright
