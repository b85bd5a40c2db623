#include "afm/afm_reader.h"

#include <array>
#include <optional>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "catalogue/glyph_list.h"
#include "common/glyph_names.h"

namespace slotwright {
namespace {

constexpr char CtrlZ = 0x1A;

// What each byte is to a glyph name: the blank and the semicolon end it,
// and every byte that a PostScript name token cannot hold makes it unsafe.
constexpr unsigned char EndsName = 1;
constexpr unsigned char BreaksToken = 2;
constexpr auto NameByteKinds = [] {
  std::array<unsigned char, 256> kinds{};
  for (int byte = 0; byte < 256; ++byte)
    if (breaks_name_token(static_cast<unsigned char>(byte))) kinds[byte] = BreaksToken;
  kinds[' '] |= EndsName;
  kinds[';'] |= EndsName;
  return kinds;
}();

// Splits a byte stream into lines: a line ends at a line feed, a carriage
// return, or the two together (the line ends of Unix, classic Mac OS and
// DOS), and a Ctrl-Z byte ends the input. The input is read in blocks; a
// line that lies within one block and ends in a line feed alone, as nearly
// every line does, is handed out in place. Lines that cannot be character
// metrics lines are not kept beyond their first two bytes, so a huge header
// or binary noise costs no memory.
class AfmLines {
 public:
  explicit AfmLines(std::istream& input) : input(input), buffer(std::make_unique_for_overwrite<char[]>(BlockSize)) {}

  /// The next line that begins with "C ", valid until the next call; nothing
  /// at the end of the input.
  std::optional<std::string_view> next_metrics_line() {
    carry.clear();
    bool partial = false;   // carry holds the start of the current line
    bool skipping = false;  // the current line is no metrics line
    while (true) {
      if (!partial && !skipping) {
        skip_line_feed_after_carriage_return();
        // Whole lines before the next carriage return of the block.
        const char* line = buffer.get() + position;
        const char* const limit = buffer.get() + clean_end();
        while (const char* newline = static_cast<const char*>(std::memchr(line, '\n', static_cast<std::size_t>(limit - line)))) {
          const std::string_view piece(line, static_cast<std::size_t>(newline - line));
          line = newline + 1;
          if (is_metrics_line(piece)) {
            position = static_cast<std::size_t>(line - buffer.get());
            return piece;
          }
        }
        position = static_cast<std::size_t>(line - buffer.get());
      }
      // A line that ends in a carriage return or runs past the block, one
      // piece at a time.
      if (position == filled) {
        if (refill()) continue;
        // The last line counts without a line end.
        if (partial && is_metrics_line(carry)) return std::string_view(carry);
        return std::nullopt;
      }
      const std::size_t begin = position;
      const std::size_t stop = clean_end();
      const void* newline = std::memchr(buffer.get() + begin, '\n', stop - begin);
      const std::size_t end = newline ? static_cast<std::size_t>(static_cast<const char*>(newline) - buffer.get()) : stop;
      const bool line_ends = end < filled;
      position = line_ends ? end + 1 : filled;
      if (line_ends && buffer[end] == '\r') after_carriage_return = true;
      if (!skipping) {
        carry.append(buffer.get() + begin, end - begin);
        partial = true;
        if (carry.size() >= 2 && !is_metrics_line(carry)) {
          carry.clear();
          partial = false;
          skipping = true;
        }
      }
      if (line_ends) {
        if (partial && is_metrics_line(carry)) return std::string_view(carry);
        carry.clear();
        partial = skipping = false;
      }
    }
  }

 private:
  static constexpr std::size_t BlockSize = 64 * 1024;

  static bool is_metrics_line(std::string_view line) { return line.size() >= 2 && line[0] == 'C' && line[1] == ' '; }

  // A line feed right after a carriage return belongs to the same line end,
  // even when the block ended between the two.
  void skip_line_feed_after_carriage_return() {
    if (!after_carriage_return || position == filled) return;
    after_carriage_return = false;
    if (buffer[position] == '\n') ++position;
  }

  // The position of the next carriage return of the block at or after the
  // current position, or the end of the block; found again only when
  // passed, since the block is read in order.
  std::size_t clean_end() {
    if (next_carriage_return < position) {
      const void* found = std::memchr(buffer.get() + position, '\r', filled - position);
      next_carriage_return = found ? static_cast<std::size_t>(static_cast<const char*>(found) - buffer.get()) : filled;
    }
    return next_carriage_return;
  }

  bool refill() {
    if (ended) return false;
    const std::streamsize got = input.rdbuf() ? input.rdbuf()->sgetn(buffer.get(), BlockSize) : 0;
    position = 0;
    filled = got > 0 ? static_cast<std::size_t>(got) : 0;
    // A Ctrl-Z is the end of the input: nothing after it is read.
    if (const void* mark = std::memchr(buffer.get(), CtrlZ, filled)) {
      filled = static_cast<std::size_t>(static_cast<const char*>(mark) - buffer.get());
      ended = true;
    }
    if (got <= 0) ended = true;
    const void* cr = std::memchr(buffer.get(), '\r', filled);
    next_carriage_return = cr ? static_cast<std::size_t>(static_cast<const char*>(cr) - buffer.get()) : filled;
    return filled > 0;
  }

  std::istream& input;
  std::unique_ptr<char[]> buffer;
  std::string carry;  // a line that spans blocks
  std::size_t position = 0;
  std::size_t filled = 0;
  std::size_t next_carriage_return = 0;
  bool after_carriage_return = false;
  bool ended = false;
};

// A glyph name cut out of a metrics line, and whether it is one PostScript
// name token, found in the same pass over its bytes.
struct CutName {
  std::string_view name;
  bool safe;
  std::uint32_t hash;  // its GlyphNameHash
};

std::optional<CutName> cut_glyph_name(std::string_view line) {
  const char* const begin = line.data();
  const char* const end = begin + line.size();
  // The first "N ": each N in turn, until one is followed by a blank.
  const char* key = begin;
  while (true) {
    key = static_cast<const char*>(std::memchr(key, 'N', static_cast<std::size_t>(end - key)));
    if (!key || key + 1 == end) return std::nullopt;
    if (key[1] == ' ') break;
    ++key;
  }
  const char* start = key + 2;
  while (start != end && *start == ' ') ++start;
  // "N " followed only by blanks: no character where a name could start.
  if (start == end) return std::nullopt;
  const char* stop = start;
  unsigned char kinds = 0;
  std::uint32_t hash = GlyphNameHash::Start;
  for (; stop != end; ++stop) {
    const auto byte = static_cast<unsigned char>(*stop);
    const unsigned char kind = NameByteKinds[byte];
    if (kind & EndsName) break;
    kinds |= kind;
    hash = GlyphNameHash::step(hash, byte);
  }
  const std::size_t length = static_cast<std::size_t>(stop - start);
  return CutName{std::string_view(start, length), (kinds & BreaksToken) == 0 && length <= LongestSafeName, hash};
}

}  // namespace

Font read_afm_font(std::istream& input) {
  Font font;
  AfmLines lines(input);
  while (const auto line = lines.next_metrics_line()) {
    const auto cut = cut_glyph_name(*line);
    if (!cut) continue;
    font.add_glyph(cut->name, code_served_by(cut->name, cut->hash, cut->safe));
  }
  return font;
}

}  // namespace slotwright
