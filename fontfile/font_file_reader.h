#pragma once
// The font-file reader: the glyph names and the Unicode cmap of one face of
// an OpenType, TrueType, Type 1 or WOFF font, read with FreeType from the
// font's bytes in memory or from a stream that FreeType reads as it needs.
// The caller opens the file; nothing here touches the disk by name.

#include <cstddef>
#include <cstdint>
#include <span>
#include <streambuf>
#include <string>
#include <variant>
#include <vector>

#include "common/glyph_metrics.h"
#include "common/glyph_name_list.h"
#include "common/types.h"

namespace slotwright {

/// A code point of the font's Unicode cmap and the glyph index showing it.
struct CmapEntry {
  CodePoint code;
  std::uint32_t glyph;
  friend bool operator==(const CmapEntry&, const CmapEntry&) = default;
};

/// The glyphs of one face, and what a proof of the face needs to know.
struct FontFileGlyphs {
  /// One name per glyph, in glyph index order; glyph 0 counts like any other.
  GlyphNameList names;
  /// With names deferred and a font whose glyphs carry no names at all,
  /// `names` is empty, and this holds for each glyph what make_glyph_name
  /// makes its name from; empty otherwise.
  std::vector<std::uint32_t> made_from;
  /// For each glyph, whether its name is the font's own; false for the names
  /// made from the cmap or the glyph index for glyphs without one. A made
  /// name says only what the cmap says, and is a PostScript name token.
  std::vector<bool> own_names;
  /// The code points of the face's best Unicode cmap subtable (one covering
  /// all planes before one of the Basic Multilingual Plane only), ascending,
  /// private-use code points left out: they mean something else in every
  /// font. Empty for a font that is no sfnt: FreeType makes the cmap of a
  /// Type 1 font up from its glyph names, so it says nothing of its own.
  std::vector<CmapEntry> cmap;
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
    UnpacksTooLarge,  ///< a WOFF or WOFF2 file declares more bytes than it may unpack to
  };
  Kind kind;
  long face_count = 0;  ///< the faces the file has (NoSuchFace)
  std::uint64_t declared_size = 0;  ///< the unpacked size a WOFF file declares (UnpacksTooLarge)
};

/// The most a WOFF or WOFF2 file of `file_size` bytes may unpack to: 256 MiB,
/// and no more than 100 times its own size. No real font comes near either;
/// a file that declares more is a bomb.
constexpr std::uint64_t largest_unpacked_size(std::uint64_t file_size) {
  constexpr std::uint64_t Ceiling = std::uint64_t{256} << 20;
  return file_size < Ceiling / 100 ? 100 * file_size : Ceiling;
}

using FontFileReading = std::variant<FontFileGlyphs, FontFileFailure>;

/// The glyph names of face `face_index` (0 for the first) of the font in
/// `bytes`. Glyphs that carry no name of their own (a TrueType `post` table
/// of format 3, a CID-keyed CFF font) are named from the Unicode cmap, or
/// by their glyph index where no cmap entry reaches them; glyph 0 then is
/// ".notdef".
FontFileReading read_font_file_glyphs(std::span<const unsigned char> bytes, long face_index);
/// The same, for a font of `size` bytes that FreeType reads from `file` as
/// it needs them; the stream must be able to seek. A read that comes back
/// short (a file cut while it is read) makes the font one FreeType cannot
/// read, never a crash.
enum class NameMaking { Now, Deferred };
FontFileReading read_font_file_glyphs(std::streambuf& file, std::uint64_t size, long face_index,
                                      NameMaking names = NameMaking::Now);

/// The metrics of every glyph of face `face_index`, in glyph index order:
/// advance widths and the exact bounds of the outlines (the box of the
/// curves themselves, not of their control points), in font units, read
/// without hinting or scaling. For a font of `size` bytes read from `file`
/// as for read_font_file_glyphs.
using FontFileMetrics = std::variant<std::vector<GlyphMetrics>, FontFileFailure>;
FontFileMetrics read_font_file_metrics(std::span<const unsigned char> bytes, long face_index);
FontFileMetrics read_font_file_metrics(std::streambuf& file, std::uint64_t size, long face_index);

/// The name of a glyph without one of its own (glyph `position`, and what
/// the reader recorded for it): the Unicode name of the lowest code point
/// that reaches it, or its index name; ".notdef" for glyph 0 without a code
/// point. Written to `out`, which has room for 32 bytes; the result is its
/// length.
std::size_t make_glyph_name(std::uint32_t made_from, std::size_t position, char* out);

/// True when `code` is a private-use code point: U+E000 to U+F8FF and the
/// planes 15 and 16.
constexpr bool is_private_use(CodePoint code) {
  return (code >= 0xE000 && code <= 0xF8FF) || (code >= 0xF0000 && code <= 0x10FFFF);
}

/// The name of a glyph known only by the code point it shows: "uni" and 4
/// upper-case hexadecimal digits within the Basic Multilingual Plane, "u"
/// and 5 or 6 digits beyond it.
std::string unicode_glyph_name(CodePoint code);

/// The name of a glyph known only by its index: "index" and the index in
/// decimal, the form pdfTeX resolves to that glyph of a TrueType font.
std::string index_glyph_name(unsigned long glyph_index);

/// The same two names written to `out`, which has room for 32 bytes; the
/// result is their length.
std::size_t write_unicode_glyph_name(CodePoint code, char* out);
std::size_t write_index_glyph_name(unsigned long glyph_index, char* out);

}  // namespace slotwright
