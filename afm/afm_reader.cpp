#include "afm/afm_reader.h"

#include <array>
#include <string>

#include "common/glyph_names.h"

namespace slotwright {
namespace {

constexpr char CtrlZ = 0x1A;

// Splits a byte stream into lines the way a text stream of the old DOS
// hosts reads them: a line ends at a line feed, every carriage return is
// dropped wherever it stands, and a Ctrl-Z byte ends the input. Lines that
// cannot be character metrics lines are not kept beyond their first two
// bytes, so a huge header or binary noise costs no memory.
class AfmLines {
 public:
  explicit AfmLines(std::istream& input) : input(input) {}

  /// The next line that begins with "C ", or false at the end of the input.
  bool next_metrics_line(std::string& line) {
    line.clear();
    bool skipping = false;
    while (true) {
      if (position == filled && !refill()) return !skipping && is_metrics_line(line);
      const char byte = buffer[position++];
      if (byte == CtrlZ) {
        ended = true;
        position = filled = 0;
        return !skipping && is_metrics_line(line);
      }
      if (byte == '\r') continue;
      if (byte == '\n') {
        if (!skipping && is_metrics_line(line)) return true;
        line.clear();
        skipping = false;
      } else if (!skipping) {
        line.push_back(byte);
        if (line.size() == 2 && !is_metrics_line(line)) skipping = true;
      }
    }
  }

 private:
  static bool is_metrics_line(const std::string& line) { return line.size() >= 2 && line[0] == 'C' && line[1] == ' '; }

  bool refill() {
    if (ended) return false;
    const std::streamsize got = input.rdbuf() ? input.rdbuf()->sgetn(buffer.data(), buffer.size()) : 0;
    position = 0;
    filled = got > 0 ? static_cast<std::size_t>(got) : 0;
    if (filled == 0) ended = true;
    return filled > 0;
  }

  std::istream& input;
  std::array<char, 64 * 1024> buffer{};
  std::size_t position = 0;
  std::size_t filled = 0;
  bool ended = false;
};

// The code point a glyph name serves: a listed name its first row's code
// point, otherwise the digits of a hexadecimal form. Names that could not
// stand in an encoding file as one PostScript name serve nothing.
std::optional<CodePoint> resolve_glyph_name(const RunState& state, GlyphName name) {
  if (!is_safe_glyph_name(name)) return std::nullopt;
  if (auto code = state.codes_by_name.first_code(name)) return code;
  return hexadecimal_form_code(name);
}

}  // namespace

std::optional<std::string_view> glyph_name_of_line(std::string_view line) {
  const std::size_t key = line.find("N ");
  if (key == std::string_view::npos) return std::nullopt;
  const std::size_t start = line.find_first_not_of(' ', key + 2);
  // "N " followed only by blanks: no character where a name could start.
  if (start == std::string_view::npos) return std::nullopt;
  const std::size_t end = line.find_first_of(" ;", start);
  return line.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
}

void read_afm_glyphs(RunState& state) {
  // codes_by_name and equivalents_by_code are compiled-in indexes; they are
  // complete before the first line is read.
  state.enc_lines[257] = "] def";
  AfmLines lines(*state.afm_input);
  std::string line;
  while (lines.next_metrics_line(line)) {
    const auto name = glyph_name_of_line(line);
    if (!name) continue;
    const GlyphName stored = state.glyph_names.add(*name);
    if (auto code = resolve_glyph_name(state, stored)) state.glyph_by_code.set(*code, stored);
    state.font_glyphs.push_back(stored);
  }
  state.glyph_by_code.finish();
}

}  // namespace slotwright
