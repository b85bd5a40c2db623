#include "encoding/encoding_builder.h"

namespace slotwright {
namespace {

// clang-format off
constexpr LigatureRule LigatureRules[] = {
    // result  first   second      common names: first second =: result
    {0x00BF, 0x003F, 0x0060},  //  1 question grave =: questiondown
    {0x00A1, 0x0021, 0x0060},  //  2 exclam grave =: exclamdown
    {0x2013, 0x002D, 0x002D},  //  3 hyphen hyphen =: endash
    {0x2014, 0x2013, 0x002D},  //  4 endash hyphen =: emdash
    {0x00AB, 0x003C, 0x003C},  //  5 less less =: guillemotleft
    {0x00BB, 0x003E, 0x003E},  //  6 greater greater =: guillemotright
    {0xFB00, 0x0066, 0x0066},  //  7 f f =: ff
    {0xFB01, 0x0066, 0x0069},  //  8 f i =: fi
    {0xFB02, 0x0066, 0x006C},  //  9 f l =: fl
    {0xFB03, 0xFB00, 0x0069},  // 10 ff i =: ffi
    {0xFB04, 0xFB00, 0x006C},  // 11 ff l =: ffl
    {0x201C, 0x2018, 0x2018},  // 12 quoteleft quoteleft =: quotedblleft
    {0x201D, 0x2019, 0x2019},  // 13 quoteright quoteright =: quotedblright
};
// clang-format on

bool flagged(const RunState& state, CodePoint code) {
  auto it = state.encoding_codes.find(code);
  return it != state.encoding_codes.end() && it->second;
}

}  // namespace

std::span<const LigatureRule> ligature_rules() { return LigatureRules; }

void write_ligkern_line(RunState& state, CodePoint result, CodePoint first, CodePoint second) {
  if (!flagged(state, result) || !flagged(state, first) || !flagged(state, second)) return;
  const GlyphName* result_glyph = state.glyph_by_code.find(result);
  const GlyphName* first_glyph = state.glyph_by_code.find(first);
  const GlyphName* second_glyph = state.glyph_by_code.find(second);
  if (!result_glyph || !first_glyph || !second_glyph) return;
  *state.encoding_output << "% LIGKERN " << *first_glyph << ' ' << *second_glyph << " =: " << *result_glyph
                         << " ;\n";
}

}  // namespace slotwright
