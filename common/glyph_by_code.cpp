/*
 * Stores each glyph position one higher than it is, so that zero means none both in the page list
 * and within a page. Recording makes the list and its pages on first need, and lookup walks the
 * same two levels without creating anything.
 */
#include "common/glyph_by_code.h"

namespace slotwright {

void GlyphByCode::set(CodePoint code, std::uint32_t position) {
  if (code < 0 || code >= CodeLimit) {
    beyond[code] = position;
    return;
  }
  if (page_of.empty()) {
    page_of.assign(CodeLimit >> PageBits, 0);
    pages.reserve(16);
  }
  // The high bits choose the page and the low eight bits the slot: 0x141 is slot 0x41 of page 1.
  std::uint32_t& page = page_of[static_cast<std::size_t>(code) >> PageBits];
  if (page == 0) {
    pages.push_back(std::make_unique<Page>());
    pages.back()->fill(0);
    page = static_cast<std::uint32_t>(pages.size());
  }
  std::uint32_t& slot = (*pages[page - 1])[static_cast<std::size_t>(code) & ((1u << PageBits) - 1)];
  // Replacing a record leaves the count alone.
  if (slot == 0) ++recorded;
  slot = position + 1;
}

std::uint32_t GlyphByCode::find(CodePoint code) const {
  if (code < 0 || code >= CodeLimit) {
    const auto it = beyond.find(code);
    return it == beyond.end() ? NoGlyph : it->second;
  }
  if (page_of.empty()) return NoGlyph;
  const std::uint32_t page = page_of[static_cast<std::size_t>(code) >> PageBits];
  if (page == 0) return NoGlyph;
  const std::uint32_t slot = (*pages[page - 1])[static_cast<std::size_t>(code) & ((1u << PageBits) - 1)];
  return slot == 0 ? NoGlyph : slot - 1;
}

}  // namespace slotwright
