/*
 * Turns an encoding vector into the text of a PostScript encoding array, with its ligature rules
 * as % LIGKERN comments that PostScript skips and afm2tfm reads.
 */
#include "encoding/encoding_writer.h"

#include "common/glyph_names.h"

namespace slotwright {
namespace {

// With =:| the second character stays after the result: sigma period gives sigma1 period.
std::string_view operator_text(LigatureOperation operation) {
  switch (operation) {
    case LigatureOperation::KeepSecond:
      return " =:| ";
    case LigatureOperation::Replace:
      break;
  }
  return " =: ";
}

void append_ligature_line(std::string& out, const LigatureLine& line) {
  out += "% LIGKERN ";
  out += line.first;
  out += ' ';
  out += line.second;
  out += operator_text(line.operation);
  out += line.result;
  out += " ;\n";
}

// afm2tfm drops a rule at the end of a word, without a word, unless this
// line has named the boundary character first.
void append_boundary_line(std::string& out, int slot) {
  out += "% LIGKERN || = ";
  out += std::to_string(slot);
  out += " ;\n";
}

// An empty slot still needs its line, since a name's position in the array is its slot number.
void append_slot_line(std::string& out, const Slot& slot) {
  if (slot.has_glyph()) {
    out += '/';
    out += slot.glyph;
    out += '\n';
  } else {
    out += "/.notdef\n";
  }
}

}  // namespace

std::string encoding_file_text(const EncodingVector& vector, std::string_view vector_name) {
  std::string out;
  // A size estimate, 3072 bytes without ligatures; longer text only makes the string grow.
  out.reserve(256 * 12 + 64 * vector.ligatures.size());
  if (vector.boundary_slot >= 0) append_boundary_line(out, vector.boundary_slot);
  for (const LigatureLine& line : vector.ligatures) append_ligature_line(out, line);
  out += '/';
  out += name_token_of(vector_name);
  out += " [\n";
  for (const Slot& slot : vector.slots) append_slot_line(out, slot);
  out += "] def\n";
  return out;
}

}  // namespace slotwright
