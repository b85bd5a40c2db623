#include "catalogue/equivalence_table.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace slotwright {
namespace {

// Kind 1: drawn alike (Latin, Greek and Cyrillic capitals of one shape, a
// tonos form and its oxia form). Kind 2: a second choice (the guillemet for
// the much-less-than sign, the digit three for the Cyrillic capital ze).
// Row 91 pairs the Latin capital I with the Cyrillic small palochka U+04CF,
// the lower-case twin of the palochka of row 90.
// clang-format off
constexpr EquivalenceRow EquivalenceRows[] = {
//   first   kind  second     row  first character / second character
    {0x00AB, 2, 0x226A},  //   1 left-pointing double angle quotation mark / much less-than
    {0x00AB, 2, 0x300A},  //   2 left-pointing double angle quotation mark / left double angle bracket
    {0x00AF, 2, 0x02C9},  //   3 macron / modifier letter macron
    {0x00B0, 2, 0x02DA},  //   4 degree sign / ring above
    {0x00B4, 2, 0x02CA},  //   5 acute accent / modifier letter acute accent
    {0x00B5, 2, 0x03BC},  //   6 micro sign / greek small letter mu
    {0x00B7, 2, 0x22C5},  //   7 middle dot / dot operator
    {0x00BB, 2, 0x226B},  //   8 right-pointing double angle quotation mark / much greater-than
    {0x00BB, 2, 0x300B},  //   9 right-pointing double angle quotation mark / right double angle bracket
    {0x00DF, 2, 0x03B2},  //  10 latin small letter sharp s / greek small letter beta
    {0x0162, 2, 0x021A},  //  11 latin capital letter t with cedilla / latin capital letter t with comma below
    {0x0163, 2, 0x021B},  //  12 latin small letter t with cedilla / latin small letter t with comma below
    {0x0180, 2, 0x2422},  //  13 latin small letter b with stroke / blank symbol
    {0x0374, 1, 0x02CA},  //  14 greek numeral sign / modifier letter acute accent
    {0x0374, 1, 0x02B9},  //  15 greek numeral sign / modifier letter prime
    {0x0375, 1, 0x02CF},  //  16 greek lower numeral sign / modifier letter low acute accent
    {0x037E, 1, 0x003B},  //  17 greek question mark / semicolon
    {0x0385, 1, 0x1FEE},  //  18 greek dialytika tonos / greek dialytika and oxia
    {0x0390, 1, 0x1FD3},  //  19 greek small letter iota with dialytika and tonos / greek small letter iota with dialytika and oxia
    {0x0391, 1, 0x0041},  //  20 greek capital letter alpha / latin capital letter a
    {0x0392, 1, 0x0042},  //  21 greek capital letter beta / latin capital letter b
    {0x0393, 1, 0x0413},  //  22 greek capital letter gamma / cyrillic capital letter ghe
    {0x0394, 2, 0x2206},  //  23 greek capital letter delta / increment
    {0x0395, 1, 0x0045},  //  24 greek capital letter epsilon / latin capital letter e
    {0x0396, 1, 0x005A},  //  25 greek capital letter zeta / latin capital letter z
    {0x0397, 1, 0x0048},  //  26 greek capital letter eta / latin capital letter h
    {0x0399, 1, 0x0049},  //  27 greek capital letter iota / latin capital letter i
    {0x039A, 1, 0x004B},  //  28 greek capital letter kappa / latin capital letter k
    {0x039C, 1, 0x004D},  //  29 greek capital letter mu / latin capital letter m
    {0x039D, 1, 0x004E},  //  30 greek capital letter nu / latin capital letter n
    {0x039F, 1, 0x004F},  //  31 greek capital letter omicron / latin capital letter o
    {0x03A0, 2, 0x220F},  //  32 greek capital letter pi / n-ary product
    {0x03A1, 1, 0x0050},  //  33 greek capital letter rho / latin capital letter p
    {0x03A3, 2, 0x2211},  //  34 greek capital letter sigma / n-ary summation
    {0x03A3, 2, 0x01A9},  //  35 greek capital letter sigma / latin capital letter esh
    {0x03A4, 1, 0x0054},  //  36 greek capital letter tau / latin capital letter t
    {0x03A5, 1, 0x0059},  //  37 greek capital letter upsilon / latin capital letter y
    {0x03A6, 1, 0x0424},  //  38 greek capital letter phi / cyrillic capital letter ef
    {0x03A7, 1, 0x0058},  //  39 greek capital letter chi / latin capital letter x
    {0x03A9, 1, 0x2126},  //  40 greek capital letter omega / ohm sign
    {0x03AD, 1, 0x1F73},  //  41 greek small letter epsilon with tonos / greek small letter epsilon with oxia
    {0x03AE, 1, 0x1F75},  //  42 greek small letter eta with tonos / greek small letter eta with oxia
    {0x03AF, 1, 0x1F77},  //  43 greek small letter iota with tonos / greek small letter iota with oxia
    {0x03B0, 1, 0x1FE3},  //  44 greek small letter upsilon with dialytika and tonos / greek small letter upsilon with dialytika and oxia
    {0x03CC, 1, 0x1F79},  //  45 greek small letter omicron with tonos / greek small letter omicron with oxia
    {0x03CD, 1, 0x1F7B},  //  46 greek small letter upsilon with tonos / greek small letter upsilon with oxia
    {0x03CE, 1, 0x1F7D},  //  47 greek small letter omega with tonos / greek small letter omega with oxia
    {0x03D2, 1, 0x03A5},  //  48 greek upsilon with hook symbol / greek capital letter upsilon
    {0x03D2, 2, 0x0059},  //  49 greek upsilon with hook symbol / latin capital letter y
    {0x03DC, 2, 0x0046},  //  50 greek letter digamma / latin capital letter f
    {0x0401, 1, 0x00CB},  //  51 cyrillic capital letter io / latin capital letter e with diaeresis
    {0x0405, 1, 0x0053},  //  52 cyrillic capital letter dze / latin capital letter s
    {0x0406, 1, 0x0049},  //  53 cyrillic capital letter byelorussian-ukrainian i / latin capital letter i
    {0x0407, 1, 0x03AA},  //  54 cyrillic capital letter yi / greek capital letter iota with dialytika
    {0x0408, 1, 0x004A},  //  55 cyrillic capital letter je / latin capital letter j
    {0x0410, 1, 0x0041},  //  56 cyrillic capital letter a / latin capital letter a
    {0x0412, 1, 0x0042},  //  57 cyrillic capital letter ve / latin capital letter b
    {0x0415, 1, 0x0045},  //  58 cyrillic capital letter ie / latin capital letter e
    {0x0417, 2, 0x0033},  //  59 cyrillic capital letter ze / digit three
    {0x041A, 1, 0x004B},  //  60 cyrillic capital letter ka / latin capital letter k
    {0x041C, 1, 0x004D},  //  61 cyrillic capital letter em / latin capital letter m
    {0x041D, 1, 0x0048},  //  62 cyrillic capital letter en / latin capital letter h
    {0x041E, 1, 0x004F},  //  63 cyrillic capital letter o / latin capital letter o
    {0x0420, 1, 0x0050},  //  64 cyrillic capital letter er / latin capital letter p
    {0x0421, 1, 0x0043},  //  65 cyrillic capital letter es / latin capital letter c
    {0x0422, 1, 0x0054},  //  66 cyrillic capital letter te / latin capital letter t
    {0x0424, 1, 0x03A6},  //  67 cyrillic capital letter ef / greek capital letter phi
    {0x0425, 1, 0x0058},  //  68 cyrillic capital letter ha / latin capital letter x
    {0x0430, 1, 0x0061},  //  69 cyrillic small letter a / latin small letter a
    {0x0435, 1, 0x0065},  //  70 cyrillic small letter ie / latin small letter e
    {0x043E, 1, 0x006F},  //  71 cyrillic small letter o / latin small letter o
    {0x0440, 1, 0x0070},  //  72 cyrillic small letter er / latin small letter p
    {0x0441, 1, 0x0063},  //  73 cyrillic small letter es / latin small letter c
    {0x0445, 1, 0x0078},  //  74 cyrillic small letter ha / latin small letter x
    {0x0451, 1, 0x00EB},  //  75 cyrillic small letter io / latin small letter e with diaeresis
    {0x0455, 1, 0x0073},  //  76 cyrillic small letter dze / latin small letter s
    {0x0456, 1, 0x0069},  //  77 cyrillic small letter byelorussian-ukrainian i / latin small letter i
    {0x0458, 1, 0x006A},  //  78 cyrillic small letter je / latin small letter j
    {0x0461, 1, 0x03C9},  //  79 cyrillic small letter omega / greek small letter omega
    {0x045B, 1, 0x0127},  //  80 cyrillic small letter tshe / latin small letter h with stroke
    {0x0472, 1, 0x04E8},  //  81 cyrillic capital letter fita / cyrillic capital letter barred o
    {0x0473, 1, 0x04E9},  //  82 cyrillic small letter fita / cyrillic small letter barred o
    {0x0475, 2, 0x03BD},  //  83 cyrillic small letter izhitsa / greek small letter nu
    {0x0478, 1, 0xA64A},  //  84 cyrillic capital letter uk / cyrillic capital letter monograph uk
    {0x0479, 1, 0xA64B},  //  85 cyrillic small letter uk / cyrillic small letter monograph uk
    {0x04AA, 2, 0x00C7},  //  86 cyrillic capital letter es with descender / latin capital letter c with cedilla
    {0x04AB, 2, 0x00E7},  //  87 cyrillic small letter es with descender / latin small letter c with cedilla
    {0x04AE, 1, 0x0059},  //  88 cyrillic capital letter straight u / latin capital letter y
    {0x04BB, 1, 0x0068},  //  89 cyrillic small letter shha / latin small letter h
    {0x04C0, 1, 0x0049},  //  90 cyrillic letter palochka / latin capital letter i
    {0x04CF, 1, 0x0049},  //  91 cyrillic small letter palochka / latin capital letter i
    {0x04E0, 1, 0x01B7},  //  92 cyrillic capital letter abkhasian dze / latin capital letter ezh
    {0x04E1, 1, 0x0292},  //  93 cyrillic small letter abkhasian dze / latin small letter ezh
    {0x04E8, 1, 0x019F},  //  94 cyrillic capital letter barred o / latin capital letter o with middle tilde
    {0x04E8, 2, 0x0398},  //  95 cyrillic capital letter barred o / greek capital letter theta
    {0x04E9, 1, 0x0275},  //  96 cyrillic small letter barred o / latin small letter barred o
    {0x04E9, 2, 0x03B8},  //  97 cyrillic small letter barred o / greek small letter theta
    {0x04D4, 1, 0x00C6},  //  98 cyrillic capital ligature a ie / latin capital letter ae
    {0x04D5, 1, 0x00E6},  //  99 cyrillic small ligature a ie / latin small letter ae
    {0x0510, 1, 0x0190},  // 100 cyrillic capital letter reversed ze / latin capital letter open e
    {0x0511, 1, 0x025B},  // 101 cyrillic small letter reversed ze / latin small letter open e
    {0x0511, 1, 0x03B5},  // 102 cyrillic small letter reversed ze / greek small letter epsilon
    {0x051A, 1, 0x0051},  // 103 cyrillic capital letter qa / latin capital letter q
    {0x051B, 1, 0x0071},  // 104 cyrillic small letter qa / latin small letter q
    {0x051C, 1, 0x0057},  // 105 cyrillic capital letter we / latin capital letter w
    {0x051D, 1, 0x0077},  // 106 cyrillic small letter we / latin small letter w
    {0x1FBD, 1, 0x02BC},  // 107 greek koronis / modifier letter apostrophe
    {0x1FBD, 1, 0x1FBF},  // 108 greek koronis / greek psili
    {0x1FC0, 1, 0x007E},  // 109 greek perispomeni / tilde
    {0x1FEF, 1, 0x0060},  // 110 greek varia / grave accent
    {0x2036, 1, 0x301D},  // 111 reversed double prime / reversed double prime quotation mark
    {0x2039, 1, 0x2329},  // 112 single left-pointing angle quotation mark / left-pointing angle bracket
    {0x2039, 1, 0x3008},  // 113 single left-pointing angle quotation mark / left angle bracket
    {0x2039, 1, 0x27E8},  // 114 single left-pointing angle quotation mark / mathematical left angle bracket
    {0x2039, 2, 0x003C},  // 115 single left-pointing angle quotation mark / less-than sign
    {0x203A, 1, 0x232A},  // 116 single right-pointing angle quotation mark / right-pointing angle bracket
    {0x203A, 1, 0x3009},  // 117 single right-pointing angle quotation mark / right angle bracket
    {0x203A, 1, 0x27E9},  // 118 single right-pointing angle quotation mark / mathematical right angle bracket
    {0x203A, 2, 0x003E},  // 119 single right-pointing angle quotation mark / greater-than sign
    {0x2052, 1, 0x066A},  // 120 commercial minus sign / arabic percent sign
    {0x2052, 2, 0x0025},  // 121 commercial minus sign / percent sign
    {0x212E, 1, 0x0065},  // 122 estimated symbol / latin small letter e
    {0x22C6, 2, 0x2605},  // 123 star operator / black star
    {0x2423, 1, 0x2334},  // 124 open box / counterbore
    {0x25EF, 1, 0x25CB},  // 125 large circle / white circle
    {0x2670, 1, 0x2020},  // 126 west syriac cross / dagger
    {0xE054, 1, 0x0059},  // 127 private use ("Cyrcherv") / latin capital letter y
    {0xF6D4, 1, 0x02D8},  // 128 private use ("cyrbreve") / breve
    {0xF6D4, 2, 0x0306},  // 129 private use ("cyrbreve") / combining breve
    {0xF6D5, 2, 0x0311},  // 130 private use ("cyrflex") / combining inverted breve
    {0xF6D6, 2, 0x030F},  // 131 private use ("dblgrave") / combining double grave accent
};
// clang-format on

static_assert(std::size(EquivalenceRows) == 131);

// One directed entry of the index: `code` may be replaced by `equivalent`.
struct IndexEntry {
  CodePoint code;
  std::uint16_t row;
  Equivalent equivalent;
};

// Every row gives two entries, one for each of its code points. Sorted by
// (code point, row), each code point's entries stand together in row order:
// no row pairs a code point with itself, so the row decides the order alone.
constexpr auto IndexEntries = [] {
  std::array<IndexEntry, 2 * std::size(EquivalenceRows)> entries{};
  std::size_t n = 0;
  for (std::uint16_t row = 0; row < std::size(EquivalenceRows); ++row) {
    const auto& r = EquivalenceRows[row];
    entries[n++] = {r.first, row, {r.kind, r.second}};
    entries[n++] = {r.second, row, {r.kind, r.first}};
  }
  std::sort(entries.begin(), entries.end(), [](const IndexEntry& a, const IndexEntry& b) {
    return a.code != b.code ? a.code < b.code : a.row < b.row;
  });
  return entries;
}();

constexpr auto IndexCodes = [] {
  std::array<CodePoint, IndexEntries.size()> codes{};
  for (std::size_t i = 0; i < codes.size(); ++i) codes[i] = IndexEntries[i].code;
  return codes;
}();

constexpr auto IndexEquivalents = [] {
  std::array<Equivalent, IndexEntries.size()> equivalents{};
  for (std::size_t i = 0; i < equivalents.size(); ++i) equivalents[i] = IndexEntries[i].equivalent;
  return equivalents;
}();

}  // namespace

std::span<const EquivalenceRow> equivalence_table() { return EquivalenceRows; }

std::span<const Equivalent> EquivalentsByCode::find(CodePoint code) const {
  auto [lo, hi] = std::equal_range(IndexCodes.begin(), IndexCodes.end(), code);
  const std::size_t first = static_cast<std::size_t>(lo - IndexCodes.begin());
  return {IndexEquivalents.data() + first, static_cast<std::size_t>(hi - lo)};
}

}  // namespace slotwright
