#pragma once
// The run sequence: command line, reading, the named-encoding run and the
// dump run, in this order.

#include <ostream>
#include <string>
#include <vector>

#include "common/run_state.h"

namespace slotwright {

/// One whole run of the program on `args` (the arguments after the program
/// name). Returns the exit status; every stream the run opened is flushed
/// and closed before it returns, whatever ended the run.
int run_program(const std::vector<std::string>& args, std::ostream& standard_output,
                std::ostream& standard_error, TextFiles& files);

/// The steps of a run on an existing state; ends through report_and_exit
/// (which throws ExitRequest) or returns 0.
int run_steps(const std::vector<std::string>& args, RunState& state);

}  // namespace slotwright
