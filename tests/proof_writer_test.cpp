// The proof document: its fixed lines, the font-map line, the cells of the
// table, and names written so that TeX prints them.

#include <gtest/gtest.h>

#include "proof/proof_writer.h"
#include "test_support.h"

namespace slotwright {
namespace {

using testing::read_file;
using testing::read_lines;
using testing::run_slotwright;
using testing::ScratchDirectory;
using testing::write_file;

// Each call works in its own scratch directory, and the paths are relative, so `dir` has to live
// until the proof has been read. The helper returns a value, which rules out gtest's ASSERT
// macros: a run that fails is recorded by EXPECT_EQ and the read is still tried.
std::string proof_of(const std::vector<std::string>& args, const std::vector<std::string>& glyphs,
                     const std::string& proof_name, const std::string& afm = "Cyberbas.afm") {
  ScratchDirectory dir;
  write_file(afm, testing::afm_with_glyphs(glyphs));
  EXPECT_EQ(run_slotwright(args).status, 0);
  return read_file(proof_name);
}

// A plain substring search: the backslashes and braces of TeX need no escaping beyond that of the
// C++ literal.
bool contains(const std::string& text, const std::string& piece) { return text.find(piece) != std::string::npos; }

// A whole document, reviewed once by eye: ISO1 with the glyphs at, A, O and
// f_f_i (which serves no ISO1 slot).
TEST(ProofDocument, MatchesTheReviewedDocument) {
  // The encoding is given in lower case, and the proof's file name keeps that spelling; the cases
  // below that pass ISO1 read Cyberbas-ISO1.tex.
  const std::string proof =
      proof_of({"-n", "iso1", "Cyberbas.afm", "-p"}, {"at", "A", "O", "f_f_i", "uni00E9"}, "Cyberbas-iso1.tex");
  EXPECT_EQ(proof, read_file(std::string(SLOTWRIGHT_TEST_DATA) + "/golden/Cyberbas-iso1.tex"));
}

// One run and one piece of its output. `proof` is the file name the run must produce from `args`,
// so a changed naming rule fails here too.
struct CellCase {
  const char* what;
  std::vector<std::string> args;
  std::vector<std::string> glyphs;
  const char* proof;
  const char* text;  // must stand in the document
};

// In these texts even slots use \mone and odd slots \mtwo, with the fields slot, glyph name and
// number. With an encoding the number is a code point in four hex digits; in a dump it is the
// decimal glyph index, so slot FF shows 255. A slot without a glyph keeps its number and leaves
// the name blank: T1 slot 0x20 gives {}{2423}. For T2A slot 0xC0 the font has only A, so the cell
// shows 0041 and not the Cyrillic 0410.
const CellCase CellCases[] = {
    {"font-map line", {"-n", "t2a", "Cyberbas.afm", "-p"}, {"A"}, "Cyberbas-t2a.tex",
     "\\pdfmapline{+Cyberbas-t2a <Cyberbas-t2a.enc <Cyberbas.ttf}\n"},
    {"row 4 of ISO1", {"-n", "ISO1", "Cyberbas.afm", "-p"}, {"at", "A"}, "Cyberbas-ISO1.tex",
     "\\mthree{40}&\\mone{\\char\"40}{at}{0040}&\\mtwo{\\char\"41}{A}{0041}&"},
    {"end of row 4 and its rule", {"-n", "ISO1", "Cyberbas.afm", "-p"}, {"O"}, "Cyberbas-ISO1.tex",
     "\\mtwo{\\char\"4F}{O}{004F}\\cr\n\\noalign{\\hrule}\n"},
    {"T1 slot 0x20 without a glyph", {"-n", "t1", "Cyberbas.afm", "-p"}, {"A"}, "Cyberbas-t1.tex",
     "\\mone{\\char\"20}{}{2423}&"},
    {"first cell of a dump", {"Cyberbas.afm", "-d", "-p"}, {"A"}, "Cyberbas-jue-dump.tex",
     "\\mone{\\char\"00}{A}{0}&"},
    {"underscores in a name field", {"Cyberbas.afm", "-d", "-p"}, {"f_f_i"}, "Cyberbas-jue-dump.tex",
     "{f\\_f\\_i}{0}"},
    {"TeX specials in a name field", {"Cyberbas.afm", "-d", "-p"}, {"a#b$c&d^e~f\\g"}, "Cyberbas-jue-dump.tex",
     "{a\\char\"23b\\char\"24c\\char\"26d\\char\"5Ee\\char\"7Ef\\char\"5Cg}{0}"},
    {"empty slot has no number", {"-n", "t1", "Cyberbas.afm", "-p"}, {"A"}, "Cyberbas-t1.tex",
     "\\mthree{F0}&"},
    {"upper-case hex slot 0x3A", {"-n", "t1", "Cyberbas.afm", "-p"}, {"colon"}, "Cyberbas-t1.tex",
     "\\mone{\\char\"3A}{colon}{003A}&"},
    {"row head A0", {"-n", "t1", "Cyberbas.afm", "-p"}, {"A"}, "Cyberbas-t1.tex", "\\mthree{A0}&\\mone{\\char\"A0}"},
    {"title with the upper-cased name", {"-n", "t2a", "Cyberbas.afm", "-p"}, {"A"}, "Cyberbas-t2a.tex",
     "\\font\\midf=Cyberbas-t2a at 14pt\n\\centerline{\\bf Cyberbas T2A}\n\\bigskip\n"},
    {"substituted code point", {"-n", "t2a", "Cyberbas.afm", "-p"}, {"A"}, "Cyberbas-t2a.tex",
     "\\mone{\\char\"C0}{A}{0041}&"},
    {"dump slot past the font", {"Cyberbas.afm", "-d", "-p"}, {"A"}, "Cyberbas-jue-dump.tex",
     "\\mtwo{\\char\"FF}{}{255}\\cr\n"},
    {"dump slot of a glyph named .notdef", {"Cyberbas.afm", "-d", "-p"}, {".notdef", "A"}, "Cyberbas-jue-dump.tex",
     "\\mone{\\char\"00}{}{0}&\\mtwo{\\char\"01}{A}{1}&"},
};

class ProofCell : public ::testing::TestWithParam<CellCase> {};

TEST_P(ProofCell, IsWrittenExactly) {
  const CellCase& c = GetParam();
  const std::string proof = proof_of(c.args, c.glyphs, c.proof);
  EXPECT_TRUE(contains(proof, c.text)) << "missing: " << c.text;
}

// gtest wants parameter names that are unique and made of letters, digits and underscores, so the
// names come from `what` through case_name, and two cases must not share a `what`.
INSTANTIATE_TEST_SUITE_P(Cases, ProofCell, ::testing::ValuesIn(CellCases), [](const auto& info) { return testing::case_name(info.param.what); });

// Counts the row heads that carry a number. The ten characters compared are exactly \mthree{}&, a
// head with an empty field, which is passed over.
std::size_t table_rows(const std::string& proof) {
  std::size_t rows = 0;
  for (std::size_t at = proof.find("\\mthree{"); at != std::string::npos; at = proof.find("\\mthree{", at + 1))
    if (proof.compare(at, 10, "\\mthree{}&") != 0) ++rows;
  return rows;
}

// A row covers 16 slots, so a seven-bit encoding needs 128 / 16 = 8 rows and the others 256 / 16 =
// 16. The fixed output name from -o lets one file name serve every encoding.
TEST(ProofDocument, SevenBitEncodingsHaveEightRows) {
  for (const char* encoding : {"LO1", "ot1", "OT1TT", "OT2", "OT6"})
    EXPECT_EQ(table_rows(proof_of({"-n", encoding, "F.afm", "-p", "-o", "x"}, {"A"}, "x.tex", "F.afm")), 8u)
        << encoding;
  for (const char* encoding : {"OT4", "T1", "IBMPC"})
    EXPECT_EQ(table_rows(proof_of({"-n", encoding, "F.afm", "-p", "-o", "x"}, {"A"}, "x.tex", "F.afm")), 16u)
        << encoding;
}

// A name with a directory part: the files stay in the directory, the names
// TeX and pdfTeX read do not carry it.
TEST(ProofDocument, DirectoryPartLeavesTheNamesTexReads) {
  ScratchDirectory dir;
  std::filesystem::create_directory("fonts");
  write_file("fonts/Times.afm", testing::afm_with_glyphs({"A"}));
  // ASSERT stops the test here, since after a failed run there would be no proof worth reading.
  ASSERT_EQ(run_slotwright({"-n", "t1", "fonts/Times.afm", "-p"}).status, 0);
  const std::string proof = read_file("fonts/Times-t1.tex");
  EXPECT_TRUE(contains(proof, "\\pdfmapline{+Times-t1 <Times-t1.enc <Times.ttf}\n"));
  EXPECT_TRUE(contains(proof, "\\font\\midf=Times-t1 at 14pt\n"));
  EXPECT_TRUE(contains(proof, "\\centerline{\\bf Times T1}\n"));
  // Searches the whole document, so the directory may not turn up in places the three checks above
  // don't look at either.
  EXPECT_FALSE(contains(proof, "fonts/"));
}

// The underscore becomes \_ and the other specials \char with two upper-case hex digits. The input
// is escaped in one pass: the backslash of an escape already written is not escaped again. Bytes
// above 0x7F, such as 0xE9, go through unchanged.
TEST(TexPrintable, EscapesExactlyTheSpecials) {
  EXPECT_EQ(tex_printable("Times-Roman.v2"), "Times-Roman.v2");
  EXPECT_EQ(tex_printable("a_b"), "a\\_b");
  EXPECT_EQ(tex_printable("\\#$%&^~{}"), "\\char\"5C\\char\"23\\char\"24\\char\"25\\char\"26\\char\"5E\\char\"7E"
                                          "\\char\"7B\\char\"7D");
  EXPECT_EQ(tex_printable("\xE9"), "\xE9");
}

}  // namespace
}  // namespace slotwright
