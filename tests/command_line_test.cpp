// Whole runs of the program on command lines: exit status, console text and
// the files each run leaves behind.

#include <gtest/gtest.h>

#include <filesystem>

#include "driver/driver.h"
#include "driver/messages.h"
#include "test_support.h"

namespace slotwright {
namespace {

using testing::read_file;
using testing::read_lines;
using testing::run_slotwright;
using testing::ScratchDirectory;
using testing::write_file;

// Compared byte for byte with standard output, for the runs in the case table and for the built
// program, so a change to the help wording, its spacing or the final line feed has to be made here
// as well. The encoding list inside it also stands in EncodingNames; the two have to change
// together.
const char* const UsageText =
    "Usage:\n"
    "  slotwright AFMFILENAME -n ENCODINGNAME  [-p [EXT]] [-o OUTPUTFILE]\n"
    "  slotwright AFMFILENAME -d [ENCNAMEPREFIX]  [-p [EXT]]\n"
    "  slotwright -V\n"
    "  slotwright --help\n"
    "e.g., slotwright -n t1 Cyberbas.afm\n"
    "    slotwright -n t2a Cyberbas.afm -p -o Cyberbas-t2a.enc\n"
    "    slotwright -p ttf Cyberbas.afm -n t5\n"
    "    slotwright Cyberbas.afm -d -p\n"
    "The option -p causes the creation of a tex-file with font map for pdfTeX\n"
    "EXT is a font filename extension: ttf (default), pfa, pfb, ...\n"
    "ENCNAMEPREFIX sets filename prefix - default is based on AFMFILENAME\n"
    "Supported encodings: LO1, OT1, OT1TT, OT2, OT6, OT4, IL2, LCY, T1, TS1, T2A, T2B, T2C, T2D, T5, X2, LGR, "
    "LAE, LFE, LCYW, KOI8-R, CP850, CP866, CP1251, MACCYR, ISO1, ISO5, ISO15, IBMPC\n"
    "More options:\n"
    "  --coverage          how well the font fills each encoding (with -n: that one, slot by slot);\n"
    "                      writes no file\n"
    "  --coverage=tsv      the same as tab-separated lines, for scripts\n"
    "  --no-lookalikes     fill slots with the font's own glyphs only\n"
    "  --list-encodings    as the only argument: the supported encodings, one a line\n"
    "  --glyph-metrics     each glyph of a font file: index, name, advance and outline bounds in\n"
    "                      font units, as tab-separated lines; writes no file\n"
    "  --output-directory DIR  write every output into DIR instead of beside the AFM file\n"
    "  -h, --version       as the only argument: the same as --help and -V\n"
    "AFMFILENAME may also name a font file: .otf .ttf .ttc .otc .pfb .pfa .t1 .woff .woff2\n"
    "    (any case); the names written drop the suffix, and -p names the font file itself\n"
    "    (FONT.pfb for OpenType with CFF outlines). FONT.ttc:N reads face N of a\n"
    "    collection, 0 being the first and the default, e.g. slotwright NotoSansCJK.ttc:2 -n t1\n";

// Same names, order and separators as the "Supported encodings" line of the usage text. It is
// spliced into the expected error of unknown_encoding(), so an encoding added to the program
// breaks those cases until it is added here.
const char* const EncodingNames =
    "LO1, OT1, OT1TT, OT2, OT6, OT4, IL2, LCY, T1, TS1, T2A, T2B, T2C, T2D, T5, X2, LGR, "
    "LAE, LFE, LCYW, KOI8-R, CP850, CP866, CP1251, MACCYR, ISO1, ISO5, ISO15, IBMPC";

// The two lines of "Unknown encoding" for the name typed.
std::string unknown_encoding(const std::string& typed) {
  // The name is quoted exactly as typed, without trimming or change of case: " t1" keeps its blank
  // and "t1.enc" its suffix, which shows the reader why the lookup failed.
  return "Unknown encoding\nThere is no encoding \"" + typed + "\"; the encodings are " + EncodingNames +
         " (in either case).\n";
}

// The two lines of "... is not found" for an AFM name (without .afm).
std::string not_found(const std::string& afm) {
  // The first line gives the name without its suffix, the second the file that was tried. For
  // "Times.AFM" the second line reads "Times.AFM.afm", because the upper-case suffix is taken as
  // part of the name and .afm is added after it.
  return afm + " is not found\n" + afm + ".afm: No such file or directory\n";
}

// One row is one complete run in a fresh directory: the arguments typed and everything the run may
// leave behind. The texts must match exactly, apart from the version line, where standard_output
// is just the expected beginning.
struct CommandLineCase {
  // Also becomes the name of the generated test through case_name(). GoogleTest wants the names in
  // a suite to be unique, so two descriptions must still differ after that conversion.
  const char* what;
  // The arguments after the program name; an empty list is a run with no argument at all.
  std::vector<std::string> args;
  int status;
  std::string standard_output;
  std::string standard_error;
  // Paths are relative to the scratch directory and may stand in any order, since both lists are
  // sorted before they are compared.
  std::vector<std::string> files_written;  // beside the fixture fonts, nothing else may appear
};

// The fixture fonts present in every case: Cyberbas.afm, A.afm, B.afm,
// x.afm, .afm and Times.afm; and an empty directory "out".
const std::vector<std::string> FixtureFonts = {"Cyberbas.afm", "A.afm", "B.afm", "x.afm", ".afm", "Times.afm"};

// Many rows settle which of several mistakes is reported. "-x A.afm B.afm" holds an unknown option
// and a second file name, and ends with 5, not 11, because the option comes first. "-n -p
// Missing.afm" takes "-p" as the encoding name, yet ends with 3, not 2, because the font is opened
// before the encoding is looked up. In "-d Cyberbas.afm" the option takes the file name as its
// value, so no AFM name is left and the status is 10.
const CommandLineCase CommandLineCases[] = {
    {"no argument: usage", {}, 0, UsageText, "", {}},
    {"--help first, whatever follows", {"--help", "Cyberbas.afm", "-n", "t1"}, 0, UsageText, "", {}},
    {"-V first, whatever follows", {"-V", "-n", "t1"}, 0, "slotwright v1.05 ", "", {}},
    {"one argument", {"Cyberbas.afm"}, 6, "", "Incorrect number of parameters\n", {}},
    {"-V not first", {"-n", "t1", "Cyberbas.afm", "-V"}, 5, "", "Incorrect parameters\n", {}},
    {"--help not first", {"-n", "t1", "Cyberbas.afm", "--help"}, 5, "",
     "Incorrect parameters\n--help counts only as the first argument\n", {}},
    {"-h alone: usage", {"-h"}, 0, UsageText, "", {}},
    {"--version alone", {"--version"}, 0, "slotwright v1.05 ", "", {}},
    {"-h with more is an option letter", {"-h", "Cyberbas.afm"}, 5, "", "Incorrect parameters\n", {}},
    {"unknown long option", {"Cyberbas.afm", "--cover"}, 5, "",
     "Incorrect parameters\nThe option --cover is not known: see slotwright --help\n", {}},
    {"--output-directory without a name", {"Cyberbas.afm", "-n", "t1", "--output-directory"}, 5, "",
     "Incorrect parameters\n--output-directory needs the name of a directory\n", {}},
    {"coverage with -d", {"Cyberbas.afm", "--coverage", "-d"}, 21, "",
     "--coverage and -d cannot be combined\nA coverage run writes no file: run the dump on its own.\n", {}},
    {"coverage of an unknown encoding", {"Cyberbas.afm", "--coverage", "-n", "t3"}, 2, "", unknown_encoding("t3"), {}},
    {"coverage without a font", {"Missing.afm", "--coverage"}, 3, "", not_found("Missing"), {}},
    {"output directory", {"Cyberbas.afm", "-n", "t1", "--output-directory", "out", "-p", "-d"}, 0, "", "",
     {"out/Cyberbas-t1.enc", "out/Cyberbas-t1.tex", "out/Cyberbas-jue0.enc", "out/Cyberbas-jue-dump.tex"}},
    {"missing output directory", {"Cyberbas.afm", "-n", "t1", "--output-directory=none"}, 1, "",
     "none/Cyberbas-t1.enc cannot be opened\nnone/Cyberbas-t1.enc: No such file or directory "
     "(the directory none does not exist)\n", {}},
    {"a lone dash", {"-n", "t1", "-", "Cyberbas.afm"}, 5, "", "Incorrect parameters\n", {}},
    {"unknown option letter", {"Cyberbas.afm", "-x"}, 5, "", "Incorrect parameters\n", {}},
    {"first offending argument decides", {"-x", "A.afm", "B.afm"}, 5, "", "Incorrect parameters\n", {}},
    {"-d takes the file name as prefix", {"-d", "Cyberbas.afm"}, 10, "", "The name of AFM-file is missed\n", {}},
    {"-p takes the file name as extension", {"-n", "t1", "-p", "Cyberbas.afm"}, 10, "",
     "The name of AFM-file is missed\n", {}},
    {"-n takes -p as its value", {"-n", "-p", "Cyberbas.afm"}, 2, "", unknown_encoding("-p"), {}},
    {"-n takes -p, file missing", {"-n", "-p", "Missing.afm"}, 3, "", not_found("Missing"), {}},
    {"second file name", {"-n", "t1", "A.afm", "B.afm"}, 11, "", "AFMFILENAME is duplicated\n", {}},
    {"-o last, before the file is noticed", {"-n", "t1", "-o"}, 7, "", "The name of the output file is missed\n", {}},
    {"-n last", {"Cyberbas.afm", "-n"}, 8, "", "Encoding name is missed\n", {}},
    {"empty -n without -d", {"-n", "", "Cyberbas.afm"}, 12, "", "-n or -d option is missed\n", {}},
    {"neither -n nor -d", {"Cyberbas.afm", "-p"}, 12, "", "-n or -d option is missed\n", {}},
    {"empty argument, then no name", {"", "-n", "t1"}, 10, "", "The name of AFM-file is missed\n", {}},
    {"missing AFM reported without .afm", {"-n", "t1", "Missing.afm"}, 3, "", not_found("Missing"), {}},
    {"upper-case .AFM is kept", {"-n", "t1", "Times.AFM"}, 3, "", not_found("Times.AFM"), {}},
    {"unknown encoding", {"-n", "t3", "Cyberbas.afm"}, 2, "", unknown_encoding("t3"), {}},
    {"encoding name with .enc", {"-n", "t1.enc", "Cyberbas.afm"}, 2, "", unknown_encoding("t1.enc"), {}},
    {"encoding name with blanks", {"-n", " t1", "Cyberbas.afm"}, 2, "", unknown_encoding(" t1"), {}},
    {"KOI8R without dash", {"-n", "KOI8R", "Cyberbas.afm"}, 2, "", unknown_encoding("KOI8R"), {}},
    {"plain named run", {"-n", "t1", "Cyberbas.afm"}, 0, "", "", {"Cyberbas-t1.enc"}},
    {"name without .afm", {"-n", "t1", "Cyberbas"}, 0, "", "", {"Cyberbas-t1.enc"}},
    {"short name", {"-n", "t1", "x"}, 0, "", "", {"x-t1.enc"}},
    {"the name .afm", {"-n", "t1", ".afm"}, 0, "", "", {"-t1.enc"}},
    {"-nfoo acts as -n", {"-nfoo", "t1", "Cyberbas.afm"}, 0, "", "", {"Cyberbas-t1.enc"}},
    {"encoding name case kept in file name", {"-n", "koi8-r", "Cyberbas.afm"}, 0, "", "", {"Cyberbas-koi8-r.enc"}},
    {"options in any order, -p value", {"-p", "pfb", "Cyberbas", "-n", "t5"}, 0, "", "",
     {"Cyberbas-t5.enc", "Cyberbas-t5.tex"}},
    {"-o with .enc", {"-n", "t2a", "Cyberbas.afm", "-p", "-o", "Cyberbas-t2a.enc"}, 0, "", "",
     {"Cyberbas-t2a.enc", "Cyberbas-t2a.tex"}},
    {"-o gets .enc", {"-n", "t1", "Cyberbas.afm", "-o", "out"}, 0, "", "", {"out.enc"}},
    {"-o .enc alone gets .enc", {"-n", "t1", "Cyberbas.afm", "-o", ".enc"}, 0, "", "", {".enc.enc"}},
    {"-o upper-case .ENC gets .enc", {"-n", "t1", "Cyberbas.afm", "-o", "out.ENC"}, 0, "", "", {"out.ENC.enc"}},
    {"empty -o derives the name", {"-o", "", "-n", "t1", "Cyberbas.afm"}, 0, "", "", {"Cyberbas-t1.enc"}},
    {"-p followed by an option keeps ttf", {"-n", "t1", "-p", "-o", "x.enc", "Cyberbas.afm"}, 0, "", "",
     {"x.enc", "x.tex"}},
    {"empty argument then a name", {"", "Cyberbas.afm", "-n", "t1"}, 0, "", "", {"Cyberbas-t1.enc"}},
    {"later -n replaces", {"-n", "t3", "Cyberbas.afm", "-n", "t1"}, 0, "", "", {"Cyberbas-t1.enc"}},
    {"dump with derived prefix", {"Cyberbas.afm", "-d"}, 0, "", "", {"Cyberbas-jue0.enc"}},
    {"dump with prefix and proof", {"Cyberbas.afm", "-d", "X", "-p"}, 0, "", "", {"Cyberbas-X0.enc", "Cyberbas-X-dump.tex"}},
    {"later -d value replaces, bare -d keeps", {"Cyberbas.afm", "-d", "Y", "-d", "X", "-d"}, 0, "", "",
     {"Cyberbas-X0.enc"}},
    {"-o has no part in a dump", {"Cyberbas.afm", "-d", "-o", "out"}, 0, "", "", {"Cyberbas-jue0.enc"}},
    {"empty -n with -d runs the dump only", {"-n", "", "Cyberbas.afm", "-d"}, 0, "", "", {"Cyberbas-jue0.enc"}},
    {"named run and dump", {"-n", "t1", "Cyberbas.afm", "-d", "-p"}, 0, "", "",
     {"Cyberbas-t1.enc", "Cyberbas-t1.tex", "Cyberbas-jue0.enc", "Cyberbas-jue-dump.tex"}},
};

// Holds no state: it gives TEST_P a suite name and the parameter type. The directory and fonts are
// built in the test body, so no row sees the files of another.
class CommandLine : public ::testing::TestWithParam<CommandLineCase> {};

// Sets up the same fonts for every row, runs the program once, then compares status, both streams
// and finally the whole file tree, so that an unexpected extra file fails the row just as a
// missing one does.
TEST_P(CommandLine, StatusConsoleAndFiles) {
  const CommandLineCase& c = GetParam();
  // Has to exist before the first write_file(): the relative names used from here on land in it,
  // and the walk at the end looks for them under its path.
  ScratchDirectory dir;
  // Two glyphs fit into a single dump run of 256, which is why the dump rows expect one numbered
  // file, such as Cyberbas-jue0.enc, and no second one.
  for (const auto& font : FixtureFonts) write_file(font, testing::afm_with_glyphs({"A", "space"}));
  // Gives "--output-directory out" a place to write to. It also means that "-o out" meets a
  // directory of that name and must still write out.enc beside it.
  std::filesystem::create_directory("out");
  const auto result = run_slotwright(c.args);
  EXPECT_EQ(result.status, c.status);
  // The expected text itself selects the looser check: a row whose output begins with this version
  // is matched by its beginning. A new version number must be changed here and in the rows, or
  // those rows fall through to the exact comparison.
  if (c.standard_output.starts_with("slotwright v1.05 ")) {
    // The version line: fixed start, a credit of our own, one line end.
    EXPECT_TRUE(result.standard_output.starts_with(c.standard_output)) << result.standard_output;
    // The first line feed must be the last character, which allows exactly one line. With empty
    // output both sides would be npos and agree, so it is the check before this one that rejects
    // an empty result.
    EXPECT_EQ(result.standard_output.find('\n'), result.standard_output.size() - 1);
  } else {
    EXPECT_EQ(result.standard_output, c.standard_output);
  }
  EXPECT_EQ(result.standard_error, c.standard_error);
  // A copy, because FixtureFonts is shared by all rows. The fonts belong to the expected list
  // since a run must leave them in place.
  std::vector<std::string> expected = FixtureFonts;
  expected.insert(expected.end(), c.files_written.begin(), c.files_written.end());
  std::sort(expected.begin(), expected.end());
  std::vector<std::string> present;
  // Recursive, so that "out/Cyberbas-t1.enc" is seen as well. Directories are skipped, otherwise
  // the prepared "out" would count as an unexpected entry in every row.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path))
    if (entry.is_regular_file()) present.push_back(std::filesystem::relative(entry.path(), dir.path).string());
  // Directory iteration has no fixed order, so without sorting the comparison could fail on one
  // file system and pass on another.
  std::sort(present.begin(), present.end());
  EXPECT_EQ(present, expected);
}

// Makes a separate test of each row, named from its description instead of its index, so a failure
// report says which command line broke.
INSTANTIATE_TEST_SUITE_P(Cases, CommandLine, ::testing::ValuesIn(CommandLineCases),
                         [](const auto& info) { return testing::case_name(info.param.what); });

// The encoding name as typed goes into the file name, while the header gets it in upper case;
// mixed-case input tells the two apart.
TEST(CommandLineValues, HeaderCarriesUpperCasedNameWhileFileKeepsCase) {
  ScratchDirectory dir;
  write_file("Cyberbas.afm", testing::afm_with_glyphs({"A"}));
  ASSERT_EQ(run_slotwright({"-n", "KOI8-r", "Cyberbas.afm"}).status, 0);
  const auto lines = read_lines("Cyberbas-KOI8-r.enc");
  ASSERT_EQ(lines.size(), 258u);
  EXPECT_EQ(lines[0], "/CyberbasKOI8-R [");
}

// Follows the value of -p through three runs on the same font: none given, taken from the wrong
// argument, and kept from an earlier -p.
TEST(CommandLineValues, ProofExtensionAndDefault) {
  ScratchDirectory dir;
  write_file("Cyberbas.afm", testing::afm_with_glyphs({"A"}));
  ASSERT_EQ(run_slotwright({"-n", "t1", "Cyberbas.afm", "-p"}).status, 0);
  // The map line ties three names together: the font name used in TeX, the encoding file and the
  // font file. With no font file beside the AFM file, a bare -p falls back to ttf.
  EXPECT_NE(read_file("Cyberbas-t1.tex").find("\\pdfmapline{+Cyberbas-t1 <Cyberbas-t1.enc <Cyberbas.ttf}\n"),
            std::string::npos);
  // The second -p is followed by something that is no option, so it swallows "Cyberbas.afm" as its
  // extension and the run ends for want of an AFM name.
  ASSERT_EQ(run_slotwright({"-n", "t1", "-p", "pfb", "-p", "Cyberbas.afm"}).status, 10);
  // Here the second -p comes last and has no value, so the pfb of the first stays in force. The
  // proof of the first run said ttf, so finding pfb shows that the file was written anew.
  ASSERT_EQ(run_slotwright({"-n", "t1", "-p", "pfb", "Cyberbas.afm", "-p"}).status, 0);
  EXPECT_NE(read_file("Cyberbas-t1.tex").find("<Cyberbas.pfb}\n"), std::string::npos);
}

TEST(CommandLineValues, UpperCasedTouchesOnlyAsciiLetters) {
  EXPECT_EQ(upper_cased("koi8-r"), "KOI8-R");
  // Byte 0xE9 is a letter in Latin-1, and a conversion that follows the locale could turn it into
  // 0xC9. It must pass through untouched while the z after it is still raised.
  EXPECT_EQ(upper_cased("t2a\xe9z"), "T2A\xe9Z");
  EXPECT_EQ(upper_cased(""), "");
}

TEST(Failures, ProofThatCannotBeOpenedKeepsTheEncodingFile) {
  ScratchDirectory dir;
  write_file("Cyberbas.afm", testing::afm_with_glyphs({"A"}));
  // A directory in the proof's place makes opening it for writing fail, while the encoding file
  // can still be written. Unlike removed permissions, this also works when the tests run as root.
  std::filesystem::create_directory("Cyberbas-t1.tex");
  const auto result = run_slotwright({"-n", "t1", "Cyberbas.afm", "-p"});
  // Status 4 tells a script that the proof failed, where 1 would mean the encoding file. The
  // second line on standard error carries the system's reason.
  EXPECT_EQ(result.status, 4);
  EXPECT_EQ(result.standard_error, "Cyberbas-t1.tex cannot be opened\nCyberbas-t1.tex: Is a directory\n");
  // The encoding file is finished before the proof is attempted, and the later failure does not
  // take it back: all 258 lines are there.
  EXPECT_EQ(read_lines("Cyberbas-t1.enc").size(), 258u);
}

TEST(Failures, EncodingFileThatCannotBeOpened) {
  ScratchDirectory dir;
  write_file("Cyberbas.afm", testing::afm_with_glyphs({"A"}));
  // The .enc suffix is added before the file is opened, so the messages speak of "out.enc"
  // although "out" was typed. The note in parentheses names the missing directory, which the
  // system's own text leaves open.
  const auto result = run_slotwright({"-n", "t1", "Cyberbas.afm", "-o", "no-such-directory/out"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.standard_error, "no-such-directory/out.enc cannot be opened\n"
            "no-such-directory/out.enc: No such file or directory (the directory no-such-directory does not exist)\n");
}

TEST(Failures, UnknownEncodingWritesNoFileAfterReadingTheFont) {
  ScratchDirectory dir;
  // The directory is still empty, so both the font and the encoding name are wrong, and the font
  // decides the status. Once the font has been written, the same encoding name gives 2.
  EXPECT_EQ(run_slotwright({"-n", "nope", "Cyberbas.afm"}).status, 3);  // the font is opened first
  write_file("Cyberbas.afm", testing::afm_with_glyphs({"A"}));
  EXPECT_EQ(run_slotwright({"-n", "nope", "Cyberbas.afm", "-p"}).status, 2);
  EXPECT_FALSE(std::filesystem::exists("Cyberbas-nope.enc"));
}

// A full disk: the encoding file is a link to /dev/full, which accepts the
// open and fails every write.
TEST(Failures, EncodingFileWriteFailureIsReported) {
  // The device is found on Linux but not on every platform. GTEST_SKIP leaves the test at once, so
  // nothing has been set up yet when it is missing.
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full on this host";
  ScratchDirectory dir;
  write_file("Cyberbas.afm", testing::afm_with_glyphs({"A"}));
  // The program has to write through the link. If it replaced the link by a new regular file, the
  // write would succeed and the test would fail with status 0.
  std::filesystem::create_symlink("/dev/full", "Cyberbas-t1.enc");
  const auto result = run_slotwright({"-n", "t1", "Cyberbas.afm", "-p"});
  EXPECT_EQ(result.status, 1);
  // The status is the same 1 as for a file that cannot be opened; the wording tells the two apart,
  // and a write failure has no second line with a system reason.
  EXPECT_EQ(result.standard_error, "Cyberbas-t1.enc cannot be written\n");
  // Although -p was given, the failed encoding file ends the run before the proof is begun.
  EXPECT_FALSE(std::filesystem::exists("Cyberbas-t1.tex"));
}

TEST(Failures, ProofWriteFailureIsReported) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full on this host";
  ScratchDirectory dir;
  write_file("Cyberbas.afm", testing::afm_with_glyphs({"A"}));
  // This time the proof is the full device, so the encoding file before it succeeds: status 4, not
  // 1, and a complete file of 258 lines.
  std::filesystem::create_symlink("/dev/full", "Cyberbas-t1.tex");
  const auto result = run_slotwright({"-n", "t1", "Cyberbas.afm", "-p"});
  EXPECT_EQ(result.status, 4);
  EXPECT_EQ(result.standard_error, "Cyberbas-t1.tex cannot be written\n");
  EXPECT_EQ(read_lines("Cyberbas-t1.enc").size(), 258u);
}

// The real program, as a build script runs it: statuses reach the shell.
TEST(Executable, StatusesReachTheShell) {
  ScratchDirectory dir;
  write_file("F.afm", testing::afm_with_glyphs({"A"}));
  const std::string program = SLOTWRIGHT_BINARY;
  // Runs the program through the shell in the current directory, where F.afm lies. Each call
  // overwrites out.txt and err.txt, so their contents have to be checked before the next call.
  auto status_of = [&](const std::string& args) {
    const int raw = std::system((program + " " + args + " >out.txt 2>err.txt").c_str());
    // std::system returns a wait status, not the exit status: on Linux an exit with 3 comes back
    // as 768, from which WEXITSTATUS takes the 3. A program ended by a signal gives -1, which
    // equals none of the expected numbers.
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  };
  EXPECT_EQ(status_of("-n t1 F.afm"), 0);
  EXPECT_EQ(read_file("out.txt") + read_file("err.txt"), "");
  EXPECT_EQ(status_of("-n t1 G.afm"), 3);
  EXPECT_EQ(read_file("err.txt"), not_found("G"));
  EXPECT_EQ(status_of("--help"), 0);
  EXPECT_EQ(read_file("out.txt"), UsageText);
  EXPECT_EQ(status_of("-V"), 0);
  EXPECT_TRUE(read_file("out.txt").starts_with("slotwright v1.05 "));
  EXPECT_EQ(read_file("err.txt"), "");
}

}  // namespace
}  // namespace slotwright

namespace slotwright {
namespace {

// Ties the enumerators to plain numbers, so that reordering or inserting one in Status cannot
// silently change what a calling script sees.
TEST(StatusMessages, NumbersOfTheStatuses) {
  // Build scripts test these numbers: each keeps its meaning.
  const std::pair<Status, int> numbers[] = {
      {Status::Success, 0},           {Status::EncodingFileNotOpened, 1}, {Status::UnknownEncoding, 2},
      {Status::AfmNotFound, 3},       {Status::ProofNotOpened, 4},        {Status::IncorrectParameters, 5},
      {Status::IncorrectParameterCount, 6}, {Status::OutputNameMissing, 7}, {Status::EncodingNameMissing, 8},
      {Status::AfmNameMissing, 10},   {Status::AfmNameDuplicated, 11},    {Status::ModeMissing, 12},
      {Status::DumpProofNotOpened, 14}};
  for (const auto& [status, number] : numbers) EXPECT_EQ(status_number(status), number);
  // Success yields no message at all, which is different from an empty one: a caller can tell from
  // the optional whether there is anything to print.
  EXPECT_FALSE(status_message(Status::Success, {}).has_value());
}

TEST(StatusMessages, MessagesReadTheNamesGiven) {
  // output_name is the complete file name, while map_name has no suffix: the proof messages add
  // ".tex" or "-dump.tex" to it, so "a/b" becomes "a/b.tex" and "a/b-dump.tex".
  const MessageNames names{.afm_name = "Font", .output_name = "a/b.enc", .map_name = "a/b"};
  const std::pair<Status, const char*> cases[] = {{Status::EncodingFileNotOpened, "a/b.enc cannot be opened"},
                                                  {Status::AfmNotFound, "Font is not found"},
                                                  {Status::ProofNotOpened, "a/b.tex cannot be opened"},
                                                  {Status::DumpProofNotOpened, "a/b-dump.tex cannot be opened"}};
  // A status without a message compares unequal to any text, so a missing entry fails here too.
  for (const auto& [status, message] : cases) EXPECT_EQ(status_message(status, names), message);
}

// The directory stays in the output path, which puts the file beside its AFM file, but it is
// dropped from the header, where a slash would begin another PostScript name.
TEST(CommandLineValues, HeaderUsesOnlyTheLastPathComponent) {
  ScratchDirectory dir;
  std::filesystem::create_directories("fonts/sub");
  write_file("fonts/sub/Times.afm", testing::afm_with_glyphs({"A"}));
  ASSERT_EQ(run_slotwright({"-n", "t1", "fonts/sub/Times.afm"}).status, 0);
  EXPECT_EQ(read_lines("fonts/sub/Times-t1.enc").front(), "/TimesT1 [");
}

// The header is one PostScript name token, whatever the file is called;
// the file names keep the name as it is.
TEST(CommandLineValues, HeaderNameTokenOfAnAwkwardFileName) {
  ScratchDirectory dir;
  write_file("My Font (v2)%{x}.afm", testing::afm_with_glyphs({"A"}));
  ASSERT_EQ(run_slotwright({"-n", "t1", "My Font (v2)%{x}.afm"}).status, 0);
  // Each awkward character becomes one underscore and none is merged: the blank and "(" give two,
  // ")%{" gives three and "}" gives one, followed by T1.
  EXPECT_EQ(read_lines("My Font (v2)%{x}-t1.enc").front(), "/My_Font__v2___x_T1 [");
  write_file("Caf\xC3\xA9 \xC3\x84.afm", testing::afm_with_glyphs({"A"}));
  ASSERT_EQ(run_slotwright({"-n", "t1", "Caf\xC3\xA9 \xC3\x84.afm"}).status, 0);
  // The replacement works on single bytes, not characters: 0xC3 and 0xA9 stay, the blank and 0x84
  // become underscores. The last letter therefore keeps its first byte and loses its second.
  EXPECT_EQ(read_lines("Caf\xC3\xA9 \xC3\x84-t1.enc").front(), "/Caf\xC3\xA9_\xC3_T1 [");
}

// -p without an extension names the font file the proof can find.
TEST(CommandLineValues, ProofNamesTheType1FontBesideTheAfm) {
  // Adds font files one at a time without removing any, each ranking above those already there, so
  // the order of the steps matters: pfa is beaten by pfb, and pfb by ttf. The files are empty
  // because their presence alone decides.
  ScratchDirectory dir;
  write_file("F.afm", testing::afm_with_glyphs({"A"}));
  // Reads the proof again on every call, so it sees the latest run. The map line is the twelfth
  // line; at() throws if the proof is shorter, and a line added above it in the proof means a new
  // index here.
  auto map_line = [] { return read_lines("F-t1.tex").at(11); };
  ASSERT_EQ(run_slotwright({"F.afm", "-n", "t1", "-p"}).status, 0);
  EXPECT_EQ(map_line(), "\\pdfmapline{+F-t1 <F-t1.enc <F.ttf}");
  write_file("F.pfa", "");
  ASSERT_EQ(run_slotwright({"F.afm", "-n", "t1", "-p"}).status, 0);
  EXPECT_EQ(map_line(), "\\pdfmapline{+F-t1 <F-t1.enc <F.pfa}");
  write_file("F.pfb", "");
  ASSERT_EQ(run_slotwright({"F.afm", "-n", "t1", "-p"}).status, 0);
  EXPECT_EQ(map_line(), "\\pdfmapline{+F-t1 <F-t1.enc <F.pfb}");
  write_file("F.ttf", "");
  ASSERT_EQ(run_slotwright({"F.afm", "-n", "t1", "-p"}).status, 0);
  EXPECT_EQ(map_line(), "\\pdfmapline{+F-t1 <F-t1.enc <F.ttf}");
  // All three font files exist by now and ttf would be chosen, so getting pfa shows that a typed
  // extension overrides the search.
  ASSERT_EQ(run_slotwright({"F.afm", "-n", "t1", "-p", "pfa"}).status, 0);
  EXPECT_EQ(map_line(), "\\pdfmapline{+F-t1 <F-t1.enc <F.pfa}");
}

// Runs the same font twice into the same file. The first run begins with a ligature line, which
// proves that the font has ligatures to offer; adding -d makes the header the first line.
TEST(CommandLineValues, DumpWithANamedRunLeavesTheLigaturesOut) {
  ScratchDirectory dir;
  write_file("F.afm", testing::afm_with_glyphs({"f", "i", "fi", "hyphen", "endash"}));
  ASSERT_EQ(run_slotwright({"-n", "t1", "F.afm"}).status, 0);
  EXPECT_TRUE(read_file("F-t1.enc").starts_with("% LIGKERN "));
  ASSERT_EQ(run_slotwright({"-n", "t1", "F.afm", "-d"}).status, 0);
  EXPECT_TRUE(read_file("F-t1.enc").starts_with("/FT1 [\n"));
}

}  // namespace
}  // namespace slotwright
