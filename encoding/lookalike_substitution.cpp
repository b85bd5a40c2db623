#include "encoding/encoding_builder.h"

namespace slotwright {
namespace {

// Only pairs of a kind below this limit may substitute.
constexpr int KindLimit = 5;

// The font's best look-alike for `code`: the lowest kind wins, and among
// pairs of one kind the first in list order. 0 when the font has none.
CodePoint best_lookalike(const RunState& state, CodePoint code) {
  int best_kind = KindLimit;
  CodePoint best_code = 0;
  for (const Equivalent& pair : state.equivalents_by_code.find(code)) {
    if (pair.kind < best_kind && state.glyph_by_code.contains(pair.code)) {
      best_kind = pair.kind;
      best_code = pair.code;
    }
  }
  return best_code;
}

}  // namespace

void substitute_lookalikes(RunState& state) {
  SlotTable& table = *state.selected_table();
  // One step deep: look-alikes of look-alikes are never consulted, and a
  // replaced code point has no glyph, so the order of slots does not matter.
  for (CodePoint& code : table) {
    if (code == 0 || state.glyph_by_code.contains(code)) continue;
    const CodePoint substitute = best_lookalike(state, code);
    if (substitute == 0) continue;
    state.encoding_codes.erase(code);
    code = substitute;
    state.encoding_codes[substitute] = true;
  }
}

}  // namespace slotwright
