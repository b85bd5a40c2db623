#include "driver/run.h"

namespace slotwright {

int run_steps(const std::vector<std::string>&, RunState&) { return 0; }

int run_program(const std::vector<std::string>& args, std::ostream& standard_output,
                std::ostream& standard_error, TextFiles& files) {
  RunState state(standard_output, standard_error, files);
  return run_steps(args, state);
}

}  // namespace slotwright
