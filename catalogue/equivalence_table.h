#pragma once
// The built-in table of look-alike pairs and its index `equivalents_by_code`.

#include <span>

#include "common/types.h"

namespace slotwright {

/// One look-alike pair: either character may stand for the other. The lower
/// the kind, the better the substitute.
struct EquivalenceRow {
  CodePoint first;
  int kind;
  CodePoint second;
};

/// The 131 rows of the look-alike table, in row order.
std::span<const EquivalenceRow> equivalence_table();

/// One element of a code point's look-alike list.
struct Equivalent {
  int kind;
  CodePoint code;
};

/// Code point to its look-alikes, one element per row in which it stands, in
/// row order. Compiled in as a sorted array; a lookup is a binary search.
class EquivalentsByCode {
 public:
  /// The look-alike list of `code`; empty when the code point has no entry.
  std::span<const Equivalent> find(CodePoint code) const;
  bool contains(CodePoint code) const { return !find(code).empty(); }
};

}  // namespace slotwright
