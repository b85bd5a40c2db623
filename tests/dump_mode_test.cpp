// Dump mode: the derived prefix, the runs of 256 glyphs, their files and the
// dump proof document.

#include <gtest/gtest.h>

#include <filesystem>

#include "driver/driver.h"
#include "test_support.h"

namespace slotwright {
namespace {

using testing::read_file;
using testing::read_lines;
using testing::run_slotwright;
using testing::ScratchDirectory;
using testing::write_file;

// The prefix is compared as raw bytes, so it may hold upper-case letters and bytes above 0x7F, as
// the last rows show.
struct PrefixCase {
  std::string afm_name;
  std::string prefix;
};

// Folding replaces each pair of bytes by 'a' plus their sum modulo 26, after padding an odd length
// with 'o', and repeats while more than three bytes remain. For "ptmr8a": p+t is 228, remainder
// 20, 'u'; m+r is 223, remainder 15, 'p'; 8+a is 153, remainder 23, 'x'. Four bytes make just two
// pairs, so the old third byte completes the prefix. These values decide file names, so a change
// here renames users' dump files.
const PrefixCase PrefixCases[] = {
    {"Times", "hcs"},          // padded Timeso, then hcs
    {"Cyberbas", "jue"},       // gree, then jue
    {"Times-Roman", "vbx"},    // hcelyn, then vbx
    {"ptmr8a", "upx"},
    {"abcd", "nrc"},           // from four bytes: the third byte stays unfolded
    {"abc", "abc"},            // three bytes or fewer: unchanged
    {"ab", "ab"},
    {"", ""},
    {"fonts/Times", "jzg"},    // the directory part feeds the prefix too
    {"\xE9\xE9\xE9\xE9", "MM\xE9"},  // bytes from 0x80 count as negative: -46 % 26 = -20
    {"\x80\x80\x01\x01", "Kc\x01"},  // -256 % 26 = -22, and -22 + 97 is 'K'
};

// Calls the function directly, where a directory part is folded like any other text. Removing it
// is the caller's part, which the whole runs further down check.
TEST(DefaultDumpPrefix, FoldsTheAfmName) {
  for (const auto& c : PrefixCases) EXPECT_EQ(default_dump_prefix(c.afm_name), c.prefix) << c.afm_name;
}

// Builds "g0", "g1" and so on, so a name found in a slot tells which glyph of the font file it
// came from.
std::vector<std::string> numbered_glyphs(std::size_t count) {
  std::vector<std::string> names;
  for (std::size_t i = 0; i < count; ++i) names.push_back(std::string("g").append(std::to_string(i)));
  return names;
}

// Returns everything in the directory except the font, so stray files show up as well. In the
// sorted result '-' comes before '0', which puts "Cyberbas-jue-dump.tex" ahead of
// "Cyberbas-jue0.enc".
std::vector<std::string> dump_files_in(const std::filesystem::path& dir) {
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (name != "Cyberbas.afm") files.push_back(name);
  }
  std::sort(files.begin(), files.end());
  return files;
}

// The files have to be listed in sorted order, with the dump proof among them, because the test
// compares the list as it stands and derives the number of runs from its length.
struct RunCountCase {
  std::size_t glyphs;
  std::vector<std::string> files;
};

// A font without glyphs is no font (its own test): the counts start at 1.
const RunCountCase RunCountCases[] = {
    {1, {"Cyberbas-jue-dump.tex", "Cyberbas-jue0.enc"}},
    {256, {"Cyberbas-jue-dump.tex", "Cyberbas-jue0.enc"}},
    {257, {"Cyberbas-jue-dump.tex", "Cyberbas-jue0.enc", "Cyberbas-jue1.enc"}},
    {512, {"Cyberbas-jue-dump.tex", "Cyberbas-jue0.enc", "Cyberbas-jue1.enc"}},
};

class DumpRuns : public ::testing::TestWithParam<RunCountCase> {};

// The counts sit on both sides of a boundary: 256 glyphs still fit into one file, 257 need a
// second, and 512 fill two without starting an empty third.
TEST_P(DumpRuns, OneFilePerRunOf256) {
  ScratchDirectory dir;
  write_file("Cyberbas.afm", testing::afm_with_glyphs(numbered_glyphs(GetParam().glyphs)));
  ASSERT_EQ(run_slotwright({"Cyberbas.afm", "-d", "-p"}).status, 0);
  EXPECT_EQ(dump_files_in(dir.path), GetParam().files);
  const std::string proof = read_file("Cyberbas-jue-dump.tex");
  // One of the files is the proof and the others are one per run: with 257 glyphs three files are
  // listed, so two runs and two page ejects are expected.
  const std::size_t runs = GetParam().files.size() - 1;
  std::size_t ejects = 0;
  for (std::size_t at = proof.find("\\vfill\\eject\n"); at != std::string::npos; at = proof.find("\\vfill\\eject\n", at + 1))
    ++ejects;
  EXPECT_EQ(ejects, runs);
  EXPECT_TRUE(proof.ends_with("\\bye\n"));
}

INSTANTIATE_TEST_SUITE_P(GlyphCounts, DumpRuns, ::testing::ValuesIn(RunCountCases));

TEST(DumpMode, SlotsFollowTheFileOrder) {
  ScratchDirectory dir;
  auto names = numbered_glyphs(257);
  // Glyph g3 is gone and g0 stands twice, at positions 0 and 3. Both must appear, since a dump
  // shows the font file as it is and does not merge equal names.
  names[3] = "g0";  // a name twice takes two slots
  write_file("Cyberbas.afm", testing::afm_with_glyphs(names));
  ASSERT_EQ(run_slotwright({"Cyberbas.afm", "-d"}).status, 0);
  const auto first = read_lines("Cyberbas-jue0.enc");
  ASSERT_EQ(first.size(), 258u);
  // The header joins font name, prefix and run number without the dash that the file name has.
  // Slot k is on line k + 1 from here on.
  EXPECT_EQ(first[0], "/Cyberbasjue0 [");
  EXPECT_EQ(first[1], "/g0");
  EXPECT_EQ(first[4], "/g0");
  EXPECT_EQ(first[256], "/g255");
  EXPECT_EQ(first[257], "] def");
  const auto second = read_lines("Cyberbas-jue1.enc");
  ASSERT_EQ(second.size(), 258u);
  EXPECT_EQ(second[0], "/Cyberbasjue1 [");
  EXPECT_EQ(second[1], "/g256");
  // The second run holds a single glyph; its other 255 slots are padded so that the file still has
  // the full 256 entries.
  for (int slot = 1; slot < 256; ++slot) EXPECT_EQ(second[slot + 1], "/.notdef");
}

TEST(DumpMode, PrefixAsTypedAndRunTen) {
  ScratchDirectory dir;
  // 2561 glyphs fill runs 0 to 9 and leave one for run 10. The run number gets a second digit and
  // no padding, so "x9" is followed by "x10".
  write_file("Times.afm", testing::afm_with_glyphs(numbered_glyphs(10 * 256 + 1)));
  ASSERT_EQ(run_slotwright({"Times.afm", "-d", "x"}).status, 0);
  EXPECT_TRUE(std::filesystem::exists("Times-x9.enc"));
  EXPECT_TRUE(std::filesystem::exists("Times-x10.enc"));
  EXPECT_EQ(read_lines("Times-x10.enc")[0], "/Timesx10 [");
  EXPECT_FALSE(std::filesystem::exists("Times-x11.enc"));
}

TEST(DumpMode, NamedRunFirstWithoutLigatures) {
  ScratchDirectory dir;
  // The names give f, i and the fi ligature by code point, so the ligature has to be recognised
  // from the characters, not from the usual glyph names.
  write_file("Cyberbas.afm", testing::afm_with_glyphs({"uni0066", "uni0069", "uniFB01"}));
  ASSERT_EQ(run_slotwright({"-n", "t1", "Cyberbas.afm"}).status, 0);
  EXPECT_EQ(read_lines("Cyberbas-t1.enc").size(), 259u);  // one ligature line without -d
  ASSERT_EQ(run_slotwright({"-n", "t1", "Cyberbas.afm", "-d"}).status, 0);
  EXPECT_EQ(read_lines("Cyberbas-t1.enc").size(), 258u);
  EXPECT_EQ(read_lines("Cyberbas-jue0.enc").size(), 258u);
}

TEST(DumpMode, DirectoryPartStaysInFileNames) {
  ScratchDirectory dir;
  std::filesystem::create_directory("fonts");
  write_file("fonts/Times.afm", testing::afm_with_glyphs({"A"}));
  ASSERT_EQ(run_slotwright({"fonts/Times.afm", "-d", "-p", "pfb"}).status, 0);
  // The prefix is folded from the name without its directory part.
  ASSERT_EQ(default_dump_prefix("Times"), "hcs");
  // The file goes beside the font, while its header and the lines of the proof use the bare name:
  // TeX gets "Times-hcs0.enc", without "fonts/".
  EXPECT_EQ(read_lines("fonts/Times-hcs0.enc")[0], "/Timeshcs0 [");
  const std::string proof = read_file("fonts/Times-hcs-dump.tex");
  EXPECT_NE(proof.find("\\pdfmapline{+Times-hcs0 <Times-hcs0.enc <Times.pfb}\n"), std::string::npos);
  EXPECT_NE(proof.find("\\font\\midf=Times-hcs0 at 14pt\n"), std::string::npos);
  EXPECT_NE(proof.find("\\centerline{\\bf Times hcs0}\n"), std::string::npos);
}

// The name "ab" is too short to be folded and is its own prefix. If the typed path were folded
// instead, "./ab" would be long enough to give another prefix and other file names.
TEST(DumpMode, PrefixDoesNotDependOnHowThePathIsSpelled) {
  ScratchDirectory dir;
  std::filesystem::create_directory("d");
  write_file("ab.afm", testing::afm_with_glyphs({"A"}));
  write_file("d/ab.afm", testing::afm_with_glyphs({"A"}));
  for (const char* path : {"ab.afm", "./ab.afm", "d/ab.afm", "./d/../d/ab.afm"}) {
    const auto result = run_slotwright({path, "-d"});
    EXPECT_EQ(result.status, 0) << path << ": " << result.standard_error;
  }
  EXPECT_TRUE(std::filesystem::exists("ab-ab0.enc"));
  EXPECT_TRUE(std::filesystem::exists("d/ab-ab0.enc"));
}

// The clash is found before anything is written: neither the named run's proof nor the dump's
// first file exists afterwards. 300 glyphs are needed, since with 256 or fewer there would be no
// run 1 and so no clash.
TEST(DumpMode, FilesThatWouldReplaceTheNamedRunsStopTheRunFirst) {
  ScratchDirectory dir;
  write_file("NS.afm", testing::afm_with_glyphs(numbered_glyphs(300)));
  // Run 1 of prefix "t" is t1: its file would be the named run's NS-t1.enc.
  const auto result = run_slotwright({"NS.afm", "-n", "t1", "-p", "-d", "t"});
  EXPECT_EQ(result.status, 19);
  EXPECT_EQ(result.standard_error,
            "NS-t1.enc would be written by -n and by -d\nThe dump's files would replace the named run's: give -d another prefix.\n");
  EXPECT_FALSE(std::filesystem::exists("NS-t1.tex"));
  EXPECT_FALSE(std::filesystem::exists("NS-t0.enc"));
  // Another prefix is fine; an -o name that a dump file would take is not.
  EXPECT_EQ(run_slotwright({"NS.afm", "-n", "t1", "-p", "-d", "u"}).status, 0);
  // The .enc suffix is added to the typed "NS-x0", which makes it the file of dump run 0 for
  // prefix "x". The check therefore works on finished file names, not on encoding names.
  EXPECT_EQ(run_slotwright({"NS.afm", "-n", "t1", "-o", "NS-x0", "-d", "x"}).status, 19);
}

TEST(DumpMode, RunNamedLikeAnEncodingStillCountsItsSlots) {
  ScratchDirectory dir;
  write_file("Cyberbas.afm", testing::afm_with_glyphs(numbered_glyphs(300)));
  ASSERT_EQ(run_slotwright({"Cyberbas.afm", "-d", "T", "-p"}).status, 0);
  const std::string proof = read_file("Cyberbas-T-dump.tex");
  // Run 1 is named T1, like the encoding; a dump table numbers its slots
  // all the same.
  EXPECT_NE(proof.find("\\mthree{00}&\\mone{\\char\"00}{g0}{0}&"), std::string::npos);
  EXPECT_NE(proof.find("\\mone{\\char\"00}{g256}{0}&"), std::string::npos);
  // Run 1 has 300 - 256 = 44 glyphs, so its last slot has an empty name but still its number. The
  // next check finds the same slot filled in run 0.
  EXPECT_NE(proof.find("\\mtwo{\\char\"FF}{}{255}\\cr\n"), std::string::npos);
  EXPECT_NE(proof.find("\\mtwo{\\char\"FF}{g255}{255}\\cr\n"), std::string::npos);
  EXPECT_EQ(proof.find("{0060}"), std::string::npos);
}

// Prefix "OT" makes run 1 "OT1", the name of a seven-bit encoding, whose table would need just 8
// rows. Both dump tables must show all 256 slots, 16 to a row.
TEST(DumpMode, SevenBitRunNameGivesSixteenRows) {
  ScratchDirectory dir;
  write_file("Cyberbas.afm", testing::afm_with_glyphs(numbered_glyphs(257)));
  ASSERT_EQ(run_slotwright({"Cyberbas.afm", "-d", "OT", "-p"}).status, 0);
  const auto lines = read_lines("Cyberbas-OT-dump.tex");
  std::size_t rows = 0;
  // Table rows and column headings begin with the same macro; the heading, with its empty first
  // field, is left out of the count.
  for (const auto& line : lines) rows += line.starts_with("\\mthree{") && line != "\\mthree{}&\\mfour{0}&\\mfour{1}&\\mfour{2}&\\mfour{3}&";
  EXPECT_EQ(rows, 16u + 16u);  // OT1 is a dump run, not the seven-bit encoding
}

// 600 glyphs make runs 0 to 2, and a directory blocks the file of run 1. This shows the order of
// work: named encoding file, its proof, then the dump files by number, with the run ending at the
// first that fails.
TEST(DumpFailures, EncodingFileOfALaterRun) {
  ScratchDirectory dir;
  write_file("Cyberbas.afm", testing::afm_with_glyphs(numbered_glyphs(600)));
  write_file("Cyberbas-jue-dump.tex", "the proof of an earlier run\n");
  std::filesystem::create_directory("Cyberbas-jue1.enc");
  const auto result = run_slotwright({"Cyberbas.afm", "-n", "t1", "-d", "-p"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.standard_error, "Cyberbas-jue1.enc cannot be opened\nCyberbas-jue1.enc: Is a directory\n");
  // Files completed before the failure stay; the dump proof, never
  // completed, leaves the earlier one as it was.
  EXPECT_EQ(read_lines("Cyberbas-t1.enc").size(), 258u);
  EXPECT_TRUE(read_file("Cyberbas-t1.tex").ends_with("\\bye\n"));
  EXPECT_EQ(read_lines("Cyberbas-jue0.enc").size(), 258u);
  EXPECT_FALSE(std::filesystem::exists("Cyberbas-jue2.enc"));
  EXPECT_EQ(read_file("Cyberbas-jue-dump.tex"), "the proof of an earlier run\n");
  // No hidden file may be left over from the abandoned dump proof.
  EXPECT_EQ(testing::hidden_files_in("."), 0u);
}

TEST(DumpFailures, DumpProofThatCannotBeOpened) {
  ScratchDirectory dir;
  write_file("Cyberbas.afm", testing::afm_with_glyphs({"A"}));
  std::filesystem::create_directory("Cyberbas-jue-dump.tex");
  const auto result = run_slotwright({"Cyberbas.afm", "-n", "t1", "-d", "-p"});
  EXPECT_EQ(result.status, 14);
  EXPECT_EQ(result.standard_error, "Cyberbas-jue-dump.tex cannot be opened\nCyberbas-jue-dump.tex: Is a directory\n");
  EXPECT_TRUE(std::filesystem::exists("Cyberbas-t1.enc"));
  EXPECT_TRUE(std::filesystem::exists("Cyberbas-t1.tex"));
  // The dump proof is opened before the first dump file, so a proof that cannot be opened leaves
  // no dump file behind. The named run was finished earlier and keeps both of its files.
  EXPECT_FALSE(std::filesystem::exists("Cyberbas-jue0.enc"));
}

// Each block has its own scratch directory, gone before the next begins, so the two failures
// cannot mix. The first hits a later encoding file and gives 1, as in a named run; the second hits
// the dump proof and gives 14, where a named run's proof would give 4.
TEST(DumpFailures, WriteFailuresOfDumpFiles) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full on this host";
  {
    ScratchDirectory dir;
    write_file("Cyberbas.afm", testing::afm_with_glyphs(numbered_glyphs(300)));
    std::filesystem::create_symlink("/dev/full", "Cyberbas-jue1.enc");
    const auto result = run_slotwright({"Cyberbas.afm", "-d"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.standard_error, "Cyberbas-jue1.enc cannot be written\n");
  }
  {
    ScratchDirectory dir;
    write_file("Cyberbas.afm", testing::afm_with_glyphs(numbered_glyphs(300)));
    std::filesystem::create_symlink("/dev/full", "Cyberbas-jue-dump.tex");
    const auto result = run_slotwright({"Cyberbas.afm", "-d", "-p"});
    EXPECT_EQ(result.status, 14);
    EXPECT_EQ(result.standard_error, "Cyberbas-jue-dump.tex cannot be written\n");
  }
}

}  // namespace
}  // namespace slotwright
