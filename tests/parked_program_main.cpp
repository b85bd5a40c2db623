// The program as the tests of interrupted outputs run it: the same run, and
// a hook that parks it at one step of putting an output in place, so that a
// signal finds it exactly there under any load. Built for the tests only;
// the installed program reads nothing from the environment.
//
//   SLOTWRIGHT_PARK_AT    the step (see observe_output_steps)
//   SLOTWRIGHT_PARK_FILE  a path: the first time the run reaches the step it
//                         creates PATH.parked, then waits until PATH.go exists

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "driver/file_system.h"
#include "driver/run.h"

namespace {

const char* park_step = nullptr;
std::string park_file;
bool parked_once = false;

void park_at_step(std::string_view step) {
  if (parked_once || !park_step || step != park_step) return;
  parked_once = true;
  const int marker = ::open((park_file + ".parked").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (marker >= 0) ::close(marker);
  // A test that went away leaves the run parked for two minutes at most.
  const std::string go = park_file + ".go";
  for (int waited = 0; waited < 120000 && ::access(go.c_str(), F_OK) != 0; ++waited)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

}  // namespace

int main(int argc, char** argv) {
  park_step = std::getenv("SLOTWRIGHT_PARK_AT");
  if (const char* file = std::getenv("SLOTWRIGHT_PARK_FILE")) park_file = file;
  slotwright::observe_output_steps(park_at_step);
  std::vector<std::string> args(argv + 1, argv + argc);
  slotwright::remove_temporary_files_on_signals();
  slotwright::FileSystem files;
  return slotwright::run_program(args, std::cout, std::cerr, files);
}
