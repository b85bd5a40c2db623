// The font-file reader on the tiny fonts of tests/data/fonts (made by
// make_fonts.py there): the three sources of a glyph's name (the font's own
// names, the Unicode cmap, the glyph index), what a proof needs to know of
// the font, and bytes that are no font or a damaged one.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "catalogue/glyph_list.h"
#include "common/glyph_names.h"
#include "fontfile/font_file_reader.h"
#include "test_support.h"

namespace slotwright {
namespace {

using Bytes = std::vector<unsigned char>;

Bytes fixture_font(const std::string& name) {
  const std::string text = testing::read_file(std::string(SLOTWRIGHT_TEST_DATA) + "/fonts/" + name);
  return Bytes(text.begin(), text.end());
}

// A PFB file in the PFA form: its text segments as they are, its binary
// segment as hexadecimal lines.
Bytes pfa_of(const Bytes& pfb) {
  Bytes pfa;
  std::size_t at = 0;
  while (at + 6 <= pfb.size() && pfb[at] == 0x80 && pfb[at + 1] != 3) {
    const bool binary = pfb[at + 1] == 2;
    const std::size_t length = pfb[at + 2] | pfb[at + 3] << 8 | pfb[at + 4] << 16 | std::size_t{pfb[at + 5]} << 24;
    const std::size_t begin = at + 6;
    for (std::size_t i = begin; i < begin + length && i < pfb.size(); ++i) {
      if (!binary) {
        pfa.push_back(pfb[i]);
        continue;
      }
      constexpr char Hex[] = "0123456789abcdef";
      pfa.push_back(static_cast<unsigned char>(Hex[pfb[i] >> 4]));
      pfa.push_back(static_cast<unsigned char>(Hex[pfb[i] & 0xF]));
      if ((i - begin) % 32 == 31) pfa.push_back('\n');
    }
    if (binary) pfa.push_back('\n');
    at = begin + length;
  }
  return pfa;
}

const FontFileGlyphs* glyphs_of(const FontFileReading& reading) { return std::get_if<FontFileGlyphs>(&reading); }

const std::string LongName = "long" + std::string(296, 'g');

const std::vector<std::string> NamedTrueTypeNames = {
    // dcroat and nonmarkingreturn are standard Macintosh names 257 and 2,
    // which pdfTeX and ttf2afm spell dmacron and CR.
    ".notdef", "A", "a", "dmacron", "CR", "Tiny.alt", "uni0416", "f_i", "bad(name", "space"};
const std::vector<std::string> NamelessTrueTypeNames = {
    // Glyph 1 shows U+0041 and U+0061, glyph 3 only U+1D400 (beyond the
    // plane pdfTeX looks up in), glyph 4 U+0391 and U+1D6A8; 0 and 5 none.
    ".notdef", "uni0041", "uni0042", "index3", "uni0391", "index5"};
const std::vector<std::string> CffNames = {".notdef", "A", "a", "f_i", "uni0416", "Tiny.alt", LongName, "dcroat"};

struct ReadingCase {
  const char* what;
  const char* file;
  long face;
  std::vector<std::string> names;
  bool cff_outlines;
  long face_count;
};

const ReadingCase ReadingCases[] = {
    {"TrueType with post names", "TinyNamed.ttf", 0, NamedTrueTypeNames, false, 1},
    {"WOFF", "TinyNamed.woff", 0, NamedTrueTypeNames, false, 1},
    {"WOFF2", "TinyNamed.woff2", 0, NamedTrueTypeNames, false, 1},
    {"TrueType without names", "TinyNameless.ttf", 0, NamelessTrueTypeNames, false, 1},
    {"TrueType without names or cmap", "TinyNoCmap.ttf", 0, {".notdef", "index1", "index2", "index3"}, false, 1},
    {"OpenType with CFF names", "TinyCff.otf", 0, CffNames, true, 1},
    // No names; beyond the plane the program's own u forms, of 5 and 6 digits.
    {"CID-keyed CFF", "TinyCid.otf", 0, {".notdef", "uni0041", "u1D400", "u10FFFD", "uni0391", "index5"}, true, 1},
    {"Type 1", "TinyCff.pfb", 0, CffNames, false, 1},
    {"collection, first face", "TinyCollection.ttc", 0, NamedTrueTypeNames, false, 2},
    {"collection, second face", "TinyCollection.ttc", 1, NamelessTrueTypeNames, false, 2},
};

class ReadFontFile : public ::testing::TestWithParam<ReadingCase> {};

TEST_P(ReadFontFile, NamesInGlyphIndexOrder) {
  const ReadingCase& c = GetParam();
  const auto reading = read_font_file_glyphs(fixture_font(c.file), c.face);
  const FontFileGlyphs* glyphs = glyphs_of(reading);
  ASSERT_NE(glyphs, nullptr) << c.file;
  EXPECT_EQ(glyphs->names.strings(), c.names);
  EXPECT_EQ(glyphs->cff_outlines, c.cff_outlines);
  EXPECT_EQ(glyphs->face_count, c.face_count);
}

INSTANTIATE_TEST_SUITE_P(Cases, ReadFontFile, ::testing::ValuesIn(ReadingCases),
                         [](const auto& info) { return testing::case_name(info.param.what); });

TEST(FontFileReader, ReadsTheTextFormOfType1) {
  const Bytes pfa = pfa_of(fixture_font("TinyCff.pfb"));
  ASSERT_EQ(std::string(pfa.begin(), pfa.begin() + 2), "%!");
  const auto reading = read_font_file_glyphs(pfa, 0);
  ASSERT_NE(glyphs_of(reading), nullptr);
  EXPECT_EQ(glyphs_of(reading)->names.strings(), CffNames);
}

struct FailureCase {
  const char* what;
  Bytes bytes;
  long face;
  FontFileFailure::Kind kind;
  long face_count;
};

Bytes text_bytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

TEST(FontFileReader, ReportsWhyThereAreNoNames) {
  using Kind = FontFileFailure::Kind;
  const Bytes collection = fixture_font("TinyCollection.ttc");
  const FailureCase cases[] = {
      {"no bytes", {}, 0, Kind::NotAFont, 0},
      {"an AFM file", text_bytes(testing::afm_with_glyphs({"A", "B"})), 0, Kind::NotAFont, 0},
      {"text", text_bytes("not a font at all\n"), 0, Kind::NotAFont, 0},
      {"a font without face 1", fixture_font("TinyNamed.ttf"), 1, Kind::NoSuchFace, 1},
      {"a collection without face 2", collection, 2, Kind::NoSuchFace, 2},
      {"a negative face", collection, -1, Kind::NoSuchFace, 2},
      // Bits 16 and up would choose a named instance of a variable font.
      {"a face number of 17 bits", collection, 0x10000, Kind::NoSuchFace, 2},
      {"a face number of 41 bits", collection, 1L << 40, Kind::NoSuchFace, 2},
      {"no font and a face past its end", text_bytes("not a font"), 3, Kind::NotAFont, 0},
  };
  for (const FailureCase& c : cases) {
    const auto reading = read_font_file_glyphs(c.bytes, c.face);
    const auto* failure = std::get_if<FontFileFailure>(&reading);
    ASSERT_NE(failure, nullptr) << c.what;
    EXPECT_EQ(failure->kind, c.kind) << c.what;
    if (c.kind == Kind::NoSuchFace) {
      EXPECT_EQ(failure->face_count, c.face_count) << c.what;
    }
  }
}

// Whatever FreeType makes of damaged bytes, the reading ends, and every
// glyph it reports has a name; the sanitizer build checks every access.
void expect_every_glyph_named(const Bytes& bytes, const std::string& what) {
  const auto reading = read_font_file_glyphs(bytes, 0);
  if (const FontFileGlyphs* glyphs = glyphs_of(reading)) {
    for (const std::string& name : glyphs->names.strings()) ASSERT_FALSE(name.empty()) << what;
  }
}

const char* const FixtureFonts[] = {"TinyNamed.ttf", "TinyNamed.woff", "TinyNamed.woff2", "TinyNameless.ttf",
                                    "TinyNoCmap.ttf", "TinyCff.otf", "TinyCid.otf", "TinyCff.pfb",
                                    "TinyCollection.ttc"};

TEST(DamagedFontFile, EveryTruncationReadsOrFails) {
  for (const char* file : FixtureFonts) {
    const Bytes whole = fixture_font(file);
    for (std::size_t length = 0; length < whole.size(); ++length)
      expect_every_glyph_named(Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length)),
                               std::string(file) + " cut to " + std::to_string(length));
  }
}

TEST(DamagedFontFile, EveryFlippedByteReadsOrFails) {
  for (const char* file : FixtureFonts) {
    const Bytes whole = fixture_font(file);
    for (std::size_t at = 0; at < whole.size(); ++at) {
      for (unsigned char mask : {0xFF, 0x01, 0x80}) {
        Bytes damaged = whole;
        damaged[at] ^= mask;
        expect_every_glyph_named(damaged, std::string(file) + " byte " + std::to_string(at));
      }
    }
  }
}

TEST(GlyphNameSources, UnicodeNames) {
  const std::pair<CodePoint, const char*> cases[] = {
      {0x0000, "uni0000"}, {0x0041, "uni0041"},  {0x00E9, "uni00E9"},   {0xABCD, "uniABCD"},  {0xFFFF, "uniFFFF"},
      {0x10000, "u10000"}, {0x1D400, "u1D400"},  {0xFFFFF, "uFFFFF"},   {0x100000, "u100000"}, {0x10FFFF, "u10FFFF"},
  };
  for (const auto& [code, name] : cases) {
    EXPECT_EQ(unicode_glyph_name(code), name);
    // The program reads the 4- and 5-digit forms back as the code point.
    if (code <= 0xFFFFF) {
      EXPECT_EQ(hexadecimal_form_code(unicode_glyph_name(code)), code) << name;
    }
  }
}

TEST(GlyphNameSources, IndexNames) {
  EXPECT_EQ(index_glyph_name(0), "index0");
  EXPECT_EQ(index_glyph_name(7), "index7");
  EXPECT_EQ(index_glyph_name(65535), "index65535");
  // An index name serves no code point: it is no name of the glyph list
  // and no hexadecimal form.
  for (unsigned long index : {0ul, 12ul, 1234ul, 65535ul}) {
    EXPECT_FALSE(CodesByName().contains(index_glyph_name(index))) << index;
    EXPECT_EQ(hexadecimal_form_code(index_glyph_name(index)), std::nullopt) << index;
  }
}

}  // namespace
}  // namespace slotwright
