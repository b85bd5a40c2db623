#include "driver/messages.h"

#include <optional>

namespace slotwright {

const char* const VersionLine = "slotwright v1.05 encoding vectors and proof sheets from AFM glyph names";

namespace {

constexpr const char* UsageLines[] = {
    "Usage:",
    "  slotwright AFMFILENAME -n ENCODINGNAME  [-p [EXT]] [-o OUTPUTFILE]",
    "  slotwright AFMFILENAME -d [ENCNAMEPREFIX]  [-p [EXT]]",
    "  slotwright -V",
    "  slotwright --help",
    "e.g., slotwright -n t1 Cyberbas.afm",
    "    slotwright -n t2a Cyberbas.afm -p -o Cyberbas-t2a.enc",
    "    slotwright -p ttf Cyberbas.afm -n t5",
    "    slotwright Cyberbas.afm -d -p",
    "The option -p causes the creation of a tex-file with font map for pdfTeX",
    "EXT is a font filename extension: ttf (default), pfa, pfb, ...",
    "ENCNAMEPREFIX sets filename prefix - default is based on AFMFILENAME",
};

// The message of a status, read at the moment of the failure; none for the
// numbers no condition uses (9, 13 and above 14).
std::optional<std::string> status_message(const RunState& state, int status) {
  switch (status) {
    case 0: return VersionLine;
    case 1: return state.output_name + " cannot be opened";
    case 2: return "Unknown encoding";
    case 3: return state.afm_name + " is not found";
    case 4: return state.map_name + ".tex" + " cannot be opened";
    case 5: return "Incorrect parameters";
    case 6: return "Incorrect number of parameters";
    case 7: return "The name of the output file is missed";
    case 8: return "Encoding name is missed";
    case 10: return "The name of AFM-file is missed";
    case 11: return "AFMFILENAME is duplicated";
    case 12: return "-n or -d option is missed";
    case 14: return state.map_name + "-dump.tex" + " cannot be opened";
    default: return std::nullopt;
  }
}

}  // namespace

void print_usage(RunState& state) {
  std::ostream& out = state.standard_output;
  for (const char* line : UsageLines) out << line << '\n';
  out << "Supported encodings: ";
  const auto directory = encoding_directory();
  for (std::size_t i = 0; i < directory.size(); ++i) out << directory[i].name << (i + 1 < directory.size() ? ", " : "\n");
  out.flush();
}

void report_and_exit(RunState& state, int status) {
  if (auto message = status_message(state, status)) {
    std::ostream& stream = status == 0 ? state.standard_output : state.standard_error;
    stream << *message << '\n';
    stream.flush();
  }
  throw ExitRequest{status};
}

void report_write_failure_and_exit(RunState& state, int status, const std::string& file_name) {
  state.standard_error << file_name << " cannot be written\n";
  state.standard_error.flush();
  throw ExitRequest{status};
}

}  // namespace slotwright
