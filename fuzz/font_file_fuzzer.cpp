// libFuzzer target: one whole run of the program in memory on a font file.
//
// The first byte chooses the command line, the rest is the font file:
//   bits 0..2: the file's suffix: .ttf .otf .ttc .pfb .woff .woff2 .t1 .OTF;
//   bits 3..4: the face: none given, ":0", ":1", ":2";
//   bits 5..7: "-n T1 -p", "-n t2a", "-n LGR -p pfa", "-n OT1", "-d -p",
//              "-n TS1 -d", "-d X", "-n KOI8-R -p".
// Besides the sanitizers, every run is checked against a reading of the
// same bytes with the font-file reader: the status and its message, the
// exact dump files, the form of every encoding file, and the font file the
// proof names.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <sstream>
#include <streambuf>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "driver/driver.h"
#include "fuzz/fuzz_support.h"
#include "driver/run.h"
#include "fontfile/font_file_reader.h"

namespace {

using slotwright::FileSystem;
using slotwright::OutputFile;

constexpr const char* FontName = "Fuzz";
// Indexed by the low three bits of the first byte, so the table must keep eight entries. The
// proof's map line repeats the suffix as spelled here, upper case included.
constexpr const char* Suffixes[] = {"ttf", "otf", "ttc", "pfb", "woff", "woff2", "t1", "OTF"};
// Four entries for two bits; the run below takes the face number from the single digit after the
// colon.
constexpr const char* Faces[] = {"", ":0", ":1", ":2"};

// Arguments that follow the font file, and beside them what they should produce. The checks go by
// the other fields and not by parsing the arguments, so both must be changed together.
struct Command {
  std::vector<std::string> args;
  // File names keep this spelling while the header line has it in upper case: "t2a" gives
  // Fuzz-t2a.enc with the header "/FuzzT2A [".
  std::string encoding;  ///< as typed, empty for none
  bool dump;
  bool proof;
  std::string extension;  ///< the -p value, empty for none
};

const Command Commands[] = {
    {{"-n", "T1", "-p"}, "T1", false, true, ""},
    {{"-n", "t2a"}, "t2a", false, false, ""},
    {{"-n", "LGR", "-p", "pfa"}, "LGR", false, true, "pfa"},
    {{"-n", "OT1"}, "OT1", false, false, ""},
    {{"-d", "-p"}, "", true, true, ""},
    {{"-n", "TS1", "-d"}, "TS1", true, false, ""},
    {{"-d", "X"}, "", true, false, ""},
    {{"-n", "KOI8-R", "-p"}, "KOI8-R", false, true, ""},
};

using slotwright::fuzzing::check;
using slotwright::fuzzing::fail;
using slotwright::fuzzing::is_name_token;
using slotwright::fuzzing::MemoryInput;

// Collects a file's bytes and puts them in place when committed.
class MemoryOutput : public OutputFile {
 public:
  explicit MemoryOutput(std::string& target) : target(target) {}
  bool write(std::string_view bytes) override {
    pending.append(bytes);
    return true;
  }
  // The target stays untouched until here, so an output dropped without a commit leaves no bytes
  // behind.
  bool commit() override {
    target = pending;
    return true;
  }

 private:
  std::string pending;
  std::string& target;
};

// A file system with one readable file, whose bytes are borrowed and must outlive it, and a map
// that takes the outputs.
class MemoryFiles : public FileSystem {
 public:
  MemoryFiles(std::string name, const std::uint8_t* data, std::size_t size) : name(std::move(name)), data(data), size(size) {}

  std::unique_ptr<std::istream> open_for_reading(const std::string& wanted) override {
    if (wanted != name) return nullptr;
    // The stream does not own its buffer, so the buffer is kept in a member. Opening the file
    // again replaces it, and a stream from the earlier opening must no longer be in use.
    input = std::make_unique<MemoryInput>(data, size);
    return std::make_unique<std::istream>(input.get());
  }

  bool is_file(const std::string& wanted) override { return wanted == name; }

  std::unique_ptr<OutputFile> create_output(const std::string& file) override {
    // The map entry appears on opening, not on commit, so an output opened and then abandoned
    // still counts as an empty file in the checks. Adding entries to a std::map does not move the
    // others, which keeps the reference valid while more outputs are opened.
    return std::make_unique<MemoryOutput>(files[file]);
  }

  std::map<std::string, std::string> files;

 private:
  std::string name;
  const std::uint8_t* data;
  std::size_t size;
  std::unique_ptr<MemoryInput> input;
};

std::vector<std::string> lines_of(const std::string& text, const std::string& file) {
  // The loop relies on this: without a final line feed, find would return npos, start would wrap
  // to 0 and the loop would never end.
  check(!text.empty() && text.back() == '\n', file + ": no line end at the end");
  std::vector<std::string> lines;
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

void check_named_encoding(const std::string& text, const std::string& file, const std::string& header,
                          const std::set<std::string>& font) {
  const auto lines = lines_of(text, file);
  std::size_t i = 0;
  while (i < lines.size() && lines[i].starts_with("% LIGKERN ")) ++i;
  // The 258 lines are the header, 256 slots and the closing line. Checking the count first keeps
  // every index below within range.
  check(lines.size() == i + 258, file + ": wrong number of lines");
  check(lines[i] == header, file + ": header line");
  for (std::size_t slot = 0; slot < 256; ++slot) {
    const std::string& line = lines[i + 1 + slot];
    check(line.size() > 1 && line[0] == '/', file + ": slot line without a name");
    const std::string name = line.substr(1);
    // ".notdef" passes even when the font has no glyph of that name, since it marks an empty slot.
    check(name == ".notdef" || (is_name_token(name) && font.count(name)), file + ": a slot names no name token of the font");
  }
  check(lines.back() == "] def", file + ": closing line");
}

std::string upper(std::string text) {
  for (char& c : text) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // For example, byte 0x4B has low bits 3 (pfb), middle bits 1 (":0") and high bits 2, which runs
  // "Fuzz.pfb:0 -n LGR -p pfa".
  const std::string suffix = Suffixes[data[0] & 7];
  const std::string face = Faces[(data[0] >> 3) & 3];
  const Command& command = Commands[data[0] >> 5];
  const std::string file = std::string(FontName) + "." + suffix;
  MemoryFiles files(file, data + 1, size - 1);
  std::vector<std::string> args = {file + face};
  args.insert(args.end(), command.args.begin(), command.args.end());
  std::ostringstream out, err;
  const int status = slotwright::run_program(args, out, err, files);
  check(out.str().empty(), "output on standard output");

  const long face_index = face.empty() ? 0 : face[1] - '0';
  // Reading the bytes directly decides which outcome the finished run must have had: a refusal, or
  // a full set of files.
  const auto reading = slotwright::read_font_file_glyphs(std::span<const unsigned char>(data + 1, size - 1), face_index);
  if (const auto* failure = std::get_if<slotwright::FontFileFailure>(&reading)) {
    using Kind = slotwright::FontFileFailure::Kind;
    const bool too_large = failure->kind == Kind::UnpacksTooLarge;
    check(status == (too_large ? 23 : 16), "status " + std::to_string(status) + " of a run on bytes the reader refuses");
    // Only the start of the message is compared. The unpacking text stops at a comma because its
    // single line goes on, while the other refusals end their first line here and add a second.
    const std::string first_line = too_large                      ? file + " would unpack to " + std::to_string(failure->declared_size) + " bytes,"
                                   : failure->kind == Kind::NotAFont ? file + " is not a font file\n"
                                                                     : file + " has no face " + (face.empty() ? std::string("0") : face.substr(1)) + "\n";
    const std::string message = err.str();
    check(message.starts_with(first_line) && std::count(message.begin(), message.end(), '\n') == (too_large ? 1 : 2),
          "message of a refused font: " + message);
    // Entries are made on opening, so this also proves that no output was even opened.
    check(files.files.empty(), "files written for a refused font");
    return 0;
  }
  const auto& glyphs = std::get<slotwright::FontFileGlyphs>(reading);
  check(status == 0, "status " + std::to_string(status) + " of a run on a readable font");
  check(err.str().empty(), "message of a run on a readable font");
  std::set<std::string> font;
  // The set serves membership tests only and merges duplicate names; the dump check goes back to
  // the list, where order and repeats matter.
  for (const std::string& name : glyphs.names.strings()) {
    check(!name.empty(), "a glyph without a name");
    font.insert(name);
  }

  const std::string base(FontName);
  // An extension given with -p wins, then "pfb" for CFF outlines, then the file's own suffix. An
  // OTF font with CFF outlines is thus expected as Fuzz.pfb under "-n T1 -p", but as Fuzz.pfa
  // under the LGR command.
  const std::string extension = !command.extension.empty() ? command.extension : glyphs.cff_outlines ? "pfb" : suffix;
  // Raised once for each file found and checked, so that the comparison at the end exposes any
  // extra one.
  std::size_t expected_files = 0;
  if (!command.encoding.empty()) {
    const std::string enc = base + "-" + command.encoding + ".enc";
    // The count must come before the lookup by operator[], which would otherwise create the
    // missing entry itself.
    check(files.files.count(enc), "no encoding file " + enc);
    check_named_encoding(files.files[enc], enc, "/" + base + upper(command.encoding) + " [", font);
    ++expected_files;
    if (command.proof) {
      const std::string tex = base + "-" + command.encoding + ".tex";
      check(files.files.count(tex), "no proof " + tex);
      const std::string map_line = "\\pdfmapline{+" + base + "-" + command.encoding + " <" + enc + " <" + base + "." + extension + "}\n";
      check(files.files[tex].find(map_line) != std::string::npos, tex + ": the map line does not name " + base + "." + extension);
      slotwright::fuzzing::check_proof_reads_as_written(files.files[tex], tex);
      ++expected_files;
    }
  }
  if (command.dump) {
    const std::string prefix = command.args.back() == "X" ? "X" : slotwright::default_dump_prefix(base);
    // Rounds up: 300 glyphs give 2 runs, and a font without glyphs gives none.
    const std::size_t runs = (glyphs.names.size() + 255) / 256;
    for (std::size_t run = 0; run < runs; ++run) {
      const std::string name = base + "-" + prefix + std::to_string(run) + ".enc";
      std::string expected = "/" + base + prefix + std::to_string(run) + " [\n";
      for (std::size_t slot = 0; slot < 256; ++slot) {
        const std::size_t k = 256 * run + slot;
        // Names that are no single token, and slots past the last glyph, become ".notdef" without
        // shifting the others. With 300 glyphs, run 1 holds glyph 299 in slot 43 and ".notdef"
        // from slot 44 on.
        expected += k < glyphs.names.size() && is_name_token(glyphs.names[k]) ? "/" + std::string(glyphs.names[k]) + "\n" : "/.notdef\n";
      }
      expected += "] def\n";
      check(files.files.count(name) && files.files[name] == expected, name + " differs from the font's glyphs in index order");
      ++expected_files;
    }
    if (command.proof) {
      // One proof covers all runs, so its name carries the prefix without a run number.
      const std::string tex = base + "-" + prefix + "-dump.tex";
      check(files.files.count(tex), "no dump proof " + tex);
      slotwright::fuzzing::check_proof_reads_as_written(files.files[tex], tex);
      ++expected_files;
    }
  }
  check(files.files.size() == expected_files, "unexpected files written");
  return 0;
}
