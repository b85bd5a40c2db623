#pragma once
// The encoding builder: fills the slots of the selected encoding from the
// font, substitutes look-alikes, and writes the encoding file with its
// ligature comments.

#include <span>

#include "common/run_state.h"

namespace slotwright {

/// One ligature rule: `first` followed by `second` becomes `result`.
struct LigatureRule {
  CodePoint result;
  CodePoint first;
  CodePoint second;
};

/// The 13 ligature rules, in the order their lines are written.
std::span<const LigatureRule> ligature_rules();

/// Flags every code point of the selected table in `encoding_codes`.
void mark_encoding_codes(RunState& state);

/// Replaces each code point the font lacks by its best look-alike that the
/// font has, in the selected table and in `encoding_codes`.
void substitute_lookalikes(RunState& state);

/// Fills the slot lines enc_lines[1..256] from the selected table.
void fill_slot_lines(RunState& state);

/// Writes the "% LIGKERN" line of one rule when the encoding holds all three
/// code points and the font has a glyph for each.
void write_ligkern_line(RunState& state, CodePoint result, CodePoint first, CodePoint second);

/// Writes the whole encoding file into the open encoding output stream.
void write_encoding_file(RunState& state);

/// Makes `line` the slot line of `glyph`: "/" and the name.
void set_slot_line(std::string& line, GlyphName glyph);

/// The last component of a path: the part after its last "/".
std::string_view file_name_part(std::string_view path);

}  // namespace slotwright
