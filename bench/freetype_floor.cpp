// The floor of a font-file run: the least a converter that reads font files
// with FreeType must do. It opens one face, asks the name of every glyph and
// walks the Unicode cmap, and prints the counts (so nothing is optimised
// away). No glyph list, no encoding table, no output file.
//
//   freetype_floor FONTFILE [FACE]

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: freetype_floor FONTFILE [FACE]\n");
    return 2;
  }
  FT_Library library;
  FT_Face face;
  if (FT_Init_FreeType(&library) != 0) return 1;
  if (FT_New_Face(library, argv[1], argc > 2 ? std::atol(argv[2]) : 0, &face) != 0) {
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
