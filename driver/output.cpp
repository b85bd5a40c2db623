/*
 * Produces one output file in three steps, create, write and commit, where a failure at any step
 * ends the run through a call that does not return.
 */
#include "driver/output.h"

#include <cerrno>

#include "driver/driver.h"
#include "driver/messages.h"

namespace slotwright {

// Members initialise in declaration order, so file_name is set before create_output reads it.
Output::Output(RunContext& run, std::string name, Status status)
    : run(run), file_name(std::move(name)), status(status), file(run.files.create_output(file_name)) {
  if (!file) report_and_exit(run, status, open_failure_reason(file_name, errno));
}

void Output::write(std::string_view bytes) {
  if (!file->write(bytes)) report_write_failure_and_exit(run, status, file_name);
}

void Output::finish() {
  if (!file->commit()) report_write_failure_and_exit(run, status, file_name);
}

void write_output(RunContext& run, const std::string& name, std::string_view bytes, Status status) {
  Output output(run, name, status);
  output.write(bytes);
  output.finish();
}

}  // namespace slotwright
