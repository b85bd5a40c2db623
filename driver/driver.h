#pragma once
// The steps of the command-line driver.

#include <string>
#include <string_view>
#include <vector>

#include "common/font.h"
#include "driver/run_context.h"

namespace slotwright {

/// A copy of `text` with "a" to "z" upper-cased; every other byte unchanged.
std::string upper_cased(std::string_view text);

/// The last component of a path: the part after its last "/".
std::string_view file_name_part(std::string_view path);

/// Scans the command line into the run's options and checks them. False
/// when the usage text or the version line was written and the run ends
/// there with status 0; every fault ends the run through report_and_exit.
bool read_command_line(const std::vector<std::string>& args, RunContext& run);

/// The named-encoding run: the encoding file and, with -p, its proof.
void run_named_encoding(RunContext& run, const Font& font);

/// The dump run: every glyph of the font, 256 to an encoding file.
void run_dump(RunContext& run, const Font& font);

/// A short prefix folded from `afm_name`, for dump file names.
std::string default_dump_prefix(std::string_view afm_name);

}  // namespace slotwright
