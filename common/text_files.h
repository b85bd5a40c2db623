#pragma once
// The platform layer for text files: opening by name for reading, or for
// writing with truncation. The driver goes through it so that a whole run
// can also be driven in memory.

#include <istream>
#include <memory>
#include <ostream>
#include <string>

namespace slotwright {

class TextFiles {
 public:
  virtual ~TextFiles() = default;
  /// The file opened for reading, or nullptr when it cannot be opened.
  virtual std::unique_ptr<std::istream> open_for_reading(const std::string& name);
  /// The file created or truncated for writing, or nullptr when it cannot be.
  virtual std::unique_ptr<std::ostream> open_for_writing(const std::string& name);
};

/// Flushes and closes an output stream; false when any write to it failed.
bool close_output(std::unique_ptr<std::ostream>& stream);

}  // namespace slotwright
