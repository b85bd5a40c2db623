/*
 * Builds as strings the TeX source that typesets the slots of a re-encoded font. The preamble
 * defines the page and the cell macros, each table then ties its font to the files, loads it as
 * \midf and fills the rows, and the end text closes the document; that order is needed because the
 * tables use the macros. Much of the fixed text sits in ProofLines and is picked by index, so
 * moving an entry changes the output. Glyph names are escaped so that they print in full, while
 * titles have their special bytes replaced.
 */
#include "proof/proof_writer.h"

#include <array>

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

// Appends `value` in upper-case hexadecimal with at least `digits` digits.
void append_upper_hex(std::string& out, unsigned value, int digits) {
  // Eight digits hold a 32-bit value. They are written from the right, and the do loop gives zero
  // its one digit. With four digits asked for, 0x41 is padded to 0041, while 0x1F600 keeps its
  // five.
  char text[8];
  int start = 8;
  do {
    text[--start] = UpperHexDigits[value & 0xF];
    value >>= 4;
  } while (value != 0 && start > 0);
  while (8 - start < digits && start > 0) text[--start] = '0';
  out.append(text + start, static_cast<std::size_t>(8 - start));
}

void append_decimal(std::string& out, unsigned value) {
  char text[10];
  int start = 10;
  do {
    text[--start] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  out.append(text + start, static_cast<std::size_t>(10 - start));
}

// The bytes that TeX would act on: "_" and \ # $ % & ^ ~ { }.
constexpr auto TexSpecials = [] {
  // The string_view leaves out the literal's closing NUL, which a loop over the bare array would
  // mark as special too.
  std::array<bool, 256> special{};
  for (unsigned char c : std::string_view("_\\#$%&^~{}")) special[c] = true;
  return special;
}();

// The bytes TeX reads as hexadecimal digits after \char".
bool is_tex_hex_digit(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }

void append_tex_printable(std::string& out, std::string_view text) {
  // Runs of ordinary bytes go out whole; most names have no special byte.
  std::size_t run = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (!TexSpecials[static_cast<unsigned char>(c)]) continue;
    // `run` is the first byte not yet copied. For a_b this writes a, the branch below writes \_,
    // and the append after the loop writes b.
    out.append(text.substr(run, i - run));
    run = i + 1;
    if (c == '_') {
      out += R"(\_)";
    } else {
      out += R"(\char")";
      append_upper_hex(out, static_cast<unsigned char>(c), 2);
      // "#1" would read as \char"231: the blank ends the number.
      if (i + 1 < text.size() && is_tex_hex_digit(text[i + 1])) out += ' ';
    }
  }
  out.append(text.substr(run));
}

void append_shown_text(std::string& out, std::string_view text) {
  for (char c : text) {
    const unsigned char byte = static_cast<unsigned char>(c);
    // One byte gives one byte, so a two-byte UTF-8 letter shows as two question marks.
    out += byte >= 0x20 && byte < 0x7F && !TexSpecials[byte] ? c : '?';
  }
}

// One cell: the glyph of slot k, its name field (nothing for a slot without
// a glyph) and its number field (in a named table the slot's code point
// after substitution, nothing for an empty slot; in a dump table the slot
// number).
void append_cell(std::string& out, const ProofTable& table, unsigned slot_number) {
  const Slot& slot = table.vector.slots[slot_number];
  // Neighbouring cells alternate between \mone, with the name on the lower of two lines, and
  // \mtwo, with it on the upper, which keeps long names apart in boxes 1cm wide. Slot 65 with
  // glyph A and code 0x41 gives \mtwo{\char"41}{A}{0041}, or {65} as the last field in a dump
  // table.
  out += slot_number % 2 == 0 ? R"(\mone{\char")" : R"(\mtwo{\char")";
  append_upper_hex(out, slot_number, 2);
  out += "}{";
  // A glyph named .notdef reads as no glyph, as in the encoding file.
  if (slot.glyph != ".notdef") append_tex_printable(out, slot.glyph);
  out += "}{";
  if (table.dump_table) {
    append_decimal(out, slot_number);
  } else if (slot.code != 0) {
    append_upper_hex(out, static_cast<unsigned>(slot.code), 4);
  }
  out += '}';
}

// Row 4 starts with the label 40 and holds slots 64 to 79. `row` must stay below 16, as it indexes
// UpperHexDigits.
void append_row(std::string& out, const ProofTable& table, unsigned row) {
  out += R"(\mthree{)";
  out += UpperHexDigits[row];
  out += "0}&";
  for (unsigned column = 0; column < 16; ++column) {
    append_cell(out, table, 16 * row + column);
    out += column < 15 ? "&" : "\\cr\n";
  }
  // TeX accepts \noalign only directly after a \cr, so the rule has to follow the finished row.
  out += ProofLines[20];
  out += '\n';
}

}  // namespace

std::string tex_printable(std::string_view text) {
  std::string printable;
  printable.reserve(text.size());
  append_tex_printable(printable, text);
  return printable;
}

std::string tex_font_name(std::string_view encoding_file_stem) {
  std::string name(encoding_file_stem);
  for (char& c : name)
    if (c == '.') c = '-';
  return name;
}

std::string shown_text(std::string_view text) {
  std::string shown;
  shown.reserve(text.size());
  append_shown_text(shown, text);
  return shown;
}

std::string proof_preamble() {
  std::string out;
  // The cell macros may name \zvrule and \midf before either is defined, because TeX looks up the
  // names in a macro body only when the macro is used.
  for (int i = 0; i <= 10; ++i) {
    out += ProofLines[i];
    out += '\n';
  }
  return out;
}

// The table only borrows its vector and strings, which must live until this returns; the result
// holds copies.
std::string proof_table(const ProofTable& table) {
  std::string out;
  out.reserve(16 * 1024);
  out += ProofLines[11];
  out += table.tex_font_name;
  out += " <";
  out += table.encoding_file;
  out += " <";
  out += table.font_file;
  out += "}\n";
  out += ProofLines[12];
  // This must repeat the map line's name, or the font would not be tied to the two files. Each
  // table redefines \midf, so the shared macros show the latest table's font.
  out += table.tex_font_name;
  out += " at 14pt\n";
  out += ProofLines[13];
  append_shown_text(out, table.font_name);
  out += ' ';
  append_shown_text(out, table.encoding_name);
  out += "}\n";
  for (int i = 14; i <= 20; ++i) {
    out += ProofLines[i];
    out += '\n';
  }
  // Only a named table can stop at slot 127; a dump table ignores seven_bit and shows all 256
  // slots.
  const unsigned rows = !table.dump_table && table.seven_bit ? 8 : 16;
  for (unsigned row = 0; row < rows; ++row) append_row(out, table, row);
  // Closes the \halign, \vbox and \centerline that ProofLines 15 opened.
  out += "}}}\n";
  return out;
}

std::string proof_end() { return "\\bye\n"; }

}  // namespace slotwright
