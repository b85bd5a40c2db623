#pragma once
// The steps of the command-line driver.

#include <string>
#include <vector>

#include "common/run_state.h"

namespace slotwright {

/// A copy of `text` with "a" to "z" upper-cased; every other byte unchanged.
std::string upper_cased(std::string_view text);

/// Scans the command line into the run state and checks it. False when the
/// usage text was written and the run ends there with status 0; every fault
/// ends the run through report_and_exit.
bool read_command_line(const std::vector<std::string>& args, RunState& state);

/// The named-encoding run: the encoding file and, with -p, its proof.
void run_named_encoding(RunState& state);

/// The dump run: every glyph of the font, 256 to an encoding file.
void run_dump(RunState& state);

/// A short prefix folded from `afm_name`, for dump file names.
std::string default_dump_prefix(std::string_view afm_name);

}  // namespace slotwright
