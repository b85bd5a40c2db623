#include "encoding/ligature_lines.h"

#include <algorithm>

namespace slotwright {
namespace {

constexpr auto KeepSecond = LigatureOperation::KeepSecond;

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

// The Greek rules of TeX Live's LGR fonts (cbgreek), for the characters
// that LGR's table holds, in the order of their ligature program. LaTeX
// types a breathing or an accent before its vowel and relies on these to
// reach the precomposed letter: > a is alpha with psili, ' a alpha with
// tonos, and a breathing joins an accent first (< ' is dasia with oxia).
// A letter followed by the ypogegrammeni (slot 0x7C) becomes its form with
// the iota subscript, as lgrenc.dfu writes those letters. The sigma before
// the end of a word, a closing punctuation mark or the right quote becomes
// the final sigma and keeps what follows (=:|), and so does the dialytika at
// the end of a word, which becomes the right quote. (( and )) are the
// guillemets; a breathing or an accent after the capital omega falls away,
// as in upper-cased text.
// Left out: cbgreek's second capital alpha (slot 0x0C), which marks an alpha
// followed by the dialytika, so that the next capital iota or upsilon takes
// it: an encoding file names one glyph for both alpha slots, and the rules
// would give every upsilon after an alpha a dialytika.
// clang-format off
constexpr LigatureRule GreekLigatureRules[] = {
    // result  first   second                  common names: first second operator result
    {0x00AB, 0x0028, 0x0028},  // parenleft parenleft =: guillemotleft
    {0x00BB, 0x0029, 0x0029},  // parenright parenright =: guillemotright
    {0x1FDF, 0x1FFE, 0x1FC0},  // uni1FFE uni1FC0 =: uni1FDF
    {0x1FDE, 0x1FFE, 0x0384},  // uni1FFE tonos =: uni1FDE
    {0x1FDD, 0x1FFE, 0x1FEF},  // uni1FFE uni1FEF =: uni1FDD
    {0x1F01, 0x1FFE, 0x03B1},  // uni1FFE alpha =: uni1F01
    {0x1F11, 0x1FFE, 0x03B5},  // uni1FFE epsilon =: uni1F11
    {0x1F21, 0x1FFE, 0x03B7},  // uni1FFE eta =: uni1F21
    {0x1FE5, 0x1FFE, 0x03C1},  // uni1FFE rho =: uni1FE5
    {0x1F41, 0x1FFE, 0x03BF},  // uni1FFE omicron =: uni1F41
    {0x1F61, 0x1FFE, 0x03C9},  // uni1FFE omega =: uni1F61
    {0x1F31, 0x1FFE, 0x03B9},  // uni1FFE iota =: uni1F31
    {0x1F51, 0x1FFE, 0x03C5},  // uni1FFE upsilon =: uni1F51
    {0x1FCF, 0x1FBF, 0x1FC0},  // uni1FBF uni1FC0 =: uni1FCF
    {0x1FCE, 0x1FBF, 0x0384},  // uni1FBF tonos =: uni1FCE
    {0x1FCD, 0x1FBF, 0x1FEF},  // uni1FBF uni1FEF =: uni1FCD
    {0x1F00, 0x1FBF, 0x03B1},  // uni1FBF alpha =: uni1F00
    {0x1F10, 0x1FBF, 0x03B5},  // uni1FBF epsilon =: uni1F10
    {0x1F20, 0x1FBF, 0x03B7},  // uni1FBF eta =: uni1F20
    {0x1FE4, 0x1FBF, 0x03C1},  // uni1FBF rho =: uni1FE4
    {0x1F40, 0x1FBF, 0x03BF},  // uni1FBF omicron =: uni1F40
    {0x1F60, 0x1FBF, 0x03C9},  // uni1FBF omega =: uni1F60
    {0x1F30, 0x1FBF, 0x03B9},  // uni1FBF iota =: uni1F30
    {0x1F50, 0x1FBF, 0x03C5},  // uni1FBF upsilon =: uni1F50
    {0x1FC1, 0x00A8, 0x1FC0},  // dieresis uni1FC0 =: uni1FC1
    {0x0385, 0x00A8, 0x0384},  // dieresis tonos =: dieresistonos
    {0x1FED, 0x00A8, 0x1FEF},  // dieresis uni1FEF =: uni1FED
    {0x2019, 0x00A8, WordBoundary, false, KeepSecond},  // dieresis || =:| quoteright
    {0x03CA, 0x00A8, 0x03B9},  // dieresis iota =: iotadieresis
    {0x03CB, 0x00A8, 0x03C5},  // dieresis upsilon =: upsilondieresis
    {0x03AA, 0x00A8, 0x0399},  // dieresis Iota =: Iotadieresis
    {0x03AB, 0x00A8, 0x03A5},  // dieresis Upsilon =: Upsilondieresis
    {0x1FD2, 0x1FED, 0x03B9},  // uni1FED iota =: uni1FD2
    {0x1FE2, 0x1FED, 0x03C5},  // uni1FED upsilon =: uni1FE2
    {0x1FD3, 0x0385, 0x03B9},  // dieresistonos iota =: uni1FD3
    {0x1FE3, 0x0385, 0x03C5},  // dieresistonos upsilon =: uni1FE3
    {0x1FD7, 0x1FC1, 0x03B9},  // uni1FC1 iota =: uni1FD7
    {0x1FE7, 0x1FC1, 0x03C5},  // uni1FC1 upsilon =: uni1FE7
    {0x1FED, 0x1FEF, 0x00A8},  // uni1FEF dieresis =: uni1FED
    {0x2018, 0x1FEF, 0x1FEF},  // uni1FEF uni1FEF =: quoteleft
    {0x1FDD, 0x1FEF, 0x1FFE},  // uni1FEF uni1FFE =: uni1FDD
    {0x1FCD, 0x1FEF, 0x1FBF},  // uni1FEF uni1FBF =: uni1FCD
    {0x1F70, 0x1FEF, 0x03B1},  // uni1FEF alpha =: uni1F70
    {0x1F74, 0x1FEF, 0x03B7},  // uni1FEF eta =: uni1F74
    {0x1F7C, 0x1FEF, 0x03C9},  // uni1FEF omega =: uni1F7C
    {0x1F72, 0x1FEF, 0x03B5},  // uni1FEF epsilon =: uni1F72
    {0x1F78, 0x1FEF, 0x03BF},  // uni1FEF omicron =: uni1F78
    {0x1F76, 0x1FEF, 0x03B9},  // uni1FEF iota =: uni1F76
    {0x1F7A, 0x1FEF, 0x03C5},  // uni1FEF upsilon =: uni1F7A
    {0x0385, 0x0384, 0x00A8},  // tonos dieresis =: dieresistonos
    {0x2019, 0x0384, 0x0384},  // tonos tonos =: quoteright
    {0x1FDE, 0x0384, 0x1FFE},  // tonos uni1FFE =: uni1FDE
    {0x1FCE, 0x0384, 0x1FBF},  // tonos uni1FBF =: uni1FCE
    {0x03AC, 0x0384, 0x03B1},  // tonos alpha =: alphatonos
    {0x1F75, 0x0384, 0x03B7},  // tonos eta =: uni1F75
    {0x1F7D, 0x0384, 0x03C9},  // tonos omega =: uni1F7D
    {0x03AD, 0x0384, 0x03B5},  // tonos epsilon =: epsilontonos
    {0x03CC, 0x0384, 0x03BF},  // tonos omicron =: omicrontonos
    {0x03AF, 0x0384, 0x03B9},  // tonos iota =: iotatonos
    {0x1F7B, 0x0384, 0x03C5},  // tonos upsilon =: uni1F7B
    {0x1F05, 0x1FDE, 0x03B1},  // uni1FDE alpha =: uni1F05
    {0x1F25, 0x1FDE, 0x03B7},  // uni1FDE eta =: uni1F25
    {0x1F65, 0x1FDE, 0x03C9},  // uni1FDE omega =: uni1F65
    {0x1F15, 0x1FDE, 0x03B5},  // uni1FDE epsilon =: uni1F15
    {0x1F45, 0x1FDE, 0x03BF},  // uni1FDE omicron =: uni1F45
    {0x1F35, 0x1FDE, 0x03B9},  // uni1FDE iota =: uni1F35
    {0x1F55, 0x1FDE, 0x03C5},  // uni1FDE upsilon =: uni1F55
    {0x1F04, 0x1FCE, 0x03B1},  // uni1FCE alpha =: uni1F04
    {0x1F24, 0x1FCE, 0x03B7},  // uni1FCE eta =: uni1F24
    {0x1F64, 0x1FCE, 0x03C9},  // uni1FCE omega =: uni1F64
    {0x1F14, 0x1FCE, 0x03B5},  // uni1FCE epsilon =: uni1F14
    {0x1F44, 0x1FCE, 0x03BF},  // uni1FCE omicron =: uni1F44
    {0x1F34, 0x1FCE, 0x03B9},  // uni1FCE iota =: uni1F34
    {0x1F54, 0x1FCE, 0x03C5},  // uni1FCE upsilon =: uni1F54
    {0x1F02, 0x1FCD, 0x03B1},  // uni1FCD alpha =: uni1F02
    {0x1F22, 0x1FCD, 0x03B7},  // uni1FCD eta =: uni1F22
    {0x1F62, 0x1FCD, 0x03C9},  // uni1FCD omega =: uni1F62
    {0x1F12, 0x1FCD, 0x03B5},  // uni1FCD epsilon =: uni1F12
    {0x1F42, 0x1FCD, 0x03BF},  // uni1FCD omicron =: uni1F42
    {0x1F32, 0x1FCD, 0x03B9},  // uni1FCD iota =: uni1F32
    {0x1F52, 0x1FCD, 0x03C5},  // uni1FCD upsilon =: uni1F52
    {0x1F03, 0x1FDD, 0x03B1},  // uni1FDD alpha =: uni1F03
    {0x1F23, 0x1FDD, 0x03B7},  // uni1FDD eta =: uni1F23
    {0x1F63, 0x1FDD, 0x03C9},  // uni1FDD omega =: uni1F63
    {0x1F13, 0x1FDD, 0x03B5},  // uni1FDD epsilon =: uni1F13
    {0x1F43, 0x1FDD, 0x03BF},  // uni1FDD omicron =: uni1F43
    {0x1F33, 0x1FDD, 0x03B9},  // uni1FDD iota =: uni1F33
    {0x1F53, 0x1FDD, 0x03C5},  // uni1FDD upsilon =: uni1F53
    {0x1FC1, 0x1FC0, 0x00A8},  // uni1FC0 dieresis =: uni1FC1
    {0x1FDF, 0x1FC0, 0x1FFE},  // uni1FC0 uni1FFE =: uni1FDF
    {0x1FCF, 0x1FC0, 0x1FBF},  // uni1FC0 uni1FBF =: uni1FCF
    {0x1FB6, 0x1FC0, 0x03B1},  // uni1FC0 alpha =: uni1FB6
    {0x1FC6, 0x1FC0, 0x03B7},  // uni1FC0 eta =: uni1FC6
    {0x1FF6, 0x1FC0, 0x03C9},  // uni1FC0 omega =: uni1FF6
    {0x1FD6, 0x1FC0, 0x03B9},  // uni1FC0 iota =: uni1FD6
    {0x1FE6, 0x1FC0, 0x03C5},  // uni1FC0 upsilon =: uni1FE6
    {0x1F07, 0x1FDF, 0x03B1},  // uni1FDF alpha =: uni1F07
    {0x1F27, 0x1FDF, 0x03B7},  // uni1FDF eta =: uni1F27
    {0x1F67, 0x1FDF, 0x03C9},  // uni1FDF omega =: uni1F67
    {0x1F37, 0x1FDF, 0x03B9},  // uni1FDF iota =: uni1F37
    {0x1F57, 0x1FDF, 0x03C5},  // uni1FDF upsilon =: uni1F57
    {0x1F06, 0x1FCF, 0x03B1},  // uni1FCF alpha =: uni1F06
    {0x1F26, 0x1FCF, 0x03B7},  // uni1FCF eta =: uni1F26
    {0x1F66, 0x1FCF, 0x03C9},  // uni1FCF omega =: uni1F66
    {0x1F36, 0x1FCF, 0x03B9},  // uni1FCF iota =: uni1F36
    {0x1F56, 0x1FCF, 0x03C5},  // uni1FCF upsilon =: uni1F56
    {0x1FB3, 0x03B1, 0x037A},  // alpha uni037A =: uni1FB3
    {0x1FB2, 0x1F70, 0x037A},  // uni1F70 uni037A =: uni1FB2
    {0x1F81, 0x1F01, 0x037A},  // uni1F01 uni037A =: uni1F81
    {0x1F80, 0x1F00, 0x037A},  // uni1F00 uni037A =: uni1F80
    {0x1F83, 0x1F03, 0x037A},  // uni1F03 uni037A =: uni1F83
    {0x1FB4, 0x03AC, 0x037A},  // alphatonos uni037A =: uni1FB4
    {0x1F85, 0x1F05, 0x037A},  // uni1F05 uni037A =: uni1F85
    {0x1F84, 0x1F04, 0x037A},  // uni1F04 uni037A =: uni1F84
    {0x1F82, 0x1F02, 0x037A},  // uni1F02 uni037A =: uni1F82
    {0x1FB7, 0x1FB6, 0x037A},  // uni1FB6 uni037A =: uni1FB7
    {0x1F87, 0x1F07, 0x037A},  // uni1F07 uni037A =: uni1F87
    {0x1F86, 0x1F06, 0x037A},  // uni1F06 uni037A =: uni1F86
    {0x1FC3, 0x03B7, 0x037A},  // eta uni037A =: uni1FC3
    {0x1FF3, 0x03C9, 0x037A},  // omega uni037A =: uni1FF3
    {0x1FC2, 0x1F74, 0x037A},  // uni1F74 uni037A =: uni1FC2
    {0x1F91, 0x1F21, 0x037A},  // uni1F21 uni037A =: uni1F91
    {0x1F90, 0x1F20, 0x037A},  // uni1F20 uni037A =: uni1F90
    {0x1FC4, 0x1F75, 0x037A},  // uni1F75 uni037A =: uni1FC4
    {0x1F95, 0x1F25, 0x037A},  // uni1F25 uni037A =: uni1F95
    {0x1F94, 0x1F24, 0x037A},  // uni1F24 uni037A =: uni1F94
    {0x1F93, 0x1F23, 0x037A},  // uni1F23 uni037A =: uni1F93
    {0x1FC7, 0x1FC6, 0x037A},  // uni1FC6 uni037A =: uni1FC7
    {0x1F97, 0x1F27, 0x037A},  // uni1F27 uni037A =: uni1F97
    {0x1F96, 0x1F26, 0x037A},  // uni1F26 uni037A =: uni1F96
    {0x1F92, 0x1F22, 0x037A},  // uni1F22 uni037A =: uni1F92
    {0x1FF2, 0x1F7C, 0x037A},  // uni1F7C uni037A =: uni1FF2
    {0x1FA1, 0x1F61, 0x037A},  // uni1F61 uni037A =: uni1FA1
    {0x1FA0, 0x1F60, 0x037A},  // uni1F60 uni037A =: uni1FA0
    {0x1FA3, 0x1F63, 0x037A},  // uni1F63 uni037A =: uni1FA3
    {0x1FF4, 0x1F7D, 0x037A},  // uni1F7D uni037A =: uni1FF4
    {0x1FA5, 0x1F65, 0x037A},  // uni1F65 uni037A =: uni1FA5
    {0x1FA4, 0x1F64, 0x037A},  // uni1F64 uni037A =: uni1FA4
    {0x1FA2, 0x1F62, 0x037A},  // uni1F62 uni037A =: uni1FA2
    {0x1FF7, 0x1FF6, 0x037A},  // uni1FF6 uni037A =: uni1FF7
    {0x1FA7, 0x1F67, 0x037A},  // uni1F67 uni037A =: uni1FA7
    {0x1FA6, 0x1F66, 0x037A},  // uni1F66 uni037A =: uni1FA6
    {0x03C2, 0x03C3, 0x002E, false, KeepSecond},  // sigma period =:| sigma1
    {0x03C2, 0x03C3, 0x002C, false, KeepSecond},  // sigma comma =:| sigma1
    {0x03C2, 0x03C3, 0x0387, false, KeepSecond},  // sigma anoteleia =:| sigma1
    {0x03C2, 0x03C3, 0x003A, false, KeepSecond},  // sigma colon =:| sigma1
    {0x03C2, 0x03C3, 0x003B, false, KeepSecond},  // sigma semicolon =:| sigma1
    {0x03C2, 0x03C3, 0x0021, false, KeepSecond},  // sigma exclam =:| sigma1
    {0x03C2, 0x03C3, 0x0029, false, KeepSecond},  // sigma parenright =:| sigma1
    {0x03C2, 0x03C3, 0x002F, false, KeepSecond},  // sigma slash =:| sigma1
    {0x03C2, 0x03C3, 0x005D, false, KeepSecond},  // sigma bracketright =:| sigma1
    {0x03C2, 0x03C3, WordBoundary, false, KeepSecond},  // sigma || =:| sigma1
    {0x03C2, 0x03C3, 0x002A, false, KeepSecond},  // sigma asterisk =:| sigma1
    {0x03C2, 0x03C3, 0x2019, false, KeepSecond},  // sigma quoteright =:| sigma1
    {0x1FBC, 0x0391, 0x037A},  // Alpha uni037A =: uni1FBC
    {0x1FCC, 0x0397, 0x037A},  // Eta uni037A =: uni1FCC
    {0x1FFC, 0x03A9, 0x037A},  // uni03A9 uni037A =: uni1FFC
    {0x03A9, 0x03A9, 0x0384},  // uni03A9 tonos =: uni03A9
    {0x03A9, 0x03A9, 0x1FEF},  // uni03A9 uni1FEF =: uni03A9
    {0x03A9, 0x03A9, 0x1FFE},  // uni03A9 uni1FFE =: uni03A9
    {0x03A9, 0x03A9, 0x1FBF},  // uni03A9 uni1FBF =: uni03A9
    {0x03A9, 0x03A9, 0x1FC0},  // uni03A9 uni1FC0 =: uni03A9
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

std::span<const LigatureRule> greek_ligature_rules() { return GreekLigatureRules; }

void set_ligature_lines(EncodingVector& vector, const Font& font, LigatureSet set) {
  const auto& slots = vector.slots;
  const auto held = held_codes(slots);
  auto usable = [&](CodePoint code) {
    return code != 0 && std::binary_search(held.begin(), held.end(), code) && font.shows(code);
  };
  // The end of a word needs a slot of its own that no glyph fills.
  const bool boundary_free = !slots[GreekBoundarySlot].has_glyph();
  bool boundary_named = false;
  auto add = [&](const LigatureRule& rule) {
    const CodePoint second = rule.second_is_slot_0x60 ? slots[0x60].code : rule.second;
    const bool at_boundary = second == WordBoundary;
    if (!usable(rule.result) || !usable(rule.first)) return;
    if (at_boundary ? !boundary_free : !usable(second)) return;
    vector.ligatures.push_back({*font.glyph_for(rule.first), at_boundary ? WordBoundaryName : *font.glyph_for(second),
                                *font.glyph_for(rule.result), rule.operation});
    boundary_named = boundary_named || at_boundary;
  };
  vector.ligatures.clear();
  for (const LigatureRule& rule : LigatureRules) add(rule);
  if (set == LigatureSet::Greek)
    for (const LigatureRule& rule : GreekLigatureRules) add(rule);
  vector.boundary_slot = boundary_named ? GreekBoundarySlot : -1;
}

}  // namespace slotwright
