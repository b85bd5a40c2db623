// Runs a set of commands side by side, interleaved round by round so that
// a slow phase of a noisy machine hits all of them alike, and reports for
// each the median wall time, the median CPU time, the page faults and the
// peak memory, and then the ratios asked for. Built static, so that the
// resident size a started program inherits from it stays small.
//
//   measure ROUNDS SPECFILE
//
// SPECFILE lines (fields separated by "|"):
//   run|LABEL|DIRECTORY|PROGRAM ARG ...    a command, run in DIRECTORY
//   ratio|TEXT|LABEL_A|LABEL_B|<= or >= or -|LIMIT
//        wall time of A / wall time of B, checked against LIMIT ("-": shown only)
// Arguments are separated by blanks; the output of every command is
// discarded. One round that is not counted warms the caches first.

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct Command {
  std::string label;
  std::string directory;
  std::vector<std::string> args;
  std::vector<double> wall_ms;
  std::vector<double> cpu_ms;
  long peak_kb = 0;
  std::vector<double> faults;
  int failures = 0;
};

struct Ratio {
  std::string text, a, b, relation;
  double limit;
};

std::vector<std::string> split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::string part;
  std::istringstream in(text);
  while (std::getline(in, part, separator))
    if (separator != ' ' || !part.empty()) parts.push_back(part);
  return parts;
}

double now_ms() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

void run_once(Command& command, bool record) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, command.directory.c_str());
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<char*> argv;
  for (auto& arg : command.args) argv.push_back(arg.data());
  argv.push_back(nullptr);

  const double start = now_ms();
  pid_t pid;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
    std::fprintf(stderr, "measure: cannot run %s\n", argv[0]);
    std::exit(2);
  }
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  const double wall = now_ms() - start;
  posix_spawn_file_actions_destroy(&actions);

  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) ++command.failures;
  if (!record) return;
  command.wall_ms.push_back(wall);
  command.cpu_ms.push_back((usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
                           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3);
  command.peak_kb = std::max(command.peak_kb, usage.ru_maxrss);
  command.faults.push_back(static_cast<double>(usage.ru_minflt + usage.ru_majflt));
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: measure ROUNDS SPECFILE\n");
    return 2;
  }
  const int rounds = std::atoi(argv[1]);
  std::vector<Command> commands;
  std::vector<Ratio> ratios;
  std::ifstream command_file(argv[2]);
  for (std::string line; std::getline(command_file, line);) {
    const auto fields = split(line, '|');
    if (fields.size() == 4 && fields[0] == "run") {
      Command command;
      command.label = fields[1];
      command.directory = fields[2];
      command.args = split(fields[3], ' ');
      commands.push_back(command);
    } else if (fields.size() == 6 && fields[0] == "ratio") {
      ratios.push_back({fields[1], fields[2], fields[3], fields[4], std::atof(fields[5].c_str())});
    } else if (!line.empty()) {
      std::fprintf(stderr, "measure: bad line: %s\n", line.c_str());
      return 2;
    }
  }

  for (auto& command : commands) run_once(command, false);
  for (int round = 0; round < rounds; ++round)
    for (std::size_t i = 0; i < commands.size(); ++i)
      run_once(commands[(i + static_cast<std::size_t>(round)) % commands.size()], true);

  std::map<std::string, const Command*> by_label;
  std::printf("%-28s %10s %10s %10s %10s %10s\n", "command", "wall ms", "min ms", "cpu ms", "faults", "peak KB");
  for (const auto& command : commands) {
    by_label[command.label] = &command;
    std::printf("%-28s %10.3f %10.3f %10.3f %10.0f %10ld%s\n", command.label.c_str(), median(command.wall_ms),
                *std::min_element(command.wall_ms.begin(), command.wall_ms.end()), median(command.cpu_ms),
                median(command.faults), command.peak_kb, command.failures ? "  (non-zero status!)" : "");
  }
  std::printf("(medians of %d interleaved rounds; faults: page faults; peak: the largest resident size,\n"
              " never below the launcher's own, about 1 MB)\n\n", rounds);

  int missed = 0;
  for (const auto& ratio : ratios) {
    const Command* a = by_label.at(ratio.a);
    const Command* b = by_label.at(ratio.b);
    const double value = median(a->wall_ms) / median(b->wall_ms);
    if (ratio.relation == "-") {
      std::printf("%-58s %7.2f\n", ratio.text.c_str(), value);
      continue;
    }
    const bool met = ratio.relation == "<=" ? value <= ratio.limit : value >= ratio.limit;
    if (!met) ++missed;
    std::printf("%-58s %7.2f   target %s %.2f  %s\n", ratio.text.c_str(), value, ratio.relation.c_str(), ratio.limit,
                met ? "met" : "MISSED");
  }
  bool failed = false;
  for (const auto& command : commands) failed |= command.failures != 0;
  if (missed) std::printf("%d wall-time target(s) missed\n", missed);
  return failed ? 1 : 0;
}
