#pragma once
// What the driver knows of one run: the console, the file system, the
// options of the command line and the names the messages read.

#include <ostream>
#include <string>

#include "driver/file_system.h"
#include "driver/status.h"

namespace slotwright {

enum class CoverageRequest { None, Table, Tsv };

struct Options {
  std::string afm_name;          ///< the font name as typed, a trailing ".afm" removed
  std::string encoding_name;     ///< the -n value as typed
  std::string output_name;       ///< the -o value
  std::string font_extension;    ///< the -p value; empty when none is given
  std::string dump_prefix;       ///< the -d value
  std::string output_directory;  ///< the --output-directory value
  bool dump = false;             ///< -d stands on the command line
  bool proof = false;            ///< -p stands on the command line
  bool lookalikes = true;        ///< no --no-lookalikes on the command line
  bool glyph_metrics = false;    ///< --glyph-metrics stands on the command line
  CoverageRequest coverage = CoverageRequest::None;
};

struct RunContext {
  RunContext(std::ostream& standard_output, std::ostream& standard_error, FileSystem& files)
      : standard_output(standard_output), standard_error(standard_error), files(files) {}

  std::ostream& standard_output;
  std::ostream& standard_error;
  FileSystem& files;
  Options options;
  std::string output_name;  ///< the encoding file being written
  std::string map_name;     ///< the TeX font name of the proof being written
  std::string refused_name; ///< what a proof cannot name, as its message says it
  /// The suffix of the font file read, which a proof names when -p gives no
  /// extension; empty for an AFM file.
  std::string font_file_extension;
  /// The font file read and its face, for a run that reads it again.
  std::string font_file;
  long font_face = 0;
};

}  // namespace slotwright
