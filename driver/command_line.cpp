/*
 * Turns the argument list into the run's options, or answers a request such as help at once. Such
 * requests are matched first, then the arguments are scanned from left to right with one shared
 * index, and last the finished options are checked for combinations that make no sense together.
 * Errors go through report_and_exit, and the code after each such call counts on it not returning.
 * The small path helpers at the end build output names from the options.
 */
#include <cerrno>
#include <cstring>

#include "driver/driver.h"
#include "driver/messages.h"

namespace slotwright {
namespace {

bool begins_with_dash(const std::string& arg) { return !arg.empty() && arg[0] == '-'; }

// The value of -n or -o: the next argument, whatever it looks like.
void take_required_value(const std::vector<std::string>& args, std::size_t& i, std::string& value,
                         RunContext& run, Status status_when_missing) {
  // On entry i stands on the option itself. The next line reads args[i + 1], so this check has to
  // end the run when nothing follows.
  if (i + 1 >= args.size()) report_and_exit(run, status_when_missing);
  value = args[i + 1];
  i += 2;
}

// The value of -d or -p: the next argument, unless it begins with a dash.
void take_optional_value(const std::vector<std::string>& args, std::size_t& i, std::string& value) {
  // A font name right after a bare -d or -p is taken as its value: in "-d Times.afm" the prefix
  // becomes Times.afm and no font is named. An absent value leaves the option's earlier content in
  // place.
  ++i;
  if (i < args.size() && !begins_with_dash(args[i])) value = args[i++];
}

// Lists the encodings for scripts, one name a line.
constexpr std::string_view ListEncodingsOption = "--list-encodings";

// The long options, which only exist whole: "--coverage" and its forms,
// "--no-lookalikes" and "--output-directory DIR" (or "=DIR").
void take_long_option(const std::vector<std::string>& args, std::size_t& i, RunContext& run) {
  Options& options = run.options;
  // The index moves on before the option is examined, so args[i] below is already the argument
  // after it.
  const std::string& arg = args[i++];
  constexpr std::string_view DirectoryOption = "--output-directory";
  if (arg == "--coverage" || arg == "--coverage=table") {
    options.coverage = CoverageRequest::Table;
  } else if (arg == "--coverage=tsv") {
    options.coverage = CoverageRequest::Tsv;
  } else if (arg == "--glyph-metrics") {
    options.glyph_metrics = true;
  } else if (arg == "--no-lookalikes") {
    options.lookalikes = false;
  } else if (arg == DirectoryOption) {
    // Unlike the optional values, a directory beginning with a dash is accepted here; only an
    // absent or empty one is refused.
    if (i >= args.size() || args[i].empty())
      report_and_exit(run, Status::IncorrectParameters, "--output-directory needs the name of a directory");
    options.output_directory = args[i++];
  } else if (arg == "--help" || arg == "--version") {
    report_and_exit(run, Status::IncorrectParameters, arg + " counts only as the first argument");
  } else if (arg == ListEncodingsOption) {
    report_and_exit(run, Status::IncorrectParameters, arg + " counts only as the only argument");
  } else if (arg.starts_with(std::string(DirectoryOption) + "=") && arg.size() > DirectoryOption.size() + 1) {
    // The size test above lets this run only when something follows the equals sign. A bare
    // "--output-directory=" is reported as an unknown option.
    options.output_directory = arg.substr(DirectoryOption.size() + 1);
  } else {
    report_and_exit(run, Status::IncorrectParameters, "The option " + arg + " is not known: see slotwright --help");
  }
}

// Each turn of the loop moves i past what it used or ends the run. A repeated option with a value
// overwrites the earlier one, whereas a second font name is an error.
void scan_arguments(const std::vector<std::string>& args, RunContext& run) {
  Options& options = run.options;
  std::size_t i = 0;
  while (i < args.size()) {
    const std::string& arg = args[i];
    // Long options must be tested before the letters below, where their second dash would be taken
    // for an unknown letter.
    if (arg.starts_with("--")) {
      take_long_option(args, i, run);
      continue;
    }
    if (!begins_with_dash(arg)) {
      // An empty argument leaves afm_name empty, so a later name is accepted.
      if (!options.afm_name.empty()) report_and_exit(run, Status::AfmNameDuplicated);
      options.afm_name = arg;
      ++i;
      continue;
    }
    // Only the letter after the dash counts: -nfoo acts as -n.
    switch (arg.size() > 1 ? arg[1] : '\0') {
      case 'n': take_required_value(args, i, options.encoding_name, run, Status::EncodingNameMissing); break;
      case 'o': take_required_value(args, i, options.output_name, run, Status::OutputNameMissing); break;
      case 'd':
        // The request is kept apart from the prefix, since -d may come without one.
        options.dump = true;
        take_optional_value(args, i, options.dump_prefix);
        break;
      case 'p':
        options.proof = true;
        take_optional_value(args, i, options.font_extension);
        break;
      default: report_and_exit(run, Status::IncorrectParameters);
    }
  }
}

bool is_coverage_option(const std::string& arg) {
  return arg == "--coverage" || arg == "--coverage=table" || arg == "--coverage=tsv";
}

}  // namespace

// Changes only the ASCII letters, whatever the locale; other bytes pass through as they are.
std::string upper_cased(std::string_view text) {
  std::string upper(text);
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return upper;
}

// With directory "out", the font "fonts/Times" gives "out/Times"; without a directory the font's
// own path is kept, so output lands beside it.
std::string output_base(const Options& options) {
  const std::string& directory = options.output_directory;
  if (directory.empty()) return options.afm_name;
  return in_directory(directory, file_name_part(options.afm_name));
}

// Both "out" and "out/" lead to the same path. An empty directory would give "/name", at the root,
// so callers must rule it out as output_base does.
std::string in_directory(std::string_view directory, std::string_view name) {
  std::string path(directory);
  if (!path.ends_with('/')) path += '/';
  path += name;
  return path;
}

// The result is a view into the argument's bytes and must not outlive them. A path ending in a
// slash gives an empty name.
std::string_view file_name_part(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// True means the options are filled and the run should go on; false means the request has been
// answered by printing.
bool read_command_line(const std::vector<std::string>& args, RunContext& run) {
  const bool alone = args.size() == 1;
  // A coverage request without a font is someone asking how to use it.
  if (args.empty() || args[0] == "--help" || (alone && (args[0] == "-h" || is_coverage_option(args[0])))) {
    print_usage(run);
    return false;
  }
  if (args[0] == "-V" || (alone && args[0] == "--version")) {
    run.standard_output << VersionLine << '\n';
    return false;
  }
  if (alone && args[0] == ListEncodingsOption) {
    print_encoding_names(run);
    return false;
  }
  // The one-word requests must be handled above this line, or they would be refused for their
  // count.
  if (args.size() < 2) report_and_exit(run, Status::IncorrectParameterCount);
  scan_arguments(args, run);
  Options& options = run.options;
  if (options.afm_name.empty()) report_and_exit(run, Status::AfmNameMissing);
  const bool coverage = options.coverage != CoverageRequest::None;
  // Neither -p nor -o says what to do, so a font with only these is refused.
  if (options.encoding_name.empty() && !options.dump && !coverage && !options.glyph_metrics)
    report_and_exit(run, Status::ModeMissing);
  if (coverage && options.dump)
    report_and_exit(run, Status::CoverageWithDump, "A coverage run writes no file: run the dump on its own.");
  if (options.glyph_metrics && (coverage || options.dump || options.proof || !options.encoding_name.empty() ||
                                !options.output_name.empty()))
    report_and_exit(run, Status::IncorrectParameters,
                    "--glyph-metrics writes no file and reports nothing else: give it the font file alone.");
  // Only a lower-case suffix is cut: Times.AFM opens Times.AFM.afm.
  if (options.afm_name.size() >= 4 && options.afm_name.ends_with(".afm")) options.afm_name.resize(options.afm_name.size() - 4);
  return true;
}

}  // namespace slotwright
