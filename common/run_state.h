#pragma once
// The state of one run: every value the routines of the converter read and
// write, under the names they are known by. One object per run, passed by
// reference to every routine.

#include <array>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "catalogue/encoding_directory.h"
#include "catalogue/equivalence_table.h"
#include "catalogue/glyph_list.h"
#include "common/code_flags.h"
#include "common/glyph_by_code.h"
#include "common/name_store.h"
#include "common/text_files.h"
#include "common/types.h"

namespace slotwright {

struct RunState {
  RunState(std::ostream& standard_output, std::ostream& standard_error, TextFiles& files)
      : standard_output(standard_output), standard_error(standard_error), files(files) {}

  // The console and the file system of this run.
  std::ostream& standard_output;
  std::ostream& standard_error;
  TextFiles& files;

  std::string afm_name;         ///< the AFM name as typed, a trailing ".afm" removed
  std::string encoding_name;    ///< the -n value (upper-cased), or the dump run's name
  std::string output_name;      ///< the encoding file being written
  std::string map_name;         ///< the TeX font name in the proof document
  std::string font_extension = "ttf";  ///< the -p value
  std::string dump_prefix;      ///< the -d value, or the prefix derived from afm_name
  bool dump_requested = false;  ///< -d stands on the command line
  bool proof_requested = false; ///< -p stands on the command line

  EncodingsByName encodings_by_name;
  CodesByName codes_by_name;
  EquivalentsByCode equivalents_by_code;
  NameStore glyph_names;  ///< owns the bytes behind font_glyphs and glyph_by_code
  GlyphByCode glyph_by_code;
  std::vector<GlyphName> font_glyphs;
  CodeFlags encoding_codes;
  std::array<std::string, 258> enc_lines;

  // Declared last so that they are closed first, whatever ends the run.
  std::unique_ptr<std::istream> afm_input;
  std::unique_ptr<std::ostream> encoding_output;
  std::unique_ptr<std::ostream> proof_stream;

  /// The selected slot table: the working table of `encoding_name`.
  SlotTable* selected_table() { return encodings_by_name.find(encoding_name); }
};

}  // namespace slotwright
