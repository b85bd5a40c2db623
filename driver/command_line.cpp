#include "driver/driver.h"
#include "driver/messages.h"

namespace slotwright {
namespace {

bool begins_with_dash(const std::string& arg) { return !arg.empty() && arg[0] == '-'; }

// The value of -n or -o: the next argument, whatever it looks like.
void take_required_value(const std::vector<std::string>& args, std::size_t& i, std::string& value,
                         RunState& state, int status_when_missing) {
  if (i + 1 >= args.size()) report_and_exit(state, status_when_missing);
  value = args[i + 1];
  i += 2;
}

// The value of -d or -p: the next argument, unless it begins with a dash.
void take_optional_value(const std::vector<std::string>& args, std::size_t& i, std::string& value) {
  ++i;
  if (i < args.size() && !begins_with_dash(args[i])) value = args[i++];
}

void scan_arguments(const std::vector<std::string>& args, RunState& state) {
  std::size_t i = 0;
  while (i < args.size()) {
    const std::string& arg = args[i];
    if (!begins_with_dash(arg)) {
      // An empty argument leaves afm_name empty, so a later name is accepted.
      if (!state.afm_name.empty()) report_and_exit(state, 11);
      state.afm_name = arg;
      ++i;
      continue;
    }
    // Only the letter after the dash counts: -nfoo acts as -n.
    switch (arg.size() > 1 ? arg[1] : '\0') {
      case 'n': take_required_value(args, i, state.encoding_name, state, 8); break;
      case 'o': take_required_value(args, i, state.output_name, state, 7); break;
      case 'd':
        state.dump_requested = true;
        take_optional_value(args, i, state.dump_prefix);
        break;
      case 'p':
        state.proof_requested = true;
        take_optional_value(args, i, state.font_extension);
        break;
      default: report_and_exit(state, 5);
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

bool read_command_line(const std::vector<std::string>& args, RunState& state) {
  if (args.empty() || args[0] == "--help") {
    print_usage(state);
    return false;
  }
  if (args[0] == "-V") report_and_exit(state, 0);
  if (args.size() < 2) report_and_exit(state, 6);
  scan_arguments(args, state);
  if (state.afm_name.empty()) report_and_exit(state, 10);
  if (state.encoding_name.empty() && !state.dump_requested) report_and_exit(state, 12);
  // Only a lower-case suffix is cut: Times.AFM opens Times.AFM.afm.
  if (state.afm_name.size() >= 4 && state.afm_name.ends_with(".afm")) state.afm_name.resize(state.afm_name.size() - 4);
  return true;
}

}  // namespace slotwright
