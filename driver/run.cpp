#include "driver/run.h"

#include <algorithm>
#include <cerrno>
#include <exception>
#include <new>
#include <utility>

#include "afm/afm_reader.h"
#include "driver/driver.h"
#include "driver/messages.h"

namespace slotwright {
namespace {

Font read_font(RunContext& run) {
  const std::string typed = run.options.afm_name;
  std::string file = typed;  // the file being read
  Font font;
  try {
    if (auto font_file = read_font_file(run)) return std::move(*font_file);
    const std::string name = run.options.afm_name + ".afm";
    file = name;
    auto input = run.files.open_for_reading(name);
    if (!input) report_and_exit(run, Status::AfmNotFound, open_failure_reason(name, errno));
    font = read_afm_font(*input);
  } catch (const std::ios_base::failure&) {
    // The file opened but reading it failed (a device, a file of /proc).
    report_message_and_exit(run, Status::AfmNotFound, typed + " cannot be read",
                            open_failure_reason(file, errno ? errno : EIO));
  }
  // An empty file, a UTF-16 AFM or a renamed font file: nothing a slot
  // could hold, and an encoding of 256 empty slots would be silently wrong.
  const auto glyphs = font.glyphs();
  if (std::none_of(glyphs.begin(), glyphs.end(), [](GlyphName glyph) { return !glyph.empty(); }))
    report_and_exit(run, Status::NoGlyphNames,
                    "No line of it is a character metrics line \"C ... ; N name ; ...\": is it an AFM file?");
  return font;
}

void run_steps(const std::vector<std::string>& args, RunContext& run) {
  if (read_command_line(args, run)) {
    const Font font = read_font(run);
    if (run.options.glyph_metrics) {
      run_glyph_metrics(run, font);
    } else if (run.options.coverage != CoverageRequest::None) {
      run_coverage(run, font);
    } else {
      check_proof_names(run);
      if (run.options.dump) check_dump_names(run, font);
      if (!run.options.encoding_name.empty()) run_named_encoding(run, font);
      if (run.options.dump) run_dump(run, font);
    }
  }
  // The usage text, the version line and the coverage report must reach
  // their reader: a full disk behind standard output is a failure.
  if (!run.standard_output.flush()) report_and_exit(run, Status::StandardOutputNotWritten);
}

}  // namespace

int run_program(const std::vector<std::string>& args, std::ostream& standard_output,
                std::ostream& standard_error, FileSystem& files) {
  Status status = Status::Success;
  RunContext run(standard_output, standard_error, files);
  // Every failure ends with a message and a status, never an abort; the
  // outputs of the run are settled by the time a handler runs.
  try {
    try {
      run_steps(args, run);
    } catch (const std::bad_alloc&) {
      report_and_exit(run, Status::OutOfMemory);
    } catch (const std::exception& error) {
      report_message_and_exit(run, Status::InternalError, "Internal error", error.what());
    }
  } catch (const ExitRequest& request) {
    status = request.status;
  }
  standard_output.clear();
  standard_output.flush();
  return status_number(status);
}

}  // namespace slotwright
