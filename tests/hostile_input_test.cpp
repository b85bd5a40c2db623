// Hostile and broken input: whatever the AFM file holds and whatever happens
// to the outputs, a run ends with the documented result or with one clear
// line and its status, never with a crash or with status 0 after a failure;
// and no glyph name that is not one PostScript name token reaches a file.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "afm/afm_reader.h"
#include "common/glyph_names.h"
#include "driver/driver.h"
#include "test_support.h"

namespace slotwright {
namespace {

using testing::read_file;
using testing::read_lines;
using testing::run_slotwright;
using testing::ScratchDirectory;
using testing::write_file;

// The bytes that a name token cannot hold, as PostScript reads them: those
// that end a name, and 0x80 to 0x9F, where Ghostscript reads a binary token.
bool breaks_a_name_token(unsigned char byte) {
  return byte <= 0x20 || byte == 0x7F || (byte >= 0x80 && byte <= 0x9F) ||
         std::string_view("()<>[]{}/%").find(static_cast<char>(byte)) != std::string_view::npos;
}

bool is_name_token(std::string_view name) {
  if (name.size() > 127) return false;
  for (unsigned char byte : name)
    if (breaks_a_name_token(byte)) return false;
  return true;
}

std::string numbered_glyph(int i) {
  std::string name = "g";
  name += std::to_string(i);
  return name;
}

std::string metrics_line(const std::string& name) { return "C -1 ; WX 500 ; N " + name + " ; B 0 0 500 700 ;\n"; }

// Every line of an output ends with a line feed and holds no other control
// byte: the names it carries are name tokens.
void expect_plain_text(const std::string& file) {
  const std::string bytes = read_file(file);
  EXPECT_TRUE(!bytes.empty() && bytes.back() == '\n') << file;
  const auto control = std::find_if(bytes.begin(), bytes.end(), [](unsigned char byte) {
    return byte != '\n' && (byte < 0x20 || byte == 0x7F);
  });
  EXPECT_TRUE(control == bytes.end()) << file << ": control byte at " << (control - bytes.begin());
}

// The slot names of an encoding file after checking its whole form:
// ligature lines, the header, 256 slot lines of name tokens, the closing line.
std::vector<std::string> slot_names_of(const std::string& file, const std::string& header) {
  expect_plain_text(file);
  const auto lines = read_lines(file);
  std::size_t i = 0;
  for (; i < lines.size() && lines[i].starts_with("% LIGKERN "); ++i) {
    std::istringstream words(lines[i].substr(10));
    std::string first, second, arrow, result, end;
    words >> first >> second >> arrow >> result >> end;
    EXPECT_EQ(lines[i], "% LIGKERN " + first + " " + second + " =: " + result + " ;");
    EXPECT_TRUE(is_name_token(first) && is_name_token(second) && is_name_token(result)) << lines[i];
  }
  EXPECT_LE(i, 13u);
  std::vector<std::string> names;
  if (lines.size() != i + 258) {
    ADD_FAILURE() << file << " has " << lines.size() << " lines";
    return names;
  }
  EXPECT_EQ(lines[i], header);
  for (std::size_t slot = 0; slot < 256; ++slot) {
    const std::string& line = lines[i + 1 + slot];
    EXPECT_TRUE(line.starts_with("/") && is_name_token(line.substr(1))) << file << " slot " << slot;
    names.push_back(line.substr(1));
  }
  EXPECT_EQ(lines.back(), "] def");
  return names;
}

std::size_t count_of(const std::vector<std::string>& names, const std::string& name) {
  return static_cast<std::size_t>(std::count(names.begin(), names.end(), name));
}

std::size_t files_in_current_directory() {
  return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator("."), std::filesystem::directory_iterator()));
}

// True when this process may create files in `dir` although its mode
// forbids it (root): the read-only cases cannot be shown then.
bool can_write_into(const std::filesystem::path& dir) {
  const auto probe = dir / "probe";
  const bool writable = std::ofstream(probe).is_open();
  std::error_code ignored;
  std::filesystem::remove(probe, ignored);
  return writable;
}

// --- Content of the AFM file -------------------------------------------------

// "StartFontMetrics" and a glyph line in UTF-16 (little-endian).
constexpr char Utf16Afm[] = "S\0t\0a\0r\0t\0\n\0C\0 \0" "6\0" "5\0 \0;\0 \0N\0 \0A\0\n\0";

// A file that yields no glyph name is no font: an encoding of 256 empty
// slots would be silently wrong, so nothing is written.
TEST(HostileFont, FilesWithoutGlyphNames) {
  const std::pair<const char*, std::string> cases[] = {
      {"empty", ""},
      {"UTF-16", std::string(Utf16Afm, sizeof Utf16Afm - 1)},
      {"a Type 1 font", "\x80\x01\x10\x00\x00\x00%!PS-AdobeFont-1.0: Fixture 001.000\n/FontName /Fixture def\n"},
      {"tabs instead of blanks", "StartCharMetrics 1\nC\t65\t;\tN\tA\t;\nEndCharMetrics\n"},
      {"only empty names", "C 65 ; N ; B 0 0 0 0 ;\nC 66 ; N ;\n"},
  };
  for (const auto& [what, bytes] : cases) {
    ScratchDirectory dir;
    write_file("Font.afm", bytes);
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"Font.afm", "-n", "t1", "-p"}, std::vector<std::string>{"Font.afm", "-d", "-p"}}) {
      const auto result = run_slotwright(args);
      EXPECT_EQ(result.status, 18) << what;
      EXPECT_TRUE(result.standard_error.starts_with("Font.afm holds no glyph names\n")) << what;
      EXPECT_EQ(files_in_current_directory(), 1u) << what;
    }
  }
}

TEST(HostileFont, BinaryNoise) {
  ScratchDirectory dir;
  std::mt19937 random(20240611);
  std::string noise(1 << 20, '\0');
  for (char& byte : noise) byte = static_cast<char>(random());
  // Noise after one glyph line, so that it reads as a font.
  write_file("Font.afm", metrics_line("A") + noise);
  for (const char* encoding : {"t1", "t2a", "ot1", "koi8-r"}) {
    const auto result = run_slotwright({"Font.afm", "-n", encoding, "-p"});
    EXPECT_EQ(result.status, 0) << encoding;
    EXPECT_EQ(result.standard_error, "");
    slot_names_of(std::string("Font-") + encoding + ".enc", "/Font" + upper_cased(encoding) + " [");
    expect_plain_text(std::string("Font-") + encoding + ".tex");
  }
  EXPECT_EQ(run_slotwright({"Font.afm", "-d", "-p"}).status, 0);
}

// Noise made of the pieces the reader looks for: many lines become
// metrics lines with names full of awkward bytes.
TEST(HostileFont, NoiseOfAfmPieces) {
  ScratchDirectory dir;
  const std::vector<std::string> pieces = {"C ", "N ", " ", ";", "\n", "\r", "\t", std::string(1, '\0'), "A", "f", "i",
                                           "uni0041", "(", "/", "%", "{", "\x7F", "\xE9", "\x01", "space", "hyphen"};
  std::mt19937 random(7);
  std::string afm;
  for (int i = 0; i < 200000; ++i) afm += pieces[random() % pieces.size()];
  write_file("Font.afm", afm);
  ASSERT_EQ(run_slotwright({"Font.afm", "-n", "t1", "-p"}).status, 0);
  slot_names_of("Font-t1.enc", "/FontT1 [");
  const auto dump = run_slotwright({"Font.afm", "-d", "X", "-p"});
  ASSERT_EQ(dump.status, 0);
  for (int run = 0; std::filesystem::exists("Font-X" + std::to_string(run) + ".enc"); ++run)
    slot_names_of("Font-X" + std::to_string(run) + ".enc", "/FontX" + std::to_string(run) + " [");
}

TEST(HostileFont, NulBytes) {
  ScratchDirectory dir;
  using namespace std::string_literals;
  write_file("Font.afm", "\0\0\0\0\n"s + "C 65 ; N A ;\0\0\0\n"s + "C 66 ; N B\0C ;\n"s + "\0C 67 ; N C ;\n"s +
                             "C 68 ; N D ;\n"s + std::string(5000, '\0'));
  ASSERT_EQ(run_slotwright({"Font.afm", "-n", "t1"}).status, 0);
  const auto names = slot_names_of("Font-t1.enc", "/FontT1 [");
  EXPECT_EQ(names[0x41], "A");
  EXPECT_EQ(names[0x42], ".notdef");  // its name holds a NUL byte
  EXPECT_EQ(names[0x43], ".notdef");  // the line begins with a NUL byte
  EXPECT_EQ(names[0x44], "D");
  ASSERT_EQ(run_slotwright({"Font.afm", "-d", "X"}).status, 0);
  const auto dump = slot_names_of("Font-X0.enc", "/FontX0 [");
  EXPECT_EQ(std::vector<std::string>(dump.begin(), dump.begin() + 4),
            (std::vector<std::string>{"A", ".notdef", "D", ".notdef"}));
}

// One line of 100 MB: a metrics line whose name stands at its very end,
// between two ordinary lines.
TEST(HostileFont, SingleLineOf100Megabytes) {
  ScratchDirectory dir;
  {
    std::ofstream afm("Font.afm", std::ios::binary);
    afm << metrics_line("A") << "C 66 ; ";
    const std::string block(1 << 20, 'x');
    for (int i = 0; i < 100; ++i) afm << block;
    afm << " ; N B ;\n" << metrics_line("C");
  }
  ASSERT_EQ(run_slotwright({"Font.afm", "-n", "t1"}).status, 0);
  const auto names = slot_names_of("Font-t1.enc", "/FontT1 [");
  EXPECT_EQ(names[0x41], "A");
  EXPECT_EQ(names[0x42], "B");
  EXPECT_EQ(names[0x43], "C");
}

// A header line of 100 MB that is no metrics line at all.
TEST(HostileFont, HeaderLineOf100Megabytes) {
  ScratchDirectory dir;
  {
    std::ofstream afm("Font.afm", std::ios::binary);
    afm << "Comment ";
    const std::string block(1 << 20, 'C');
    for (int i = 0; i < 100; ++i) afm << block;
    afm << "\n" << metrics_line("A");
  }
  ASSERT_EQ(run_slotwright({"Font.afm", "-n", "t1"}).status, 0);
  EXPECT_EQ(slot_names_of("Font-t1.enc", "/FontT1 [")[0x41], "A");
}

TEST(HostileFont, MillionGlyphLines) {
  ScratchDirectory dir;
  constexpr int Glyphs = 1000000;
  {
    std::ofstream afm("Font.afm", std::ios::binary);
    afm << "StartFontMetrics 4.1\nStartCharMetrics " << Glyphs << "\n";
    for (int i = 0; i < Glyphs; ++i) {
      // The last of the lines for U+0041 serves it: uni0041 at the very end.
      const std::string name = i == 10 ? "A" : i == Glyphs - 1 ? "uni0041" : numbered_glyph(i);
      afm << metrics_line(name);
    }
    afm << "EndCharMetrics\nEndFontMetrics\n";
  }
  ASSERT_EQ(run_slotwright({"Font.afm", "-n", "t1"}).status, 0);
  EXPECT_EQ(slot_names_of("Font-t1.enc", "/FontT1 [")[0x41], "uni0041");

  ASSERT_EQ(run_slotwright({"Font.afm", "-d", "X"}).status, 0);
  const int runs = (Glyphs + 255) / 256;  // 3907
  EXPECT_EQ(files_in_current_directory(), 2u + static_cast<std::size_t>(runs));
  const auto last = slot_names_of("Font-X" + std::to_string(runs - 1) + ".enc", "/FontX3906 [");
  // 1,000,000 = 3906 * 256 + 64: the last run holds 64 glyphs.
  EXPECT_EQ(last[0], "g999936");
  EXPECT_EQ(last[63], "uni0041");
  EXPECT_EQ(last[64], ".notdef");
}

TEST(HostileFont, NamesOf10000Bytes) {
  ScratchDirectory dir;
  const std::string long_name(10000, 'n');
  const std::string long_hex = "uni" + std::string(9997, '0');  // no hexadecimal form: too long
  const std::string longest(127, 'k');  // the longest name PostScript must take
  write_file("Font.afm", metrics_line(long_name) + metrics_line(long_hex) + metrics_line("A") + metrics_line(longest) +
                             metrics_line(longest + "k"));
  ASSERT_EQ(run_slotwright({"Font.afm", "-d", "X", "-p"}).status, 0);
  const auto dump = slot_names_of("Font-X0.enc", "/FontX0 [");
  // Names over 127 bytes pass PostScript's limit: they are left out.
  EXPECT_EQ(dump[0], ".notdef");
  EXPECT_EQ(dump[1], ".notdef");
  EXPECT_EQ(dump[2], "A");
  EXPECT_EQ(dump[3], longest);
  EXPECT_EQ(dump[4], ".notdef");
  EXPECT_NE(read_file("Font-X-dump.tex").find(R"(\mtwo{\char"03}{)" + longest + "}{3}&"), std::string::npos);

  ASSERT_EQ(run_slotwright({"Font.afm", "-n", "t1"}).status, 0);
  const auto named = slot_names_of("Font-t1.enc", "/FontT1 [");
  EXPECT_EQ(count_of(named, long_hex), 0u);
  EXPECT_EQ(named[0x41], "A");
}

// A classic Mac OS file ends its lines with carriage returns alone: each
// ends a line, as a line feed does.
TEST(HostileFont, CarriageReturnOnlyLineEnds) {
  ScratchDirectory dir;
  write_file("Font.afm", "C 65 ; N A ;\rC 66 ; N B ;\rC 67 ; N C ;\r");
  ASSERT_EQ(run_slotwright({"Font.afm", "-d", "X"}).status, 0);
  const auto dump = slot_names_of("Font-X0.enc", "/FontX0 [");
  EXPECT_EQ((std::vector<std::string>(dump.begin(), dump.begin() + 3)), (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_EQ(count_of(dump, ".notdef"), 253u);

  write_file("Other.afm", "StartFontMetrics 4.1\rStartCharMetrics 1\rC 65 ; N A ;\rEndCharMetrics\r");
  ASSERT_EQ(run_slotwright({"Other.afm", "-n", "t1"}).status, 0);
  EXPECT_EQ(slot_names_of("Other-t1.enc", "/OtherT1 [")[0x41], "A");
}

TEST(HostileFont, CtrlZInTheMiddle) {
  ScratchDirectory dir;
  write_file("Font.afm", metrics_line("A") + "C 66 ; N B\x1A" + "C ; junk\n" + metrics_line("C"));
  ASSERT_EQ(run_slotwright({"Font.afm", "-d", "X"}).status, 0);
  const auto dump = slot_names_of("Font-X0.enc", "/FontX0 [");
  EXPECT_EQ(dump[0], "A");
  EXPECT_EQ(dump[1], "B");  // the line ends at the Ctrl-Z
  EXPECT_EQ(dump[2], ".notdef");
}

// The reader takes its input in blocks of 64 KiB. Lines that cross a block
// boundary, carriage returns and a Ctrl-Z on either side of it read as they
// do anywhere else: every shift puts the boundary at another byte.
TEST(HostileFont, LinesAcrossBlockBoundaries) {
  constexpr std::size_t Block = 64 * 1024;
  struct Variant {
    const char* what;
    std::string tail;  // follows the padding
    std::vector<std::string> names;
  };
  const std::vector<Variant> variants = {
      {"LF", "C 1 ; N uni0041 ;\nC 2 ; N uni0042 ;\n", {"uni0041", "uni0042"}},
      {"CR LF", "C 1 ; N uni0041 ;\r\nC 2 ; N uni0042 ;\r\n", {"uni0041", "uni0042"}},
      {"CR ends a line", "C\r 1 ; N uni\r0041 ;\nC 2 ; N uni0042\r", {"uni0042"}},
      {"CR only", "C 1 ; N uni0041 ;\rC 2 ; N uni0042 ;\r", {"uni0041", "uni0042"}},
      {"CR CR LF: an empty line between", "C 1 ; N uni0041\r\r\nC 2 ; N uni0042\r\n", {"uni0041", "uni0042"}},
      {"Ctrl-Z", "C 1 ; N uni0041 ;\nC 2 ; N uni00\x1A" "42 ;\nC 3 ; N uni0043 ;\n", {"uni0041", "uni00"}},
      {"no final line end", "C 1 ; N uni0041 ;\nC 2 ; N uni0042", {"uni0041", "uni0042"}},
  };
  for (const auto& variant : variants) {
    for (std::size_t shift = 1; shift <= 40; ++shift) {
      // A header line, then a metrics line whose name runs up to the tail.
      for (bool metrics_padding : {false, true}) {
        std::string afm = metrics_padding ? "C 0 ; N " : "Comment ";
        afm += std::string(Block - shift - afm.size() - 1, metrics_padding ? 'p' : 'x');
        afm += '\n';
        afm += variant.tail;
        std::istringstream input(afm);
        const Font font = read_afm_font(input);
        std::vector<std::string> names(font.glyphs().begin(), font.glyphs().end());
        std::vector<std::string> expected = variant.names;
        if (metrics_padding) expected.insert(expected.begin(), std::string(Block - shift - 9, 'p'));
        EXPECT_EQ(names, expected) << variant.what << ", the block ends " << shift << " bytes into the tail";
      }
    }
  }
}

// --- The AFM file cannot be read ----------------------------------------------

TEST(HostileFont, DirectoryAsAfmFile) {
  ScratchDirectory dir;
  std::filesystem::create_directory("Font.afm");
  for (const std::vector<std::string>& args : {std::vector<std::string>{"Font.afm", "-n", "t1"},
                                               std::vector<std::string>{"Font.afm", "-d", "-p"}}) {
    const auto result = run_slotwright(args);
    EXPECT_EQ(result.status, 3);
    EXPECT_EQ(result.standard_error, "Font is not found\nFont.afm: Is a directory\n");
    EXPECT_EQ(result.standard_output, "");
  }
  EXPECT_EQ(files_in_current_directory(), 1u);
}

// A file that opens but cannot be read: a status and a message, never an
// abort, and no output.
TEST(HostileFont, AfmFileThatFailsWhileBeingRead) {
  ScratchDirectory dir;
  int tried = 0;
  for (const char* target : {"/proc/self/mem", "/sys/class/net/lo/speed"}) {
    if (!std::filesystem::exists(target)) continue;
    ++tried;
    std::filesystem::remove("Font.afm");
    std::filesystem::create_symlink(target, "Font.afm");
    const auto result = run_slotwright({"Font.afm", "-n", "t1", "-p"});
    EXPECT_EQ(result.status, 3) << target;
    EXPECT_TRUE(result.standard_error.starts_with("Font cannot be read\nFont.afm: ")) << result.standard_error;
    EXPECT_EQ(files_in_current_directory(), 1u) << target;
    // A font file read whole fails the same way.
    std::filesystem::remove("Font.afm");
    std::filesystem::create_symlink(target, "Font.ttf");
    const auto font_file = run_slotwright({"Font.ttf", "-n", "t1"});
    EXPECT_EQ(font_file.status, 3) << target;
    EXPECT_TRUE(font_file.standard_error.starts_with("Font.ttf cannot be read\nFont.ttf: ")) << font_file.standard_error;
    std::filesystem::remove("Font.ttf");
    std::filesystem::create_symlink(target, "Font.afm");
  }
  if (tried == 0) GTEST_SKIP() << "no unreadable file of /proc or /sys on this host";
}

TEST(HostileFont, MissingAfmFile) {
  ScratchDirectory dir;
  const auto result = run_slotwright({"fonts/Font.afm", "-n", "t1"});
  EXPECT_EQ(result.status, 3);
  EXPECT_EQ(result.standard_error, "fonts/Font is not found\nfonts/Font.afm: No such file or directory (the directory fonts does not exist)\n");
}

TEST(HostileFont, UnreadableAfmFile) {
  ScratchDirectory dir;
  write_file("Font.afm", metrics_line("A"));
  std::filesystem::permissions("Font.afm", std::filesystem::perms::none);
  if (std::ifstream("Font.afm").is_open()) GTEST_SKIP() << "this user reads files whatever their mode (root)";
  const auto result = run_slotwright({"Font.afm", "-n", "t1"});
  EXPECT_EQ(result.status, 3);
  EXPECT_EQ(result.standard_error, "Font is not found\nFont.afm: Permission denied\n");
  EXPECT_FALSE(std::filesystem::exists("Font-t1.enc"));
}

// --- Outputs that cannot be opened --------------------------------------------

TEST(HostileOutput, EncodingFileInAMissingDirectory) {
  ScratchDirectory dir;
  write_file("Font.afm", metrics_line("A"));
  const auto result = run_slotwright({"Font.afm", "-n", "t1", "-p", "-o", "missing/out"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.standard_error, "missing/out.enc cannot be opened\n"
            "missing/out.enc: No such file or directory (the directory missing does not exist)\n");
  EXPECT_FALSE(std::filesystem::exists("missing"));
}

// A prefix with a slash puts the dump files into a directory that is not there.
TEST(HostileOutput, DumpFilesInAMissingDirectory) {
  ScratchDirectory dir;
  write_file("Font.afm", metrics_line("A"));
  auto result = run_slotwright({"Font.afm", "-d", "sub/"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.standard_error, "Font-sub/0.enc cannot be opened\n"
            "Font-sub/0.enc: No such file or directory (the directory Font-sub does not exist)\n");
  result = run_slotwright({"Font.afm", "-d", "sub/", "-p"});
  EXPECT_EQ(result.status, 14);
  EXPECT_EQ(result.standard_error, "Font-sub/-dump.tex cannot be opened\n"
            "Font-sub/-dump.tex: No such file or directory (the directory Font-sub does not exist)\n");
}

class ReadOnlyDirectory : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directory("ro");
    write_file("ro/Font.afm", metrics_line("A"));
  }
  // False when this user writes into read-only directories all the same.
  bool make_read_only() {
    std::filesystem::permissions("ro", std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    return !can_write_into("ro");
  }
  void TearDown() override { std::filesystem::permissions("ro", std::filesystem::perms::owner_all); }
  ScratchDirectory dir;
};

TEST_F(ReadOnlyDirectory, EncodingFile) {
  if (!make_read_only()) GTEST_SKIP() << "this user writes into read-only directories (root)";
  const auto result = run_slotwright({"ro/Font.afm", "-n", "t1", "-p"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.standard_error, "ro/Font-t1.enc cannot be opened\nro/Font-t1.enc: Permission denied\n");
}

// An encoding file that exists and may be written, in a directory where the
// proof cannot be created: no temporary file can be made beside it either,
// so it is written in place.
TEST_F(ReadOnlyDirectory, NamedProof) {
  write_file("ro/Font-t1.enc", "old");
  if (!make_read_only()) GTEST_SKIP() << "this user writes into read-only directories (root)";
  const auto result = run_slotwright({"ro/Font.afm", "-n", "t1", "-p"});
  EXPECT_EQ(result.status, 4);
  EXPECT_EQ(result.standard_error, "ro/Font-t1.tex cannot be opened\nro/Font-t1.tex: Permission denied\n");
  EXPECT_EQ(slot_names_of("ro/Font-t1.enc", "/FontT1 [")[0x41], "A");
}

TEST_F(ReadOnlyDirectory, DumpProofAndDumpFile) {
  if (!make_read_only()) GTEST_SKIP() << "this user writes into read-only directories (root)";
  auto result = run_slotwright({"ro/Font.afm", "-d", "X", "-p"});
  EXPECT_EQ(result.status, 14);
  EXPECT_EQ(result.standard_error, "ro/Font-X-dump.tex cannot be opened\nro/Font-X-dump.tex: Permission denied\n");
  result = run_slotwright({"ro/Font.afm", "-d", "X"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.standard_error, "ro/Font-X0.enc cannot be opened\nro/Font-X0.enc: Permission denied\n");
}

// --- Outputs that cannot be written (a full disk) ----------------------------

struct FullDiskCase {
  const char* what;
  std::vector<std::string> args;
  const char* full_file;  // a link to /dev/full
  int status;
};

const FullDiskCase FullDiskCases[] = {
    {"named encoding file", {"Font.afm", "-n", "t1", "-p"}, "Font-t1.enc", 1},
    {"named proof", {"Font.afm", "-n", "t1", "-p"}, "Font-t1.tex", 4},
    {"first dump file", {"Font.afm", "-d", "X", "-p"}, "Font-X0.enc", 1},
    {"later dump file", {"Font.afm", "-d", "X"}, "Font-X1.enc", 1},
    {"dump proof", {"Font.afm", "-d", "X", "-p"}, "Font-X-dump.tex", 14},
    {"named file before a dump", {"Font.afm", "-n", "t1", "-d", "X"}, "Font-t1.enc", 1},
};

class FullDisk : public ::testing::TestWithParam<FullDiskCase> {};

TEST_P(FullDisk, EndsWithTheStatusOfTheFile) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full on this host";
  ScratchDirectory dir;
  std::vector<std::string> glyphs;
  for (int i = 0; i < 300; ++i) glyphs.push_back(numbered_glyph(i));
  write_file("Font.afm", testing::afm_with_glyphs(glyphs));
  std::filesystem::create_symlink("/dev/full", GetParam().full_file);
  const auto result = run_slotwright(GetParam().args);
  EXPECT_EQ(result.status, GetParam().status);
  EXPECT_EQ(result.standard_error, std::string(GetParam().full_file) + " cannot be written\n");
  EXPECT_EQ(result.standard_output, "");
}

INSTANTIATE_TEST_SUITE_P(Outputs, FullDisk, ::testing::ValuesIn(FullDiskCases),
                         [](const auto& info) { return testing::case_name(info.param.what); });

TEST(FullDiskExecutable, StatusReachesTheShell) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full on this host";
  ScratchDirectory dir;
  write_file("Font.afm", metrics_line("A"));
  std::filesystem::create_symlink("/dev/full", "Font-t1.enc");
  const std::string command = std::string(SLOTWRIGHT_BINARY) + " Font.afm -n t1 2>err.txt";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(read_file("err.txt"), "Font-t1.enc cannot be written\n");
}

// --- Names that are not one PostScript name token ----------------------------

TEST(UnsafeNames, TheRuleCoversExactlyTheBytesThatBreakAToken) {
  for (int byte = 0; byte < 256; ++byte) {
    const std::string name = std::string("a") + static_cast<char>(byte) + "b";
    EXPECT_EQ(is_safe_glyph_name(name), !breaks_a_name_token(static_cast<unsigned char>(byte))) << byte;
  }
  EXPECT_TRUE(is_safe_glyph_name("f_f_i"));
  EXPECT_TRUE(is_safe_glyph_name("uni0041.sc-alt"));
}

const std::vector<std::string> UnsafeNames = {
    "tab\there", "paren(", "close)", "less<", "greater>", "bracket[", "close]", "brace{", "close}",
    "slash/name", "per%cent", "del\x7F", "ctrl\x01", "esc\x1B", std::string("nul\0x", 5),
    // Unsafe spellings of names that would resolve to characters of T1.
    "uni0041(", "\tf", "i%"};

TEST(UnsafeNames, NeverReachTheNamedEncodingOrItsProof) {
  ScratchDirectory dir;
  std::string afm;
  for (const auto& name : UnsafeNames) afm += metrics_line(name);
  for (const char* name : {"f", "i", "l", "fi", "fl", "ff", "ffi", "ffl", "hyphen", "endash", "emdash", "A"})
    afm += metrics_line(name);
  for (const auto& name : UnsafeNames) afm += metrics_line(name);
  write_file("Font.afm", afm);
  ASSERT_EQ(run_slotwright({"Font.afm", "-n", "t1", "-p"}).status, 0);
  const auto names = slot_names_of("Font-t1.enc", "/FontT1 [");
  EXPECT_EQ(names[0x41], "A");
  EXPECT_EQ(names[0x66], "f");
  const auto lines = read_lines("Font-t1.enc");
  // hyphen hyphen, endash hyphen, and the five f ligatures.
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const auto& l) { return l.starts_with("% LIGKERN "); }), 7);
  const std::string proof = read_file("Font-t1.tex");
  for (const auto& name : UnsafeNames) EXPECT_EQ(proof.find(name), std::string::npos) << name;
  expect_plain_text("Font-t1.tex");
}

TEST(UnsafeNames, DumpSlotReadsNotdefAndItsProofNameIsEmpty) {
  ScratchDirectory dir;
  std::string afm = metrics_line("A");
  for (const auto& name : UnsafeNames) afm += metrics_line(name);
  afm += metrics_line("caf\xC3\xA9") + metrics_line("\xE9t\xE9") + metrics_line("\xA0\xFF") + metrics_line("\xC3\x84");
  write_file("Font.afm", afm);
  ASSERT_EQ(run_slotwright({"Font.afm", "-d", "X", "-p"}).status, 0);
  const auto dump = slot_names_of("Font-X0.enc", "/FontX0 [");
  EXPECT_EQ(dump[0], "A");
  for (std::size_t i = 1; i <= UnsafeNames.size(); ++i) EXPECT_EQ(dump[i], ".notdef") << UnsafeNames[i - 1];
  // Names with bytes from 0xA0 up are kept, byte for byte; 0x80 to 0x9F
  // would start binary tokens (UTF-8's A with diaeresis holds 0x84).
  const std::size_t kept = UnsafeNames.size() + 1;
  EXPECT_EQ(dump[kept], "caf\xC3\xA9");
  EXPECT_EQ(dump[kept + 1], "\xE9t\xE9");
  EXPECT_EQ(dump[kept + 2], "\xA0\xFF");
  EXPECT_EQ(dump[kept + 3], ".notdef");

  const std::string proof = read_file("Font-X-dump.tex");
  EXPECT_NE(proof.find(R"(\mtwo{\char"01}{}{1}&)"), std::string::npos);
  EXPECT_NE(proof.find(R"(\mone{\char"02}{}{2}&)"), std::string::npos);
  char slot[3];
  std::snprintf(slot, sizeof slot, "%02X", static_cast<unsigned>(kept));
  const std::string first_kept_cell = std::string(kept % 2 == 0 ? R"(\mone{\char")" : R"(\mtwo{\char")") + slot +
                                      "}{caf\xC3\xA9}{" + std::to_string(kept) + "}";
  EXPECT_NE(proof.find(first_kept_cell), std::string::npos) << first_kept_cell;
  expect_plain_text("Font-X-dump.tex");
  for (const auto& name : UnsafeNames) EXPECT_EQ(proof.find(name), std::string::npos) << name;
}

}  // namespace
}  // namespace slotwright
