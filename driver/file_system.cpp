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

constexpr int CleanupSignals[] = {SIGINT, SIGTERM, SIGHUP};

// The temporary files being written, so that a signal handler can remove
// them: plain arrays, since a handler may only call what is safe in it. The
// entries change only while the cleanup signals are held back.
constexpr int PendingLimit = 8;
char pending_paths[PendingLimit][PATH_MAX];
volatile std::sig_atomic_t pending_used[PendingLimit];

OutputStepObserver step_observer = nullptr;

void reached(std::string_view step) {
  if (step_observer) step_observer(step);
}

// Holds SIGINT, SIGTERM and SIGHUP back while it lives: a temporary file is
// made and entered in the list, or taken out of it, as one step that no
// signal can split.
class CleanupSignalsHeld {
 public:
  CleanupSignalsHeld() {
    sigset_t held;
    sigemptyset(&held);
    for (int signal_number : CleanupSignals) sigaddset(&held, signal_number);
    sigprocmask(SIG_BLOCK, &held, &previous);
  }
  ~CleanupSignalsHeld() { sigprocmask(SIG_SETMASK, &previous, nullptr); }
  CleanupSignalsHeld(const CleanupSignalsHeld&) = delete;
  CleanupSignalsHeld& operator=(const CleanupSignalsHeld&) = delete;

 private:
  sigset_t previous;
};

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
  // The signal is held while its handler runs: raised again with its
  // default action, it ends the program as soon as the handler returns.
  struct sigaction default_action {};
  default_action.sa_handler = SIG_DFL;
  sigemptyset(&default_action.sa_mask);
  sigaction(signal_number, &default_action, nullptr);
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

// The directory part of `path` with its slash ("" for a bare name).
std::string directory_part(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The file an output named `name` is: `name` itself, or for a symbolic link
// the file at the end of its chain of links, which need not exist yet (a
// dangling link is made to lead to the new file). The directories on the
// way are left as they are spelled, since only the last part is replaced.
// False when the chain is too long (ELOOP) or cannot be read.
bool output_target(const std::string& name, std::string& target) {
  constexpr int LinkLimit = 40;  // as the system's own lookup allows
  target = name;
  for (int links = 0;; ++links) {
    struct stat info;
    if (lstat(target.c_str(), &info) != 0) return errno == ENOENT;
    if (!S_ISLNK(info.st_mode)) return true;
    if (links == LinkLimit) {
      errno = ELOOP;
      return false;
    }
    std::string leads_to(PATH_MAX, '\0');
    const ssize_t length = readlink(target.c_str(), leads_to.data(), leads_to.size());
    if (length < 0) return false;
    if (static_cast<std::size_t>(length) >= leads_to.size()) {
      errno = ENAMETOOLONG;
      return false;
    }
    leads_to.resize(static_cast<std::size_t>(length));
    target = leads_to.starts_with('/') ? leads_to : directory_part(target) + leads_to;
  }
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
// writing one name never mix their bytes. The temporary name is short and
// fixed in length, so that every name the directory takes can be written
// this way.
class ReplacingOutputFile : public DirectOutputFile {
 public:
  static std::unique_ptr<ReplacingOutputFile> create(const std::string& target, mode_t mode) {
    std::string temporary = directory_part(target) + ".slotwright-XXXXXX";
    int fd = -1, entry = -1;
    {
      const CleanupSignalsHeld held;
      fd = mkstemp(temporary.data());
      if (fd < 0) return nullptr;
      reached("temporary-created");
      entry = remember_pending(temporary);
      if (entry < 0) {
        // Never a temporary file that a signal would leave behind.
        ::close(fd);
        ::unlink(temporary.c_str());
        errno = EMFILE;
        return nullptr;
      }
    }
    fchmod(fd, mode);
    return std::unique_ptr<ReplacingOutputFile>(new ReplacingOutputFile(fd, std::move(temporary), target, entry));
  }
  ~ReplacingOutputFile() override {
    const CleanupSignalsHeld held;
    if (!committed) ::unlink(temporary.c_str());
    forget_pending(entry);
  }

  bool commit() override {
    if (!close_file()) return false;
    reached("before-rename");
    const CleanupSignalsHeld held;
    committed = std::rename(temporary.c_str(), target.c_str()) == 0;
    if (committed) {
      forget_pending(entry);
      entry = -1;
    }
    return committed;
  }

 private:
  ReplacingOutputFile(int fd, std::string temporary, std::string target, int entry)
      : DirectOutputFile(fd), temporary(std::move(temporary)), target(std::move(target)), entry(entry) {}

  std::string temporary;
  std::string target;
  int entry;
  bool committed = false;
};

}  // namespace

void remove_temporary_files_on_signals() {
  struct sigaction cleanup {};
  cleanup.sa_handler = remove_pending_and_die;
  sigemptyset(&cleanup.sa_mask);
  // One handler at a time: a second signal waits until the first is done.
  for (int signal_number : CleanupSignals) sigaddset(&cleanup.sa_mask, signal_number);
  for (int signal_number : CleanupSignals) {
    struct sigaction current;
    // A signal the caller ignores stays ignored (nohup leaves SIGHUP so).
    if (sigaction(signal_number, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) continue;
    sigaction(signal_number, &cleanup, nullptr);
  }
}

void observe_output_steps(OutputStepObserver observer) { step_observer = observer; }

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
  // A link the user made keeps working: the file it leads to is replaced,
  // or made when the link dangles.
  std::string target;
  if (!output_target(name, target)) return nullptr;
  struct stat existing;
  const bool exists = stat(target.c_str(), &existing) == 0;
  // A name the system rejects (too long, a file for a directory part) is
  // an output that cannot be opened, before any temporary file is made.
  if (!exists && errno != ENOENT) return nullptr;
  if (exists && !S_ISREG(existing.st_mode)) {
    if (S_ISDIR(existing.st_mode)) {
      errno = EISDIR;
      return nullptr;
    }
    const int fd = ::open(target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0) return nullptr;
    return std::make_unique<DirectOutputFile>(fd);
  }
  // Keep the mode of the file replaced, or give a new file the usual one.
  const mode_t mode = exists ? existing.st_mode & 07777 : new_file_mode();
  if (auto replacing = ReplacingOutputFile::create(target, mode)) return replacing;
  // A directory we may not create files in can still hold a file we may
  // write: write that one in place, as there is no other way to update it.
  const int error_of_temporary = errno;
  if (exists) {
    const int fd = ::open(target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd >= 0) return std::make_unique<DirectOutputFile>(fd);
  }
  errno = error_of_temporary;
  return nullptr;
}

}  // namespace slotwright
