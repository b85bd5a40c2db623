#pragma once
// The file system as the driver uses it: fonts opened by name for reading,
// outputs created by name and completed as a whole. The driver goes through
// it so that a whole run can also be driven in memory.

#include <istream>
#include <memory>
#include <string>
#include <string_view>

namespace slotwright {

/// An output file being written. A file that is not committed is removed
/// when the object goes, and an earlier file of that name stays as it was.
class OutputFile {
 public:
  virtual ~OutputFile() = default;
  /// Appends `bytes`; false when the write failed (a full disk).
  virtual bool write(std::string_view bytes) = 0;
  /// Completes the file and puts it in place; false when any write to it
  /// failed or it cannot be put in place.
  virtual bool commit() = 0;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  /// The file opened for reading, or nullptr when it cannot be opened (errno
  /// tells why).
  virtual std::unique_ptr<std::istream> open_for_reading(const std::string& name);
  /// True when `name` is an existing file (not a directory).
  virtual bool is_file(const std::string& name);
  /// The file created for writing, or nullptr when it cannot be (errno tells
  /// why).
  virtual std::unique_ptr<OutputFile> create_output(const std::string& name);
};

/// Makes SIGINT, SIGTERM and SIGHUP remove the temporary files of outputs
/// still being written before the program ends. A signal that the caller
/// set to be ignored stays ignored.
void remove_temporary_files_on_signals();

/// Called with the name of each step of putting an output in place that a
/// signal must not spoil: "temporary-created" (the temporary file exists and
/// is not yet known to the signal handler; the signals are held back) and
/// "before-rename" (the temporary file is complete). The program observes
/// none; a test program parks itself there to send a signal at that step.
using OutputStepObserver = void (*)(std::string_view step);
void observe_output_steps(OutputStepObserver observer);

}  // namespace slotwright
