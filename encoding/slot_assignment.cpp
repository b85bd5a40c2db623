#include "encoding/encoding_builder.h"

namespace slotwright {

void set_slot_line(std::string& line, GlyphName glyph) {
  line.clear();
  line.push_back('/');
  line.append(glyph);
}

void mark_encoding_codes(RunState& state) {
  // Empty slots are not skipped: code point 0 is flagged whenever the table
  // has one; nothing later asks for it.
  state.encoding_codes.set_all(*state.selected_table());
}

void fill_slot_lines(RunState& state) {
  const SlotTable& table = *state.selected_table();
  for (std::size_t slot = 0; slot < table.size(); ++slot) {
    const CodePoint code = table[slot];
    const GlyphName* glyph = code == 0 ? nullptr : state.glyph_by_code.find(code);
    std::string& line = state.enc_lines[slot + 1];
    if (glyph) {
      set_slot_line(line, *glyph);
    } else {
      line.assign("/.notdef");
    }
  }
}

}  // namespace slotwright
