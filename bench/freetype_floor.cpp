// The floor of a font-file run: the least a converter that reads font files
// with FreeType must do. It opens one face, asks the name of every glyph and
// walks the Unicode cmap, and prints the counts (so nothing is optimised
// away). No glyph list, no encoding table, no output file.
//
//   freetype_floor [--stream] FONTFILE [FACE]
//
// FreeType maps the file into memory; with --stream it reads it through a
// stream of the file instead, as slotwright does (a mapped file that is cut
// while it is read ends the program with SIGBUS).

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string_view>

namespace {

unsigned long read_file(FT_Stream stream, unsigned long offset, unsigned char* buffer, unsigned long count) {
  auto* file = static_cast<std::filebuf*>(stream->descriptor.pointer);
  const auto at = static_cast<std::streamoff>(offset);
  if (file->pubseekpos(at, std::ios::in) != std::streampos(at)) return count == 0 ? 1 : 0;
  if (count == 0) return 0;
  const std::streamsize got = file->sgetn(reinterpret_cast<char*>(buffer), static_cast<std::streamsize>(count));
  return got > 0 ? static_cast<unsigned long>(got) : 0;
}

}  // namespace

int main(int argc, char** argv) {
  const bool stream = argc > 1 && std::string_view(argv[1]) == "--stream";
  argv += stream;
  argc -= stream;
  if (argc < 2) {
    std::fprintf(stderr, "usage: freetype_floor [--stream] FONTFILE [FACE]\n");
    return 2;
  }
  FT_Library library;
  FT_Face face;
  if (FT_Init_FreeType(&library) != 0) return 1;
  std::filebuf file;
  FT_StreamRec file_stream{};
  FT_Open_Args arguments{};
  if (stream) {
    if (!file.open(argv[1], std::ios::in | std::ios::binary)) return 1;
    file_stream.size = static_cast<unsigned long>(file.pubseekoff(0, std::ios::end, std::ios::in));
    file_stream.descriptor.pointer = &file;
    file_stream.read = read_file;
    arguments.flags = FT_OPEN_STREAM;
    arguments.stream = &file_stream;
  } else {
    arguments.flags = FT_OPEN_PATHNAME;
    arguments.pathname = argv[1];
  }
  if (FT_Open_Face(library, &arguments, argc > 2 ? std::atol(argv[2]) : 0, &face) != 0) {
    std::fprintf(stderr, "freetype_floor: %s is no font FreeType reads\n", argv[1]);
    return 1;
  }
  unsigned long name_bytes = 0;
  char name[256];
  if (FT_HAS_GLYPH_NAMES(face)) {
    for (FT_Long glyph = 0; glyph < face->num_glyphs; ++glyph)
      if (FT_Get_Glyph_Name(face, static_cast<FT_UInt>(glyph), name, sizeof name) == 0) name_bytes += std::strlen(name);
  }
  unsigned long codes = 0;
  if (FT_Select_Charmap(face, FT_ENCODING_UNICODE) == 0) {
    FT_UInt glyph = 0;
    for (FT_ULong code = FT_Get_First_Char(face, &glyph); glyph != 0; code = FT_Get_Next_Char(face, code, &glyph)) ++codes;
  }
  std::printf("%ld glyphs, %lu bytes of names, %lu code points\n", face->num_glyphs, name_bytes, codes);
  FT_Done_Face(face);
  FT_Done_FreeType(library);
  return 0;
}
