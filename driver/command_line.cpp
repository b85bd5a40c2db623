#include "driver/driver.h"
#include "driver/messages.h"

namespace slotwright {
namespace {

bool begins_with_dash(const std::string& arg) { return !arg.empty() && arg[0] == '-'; }

// The value of -n or -o: the next argument, whatever it looks like.
void take_required_value(const std::vector<std::string>& args, std::size_t& i, std::string& value,
                         RunContext& run, Status status_when_missing) {
  if (i + 1 >= args.size()) report_and_exit(run, status_when_missing);
  value = args[i + 1];
  i += 2;
}

// The value of -d or -p: the next argument, unless it begins with a dash.
void take_optional_value(const std::vector<std::string>& args, std::size_t& i, std::string& value) {
  ++i;
  if (i < args.size() && !begins_with_dash(args[i])) value = args[i++];
}

void scan_arguments(const std::vector<std::string>& args, RunContext& run) {
  Options& options = run.options;
  std::size_t i = 0;
  while (i < args.size()) {
    const std::string& arg = args[i];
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

}  // namespace

std::string upper_cased(std::string_view text) {
  std::string upper(text);
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return upper;
}

std::string_view file_name_part(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

bool read_command_line(const std::vector<std::string>& args, RunContext& run) {
  if (args.empty() || args[0] == "--help") {
    print_usage(run);
    return false;
  }
  if (args[0] == "-V") {
    run.standard_output << VersionLine << '\n';
    return false;
  }
  if (args.size() < 2) report_and_exit(run, Status::IncorrectParameterCount);
  scan_arguments(args, run);
  Options& options = run.options;
  if (options.afm_name.empty()) report_and_exit(run, Status::AfmNameMissing);
  if (options.encoding_name.empty() && !options.dump) report_and_exit(run, Status::ModeMissing);
  // Only a lower-case suffix is cut: Times.AFM opens Times.AFM.afm.
  if (options.afm_name.size() >= 4 && options.afm_name.ends_with(".afm")) options.afm_name.resize(options.afm_name.size() - 4);
  return true;
}

}  // namespace slotwright
