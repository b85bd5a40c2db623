// Facts about the built-in glyph name list that hold whatever names fill the
// rows beyond the encoded characters: the rows of the encoded characters
// themselves, the names that stand in two rows, the name rules, the order of
// the rows and the counts per block and per family of names.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "catalogue/glyph_list.h"
#include "common/glyph_names.h"

namespace slotwright {
namespace {

// ---------------------------------------------------------------------------
// Helpers

std::map<std::string_view, std::vector<CodePoint>> codes_of_every_name() {
  // The keys are views of the row names, so no text is copied, and names differing only in case
  // stay apart. Codes are appended in list order, duplicates included, so front() is the code of a
  // name's first row and "cyrbreve" yields {0xF6D4, 0xF6D4}. Tests hold this independent scan
  // against the answers of CodesByName.
  std::map<std::string_view, std::vector<CodePoint>> result;
  for (const auto& row : glyph_list()) result[row.name].push_back(row.code);
  return result;
}

// The cast is needed because std::isxdigit is undefined for negative values, which a plain char
// can hold for bytes above 0x7F. Lower-case digits pass here, unlike in is_upper_hex_digit.
bool is_hex_digit(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }
// Stricter than is_hex_digit: 'a' to 'f' fail. The "uni" sequences, dotted "uni" names and "stix"
// names are recognised with this test, so a name such as "uni219d0338" would not count as a
// sequence.
bool is_upper_hex_digit(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }

// The test is a plain function pointer, so only functions and lambdas without captures can be
// passed. An empty text passes, so callers that need at least one character check the length
// themselves, as is_afii does with size() > 4.
bool all_of(std::string_view text, bool (*test)(char)) {
  return std::all_of(text.begin(), text.end(), test);
}

// The reader's three hexadecimal forms: "uni" and four digits, "U" and four,
// "u" and five; the digits in either case.
bool has_hexadecimal_form(std::string_view name) {
  // The exact length decides first: "uni0041" has 7 characters and passes, while "uni00410" with 8
  // and "uni219D0338" with 11 do not. This keeps the longer "uni" sequences out of the
  // single-character form.
  if (name.size() == 7 && name.substr(0, 3) == "uni") return all_of(name.substr(3), is_hex_digit);
  // "U0041" passes. An ordinary name of the same length, such as "Uring", gets this far too and is
  // turned away only because "ring" is not made of hexadecimal digits.
  if (name.size() == 5 && name[0] == 'U') return all_of(name.substr(1), is_hex_digit);
  // Small "u" needs five digits, so "u020AC" passes and "u20AC", with 5 characters, does not.
  // "ugrave" has the right length but fails on 'g'.
  if (name.size() == 6 && name[0] == 'u') return all_of(name.substr(1), is_hex_digit);
  return false;
}

// std::stoi wants a std::string, hence the copy. It reads up to the first character that is no
// hexadecimal digit and throws if there is none at the start, so callers pass text already known
// to begin with a digit: "00A0" gives 160.
CodePoint hex_value(std::string_view digits) { return static_cast<CodePoint>(std::stoi(std::string(digits), nullptr, 16)); }

// "uni" and two to four groups of four upper-case hexadecimal digits.
bool is_uni_sequence(std::string_view name) {
  // substr(0, 3) on a shorter name returns what there is instead of throwing, so "" and "u" simply
  // fail. Past this line the name has at least three characters, which substr(3) below relies on.
  if (name.substr(0, 3) != "uni") return false;
  const auto digits = name.substr(3);
  // Four digits are left out on purpose of the rule above: "uni" with one group is a hexadecimal
  // form for a single character. "uni219D0338" has 8 digits, so two groups; "uni002820090029" has
  // 12, so three.
  return (digits.size() == 8 || digits.size() == 12 || digits.size() == 16) && all_of(digits, is_upper_hex_digit);
}

// "uni", hexadecimal digits, then a dotted suffix: "uni2192.short".
bool is_dotted_uni(std::string_view name) {
  // The same prefix guard as in is_uni_sequence. The two tests exclude each other, since a
  // sequence consists of digits to its end and this form needs a dot.
  if (name.substr(0, 3) != "uni") return false;
  const auto dot = name.find('.');
  // dot > 3 demands at least one digit between prefix and dot, and dot + 1 < size() at least one
  // character after it. For "uni2192.short" the dot is at 7, the size is 13 and the digits are
  // "2192". The number of digits and the characters of the suffix are left open.
  return dot != std::string_view::npos && dot > 3 && dot + 1 < name.size() &&
         all_of(name.substr(3, dot - 3), is_upper_hex_digit);
}

bool is_stix(std::string_view name) {
  // With the length fixed at 8 there are exactly four digits after the prefix, so
  // hex_value(name.substr(4)) is well defined for every name that passes: "stixEE00" gives 0xEE00.
  return name.size() == 8 && name.substr(0, 4) == "stix" && all_of(name.substr(4), is_upper_hex_digit);
}

bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_letter_or_digit(char c) { return is_letter(c) || is_digit(c); }

bool is_afii(std::string_view name) {
  // Any number of digits from one up is accepted, so "afii299" and "afii57664" both pass. A suffix
  // or a second part makes it fail, which is why family_of strips ".ital" before asking.
  return name.size() > 4 && name.substr(0, 4) == "afii" && all_of(name.substr(4), is_digit);
}

// The family of names a row belongs to; every row belongs to exactly one.
std::string family_of(std::string_view name) {
  // These names are taken out first, each as a family of its own. ".null" starts with its dot and
  // "hyphen-minus" holds a hyphen, so both would end as "unclassified"; "u1D6FB.narrow" would
  // otherwise be counted among the "dotted" names and upset their total.
  if (name == "hyphen-minus" || name == ".null" || name == "u1D6FB.narrow") return std::string(name);
  // The special forms must be asked for before the general ones at the end: "stixEE00" and
  // "uni219D0338" consist of letters and digits and would also fit "letters and digits".
  if (is_stix(name)) return "stix";
  if (is_uni_sequence(name)) return "uni sequence";
  // Before the general dot test for the same reason: "uni2192.short" has letters and digits before
  // its dot and letters after it, so it would pass as "dotted".
  if (is_dotted_uni(name)) return "uni dotted";
  // The suffix has five characters; size() > 5 keeps the unsigned subtraction from wrapping round
  // on short names. "afii10068.ital" leaves "afii10068", which is_afii accepts. Other names in
  // ".ital" go on to the "dotted" test.
  if (name.size() > 5 && name.substr(name.size() - 5) == ".ital" && is_afii(name.substr(0, name.size() - 5)))
    return "afii ital";
  // One low line is enough, whatever else the name holds, so "afii57669_afii57806" and
  // "space_uni030F" land here. The later tests accept no '_' and would leave them "unclassified".
  if (name.find('_') != std::string_view::npos) return "low line";
  if (is_afii(name)) return "afii";
  // Eight characters, so exactly six digits, as in "SF100000". Names such as "SM760000" have the
  // same shape with another prefix and fall through to "letters and digits".
  if (name.size() == 8 && name.substr(0, 2) == "SF" && all_of(name.substr(2), is_digit)) return "SF";
  // find gives the first dot. A second dot would stand in the suffix, where only letters are
  // allowed, so "dotted" names have exactly one dot; SuffixesOfDottedNames relies on that when it
  // splits them.
  if (const auto dot = name.find('.'); dot != std::string_view::npos && dot > 0) {
    if (all_of(name.substr(0, dot), is_letter_or_digit) && all_of(name.substr(dot + 1), is_letter)) return "dotted";
    return "unclassified";
  }
  // Letters alone must be asked for first, because such names pass the next test too. That leaves
  // "letters and digits" for names with at least one digit, such as "mu1" or "controlDC1".
  if (all_of(name, is_letter)) return "letters";
  if (all_of(name, is_letter_or_digit)) return "letters and digits";
  return "unclassified";
}

// Dictionary order: letters without regard to case, ".", "_" and "-" ignored.
std::string dictionary_key(std::string_view name) {
  // The key is only compared, never shown. "Delta.greek" becomes "deltagreek", and "f_f" and "ff"
  // both become "ff", so different names can have equal keys and comparisons must allow equality.
  std::string key;
  // The three skipped characters are the only ones besides letters and digits that
  // NamesUseTheAllowedCharacters admits, so the key of a listed name holds nothing but small
  // letters and digits. The cast to unsigned char keeps std::tolower defined for every byte.
  for (char c : name)
    if (c != '.' && c != '_' && c != '-') key += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return key;
}

// Used for failure messages only. The number is not padded to four digits, so 0x41 prints as
// "U+41".
std::string hex(CodePoint code) {
  std::ostringstream out;
  out << "U+" << std::uppercase << std::hex << code;
  return out.str();
}

// ---------------------------------------------------------------------------
// The rows of the encoded characters, all rows at each of these code points:
// the code point in hexadecimal, then its names in row order.

constexpr std::string_view EncodedCharacterRows = R"(
0000 .null
0001 controlSTX
0002 controlSOT
0003 controlETX
0004 controlEOT
0005 controlENQ
0006 controlACK
0007 controlBEL
0008 controlBS
0009 controlHT
000A controlLF
000B controlVT
000C controlFF nonmarkingreturn
000D controlCR
000E controlSO
000F controlSI
0010 controlDLE
0011 controlDC1
0012 controlDC2
0013 controlDC3
0014 controlDC4
0015 controlNAK
0016 controlSYN
0017 controlETB
0018 controlCAN
0019 controlEM
001A controlSUB
001B controlESC
001C controlFS
001D controlGS
001E controlRS
001F controlUS
0020 space spacehackarabic
0021 exclam
0022 quotedbl
0023 numbersign
0024 dollar
0025 percent
0026 ampersand
0027 quotesingle
0028 parenleft
0029 parenright
002A asterisk
002B plus
002C comma
002D hyphen hyphen-minus hyphenminus
002E period
002F slash
0030 zero
0031 one
0032 two
0033 three
0034 four
0035 five
0036 six
0037 seven
0038 eight
0039 nine
003A colon
003B semicolon
003C less
003D equal
003E greater
003F question
0040 at
0041 A
0042 B
0043 C
0044 D
0045 E
0046 F
0047 G
0048 H
0049 I
004A J
004B K
004C L
004D M
004E N
004F O
0050 P
0051 Q
0052 R
0053 S
0054 T
0055 U
0056 V
0057 W
0058 X
0059 Y
005A Z
005B bracketleft
005C backslash
005D bracketright
005E asciicircum
005F underscore
0060 grave
0061 a
0062 b
0063 c
0064 d
0065 e
0066 f
0067 g
0068 h
0069 i
006A j
006B k
006C l
006D m
006E n
006F o
0070 p
0071 q
0072 r
0073 s
0074 t
0075 u
0076 v
0077 w
0078 x
0079 y
007A z
007B braceleft
007C bar verticalbar
007D braceright
007E asciitilde
007F controlDEL
00A0 nbspace nonbreakingspace space
00A1 exclamdown
00A2 cent
00A3 sterling
00A4 currency
00A5 yen
00A6 brokenbar
00A7 section
00A8 dieresis
00A9 copyright
00AA ordfeminine
00AB guillemotleft
00AC logicalnot
00AD hyphen sfthyphen softhyphen
00AE registered
00AF macron overscore
00B0 degree
00B1 plusinus plusminus
00B2 two.superior twosuperior
00B3 three.superior threesuperior
00B4 acute
00B5 micro mu mu1
00B6 paragraph
00B7 middot periodcentered
00B8 cedilla
00B9 one.superior onesuperior
00BA ordmasculine
00BB guillemotright
00BC onequarter
00BD onehalf
00BE threequarters
00BF questiondown
00C0 Agrave
00C1 Aacute
00C2 Acircumflex
00C3 Atilde
00C4 Adieresis
00C5 Aring
00C6 AE
00C7 Ccedilla
00C8 Egrave
00C9 Eacute
00CA Ecircumflex
00CB Edieresis
00CC Igrave
00CD Iacute
00CE Icircumflex
00CF Idieresis
00D0 Eth
00D1 Ntilde
00D2 Ograve
00D3 Oacute
00D4 Ocircumflex
00D5 Otilde
00D6 Odieresis
00D7 multiply
00D8 Oslash
00D9 Ugrave
00DA Uacute
00DB Ucircumflex
00DC Udieresis
00DD Yacute
00DE Thorn
00DF germandbls
00E0 agrave
00E1 aacute
00E2 acircumflex
00E3 atilde
00E4 adieresis
00E5 aring
00E6 ae
00E7 ccedilla
00E8 egrave
00E9 eacute
00EA ecircumflex
00EB edieresis
00EC igrave
00ED iacute
00EE icircumflex
00EF idieresis
00F0 eth
00F1 ntilde
00F2 ograve
00F3 oacute
00F4 ocircumflex
00F5 otilde
00F6 odieresis
00F7 divide
00F8 oslash
00F9 ugrave
00FA uacute
00FB ucircumflex
00FC udieresis
00FD yacute
00FE thorn
00FF ydieresis
0102 Abreve
0103 abreve
0104 Aogonek
0105 aogonek
0106 Cacute
0107 cacute
010C Ccaron
010D ccaron
010E Dcaron
010F dcaron
0110 Dcroat Dmacron Dslash
0111 dbar dcroat dmacron
0118 Eogonek
0119 eogonek
011A Ecaron
011B ecaron
011E Gbreve
011F gbreve
0127 hbar
0128 Itilde
0129 itilde
0130 Idot Idotaccent
0131 dotlessi i.Dotless
0132 IJ
0133 ij
0139 Lacute
013A lacute
013D Lcaron
013E lcaron
0141 Lslash
0142 lslash
0143 Nacute
0144 nacute
0147 Ncaron
0148 ncaron
014A Eng
014B eng
0150 Odblacute Ohungarumlaut
0151 odblacute ohungarumlaut
0152 OE
0153 oe
0154 Racute
0155 racute
0158 Rcaron
0159 rcaron
015A Sacute
015B sacute
015E Scedilla
015F scedilla
0160 Scaron
0161 scaron
0164 Tcaron
0165 tcaron
0168 Utilde
0169 utilde
016E Uring
016F uring
0170 Udblacute Uhungarumlaut
0171 udblacute uhungarumlaut
0178 Ydieresis
0179 Zacute
017A zacute
017B Zdot Zdotaccent
017C zdot zdotaccent
017D Zcaron
017E zcaron
0180 bbar bstroke
0190 Eopen Epsilonlatin
0192 florin
019F Obar Ocenteredtilde
01A0 Ohorn
01A1 ohorn
01A9 Esh
01AF Uhorn
01B0 uhorn
01B7 Ezh Yogh
021A Tcommaaccent
021B tcommaaccent
0237 dotlessj j.Dotless
0259 schwa
025B eopen epsilonlatin
0275 obar obarred
0292 ezh yogh
02B9 primemod
02BC afii57929 apostrophe apostrophemod
02C6 circumflex
02C7 caron
02C9 firsttonechinese macron macronmodifier
02CA acutemodifier secondtonechinese
02CF acutelowmod acutesub
02D8 breve
02D9 dotaccent
02DA ring
02DB ogonek
02DC ilde tilde
02DD hungarumlaut
0306 brevecmb brevenosp
0309 hookabovecomb hookcmb hooksupnosp
030F dblgravecmb gravedblnosp
0311 breveinvertedcmb breveinvnosp
0323 dotbelowcmb dotbelowcomb dotsubnosp
032E brevebelowcmb brevesubnosp
032F breveinvertedbelowcmb breveinvsubnosp
0374 numeralsign numeralsigngreek
0375 lownumeralsign numeralsignlowergreek
037A iotasub lowcomma ypogegrammeni
037E questiongreek
0384 tonos
0385 diaeresistonos dialytikatonos dieresistonos
0387 anoteleia
0390 iotadiaeresistonos iotadieresistonos
0391 Alpha
0392 Beta
0393 Gamma
0394 Delta Delta.greek Deltagreek
0395 Epsilon
0396 Zeta
0397 Eta
0398 Theta
0399 Iota
039A Kappa
039B Lambda
039C Mu
039D Nu
039E Xi
039F Omicron
03A0 Pi
03A1 Rho
03A3 Sigma
03A4 Tau
03A5 Upsilon
03A6 Phi
03A7 Chi
03A8 Psi
03A9 Omega Omega.greek Omegagreek
03AA Iotadiaeresis Iotadieresis
03AB Upsilondiaeresis Upsilondieresis
03AC alphatonos
03AD epsilontonos
03AE etatonos
03AF iotatonos
03B0 upsilondiaeresistonos upsilondieresistonos
03B1 alpha
03B2 beta
03B3 gamma
03B4 delta
03B5 epsilon
03B6 zeta
03B7 eta
03B8 theta
03B9 iota
03BB lambda
03BC mu mu.greek mugreek
03BD nu
03BE xi
03BF omicron
03C0 pi pi1
03C1 rho
03C2 sigma1 sigma.end sigmafinal
03C3 sigma
03C4 tau
03C5 upsilon
03C6 phi
03C7 chi
03C8 psi
03C9 omega
03CA iotadiaeresis iotadieresis
03CB upsilondiaeresis upsilondieresis
03CC omicrontonos
03CD upsilontonos
03CE omegatonos
03D2 Upsilon1 Upsilon.alt Upsilonhook Upsilonhooksymbol
03DA stigma Stigma Stigmagreek
03DB stigma
03DC Digamma Digammagreek
03DD digamma
03DF koppa
03E0 sampi Sampi Sampigreek
03E1 sampi
03F0 kappa.alt kappascript kappasymbolgreek
0401 afii10023 Io Iocyrillic
0402 afii10051 Dje Djecyrillic
0403 afii10052 Gje Gjecyrillic
0404 afii10053 Ecyril Ecyrillic Ie.ukran
0405 afii10054 Dze Dzecyrillic
0406 afii10055 Icyril Icyrillic I.ukran
0407 afii10056 Yi Yicyrillic
0408 afii10057 Je Jecyrillic
0409 afii10058 Lje Ljecyrillic
040A afii10059 Nje Njecyrillic
040B afii10060 Tshe Tshecyrillic
040C afii10061 Kje Kjecyrillic
040E afii10062 Ucyrilbreve U.short Ushortcyrillic
040F afii10145 Dzhe Dzhecyrillic
0410 A.cyr Acyril Acyrillic afii10017
0411 afii10018 Be Becyrillic
0412 afii10019 Ve Vecyrillic
0413 afii10020 Ge Gecyrillic Ghe
0414 afii10021 De Decyrillic
0415 afii10022 Ie Iecyrillic
0416 afii10024 Zhe Zhecyrillic
0417 afii10025 Ze Zecyrillic
0418 afii10026 I.cyr Ii Iicyrillic
0419 afii10027 Iibreve Iishortcyrillic I.short
041A afii10028 Ka Kacyrillic
041B afii10029 El Elcyrillic
041C afii10030 Em Emcyrillic
041D afii10031 En Encyrillic
041E afii10032 O.cyr Ocyril Ocyrillic
041F afii10033 Pe Pecyril Pecyrillic
0420 afii10034 Er Ercyrillic
0421 afii10035 Es Escyrillic
0422 afii10036 Te Tecyrillic
0423 afii10037 U.cyr Ucyril Ucyrillic
0424 afii10038 Ef Efcyrillic
0425 afii10039 Ha Kha Khacyrillic
0426 afii10040 Tse Tsecyrillic
0427 afii10041 Che Checyrillic
0428 afii10042 Sha Shacyrillic
0429 afii10043 Shcha Shchacyrillic
042A afii10044 Hard Hardsigncyrillic
042B afii10045 Yeri Yericyrillic Yeru
042C afii10046 Soft Softsigncyrillic
042D afii10047 E.cyr Ecyrilrev Ereversedcyrillic
042E afii10048 Iu IUcyrillic Yu
042F afii10049 Ia IAcyrillic Ya
0430 a.cyr acyril acyrillic afii10065
0431 afii10066 be becyrillic
0432 afii10067 ve vecyrillic
0433 afii10068 ge gecyrillic ghe
0434 afii10069 de decyrillic
0435 afii10070 ie iecyrillic
0436 afii10072 zhe zhecyrillic
0437 afii10073 ze zecyrillic
0438 afii10074 i.cyr ii iicyrillic
0439 afii10075 iibreve iishortcyrillic i.short
043A afii10076 ka kacyrillic
043B afii10077 el elcyrillic
043C afii10078 em emcyrillic
043D afii10079 en encyrillic
043E afii10080 o.cyr ocyril ocyrillic
043F afii10081 pecyril pecyrillic
0440 afii10082 er ercyrillic
0441 afii10083 es escyrillic
0442 afii10084 te tecyrillic
0443 afii10085 u.cyr ucyril ucyrillic
0444 afii10086 ef efcyrillic
0445 afii10087 ha kha khacyrillic
0446 afii10088 tse tsecyrillic
0447 afii10089 che checyrillic
0448 afii10090 sha shacyrillic
0449 afii10091 shcha shchacyrillic
044A afii10092 hard hardsigncyrillic
044B afii10093 yeri yericyrillic yeru
044C afii10094 soft softsigncyrillic
044D afii10095 e.cyr ecyrilrev ereversedcyrillic
044E afii10096 iu iucyrillic yu
044F afii10097 ia iacyrillic ya
0451 afii10071 io iocyrillic
0452 afii10099 dje djecyrillic
0453 afii10100 gje gjecyrillic
0454 afii10101 ecyril ecyrillic ie.ukran
0455 afii10102 dze dzecyrillic
0456 afii10103 icyril icyrillic i.ukran
0457 afii10104 yi yicyrillic
0458 afii10105 je jecyrillic
0459 afii10106 afii1016 lje ljecyrillic
045A afii10107 nje njecyrillic
045B afii10108 tshe tshecyrillic
045C afii10109 kje kjecyrillic
045E afii10110 ucyrilbreve u.short ushortcyrillic
045F afii10193 dzhe dzhecyrillic
0460 Omegacyrillic
0461 omegacyrillic
0462 afii10146 Yat Yatcyrillic
0463 afii10194 yat yatcyrillic
0464 Eiotifiedcyrillic
0465 eiotifiedcyrillic
0466 Yuslittlecyrillic
0467 yuslittlecyrillic
0468 Yuslittleiotifiedcyrillic
0469 yuslittleiotifiedcyrillic
046A Yusbig Yusbigcyrillic
046B yusbig yusbigcyrillic
046C Yusbigiotifiedcyrillic
046D yusbigiotifiedcyrillic
046E Ksicyrillic
046F ksicyrillic
0470 Psicyril Psicyrillic
0471 psicyril psicyrillic
0472 afii10147 Fita Fitacyrillic
0473 afii10195 fita fitacyrillic
0474 afii10148 Izhitsa Izhitsacyrillic
0475 afii10196 izhitsa izhitsacyrillic
0478 Digraphuk Ukcyrillic
0479 digraphuk ukcyrillic
047A Omegaround Omegaroundcyrillic
047B omegaround omegaroundcyrillic
047C Omegatitlo Omegatitlocyrillic
047D omegatitlo omegatitlocyrillic
047E OT Otcyrillic
047F ot otcyrillic
0480 Koppacyrillic
0481 koppacyrillic
0483 titlocyrilliccmb
0484 palatalizationcyrilliccmb
0485 dasiapneumatacyrilliccmb
0486 psilipneumatacyrilliccmb
0490 afii10050 Geupturn Ghe.up Gheupturncyrillic
0491 afii10098 geupturn ghe.up gheupturncyrillic
0492 Gebar Ghestrokecyrillic
0493 gebar ghestrokecyrillic
0494 Gehook Ghemiddlehookcyrillic
0495 gehook ghemiddlehookcyrillic
0496 Zhedescendercyrillic Zhertdes
0497 zhedescendercyrillic zhertdes
0498 Zecedilla Zedescendercyrillic
0499 zecedilla zedescendercyrillic
049A Kadescendercyrillic Kartdes
049B kadescendercyrillic kartdes
049C Kavertbar Kaverticalstrokecyrillic
049D kavertbar kaverticalstrokecyrillic
049E Kabar Kastrokecyrillic
049F kabar kastrokecyrillic
04A0 GeKarev Kabashkircyrillic
04A1 gekarev kabashkircyrillic
04A2 Endescendercyrillic Enrtdes
04A3 endescendercyrillic enrtdes
04A4 EnGe Enghecyrillic
04A5 enge enghecyrillic
04A6 Pehook Pemiddlehookcyrillic
04A7 pehook pemiddlehookcyrillic
04A8 Haabkhasiancyrillic Ohook
04A9 haabkhasiancyrillic ohook
04AA Escedilla Esdescendercyrillic
04AB escedilla esdescendercyrillic
04AC Tedescendercyrillic Tertdes
04AD tedescendercyrillic tertdes
04AE Ustraightcyrillic Ustrt
04AF ustraightcyrillic ustrt
04B0 Ustraightstrokecyrillic Ustrtbar
04B1 ustraightstrokecyrillic ustrtbar
04B2 Hadescendercyrillic Khartdes
04B3 hadescendercyrillic khartdes
04B4 TeTse Tetsecyrillic
04B5 tetse tetsecyrillic
04B6 Chedescendercyrillic Chertdes
04B7 chedescendercyrillic chertdes
04B8 Chevertbar Cheverticalstrokecyrillic
04B9 chevertbar cheverticalstrokecyrillic
04BA Hcyril Shhacyrillic
04BB hcyril shhacyrillic
04BC Cheabkhasiancyrillic Iehook
04BD cheabkhasiancyrillic iehook
04BE Chedescenderabkhasiancyrillic Iehookogonek
04BF chedescenderabkhasiancyrillic iehookogonek
04C0 afii10055 Icyril1 Icyrillic palochkacyrillic
04C3 Kahook Kahookcyrillic
04C4 kahook kahookcyrillic
04C7 Enhook Enhookcyrillic
04C8 enhook enhookcyrillic
04CB Chekhakassiancyrillic Cheleftdes
04CC chekhakassiancyrillic cheleftdes
04D4 Aiecyrillic
04D5 aiecyrillic
04D8 Schwacyrillic
04D9 afii10846 schwacyrillic
04E0 Dzeabkhasiancyrillic
04E1 dzeabkhasiancyrillic
04E8 Obarredcyrillic
04E9 obarredcyrillic
0510 Cyrrevze
0511 cyrrevze
051A Cyrq
051B cyrq
051C Cyrw
051D cyrw
0531 Aybarmenian
0532 Benarmenian
0533 Gimarmenian
0534 Daarmenian
0535 Echarmenian
0536 Zaarmenian
0537 Eharmenian
0538 Etarmenian
0539 Toarmenian
053A Zhearmenian
053B Iniarmenian
053C Liwnarmenian
053D Xeharmenian
053E Caarmenian
053F Kenarmenian
0540 Hoarmenian
0541 Jaarmenian
0542 Ghadarmenian
0543 Cheharmenian
0544 Menarmenian
0545 Yiarmenian
0546 Nowarmenian
0547 Shaarmenian
0548 Voarmenian
0549 Chaarmenian
054A Peharmenian
054B Jheharmenian
054C Raarmenian
054D Seharmenian
054E Vewarmenian
054F Tiwnarmenian
0550 Reharmenian
0551 Coarmenian
0552 Yiwnarmenian
0553 Piwrarmenian
0554 Keharmenian
0555 Oharmenian
0556 Feharmenian
055A apostrophearmenian
055B emphasismarkarmenian
055C exclamarmenian
055D commaarmenian
055E questionarmenian
0561 aybarmenian
0562 benarmenian
0563 gimarmenian
0564 daarmenian
0565 echarmenian
0566 zaarmenian
0567 eharmenian
0568 etarmenian
0569 toarmenian
056A zhearmenian
056B iniarmenian
056C liwnarmenian
056D xeharmenian
056E caarmenian
056F kenarmenian
0570 hoarmenian
0571 jaarmenian
0572 ghadarmenian
0573 cheharmenian
0574 menarmenian
0575 yiarmenian
0576 nowarmenian
0577 shaarmenian
0578 voarmenian
0579 chaarmenian
057A peharmenian
057B jheharmenian
057C raarmenian
057D seharmenian
057E vewarmenian
057F tiwnarmenian
0580 reharmenian
0581 coarmenian
0582 yiwnarmenian
0583 piwrarmenian
0584 keharmenian
0585 oharmenian
0586 feharmenian
0587 echyiwnarmenian
0589 periodarmenian
060C afii57388 commaarabic
061B afii57403 semicolonarabic
061F afii57407 questionarabic
0621 afii57409 hamzaarabic hamzadammaarabic hamzadammatanarabic hamzafathaarabic hamzafathatanarabic hamzalowarabic hamzalowkasraarabic hamzalowkasratanarabic hamzasukunarabic
0622 afii57410 alefmaddaabovearabic
0623 afii57411 alefhamzaabovearabic
0624 afii57412 wawhamzaabovearabic
0625 afii57413 alefhamzabelowarabic
0626 afii57414 yehhamzaabovearabic
0627 afii57415 alefarabic
0628 afii57416 beharabic
0629 afii57417 tehmarbutaarabic
062A afii57418 teharabic
062B afii57419 theharabic
062C afii57420 jeemarabic
062D afii57421 haharabic
062E afii57422 khaharabic
062F afii57423 dalarabic
0630 afii57424 thalarabic
0631 afii57425 reharabic rehyehaleflamarabic
0632 afii57426 zainarabic
0633 afii57427 seenarabic
0634 afii57428 sheenarabic
0635 afii57429 sadarabic
0636 afii57430 dadarabic
0637 afii57431 taharabic
0638 afii57432 zaharabic
0639 afii57433 ainarabic
063A afii57434 ghainarabic
0640 afii57440 kashidaautoarabic kashidaautonosidebearingarabic tatweelarabic
0641 afii57441 feharabic
0642 afii57442 qafarabic
0643 afii57443 kafarabic
0644 afii57444 lamarabic
0645 afii57445 meemarabic
0646 afii57446 noonarabic
0647 afii57470 heharabic
0648 afii57448 wawarabic
0649 afii57449 alefmaksuraarabic
064A afii57450 yeharabic
064B afii57451 fathatanarabic
064C afii57452 dammatanaltonearabic dammatanarabic
064D afii57453 kasratanarabic
064E afii57454 fathaarabic fathalowarabic
064F afii57455 dammaarabic dammalowarabic
0650 afii57456 kasraarabic
0651 afii57457 shaddaarabic shaddafathatanarabic
0652 afii57458 sukunarabic
066A afii57381 percentarabic
066B decimalseparatorarabic decimalseparatorpersian
066C thousandsseparatorarabic thousandsseparatorpersian
066D afii63167 asteriskaltonearabic asteriskarabic
067E afii57506 peharabic
0686 afii57507 tcheharabic
0698 afii57508 jeharabic
06AF afii57509 gafarabic
06F0 zeropersian
06F1 onepersian
06F2 twopersian
06F3 threepersian
06F4 fourpersian
06F5 fivepersian
06F6 sixpersian
06F7 sevenpersian
06F8 eightpersian
06F9 ninepersian
0E3F bahtthai
1EA0 Adotbelow
1EA1 adotbelow
1EA2 Ahookabove
1EA3 ahookabove
1EA4 Acircumflexacute
1EA5 acircumflexacute
1EA6 Acircumflexgrave
1EA7 acircumflexgrave
1EA8 Acircumflexhookabove
1EA9 acircumflexhookabove
1EAA Acircumflextilde
1EAB acircumflextilde
1EAC Acircumflexdotbelow
1EAD acircumflexdotbelow
1EAE Abreveacute
1EAF abreveacute
1EB0 Abrevegrave
1EB1 abrevegrave
1EB2 Abrevehookabove
1EB3 abrevehookabove
1EB4 Abrevetilde
1EB5 abrevetilde
1EB6 Abrevedotbelow
1EB7 abrevedotbelow
1EB8 Edotbelow
1EB9 edotbelow
1EBA Ehookabove
1EBB ehookabove
1EBC Etilde
1EBD etilde
1EBE Ecircumflexacute
1EBF ecircumflexacute
1EC0 Ecircumflexgrave
1EC1 ecircumflexgrave
1EC2 Ecircumflexhookabove
1EC3 ecircumflexhookabove
1EC4 Ecircumflextilde
1EC5 ecircumflextilde
1EC6 Ecircumflexdotbelow
1EC7 ecircumflexdotbelow
1EC8 Ihookabove
1EC9 ihookabove
1ECA Idotbelow
1ECB idotbelow
1ECC Odotbelow
1ECD odotbelow
1ECE Ohookabove
1ECF ohookabove
1ED0 Ocircumflexacute
1ED1 ocircumflexacute
1ED2 Ocircumflexgrave
1ED3 ocircumflexgrave
1ED4 Ocircumflexhookabove
1ED5 ocircumflexhookabove
1ED6 Ocircumflextilde
1ED7 ocircumflextilde
1ED8 Ocircumflexdotbelow
1ED9 ocircumflexdotbelow
1EDA Ohornacute
1EDB ohornacute
1EDC Ohorngrave
1EDD ohorngrave
1EDE Ohornhookabove
1EDF ohornhookabove
1EE0 Ohorntilde
1EE1 ohorntilde
1EE2 Ohorndotbelow
1EE3 ohorndotbelow
1EE4 Udotbelow
1EE5 udotbelow
1EE6 Uhookabove
1EE7 uhookabove
1EE8 Uhornacute
1EE9 uhornacute
1EEA Uhorngrave
1EEB uhorngrave
1EEC Uhornhookabove
1EED uhornhookabove
1EEE Uhorntilde
1EEF uhorntilde
1EF0 Uhorndotbelow
1EF1 uhorndotbelow
1EF2 Ygrave
1EF3 ygrave
1EF4 Ydotbelow
1EF5 ydotbelow
1EF6 Yhookabove
1EF7 yhookabove
1EF8 Ytilde
1EF9 ytilde
1F00 alphalenis
1F01 alphaasper
1F02 alphalenisgrave
1F03 alphaaspergrave
1F04 alphalenisacute
1F05 alphaasperacute
1F06 alphaleniscircumflex alphalenistilde
1F07 alphaaspercircumflex alphaaspertilde
1F10 epsilonlenis
1F11 epsilonasper
1F12 epsilonlenisgrave
1F13 epsilonaspergrave
1F14 epsilonlenisacute
1F15 epsilonasperacute
1F20 etalenis
1F21 etaasper
1F22 etalenisgrave
1F23 etaaspergrave
1F24 etalenisacute
1F25 etaasperacute
1F26 etaleniscircumflex etalenistilde
1F27 etaaspercircumflex etaaspertilde
1F30 iotalenis
1F31 iotaasper
1F32 iotalenisgrave
1F33 iotaaspergrave
1F34 iotalenisacute
1F35 iotaasperacute
1F36 iotaleniscircumflex iotalenistilde
1F37 iotaaspercircumflex iotaaspertilde
1F40 omicronlenis
1F41 omicronasper
1F42 omicronlenisgrave
1F43 omicronaspergrave
1F44 omicronlenisacute
1F45 omicronasperacute
1F50 upsilonlenis
1F51 upsilonasper
1F52 upsilonlenisgrave
1F53 upsilonaspergrave
1F54 upsilonlenisacute
1F55 upsilonasperacute
1F56 upsilonleniscircumflex upsilonlenistilde
1F57 upsilonaspercircumflex upsilonaspertilde
1F60 omegalenis
1F61 omegaasper
1F62 omegalenisgrave
1F63 omegaaspergrave
1F64 omegalenisacute
1F65 omegaasperacute
1F66 omegaleniscircumflex omegalenistilde
1F67 omegaaspercircumflex omegaaspertilde
1F70 alphagrave
1F72 epsilongrave
1F73 epsilonacute
1F74 etagrave
1F75 etaacute
1F76 iotagrave
1F77 iotaacute
1F78 omicrongrave
1F79 omicronacute
1F7A upsilongrave
1F7B upsilonacute
1F7C omegagrave
1F7D omegaacute
1F80 alphaiotasublenis
1F81 alphaiotasubasper
1F82 alphaiotasublenisgrave
1F83 alphaiotasubaspergrave
1F84 alphaiotasublenisacute
1F85 alphaiotasubasperacute
1F86 alphaiotasubleniscircumflex alphaiotasublenistilde
1F87 alphaiotasubaspercircumflex alphaiotasubaspertilde
1F90 etaiotasublenis
1F91 etaiotasubasper
1F92 etaiotasublenisgrave
1F93 etaiotasubaspergrave
1F94 etaiotasublenisacute
1F95 etaiotasubasperacute
1F96 etaiotasubleniscircumflex etaiotasublenistilde
1F97 etaiotasubaspercircumflex etaiotasubaspertilde
1FA0 omegaiotasublenis
1FA1 omegaiotasubasper
1FA2 omegaiotasublenisgrave
1FA3 omegaiotasubaspergrave
1FA4 omegaiotasublenisacute
1FA5 omegaiotasubasperacute
1FA6 omegaiotasubleniscircumflex omegaiotasublenistilde
1FA7 omegaiotasubaspercircumflex omegaiotasubaspertilde
1FB2 alphaiotasubgrave
1FB3 alphaiotasub
1FB4 alphaiotasubacute
1FB6 alphacircumflex alphatilde
1FB7 alphaiotasubcircumflex alphaiotasubtilde
1FBC Alphaiotasub
1FBD koronis lenis
1FBE iotasubscript prosgegrammeni
1FBF psili
1FC0 perispomeni
1FC1 dialytika_perispomeni dieresiscircumflex dieresistilde
1FC2 etaiotasubgrave
1FC3 etaiotasub
1FC4 etaiotasubacute
1FC6 etacircumflex etatilde
1FC7 etaiotasubcircumflex etaiotasubtilde
1FCC Etaiotasub
1FCD lenisgrave psili_varia
1FCE lenisacute psili_oxia
1FCF leniscircumflex lenistilde psili_perispomeni
1FD2 iotadieresisgrave
1FD3 iotadieresisacute
1FD6 iotacircumflex iotatilde
1FD7 iotadieresiscircumflex iotadieresistilde
1FDD aspergrave dasia_varia
1FDE asperacute dasia_oxia
1FDF aspercircumflex aspertilde dasia_perispomeni
1FE2 upsilondieresisgrave
1FE3 upsilondieresisacute
1FE4 rholenis
1FE5 rhoasper
1FE6 upsiloncircumflex upsilontilde
1FE7 upsilondieresiscircumflex upsilondieresistilde
1FED dialytikagrave dialytika_varia
1FEE dialytikaacute dialytika_oxia
1FEF varia
1FF2 omegaiotasubgrave
1FF3 omegaiotasub
1FF4 omegaiotasubacute
1FF6 omegacircumflex omegatilde
1FF7 omegaiotasubcircumflex omegaiotasubtilde
1FFC Omegaiotasub
1FFE asper dasia
200C afii61664 zeronojoin zerowidthnonjoiner
2013 endash
2014 DD070 emdash monospacedash
2016 dashdbl dblverticalbar
2017 dbllowline underscoredbl
2018 quoteleft
2019 quoteright
201A quotesinglbase
201C quotedblleft
201D quotedblright
201E quotedblbase
2020 dagger
2021 daggerdbl
2022 bullet
2026 ellipsis
2030 perthousand
2031 pertenthousand
2036 primedblrev
2039 guilsinglleft
203A guilsinglright
203B referencemark refmark
203C exclamdbl
203D interrobang
207F n.superior nsuperior
2080 zero.inferior zeroinferior
20A1 coloncurrency colonmonetary colonsign
20A4 afii08941 lira
20A6 naira
20A7 peseta pesetas Pts
20A9 won
20AB dong
20AC euro Euro
2103 centigrade degreecentigrade
2116 afii61352 numero
2117 recordright
211E prescription Rx
2120 servicemark
2122 trademark
2126 ohm Ohm Omega Omega.math
2127 mho
212E estimated
2190 arrowleft shortleftarrow
2191 arrowup shortuparrow
2192 arrowright shortrightarrow
2193 arrowdown shortdownarrow
2194 arrowboth arrowlongboth
2195 arrowlongbothv arrowupdn SM760000
21A8 arrowbothvbase arrowupdnbse arrowupdownbase SM770000 updownarrowbar
2206 Delta Delta.math increment
220F product
2211 summation
2219 bulletmath bulletoperator periodcentered SP320000
221A radical
221E infinity
221F orthogonal rightangle
2229 intersection
2248 almostequal approxequal
2260 notequal
2261 equivalence
2264 lessequal
2265 greaterequal
226A lessmuch muchless
226B greatermuch muchgreater
22C5 dotmath SD630000
2302 house SM790000
2310 invnot logicalnotreversed revlogicalnot SM680000
2320 integraltop integraltp SS260000
2321 integralbottom integralbt SS270000
2329 angleleft
232A angleright
2422 blankb
2423 blank spaceopenbox
2500 lthorizform SF100000
2502 ltvertform SF110000
250C ltdnrtform SF010000
2510 ltdnleftform SF030000
2514 ltuprtform SF020000
2518 ltupleftform SF040000
251C ltvertrightform SF080000
2524 ltvertleftform SF090000
252C ltdnhorizform SF060000
2534 ltuphorizform SF070000
253C ltverthorizform SF050000
2550 horizdblbar SF430000
2551 SF240000 vertdblbar
2552 dnrtdblform SF510000
2553 dndblrtform SF520000
2554 dbldnrtform SF390000
2555 dnleftdblform SF220000
2556 dndblleftform SF210000
2557 dbldnleftform SF250000
2558 SF500000 uprtdblform
2559 SF490000 updblrtform
255A dbluprtform SF380000
255B SF280000 upleftdblform
255C SF270000 updblleftform
255D dblupleftform SF260000
255E SF360000 vertrtdblform
255F SF370000 vertdblrtform
2560 dblvertrtform SF420000
2561 SF190000 vertleftdblform
2562 SF200000 vertdblleftform
2563 dblvertleftform SF230000
2564 dnhorizdblform SF470000
2565 dndblhorizform SF480000
2566 dbldnhorizform SF410000
2567 SF450000 uphorizdblform
2568 SF460000 updblhorizform
2569 dbluphorizform SF400000
256A SF540000 verthorizdblform
256B SF530000 vertdblhorizform
256C dblverthorizform SF440000
2580 SF600000 upblock
2584 dnblock SF570000
2588 block SF610000 Tile
258C HalfTile lfblock SF580000
2590 rtblock SF590000
2591 ltshade SF140000 shadelight
2592 SF150000 shade shademedium
2593 dkshade SF160000 shadedark
25A0 blacksquare filledbox
25AC blackrectangle filledrect
25B2 blackuppointingtriangle SM600000 triagup
25BA blackrightpointingpointer triagrt
25BC blackdownpointingtriangle SV040000 triagdn
25C4 blackleftpointingpointer triaglf
25CB circle SM750000 whitecircle
25D8 bulletinverse invbullet SM570001
25D9 invcircle SM750002 whitecircleinverse
25E6 openbullet whitebullet
25EF largecircle
2605 blackstar DD130 StarDingbat1
263A smileface SS000000 whitesmilingface
263B blacksmilingface invsmileface SS010000
263C compass SM690000 sun
2640 female venus Venus
2642 male mars Mars
2660 spade spadesuitblack
2663 club clubsuitblack
2665 heart heartsuitblack
2666 diamond
266A musicalnote
266B eighthnotebeamed musicalnotedbl
27E8 mathlangle
27E9 mathrangle
3008 anglebracketleft
3009 anglebracketright
300A dblanglebracketleft
300B dblanglebracketright
301D quotedblprimereversed
A64A MONOUK
A64B monouk
A656 IAZ
A657 iaz
E053 Germandbls SS
E054 Cyrcherv
F6D4 breve.cyr cyrbreve cyrbreve
F6D5 circumflex.cyr cyrflex
F6D6 dblgrave space_uni030F
FB00 f_f ff
FB01 f_i fi
FB02 f_l fl
FB03 f_f_i ffi
FB04 f_f_l ffl
FB57 pehfinalarabic
FB58 pehinitialarabic
FB59 pehmedialarabic
FB7B tchehfinalarabic
FB7C tchehinitialarabic tchehmeeminitialarabic
FB7D tchehmedialarabic
FB8B jehfinalarabic
FB93 gaffinalarabic
FB94 gafinitialarabic
FB95 gafmedialarabic
FC5E shaddadammatanarabic
FC5F shaddakasratanarabic
FC60 shaddafathaarabic
FC61 shaddadammaarabic
FC62 shaddakasraarabic
FD3E parenleftaltonearabic
FDF2 lamlamhehisolatedarabic
FDFA sallallahoualayhewasallamarabic
FE82 alefmaddaabovefinalarabic
FE84 alefhamzaabovefinalarabic
FE86 wawhamzaabovefinalarabic
FE88 alefhamzabelowfinalarabic
FE8A yehhamzaabovefinalarabic
FE8B yehhamzaaboveinitialarabic
FE8C yehhamzaabovemedialarabic
FE8E aleffinalarabic
FE90 behfinalarabic
FE91 behinitialarabic
FE92 behmedialarabic
FE94 tehmarbutafinalarabic
FE96 tehfinalarabic
FE97 tehinitialarabic
FE98 tehmedialarabic
FE9A thehfinalarabic
FE9B thehinitialarabic
FE9C thehmedialarabic
FE9E jeemfinalarabic
FE9F jeeminitialarabic
FEA0 jeemmedialarabic
FEA2 hahfinalarabic
FEA3 hahinitialarabic
FEA4 hahmedialarabic
FEA6 khahfinalarabic
FEA7 khahinitialarabic
FEA8 khahmedialarabic
FEAA dalfinalarabic
FEAC thalfinalarabic
FEAE rehfinalarabic
FEB0 zainfinalarabic
FEB3 seeninitialarabic
FEB4 seenmedialarabic
FEB6 sheenfinalarabic
FEB7 sheeninitialarabic
FEB8 sheenmedialarabic
FEBA sadfinalarabic
FEBB sadinitialarabic
FEBC sadmedialarabic
FEBE dadfinalarabic
FEBF dadinitialarabic
FEC0 dadmedialarabic
FEC2 tahfinalarabic
FEC3 tahinitialarabic
FEC4 tahmedialarabic
FEC6 zahfinalarabic
FEC7 zahinitialarabic
FECA ainfinalarabic
FECB aininitialarabic
FECC ainmedialarabic
FECE ghainfinalarabic
FECF ghaininitialarabic
FED0 ghainmedialarabic
FED2 fehfinalarabic
FED3 fehinitialarabic
FED4 fehmedialarabic
FED6 qaffinalarabic
FED7 qafinitialarabic
FED8 qafmedialarabic
FEDA kaffinalarabic
FEDB kafinitialarabic
FEDC kafmedialarabic
FEDE lamfinalarabic
FEDF laminitialarabic lammeemjeeminitialarabic lammeemkhahinitialarabic
FEE0 lammedialarabic
FEE2 meemfinalarabic
FEE3 meeminitialarabic
FEE4 meemmedialarabic
FEE6 noonfinalarabic
FEE7 noonhehinitialarabic nooninitialarabic
FEE8 noonmedialarabic
FEEA hehfinalalttwoarabic hehfinalarabic
FEEB hehinitialarabic
FEEC hehmedialarabic
FEEE wawfinalarabic
FEF0 alefmaksurafinalarabic
FEF2 yehfinalarabic
FEF3 alefmaksurainitialarabic yehinitialarabic
FEF4 alefmaksuramedialarabic yehmedialarabic
FEF5 lamalefmaddaaboveisolatedarabic
FEF6 lamalefmaddaabovefinalarabic
FEF7 lamalefhamzaaboveisolatedarabic
FEF8 lamalefhamzaabovefinalarabic
FEF9 lamalefhamzabelowisolatedarabic
FEFA lamalefhamzabelowfinalarabic
FEFB lamalefisolatedarabic
FEFC lamaleffinalarabic
)";

// One line of EncodedCharacterRows after parsing. The names are owned strings, since the stream
// they are read from is gone once parsing ends; tests convert the list's views to strings to
// compare them.
struct EncodedCharacter {
  CodePoint code;
  // The order matters and repeats are kept: the line for F6D4 gives "breve.cyr", "cyrbreve",
  // "cyrbreve", matching the two rows of that name.
  std::vector<std::string> names;
};

// The text is parsed on the first call and kept in a local static, so the reference stays valid
// for later calls and the tests that use it share one copy.
const std::vector<EncodedCharacter>& encoded_characters() {
  static const std::vector<EncodedCharacter> parsed = [] {
    std::vector<EncodedCharacter> result;
    // Braces are used because the same line with round brackets would be read as the declaration
    // of a function with a parameter called EncodedCharacterRows.
    std::istringstream lines{std::string(EncodedCharacterRows)};
    for (std::string line; std::getline(lines, line);) {
      // The raw string begins with a line break right after its opening bracket, so the first line
      // read is empty. Without this skip, hex_value would get an empty string and std::stoi would
      // throw.
      if (line.empty()) continue;
      std::istringstream fields(line);
      std::string code;
      fields >> code;
      // The first field is the code point and whatever follows is a name: "000C controlFF
      // nonmarkingreturn" gives code 12 and two names. Splitting at white space is enough because
      // no glyph name contains any.
      EncodedCharacter entry{hex_value(code), {}};
      for (std::string name; fields >> name;) entry.names.push_back(name);
      result.push_back(std::move(entry));
    }
    return result;
  }();
  return parsed;
}

// The 24 names that stand in two rows, with their code points in row order.
struct TwoRowName {
  // Compared with regard to case, so "Scedilla" and "scedilla" need an entry each.
  std::string_view name;
  // The code of the earlier row, which is also what first_code must return. It is never greater
  // than second.
  CodePoint first;
  // The code of the later row. It equals first for "cyrbreve" and "vavholamhebrew", whose two rows
  // carry the same code point.
  CodePoint second;
};

// Several tests depend on this table being complete and free of repeats: its names must equal the
// set found by scanning the list, and its size is the difference between the number of rows and
// the number of distinct names. A name that gains a second row needs an entry here.
constexpr TwoRowName TwoRowNames[] = {
    {"space", 0x0020, 0x00A0},         {"hyphen", 0x002D, 0x00AD},       {"macron", 0x00AF, 0x02C9},
    {"mu", 0x00B5, 0x03BC},            {"periodcentered", 0x00B7, 0x2219}, {"Scedilla", 0x015E, 0xF6C1},
    {"scedilla", 0x015F, 0xF6C2},      {"Tcommaaccent", 0x0162, 0x021A}, {"tcommaaccent", 0x0163, 0x021B},
    {"dotlessj", 0x0237, 0xF6BE},      {"Delta", 0x0394, 0x2206},        {"Omega", 0x03A9, 0x2126},
    {"pi1", 0x03C0, 0x03D6},           {"stigma", 0x03DA, 0x03DB},       {"digamma", 0x03DD, 0xEFD5},
    {"koppa", 0x03DE, 0x03DF},         {"sampi", 0x03E0, 0x03E1},        {"afii10055", 0x0406, 0x04C0},
    {"Icyrillic", 0x0406, 0x04C0},     {"fraction", 0x2044, 0x2215},     {"difference", 0x223C, 0x224F},
    {"fork", 0x22D4, 0x2442},          {"cyrbreve", 0xF6D4, 0xF6D4},     {"vavholamhebrew", 0xFB4B, 0xFB4B},
};

// ---------------------------------------------------------------------------
// Names that stand in two rows

TEST(GlyphList, TwoRowNamesListBothCodesInRowOrder) {
  const CodesByName index;
  for (const auto& entry : TwoRowNames) {
    SCOPED_TRACE(std::string(entry.name));
    // Comparing vectors checks number and order together: {0x00B5, 0x03BC} for "mu" passes, while
    // the reverse order or a third row fails.
    EXPECT_EQ(index.codes(entry.name), (std::vector<CodePoint>{entry.first, entry.second}));
    // first_code returns an optional, and an empty one is unequal to any value, so a name that is
    // absent fails here as an ordinary mismatch.
    EXPECT_EQ(index.first_code(entry.name), entry.first);
  }
}

// Works from the list towards the table, the opposite direction of the test before it. Comparing
// whole sets reports a repeated name missing from the table as well as an entry whose name is not
// repeated.
TEST(GlyphList, NoOtherNameStandsInMoreThanOneRow) {
  std::set<std::string_view> expected;
  for (const auto& entry : TwoRowNames) expected.insert(entry.name);
  std::set<std::string_view> repeated;
  // The temporary map lives until the loop is over. The views put into repeated point to the row
  // names and not into the map, so they can be compared after it is gone.
  for (const auto& [name, codes] : codes_of_every_name())
    if (codes.size() > 1) repeated.insert(name);
  EXPECT_EQ(repeated, expected);
  // Each name in the table takes two rows but makes one key, so the index has one key fewer than
  // rows for each entry, 24 in all. A name with three rows would put this count out by one more.
  EXPECT_EQ(CodesByName().key_count(), glyph_list().size() - std::size(TwoRowNames));
}

// Compares CodesByName with a plain scan of the list, for every name and not just chosen ones.
TEST(GlyphList, IndexKeepsTheRowsOfEveryName) {
  const CodesByName index;
  const auto every_name = codes_of_every_name();
  // The loop below visits only names that the list holds, so a key the index had in excess would
  // show up only in this count.
  EXPECT_EQ(index.key_count(), every_name.size());
  for (const auto& [name, codes] : every_name) {
    // ASSERT ends the test at the first difference; with thousands of names, a general error in
    // the index would otherwise flood the output.
    ASSERT_EQ(index.codes(name), codes) << name;
    // front() needs no check for emptiness, because codes_of_every_name creates an entry only
    // while adding a code to it.
    ASSERT_EQ(index.first_code(name), codes.front()) << name;
  }
}

// ---------------------------------------------------------------------------
// Resolution

TEST(GlyphList, NamesResolveToTheirFirstRow) {
  struct Case {
    std::string_view name;
    CodePoint code;
  };
  // A sample across the name families, with literal expected values that do not come from the
  // list. Pairs such as "Germandbls" and "SS", both 0xE053, show that several names may lead to
  // one code point, and "MONOUK" and "monouk" that case can separate two.
  constexpr Case cases[] = {
      // Names that also stand at a higher code point.
      {"space", 0x0020}, {"hyphen", 0x002D}, {"mu", 0x00B5}, {"Omega", 0x03A9}, {"Delta", 0x0394},
      {"fraction", 0x2044}, {"Tcommaaccent", 0x0162}, {"tcommaaccent", 0x0163},
      // Case-sensitive pairs.
      {"Euro", 0x20AC}, {"euro", 0x20AC}, {"Ohm", 0x2126}, {"ohm", 0x2126},
      // Rows named by example.
      {".null", 0x0000}, {"hyphen-minus", 0x002D}, {"controlDC1", 0x0011}, {"two.superior", 0x00B2},
      {"I.ukran", 0x0406}, {"afii10017", 0x0410}, {"afii57664", 0x05D0}, {"afii57929", 0x02BC},
      {"afii301", 0x200D}, {"afii1016", 0x0459}, {"dalethatafpatah", 0x05D3}, {"psili_varia", 0x1FCD},
      {"SF100000", 0x2500}, {"SF110000", 0x2502}, {"twentyhangzhou", 0x5344}, {"MONOUK", 0xA64A},
      {"monouk", 0xA64B}, {"IAZ", 0xA656}, {"iaz", 0xA657}, {"Germandbls", 0xE053}, {"SS", 0xE053},
      {"Cyrcherv", 0xE054}, {"uni219D0338", 0xE21B}, {"uni2192.short", 0xE232}, {"uni222AFE00", 0xE274},
      {"uni2A15.lgdisplay", 0xE376}, {"u1D6FB.narrow", 0xEDF6}, {"uni002820090029", 0xEDF7},
      {"stixEE00", 0xEE00}, {"stixEEDB", 0xEEDB}, {"alpha.sc", 0xF500}, {"Alphasmall", 0xF500},
      {"alphaiota.sc", 0xF51B}, {"zero.taboldstyle", 0xF643}, {"Abreve.small", 0xF66D},
      {"j.dotless", 0xF6BE}, {"afii10068.ital", 0xF6C4}, {"breve.cyr", 0xF6D4}, {"cyrbreve", 0xF6D4},
      {"circumflex.cyr", 0xF6D5}, {"cyrflex", 0xF6D5}, {"dblgrave", 0xF6D6}, {"space_uni030F", 0xF6D6},
      {"register.serif", 0xF6DA}, {"uni2014.alt", 0xF6DE}, {"a.sc", 0xF761}, {"Asmall", 0xF761},
      {"f_i", 0xFB01}, {"f_f_l", 0xFB04}, {"longs_t", 0xFB05}, {"afii57669_afii57806", 0xFB4B},
  };
  const CodesByName index;
  for (const auto& c : cases) EXPECT_EQ(index.first_code(c.name), c.code) << c.name;
}

// A font's glyph name resolves by its hexadecimal form first: that order is
// the same as the list's first only while no listed name has such a form.
TEST(GlyphList, NoListedNameHasAHexadecimalForm) {
  // A listed name like "U0041" would be read as its number before the list was consulted, whatever
  // its row said. This check asks hexadecimal_form_code itself; NoNameHasAHexadecimalForm repeats
  // it with the rule written out in this test file.
  for (const auto& row : glyph_list()) EXPECT_FALSE(hexadecimal_form_code(row.name).has_value()) << row.name;
}

// Only presence is asked for here, not the code point. The names cover several spellings, with
// plain letters, digits at the end and capitals followed by digits.
TEST(GlyphList, NamedFamilyExamplesAreKeys) {
  const CodesByName index;
  for (std::string_view name : {"controlSTX", "alefhebrew", "kokaithai", "arrowleft", "mu1", "sheva115", "DD070",
                                "SM760000", "H22073", "vavdagesh65", "afii299", "afii300"})
    EXPECT_TRUE(index.contains(name)) << name;
}

TEST(GlyphList, NamesThatAreNoKeys) {
  const CodesByName index;
  // "EURO" differs only in case from the keys "Euro" and "euro". "uni0041", "U0041" and "u020AC"
  // show that the index does not interpret hexadecimal forms, and "Acyrillic.sc" that it does not
  // drop a suffix to find "Acyrillic".
  for (std::string_view name : {"EURO", "OHM", "uni0041", "U0041", "u020AC", "uni021A", "", "Acyrillic.sc"}) {
    // The three ways to ask must agree on a miss: contains is false, first_code is an empty
    // optional and codes is empty. None of them may fail on the empty name.
    EXPECT_FALSE(index.contains(name)) << '"' << name << '"';
    EXPECT_FALSE(index.first_code(name).has_value()) << '"' << name << '"';
    EXPECT_TRUE(index.codes(name).empty()) << '"' << name << '"';
  }
}

// The index must not fold equal codes into one. The two rows do not stand together in the list:
// RowsAscendByCodePointWithTwoExceptions finds the second one between the rows of 0xFB4B and
// 0xFB4C.
TEST(GlyphList, CyrbreveListsTheSameCodePointTwice) {
  EXPECT_EQ(CodesByName().codes("cyrbreve"), (std::vector<CodePoint>{0xF6D4, 0xF6D4}));
}

// ---------------------------------------------------------------------------
// The rows of the encoded characters

TEST(GlyphList, EncodedCharactersCarryExactlyTheirRows) {
  // Groups the names by code point in list order. The second "cyrbreve" row stands far from the
  // first but still joins the group of 0xF6D4, as its last name.
  std::map<CodePoint, std::vector<std::string_view>> names_by_code;
  for (const auto& row : glyph_list()) names_by_code[row.code].push_back(row.name);
  // Guards the parsed text itself. The loop below checks just the entries it is given, so a line
  // lost from EncodedCharacterRows would otherwise go unnoticed.
  ASSERT_EQ(encoded_characters().size(), 1242u);
  for (const auto& entry : encoded_characters()) {
    const auto found = names_by_code.find(entry.code);
    // Must be an ASSERT, since the next line reads through found and end() may not be
    // dereferenced.
    ASSERT_NE(found, names_by_code.end()) << hex(entry.code);
    // An exact match of the sequence, so an additional name, a missing one or two names in the
    // other order fails. The views are turned into strings to have the type of entry.names.
    EXPECT_EQ(std::vector<std::string>(found->second.begin(), found->second.end()), entry.names) << hex(entry.code);
  }
}

// The index returns the code of the first row. That is also the lowest code point of the name only
// because rows ascend and neither row out of place lowers a name's first code, so this test ties
// the two statements together.
TEST(GlyphList, EncodedCharacterNamesResolveToTheirLowestCodePoint) {
  std::map<std::string, CodePoint> lowest;
  // Keeps the minimum whatever the order of calls. emplace leaves an existing entry alone and
  // reports added as false; then the smaller code wins: "mu" is noted with 0x00B5, and 0x03BC
  // later changes nothing.
  auto note = [&lowest](const std::string& name, CodePoint code) {
    auto [it, added] = lowest.emplace(name, code);
    if (!added) it->second = std::min(it->second, code);
  };
  for (const auto& entry : encoded_characters())
    for (const auto& name : entry.names) note(name, entry.code);
  // Some lower rows are not among the encoded characters. "koppa" appears there only at 0x03DF,
  // and this loop lowers it to 0x03DE, the code the index returns. Names that are not encoded at
  // all, such as "fork", are simply added to the check.
  for (const auto& entry : TwoRowNames) {
    note(std::string(entry.name), entry.first);
    note(std::string(entry.name), entry.second);
  }
  const CodesByName index;
  for (const auto& [name, code] : lowest) EXPECT_EQ(index.first_code(name), code) << name;
}

// These are the names for which looking up a name from an encoded character's row leads to a
// different character, so code that goes from code point to name and back does not return to its
// start.
TEST(GlyphList, TwelveEncodedNamesResolveBelowWhereTheyAreListed) {
  struct Case {
    std::string_view name;
    // The code point whose row in EncodedCharacterRows carries the name; the index still has it
    // among codes(), only not in first place.
    CodePoint listed;
    // The code of the name's first row in the list, lower than listed in each of these cases.
    CodePoint resolved;
  };
  constexpr Case cases[] = {
      {"Tcommaaccent", 0x021A, 0x0162}, {"tcommaaccent", 0x021B, 0x0163}, {"macron", 0x02C9, 0x00AF},
      {"mu", 0x03BC, 0x00B5},           {"stigma", 0x03DB, 0x03DA},       {"koppa", 0x03DF, 0x03DE},
      {"sampi", 0x03E1, 0x03E0},        {"afii10055", 0x04C0, 0x0406},    {"Icyrillic", 0x04C0, 0x0406},
      {"Omega", 0x2126, 0x03A9},        {"Delta", 0x2206, 0x0394},        {"periodcentered", 0x2219, 0x00B7},
  };
  const CodesByName index;
  for (const auto& c : cases) {
    const auto codes = index.codes(c.name);
    // Shows that the higher row is present in the index and merely comes second. Without this, a
    // list that had lost the row would still pass the check of first_code.
    EXPECT_NE(std::find(codes.begin(), codes.end(), c.listed), codes.end()) << c.name;
    EXPECT_EQ(index.first_code(c.name), c.resolved) << c.name;
  }
  // No other name of the encoded characters above U+00FF resolves elsewhere.
  std::size_t elsewhere = 0;
  // Code points up to 0x00FF are left out because "space" at 0x00A0 and "hyphen" at 0x00AD also
  // resolve lower, to 0x0020 and 0x002D. A name the index did not know would count as elsewhere
  // too, since an empty optional differs from every code.
  for (const auto& entry : encoded_characters())
    if (entry.code > 0xFF)
      for (const auto& name : entry.names)
        if (index.first_code(name) != entry.code) ++elsewhere;
  // Equality with the size of the table proves that the cases above are the full set: one further
  // name resolving elsewhere would make the count 13.
  EXPECT_EQ(elsewhere, std::size(cases));
}

// ---------------------------------------------------------------------------
// Code points

TEST(GlyphList, AbsentCodePointsHaveNoRow) {
  // A set, because each row of the list is looked up in it. The literals here make 29 entries.
  std::set<CodePoint> absent = {0x03D8, 0x03D9, 0x04C5, 0x04C6, 0x04CD, 0x04CE, 0x04F6, 0x04F7, 0x0512,
                                0x0513, 0x058A, 0x06CC, 0x2045, 0x2046, 0x2052, 0x20B1, 0x22C6, 0x23E0,
                                0x2334, 0x2670, 0x27E6, 0x27E7, 0x29DE, 0xA640, 0xA641, 0xA67F, 0xFBFD,
                                0xFBFE, 0xFBFF};
  // Adds six code points, 0x048A to 0x048F; the next loop adds four, which brings the set to 39.
  for (CodePoint c = 0x048A; c <= 0x048F; ++c) absent.insert(c);
  for (CodePoint c = 0x04FC; c <= 0x04FF; ++c) absent.insert(c);
  // A set silently drops repeats, so a literal written twice or one that falls into a loop's range
  // would shorten it. The exact size reveals that before the list is checked.
  ASSERT_EQ(absent.size(), 39u);
  for (const auto& row : glyph_list()) EXPECT_EQ(absent.count(row.code), 0u) << hex(row.code) << ' ' << row.name;
}

// The bounds are literal. 0xFFE6 is also the last code point used in the last entry of Blocks, so
// a row added above it needs both places changed.
TEST(GlyphList, CodePointsLieInTheBasicPlaneOutsideTheC1Controls) {
  for (const auto& row : glyph_list()) {
    // The lower bound has a purpose because CodePoint can hold negative numbers;
    // RowsAscendByCodePointWithTwoExceptions uses -1 as a value that no row has.
    EXPECT_TRUE(row.code >= 0 && row.code <= 0xFFE6) << hex(row.code) << ' ' << row.name;
    EXPECT_FALSE(row.code >= 0x80 && row.code <= 0x9F) << hex(row.code) << ' ' << row.name;
  }
}

// Expected figures for one Unicode block. The block's limits select the rows to count, while
// first_used and last_used say how far the list really fills it.
struct Block {
  std::string_view name;
  CodePoint block_first, block_last;  // the Unicode block
  // code_points counts distinct codes, rows counts names, so rows is never the smaller. Basic
  // Latin has 128 and 133: the five additional rows are one each at 0x000C, 0x0020 and 0x007C and
  // two at 0x002D.
  std::size_t code_points, rows;
  // The lowest and highest code with a row, both inclusive. Code points between them may be
  // without a row; the count in code_points tells how many are filled.
  CodePoint first_used, last_used;
};

// The entries ascend and do not overlap, so a row is counted in one block at most.
// EveryRowLiesInAListedBlock supplies the other half, that no row is outside all of them; a change
// to the list usually means changing counts here.
constexpr Block Blocks[] = {
    {"Basic Latin", 0x0000, 0x007F, 128, 133, 0x0000, 0x007F},
    {"Latin-1 Supplement", 0x0080, 0x00FF, 96, 108, 0x00A0, 0x00FF},
    {"Latin Extended-A", 0x0100, 0x017F, 128, 163, 0x0100, 0x017F},
    {"Latin Extended-B", 0x0180, 0x024F, 153, 210, 0x0180, 0x0237},
    {"IPA Extensions", 0x0250, 0x02AF, 89, 143, 0x0250, 0x02A8},
    {"Spacing Modifier Letters", 0x02B0, 0x02FF, 57, 104, 0x02B0, 0x02E9},
    {"Combining Diacritical Marks", 0x0300, 0x036F, 72, 148, 0x0300, 0x0361},
    {"Greek and Coptic", 0x0370, 0x03FF, 109, 171, 0x0374, 0x03F3},
    {"Cyrillic", 0x0400, 0x04FF, 226, 530, 0x0401, 0x04F9},
    {"Cyrillic Supplement", 0x0500, 0x052F, 6, 6, 0x0510, 0x051D},
    {"Armenian", 0x0530, 0x058F, 85, 85, 0x0531, 0x0589},
    {"Hebrew", 0x0590, 0x05FF, 83, 345, 0x0591, 0x05F5},
    {"Arabic", 0x0600, 0x06FF, 85, 184, 0x060C, 0x06F9},
    {"Devanagari", 0x0900, 0x097F, 104, 104, 0x0901, 0x0970},
    {"Bengali", 0x0980, 0x09FF, 89, 89, 0x0981, 0x09FA},
    {"Gurmukhi", 0x0A00, 0x0A7F, 74, 74, 0x0A02, 0x0A74},
    {"Gujarati", 0x0A80, 0x0AFF, 77, 77, 0x0A81, 0x0AEF},
    {"Thai", 0x0E00, 0x0E7F, 87, 87, 0x0E01, 0x0E5B},
    {"Latin Extended Additional", 0x1E00, 0x1EFF, 246, 246, 0x1E00, 0x1EF9},
    {"Greek Extended", 0x1F00, 0x1FFF, 233, 277, 0x1F00, 0x1FFE},
    {"General Punctuation", 0x2000, 0x206F, 68, 92, 0x2000, 0x2050},
    {"Superscripts and Subscripts", 0x2070, 0x209F, 27, 49, 0x2070, 0x208E},
    {"Currency Symbols", 0x20A0, 0x20CF, 13, 23, 0x20A0, 0x20AC},
    {"Combining Diacritical Marks for Symbols", 0x20D0, 0x20FF, 2, 2, 0x20D0, 0x20D1},
    {"Letterlike Symbols", 0x2100, 0x214F, 55, 69, 0x2100, 0x2138},
    {"Number Forms", 0x2150, 0x218F, 37, 38, 0x2153, 0x217B},
    {"Arrows", 0x2190, 0x21FF, 92, 142, 0x2190, 0x21F9},
    {"Mathematical Operators", 0x2200, 0x22FF, 248, 322, 0x2200, 0x22FC},
    {"Miscellaneous Technical", 0x2300, 0x23FF, 29, 46, 0x2302, 0x237C},
    {"Control Pictures", 0x2400, 0x243F, 36, 37, 0x2400, 0x2424},
    {"Optical Character Recognition", 0x2440, 0x245F, 3, 3, 0x2440, 0x2442},
    {"Enclosed Alphanumerics", 0x2460, 0x24FF, 138, 138, 0x2460, 0x24E9},
    {"Box Drawing", 0x2500, 0x257F, 116, 156, 0x2500, 0x2573},
    {"Block Elements", 0x2580, 0x259F, 22, 52, 0x2580, 0x2595},
    {"Geometric Shapes", 0x25A0, 0x25FF, 80, 133, 0x25A0, 0x25EF},
    {"Miscellaneous Symbols", 0x2600, 0x26FF, 54, 74, 0x2604, 0x266F},
    {"Dingbats", 0x2700, 0x27BF, 13, 13, 0x2713, 0x279E},
    {"Miscellaneous Mathematical Symbols-A", 0x27C0, 0x27EF, 2, 2, 0x27E8, 0x27E9},
    {"Supplemental Arrows-A", 0x27F0, 0x27FF, 1, 1, 0x27FF, 0x27FF},
    {"Supplemental Arrows-B", 0x2900, 0x297F, 108, 108, 0x2902, 0x297F},
    {"Miscellaneous Mathematical Symbols-B", 0x2980, 0x29FF, 14, 14, 0x29CE, 0x29F9},
    {"Supplemental Mathematical Operators", 0x2A00, 0x2AFF, 76, 76, 0x2A6D, 0x2AED},
    {"CJK Symbols and Punctuation", 0x3000, 0x303F, 40, 40, 0x3000, 0x3036},
    {"Hiragana", 0x3040, 0x309F, 88, 88, 0x3041, 0x309E},
    {"Katakana", 0x30A0, 0x30FF, 94, 94, 0x30A1, 0x30FE},
    {"Bopomofo", 0x3100, 0x312F, 37, 37, 0x3105, 0x3129},
    {"Hangul Compatibility Jamo", 0x3130, 0x318F, 94, 94, 0x3131, 0x318E},
    {"Enclosed CJK Letters and Months", 0x3200, 0x32FF, 113, 113, 0x3200, 0x32A9},
    {"CJK Compatibility", 0x3300, 0x33FF, 123, 123, 0x3300, 0x33DD},
    {"CJK Unified Ideographs", 0x4E00, 0x9FFF, 1, 1, 0x5344, 0x5344},
    {"Cyrillic Extended-B", 0xA640, 0xA69F, 4, 4, 0xA64A, 0xA657},
    {"Private Use Area", 0xE000, 0xF8FF, 747, 964, 0xE053, 0xF8FF},
    {"Alphabetic Presentation Forms", 0xFB00, 0xFB4F, 42, 88, 0xFB00, 0xFB4F},
    {"Arabic Presentation Forms-A", 0xFB50, 0xFDFF, 59, 60, 0xFB57, 0xFDFA},
    {"CJK Compatibility Forms", 0xFE30, 0xFE4F, 28, 28, 0xFE30, 0xFE4F},
    {"Small Form Variants", 0xFE50, 0xFE6F, 20, 20, 0xFE50, 0xFE6B},
    {"Arabic Presentation Forms-B", 0xFE70, 0xFEFF, 90, 96, 0xFE82, 0xFEFF},
    {"Halfwidth and Fullwidth Forms", 0xFF00, 0xFFEF, 162, 162, 0xFF01, 0xFFE6},
};

TEST(GlyphList, EveryRowLiesInAListedBlock) {
  for (const auto& row : glyph_list()) {
    const bool listed = std::any_of(std::begin(Blocks), std::end(Blocks), [&row](const Block& b) {
      // Uses the filled range and not the block's limits, which is the tighter test: a row at
      // 0x0238 would belong to Latin Extended-B but fail, because that block's last used code is
      // 0x0237.
      return row.code >= b.first_used && row.code <= b.last_used;
    });
    EXPECT_TRUE(listed) << hex(row.code) << ' ' << row.name;
  }
}

// Scans the full list for each block and selects by code point, not by position, so the two rows
// that stand out of order are still counted in the block they belong to.
TEST(GlyphList, BlockCoverage) {
  for (const auto& block : Blocks) {
    SCOPED_TRACE(std::string(block.name));
    std::set<CodePoint> codes;
    std::size_t rows = 0;
    for (const auto& row : glyph_list())
      if (row.code >= block.block_first && row.code <= block.block_last) {
        // The set folds rows that share a code, while rows counts each of them. The two "cyrbreve"
        // rows at 0xF6D4 therefore add one code point and two rows.
        codes.insert(row.code);
        ++rows;
      }
    // Must stop the test for an empty block, because begin() and rbegin() of an empty set may not
    // be dereferenced.
    ASSERT_FALSE(codes.empty());
    // A std::set is sorted, so its first and last elements are the lowest and highest code in the
    // block. These ends are checked exactly for the private-use block too.
    EXPECT_EQ(*codes.begin(), block.first_used);
    EXPECT_EQ(*codes.rbegin(), block.last_used);
    // The private-use rows are short of six code points (six rows of ligature
    // names with a low line) for which no source of names is at hand; every
    // other block has all its rows.
    if (block.name == "Private Use Area") {
      // For this block the table holds upper limits: up to 747 code points and 964 rows are
      // accepted, more are an error.
      EXPECT_LE(codes.size(), block.code_points);
      EXPECT_LE(rows, block.rows);
      // Leaves out the exact comparisons below, which the private-use block cannot meet.
      continue;
    }
    EXPECT_EQ(codes.size(), block.code_points);
    EXPECT_EQ(rows, block.rows);
  }
}

// Builds a histogram in two steps: rows per code point, then how many code points have each number
// of rows. It notices a name moved from one code point to another even when both lie in the same
// block and its totals stay as they were.
TEST(GlyphList, NamesPerCodePoint) {
  std::map<CodePoint, std::size_t> names_at;
  // Counts rows, so a name listed twice at one code point counts twice. U+0621, with ten names,
  // ends up among the three code points under key 10.
  for (const auto& row : glyph_list()) ++names_at[row.code];
  std::map<std::size_t, std::size_t> code_points_with;
  for (const auto& [code, count] : names_at) ++code_points_with[count];
  // Code points with a single name are not checked: six private-use ones are
  // missing (see BlockCoverage).
  const std::map<std::size_t, std::size_t> expected = {{2, 897}, {3, 203}, {4, 52}, {5, 7},   {6, 2}, {7, 1},
                                                       {8, 1},   {9, 8},   {10, 3}, {17, 1}, {23, 3}};
  // operator[] gives 0 for a number of names that does not occur, so a missing group is reported
  // as a wrong count.
  for (const auto& [names, code_points] : expected) EXPECT_EQ(code_points_with[names], code_points) << names;
  // The one further key is the group of code points with a single name, which is present but not
  // counted. Any number of names not in the table, such as 11, would add a key and fail here.
  EXPECT_EQ(code_points_with.size(), expected.size() + 1);
  // Names the code points behind the largest groups: this one is the single entry under 17, and
  // the three letters below are the three under 23.
  EXPECT_EQ(names_at[0x05B8], 17u);
  for (CodePoint letter : {0x05D3, 0x05E7, 0x05E8}) EXPECT_EQ(names_at[letter], 23u) << hex(letter);
}

// ---------------------------------------------------------------------------
// Order of rows

TEST(GlyphList, RowsAscendByCodePointWithTwoExceptions) {
  // One object is kept for the whole test, because iterators, indices and element addresses are
  // compared with each other below.
  const auto rows = glyph_list();
  // The two rows that stand out of place.
  const auto twenty = std::find_if(rows.begin(), rows.end(), [](const auto& r) { return r.code == 0x5344; });
  // Stops before twenty is dereferenced if the row does not exist.
  ASSERT_NE(twenty, rows.end());
  EXPECT_EQ(twenty->name, "twentyhangzhou");
  // Both neighbours must exist before twenty - 1 and twenty + 1 are read.
  ASSERT_TRUE(twenty != rows.begin() && twenty + 1 != rows.end());
  // The row's code 0x5344 is lower than that of the row before it, 0xA657, so it would break the
  // ascending order. Pinning both neighbours fixes where it stands and not merely that it is
  // misplaced.
  EXPECT_EQ((twenty - 1)->code, 0xA657);
  EXPECT_EQ((twenty + 1)->code, 0xE053);

  std::vector<std::size_t> cyrbreve_rows;
  for (std::size_t i = 0; i < rows.size(); ++i)
    if (rows[i].name == "cyrbreve") cyrbreve_rows.push_back(i);
  // Needed before the two elements are used as indices. The indices were collected in ascending
  // order, so [1] is the later row.
  ASSERT_EQ(cyrbreve_rows.size(), 2u);
  const std::size_t late = cyrbreve_rows[1];
  // Unsigned arithmetic: late - 1 would wrap round if late were 0, and late + 1 must still be
  // inside the list.
  ASSERT_TRUE(late > 0 && late + 1 < rows.size());
  // The later row has code 0xF6D4 but stands between rows of 0xFB4B and 0xFB4C. The earlier one is
  // in its proper place, so only this one is skipped in the loop below.
  EXPECT_EQ(rows[late - 1].code, 0xFB4B);
  EXPECT_EQ(rows[late + 1].code, 0xFB4C);
  EXPECT_EQ(rows[cyrbreve_rows[0]].code, 0xF6D4);

  // Every other row: code points never fall, so the rows of one code point
  // stand together.
  CodePoint previous = -1;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // The rows out of place are passed over without touching previous. They would fail the
    // comparison themselves, and storing their lower codes would also weaken the check of the row
    // that follows.
    if (&rows[i] == &*twenty || i == late) continue;
    // Equal codes are allowed because several names may share one. The start value -1 lies below
    // 0x0000, so the first row passes.
    EXPECT_LE(previous, rows[i].code) << "row " << i << ' ' << rows[i].name;
    previous = rows[i].code;
  }
}

TEST(GlyphList, NamesOfOneCodePointRunInDictionaryOrder) {
  const auto rows = glyph_list();
  // Starts at 1 because each row is compared with the one before it. Checking neighbours is
  // enough, as "not greater" carries over along a run of rows. The later "cyrbreve" row has
  // neighbours with other codes and so is not compared.
  for (std::size_t i = 1; i < rows.size(); ++i)
    if (rows[i].code == rows[i - 1].code) {
      // Equality must pass: "hyphen-minus" and "hyphenminus" stand next to each other at 0x002D
      // and have the same key.
      EXPECT_LE(dictionary_key(rows[i - 1].name), dictionary_key(rows[i].name))
          << hex(rows[i].code) << ": " << rows[i - 1].name << " before " << rows[i].name;
    }
}

TEST(GlyphList, DictionaryKeyIgnoresCaseAndPunctuation) {
  EXPECT_EQ(dictionary_key("Delta.greek"), "deltagreek");
  EXPECT_EQ(dictionary_key("hyphen-minus"), dictionary_key("hyphenminus"));
  EXPECT_EQ(dictionary_key("f_f"), dictionary_key("ff"));
  // The keys are "iishortcyrillic" and "ishort", and 'i' comes before 's' at the second character.
  // Plain byte order would put "I.short" first, since '.' is lower than 'i'. The rows at 0x0419
  // follow the dictionary order.
  EXPECT_LT(dictionary_key("Iishortcyrillic"), dictionary_key("I.short"));
}

// ---------------------------------------------------------------------------
// Names

TEST(GlyphList, HexadecimalFormsAreRecognised) {
  // Tests the helper before NoNameHasAHexadecimalForm relies on it. There is a sample for each of
  // the three forms, with capital, small and mixed digits.
  for (std::string_view name : {"uni0041", "uni20ac", "U0041", "U20aC", "u020AC", "u1D6FB"})
    EXPECT_TRUE(has_hexadecimal_form(name)) << name;
  // Near misses: one digit too few or too many for each prefix, a 'G' among the digits, an
  // ordinary name starting with "U", and the longer "uni" names that the list does contain and
  // that must not be taken for a single character.
  for (std::string_view name : {"uni004", "uni00410", "uni004G", "U041", "U00410", "u20AC", "u01D6FB", "Uacute",
                                "uni219D0338", "uni2192.short"})
    EXPECT_FALSE(has_hexadecimal_form(name)) << name;
}

// Repeats NoListedNameHasAHexadecimalForm with the local helper in place of hexadecimal_form_code,
// so the list is held against a second, separate statement of the rule.
TEST(GlyphList, NoNameHasAHexadecimalForm) {
  for (const auto& row : glyph_list()) EXPECT_FALSE(has_hexadecimal_form(row.name)) << row.name;
}

TEST(GlyphList, NamesUseTheAllowedCharacters) {
  for (const auto& row : glyph_list()) {
    // The lower limit is not implied by the next check, because all_of accepts an empty name. 39
    // is the greatest length allowed.
    EXPECT_TRUE(row.name.size() >= 1 && row.name.size() <= 39) << '"' << row.name << '"';
    // The lambda captures nothing, so it converts to the function pointer that all_of expects; a
    // capture would no longer compile.
    EXPECT_TRUE(all_of(row.name, [](char c) { return is_letter_or_digit(c) || c == '.' || c == '_' || c == '-'; }))
        << row.name;
  }
}

TEST(GlyphList, StixNamesCarryTheCodePointTheySpell) {
  std::size_t count = 0;
  for (const auto& row : glyph_list()) {
    if (row.name.substr(0, 4) != "stix") continue;
    // Selecting by prefix and then demanding the full form means a malformed name such as "stix"
    // with three digits fails here instead of being skipped. ASSERT also keeps hex_value from
    // reading anything but four digits.
    ASSERT_TRUE(is_stix(row.name)) << row.name;
    EXPECT_EQ(row.code, hex_value(row.name.substr(4))) << row.name;
    // The range spans 220 code points but only 165 rows are expected, so not every place in it has
    // a "stix" name.
    EXPECT_TRUE(row.code >= 0xEE00 && row.code <= 0xEEDB) << row.name;
    ++count;
  }
  // Without the count the test would pass on a list with no such names at all. The same number and
  // range stand in FamiliesOfNames and must change together with these.
  EXPECT_EQ(count, 165u);
}

// The digits in these names describe something other than the row's own code: "uni219D0338" stands
// at 0xE21B and "uni2014.alt" at 0xF6DE. Nobody may therefore derive a code point from the start
// of such a name.
TEST(GlyphList, UniNamesNeverCarryTheFirstCodePointTheySpell) {
  std::size_t sequences = 0, dotted = 0;
  for (const auto& row : glyph_list()) {
    if (is_uni_sequence(row.name)) {
      ++sequences;
      EXPECT_TRUE(row.code >= 0xE000 && row.code <= 0xF8FF) << row.name;
    } else if (is_dotted_uni(row.name)) {
      ++dotted;
    } else {
      // Every other name is skipped, so the comparison below sees only names with a hexadecimal
      // digit right after "uni".
      continue;
    }
    // Takes the first group of four digits: 0x219D for "uni219D0338", which must differ from the
    // row's 0xE21B. The later groups are not compared.
    EXPECT_NE(row.code, hex_value(row.name.substr(3, 4))) << row.name;
  }
  // Both totals match the "uni sequence" and "uni dotted" entries in FamiliesOfNames, which gets
  // them through family_of.
  EXPECT_EQ(sequences, 149u);
  EXPECT_EQ(dotted, 60u);
}

TEST(GlyphList, FamiliesOfNames) {
  struct Family {
    std::string_view name;
    std::size_t rows;  // 0: not checked
    // The lowest and highest code point in the family, both inclusive. "letters and digits", for
    // example, starts at 0x0011 with "controlDC1", and "low line" at 0x1FC1 with
    // "dialytika_perispomeni".
    CodePoint first, last;
  };
  // The names with a low line are six short (see BlockCoverage); their
  // number is not checked, their range is.
  constexpr Family families[] = {
      {"letters", 5672, 0x0001, 0xFFE6},      {"letters and digits", 119, 0x0011, 0xFB35},
      {"afii", 248, 0x02BC, 0xFB4B},          {"afii ital", 5, 0xF6C4, 0xF6C8},
      {"SF", 48, 0x2500, 0x2593},             {"stix", 165, 0xEE00, 0xEEDB},
      {"uni sequence", 149, 0xE21B, 0xF428},  {"uni dotted", 60, 0xE232, 0xF6DE},
      {"u1D6FB.narrow", 1, 0xEDF6, 0xEDF6},   {"low line", 0, 0x1FC1, 0xFB4B},
      {"dotted", 383, 0x00B2, 0xF8EA},        {"hyphen-minus", 1, 0x002D, 0x002D},
      {".null", 1, 0x0000, 0x0000},
  };
  std::map<std::string, std::vector<CodePoint>> codes_by_family;
  for (const auto& row : glyph_list()) codes_by_family[family_of(row.name)].push_back(row.code);
  // Every name must fit a family. Since the table has an entry for each of the other results
  // family_of can return, no row escapes the checks below.
  EXPECT_EQ(codes_by_family.count("unclassified"), 0u);
  for (const auto& family : families) {
    SCOPED_TRACE(std::string(family.name));
    // operator[] creates an empty vector for a family without rows; the ASSERT that follows then
    // ends the test before the smallest and largest element are read from nothing.
    const auto& codes = codes_by_family[std::string(family.name)];
    ASSERT_FALSE(codes.empty());
    if (family.rows != 0) {
      EXPECT_EQ(codes.size(), family.rows);
    }
    // Searches for the extremes instead of taking the first and last element, so the result does
    // not depend on the list being in order, which two of its rows are not.
    EXPECT_EQ(*std::min_element(codes.begin(), codes.end()), family.first);
    EXPECT_EQ(*std::max_element(codes.begin(), codes.end()), family.last);
  }
}

TEST(GlyphList, SuffixesOfDottedNames) {
  // The counts add up to 383, the number of rows "dotted" has in FamiliesOfNames, so a change to
  // one table needs the other. Case counts: "Dotless" from "i.Dotless" and "j.Dotless" is separate
  // from "dotless" in "j.dotless".
  const std::map<std::string, std::size_t> expected = {
      {"sc", 109},         {"small", 66},   {"cap", 31},    {"superior", 30}, {"taboldstyle", 18},
      {"denominator", 17}, {"inferior", 17}, {"numerator", 17}, {"oldstyle", 14}, {"cyr", 12},
      {"fitted", 10},      {"alt", 7},      {"ital", 4},    {"sans", 4},      {"serif", 4},
      {"short", 4},        {"ukran", 4},    {"greek", 3},   {"math", 3},      {"Dotless", 2},
      {"cyrcap", 2},       {"up", 2},       {"dotless", 1}, {"end", 1},       {"slash", 1}};
  std::map<std::string, std::size_t> found;
  for (const auto& row : glyph_list()) {
    // Goes by family and not by the presence of a dot. "uni2192.short" and "afii10068.ital" belong
    // to other families, so the 4 for "short" are just the capital and small "I.short" and
    // "U.short".
    if (family_of(row.name) != "dotted") continue;
    // A "dotted" name has one dot with letters after it, so the rest of the name is the complete
    // suffix: "two.superior" gives "superior".
    const std::string suffix(row.name.substr(row.name.find('.') + 1));
    ++found[suffix];
    if (suffix == "sc") {
      // Ties the small capitals to one stretch of the private-use area; "alpha.sc" at 0xF500
      // stands on its lower edge and "a.sc" is at 0xF761.
      EXPECT_TRUE(row.code >= 0xF500 && row.code <= 0xF7FF) << row.name;
    }
  }
  // Comparing whole maps also catches a suffix that is not in the table, which a loop over
  // expected would miss.
  EXPECT_EQ(found, expected);
}

TEST(GlyphList, SmallCapitalsStandTwiceOrAlone) {
  // A dotted and a plain name on one private-use code point ...
  const CodesByName index;
  // Compares only that the two names share a code point. The values themselves, 0xF761 here and
  // 0xF500 for the Greek pair, are fixed in NamesResolveToTheirFirstRow.
  EXPECT_EQ(index.first_code("a.sc"), index.first_code("Asmall"));
  EXPECT_EQ(index.first_code("alpha.sc"), index.first_code("Alphasmall"));
  // ... or the dotted name alone.
  std::vector<std::string_view> names;
  for (const auto& row : glyph_list())
    if (row.code == 0xF51B) names.push_back(row.name);
  // The exact vector shows that no plain name stands beside the dotted one at 0xF51B; a second
  // name there would lengthen it and fail.
  EXPECT_EQ(names, (std::vector<std::string_view>{"alphaiota.sc"}));
}

}  // namespace
}  // namespace slotwright
