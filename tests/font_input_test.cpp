// Whole runs on font files: the names derived from the font's name without
// its suffix, the font file a proof names, the choice of a collection's
// face, the failures, and outputs identical to those of a run on an AFM
// file with the same glyph names.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "driver/driver.h"
#include "fontfile/font_file_reader.h"
#include "test_support.h"

namespace slotwright {
namespace {

using testing::read_file;
using testing::run_slotwright;
using testing::ScratchDirectory;
using testing::write_file;

std::string fixture_path(const std::string& name) { return std::string(SLOTWRIGHT_TEST_DATA) + "/fonts/" + name; }

void copy_fixture(const std::string& name, const std::string& as) {
  std::filesystem::copy_file(fixture_path(name), as, std::filesystem::copy_options::overwrite_existing);
}

std::vector<std::string> files_in(const std::filesystem::path& directory) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// The two lines of "... is not found" for a name read as an AFM name.
std::string not_found(const std::string& name) { return name + " is not found\n" + name + ".afm: No such file or directory\n"; }

// The two lines of status 16 for a file that is no font.
std::string not_a_font(const std::string& file) {
  return file + " is not a font file\nFreeType cannot read it as an OpenType, TrueType, Type 1 or WOFF font.\n";
}

std::vector<std::string> names_read_from(const std::string& fixture, long face) {
  const std::string text = read_file(fixture_path(fixture));
  const auto reading = read_font_file_glyphs(std::vector<unsigned char>(text.begin(), text.end()), face);
  const auto* glyphs = std::get_if<FontFileGlyphs>(&reading);
  return glyphs ? glyphs->names.strings() : std::vector<std::string>{};
}

// A run on a font file writes exactly what a run on an AFM file with the
// same names in the same order writes, given the same proof extension. For
// a font whose cmap gives a glyph more code points than its name says (the
// nameless ones: uni0041 shows U+0061 too), that holds for dumps only; the
// named runs of such fonts are the cmap tests' subject.
struct SameAsAfmCase {
  const char* fixture;
  const char* as;  ///< the name the font is given in the run
  long face;
  const char* extension;  ///< what -p alone names for this font
  bool names_say_the_cmap = true;
};

const SameAsAfmCase SameAsAfmCases[] = {
    {"TinyNamed.ttf", "Tiny.ttf", 0, "ttf"},
    {"TinyNameless.ttf", "Tiny.ttf", 0, "ttf", false},
    {"TinyCff.otf", "Tiny.otf", 0, "pfb"},
    {"TinyCid.otf", "Tiny.otf", 0, "pfb", false},
    {"TinyCff.pfb", "Tiny.pfb", 0, "pfb"},
    {"TinyNamed.woff2", "Tiny.woff2", 0, "woff2"},
    {"TinyCollection.ttc", "Tiny.ttc", 1, "ttc", false},
    {"TinyCollection.ttc", "Tiny.ttc", 0, "ttc"},
};

const std::vector<std::vector<std::string>> SameAsAfmCommands = {
    {"-n", "t1", "-p"}, {"-n", "t2a", "-p"}, {"-n", "lgr"}, {"-n", "ts1"}, {"-d", "-p"}, {"-n", "ot1", "-d", "X"},
};

class SameAsAfm : public ::testing::TestWithParam<SameAsAfmCase> {};

TEST_P(SameAsAfm, EveryFileByteForByte) {
  const SameAsAfmCase& c = GetParam();
  ScratchDirectory dir;
  std::filesystem::create_directories("font");
  std::filesystem::create_directories("afm");
  copy_fixture(c.fixture, std::string("font/") + c.as);
  const std::string font_name = c.face == 0 ? c.as : std::string(c.as) + ":" + std::to_string(c.face);
  const auto names = names_read_from(c.fixture, c.face);
  ASSERT_FALSE(names.empty());
  write_file("afm/Tiny.afm", testing::afm_with_glyphs(names));
  for (const auto& command : SameAsAfmCommands) {
    if (!c.names_say_the_cmap && std::find(command.begin(), command.end(), "-n") != command.end()) continue;
    std::string what = c.fixture;
    for (const auto& arg : command) what += " " + arg;
    std::filesystem::current_path(dir.path / "font");
    std::vector<std::string> args = command;
    args.insert(args.begin(), font_name);
    const auto from_font = run_slotwright(args);
    std::filesystem::current_path(dir.path / "afm");
    args.front() = "Tiny.afm";
    if (std::find(args.begin(), args.end(), "-p") != args.end()) args.insert(std::find(args.begin(), args.end(), "-p") + 1, c.extension);
    const auto from_afm = run_slotwright(args);
    std::filesystem::current_path(dir.path);
    EXPECT_EQ(from_font.status, 0) << what << ": " << from_font.standard_error;
    EXPECT_EQ(from_afm.status, 0) << what;
    auto written = files_in(dir.path / "font");
    written.erase(std::find(written.begin(), written.end(), c.as));
    auto expected = files_in(dir.path / "afm");
    expected.erase(std::find(expected.begin(), expected.end(), "Tiny.afm"));
    ASSERT_EQ(written, expected) << what;
    for (const auto& file : written) {
      EXPECT_EQ(read_file(dir.path / "font" / file), read_file(dir.path / "afm" / file)) << what << ": " << file;
      std::filesystem::remove(dir.path / "font" / file);
      std::filesystem::remove(dir.path / "afm" / file);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Fonts, SameAsAfm, ::testing::ValuesIn(SameAsAfmCases), [](const auto& info) {
  return testing::case_name(info.param.fixture + std::string(info.param.face ? " face 1" : ""));
});

// Runs on font files: status, messages and the files written.
struct FontRunCase {
  const char* what;
  std::vector<std::pair<const char*, const char*>> fonts;  ///< fixture, name in the run's directory
  std::vector<std::string> args;
  int status;
  std::string standard_error;
  std::vector<std::string> files_written;
  std::string map_line;  ///< the proof's map line, when one is written
};

const FontRunCase FontRunCases[] = {
    {"TrueType: names without the suffix", {{"TinyNamed.ttf", "DejaVuSans.ttf"}}, {"DejaVuSans.ttf", "-n", "t2a", "-p"}, 0, "",
     {"DejaVuSans-t2a.enc", "DejaVuSans-t2a.tex"}, "\\pdfmapline{+DejaVuSans-t2a <DejaVuSans-t2a.enc <DejaVuSans.ttf}"},
    {"the suffix in any case, kept for the proof", {{"TinyNamed.ttf", "Big.TTF"}}, {"-n", "t1", "Big.TTF", "-p"}, 0, "",
     {"Big-t1.enc", "Big-t1.tex"}, "\\pdfmapline{+Big-t1 <Big-t1.enc <Big.TTF}"},
    {"CFF outlines: the proof names the Type 1 conversion", {{"TinyCff.otf", "Garamond.otf"}}, {"-n", "t1", "Garamond.otf", "-p"}, 0, "",
     {"Garamond-t1.enc", "Garamond-t1.tex"}, "\\pdfmapline{+Garamond-t1 <Garamond-t1.enc <Garamond.pfb}"},
    {"an extension given wins", {{"TinyCff.otf", "Garamond.otf"}}, {"-n", "t1", "Garamond.otf", "-p", "pfa"}, 0, "",
     {"Garamond-t1.enc", "Garamond-t1.tex"}, "\\pdfmapline{+Garamond-t1 <Garamond-t1.enc <Garamond.pfa}"},
    {"ttf given for a Type 1 font", {{"TinyCff.pfb", "Roman.pfb"}}, {"-n", "t1", "-p", "ttf", "Roman.pfb"}, 0, "",
     {"Roman-t1.enc", "Roman-t1.tex"}, "\\pdfmapline{+Roman-t1 <Roman-t1.enc <Roman.ttf}"},
    {"Type 1 as .t1", {{"TinyCff.pfb", "Roman.t1"}}, {"-n", "t1", "Roman.t1", "-p"}, 0, "",
     {"Roman-t1.enc", "Roman-t1.tex"}, "\\pdfmapline{+Roman-t1 <Roman-t1.enc <Roman.t1}"},
    {"dump: prefix folded from the name without suffix", {{"TinyNamed.ttf", "Cyberbas.ttf"}}, {"Cyberbas.ttf", "-d", "-p"}, 0, "",
     {"Cyberbas-jue0.enc", "Cyberbas-jue-dump.tex"}, "\\pdfmapline{+Cyberbas-jue0 <Cyberbas-jue0.enc <Cyberbas.ttf}"},
    {"collection: a face chosen", {{"TinyCollection.ttc", "Pair.ttc"}}, {"Pair.ttc:1", "-n", "t1", "-p"}, 0, "",
     {"Pair-t1.enc", "Pair-t1.tex"}, "\\pdfmapline{+Pair-t1 <Pair-t1.enc <Pair.ttc}"},
    {"collection: face 0 named", {{"TinyCollection.ttc", "Pair.ttc"}}, {"Pair.ttc:0", "-n", "t1"}, 0, "", {"Pair-t1.enc"}, ""},
    {"a face the collection lacks", {{"TinyCollection.ttc", "Pair.ttc"}}, {"Pair.ttc:2", "-n", "t1", "-p"}, 16,
     "Pair.ttc has no face 2\nIts faces are 0 to 1; Pair.ttc:N reads face N.\n", {}, ""},
    {"a face a single font lacks", {{"TinyNamed.ttf", "One.ttf"}}, {"One.ttf:01", "-n", "t1"}, 16,
     "One.ttf has no face 01\nIt has one face, 0; One.ttf:N reads face N.\n", {}, ""},
    {"a font file that is missing", {}, {"-n", "t1", "Missing.ttf"}, 3, not_found("Missing.ttf"), {}, ""},
    {"a colon that chooses no face", {{"TinyCollection.ttc", "Pair.ttc"}}, {"Pair.ttc:x", "-n", "t1"}, 3, not_found("Pair.ttc:x"), {}, ""},
    {"the suffix alone is no font name", {{"TinyNamed.ttf", ".ttf"}}, {".ttf", "-n", "t1"}, 3, not_found(".ttf"), {}, ""},
    {"a font name whose file is missing reads the AFM as before", {{"TinyNamed.ttf", "Old.ttf.afm"}}, {"-n", "t1", "Old.ttf"}, 0,
     "", {"Old.ttf-t1.enc"}, ""},
};

class FontRun : public ::testing::TestWithParam<FontRunCase> {};

TEST_P(FontRun, StatusMessageAndFiles) {
  const FontRunCase& c = GetParam();
  ScratchDirectory dir;
  std::vector<std::string> expected = c.files_written;
  for (const auto& [fixture, as] : c.fonts) {
    // An AFM name gets an AFM file with the names of the fixture.
    if (std::string_view(as).ends_with(".afm")) {
      write_file(as, testing::afm_with_glyphs(names_read_from(fixture, 0)));
    } else {
      copy_fixture(fixture, as);
    }
    expected.push_back(as);
  }
  std::sort(expected.begin(), expected.end());
  const auto result = run_slotwright(c.args);
  EXPECT_EQ(result.status, c.status);
  EXPECT_EQ(result.standard_output, "");
  EXPECT_EQ(result.standard_error, c.standard_error);
  EXPECT_EQ(files_in(dir.path), expected);
  if (!c.map_line.empty()) {
    const auto tex = std::find_if(c.files_written.begin(), c.files_written.end(), [](const std::string& f) { return f.ends_with(".tex"); });
    ASSERT_NE(tex, c.files_written.end());
    EXPECT_NE(read_file(*tex).find(c.map_line + "\n"), std::string::npos) << read_file(*tex);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, FontRun, ::testing::ValuesIn(FontRunCases),
                         [](const auto& info) { return testing::case_name(info.param.what); });

TEST(FontRunFiles, HeaderAndSlotsFromTheFont) {
  ScratchDirectory dir;
  copy_fixture("TinyNamed.ttf", "DejaVuSans.ttf");
  ASSERT_EQ(run_slotwright({"DejaVuSans.ttf", "-n", "t1"}).status, 0);
  const auto lines = testing::read_lines("DejaVuSans-t1.enc");
  const auto header = std::find(lines.begin(), lines.end(), "/DejaVuSansT1 [");
  ASSERT_NE(header, lines.end());
  ASSERT_EQ(lines.end() - header, 258);
  EXPECT_EQ(header[1 + 0x41], "/A");
  EXPECT_EQ(header[1 + 0x61], "/a");
  EXPECT_EQ(header[1 + 0x9E], "/dmacron");  // U+0111, the glyph of standard Macintosh name 257
  EXPECT_EQ(header[1 + 0x20], "/.notdef");  // T1 holds the visible space there, not the space
  EXPECT_EQ(lines.back(), "] def");
}

TEST(FontRunFiles, SecondFaceOfACollectionIsRead) {
  ScratchDirectory dir;
  copy_fixture("TinyCollection.ttc", "Pair.ttc");
  ASSERT_EQ(run_slotwright({"Pair.ttc:1", "-n", "t1"}).status, 0);
  const auto lines = testing::read_lines("Pair-t1.enc");
  ASSERT_EQ(lines.size(), 258u);
  EXPECT_EQ(lines[1 + 0x41], "/uni0041");
  // The glyph is named by the lower of its two code points, and the cmap
  // gives it U+0061 too, where the AFM file ttf2afm -u makes has no glyph:
  // pdfTeX finds the glyph by the name uni0041.
  EXPECT_EQ(lines[1 + 0x61], "/uni0041");
  EXPECT_EQ(lines[1 + 0x42], "/uni0042");
}

TEST(FontRunFiles, NoFontFileWritesNothing) {
  ScratchDirectory dir;
  write_file("Broken.otf", "OTTO and nothing more");
  write_file("Text.ttf", testing::afm_with_glyphs({"A"}));
  const std::pair<const char*, std::string> cases[] = {{"Broken.otf", not_a_font("Broken.otf")},
                                                       {"Text.ttf", not_a_font("Text.ttf")}};
  for (const auto& [name, message] : cases) {
    const auto result = run_slotwright({name, "-n", "t1", "-d", "-p"});
    EXPECT_EQ(result.status, 16) << name;
    EXPECT_EQ(result.standard_error, message);
  }
  EXPECT_EQ(files_in(dir.path), (std::vector<std::string>{"Broken.otf", "Text.ttf"}));
}

TEST(FontRunFiles, DirectoryWithAFontNameIsNoFont) {
  ScratchDirectory dir;
  std::filesystem::create_directory("Folder.ttf");
  const auto result = run_slotwright({"Folder.ttf", "-n", "t1"});
  EXPECT_EQ(result.status, 3);
  EXPECT_EQ(result.standard_error, not_found("Folder.ttf"));
}

TEST(FontRunFiles, StatusSixteenReachesTheShell) {
  ScratchDirectory dir;
  write_file("Broken.ttf", "no font");
  const int raw = std::system((std::string(SLOTWRIGHT_BINARY) + " Broken.ttf -n t1 >out.txt 2>err.txt").c_str());
  ASSERT_TRUE(WIFEXITED(raw));
  EXPECT_EQ(WEXITSTATUS(raw), 16);
  EXPECT_EQ(read_file("err.txt"), not_a_font("Broken.ttf"));
  EXPECT_EQ(read_file("out.txt"), "");
}

}  // namespace
}  // namespace slotwright
