#pragma once
// The file system as the driver uses it: fonts opened by name for reading,
// outputs created by name and completed as a whole. The driver goes through
// it so that a whole run can also be driven in memory.

#include <istream>
#include <memory>
#include <string>
#include <string_view>

namespace slotwright {

/// An output file being written.
class OutputFile {
 public:
  virtual ~OutputFile() = default;
  /// Appends `bytes`; false when the write failed (a full disk).
  virtual bool write(std::string_view bytes) = 0;
  /// Completes the file; false when any write to it failed.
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

}  // namespace slotwright
