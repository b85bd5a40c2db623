// slotwright --list-encodings: the encodings for scripts, one name a line,
// in the order the usage text lists them; only as the only argument.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "test_support.h"

namespace slotwright {
namespace {

using testing::run_slotwright;

// The names after "Supported encodings: " in the usage text.
std::vector<std::string> names_in_usage() {
  const std::string usage = run_slotwright({"--help"}).standard_output;
  const std::string label = "Supported encodings: ";
  const std::size_t start = usage.find(label) + label.size();
  const std::string line = usage.substr(start, usage.find('\n', start) - start);
  std::vector<std::string> names;
  // When no separator is left, find gives npos and min turns it into the line's end, so the last
  // name is taken too and the step of two then passes the end. For "LO1, OT1" (8 bytes) the commas
  // are at 3 and then 8, and from goes 0, 5, 10.
  for (std::size_t from = 0; from <= line.size();) {
    const std::size_t comma = std::min(line.find(", ", from), line.size());
    names.push_back(line.substr(from, comma - from));
    from = comma + 2;
  }
  return names;
}

TEST(ListEncodings, OneNameALineInTheOrderOfTheUsageText) {
  const auto result = run_slotwright({"--list-encodings"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.standard_error, "");
  std::string expected;
  for (const auto& name : names_in_usage()) expected += name + "\n";
  EXPECT_EQ(result.standard_output, expected);
  // The comparison above would still hold if the usage text and the list lost the same name, so
  // the count and both ends are fixed here; a new encoding changes the 29.
  EXPECT_EQ(names_in_usage().size(), 29u);
  EXPECT_TRUE(result.standard_output.starts_with("LO1\nOT1\nOT1TT\n")) << result.standard_output;
  EXPECT_TRUE(result.standard_output.ends_with("ISO15\nIBMPC\n")) << result.standard_output;
}

TEST(ListEncodings, OnlyAsTheOnlyArgument) {
  // The option is tried before and after a file name, since its position must not matter. The test
  // creates no such file: the parameter message is expected, with nothing listed.
  for (const std::vector<std::string>& args : {std::vector<std::string>{"--list-encodings", "Cyberbas.afm"},
                                               std::vector<std::string>{"Cyberbas.afm", "--list-encodings"}}) {
    const auto result = run_slotwright(args);
    EXPECT_EQ(result.status, 5) << args[0];
    EXPECT_EQ(result.standard_output, "");
    EXPECT_EQ(result.standard_error, "Incorrect parameters\n--list-encodings counts only as the only argument\n");
  }
}

}  // namespace
}  // namespace slotwright
