#include "driver/file_system.h"

#include <cerrno>
#include <filesystem>
#include <fstream>

namespace slotwright {
namespace {

// On this host a text stream writes a line end as the line feed alone, the
// same bytes as a binary stream.
class StreamOutputFile : public OutputFile {
 public:
  explicit StreamOutputFile(const std::string& name) : file(name, std::ios::out | std::ios::trunc | std::ios::binary) {}
  bool is_open() const { return file.is_open(); }

  bool write(std::string_view bytes) override {
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return !file.fail();
  }
  bool commit() override {
    file.close();
    return !file.fail();
  }

 private:
  std::ofstream file;
};

}  // namespace

std::unique_ptr<std::istream> FileSystem::open_for_reading(const std::string& name) {
  // A directory opens on this host but reads as an empty file: it is no
  // text file, and a run on an empty font would be silently wrong.
  std::error_code error;
  if (std::filesystem::is_directory(name, error)) {
    errno = EISDIR;
    return nullptr;
  }
  auto file = std::make_unique<std::ifstream>(name, std::ios::in | std::ios::binary);
  if (!file->is_open()) return nullptr;
  return file;
}

bool FileSystem::is_file(const std::string& name) {
  std::error_code error;
  return std::filesystem::is_regular_file(name, error);
}

std::unique_ptr<OutputFile> FileSystem::create_output(const std::string& name) {
  auto file = std::make_unique<StreamOutputFile>(name);
  if (!file->is_open()) return nullptr;
  return file;
}

}  // namespace slotwright
