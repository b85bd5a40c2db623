// The coverage report: its counts agree with the encoding files a run
// writes, its slot lists name what is missing and what a look-alike fills,
// and its tab-separated form is what scripts read.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>

#include "catalogue/encoding_directory.h"
#include "test_support.h"

namespace slotwright {
namespace {

using testing::read_file;
using testing::read_lines;
using testing::run_slotwright;
using testing::ScratchDirectory;
using testing::write_file;

// The pieces of `text` between separators; a text ending in a line feed
// has no empty last line, a line ending in a tab has an empty last field.
std::vector<std::string> split(const std::string& text, char separator) {
  std::vector<std::string> pieces;
  std::istringstream in(text);
  for (std::string piece; std::getline(in, piece, separator);) pieces.push_back(piece);
  if (separator == '\t' && !text.empty() && text.back() == separator) pieces.emplace_back();
  return pieces;
}

// The slot lines of an encoding file, after its ligature lines and header.
std::vector<std::string> slot_lines(const std::string& file) {
  const auto lines = read_lines(file);
  std::size_t header = 0;
  while (header < lines.size() && lines[header].starts_with("% LIGKERN")) ++header;
  return std::vector<std::string>(lines.begin() + static_cast<std::ptrdiff_t>(header) + 1, lines.end() - 1);
}

// A Latin-only font: ASCII letters and digits, the space, hyphen and f-ligatures.
std::vector<std::string> latin_glyphs() {
  std::vector<std::string> glyphs = {"space", "hyphen", "f", "i", "l", "fi", "fl", "endash", "emdash", "comma", "period"};
  for (char c = 'A'; c <= 'Z'; ++c) glyphs.emplace_back(1, c);
  for (char c = 'a'; c <= 'z'; ++c) glyphs.emplace_back(1, c);
  for (const char* digit : {"zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine"})
    glyphs.emplace_back(digit);
  return glyphs;
}

struct Counts {
  int slots, font, lookalike, empty;
};

std::map<std::string, Counts> tsv_summary(const std::string& report) {
  const auto lines = split(report, '\n');
  EXPECT_EQ(lines.at(0), "encoding\tslots\tfont\tlookalike\tempty");
  std::map<std::string, Counts> summary;
  for (std::size_t i = 1; i < lines.size() && !lines[i].empty() && !lines[i].starts_with("slot\t"); ++i) {
    const auto f = split(lines[i], '\t');
    EXPECT_EQ(f.size(), 5u) << lines[i];
    summary[f[0]] = {std::stoi(f[1]), std::stoi(f[2]), std::stoi(f[3]), std::stoi(f[4])};
  }
  return summary;
}

// The /.notdef lines among the slots the table fills, in the file a named
// run writes for the encoding.
int notdef_in_filled_slots(const std::string& encoding, const std::vector<std::string>& extra_args = {}) {
  std::vector<std::string> args = {"F.afm", "-n", encoding, "-o", "check"};
  args.insert(args.end(), extra_args.begin(), extra_args.end());
  EXPECT_EQ(run_slotwright(args).status, 0);
  const auto lines = slot_lines("check.enc");
  const SlotTable& table = *find_encoding(encoding)->table;
  int empty = 0;
  for (int slot = 0; slot < 256; ++slot) empty += table[slot] != 0 && lines.at(slot) == "/.notdef";
  return empty;
}

TEST(CoverageReport, CountsAgreeWithTheFilesWrittenForEveryEncoding) {
  ScratchDirectory dir;
  write_file("F.afm", testing::afm_with_glyphs(latin_glyphs()));
  for (const std::vector<std::string>& options : {std::vector<std::string>{}, std::vector<std::string>{"--no-lookalikes"}}) {
    std::vector<std::string> args = {"F.afm", "--coverage=tsv"};
    args.insert(args.end(), options.begin(), options.end());
    const auto result = run_slotwright(args);
    ASSERT_EQ(result.status, 0);
    EXPECT_EQ(result.standard_error, "");
    const auto summary = tsv_summary(result.standard_output);
    ASSERT_EQ(summary.size(), encoding_directory().size());
    for (const auto& row : encoding_directory()) {
      const Counts& c = summary.at(std::string(row.name));
      int filled = 0;
      for (CodePoint code : *row.table) filled += code != 0;
      EXPECT_EQ(c.slots, filled) << row.name;
      EXPECT_EQ(c.font + c.lookalike + c.empty, c.slots) << row.name;
      EXPECT_EQ(c.empty, notdef_in_filled_slots(std::string(row.name), options)) << row.name;
      if (!options.empty()) {
        EXPECT_EQ(c.lookalike, 0) << row.name;
      }
    }
  }
  // A coverage run writes no file: only the font and the checks made here.
  std::filesystem::remove("check.enc");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), std::filesystem::directory_iterator()), 1);
}

TEST(CoverageReport, SummaryIsAnAlignedTableInDirectoryOrder) {
  ScratchDirectory dir;
  write_file("F.afm", testing::afm_with_glyphs(latin_glyphs()));
  const auto result = run_slotwright({"F.afm", "--coverage", "-p", "-o", "x"});
  ASSERT_EQ(result.status, 0);
  const auto lines = split(result.standard_output, '\n');
  ASSERT_EQ(lines.size(), 1 + encoding_directory().size());
  EXPECT_EQ(lines[0], "encoding slots  font look-alike empty");
  for (std::size_t i = 0; i < encoding_directory().size(); ++i) {
    EXPECT_TRUE(lines[i + 1].starts_with(encoding_directory()[i].name)) << lines[i + 1];
    EXPECT_EQ(lines[i + 1].size(), lines[0].size()) << lines[i + 1];
  }
  EXPECT_EQ(lines[9], "T1         256    70          0   186");
  EXPECT_FALSE(std::filesystem::exists("x.enc"));
}

// A Latin font into T2A: the Cyrillic A is filled by the Latin A, the
// Cyrillic Zhe stays empty; both are listed by slot.
TEST(CoverageReport, OneEncodingListsMissingAndLookalikeSlots) {
  ScratchDirectory dir;
  write_file("F.afm", testing::afm_with_glyphs(latin_glyphs()));
  const auto result = run_slotwright({"F.afm", "-n", "t2a", "--coverage=tsv"});
  ASSERT_EQ(result.status, 0);
  const auto lines = split(result.standard_output, '\n');
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[2], "slot\tcode\tname\tsource\tglyph\tglyph_code");
  std::map<std::string, std::vector<std::string>> by_slot;
  for (std::size_t i = 3; i < lines.size(); ++i) by_slot[split(lines[i], '\t').at(0)] = split(lines[i], '\t');
  EXPECT_EQ(by_slot.at("0xC0"), (std::vector<std::string>{"0xC0", "U+0410", "uni0410", "lookalike", "A", "U+0041"}));
  EXPECT_EQ(by_slot.at("0xC6"), (std::vector<std::string>{"0xC6", "U+0416", "uni0416", "missing", "", ""}));
  EXPECT_EQ(by_slot.count("0x41"), 0u);  // the font's own A is not listed
  const auto summary = tsv_summary(result.standard_output);
  const Counts& t2a = summary.at("T2A");
  EXPECT_EQ(static_cast<int>(lines.size()) - 3, t2a.lookalike + t2a.empty);

  const auto table = run_slotwright({"F.afm", "-n", "T2A", "--coverage"});
  ASSERT_EQ(table.status, 0);
  EXPECT_NE(table.standard_output.find("\nSlots the font cannot fill (slot, code point, glyph name):\n"), std::string::npos);
  EXPECT_NE(table.standard_output.find("  0xC6  U+0416   uni0416\n"), std::string::npos);
  EXPECT_NE(table.standard_output.find("  0xC0  U+0410   uni0410              by A (U+0041)\n"), std::string::npos);
}

TEST(NoLookalikes, MissingCharactersStayEmptyInTheFile) {
  ScratchDirectory dir;
  write_file("F.afm", testing::afm_with_glyphs(latin_glyphs()));
  ASSERT_EQ(run_slotwright({"F.afm", "-n", "t2a"}).status, 0);
  EXPECT_EQ(slot_lines("F-t2a.enc").at(0xC0), "/A");
  ASSERT_EQ(run_slotwright({"F.afm", "-n", "t2a", "--no-lookalikes"}).status, 0);
  const auto lines = slot_lines("F-t2a.enc");
  EXPECT_EQ(lines.at(0xC0), "/.notdef");
  EXPECT_EQ(lines.at(0x41), "/A");
}

}  // namespace
}  // namespace slotwright
