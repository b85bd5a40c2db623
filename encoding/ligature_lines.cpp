#include "encoding/ligature_lines.h"

#include <algorithm>

namespace slotwright {
namespace {

// clang-format off
constexpr LigatureRule LigatureRules[] = {
    // result  first   second                 common names: first second =: result
    {0x00BF, 0x003F, 0x0060, true},  //  1 question quoteleft =: questiondown (grave where slot 0x60 holds it)
    {0x00A1, 0x0021, 0x0060, true},  //  2 exclam quoteleft =: exclamdown (grave where slot 0x60 holds it)
    {0x2013, 0x002D, 0x002D},        //  3 hyphen hyphen =: endash
    {0x2014, 0x2013, 0x002D},        //  4 endash hyphen =: emdash
    {0x00AB, 0x003C, 0x003C},        //  5 less less =: guillemotleft
    {0x00BB, 0x003E, 0x003E},        //  6 greater greater =: guillemotright
    {0xFB00, 0x0066, 0x0066},        //  7 f f =: ff
    {0xFB01, 0x0066, 0x0069},        //  8 f i =: fi
    {0xFB02, 0x0066, 0x006C},        //  9 f l =: fl
    {0xFB03, 0xFB00, 0x0069},        // 10 ff i =: ffi
    {0xFB04, 0xFB00, 0x006C},        // 11 ff l =: ffl
    {0x201C, 0x2018, 0x2018},        // 12 quoteleft quoteleft =: quotedblleft
    {0x201D, 0x2019, 0x2019},        // 13 quoteright quoteright =: quotedblright
    {0x201E, 0x002C, 0x002C},        // 14 comma comma =: quotedblbase, German and Russian quotes
};
// clang-format on

// The code points the slots hold after substitution, sorted.
std::array<CodePoint, 256> held_codes(const std::array<Slot, 256>& slots) {
  std::array<CodePoint, 256> codes;
  std::transform(slots.begin(), slots.end(), codes.begin(), [](const Slot& slot) { return slot.code; });
  std::sort(codes.begin(), codes.end());
  return codes;
}

}  // namespace

std::span<const LigatureRule> ligature_rules() { return LigatureRules; }

std::vector<LigatureLine> ligature_lines(const Font& font, const std::array<Slot, 256>& slots) {
  const auto held = held_codes(slots);
  auto usable = [&](CodePoint code) {
    return code != 0 && std::binary_search(held.begin(), held.end(), code) && font.shows(code);
  };
  std::vector<LigatureLine> lines;
  for (const LigatureRule& rule : LigatureRules) {
    const CodePoint second = rule.second_is_slot_0x60 ? slots[0x60].code : rule.second;
    if (usable(rule.result) && usable(rule.first) && usable(second))
      lines.push_back({*font.glyph_for(rule.first), *font.glyph_for(second), *font.glyph_for(rule.result)});
  }
  return lines;
}

}  // namespace slotwright
