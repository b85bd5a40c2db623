#pragma once
// The one way the driver writes a file: every output of a run goes through
// an Output, which reports a file that cannot be created or written with
// that file's status and ends the run.

#include <memory>
#include <string>
#include <string_view>

#include "driver/run_context.h"

namespace slotwright {

class Output {
 public:
  /// Creates `name`; when it cannot be created, reports `status` with the
  /// message "NAME cannot be opened" and ends the run.
  Output(RunContext& run, std::string name, Status status);
  /// Appends `bytes`; a failed write ends the run with "NAME cannot be written".
  void write(std::string_view bytes);
  /// Completes the file; a failed write ends the run as above.
  void finish();

  const std::string& name() const { return file_name; }

 private:
  RunContext& run;
  std::string file_name;
  Status status;
  std::unique_ptr<OutputFile> file;
};

/// Writes the whole file `name` at once, as an Output does.
void write_output(RunContext& run, const std::string& name, std::string_view bytes, Status status);

}  // namespace slotwright
