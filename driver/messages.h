#pragma once
// All console text of the program: the usage text, the version line and one
// message per numbered status.

#include <string>

#include "common/run_state.h"

namespace slotwright {

/// Thrown by report_and_exit; run_program catches it and lets the run state
/// go before it returns, so every open stream is flushed and closed.
struct ExitRequest {
  int status;
};

/// The version line, without its line end.
extern const char* const VersionLine;

/// Writes the usage text to standard output; the caller then ends the run.
void print_usage(RunState& state);

/// Writes the message of `status` (the version line for 0) and ends the run
/// with `status` as the exit status.
[[noreturn]] void report_and_exit(RunState& state, int status);

/// Ends the run with `status` after a write to `file_name` failed (a full
/// disk): the file's name and " cannot be written" on standard error.
[[noreturn]] void report_write_failure_and_exit(RunState& state, int status, const std::string& file_name);

}  // namespace slotwright
