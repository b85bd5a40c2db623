// Outputs under signals, long names and dangling links: a signal at any step
// of putting an output in place leaves the earlier file as it was and no
// temporary file; every name the directory takes is written whole, by a
// rename; a dangling link is made to lead to the new file.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "test_support.h"

namespace slotwright {
namespace {

using testing::hidden_files_in;
using testing::read_file;
using testing::run_slotwright;
using testing::ScratchDirectory;
using testing::write_file;

const std::string Parked = SLOTWRIGHT_PARKED_BINARY;

bool file_exists(const std::string& name) {
  std::error_code ignored;
  return std::filesystem::exists(std::filesystem::symlink_status(name, ignored));
}

// The parked program on `args`, stopped at `step` the first time it gets
// there: its process, or -1 when it ended before.
struct ParkedRun {
  pid_t child = -1;
  bool parked = false;
};

ParkedRun park_run_at(const char* step, const std::vector<std::string>& args, bool hangup_ignored = false) {
  ParkedRun run;
  run.child = fork();
  if (run.child == 0) {
    setenv("SLOTWRIGHT_PARK_AT", step, 1);
    setenv("SLOTWRIGHT_PARK_FILE", "park", 1);
    if (hangup_ignored) signal(SIGHUP, SIG_IGN);  // as nohup leaves it
    std::vector<char*> argv{const_cast<char*>(Parked.c_str())};
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    execv(Parked.c_str(), argv.data());
    _exit(127);
  }
  for (int waited = 0; waited < 60000 && !run.parked; ++waited) {
    run.parked = file_exists("park.parked");
    if (!run.parked) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    int status;
    if (!run.parked && waitpid(run.child, &status, WNOHANG) == run.child) {
      run.child = -1;
      break;
    }
  }
  return run;
}

int release_and_wait(const ParkedRun& run) {
  write_file("park.go", "");
  int status = 0;
  waitpid(run.child, &status, 0);
  return status;
}

struct SignalCase {
  const char* step;
  int signal_number;
  bool earlier_file;  // an earlier F-t1.enc stands where the run writes
};

class SignalAtStep : public ::testing::TestWithParam<SignalCase> {};

// At "temporary-created" the signals are held back, so the signal is taken
// once the temporary file is known to the handler; at "before-rename" it is
// taken at once. Either way the run ends by the signal and leaves the
// directory as it was.
TEST_P(SignalAtStep, LeavesTheEarlierFileAndNoTemporaryFile) {
  const SignalCase& c = GetParam();
  ScratchDirectory dir;
  write_file("F.afm", testing::afm_with_glyphs({"A", "B"}));
  if (c.earlier_file) write_file("F-t1.enc", "earlier\n");
  const ParkedRun run = park_run_at(c.step, {"F.afm", "-n", "t1", "-p"});
  ASSERT_TRUE(run.parked) << "the run never reached " << c.step;
  ASSERT_EQ(kill(run.child, c.signal_number), 0);
  const int status = release_and_wait(run);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal_number) << "not ended by the signal: " << status;
  if (c.earlier_file) {
    EXPECT_EQ(read_file("F-t1.enc"), "earlier\n");
  } else {
    EXPECT_FALSE(file_exists("F-t1.enc"));
  }
  EXPECT_FALSE(file_exists("F-t1.tex"));
  EXPECT_EQ(hidden_files_in("."), 0u);
}

const SignalCase SignalCases[] = {
    {"temporary-created", SIGTERM, true}, {"temporary-created", SIGINT, true},
    {"temporary-created", SIGHUP, true},  {"temporary-created", SIGTERM, false},
    {"before-rename", SIGTERM, true},     {"before-rename", SIGINT, false},
    {"before-rename", SIGHUP, true},
};

INSTANTIATE_TEST_SUITE_P(Cases, SignalAtStep, ::testing::ValuesIn(SignalCases), [](const auto& info) {
  return testing::case_name(std::string(info.param.step) + "_" + strsignal(info.param.signal_number) +
                            (info.param.earlier_file ? "_replacing" : "_new"));
});

// A hangup the caller ignores (nohup) does not end the run.
TEST(SignalAtStep, IgnoredHangupLeavesTheRunToFinish) {
  ScratchDirectory dir;
  write_file("F.afm", testing::afm_with_glyphs({"A", "B"}));
  write_file("F-t1.enc", "earlier\n");
  const ParkedRun run = park_run_at("temporary-created", {"F.afm", "-n", "t1"}, true);
  ASSERT_TRUE(run.parked);
  ASSERT_EQ(kill(run.child, SIGHUP), 0);
  const int status = release_and_wait(run);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_TRUE(read_file("F-t1.enc").starts_with("/FT1 [\n"));
  EXPECT_EQ(hidden_files_in("."), 0u);
}

ino_t inode_of(const std::string& name) {
  struct stat info {};
  stat(name.c_str(), &info);
  return info.st_ino;
}

// Encoding files and proofs with names of 249 to 255 bytes, new and
// replacing earlier files. A replaced file is a new file put in place: a
// second link to the earlier one still holds the earlier bytes, and the
// earlier file's mode is kept.
TEST(LongOutputNames, EveryNameTheDirectoryTakesIsWrittenWhole) {
  ScratchDirectory dir;
  write_file("F.afm", testing::afm_with_glyphs({"A", "B"}));
  for (std::size_t length = 249; length <= 255; ++length) {
    for (bool earlier : {false, true}) {
      const std::string base(length - 4, earlier ? 'e' : 'n');
      const std::string enc = base + ".enc", tex = base + ".tex";
      if (earlier) {
        for (const std::string& name : {enc, tex}) {
          write_file(name, "earlier\n");
          std::filesystem::permissions(name, std::filesystem::perms(0640));
          std::filesystem::create_hard_link(name, name.substr(0, 20) + "-kept" + name.substr(name.size() - 4));
        }
      }
      const ino_t before = inode_of(enc);
      const auto result = run_slotwright({"F.afm", "-n", "t1", "-o", enc, "-p"});
      ASSERT_EQ(result.status, 0) << length << ": " << result.standard_error;
      EXPECT_TRUE(read_file(enc).starts_with("/FT1 [\n")) << length;
      EXPECT_TRUE(read_file(tex).ends_with("\\bye\n")) << length;
      if (earlier) {
        EXPECT_NE(inode_of(enc), before) << length << ": rewritten in place";
        EXPECT_EQ(read_file(enc.substr(0, 20) + "-kept.enc"), "earlier\n") << length;
        EXPECT_EQ(read_file(tex.substr(0, 20) + "-kept.tex"), "earlier\n") << length;
        EXPECT_EQ(std::filesystem::status(enc).permissions(), std::filesystem::perms(0640)) << length;
      }
      std::filesystem::remove(enc);
      std::filesystem::remove(tex);
      if (earlier) {
        std::filesystem::remove(enc.substr(0, 20) + "-kept.enc");
        std::filesystem::remove(tex.substr(0, 20) + "-kept.tex");
      }
    }
  }
  EXPECT_EQ(hidden_files_in("."), 0u);
}

// One byte more than a name may have: the system rejects the name, so the
// file cannot be opened, and nothing is left.
TEST(LongOutputNames, ANameTooLongCannotBeOpened) {
  ScratchDirectory dir;
  write_file("F.afm", testing::afm_with_glyphs({"A"}));
  const std::string enc = std::string(252, 'x') + ".enc";
  const auto result = run_slotwright({"F.afm", "-n", "t1", "-o", enc});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.standard_error, enc + " cannot be opened\n" + enc + ": File name too long\n");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), std::filesystem::directory_iterator()), 1);
}

// A dangling link stays a link and leads to the new file, which is put in
// place beside the file it names, whatever the chain of links.
TEST(DanglingLinks, StayLinksToTheNewFile) {
  ScratchDirectory dir;
  write_file("F.afm", testing::afm_with_glyphs({"A"}));
  std::filesystem::create_directories("real");
  std::filesystem::create_directories("out");
  const std::string absolute = (dir.path / "real/four.enc").string();
  const std::pair<const char*, std::vector<std::pair<const char*, const char*>>> cases[] = {
      // output, links (link, what it holds)
      {"F-t1.enc", {{"F-t1.enc", "real/one.enc"}}},
      {"F-t1.enc", {{"F-t1.enc", "chain"}, {"chain", "real/two.enc"}}},
      {"out/F-t1.enc", {{"out/F-t1.enc", "../real/three.enc"}}},
      {"F-t1.enc", {{"F-t1.enc", absolute.c_str()}}},
  };
  for (const auto& [output, links] : cases) {
    for (const auto& [link, leads_to] : links) {
      std::filesystem::remove(link);
      std::filesystem::create_symlink(leads_to, link);
    }
    const std::string written = links.back().second;
    const std::string real = written.starts_with("../") ? "out/" + written : written;
    std::vector<std::string> args{"F.afm", "-n", "t1"};
    if (std::string_view(output) != "F-t1.enc") args.insert(args.end(), {"-o", output});
    const auto result = run_slotwright(args);
    ASSERT_EQ(result.status, 0) << output << " -> " << written << ": " << result.standard_error;
    for (const auto& [link, leads_to] : links) {
      EXPECT_TRUE(std::filesystem::is_symlink(link)) << link;
      EXPECT_EQ(std::filesystem::read_symlink(link), leads_to) << link;
    }
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(real))) << real;
    EXPECT_TRUE(read_file(output).starts_with("/FT1 [\n")) << output;
  }
  for (const char* directory : {".", "real", "out"}) EXPECT_EQ(hidden_files_in(directory), 0u) << directory;
}

// Links that lead nowhere a file can be made: the output cannot be opened,
// and the links stay as they were.
TEST(DanglingLinks, LeadingNowhereCannotBeOpened) {
  ScratchDirectory dir;
  write_file("F.afm", testing::afm_with_glyphs({"A"}));
  const std::pair<std::vector<std::pair<const char*, const char*>>, const char*> cases[] = {
      {{{"F-t1.enc", "missing/x.enc"}}, "No such file or directory"},
      {{{"F-t1.enc", "loop"}, {"loop", "F-t1.enc"}}, "Too many levels of symbolic links"},
  };
  for (const auto& [links, reason] : cases) {
    for (const auto& [link, leads_to] : links) {
      std::filesystem::remove(link);
      std::filesystem::create_symlink(leads_to, link);
    }
    const auto result = run_slotwright({"F.afm", "-n", "t1"});
    EXPECT_EQ(result.status, 1) << reason;
    EXPECT_EQ(result.standard_error, std::string("F-t1.enc cannot be opened\nF-t1.enc: ") + reason + "\n");
    for (const auto& [link, leads_to] : links) EXPECT_EQ(std::filesystem::read_symlink(link), leads_to) << link;
    EXPECT_EQ(hidden_files_in("."), 0u);
  }
}

}  // namespace
}  // namespace slotwright
