// slotwright --coverage with no font: the usage text, as with no argument.

#include <gtest/gtest.h>

#include "test_support.h"

namespace slotwright {
namespace {

using testing::run_slotwright;
using testing::ScratchDirectory;

TEST(CoverageWithoutFont, EachFormAloneWritesTheUsageAsNoArgumentDoes) {
  ScratchDirectory dir;
  const auto usage = run_slotwright({});
  ASSERT_EQ(usage.status, 0);
  ASSERT_TRUE(usage.standard_output.starts_with("Usage:\n")) << usage.standard_output;
  for (const char* form : {"--coverage", "--coverage=table", "--coverage=tsv"}) {
    const auto result = run_slotwright({form});
    EXPECT_EQ(result.status, 0) << form;
    EXPECT_EQ(result.standard_output, usage.standard_output) << form;
    EXPECT_EQ(result.standard_error, "") << form;
  }
}

// Only the option alone counts as asking for the usage: with more arguments
// and still no font, the run ends as before.
TEST(CoverageWithoutFont, MoreArgumentsKeepTheirStatuses) {
  ScratchDirectory dir;
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* standard_error;
  };
  const Case cases[] = {
      {{"--coverage", "-n", "t1"}, 10, "The name of AFM-file is missed\n"},
      {{"--coverage", "--no-lookalikes"}, 10, "The name of AFM-file is missed\n"},
      {{"--no-lookalikes"}, 6, "Incorrect number of parameters\n"},
      {{"--coverage=html"}, 6, "Incorrect number of parameters\n"},
  };
  for (const Case& c : cases) {
    const auto result = run_slotwright(c.args);
    EXPECT_EQ(result.status, c.status) << c.args[0] << " " << c.args.size();
    EXPECT_EQ(result.standard_output, "") << c.args[0];
    EXPECT_EQ(result.standard_error, c.standard_error) << c.args[0];
  }
}

}  // namespace
}  // namespace slotwright
