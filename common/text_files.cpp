#include "common/text_files.h"

#include <filesystem>
#include <fstream>

namespace slotwright {

// On this host a text stream writes a line end as the line feed alone, the
// same bytes as a binary stream; the reader drops carriage returns itself.
std::unique_ptr<std::istream> TextFiles::open_for_reading(const std::string& name) {
  // A directory opens on this host but reads as an empty file: it is no
  // text file, and a run on an empty font would be silently wrong.
  std::error_code error;
  if (std::filesystem::is_directory(name, error)) return nullptr;
  auto file = std::make_unique<std::ifstream>(name, std::ios::in | std::ios::binary);
  if (!file->is_open()) return nullptr;
  return file;
}

std::unique_ptr<std::ostream> TextFiles::open_for_writing(const std::string& name) {
  auto file = std::make_unique<std::ofstream>(name, std::ios::out | std::ios::trunc | std::ios::binary);
  if (!file->is_open()) return nullptr;
  return file;
}

bool close_output(std::unique_ptr<std::ostream>& stream) {
  if (!stream) return true;
  stream->flush();
  if (auto* file = dynamic_cast<std::ofstream*>(stream.get())) file->close();
  const bool written = !stream->fail();
  stream.reset();
  return written;
}

}  // namespace slotwright
