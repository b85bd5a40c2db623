#pragma once
// The run sequence: command line, reading, the named-encoding run and the
// dump run, in this order.

#include <ostream>
#include <string>
#include <vector>

#include "driver/file_system.h"

namespace slotwright {

/// One whole run of the program on `args` (the arguments after the program
/// name). Returns the exit status; every output the run created is
/// complete or settled before it returns, whatever ended the run.
int run_program(const std::vector<std::string>& args, std::ostream& standard_output,
                std::ostream& standard_error, FileSystem& files);

}  // namespace slotwright
