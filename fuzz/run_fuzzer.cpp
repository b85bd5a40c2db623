// libFuzzer target: one whole run of the program in memory per input.
//
// The first byte chooses the command line, the rest is the AFM file:
//   bits 1..5 (byte >> 1 & 31), taken modulo the number of directory rows
//             plus 3: a directory row "-n" with that row, then "-d",
//             "-n T1 -d" and "-d OT" (dump runs named OT1, OT2, ... that are
//             directory names, some of them seven-bit);
//   bit 0:    "-p" as well;
//   bits 6..7: 0 plain, 1 the encoding name in lower case, 2 the first file
//             opened for writing cannot be opened, 3 every output fails after
//             WriteLimit bytes (a full disk).
// Besides the sanitizers, every run is checked against what the program
// promises: the status and its one-line message, the exact dump files
// (against a plain reading of the AFM bytes written here), the form of every
// encoding file and proof, and that no glyph name that is not a single
// PostScript name token reaches any output. The values behind the bytes are
// checked too: the font read from the bytes, and the source every slot of
// the encoding vector records.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

#include "afm/afm_reader.h"
#include "catalogue/encoding_directory.h"
#include "driver/driver.h"
#include "fuzz/fuzz_support.h"
#include "driver/run.h"
#include "encoding/encoding_builder.h"
#include "encoding/encoding_writer.h"

namespace {

using slotwright::FileSystem;
using slotwright::OutputFile;

constexpr std::size_t WriteLimit = 1000;
constexpr const char* AfmName = "Fuzz";

using slotwright::fuzzing::check;
using slotwright::fuzzing::fail;
using slotwright::fuzzing::is_name_token;
using slotwright::fuzzing::MemoryInput;

// Collects a file's bytes and puts them in place only when committed, as
// the real outputs do; with a limit, refuses (and remembers refusing) the
// bytes that would grow it past the limit.
class MemoryOutput : public OutputFile {
 public:
  MemoryOutput(std::string& target, bool& refused, std::size_t limit) : target(target), refused(refused), limit(limit) {}

  bool write(std::string_view bytes) override {
    const std::size_t room = limit - std::min(limit, pending.size());
    const std::size_t taken = std::min(room, bytes.size());
    if (taken < bytes.size()) refused = true;
    pending.append(bytes.substr(0, taken));
    return !refused;
  }
  bool commit() override {
    if (refused) return false;
    target = pending;
    return true;
  }

 private:
  std::string pending;
  std::string& target;
  bool& refused;
  std::size_t limit;
};

class MemoryFiles : public FileSystem {
 public:
  MemoryFiles(const std::uint8_t* data, std::size_t size) : data(data), size(size) {}

  std::unique_ptr<std::istream> open_for_reading(const std::string& name) override {
    if (name != std::string(AfmName) + ".afm") return nullptr;
    input = std::make_unique<MemoryInput>(data, size);
    return std::make_unique<std::istream>(input.get());
  }

  bool is_file(const std::string& name) override { return name == std::string(AfmName) + ".afm"; }

  std::unique_ptr<OutputFile> create_output(const std::string& name) override {
    opened.push_back(name);
    if (fail_first_open && opened.size() == 1) return nullptr;
    bool& file_refused = refused[name];
    file_refused = false;
    return std::make_unique<MemoryOutput>(committed[name], file_refused, write_limit);
  }

  // The files put in place: those whose outputs were committed.
  std::map<std::string, std::string> files_in_place() const {
    std::map<std::string, std::string> in_place;
    for (const auto& [name, bytes] : committed)
      if (!refused.at(name)) in_place[name] = bytes;
    return in_place;
  }

  bool fail_first_open = false;
  std::size_t write_limit = static_cast<std::size_t>(-1);
  std::vector<std::string> opened;
  std::map<std::string, std::string> committed;
  std::map<std::string, bool> refused;  // a write to the file was refused

 private:
  const std::uint8_t* data;
  std::size_t size;
  std::unique_ptr<MemoryInput> input;
};

// The glyph names of the AFM bytes in file order, read the plain way: a
// Ctrl-Z ends the input, lines end at line feeds, carriage returns or both, and each line that begins with "C " and holds "N " followed by a
// non-blank names the glyph up to the next blank or semicolon.
std::vector<std::string> reference_glyph_names(std::string_view bytes) {
  std::string text;
  const std::string_view input = bytes.substr(0, bytes.find('\x1A'));
  // CR LF, CR and LF all end a line.
  for (std::size_t i = 0; i < input.size(); ++i) {
    if (input[i] == '\r' && i + 1 < input.size() && input[i + 1] == '\n') continue;
    text.push_back(input[i] == '\r' ? '\n' : input[i]);
  }
  std::vector<std::string> names;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string_view line(text.data() + start, end - start);
    start = end + 1;
    if (line.size() < 2 || line[0] != 'C' || line[1] != ' ') continue;
    const std::size_t key = line.find("N ");
    if (key == std::string_view::npos) continue;
    std::size_t first = key + 2;
    while (first < line.size() && line[first] == ' ') ++first;
    if (first == line.size()) continue;
    std::size_t last = first;
    while (last < line.size() && line[last] != ' ' && line[last] != ';') ++last;
    names.emplace_back(line.substr(first, last - first));
  }
  return names;
}

std::vector<std::string> split_lines(const std::string& text, const std::string& file) {
  check(text.empty() || text.back() == '\n', file + ": last line without a line end");
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// No byte of an output is a control byte other than the line feed, nor 0x7F:
// the only names written come from the font, and only name tokens do.
void check_plain_text(const std::string& text, const std::string& file) {
  for (unsigned char byte : text)
    check(byte == '\n' || (byte >= 0x20 && byte != 0x7F), file + ": control byte in output");
}

bool is_seven_bit(std::string_view name) { return slotwright::is_seven_bit_encoding(name); }

// A named encoding file: ligature lines, header, 256 slots, closing line;
// every name a name token of the font.
void check_named_encoding(const std::string& text, const std::string& file, const std::string& encoding,
                          bool ligatures_allowed, const std::set<std::string>& font) {
  check_plain_text(text, file);
  const auto lines = split_lines(text, file);
  std::size_t i = 0;
  auto font_token = [&](std::string_view name) { return !name.empty() && is_name_token(name) && font.count(std::string(name)); };
  // The end of a word is declared once, first, and only for LGR's rules.
  const bool greek = encoding == "LGR";
  bool boundary_declared = false;
  if (i < lines.size() && lines[i] == "% LIGKERN || = 253 ;") {
    check(ligatures_allowed && greek, file + ": boundary line outside an LGR file");
    boundary_declared = true;
    ++i;
  }
  std::size_t rules = 0;
  while (i < lines.size() && lines[i].starts_with("% LIGKERN ")) {
    check(ligatures_allowed, file + ": ligature line in a file with -d");
    std::istringstream words(lines[i].substr(10));
    std::string first, second, arrow, result, end, extra;
    words >> first >> second >> arrow >> result >> end;
    const bool known_arrow = arrow == "=:" || (greek && arrow == "=:|");
    check(known_arrow && end == ";" && !(words >> extra), file + ": malformed ligature line");
    const bool boundary = second == "||" && boundary_declared;
    check(font_token(first) && (boundary || font_token(second)) && font_token(result),
          file + ": ligature names a non-font glyph");
    check(lines[i] == "% LIGKERN " + first + " " + second + " " + arrow + " " + result + " ;",
          file + ": ligature line spacing");
    ++i;
    ++rules;
  }
  const std::size_t known_rules =
      slotwright::ligature_rules().size() + (greek ? slotwright::greek_ligature_rules().size() : 0);
  check(rules <= known_rules, file + ": more ligature lines than rules");
  check(lines.size() == i + 258, file + ": wrong number of lines");
  check(lines[i] == "/" + std::string(AfmName) + encoding + " [", file + ": header line");
  for (std::size_t slot = 0; slot < 256; ++slot) {
    const std::string& line = lines[i + 1 + slot];
    check(line.size() > 1 && line[0] == '/', file + ": slot line without a name");
    const std::string name = line.substr(1);
    check(name == ".notdef" || font_token(name), file + ": slot holds no name token of the font");
    if (slot >= 128 && is_seven_bit(encoding)) check(name == ".notdef", file + ": seven-bit encoding fills slot >= 128");
  }
  check(lines.back() == "] def", file + ": closing line");
}

std::size_t proof_table_lines(bool seven_bit) { return 3 + 7 + 2 * (seven_bit ? 8 : 16) + 1; }

void check_proof(const std::string& text, const std::string& file, std::size_t expected_lines) {
  check_plain_text(text, file);
  slotwright::fuzzing::check_proof_reads_as_written(text, file);
  const auto lines = split_lines(text, file);
  check(lines.size() == expected_lines, file + ": wrong number of lines");
  check(lines.front() == R"(\pdfminorversion=5\pdfobjcompresslevel=1)", file + ": preamble");
  check(lines.back() == R"(\bye)", file + ": last line");
}

struct Choice;
void check_vector(std::string_view afm_bytes, const Choice& choice, const std::string& written);

struct Choice {
  std::vector<std::string> args;
  std::string encoding;  // upper-cased directory name, or empty
  bool dump = false;
  bool proof = false;
  std::string dump_prefix;  // as given on the command line
  int failure = 0;          // 0 none, 2 first open fails, 3 writes fail
};

Choice choose(std::uint8_t byte) {
  Choice choice;
  const auto directory = slotwright::encoding_directory();
  const std::size_t rows = directory.size();
  const std::size_t kind = ((byte >> 1) & 31) % (rows + 3);
  const unsigned variant = byte >> 6;
  choice.proof = byte & 1;
  choice.failure = variant >= 2 ? static_cast<int>(variant) : 0;
  choice.args.push_back(std::string(AfmName) + ".afm");
  if (kind < rows || kind == rows + 1) {
    choice.encoding = kind == rows + 1 ? "T1" : std::string(directory[kind].name);
    std::string typed = choice.encoding;
    if (variant == 1)
      for (char& c : typed) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    choice.args.insert(choice.args.end(), {"-n", typed});
  }
  if (kind >= rows) {
    choice.dump = true;
    choice.args.push_back("-d");
    if (kind == rows + 2) {
      choice.dump_prefix = "OT";
      choice.args.push_back(choice.dump_prefix);
    }
  }
  if (choice.proof) choice.args.push_back("-p");
  return choice;
}

// The values behind a named run: the font read from the bytes holds the
// glyphs in file order, every slot's recorded source agrees with the font,
// and the vector's bytes are the file the run wrote.
void check_vector(std::string_view afm_bytes, const Choice& choice, const std::string& written) {
  using slotwright::SlotSource;
  std::istringstream input{std::string(afm_bytes)};
  const slotwright::Font font = slotwright::read_afm_font(input);
  const auto reference = reference_glyph_names(afm_bytes);
  check(std::equal(font.glyphs().begin(), font.glyphs().end(), reference.begin(), reference.end()),
        "font glyphs differ from the file's glyph names");
  const auto* row = slotwright::find_encoding(choice.encoding);
  check(row != nullptr, "no directory row for " + choice.encoding);
  slotwright::EncodingVector vector = slotwright::build_encoding_vector(font, *row->table, {.ligature_set = row->ligatures});
  for (std::size_t i = 0; i < 256; ++i) {
    const slotwright::Slot& slot = vector.slots[i];
    const std::string where = choice.encoding + " slot " + std::to_string(i);
    check(slot.asked == (*row->table)[i], where + ": asked is not the table's code point");
    const slotwright::GlyphName* own = font.glyph_for(slot.asked);
    switch (slot.source) {
      case SlotSource::EmptyInTable: check(slot.asked == 0 && !slot.has_glyph(), where + ": empty slot"); break;
      case SlotSource::OwnGlyph: check(slot.asked != 0 && own && *own == slot.glyph, where + ": own glyph"); break;
      case SlotSource::Lookalike:
        check(!own && slot.code != slot.asked && font.glyph_for(slot.code) && *font.glyph_for(slot.code) == slot.glyph,
              where + ": look-alike");
        break;
      case SlotSource::Missing: check(!own && !slot.has_glyph() && slot.code == slot.asked, where + ": missing"); break;
      default: fail(where + ": dump source in a named vector");
    }
    if (row->seven_bit && i >= 128) check(slot.source == SlotSource::EmptyInTable, where + ": seven-bit slot filled");
  }
  if (choice.dump) vector.ligatures.clear();
  check(slotwright::encoding_file_text(vector, std::string(AfmName) + choice.encoding) == written,
        "the vector's bytes differ from the file written");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const Choice choice = choose(data[0]);
  MemoryFiles files(data + 1, size - 1);
  files.fail_first_open = choice.failure == 2;
  if (choice.failure == 3) files.write_limit = WriteLimit;
  std::ostringstream out, err;
  const int status = slotwright::run_program(choice.args, out, err, files);
  check(out.str().empty(), "output on standard output");

  const std::string afm(AfmName);
  const std::string_view afm_bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::vector<std::string> glyphs = reference_glyph_names(afm_bytes);
  if (std::all_of(glyphs.begin(), glyphs.end(), [](const std::string& g) { return g.empty(); })) {
    // No glyph name: no font, and nothing is written.
    check(status == 18, "status " + std::to_string(status) + " of a file without glyph names");
    check(err.str().starts_with(afm + ".afm holds no glyph names\n"), "message of a file without glyph names");
    check(files.opened.empty(), "a file without glyph names opened an output");
    return 0;
  }
  if (choice.failure == 2) {
    // The first file's status and message, and its reason on a second line.
    check(!files.opened.empty(), "a run on a font opened no output");
    const std::string& name = files.opened.front();
    const int expected = name.ends_with(".enc") ? 1 : name.ends_with("-dump.tex") ? 14 : 4;
    check(status == expected, "status after an output that cannot be opened");
    const std::string message = err.str();
    check(message.starts_with(name + " cannot be opened\n") && std::count(message.begin(), message.end(), '\n') == 2,
          "message after an output that cannot be opened");
    check(files.opened.size() == 1, "run went on after an output that cannot be opened");
    return 0;
  }
  if (choice.failure == 3) {
    // The first file that outgrew the limit ends the run with its status.
    const std::string& last = files.opened.empty() ? std::string() : files.opened.back();
    const bool overflowed =
        std::any_of(files.refused.begin(), files.refused.end(), [](const auto& f) { return f.second; });
    if (!overflowed) {
      check(status == 0 && err.str().empty(), "a run that wrote little failed");
      return 0;
    }
    check(status == 1 || status == 4 || status == 14, "status 0 or a wrong status after a failed write");
    const std::string& message = err.str();
    check(message.ends_with(" cannot be written\n") && std::count(message.begin(), message.end(), '\n') == 1,
          "no one-line message after a failed write");
    const std::string name = message.substr(0, message.size() - std::string(" cannot be written\n").size());
    check(files.refused.count(name) && files.refused[name], "the failed file is not the one named");
    check(!files.files_in_place().count(name), "a file that failed to be written was put in place");
    const int expected = name.ends_with(".enc") ? 1 : name.ends_with("-dump.tex") ? 14 : 4;
    check(status == expected, "status of a failed write is not that of its file");
    // In dump mode the proof stays open while encoding files come and go,
    // so the failed one is the full proof or the last file opened.
    check(name == last || name.ends_with("-dump.tex"), "the run went on after a failed write");
    return 0;
  }

  check(status == 0, "status " + std::to_string(status) + " of a run on a readable font");
  check(err.str().empty(), "message of a run on a readable font");

  const std::set<std::string> font(glyphs.begin(), glyphs.end());
  auto written = files.files_in_place();
  std::size_t expected_files = 0;

  if (!choice.encoding.empty()) {
    std::string typed = choice.args[2];
    const std::string enc_file = afm + "-" + typed + ".enc";
    check(written.count(enc_file), "no encoding file " + enc_file);
    check_named_encoding(written[enc_file], enc_file, choice.encoding, !choice.dump, font);
    check_vector(afm_bytes, choice, written[enc_file]);
    ++expected_files;
    if (choice.proof) {
      const std::string tex = afm + "-" + typed + ".tex";
      check(written.count(tex), "no proof " + tex);
      check_proof(written[tex], tex, 11 + proof_table_lines(is_seven_bit(choice.encoding)) + 1);
      ++expected_files;
    }
  }

  if (choice.dump) {
    const std::string prefix = choice.dump_prefix.empty() ? slotwright::default_dump_prefix(afm) : choice.dump_prefix;
    const std::size_t runs = (glyphs.size() + 255) / 256;
    std::size_t proof_lines = 11 + 1;
    for (std::size_t run = 0; run < runs; ++run) {
      const std::string run_name = prefix + std::to_string(run);
      const std::string file = afm + "-" + run_name + ".enc";
      check(written.count(file), "no dump file " + file);
      std::string expected = "/" + afm + run_name + " [\n";
      for (std::size_t slot = 0; slot < 256; ++slot) {
        const std::size_t k = 256 * run + slot;
        expected += k < glyphs.size() && is_name_token(glyphs[k]) ? "/" + glyphs[k] + "\n" : "/.notdef\n";
      }
      expected += "] def\n";
      check(written[file] == expected, file + " differs from the font's glyphs in file order");
      ++expected_files;
      proof_lines += proof_table_lines(false) + 1;
    }
    if (choice.proof) {
      const std::string tex = afm + "-" + prefix + "-dump.tex";
      check(written.count(tex), "no dump proof " + tex);
      check_proof(written[tex], tex, proof_lines);
      ++expected_files;
    }
  }
  check(written.size() == expected_files, "unexpected files written");
  return 0;
}
