#pragma once
// The font-file reader: the glyph names of one face of an OpenType,
// TrueType, Type 1 or WOFF font, read with FreeType from the font's bytes
// in memory. The caller reads the file; nothing here touches the disk.

#include <cstddef>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "common/types.h"

namespace slotwright {

/// The glyphs of one face, and what a proof of the face needs to know.
struct FontFileGlyphs {
  /// One name per glyph, in glyph index order; glyph 0 counts like any other.
  std::vector<std::string> names;
  /// An OpenType face whose outlines are CFF: pdfTeX cannot embed it, so the
  /// proof names a Type 1 conversion of it.
  bool cff_outlines = false;
  /// The faces of the file: more than one for a collection.
  long face_count = 1;
};

/// Why a font file gives no glyph names.
struct FontFileFailure {
  enum class Kind {
    NotAFont,    ///< FreeType cannot open the bytes as a font
    NoSuchFace,  ///< the face index is past the file's last face
    NoReader,    ///< the program was built without FreeType
  };
  Kind kind;
  long face_count = 0;  ///< the faces the file has (NoSuchFace)
};

using FontFileReading = std::variant<FontFileGlyphs, FontFileFailure>;

/// The glyph names of face `face_index` (0 for the first) of the font in
/// `bytes`. Glyphs that carry no name of their own (a TrueType `post` table
/// of format 3, a CID-keyed CFF font) are named from the Unicode cmap, or
/// by their glyph index where no cmap entry reaches them; glyph 0 then is
/// ".notdef".
FontFileReading read_font_file_glyphs(std::span<const unsigned char> bytes, long face_index);

/// The name of a glyph known only by the code point it shows: "uni" and 4
/// upper-case hexadecimal digits within the Basic Multilingual Plane, "u"
/// and 5 or 6 digits beyond it.
std::string unicode_glyph_name(CodePoint code);

/// The name of a glyph known only by its index: "index" and the index in
/// decimal, the form pdfTeX resolves to that glyph of a TrueType font.
std::string index_glyph_name(unsigned long glyph_index);

}  // namespace slotwright
