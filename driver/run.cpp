#include "driver/run.h"

#include "afm/afm_reader.h"
#include "driver/driver.h"
#include "driver/messages.h"

namespace slotwright {
namespace {

void read_font(RunState& state) {
  state.afm_input = state.files.open_for_reading(state.afm_name + ".afm");
  if (!state.afm_input) report_and_exit(state, 3);
  read_afm_glyphs(state);
  state.afm_input.reset();
}

}  // namespace

int run_steps(const std::vector<std::string>& args, RunState& state) {
  if (!read_command_line(args, state)) return 0;
  state.encodings_by_name.fill();
  read_font(state);
  if (!state.encoding_name.empty()) run_named_encoding(state);
  if (state.dump_requested) run_dump(state);
  return 0;
}

int run_program(const std::vector<std::string>& args, std::ostream& standard_output,
                std::ostream& standard_error, TextFiles& files) {
  int status = 0;
  {
    // The state, and with it every stream still open, is gone before the
    // status is returned.
    RunState state(standard_output, standard_error, files);
    try {
      status = run_steps(args, state);
    } catch (const ExitRequest& request) {
      status = request.status;
    }
  }
  standard_output.flush();
  return status;
}

}  // namespace slotwright
