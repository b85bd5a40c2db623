#include "driver/run.h"

#include <cerrno>

#include "afm/afm_reader.h"
#include "driver/driver.h"
#include "driver/messages.h"

namespace slotwright {
namespace {

Font read_font(RunContext& run) {
  const std::string name = run.options.afm_name + ".afm";
  auto input = run.files.open_for_reading(name);
  if (!input) report_and_exit(run, Status::AfmNotFound, open_failure_reason(name, errno));
  return read_afm_font(*input);
}

void run_steps(const std::vector<std::string>& args, RunContext& run) {
  if (!read_command_line(args, run)) return;
  const Font font = read_font(run);
  if (run.options.coverage != CoverageRequest::None) {
    run_coverage(run, font);
    return;
  }
  if (!run.options.encoding_name.empty()) run_named_encoding(run, font);
  if (run.options.dump) run_dump(run, font);
}

}  // namespace

int run_program(const std::vector<std::string>& args, std::ostream& standard_output,
                std::ostream& standard_error, FileSystem& files) {
  Status status = Status::Success;
  RunContext run(standard_output, standard_error, files);
  try {
    run_steps(args, run);
  } catch (const ExitRequest& request) {
    status = request.status;
  }
  standard_output.flush();
  return status_number(status);
}

}  // namespace slotwright
