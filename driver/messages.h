#pragma once
// All console text of the program: the usage text, the version line and one
// message per numbered status.

#include <optional>
#include <string>
#include <string_view>

#include "driver/run_context.h"

namespace slotwright {

/// Thrown by report_and_exit; run_program catches it once the run's
/// outputs are settled and returns the status.
struct ExitRequest {
  Status status;
};

/// The version line, without its line end.
extern const char* const VersionLine;

/// The names a message may contain, read at the moment of the failure.
struct MessageNames {
  std::string_view afm_name;
  std::string_view output_name;
  std::string_view map_name;
  std::string_view refused_name = {};
};

/// The message of `status`; none for a status that has no message.
std::optional<std::string> status_message(Status status, const MessageNames& names);

/// Writes the usage text to standard output; the caller then ends the run.
void print_usage(RunContext& run);

/// Writes the encoding names to standard output, one a line, in the order
/// of the usage text; the caller then ends the run.
void print_encoding_names(RunContext& run);

/// Writes the message of `status` to standard error and ends the run with it.
[[noreturn]] void report_and_exit(RunContext& run, Status status);
/// The same, with a second line that says why and what to do next.
[[noreturn]] void report_and_exit(RunContext& run, Status status, const std::string& reason);

/// Ends the run with "Unknown encoding" and the names that are known.
[[noreturn]] void report_unknown_encoding(RunContext& run);

/// The encoding names of the directory, as the usage text lists them.
std::string encoding_name_list();

/// Ends the run with `status`, a message of the caller's and, if given, a
/// reason line.
[[noreturn]] void report_message_and_exit(RunContext& run, Status status, const std::string& message,
                                          const std::string& reason = "");

/// Ends the run with `status` after a write to `file_name` failed (a full
/// disk): the file's name and " cannot be written" on standard error.
[[noreturn]] void report_write_failure_and_exit(RunContext& run, Status status, const std::string& file_name);

}  // namespace slotwright
