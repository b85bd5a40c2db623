// Font files as input: a font name that ends in a font file's suffix and
// names a file that opens is read with the font-file reader instead of as
// an AFM name, and stands for the font without its suffix from then on.

#include <algorithm>
#include <cerrno>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <ios>
#include <optional>
#include <memory>
#include <span>
#include <string_view>
#include <variant>
#include <vector>

#include "catalogue/glyph_list.h"
#include "common/glyph_names.h"
#include "coverage/glyph_metrics_report.h"
#include "driver/driver.h"
#include "driver/messages.h"
#include "fontfile/font_file_reader.h"

namespace slotwright {
namespace {

constexpr std::string_view FontFileSuffixes[] = {".otf", ".ttf", ".ttc", ".otc", ".pfb",
                                                 ".pfa", ".t1",  ".woff", ".woff2"};

bool ends_with_in_any_case(std::string_view text, std::string_view suffix) {
  if (text.size() < suffix.size()) return false;
  const auto lower = [](char c) { return std::tolower(static_cast<unsigned char>(c)); };
  return std::equal(suffix.begin(), suffix.end(), text.end() - static_cast<std::ptrdiff_t>(suffix.size()),
                    [&](char a, char b) { return lower(a) == lower(b); });
}

// A font file named on the command line: "Font.ttc:2" is face 2 of Font.ttc.
struct FontFileName {
  std::string file;             ///< the file name, the face number removed
  std::string base;             ///< the file name without its suffix
  std::string suffix;           ///< the suffix as typed, without its dot
  long face = 0;
  std::string face_text = "0";  ///< the face number as typed
};

// The face number after the last colon. A number too large for any face
// stays too large, so that it is reported as a face the file lacks.
std::optional<long> face_number(std::string_view digits) {
  constexpr long TooLargeForAnyFace = 1L << 40;
  if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  long face = 0;
  for (char c : digits) face = std::min(face * 10 + (c - '0'), TooLargeForAnyFace);
  return face;
}

std::optional<FontFileName> font_file_name(const std::string& name) {
  FontFileName font{name, {}, {}};
  if (const std::size_t colon = name.rfind(':'); colon != std::string::npos) {
    if (const auto face = face_number(std::string_view(name).substr(colon + 1))) {
      font.file = name.substr(0, colon);
      font.face = *face;
      font.face_text = name.substr(colon + 1);
    }
  }
  for (std::string_view suffix : FontFileSuffixes) {
    // The name must hold more than the suffix: ".ttf" alone is no font name.
    if (font.file.size() > suffix.size() && ends_with_in_any_case(font.file, suffix)) {
      font.base = font.file.substr(0, font.file.size() - suffix.size());
      font.suffix = font.file.substr(font.base.size() + 1);
      return font;
    }
  }
  return std::nullopt;
}

// The bytes of a whole file, read without first clearing the memory they
// go to: clearing and copying a large font cost more than FreeType's
// opening of it.
struct FileBytes {
  std::unique_ptr<unsigned char[]> data;
  std::size_t size = 0;
  std::span<const unsigned char> span() const { return {data.get(), size}; }
};

// Appends the rest of the stream to `bytes`, in blocks that double.
void read_to_end(std::streambuf& input, FileBytes& bytes, std::size_t capacity) {
  while (true) {
    if (bytes.size == capacity) {
      capacity = std::max<std::size_t>(2 * capacity, 64 * 1024);
      auto larger = std::make_unique_for_overwrite<unsigned char[]>(capacity);
      if (bytes.size > 0) std::memcpy(larger.get(), bytes.data.get(), bytes.size);
      bytes.data = std::move(larger);
    }
    const std::streamsize got = input.sgetn(reinterpret_cast<char*>(bytes.data.get() + bytes.size),
                                            static_cast<std::streamsize>(capacity - bytes.size));
    if (got <= 0) return;
    bytes.size += static_cast<std::size_t>(got);
  }
}

// The size of a stream that can seek, left at its start; nothing for one
// that cannot.
std::optional<std::uint64_t> stream_size(std::streambuf& buffer) {
  const auto end = buffer.pubseekoff(0, std::ios::end, std::ios::in);
  if (end == std::streampos(-1) || buffer.pubseekoff(0, std::ios::beg, std::ios::in) != std::streampos(0))
    return std::nullopt;
  return static_cast<std::uint64_t>(std::streamoff(end));
}

// The glyphs of the file, or nothing when it does not open. FreeType reads
// the bytes it needs from the file itself; only a stream that cannot seek
// is read whole first.
std::optional<FontFileReading> read_glyphs(RunContext& run, const FontFileName& font) {
  if (!run.files.is_file(font.file)) return std::nullopt;
  auto input = run.files.open_for_reading(font.file);
  if (!input || !input->rdbuf()) return std::nullopt;
  std::streambuf& buffer = *input->rdbuf();
  if (const auto size = stream_size(buffer))
    return read_font_file_glyphs(buffer, *size, font.face, NameMaking::Deferred);
  FileBytes bytes;
  read_to_end(buffer, bytes, 0);
  return read_font_file_glyphs(bytes.span(), font.face);
}

// The metrics of every glyph of the file, read as read_glyphs reads it.
std::optional<FontFileMetrics> read_metrics(RunContext& run, const std::string& file, long face) {
  auto input = run.files.open_for_reading(file);
  if (!input || !input->rdbuf()) return std::nullopt;
  std::streambuf& buffer = *input->rdbuf();
  if (const auto size = stream_size(buffer)) return read_font_file_metrics(buffer, *size, face);
  FileBytes bytes;
  read_to_end(buffer, bytes, 0);
  return read_font_file_metrics(bytes.span(), face);
}

[[noreturn]] void report_unreadable_font(RunContext& run, const FontFileName& font, const FontFileFailure& failure) {
  if (failure.kind == FontFileFailure::Kind::NoReader)
    report_message_and_exit(run, Status::NotAFontFile, font.file + " cannot be read: this slotwright has no FreeType",
                            "Build it with FreeType (Debian: libfreetype-dev), or give the font's AFM file.");
  if (failure.kind == FontFileFailure::Kind::UnpacksTooLarge)
    report_message_and_exit(run, Status::FontUnpacksTooLarge,
                            font.file + " would unpack to " + std::to_string(failure.declared_size) +
                                " bytes, more than 256 MiB or 100 times its size: it is not read");
  if (failure.kind == FontFileFailure::Kind::NotAFont)
    report_message_and_exit(run, Status::NotAFontFile, font.file + " is not a font file",
                            "FreeType cannot read it as an OpenType, TrueType, Type 1 or WOFF font.");
  const std::string faces = failure.face_count == 1 ? "It has one face, 0"
                                                   : "Its faces are 0 to " + std::to_string(failure.face_count - 1);
  report_message_and_exit(run, Status::NotAFontFile, font.file + " has no face " + font.face_text,
                          faces + "; " + font.file + ":N reads face N.");
}

// Every name is derived from the font's name without its suffix from now
// on. The proof names the font file itself; pdfTeX cannot embed CFF-based
// OpenType, so for that it names the Type 1 font that cfftot1 makes of it.
Font finish_font_file(RunContext& run, const FontFileName& name, bool cff_outlines, Font font) {
  run.options.afm_name = name.base;
  run.font_file = name.file;
  run.font_face = name.face;
  run.font_file_extension = cff_outlines ? "pfb" : name.suffix;
  return font;
}

}  // namespace

std::optional<Font> read_font_file(RunContext& run) {
  const auto name = font_file_name(run.options.afm_name);
  if (!name) return std::nullopt;
  auto reading = read_glyphs(run, *name);
  if (!reading) return std::nullopt;
  if (const auto* failure = std::get_if<FontFileFailure>(&*reading)) report_unreadable_font(run, *name, *failure);
  const bool cff_outlines = std::get<FontFileGlyphs>(*reading).cff_outlines;
  // The glyphs, as the AFM reader gives those of an AFM file's lines; then
  // the font's own cmap decides every code point it maps. A glyph whose name
  // cannot stand in an encoding file serves nothing, by its cmap either.
  // A name the reader made from the cmap says nothing of its own.
  auto& glyphs = std::get<FontFileGlyphs>(*reading);
  Font font;
  if (!glyphs.made_from.empty()) {
    // No glyph has a name of its own: the cmap alone serves, and the names
    // are made as they are asked for.
    font.add_unnamed_glyphs(std::move(glyphs.made_from), &make_glyph_name);
    for (const CmapEntry& entry : glyphs.cmap) font.serve(entry.code, entry.glyph);
    return finish_font_file(run, *name, cff_outlines, std::move(font));
  }
  font.add_glyphs(std::move(glyphs.names));
  const auto names = font.glyphs();
  std::vector<bool> usable(names.size(), true);
  for (std::size_t glyph = 0; glyph < names.size(); ++glyph) {
    if (!glyphs.own_names[glyph]) continue;
    usable[glyph] = is_safe_glyph_name(names[glyph]);
    if (const auto code = code_served_by(names[glyph], GlyphNameHash::of(names[glyph]), usable[glyph]))
      font.serve(*code, glyph);
  }
  for (const CmapEntry& entry : glyphs.cmap)
    if (usable[entry.glyph]) font.serve(entry.code, entry.glyph);
  return finish_font_file(run, *name, cff_outlines, std::move(font));
}

void run_glyph_metrics(RunContext& run, const Font& font) {
  if (run.font_file.empty())
    report_and_exit(run, Status::GlyphMetricsNeedFontFile,
                    "An AFM file states its metrics itself; give the font file (.otf .ttf .pfb .pfa .t1 ...).");
  auto name = font_file_name(run.font_file);
  if (!name) report_and_exit(run, Status::GlyphMetricsNeedFontFile);
  name->face = run.font_face;
  name->face_text = std::to_string(run.font_face);
  auto reading = read_metrics(run, run.font_file, run.font_face);
  // The file was read a moment ago: one that no longer opens or reads is
  // reported as for the first reading.
  if (!reading) report_and_exit(run, Status::AfmNotFound, open_failure_reason(run.font_file, errno ? errno : EIO));
  if (const auto* failure = std::get_if<FontFileFailure>(&*reading)) report_unreadable_font(run, *name, *failure);
  run.standard_output << glyph_metrics_tsv(font.glyphs(), std::get<std::vector<GlyphMetrics>>(*reading));
  run.standard_output.flush();
}

}  // namespace slotwright
