#include "encoding/lookalike_substitution.h"

#include "catalogue/equivalence_table.h"

namespace slotwright {
namespace {

// Only pairs of a kind below this limit may substitute.
constexpr int KindLimit = 5;

}  // namespace

CodePoint best_lookalike(const Font& font, CodePoint code) {
  // The lowest kind wins, and among pairs of one kind the first in list
  // order. Look-alikes of look-alikes are never consulted.
  int best_kind = KindLimit;
  CodePoint best_code = 0;
  for (const Equivalent& pair : EquivalentsByCode{}.find(code)) {
    if (pair.kind < best_kind && font.shows(pair.code)) {
      best_kind = pair.kind;
      best_code = pair.code;
    }
  }
  return best_code;
}

}  // namespace slotwright
