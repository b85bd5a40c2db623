#include "encoding/encoding_writer.h"

#include "common/glyph_names.h"

namespace slotwright {
namespace {

void append_ligature_line(std::string& out, const LigatureLine& line) {
  out += "% LIGKERN ";
  out += line.first;
  out += ' ';
  out += line.second;
  out += " =: ";
  out += line.result;
  out += " ;\n";
}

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
  out.reserve(256 * 12 + 64 * vector.ligatures.size());
  for (const LigatureLine& line : vector.ligatures) append_ligature_line(out, line);
  out += '/';
  out += name_token_of(vector_name);
  out += " [\n";
  for (const Slot& slot : vector.slots) append_slot_line(out, slot);
  out += "] def\n";
  return out;
}

}  // namespace slotwright
