// The names a proof gives pdfTeX: its font-map line and \font name the font
// file, the encoding file and the TeX font exactly as the files are called,
// so a name that TeX or the map line would read otherwise is refused rather
// than changed. A blank splits the map line, "}" ends it, "%" comments the
// rest out, and "\" makes TeX run what follows while it reads the name.

#include <string_view>

#include "catalogue/encoding_directory.h"
#include "driver/driver.h"
#include "driver/messages.h"

namespace slotwright {
namespace {

bool is_map_line_byte(unsigned char byte) {
  return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') ||
         byte == '.' || byte == '_' || byte == '+' || byte == '-';
}

bool is_map_line_name(std::string_view name) {
  if (name.empty()) return false;
  for (unsigned char byte : name)
    if (!is_map_line_byte(byte)) return false;
  return true;
}

// `name` quoted on one line of a message: a byte that is no printable ASCII
// (a line break, an escape, a byte of UTF-8) written as \xHH.
std::string quoted_for_message(std::string_view name) {
  constexpr char Hex[] = "0123456789ABCDEF";
  std::string quoted = "\"";
  for (unsigned char byte : name) {
    if (byte >= 0x20 && byte < 0x7F) {
      quoted += static_cast<char>(byte);
    } else {
      quoted += "\\x";
      quoted += Hex[byte >> 4];
      quoted += Hex[byte & 0xF];
    }
  }
  return quoted + "\"";
}

[[noreturn]] void refuse(RunContext& run, const std::string& what) {
  run.refused_name = what;
  report_and_exit(run, Status::ProofNameRefused);
}

void check_font_file(RunContext& run, std::string_view font_file) {
  if (!is_map_line_name(font_file)) refuse(run, "the font file " + quoted_for_message(font_file));
}

// The TeX font is the encoding file's name without ".enc", so the check of
// the one is the check of the other, once the TeX font has a name at all.
void check_encoding_file(RunContext& run, std::string_view encoding_file) {
  if (!is_map_line_name(encoding_file)) refuse(run, "the encoding file " + quoted_for_message(encoding_file));
  if (encoding_file.size() <= 4) refuse(run, "the empty TeX font name of " + quoted_for_message(encoding_file));
}

}  // namespace

void check_proof_names(RunContext& run) {
  const Options& options = run.options;
  // An encoding that is not known ends the named run with its own status,
  // before anything is written.
  const bool named = !options.encoding_name.empty();
  if (!options.proof || (named && !find_encoding(upper_cased(options.encoding_name)))) return;
  check_font_file(run, proof_font_file(run));
  if (named) check_encoding_file(run, file_name_part(derived_output_name(options)));
  if (options.dump) check_encoding_file(run, file_name_part(first_dump_file_name(options)));
}

}  // namespace slotwright
