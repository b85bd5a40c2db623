#pragma once
// Helpers shared by the tests: scratch directories, whole runs in process,
// and small AFM fixtures.

#include <cctype>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "driver/run.h"

namespace slotwright::testing {

/// A fresh directory that is the working directory while the object lives.
class ScratchDirectory {
 public:
  ScratchDirectory() : previous(std::filesystem::current_path()) {
    std::string pattern = (std::filesystem::temp_directory_path() / "slotwright-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a scratch directory in " + pattern);
    path = pattern;
    std::filesystem::current_path(path);
  }
  ~ScratchDirectory() {
    std::filesystem::current_path(previous);
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

  std::filesystem::path path;

 private:
  std::filesystem::path previous;
};

inline void write_file(const std::filesystem::path& name, const std::string& bytes) {
  std::ofstream(name, std::ios::binary) << bytes;
}

inline std::string read_file(const std::filesystem::path& name) {
  std::ifstream in(name, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

inline std::vector<std::string> read_lines(const std::filesystem::path& name) {
  std::vector<std::string> lines;
  std::istringstream in(read_file(name));
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

/// An AFM file whose character metrics lines name `glyphs`, in order.
inline std::string afm_with_glyphs(std::initializer_list<std::string> glyphs) {
  std::string afm = "StartFontMetrics 2.0\nFontName Fixture\nStartCharMetrics\n";
  for (const auto& glyph : glyphs) afm += "C -1 ; WX 500 ; N " + glyph + " ; B 0 0 500 700 ;\n";
  return afm + "EndCharMetrics\nEndFontMetrics\n";
}

inline std::string afm_with_glyphs(const std::vector<std::string>& glyphs) {
  std::string afm = "StartFontMetrics 2.0\nFontName Fixture\nStartCharMetrics\n";
  for (const auto& glyph : glyphs) afm += "C -1 ; WX 500 ; N " + glyph + " ; B 0 0 500 700 ;\n";
  return afm + "EndCharMetrics\nEndFontMetrics\n";
}

/// The names in `dir` that begin with a dot: the temporary files outputs
/// are written to before they are put in place.
inline std::size_t hidden_files_in(const std::filesystem::path& dir) {
  std::size_t hidden = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    hidden += entry.path().filename().string().starts_with(".");
  return hidden;
}

struct RunResult {
  int status;
  std::string standard_output;
  std::string standard_error;
};

/// One whole run of the program, in process, in the current directory.
inline RunResult run_slotwright(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  FileSystem files;
  const int status = run_program(args, out, err, files);
  return {status, out.str(), err.str()};
}

}  // namespace slotwright::testing


namespace slotwright::testing {

/// `text` as a test name: every byte but letters and digits becomes "_".
inline std::string case_name(std::string text) {
  for (char& ch : text)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return text;
}

}  // namespace slotwright::testing
