#include "catalogue/glyph_list.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace slotwright {
namespace {

// The rows, by ascending code point (with the two exceptions the list has
// always had: twentyhangzhou after U+A657 and the second cyrbreve after
// U+FB4B). Row order matters only among the rows of one name.
constexpr GlyphListRow GlyphListRows[] = {
#include "catalogue/glyph_list_rows.inc"
};

constexpr std::size_t RowCount = std::size(GlyphListRows);
static_assert(RowCount < 65536, "row numbers are stored in 16 bits");

// Row numbers sorted by (name, row number): the rows of one name stand
// together and keep their row order, which fixes the order of its list.
constexpr auto RowsByName = [] {
  std::array<std::uint16_t, RowCount> order{};
  for (std::size_t i = 0; i < RowCount; ++i) order[i] = static_cast<std::uint16_t>(i);
  std::sort(order.begin(), order.end(), [](std::uint16_t a, std::uint16_t b) {
    const auto& ra = GlyphListRows[a];
    const auto& rb = GlyphListRows[b];
    return ra.name != rb.name ? ra.name < rb.name : a < b;
  });
  return order;
}();

constexpr std::size_t DistinctNames = [] {
  std::size_t count = 0;
  for (std::size_t i = 0; i < RowCount; ++i)
    if (i == 0 || GlyphListRows[RowsByName[i]].name != GlyphListRows[RowsByName[i - 1]].name)
      ++count;
  return count;
}();

// The first position in RowsByName whose name is not less than `name`.
const std::uint16_t* lower_bound_by_name(GlyphName name) {
  return std::lower_bound(RowsByName.begin(), RowsByName.end(), name,
                          [](std::uint16_t row, GlyphName key) { return GlyphListRows[row].name < key; });
}

}  // namespace

std::span<const GlyphListRow> glyph_list() { return GlyphListRows; }

std::vector<CodePoint> CodesByName::codes(GlyphName name) const {
  std::vector<CodePoint> result;
  for (auto it = lower_bound_by_name(name); it != RowsByName.end() && GlyphListRows[*it].name == name; ++it)
    result.push_back(GlyphListRows[*it].code);
  return result;
}

std::optional<CodePoint> CodesByName::first_code(GlyphName name) const {
  auto it = lower_bound_by_name(name);
  if (it == RowsByName.end() || GlyphListRows[*it].name != name) return std::nullopt;
  return GlyphListRows[*it].code;
}

std::size_t CodesByName::key_count() const { return DistinctNames; }

}  // namespace slotwright
