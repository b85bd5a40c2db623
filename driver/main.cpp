// The entry point: hands the argument list to the run and returns its status.

#include <iostream>
#include <string>
#include <vector>

#include "driver/run.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  slotwright::remove_temporary_files_on_signals();
  slotwright::FileSystem files;
  return slotwright::run_program(args, std::cout, std::cerr, files);
}
