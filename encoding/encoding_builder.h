#pragma once
// The encoding builder: from a font and a slot table, the encoding vector
// of the table, with the ligatures the font can form in it.

#include <cstddef>
#include <span>

#include "common/encoding_vector.h"
#include "common/font.h"
#include "common/types.h"

namespace slotwright {

struct BuildOptions {
  bool lookalikes = true;  ///< fill a missing character with a glyph drawn alike
  bool ligatures = true;   ///< work out the ligature lines (a coverage report needs none)
};

/// The vector of `table` for `font`. The table is only read.
EncodingVector build_encoding_vector(const Font& font, const SlotTable& table, BuildOptions options = {});

/// The dump vector of run `run`: the font's glyphs from position 256 run
/// on, in file order, without ligatures.
EncodingVector build_dump_vector(const Font& font, std::size_t run);

/// How many dump vectors the font's glyphs fill.
std::size_t dump_run_count(const Font& font);

/// One ligature rule: `first` followed by `second` becomes `result`.
struct LigatureRule {
  CodePoint result;
  CodePoint first;
  CodePoint second;
  /// `second` is whatever slot 0x60 holds: the ` key types slot 0x60, which
  /// the TeX encodings give the left quote and the code pages the grave.
  bool second_is_slot_0x60 = false;
};

/// The 14 ligature rules, in the order their lines are written.
std::span<const LigatureRule> ligature_rules();

}  // namespace slotwright
