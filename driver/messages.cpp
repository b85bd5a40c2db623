#include "driver/messages.h"

#include <optional>

#include "catalogue/encoding_directory.h"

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

}  // namespace

std::optional<std::string> status_message(Status status, const MessageNames& names) {
  const std::string afm_name(names.afm_name), output_name(names.output_name), map_name(names.map_name);
  switch (status) {
    case Status::Success: return std::nullopt;
    case Status::EncodingFileNotOpened: return output_name + " cannot be opened";
    case Status::UnknownEncoding: return "Unknown encoding";
    case Status::AfmNotFound: return afm_name + " is not found";
    case Status::ProofNotOpened: return map_name + ".tex" + " cannot be opened";
    case Status::IncorrectParameters: return "Incorrect parameters";
    case Status::IncorrectParameterCount: return "Incorrect number of parameters";
    case Status::OutputNameMissing: return "The name of the output file is missed";
    case Status::EncodingNameMissing: return "Encoding name is missed";
    case Status::AfmNameMissing: return "The name of AFM-file is missed";
    case Status::AfmNameDuplicated: return "AFMFILENAME is duplicated";
    case Status::ModeMissing: return "-n or -d option is missed";
    case Status::DumpProofNotOpened: return map_name + "-dump.tex" + " cannot be opened";
  }
  return std::nullopt;
}

void print_usage(RunContext& run) {
  std::ostream& out = run.standard_output;
  for (const char* line : UsageLines) out << line << '\n';
  out << "Supported encodings: ";
  const auto directory = encoding_directory();
  for (std::size_t i = 0; i < directory.size(); ++i) out << directory[i].name << (i + 1 < directory.size() ? ", " : "\n");
  out.flush();
}

void report_and_exit(RunContext& run, Status status) {
  const MessageNames names{run.options.afm_name, run.output_name, run.map_name};
  if (auto message = status_message(status, names)) {
    run.standard_error << *message << '\n';
    run.standard_error.flush();
  }
  throw ExitRequest{status};
}

void report_write_failure_and_exit(RunContext& run, Status status, const std::string& file_name) {
  run.standard_error << file_name << " cannot be written\n";
  run.standard_error.flush();
  throw ExitRequest{status};
}

}  // namespace slotwright
