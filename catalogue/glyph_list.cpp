#include "catalogue/glyph_list.h"

#include "common/glyph_names.h"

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

// A hash table over the distinct names, built at compile time: each used
// slot holds 1 + the position in RowsByName of the first row of its name.
// A lookup hashes the name once and compares it with one row, or with a few
// where names collide, instead of a binary search of string comparisons.
constexpr std::size_t NameSlotCount = 16384;
static_assert(NameSlotCount >= 2 * RowCount && RowCount < 65535, "a sparse table of 16-bit entries");
constexpr std::size_t NameSlotMask = NameSlotCount - 1;

constexpr auto NameSlots = [] {
  std::array<std::uint16_t, NameSlotCount> slots{};
  for (std::size_t i = 0; i < RowCount; ++i) {
    const GlyphName name = GlyphListRows[RowsByName[i]].name;
    if (i > 0 && name == GlyphListRows[RowsByName[i - 1]].name) continue;
    std::size_t slot = GlyphNameHash::of(name) & NameSlotMask;
    while (slots[slot] != 0) slot = (slot + 1) & NameSlotMask;
    slots[slot] = static_cast<std::uint16_t>(i + 1);
  }
  return slots;
}();

// The position in RowsByName of the first row of `name`, or nullptr when
// the name is no key.
const std::uint16_t* first_row_of(GlyphName name, std::uint32_t hash) {
  for (std::size_t slot = hash & NameSlotMask;; slot = (slot + 1) & NameSlotMask) {
    const std::uint16_t entry = NameSlots[slot];
    if (entry == 0) return nullptr;
    const std::uint16_t* position = RowsByName.data() + (entry - 1);
    if (GlyphListRows[*position].name == name) return position;
  }
}

}  // namespace

std::span<const GlyphListRow> glyph_list() { return GlyphListRows; }

std::vector<CodePoint> CodesByName::codes(GlyphName name) const {
  std::vector<CodePoint> result;
  const std::uint16_t* position = first_row_of(name, GlyphNameHash::of(name));
  if (!position) return result;
  for (auto it = position; it != RowsByName.end() && GlyphListRows[*it].name == name; ++it)
    result.push_back(GlyphListRows[*it].code);
  return result;
}

std::optional<CodePoint> CodesByName::first_code(GlyphName name) const {
  return first_code(name, GlyphNameHash::of(name));
}

std::optional<CodePoint> CodesByName::first_code(GlyphName name, std::uint32_t hash) const {
  const std::uint16_t* position = first_row_of(name, hash);
  if (!position) return std::nullopt;
  return GlyphListRows[*position].code;
}

std::size_t CodesByName::key_count() const { return DistinctNames; }

std::optional<GlyphName> listed_name_of(CodePoint code) {
  // Asked only by the coverage report, a few hundred times a run at most.
  for (const GlyphListRow& row : GlyphListRows)
    if (row.code == code) return row.name;
  return std::nullopt;
}

std::optional<CodePoint> code_served_by(GlyphName name, std::uint32_t hash, bool safe) {
  if (!safe) return std::nullopt;
  // No listed name has a hexadecimal form (a test says so), so the cheaper
  // test may come first.
  if (auto code = hexadecimal_form_code(name)) return code;
  return CodesByName{}.first_code(name, hash);
}

std::optional<CodePoint> code_served_by(GlyphName name) {
  return code_served_by(name, GlyphNameHash::of(name), is_safe_glyph_name(name));
}

}  // namespace slotwright
