#include "common/glyph_by_code.h"

#include <sys/random.h>

#include <algorithm>
#include <array>
#include <chrono>

namespace slotwright {
namespace {

// Simple tabulation hashing: one table of random words per byte of the code
// point, the words of its four bytes combined by exclusive or. With linear
// probing it keeps the expected probe length constant for every set of keys
// (Patrascu and Thorup), and the tables are drawn anew in every run, so that
// no font can be made whose code points pile up in one cluster: the names
// of a metrics file are outside input.
struct TabulationTables {
  std::array<std::array<std::uint32_t, 256>, 4> words;

  TabulationTables() {
    std::uint64_t state = 0;
    if (getrandom(&state, sizeof state, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof state))
      state = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    for (auto& table : words)
      for (auto& word : table) word = static_cast<std::uint32_t>(next(state) >> 32);
  }

  // splitmix64: a fast generator whose outputs are well spread for any seed.
  static std::uint64_t next(std::uint64_t& state) {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15u);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    return z ^ (z >> 31);
  }

  std::uint32_t hash(CodePoint code) const {
    const auto key = static_cast<std::uint32_t>(code);
    return words[0][key & 0xFF] ^ words[1][(key >> 8) & 0xFF] ^ words[2][(key >> 16) & 0xFF] ^ words[3][key >> 24];
  }
};

const TabulationTables& tabulation() {
  static const TabulationTables tables;
  return tables;
}

}  // namespace

std::size_t GlyphByCode::slot_of(CodePoint code) const { return tabulation().hash(code) >> (32 - slot_bits); }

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

std::size_t GlyphByCode::longest_probe() const {
  std::size_t longest = 0;
  const std::size_t mask = slots.size() - 1;
  for (const auto& entry : entries) {
    std::size_t probes = 1;
    for (std::size_t slot = slot_of(entry.first); entries[slots[slot] - 1].first != entry.first; slot = (slot + 1) & mask)
      ++probes;
    longest = std::max(longest, probes);
  }
  return longest;
}

}  // namespace slotwright
