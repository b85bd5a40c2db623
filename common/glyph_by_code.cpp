#include "common/glyph_by_code.h"

#include <algorithm>

namespace slotwright {

// Fibonacci hashing: the high bits of the code point times 2^32 / phi.
std::size_t GlyphByCode::slot_of(CodePoint code) const {
  return (static_cast<std::uint32_t>(code) * 0x9E3779B1u) >> (32 - slot_bits);
}

// Doubles the table and enters every entry again; the table stays at most
// half full, so probes are short.
void GlyphByCode::grow() {
  slot_bits = std::max(slot_bits + 1, 8);
  slots.assign(std::size_t{1} << slot_bits, 0);
  const std::size_t mask = slots.size() - 1;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    std::size_t slot = slot_of(entries[i].first);
    while (slots[slot] != 0) slot = (slot + 1) & mask;
    slots[slot] = static_cast<std::uint32_t>(i + 1);
  }
}

void GlyphByCode::set(CodePoint code, GlyphName name) {
  if (2 * (entries.size() + 1) > slots.size()) {
    // Room for a typical font from the start: 1024 entries, 2048 slots.
    if (slots.empty()) {
      entries.reserve(1024);
      slot_bits = 10;
    }
    grow();
  }
  const std::size_t mask = slots.size() - 1;
  std::size_t slot = slot_of(code);
  for (; slots[slot] != 0; slot = (slot + 1) & mask) {
    auto& entry = entries[slots[slot] - 1];
    if (entry.first == code) {
      entry.second = name;
      return;
    }
  }
  entries.emplace_back(code, name);
  slots[slot] = static_cast<std::uint32_t>(entries.size());
}

const GlyphName* GlyphByCode::find(CodePoint code) const {
  if (slots.empty()) return nullptr;
  const std::size_t mask = slots.size() - 1;
  for (std::size_t slot = slot_of(code); slots[slot] != 0; slot = (slot + 1) & mask) {
    const auto& entry = entries[slots[slot] - 1];
    if (entry.first == code) return &entry.second;
  }
  return nullptr;
}

}  // namespace slotwright
