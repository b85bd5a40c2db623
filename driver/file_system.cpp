#include "driver/file_system.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace slotwright {
namespace {

// The temporary files being written, so that a signal handler can remove
// them: plain arrays, since a handler may only call what is safe in it.
constexpr int PendingLimit = 8;
char pending_paths[PendingLimit][PATH_MAX];
volatile std::sig_atomic_t pending_used[PendingLimit];

int remember_pending(const std::string& path) {
  if (path.size() >= PATH_MAX) return -1;
  for (int i = 0; i < PendingLimit; ++i) {
    if (pending_used[i]) continue;
    std::memcpy(pending_paths[i], path.c_str(), path.size() + 1);
    pending_used[i] = 1;
    return i;
  }
  return -1;
}

void forget_pending(int entry) {
  if (entry >= 0) pending_used[entry] = 0;
}

extern "C" void remove_pending_and_die(int signal_number) {
  for (int i = 0; i < PendingLimit; ++i)
    if (pending_used[i]) unlink(pending_paths[i]);
  std::signal(signal_number, SIG_DFL);
  raise(signal_number);
}

bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

mode_t new_file_mode() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

// An output written in place: one that is no regular file (a device such as
// /dev/full, a FIFO), so that its failures are seen and reported, or a file
// in a directory where no temporary file can be made.
class DirectOutputFile : public OutputFile {
 public:
  explicit DirectOutputFile(int fd) : fd(fd) {}
  ~DirectOutputFile() override {
    if (fd >= 0) ::close(fd);
  }
  bool write(std::string_view bytes) override {
    if (!write_all(fd, bytes)) failed = true;
    return !failed;
  }
  bool commit() override { return close_file(); }

 protected:
  // True when every write went through and the file closed cleanly.
  bool close_file() {
    const bool closed = ::close(fd) == 0;
    fd = -1;
    return closed && !failed;
  }

 private:
  int fd;
  bool failed = false;
};

// An output that replaces its file only once it is complete: written to a
// temporary file beside the final name and renamed over it, so that an
// interrupted or failed run leaves the earlier file as it was, and two runs
// writing one name never mix their bytes.
class ReplacingOutputFile : public DirectOutputFile {
 public:
  static std::unique_ptr<ReplacingOutputFile> create(const std::filesystem::path& target) {
    std::string hidden = ".";
    hidden += target.filename().string();
    hidden += ".XXXXXX";
    std::string pattern = (target.parent_path() / hidden).string();
    const int fd = mkstemp(pattern.data());
    if (fd < 0) return nullptr;
    // Keep the mode of the file replaced, or give a new file the usual one.
    struct stat existing;
    fchmod(fd, stat(target.c_str(), &existing) == 0 ? existing.st_mode & 07777 : new_file_mode());
    return std::unique_ptr<ReplacingOutputFile>(new ReplacingOutputFile(fd, pattern, target.string()));
  }
  ~ReplacingOutputFile() override {
    if (!committed) ::unlink(temporary.c_str());
    forget_pending(entry);
  }

  bool commit() override {
    committed = close_file() && std::rename(temporary.c_str(), target.c_str()) == 0;
    return committed;
  }

 private:
  ReplacingOutputFile(int fd, std::string temporary, std::string target)
      : DirectOutputFile(fd), temporary(std::move(temporary)), target(std::move(target)),
        entry(remember_pending(this->temporary)) {}

  std::string temporary;
  std::string target;
  int entry;
  bool committed = false;
};

}  // namespace

void remove_temporary_files_on_signals() {
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP}) std::signal(signal_number, remove_pending_and_die);
}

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
  std::error_code error;
  // A link the user made keeps working: the file it leads to is replaced.
  std::filesystem::path target = std::filesystem::weakly_canonical(name, error);
  if (error) target = name;
  const auto status = std::filesystem::status(target, error);
  if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
    if (std::filesystem::is_directory(status)) {
      errno = EISDIR;
      return nullptr;
    }
    const int fd = ::open(target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0) return nullptr;
    return std::make_unique<DirectOutputFile>(fd);
  }
  if (auto replacing = ReplacingOutputFile::create(target)) return replacing;
  // A directory we may not create files in can still hold a file we may
  // write: write that one in place, as there is no other way to update it.
  const int error_of_temporary = errno;
  if (std::filesystem::is_regular_file(status)) {
    const int fd = ::open(target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd >= 0) return std::make_unique<DirectOutputFile>(fd);
  }
  errno = error_of_temporary;
  return nullptr;
}

}  // namespace slotwright
