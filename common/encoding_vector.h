#pragma once
// An encoding vector as a value: the 256 slots of one encoding file, each
// knowing what it asked for and where its glyph came from, and the
// ligatures the file announces. The builder makes one; writers only read it.

#include <array>
#include <vector>

#include "common/types.h"

namespace slotwright {

/// How a slot got its glyph, or why it has none.
enum class SlotSource {
  OwnGlyph,      ///< the font's own glyph for the code point the table asks for
  Lookalike,     ///< the font lacks that character; a glyph drawn alike stands in
  EmptyInTable,  ///< the table leaves the slot empty
  Missing,       ///< the font lacks the character and has no look-alike for it
  FontOrder,     ///< a dump slot: the glyph at this position of the font
  PastTheFont,   ///< a dump slot beyond the font's last glyph, or whose name is unsafe
};

struct Slot {
  CodePoint asked = 0;  ///< what the table asks for; 0 for an empty or a dump slot
  /// The code point after look-alike substitution: the look-alike's for a
  /// Lookalike slot, otherwise `asked`.
  CodePoint code = 0;
  GlyphName glyph;  ///< the glyph placed, if any
  SlotSource source = SlotSource::EmptyInTable;

  /// A glyph is placed; in a dump even one whose name is empty.
  bool has_glyph() const {
    return source == SlotSource::OwnGlyph || source == SlotSource::Lookalike || source == SlotSource::FontOrder;
  }
};

/// What a ligature leaves of its two characters, in afm2tfm's operators.
enum class LigatureOperation {
  Replace,     ///< "=:": the result takes the place of both
  KeepSecond,  ///< "=:|": the result takes the place of the first; the second stays
};

/// The name a ligature line gives the end of a word, as its second character.
inline constexpr GlyphName WordBoundaryName = "||";

/// One "% LIGKERN" line: `first` followed by `second` becomes `result`.
struct LigatureLine {
  GlyphName first;
  GlyphName second;  ///< a glyph, or WordBoundaryName
  GlyphName result;
  LigatureOperation operation = LigatureOperation::Replace;
};

/// The 256 slots of one encoding file and the ligature lines it announces.
/// Glyph names are views into the Font it was built from.
struct EncodingVector {
  std::array<Slot, 256> slots{};
  std::vector<LigatureLine> ligatures;
  /// The empty slot that TeX's fonts take for the end of a word, when a
  /// ligature line names it (the "|| = N" line declares it); -1 otherwise.
  int boundary_slot = -1;
};

}  // namespace slotwright
