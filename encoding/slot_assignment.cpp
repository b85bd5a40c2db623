/*
 * Fills the 256 slots of an encoding in two ways: from a table of wanted code points, or by
 * copying one run of the font's glyphs in font order. The first way looks up each slot on its own,
 * then derives the ligature lines from the finished slots.
 */
#include "common/glyph_names.h"
#include "encoding/ligature_lines.h"
#include "encoding/lookalike_substitution.h"
#include "encoding/encoding_builder.h"

namespace slotwright {
namespace {

Slot assign_slot(const Font& font, CodePoint asked, BuildOptions options) {
  Slot slot;
  slot.asked = slot.code = asked;
  // Code 0 asks for no character, so the slot keeps its default glyph and source.
  if (asked == 0) return slot;
  if (const GlyphName* glyph = font.glyph_for(asked)) {
    slot.glyph = *glyph;
    slot.source = SlotSource::OwnGlyph;
    return slot;
  }
  // Stands unless a look-alike is found below.
  slot.source = SlotSource::Missing;
  if (!options.lookalikes) return slot;
  if (const CodePoint substitute = best_lookalike(font, asked); substitute != 0) {
    slot.code = substitute;
    // The dereference relies on best_lookalike returning only codes the font shows.
    slot.glyph = *font.glyph_for(substitute);
    slot.source = SlotSource::Lookalike;
  }
  return slot;
}

constexpr std::size_t SlotsPerRun = 256;

}  // namespace

EncodingVector build_encoding_vector(const Font& font, const SlotTable& table, BuildOptions options) {
  EncodingVector vector;
  for (std::size_t i = 0; i < table.size(); ++i) vector.slots[i] = assign_slot(font, table[i], options);
  // Must follow the loop, as the rules are matched against each slot's substituted code.
  if (options.ligatures) set_ligature_lines(vector, font, options.ligature_set);
  return vector;
}

EncodingVector build_dump_vector(const Font& font, std::size_t run) {
  EncodingVector vector;
  const auto glyphs = font.glyphs();
  for (std::size_t i = 0; i < SlotsPerRun; ++i) {
    const std::size_t position = SlotsPerRun * run + i;
    Slot& slot = vector.slots[i];
    // A name that cannot stand in an encoding file as one PostScript name
    // is left out, as if the font had no glyph there.
    if (position < glyphs.size() && is_safe_glyph_name(glyphs[position])) {
      slot.glyph = glyphs[position];
      slot.source = SlotSource::FontOrder;
    } else {
      slot.source = SlotSource::PastTheFont;
    }
  }
  return vector;
}

// Rounds up, so a partly filled last run counts: 257 glyphs give 512 / 256 = 2 runs, 256 give 1,
// none give 0.
std::size_t dump_run_count(const Font& font) { return (font.glyphs().size() + SlotsPerRun - 1) / SlotsPerRun; }

}  // namespace slotwright
