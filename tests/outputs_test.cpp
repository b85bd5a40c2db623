// How outputs are put in place: whole or not at all, through links the user
// made, with the mode of the file they replace, and never mixed between two
// runs; a signal leaves no temporary file. Standard output is checked too.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "test_support.h"

namespace slotwright {
namespace {

using testing::read_file;
using testing::run_slotwright;
using testing::ScratchDirectory;
using testing::write_file;

const std::string Program = SLOTWRIGHT_BINARY;

std::string glyph_lines(std::size_t count) {
  std::string afm;
  afm.reserve(count * 40);
  for (std::size_t i = 0; i < count; ++i) afm += "C -1 ; WX 500 ; N g" + std::to_string(i) + " ;\n";
  return afm;
}

TEST(Outputs, LinkToAFileReplacesTheFileAndKeepsTheLink) {
  ScratchDirectory dir;
  write_file("F.afm", testing::afm_with_glyphs({"A"}));
  std::filesystem::create_directory("real");
  write_file("real/kept.enc", "old\n");
  std::filesystem::create_symlink("real/kept.enc", "F-t1.enc");
  ASSERT_EQ(run_slotwright({"F.afm", "-n", "t1"}).status, 0);
  EXPECT_TRUE(std::filesystem::is_symlink("F-t1.enc"));
  EXPECT_TRUE(read_file("real/kept.enc").starts_with("/FT1 [\n"));
  EXPECT_EQ(testing::hidden_files_in("."), 0u);
  EXPECT_EQ(testing::hidden_files_in("real"), 0u);
}

TEST(Outputs, ReplacedFileKeepsItsModeAndNewFilesGetTheUsualOne) {
  ScratchDirectory dir;
  write_file("F.afm", testing::afm_with_glyphs({"A"}));
  write_file("F-t1.enc", "old\n");
  std::filesystem::permissions("F-t1.enc", std::filesystem::perms(0640));
  const mode_t mask = umask(022);
  ASSERT_EQ(run_slotwright({"F.afm", "-n", "t1", "-p"}).status, 0);
  umask(mask);
  auto mode_of = [](const char* name) {
    struct stat info;
    stat(name, &info);
    return info.st_mode & 0777;
  };
  EXPECT_EQ(mode_of("F-t1.enc"), 0640u);
  EXPECT_EQ(mode_of("F-t1.tex"), 0644u);
}

// Two runs writing one name at once: the file is always one of the two whole.
TEST(Outputs, RunsWritingOneNameAtOnceNeverMixTheirBytes) {
  ScratchDirectory dir;
  write_file("A.afm", testing::afm_with_glyphs({"A", "B", "C", "a", "b", "c"}));
  write_file("B.afm", testing::afm_with_glyphs({"uni0041", "uni0042", "uni0043", "uni0061", "uni0062"}));
  ASSERT_EQ(run_slotwright({"A.afm", "-n", "t1", "-o", "a"}).status, 0);
  ASSERT_EQ(run_slotwright({"B.afm", "-n", "t1", "-o", "b"}).status, 0);
  const std::string from_a = read_file("a.enc");
  const std::string from_b = read_file("b.enc");
  ASSERT_NE(from_a, from_b);
  for (int round = 0; round < 30; ++round) {
    std::string both = "(";
    both.append(Program).append(" A.afm -n t1 -o same & ").append(Program).append(" B.afm -n t1 -o same & wait)");
    ASSERT_EQ(std::system(both.c_str()), 0);
    const std::string result = read_file("same.enc");
    EXPECT_TRUE(result == from_a || result == from_b) << round;
  }
  EXPECT_EQ(testing::hidden_files_in("."), 0u);
}

// A large dump killed by SIGTERM: every file of the earlier run is either
// as it was or complete, and no temporary file is left. A FIFO in place of
// run 300's file holds the run there (a FIFO is written in place, and
// opening it waits for a reader), so the signal always finds it mid-way.
TEST(Outputs, InterruptedDumpLeavesEarlierFilesIntactAndNoTemporaryFile) {
  constexpr int Runs = 600, Held = 300;
  ScratchDirectory dir;
  write_file("F.afm", glyph_lines(256 * Runs));
  for (int run = 0; run < Runs; ++run)
    if (run != Held) write_file("F-x" + std::to_string(run) + ".enc", "earlier\n");
  ASSERT_EQ(mkfifo(("F-x" + std::to_string(Held) + ".enc").c_str(), 0600), 0);
  write_file("F-x-dump.tex", "earlier proof\n");
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    execl(Program.c_str(), Program.c_str(), "F.afm", "-d", "x", "-p", static_cast<char*>(nullptr));
    _exit(127);
  }
  const std::string last_before = "F-x" + std::to_string(Held - 1) + ".enc";
  for (int i = 0; i < 60000 && read_file(last_before) == "earlier\n"; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  kill(child, SIGTERM);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << "the run was not ended by the signal: " << status;
  for (int run = 0; run < Runs; ++run) {
    if (run == Held) continue;
    const std::string bytes = read_file("F-x" + std::to_string(run) + ".enc");
    if (run < Held) {
      EXPECT_TRUE(bytes.starts_with("/Fx" + std::to_string(run) + " [\n") && bytes.ends_with("] def\n")) << run;
    } else {
      EXPECT_EQ(bytes, "earlier\n") << run;
    }
  }
  EXPECT_EQ(read_file("F-x-dump.tex"), "earlier proof\n");
  EXPECT_EQ(testing::hidden_files_in("."), 0u);
}

TEST(Outputs, FailedStandardOutputIsAFailure) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full on this host";
  ScratchDirectory dir;
  write_file("F.afm", testing::afm_with_glyphs({"A"}));
  for (const char* args : {"--help", "-V", "F.afm --coverage"}) {
    const int raw = std::system((Program + " " + args + " >/dev/full 2>err.txt").c_str());
    EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 20) << args;
    EXPECT_EQ(read_file("err.txt"), "Standard output cannot be written\n") << args;
  }
}

}  // namespace
}  // namespace slotwright
