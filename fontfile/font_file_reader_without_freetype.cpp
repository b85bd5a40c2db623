// The font-file reader of a program built without FreeType: every font file
// is reported as one this program cannot read, so that the user is told to
// build with FreeType or to give the font's AFM file.

#include "fontfile/font_file_reader.h"

namespace slotwright {

FontFileReading read_font_file_glyphs(std::span<const unsigned char>, long) {
  return FontFileFailure{FontFileFailure::Kind::NoReader};
}

FontFileReading read_font_file_glyphs(std::streambuf&, std::uint64_t, long, NameMaking) {
  return FontFileFailure{FontFileFailure::Kind::NoReader};
}

FontFileMetrics read_font_file_metrics(std::span<const unsigned char>, long) {
  return FontFileFailure{FontFileFailure::Kind::NoReader};
}

FontFileMetrics read_font_file_metrics(std::streambuf&, std::uint64_t, long) {
  return FontFileFailure{FontFileFailure::Kind::NoReader};
}

}  // namespace slotwright
