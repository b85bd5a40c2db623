// The names a proof gives pdfTeX: a font file, encoding file or TeX font
// name that the font-map line or \font would not read as it is ends the run
// with status 22 before anything is written; directory parts, which the
// proof does not name, may be anything. Titles show names reduced to plain
// text, and glyph names stay names TeX prints.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "driver/driver.h"
#include "proof/proof_writer.h"
#include "test_support.h"

namespace slotwright {
namespace {

using testing::read_file;
using testing::run_slotwright;
using testing::ScratchDirectory;
using testing::write_file;

std::set<std::string> files_below(const std::filesystem::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir))
    names.insert(entry.path().lexically_relative(dir).string());
  return names;
}

std::string refusal(const std::string& what) {
  return "The proof's font-map line cannot hold " + what + ": only letters, digits and . _ + - can stand there\n";
}

struct RefusedCase {
  const char* what;
  std::string font;  // the AFM file (or font file) the run reads
  std::vector<std::string> args;
  std::string refused;  // as the message names it
};

const RefusedCase RefusedCases[] = {
    {"input in the AFM name", "DejaVu\\input{^^2fetc^^2fhostname}.afm", {"-n", "t1", "-p"},
     "the font file \"DejaVu\\input{^^2fetc^^2fhostname}.ttf\""},
    {"blank", "My Font.afm", {"-n", "t1", "-p"}, "the font file \"My Font.ttf\""},
    {"closing brace", "a}b.afm", {"-n", "t1", "-p"}, "the font file \"a}b.ttf\""},
    {"opening brace", "a{b.afm", {"-n", "t1", "-p", "pfb"}, "the font file \"a{b.pfb\""},
    {"percent", "a%b.afm", {"-n", "t1", "-p"}, "the font file \"a%b.ttf\""},
    {"line feed", "a\nb.afm", {"-n", "t1", "-p"}, "the font file \"a\\x0Ab.ttf\""},
    {"carriage return", "a\rb.afm", {"-n", "t1", "-p"}, "the font file \"a\\x0Db.ttf\""},
    {"tab", "a\tb.afm", {"-n", "t1", "-p"}, "the font file \"a\\x09b.ttf\""},
    {"UTF-8", "Caf\xC3\xA9.afm", {"-n", "t1", "-p"}, "the font file \"Caf\\xC3\\xA9.ttf\""},
    {"hash dollar ampersand", "a#b$c&d.afm", {"-n", "t1", "-p"}, "the font file \"a#b$c&d.ttf\""},
    {"tilde caret", "a~b^c.afm", {"-n", "t1", "-p"}, "the font file \"a~b^c.ttf\""},
    {"equals comma quote", "a=b,c\"d.afm", {"-n", "t1", "-p"}, "the font file \"a=b,c\"d.ttf\""},
    {"angle bracket", "a<b.afm", {"-d", "-p"}, "the font file \"a<b.ttf\""},
    {"in a dump", "My Font.afm", {"-d", "x", "-p"}, "the font file \"My Font.ttf\""},
    {"extension with a brace", "F.afm", {"-n", "t1", "-p", "t}f"}, "the font file \"F.t}f\""},
    {"extension with a blank", "F.afm", {"-n", "t1", "-p", "t f"}, "the font file \"F.t f\""},
    {"extension with a slash", "F.afm", {"-n", "t1", "-p", "x/ttf"}, "the font file \"F.x/ttf\""},
    {"output name with a blank", "F.afm", {"-n", "t1", "-p", "-o", "dir/x y"}, "the encoding file \"x y.enc\""},
    {"output name with a percent", "F.afm", {"-n", "t1", "-p", "-o", "a%b.enc"}, "the encoding file \"a%b.enc\""},
    {"output name with a backslash", "F.afm", {"-n", "t1", "-p", "-o", "\\relax"}, "the encoding file \"\\relax.enc\""},
    {"output name without a TeX font name", "F.afm", {"-n", "t1", "-p", "-o", "dir/"},
     "the empty TeX font name of \".enc\""},
    {"dump prefix with a percent", "F.afm", {"-d", "a%b{", "-p"}, "the encoding file \"F-a%b{0.enc\""},
    {"dump prefix with a blank", "F.afm", {"-n", "t1", "-d", "a b", "-p"}, "the encoding file \"F-a b0.enc\""},
};

class RefusedProofName : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedProofName, EndsTheRunBeforeAnythingIsWritten) {
  const RefusedCase& c = GetParam();
  ScratchDirectory dir;
  std::filesystem::create_directory("dir");
  write_file(c.font, testing::afm_with_glyphs({"A", "B"}));
  const auto before = files_below(".");
  std::vector<std::string> args{c.font};
  args.insert(args.end(), c.args.begin(), c.args.end());
  const auto result = run_slotwright(args);
  EXPECT_EQ(result.status, 22);
  EXPECT_EQ(result.standard_error, refusal(c.refused));
  EXPECT_EQ(result.standard_output, "");
  EXPECT_EQ(files_below("."), before);
}

INSTANTIATE_TEST_SUITE_P(Cases, RefusedProofName, ::testing::ValuesIn(RefusedCases),
                         [](const auto& info) { return testing::case_name(info.param.what); });

// A font file read directly is named by the proof as it is called.
TEST(RefusedProofName, FontFileNameThatRunsCode) {
  ScratchDirectory dir;
  const std::string font = "DejaVu\\input{^^2fetc^^2fhostname}.ttf";
  std::filesystem::copy_file(std::string(SLOTWRIGHT_TEST_DATA) + "/fonts/TinyNamed.ttf", font);
  const auto result = run_slotwright({font, "-n", "t1", "-p"});
  if (result.status == 16 && result.standard_error.find("no FreeType") != std::string::npos)
    GTEST_SKIP() << "built without FreeType";
  EXPECT_EQ(result.status, 22);
  EXPECT_EQ(result.standard_error, refusal("the font file \"" + font + "\""));
  EXPECT_EQ(files_below("."), std::set<std::string>{font});
}

// Names the proof does not hold may be anything: directory parts, and all
// names of a run without -p.
TEST(AcceptedProofName, DirectoryPartsAreNotNamed) {
  ScratchDirectory dir;
  std::filesystem::create_directories("my fonts%{x}");
  std::filesystem::create_directories("out dir");
  write_file("my fonts%{x}/F+x.y_z-1.afm", testing::afm_with_glyphs({"A"}));
  ASSERT_EQ(run_slotwright({"my fonts%{x}/F+x.y_z-1.afm", "-n", "t1", "-p"}).status, 0);
  EXPECT_NE(read_file("my fonts%{x}/F+x.y_z-1-t1.tex").find("\\pdfmapline{+F+x-y_z-1-t1 <F+x.y_z-1-t1.enc <F+x.y_z-1.ttf}\n"),
            std::string::npos);
  ASSERT_EQ(run_slotwright({"my fonts%{x}/F+x.y_z-1.afm", "-n", "t1", "-p", "-o", "out dir/G"}).status, 0);
  EXPECT_NE(read_file("out dir/G.tex").find("\\pdfmapline{+G <G.enc <F+x.y_z-1.ttf}\n"), std::string::npos);
  ASSERT_EQ(run_slotwright({"my fonts%{x}/F+x.y_z-1.afm", "-d", "-p", "--output-directory", "out dir"}).status, 0);
  const std::string prefix = default_dump_prefix("F+x.y_z-1");
  std::string map_line = "\\pdfmapline{+F+x-y_z-1-";
  map_line.append(prefix).append("0 <F+x.y_z-1-").append(prefix).append("0.enc <F+x.y_z-1.ttf}\n");
  std::string proof = "out dir/F+x.y_z-1-";
  proof.append(prefix).append("-dump.tex");
  EXPECT_NE(read_file(proof).find(map_line), std::string::npos);
  write_file("My Font.afm", testing::afm_with_glyphs({"A"}));
  EXPECT_EQ(run_slotwright({"My Font.afm", "-n", "t1"}).status, 0);
  EXPECT_EQ(run_slotwright({"My Font.afm", "-d"}).status, 0);
}

// An encoding that is not known, or a dump that would replace the named
// run's files, keeps its own status.
TEST(AcceptedProofName, OtherFaultsKeepTheirStatus) {
  ScratchDirectory dir;
  write_file("My Font.afm", testing::afm_with_glyphs({"A"}));
  EXPECT_EQ(run_slotwright({"My Font.afm", "-n", "t9", "-p"}).status, 2);
  std::vector<std::string> glyphs;
  for (int i = 0; i < 300; ++i) glyphs.push_back(std::string(1, 'g').append(std::to_string(i)));
  write_file("F.afm", testing::afm_with_glyphs(glyphs));
  EXPECT_EQ(run_slotwright({"F.afm", "-n", "t1", "-d", "t", "-p"}).status, 19);
}

// TeX reads a font's name up to its first dot: the TeX font of a proof
// writes each "." as "-", while the map line names the files as they are.
TEST(AcceptedProofName, TexFontNameHasNoDot) {
  ScratchDirectory dir;
  write_file("Times.Roman.afm", testing::afm_with_glyphs({"A"}));
  ASSERT_EQ(run_slotwright({"Times.Roman.afm", "-n", "t1", "-p", "pfb", "-o", "v1.2"}).status, 0);
  const std::string proof = read_file("v1.2.tex");
  EXPECT_NE(proof.find("\\pdfmapline{+v1-2 <v1.2.enc <Times.Roman.pfb}\n\\font\\midf=v1-2 at 14pt\n"),
            std::string::npos);
  EXPECT_EQ(tex_font_name("a.b.c+d_e-f"), "a-b-c+d_e-f");
}

// afm2tfm stops at a "+" in an encoding's name, or reads on for ever: the
// header writes it as "_", as it does every byte that ends a name token.
TEST(EncodingHeader, HasNoPlus) {
  ScratchDirectory dir;
  write_file("C++Sans+.afm", testing::afm_with_glyphs({"A"}));
  ASSERT_EQ(run_slotwright({"C++Sans+.afm", "-n", "t1"}).status, 0);
  EXPECT_EQ(testing::read_lines("C++Sans+-t1.enc").front(), "/C__Sans_T1 [");
}

TEST(ProofTitle, ShowsNamesReducedToPlainText) {
  ScratchDirectory dir;
  write_file("lm_r10.afm", testing::afm_with_glyphs({"A"}));
  ASSERT_EQ(run_slotwright({"-n", "t1", "lm_r10.afm", "-p"}).status, 0);
  EXPECT_NE(read_file("lm_r10-t1.tex").find("\\centerline{\\bf lm?r10 T1}\n"), std::string::npos);
  ASSERT_EQ(run_slotwright({"lm_r10.afm", "-d", "a_b", "-p"}).status, 0);
  EXPECT_NE(read_file("lm_r10-a_b-dump.tex").find("\\centerline{\\bf lm?r10 a?b0}\n"), std::string::npos);
}

TEST(ShownText, KeepsPrintableAsciiButTheSpecials) {
  const std::pair<std::string, std::string> cases[] = {
      {"Times-Roman.v2 T1", "Times-Roman.v2 T1"},
      {"\\input{x}", "?input?x?"},
      {"a%b#c^^5cd~e$f&g_h", "a?b?c??5cd?e?f?g?h"},
      {"line\nbreak\r\x1B[1m\x7F", "line?break??[1m?"},
      {"Caf\xC3\xA9", "Caf??"},
      {"!\"'()*+,-./:;<=>?@[]`|", "!\"'()*+,-./:;<=>?@[]`|"},
  };
  for (const auto& [text, shown] : cases) EXPECT_EQ(shown_text(text), shown) << text;
}

// A special byte before a digit or A to F ends its \char number with a
// blank, so that "#1" is not read as \char"231.
TEST(TexPrintable, SpecialBeforeAHexDigitEndsItsNumber) {
  EXPECT_EQ(tex_printable("a#1"), "a\\char\"23 1");
  EXPECT_EQ(tex_printable("\\AB"), "\\char\"5C AB");
  EXPECT_EQ(tex_printable("~F~f~"), "\\char\"7E F\\char\"7Ef\\char\"7E");
  EXPECT_EQ(tex_printable("_1"), "\\_1");
}

}  // namespace
}  // namespace slotwright
