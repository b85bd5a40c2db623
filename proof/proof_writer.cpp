#include "proof/proof_writer.h"

#include <array>
#include <cstdio>

#include "encoding/encoding_builder.h"

namespace slotwright {
namespace {

// clang-format off
constexpr const char* ProofLines[] = {
    R"(\pdfminorversion=5\pdfobjcompresslevel=1)",                                         //  0
    R"(\pdfpageheight=297mm\pdfpagewidth=210mm)",                                          //  1
    R"(\hsize180mm\vsize267mm\hoffset-10.4mm\voffset-10.4mm\nopagenumbers)",               //  2
    R"(\font\bigf=cmtt12 at 36pt)",                                                        //  3
    R"(\font\smallf=cmtt8 at 6pt)",                                                        //  4
    R"(\dimen20=1cm\font\numf=cmtt8 at 7pt)",                                              //  5
    R"(\def\mone#1#2#3{\vbox{\hbox to \dimen20{\zvrule height14pt depth3pt\midf\hss#1\hss}\hbox{\zvrule height6pt depth1pt}\hbox to \dimen20{\zvrule height6pt depth1pt\smallf\hss#2\hss}\hbox to \dimen20{\zvrule height6pt depth2pt\hss\numf#3\hss}}})",  //  6
    R"(\def\mtwo#1#2#3{\vbox{\hbox to \dimen20{\zvrule height14pt depth3pt\midf\hss#1\hss}\hbox to \dimen20{\zvrule height6pt depth1pt\smallf\hss#2\hss}\hbox{\zvrule height6pt depth1pt}\hbox to \dimen20{\zvrule height6pt depth2pt\hss\numf#3\hss}}})",  //  7
    R"(\def\mthree#1{\raise6pt\hbox to 40pt{\bigf#1\hss}})",                               //  8
    R"(\def\mfour#1{\raise6pt\hbox to \dimen20{\hss\bigf#1\hss}})",                        //  9
    R"(\def\zvrule{\vrule width0pt })",                                                    // 10
    R"(\pdfmapline{+)",                                                                    // 11
    R"(\font\midf=)",                                                                      // 12
    R"(\centerline{\bf )",                                                                 // 13
    R"(\bigskip)",                                                                         // 14
    R"(\centerline{\vbox{\offinterlineskip\halign{&#\cr)",                                 // 15
    R"(\mthree{}&\mfour{0}&\mfour{1}&\mfour{2}&\mfour{3}&)",                               // 16
    R"(\mfour{4}&\mfour{5}&\mfour{6}&\mfour{7}&)",                                         // 17
    R"(\mfour{8}&\mfour{9}&\mfour{A}&\mfour{B}&)",                                         // 18
    R"(\mfour{C}&\mfour{D}&\mfour{E}&\mfour{F}\cr)",                                       // 19
    R"(\noalign{\hrule})",                                                                 // 20
};
// clang-format on
static_assert(std::size(ProofLines) == 21);

constexpr char UpperHexDigits[] = "0123456789ABCDEF";

// `value` in upper-case hexadecimal with at least `digits` digits.
std::string upper_hex(unsigned value, int digits) {
  std::array<char, 16> text{};
  const int length = std::snprintf(text.data(), text.size(), "%0*X", digits, value);
  return std::string(text.data(), static_cast<std::size_t>(length));
}

// The number field of slot k: the code point of the table when the
// encoding has one (nothing for an empty slot), the slot number otherwise.
std::string number_field(const SlotTable* table, unsigned slot) {
  if (!table) return std::to_string(slot);
  const CodePoint code = (*table)[slot];
  return code == 0 ? std::string() : upper_hex(static_cast<unsigned>(code), 4);
}

// The name field of slot k: the glyph name of its slot line, nothing for
// "/.notdef".
std::string name_field(const std::string& slot_line) {
  if (slot_line == "/.notdef") return {};
  return tex_printable(std::string_view(slot_line).substr(1));
}

void write_cell(std::ostream& out, const RunState& state, const SlotTable* table, unsigned slot) {
  out << (slot % 2 == 0 ? R"(\mone{)" : R"(\mtwo{)") << R"(\char")" << upper_hex(slot, 2) << "}{"
      << name_field(state.enc_lines[slot + 1]) << "}{" << number_field(table, slot) << '}';
}

void write_row(std::ostream& out, const RunState& state, const SlotTable* table, unsigned row) {
  out << R"(\mthree{)" << UpperHexDigits[row] << "0}&";
  for (unsigned column = 0; column < 16; ++column) {
    write_cell(out, state, table, 16 * row + column);
    out << (column < 15 ? "&" : "\\cr\n");
  }
  out << ProofLines[20] << '\n';
}

}  // namespace

std::string tex_printable(std::string_view text) {
  std::string printable;
  printable.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '_': printable += R"(\_)"; break;
      case '\\': case '#': case '$': case '%': case '&': case '^': case '~': case '{': case '}':
        printable += R"(\char")";
        printable += upper_hex(static_cast<unsigned char>(c), 2);
        break;
      default: printable += c;
    }
  }
  return printable;
}

void write_proof_preamble(RunState& state) {
  for (int i = 0; i <= 10; ++i) *state.proof_stream << ProofLines[i] << '\n';
}

void write_proof_table(RunState& state) {
  std::ostream& out = *state.proof_stream;
  // The proof is compiled in its own directory, beside the encoding file,
  // the TFM and the font file, so it names them without directory parts.
  const std::string_view map_name = file_name_part(state.map_name);
  out << ProofLines[11] << map_name << " <" << file_name_part(state.output_name) << " <"
      << file_name_part(state.afm_name) << '.' << state.font_extension << "}\n";
  out << ProofLines[12] << map_name << " at 14pt\n";
  out << ProofLines[13] << tex_printable(file_name_part(state.afm_name)) << ' ' << tex_printable(state.encoding_name)
      << "}\n";
  for (int i = 14; i <= 20; ++i) out << ProofLines[i] << '\n';
  const SlotTable* table = state.encodings_by_name.find(state.encoding_name);
  const unsigned rows = is_seven_bit_encoding(state.encoding_name) ? 8 : 16;
  for (unsigned row = 0; row < rows; ++row) write_row(out, state, table, row);
  out << "}}}\n";
}

void write_proof_end(RunState& state) { *state.proof_stream << R"(\bye)" << '\n'; }

void write_proof_document(RunState& state) {
  write_proof_preamble(state);
  write_proof_table(state);
  write_proof_end(state);
}

}  // namespace slotwright
