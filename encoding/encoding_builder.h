#pragma once
// The encoding builder: from a font and a slot table, the encoding vector
// of the table, with the ligatures the font can form in it.

#include <cstddef>
#include <span>

#include "catalogue/encoding_directory.h"
#include "common/encoding_vector.h"
#include "common/font.h"
#include "common/types.h"

namespace slotwright {

struct BuildOptions {
  bool lookalikes = true;  ///< fill a missing character with a glyph drawn alike
  bool ligatures = true;   ///< work out the ligature lines (a coverage report needs none)
  LigatureSet ligature_set = LigatureSet::Common;  ///< the encoding's row says which
};

/// The vector of `table` for `font`. The table is only read.
EncodingVector build_encoding_vector(const Font& font, const SlotTable& table, BuildOptions options = {});

/// The dump vector of run `run`: the font's glyphs from position 256 run
/// on, in file order, without ligatures.
EncodingVector build_dump_vector(const Font& font, std::size_t run);

/// How many dump vectors the font's glyphs fill.
std::size_t dump_run_count(const Font& font);

/// A rule's `second` for the end of a word (TeX's boundary character).
inline constexpr CodePoint WordBoundary = -1;

/// One ligature rule: `first` followed by `second` becomes `result`, and
/// `operation` says what is kept of the two.
struct LigatureRule {
  CodePoint result;
  CodePoint first;
  CodePoint second;  ///< a code point, or WordBoundary
  /// `second` is whatever slot 0x60 holds: the ` key types slot 0x60, which
  /// the TeX encodings give the left quote and the code pages the grave.
  bool second_is_slot_0x60 = false;
  LigatureOperation operation = LigatureOperation::Replace;
};

/// The 14 common ligature rules, in the order their lines are written.
std::span<const LigatureRule> ligature_rules();

/// The Greek rules, written after the common ones for LGR.
std::span<const LigatureRule> greek_ligature_rules();

/// The slot that stands for the end of a word in the Greek rules: 253, as
/// in TeX Live's Greek fonts; LGR leaves it empty.
inline constexpr int GreekBoundarySlot = 0xFD;

}  // namespace slotwright
