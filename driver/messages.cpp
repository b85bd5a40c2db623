/*
 * Holds the texts the program shows and the functions that end a run with one of them. Help and
 * lists go to standard output, faults to standard error. A fault travels from a status, through
 * the names stored in the run, to a message line and an optional reason line, and then leaves as a
 * thrown ExitRequest carrying the status. Callers must therefore store the names a message needs
 * before they report, and code after a report is not reached.
 */
#include "driver/messages.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>

#include "catalogue/encoding_directory.h"
#include "driver/driver.h"

namespace slotwright {

const char* const VersionLine = "slotwright v1.05 encoding vectors and proof sheets from AFM glyph names";

namespace {

// The usage text is split into separate tables because the list of encodings, which is put
// together at run time, is printed between this one and the next.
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

// The options beyond the classic ones, after the list of encodings.
constexpr const char* MoreUsageLines[] = {
    "More options:",
    "  --coverage          how well the font fills each encoding (with -n: that one, slot by slot);",
    "                      writes no file",
    "  --coverage=tsv      the same as tab-separated lines, for scripts",
    "  --no-lookalikes     fill slots with the font's own glyphs only",
    "  --list-encodings    as the only argument: the supported encodings, one a line",
    "  --glyph-metrics     each glyph of a font file: index, name, advance and outline bounds in",
    "                      font units, as tab-separated lines; writes no file",
    "  --output-directory DIR  write every output into DIR instead of beside the AFM file",
    "  -h, --version       as the only argument: the same as --help and -V",
};

// Font files in place of the AFM file, after the other options.
constexpr const char* FontFileUsageLines[] = {
    "AFMFILENAME may also name a font file: .otf .ttf .ttc .otc .pfb .pfa .t1 .woff .woff2",
    "    (any case); the names written drop the suffix, and -p names the font file itself",
    "    (FONT.pfb for OpenType with CFF outlines). FONT.ttc:N reads face N of a",
    "    collection, 0 being the first and the default, e.g. slotwright NotoSansCJK.ttc:2 -n t1",
};

}  // namespace

// Gives the general text for a status, or nothing for Success. The switch has no default, so a
// compiler that checks enum switches can point out a status added without a text; the return after
// it serves values outside the enum.
std::optional<std::string> status_message(Status status, const MessageNames& names) {
  const std::string afm_name(names.afm_name), output_name(names.output_name), map_name(names.map_name),
      refused_name(names.refused_name);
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
    // The map name carries no suffix of its own: "Cyberbas-nrc" is reported as
    // "Cyberbas-nrc-dump.tex", while ProofNotOpened adds only ".tex".
    case Status::DumpProofNotOpened: return map_name + "-dump.tex" + " cannot be opened";
    case Status::OutOfMemory: return "Out of memory";
    case Status::NotAFontFile: return afm_name + " is not a font file";
    case Status::InternalError: return "Internal error";
    // The suffix is added here, so afm_name is expected without it.
    case Status::NoGlyphNames: return afm_name + ".afm holds no glyph names";
    case Status::DumpWouldReplaceNamedRun: return output_name + " would be written by -n and by -d";
    case Status::StandardOutputNotWritten: return "Standard output cannot be written";
    case Status::CoverageWithDump: return "--coverage and -d cannot be combined";
    case Status::ProofNameRefused:
      return "The proof's font-map line cannot hold " + refused_name +
             ": only letters, digits and . _ + - can stand there";
    case Status::FontUnpacksTooLarge: return afm_name + " would unpack to too many bytes";
    case Status::GlyphMetricsNeedFontFile: return "--glyph-metrics needs a font file";
  }
  return std::nullopt;
}

void print_usage(RunContext& run) {
  std::ostream& out = run.standard_output;
  for (const char* line : UsageLines) out << line << '\n';
  out << "Supported encodings: " << encoding_name_list() << '\n';
  for (const char* line : MoreUsageLines) out << line << '\n';
  for (const char* line : FontFileUsageLines) out << line << '\n';
  out.flush();
}

void print_encoding_names(RunContext& run) {
  std::ostream& out = run.standard_output;
  for (const auto& row : encoding_directory()) out << row.name << '\n';
  out.flush();
}

// Quotes the name as it is held in the options and lists the valid ones, so that a misspelling can
// be corrected without asking for the usage text.
void report_unknown_encoding(RunContext& run) {
  report_and_exit(run, Status::UnknownEncoding,
                  "There is no encoding \"" + run.options.encoding_name + "\"; the encodings are " +
                      encoding_name_list() + " (in either case).");
}

// The error is passed in rather than read from errno here, so later calls cannot change which
// failure is described. For "fonts/a.afm" with no "fonts" directory, the line ends in "(the
// directory fonts does not exist)".
std::string open_failure_reason(const std::string& name, int error) {
  std::string reason = name + ": " + std::strerror(error);
  const std::size_t slash = name.rfind('/');
  // Only a missing file can be due to a missing directory. A bare name has no directory part to
  // check, and for "/a.afm" the part before the slash would be empty.
  if (error != ENOENT || slash == std::string::npos || slash == 0) return reason;
  const std::string directory = name.substr(0, slash);
  std::error_code ignored;
  // The overload with an error code does not throw on a failed lookup; it returns false, which
  // counts here as a missing directory.
  if (!std::filesystem::is_directory(directory, ignored)) reason += " (the directory " + directory + " does not exist)";
  return reason;
}

// The separator goes in front of every name but the first, so the list has no trailing comma, and
// an empty directory gives an empty string.
std::string encoding_name_list() {
  std::string names;
  for (const auto& row : encoding_directory()) {
    if (!names.empty()) names += ", ";
    names += row.name;
  }
  return names;
}

void report_and_exit(RunContext& run, Status status) { report_and_exit(run, status, ""); }

// The names are taken from the run at this moment, so whatever was stored last is what the message
// shows. The reason is printed only below a message: a status without one, such as Success, writes
// nothing but still throws.
void report_and_exit(RunContext& run, Status status, const std::string& reason) {
  const MessageNames names{run.options.afm_name, run.output_name, run.map_name, run.refused_name};
  if (auto message = status_message(status, names)) {
    run.standard_error << *message << '\n';
    if (!reason.empty()) run.standard_error << reason << '\n';
    run.standard_error.flush();
  }
  throw ExitRequest{status};
}

// For a message that depends on more than the status and the stored names, such as a missing face
// of a collection. The status then decides only how the run ends, and its general text is not
// printed.
void report_message_and_exit(RunContext& run, Status status, const std::string& message, const std::string& reason) {
  run.standard_error << message << '\n';
  if (!reason.empty()) run.standard_error << reason << '\n';
  run.standard_error.flush();
  throw ExitRequest{status};
}

// Names the file directly instead of going through status_message, whose text for an output's
// status would say that the file cannot be opened, although here it was the writing that failed.
void report_write_failure_and_exit(RunContext& run, Status status, const std::string& file_name) {
  report_message_and_exit(run, status, file_name + " cannot be written");
}

}  // namespace slotwright
