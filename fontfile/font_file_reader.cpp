#include "fontfile/font_file_reader.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_MODULE_H
#include FT_OUTLINE_H
#include FT_BBOX_H
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H
#include FT_TRUETYPE_IDS_H

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <ios>
#include <string.h>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>

namespace slotwright {
namespace {

constexpr CodePoint LastBasicMultilingualCode = 0xFFFF;
constexpr CodePoint LastUnicodeCode = 0x10FFFF;

// FreeType's handles, released whatever ends the reading.
struct LibraryRelease {
  void operator()(FT_Library library) const { FT_Done_FreeType(library); }
};
using Library = std::unique_ptr<FT_LibraryRec_, LibraryRelease>;
struct FaceRelease {
  void operator()(FT_Face face) const { FT_Done_Face(face); }
};
using Face = std::unique_ptr<FT_FaceRec_, FaceRelease>;

// Where FreeType reads the font from: bytes in memory, or a stream it asks
// for the bytes it needs, so that a large font is never copied whole.
class FontSource {
 public:
  explicit FontSource(std::span<const unsigned char> bytes) : memory(bytes), size(bytes.size()) {}
  FontSource(std::streambuf& file, std::uint64_t size) : file(&file), size(size) {
    stream.size = static_cast<unsigned long>(size);
    stream.descriptor.pointer = this;
    stream.read = &FontSource::read_for_freetype;
  }
  FontSource(const FontSource&) = delete;
  FontSource& operator=(const FontSource&) = delete;

  std::uint64_t byte_count() const { return size; }
  bool streamed() const { return file != nullptr; }

  // Every byte of the font; fewer when the file comes back short.
  std::vector<unsigned char> all_bytes() { return head(static_cast<std::size_t>(size)); }

  // The first bytes of the font, fewer when it is shorter.
  std::vector<unsigned char> head(std::size_t count) {
    count = static_cast<std::size_t>(std::min<std::uint64_t>(count, size));
    std::vector<unsigned char> bytes(count);
    if (file) bytes.resize(read(0, bytes.data(), count));
    else std::copy_n(memory.begin(), count, bytes.begin());
    return bytes;
  }

  // FreeType's arguments for opening a face; the stream is rewound, since
  // a face opened before leaves it anywhere.
  FT_Open_Args open_arguments() {
    FT_Open_Args arguments{};
    if (file) {
      stream.pos = 0;
      arguments.flags = FT_OPEN_STREAM;
      arguments.stream = &stream;
    } else {
      arguments.flags = FT_OPEN_MEMORY;
      arguments.memory_base = memory.data();
      arguments.memory_size = static_cast<FT_Long>(memory.size());
    }
    return arguments;
  }

 private:
  // A read that fails or comes back short gives FreeType fewer bytes than
  // it asked for, which it reports as a damaged font.
  std::size_t read(std::uint64_t offset, unsigned char* into, std::size_t count) {
    if (offset > size) return 0;
    if (offset != position) {
      const auto at = static_cast<std::streamoff>(offset);
      if (file->pubseekpos(at, std::ios::in) != std::streampos(at)) {
        position = UnknownPosition;
        return 0;
      }
      position = offset;
    }
    const std::streamsize got = count == 0 ? 0 : file->sgetn(reinterpret_cast<char*>(into), static_cast<std::streamsize>(count));
    if (got < 0) {
      position = UnknownPosition;
      return 0;
    }
    position += static_cast<std::uint64_t>(got);
    return static_cast<std::size_t>(got);
  }

  // A count of 0 asks only to seek, and then 0 means success.
  static unsigned long read_for_freetype(FT_Stream stream, unsigned long offset, unsigned char* buffer,
                                         unsigned long count) {
    auto& source = *static_cast<FontSource*>(stream->descriptor.pointer);
    if (count == 0) return offset <= source.size ? 0 : 1;
    return static_cast<unsigned long>(source.read(offset, buffer, count));
  }

  static constexpr std::uint64_t UnknownPosition = ~std::uint64_t{0};
  std::span<const unsigned char> memory;
  std::streambuf* file = nullptr;
  std::uint64_t size = 0;
  std::uint64_t position = UnknownPosition;
  FT_StreamRec stream{};
};

// A Type 1 font file begins with "%!" or, in the PFB form, with the
// header of its first segment.
bool looks_like_type1(const std::vector<unsigned char>& head) {
  return head.size() >= 2 && ((head[0] == '%' && head[1] == '!') || (head[0] == 0x80 && head[1] == 0x01));
}

// The unpacked size a WOFF or WOFF2 file declares in its header (the field
// totalSfntSize, at the same place in both); nothing for any other font.
std::optional<std::uint64_t> declared_unpacked_size(const std::vector<unsigned char>& head) {
  constexpr std::size_t SizeField = 16;
  if (head.size() < SizeField + 4) return std::nullopt;
  const bool woff = head[0] == 'w' && head[1] == 'O' && head[2] == 'F' && (head[3] == 'F' || head[3] == '2');
  if (!woff) return std::nullopt;
  return std::uint64_t{head[SizeField]} << 24 | std::uint64_t{head[SizeField + 1]} << 16 |
         std::uint64_t{head[SizeField + 2]} << 8 | head[SizeField + 3];
}

// FreeType with all its modules. A Type 1 font carries its glyph names
// itself, and FreeType's psnames module would only build a Unicode cmap
// from them, which costs more than a tenth of the whole run; the names of
// TrueType and CFF fonts need the module.
Library open_library(bool without_postscript_names) {
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) return nullptr;
  if (without_postscript_names) {
    if (FT_Module names = FT_Get_Module(library, "psnames")) FT_Remove_Module(library, names);
  }
  return Library(library);
}

// A negative index asks FreeType only whether it knows the format, and for
// the number of faces.
Face open_face(FT_Library library, FontSource& source, long face_index) {
  FT_Face face = nullptr;
  const FT_Open_Args arguments = source.open_arguments();
  if (FT_Open_Face(library, &arguments, face_index, &face) != 0) return nullptr;
  return Face(face);
}

// The bytes of an SFNT table of the face; nothing when the face has none.
std::optional<std::vector<unsigned char>> sfnt_table(FT_Face face, FT_ULong tag) {
  FT_ULong length = 0;
  if (!FT_IS_SFNT(face) || FT_Load_Sfnt_Table(face, tag, 0, nullptr, &length) != 0) return std::nullopt;
  std::vector<unsigned char> table(length);
  if (length > 0 && FT_Load_Sfnt_Table(face, tag, 0, table.data(), &length) != 0) return std::nullopt;
  return table;
}

bool has_sfnt_table(FT_Face face, FT_ULong tag) {
  FT_ULong length = 0;
  return FT_IS_SFNT(face) && FT_Load_Sfnt_Table(face, tag, 0, nullptr, &length) == 0;
}

// OpenType fonts keep PostScript outlines in a CFF (or CFF2) table and
// TrueType outlines in glyf.
bool has_cff_outlines(FT_Face face) {
  return has_sfnt_table(face, TTAG_CFF) || has_sfnt_table(face, FT_MAKE_TAG('C', 'F', 'F', '2'));
}

// The glyph's name in the font, or nothing when the font gives none, as a
// view of one of two buffers that the next call reuses: a font of many long
// names costs its names' bytes, never a large buffer for each.
class OwnNames {
 public:
  explicit OwnNames(FT_Face face) : face(face) {}

  std::string_view of(FT_UInt glyph) {
    // A name longer than the buffer comes back cut short; the second call
    // has room for any name a font format can hold.
    if (FT_Get_Glyph_Name(face, glyph, buffer.data(), static_cast<FT_UInt>(buffer.size())) != 0) return {};
    const std::size_t length = strnlen(buffer.data(), buffer.size());
    if (length + 1 < buffer.size()) return {buffer.data(), length};
    long_buffer.resize(64 * 1024);
    if (FT_Get_Glyph_Name(face, glyph, long_buffer.data(), static_cast<FT_UInt>(long_buffer.size())) != 0) return {};
    return {long_buffer.data(), strnlen(long_buffer.data(), long_buffer.size())};
  }

 private:
  FT_Face face;
  std::array<char, 256> buffer{};
  std::vector<char> long_buffer;
};

// pdfTeX knows the glyphs of a TrueType font by the names of its post
// table, and spells seven of the 258 standard Macintosh names as the older
// lists did, where FreeType gives Apple's current spelling ("dcroat" for
// "dmacron"). A slot must name the glyph as pdfTeX looks it up, and as the
// AFM file that ttf2afm makes of the font names it.
constexpr std::pair<std::uint16_t, const char*> OlderMacintoshSpellings[] = {
    {2, "CR"},   {153, "Sigma"}, {154, "Pi"}, {172, "nbspace"}, {210, "applelogo"},
    {250, "Idot"}, {257, "dmacron"},
};

constexpr std::uint32_t PostFormat1 = 0x00010000;
constexpr std::uint32_t PostFormat2 = 0x00020000;
constexpr std::size_t PostHeaderSize = 32;

std::uint32_t read_u32(const std::vector<unsigned char>& bytes, std::size_t at) {
  return std::uint32_t{bytes[at]} << 24 | std::uint32_t{bytes[at + 1]} << 16 | std::uint32_t{bytes[at + 2]} << 8 |
         bytes[at + 3];
}

std::uint16_t read_u16(const std::vector<unsigned char>& bytes, std::size_t at) {
  return static_cast<std::uint16_t>(bytes[at] << 8 | bytes[at + 1]);
}

// The standard Macintosh name index of each glyph whose post table entry
// is one (formats 1 and 2), NoStandardName for every other glyph.
constexpr int NoStandardName = -1;
std::vector<int> standard_name_indexes(FT_Face face, std::size_t glyph_count) {
  std::vector<int> indexes;
  const auto post = sfnt_table(face, TTAG_post);
  if (!post || post->size() < PostHeaderSize) return indexes;
  const std::uint32_t format = read_u32(*post, 0);
  if (format == PostFormat1) {
    indexes.assign(glyph_count, NoStandardName);
    for (std::size_t glyph = 0; glyph < glyph_count && glyph < 258; ++glyph) indexes[glyph] = static_cast<int>(glyph);
  } else if (format == PostFormat2 && post->size() >= PostHeaderSize + 2) {
    indexes.assign(glyph_count, NoStandardName);
    const std::size_t listed = read_u16(*post, PostHeaderSize);
    for (std::size_t glyph = 0; glyph < glyph_count && glyph < listed; ++glyph) {
      const std::size_t at = PostHeaderSize + 2 + 2 * glyph;
      if (at + 2 > post->size()) break;
      if (const std::uint16_t index = read_u16(*post, at); index < 258) indexes[glyph] = index;
    }
  }
  return indexes;
}

// pdfTeX's spelling of a glyph's standard Macintosh name, where it is one of
// the seven; nothing otherwise.
std::optional<std::string_view> older_spelling(const std::vector<int>& standard_indexes, std::size_t glyph) {
  if (glyph >= standard_indexes.size() || standard_indexes[glyph] == NoStandardName) return std::nullopt;
  for (const auto& [index, spelling] : OlderMacintoshSpellings)
    if (standard_indexes[glyph] == index) return spelling;
  return std::nullopt;
}

// The Unicode subtable FreeType reads the cmap from: one that covers every
// plane (platform 3 encoding 10, platform 0 encodings 4 and 6) before one of
// the Basic Multilingual Plane only, the first of a kind in the font's order.
bool select_unicode_cmap(FT_Face face) {
  FT_CharMap best = nullptr;
  for (FT_Int i = 0; i < face->num_charmaps; ++i) {
    FT_CharMap charmap = face->charmaps[i];
    if (charmap->encoding != FT_ENCODING_UNICODE) continue;
    const bool all_planes = (charmap->platform_id == TT_PLATFORM_MICROSOFT && charmap->encoding_id == TT_MS_ID_UCS_4) ||
                            (charmap->platform_id == TT_PLATFORM_APPLE_UNICODE &&
                             (charmap->encoding_id == TT_APPLE_ID_UNICODE_32 || charmap->encoding_id == 6));
    if (all_planes) {
      best = charmap;
      break;
    }
    if (!best) best = charmap;
  }
  return best && FT_Set_Charmap(face, best) == 0;
}

// Every code point of the Unicode cmap with its glyph, in increasing order.
// A code beyond Unicode ends the walk, so a corrupt cmap cannot make it long.
std::vector<CmapEntry> walk_unicode_cmap(FT_Face face, std::size_t glyph_count) {
  std::vector<CmapEntry> entries;
  if (!select_unicode_cmap(face)) return entries;
  // Most fonts map about as many code points as they have glyphs.
  entries.reserve(std::min<std::size_t>(glyph_count, 1 << 17));
  FT_UInt glyph = 0;
  for (FT_ULong code = FT_Get_First_Char(face, &glyph); glyph != 0 && code <= static_cast<FT_ULong>(LastUnicodeCode);
       code = FT_Get_Next_Char(face, code, &glyph))
    if (glyph < glyph_count) entries.push_back({static_cast<CodePoint>(code), static_cast<std::uint32_t>(glyph)});
  return entries;
}

// For each glyph the lowest code point of the cmap, up to `limit`, that
// reaches it; NoLowestCode for none. When several code points show one glyph, the
// lowest is taken: the choice must not depend on the order of the cmap's
// subtables, and it is the one ttf2afm takes.
constexpr std::uint32_t NoLowestCode = 0xFFFFFFFF;  // make_glyph_name's mark of a glyph no code point reaches
std::vector<std::uint32_t> lowest_code_points(const std::vector<CmapEntry>& cmap, std::size_t glyph_count,
                                              CodePoint limit) {
  std::vector<std::uint32_t> lowest(glyph_count, NoLowestCode);
  for (const CmapEntry& entry : cmap) {
    if (entry.code > limit) break;
    if (lowest[entry.glyph] == NoLowestCode) lowest[entry.glyph] = static_cast<std::uint32_t>(entry.code);
  }
  return lowest;
}

// The glyph names of the face, and which of them are the font's own.
void read_glyph_names(FT_Face face, const std::vector<CmapEntry>& cmap, NameMaking making, FontFileGlyphs& glyphs) {
  const std::size_t glyph_count = face->num_glyphs > 0 ? static_cast<std::size_t>(face->num_glyphs) : 0;
  const bool truetype = FT_IS_SFNT(face) && !has_cff_outlines(face);
  glyphs.own_names.assign(glyph_count, FT_HAS_GLYPH_NAMES(face));
  GlyphNameList own;
  if (FT_HAS_GLYPH_NAMES(face)) {
    const std::vector<int> standard_indexes = truetype ? standard_name_indexes(face, glyph_count) : std::vector<int>{};
    OwnNames names(face);
    own.reserve(glyph_count, 12 * glyph_count);
    for (std::size_t glyph = 0; glyph < glyph_count; ++glyph) {
      const std::string_view name = names.of(static_cast<FT_UInt>(glyph));
      glyphs.own_names[glyph] = !name.empty();
      const auto respelled = name.empty() ? std::nullopt : older_spelling(standard_indexes, glyph);
      own.push_back(respelled ? *respelled : name);
    }
    if (std::find(glyphs.own_names.begin(), glyphs.own_names.end(), false) == glyphs.own_names.end()) {
      glyphs.names = std::move(own);
      return;
    }
  }
  // pdfTeX reaches a glyph of a TrueType font without names through the
  // font's cmap of the Basic Multilingual Plane only: there a glyph beyond
  // it is named by its index. Other formats take the program's own forms.
  std::vector<std::uint32_t> made_from =
      lowest_code_points(cmap, glyph_count, truetype ? LastBasicMultilingualCode : LastUnicodeCode);
  if (making == NameMaking::Deferred && !FT_HAS_GLYPH_NAMES(face)) {
    glyphs.made_from = std::move(made_from);
    return;
  }
  char buffer[32];
  glyphs.names.reserve(glyph_count, 8 * glyph_count);
  for (std::size_t glyph = 0; glyph < glyph_count; ++glyph)
    glyphs.names.push_back(glyphs.own_names[glyph] ? own[glyph]
                                                   : std::string_view(buffer, make_glyph_name(made_from[glyph], glyph, buffer)));
}

// The font's own cmap, for an sfnt font only, without private-use code
// points.
std::vector<CmapEntry> own_cmap(FT_Face face, std::vector<CmapEntry> cmap) {
  if (!FT_IS_SFNT(face)) return {};
  std::erase_if(cmap, [](const CmapEntry& entry) { return is_private_use(entry.code); });
  return cmap;
}

}  // namespace

namespace {

// Opens face `face_index` of the font and gives it to `read`, whose result
// is returned; a font that does not open is a failure of the kind found.
// `names_only`: what is read of a Type 1 font is its glyph names, so that
// FreeType's psnames module is left out (loading a glyph needs it).
template <typename Reading, typename Read>
Reading with_face(FontSource& source, long face_index, bool names_only, const Read& read) {
  const std::vector<unsigned char> head = source.head(20);
  if (const auto unpacked = declared_unpacked_size(head); unpacked && *unpacked > largest_unpacked_size(source.byte_count()))
    return FontFileFailure{.kind = FontFileFailure::Kind::UnpacksTooLarge, .declared_size = *unpacked};
  if ((declared_unpacked_size(head) || looks_like_type1(head)) && source.streamed()) {
    // FreeType reads a WOFF or Type 1 file whole in any case, and through a
    // stream it trusts the file too far: it allocates the length a PFB
    // segment header claims (4 GiB from a 7 KB file), and its WOFF reader
    // loses the stream of the unpacked font when a damaged file fails to
    // open. Such a file is given to it in memory, where every length is
    // checked against the bytes there are.
    const std::vector<unsigned char> bytes = source.all_bytes();
    if (bytes.size() != source.byte_count()) return FontFileFailure{FontFileFailure::Kind::NotAFont};
    FontSource in_memory(bytes);
    return with_face<Reading>(in_memory, face_index, names_only, read);
  }
  const Library library = open_library(names_only && looks_like_type1(head));
  if (!library) return FontFileFailure{FontFileFailure::Kind::NotAFont};
  // FreeType reads bits 16 and up of the index as a named instance of a
  // variable font; only the face number is ours to choose.
  const bool valid_index = face_index >= 0 && face_index <= 0xFFFF;
  Face face = valid_index ? open_face(library.get(), source, face_index) : nullptr;
  if (!face) {
    // Whether the file is no font, or a font without that face.
    const Face probe = open_face(library.get(), source, -1);
    if (!probe) return FontFileFailure{FontFileFailure::Kind::NotAFont};
    if (!valid_index || face_index >= probe->num_faces)
      return FontFileFailure{FontFileFailure::Kind::NoSuchFace, probe->num_faces};
    return FontFileFailure{FontFileFailure::Kind::NotAFont};
  }
  return read(face.get());
}

FontFileReading read_glyphs(FontSource& source, long face_index, NameMaking making) {
  return with_face<FontFileReading>(source, face_index, true, [making](FT_Face face) -> FontFileReading {
    FontFileGlyphs glyphs;
    glyphs.face_count = face->num_faces;
    glyphs.cff_outlines = FT_IS_SFNT(face) && has_cff_outlines(face);
    const std::size_t glyph_count = face->num_glyphs > 0 ? static_cast<std::size_t>(face->num_glyphs) : 0;
    // A Type 1 font's cmap is made up from its names: it is needed only to
    // name a glyph that has none.
    const bool cmap_needed = FT_IS_SFNT(face) || !FT_HAS_GLYPH_NAMES(face);
    std::vector<CmapEntry> cmap = cmap_needed ? walk_unicode_cmap(face, glyph_count) : std::vector<CmapEntry>{};
    read_glyph_names(face, cmap, making, glyphs);
    glyphs.cmap = own_cmap(face, std::move(cmap));
    return glyphs;
  });
}

// One pixel per font unit, where FreeType's 26.6 coordinates count 64ths
// of a unit; false for a face whose em FreeType cannot scale so. Loaded
// unhinted, TrueType points are whole units as the font has them; a CFF
// or Type 1 glyph's points FreeType rounds down to whole units (it draws
// them at one unit per pixel), so that a fractional coordinate loses up to
// a unit. Hinted, they would keep their fractions but move with the hints.
bool scale_to_font_units(FT_Face face) {
  const FT_UInt units = face->units_per_EM;
  return units > 0 && FT_Set_Pixel_Sizes(face, units, units) == 0 && face->size->metrics.x_scale == 0x400000 &&
         face->size->metrics.y_scale == 0x400000;
}

// One glyph's metrics in 64ths of a font unit, unhinted, without the
// face's transform; the box is that of the curves, which a control point
// off the curve does not widen.
GlyphMetrics glyph_metrics(FT_Face face, FT_UInt glyph) {
  constexpr FT_Int32 Unhinted = FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP | FT_LOAD_IGNORE_TRANSFORM;
  GlyphMetrics metrics;
  if (FT_Load_Glyph(face, glyph, Unhinted) != 0 || face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) return metrics;
  metrics.loaded = true;
  // The advance unrounded, from 16.16 pixels.
  metrics.advance = (face->glyph->linearHoriAdvance + 512) >> 10;
  FT_Outline& outline = face->glyph->outline;
  FT_BBox box{};
  if (outline.n_points > 0 && FT_Outline_Get_BBox(&outline, &box) == 0) {
    metrics.has_outline = true;
    metrics.x_min = box.xMin;
    metrics.y_min = box.yMin;
    metrics.x_max = box.xMax;
    metrics.y_max = box.yMax;
  }
  return metrics;
}

FontFileMetrics read_metrics(FontSource& source, long face_index) {
  return with_face<FontFileMetrics>(source, face_index, false, [](FT_Face face) -> FontFileMetrics {
    const FT_Long count = std::max<FT_Long>(face->num_glyphs, 0);
    std::vector<GlyphMetrics> metrics;
    if (!scale_to_font_units(face)) return FontFileFailure{FontFileFailure::Kind::NotAFont};
    metrics.reserve(static_cast<std::size_t>(count));
    for (FT_Long glyph = 0; glyph < count; ++glyph) metrics.push_back(glyph_metrics(face, static_cast<FT_UInt>(glyph)));
    return metrics;
  });
}

}  // namespace

FontFileReading read_font_file_glyphs(std::span<const unsigned char> bytes, long face_index) {
  FontSource source(bytes);
  return read_glyphs(source, face_index, NameMaking::Now);
}

FontFileReading read_font_file_glyphs(std::streambuf& file, std::uint64_t size, long face_index, NameMaking making) {
  FontSource source(file, size);
  return read_glyphs(source, face_index, making);
}

FontFileMetrics read_font_file_metrics(std::span<const unsigned char> bytes, long face_index) {
  FontSource source(bytes);
  return read_metrics(source, face_index);
}

FontFileMetrics read_font_file_metrics(std::streambuf& file, std::uint64_t size, long face_index) {
  FontSource source(file, size);
  return read_metrics(source, face_index);
}

}  // namespace slotwright
