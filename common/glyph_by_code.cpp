#include "common/glyph_by_code.h"

namespace slotwright {

void GlyphByCode::set(CodePoint code, GlyphName name) {
  if (code < 0 || code >= CodeLimit) {
    beyond[code] = name;
    return;
  }
  if (page_of.empty()) {
    page_of.assign(CodeLimit >> PageBits, 0);
    pages.reserve(16);
    names.reserve(1024);
  }
  std::uint32_t& page = page_of[static_cast<std::size_t>(code) >> PageBits];
  if (page == 0) {
    pages.emplace_back();
    pages.back().fill(0);
    page = static_cast<std::uint32_t>(pages.size());
  }
  std::uint32_t& slot = pages[page - 1][static_cast<std::size_t>(code) & ((1u << PageBits) - 1)];
  if (slot != 0) {
    names[slot - 1] = name;
    return;
  }
  names.push_back(name);
  slot = static_cast<std::uint32_t>(names.size());
}

const GlyphName* GlyphByCode::find(CodePoint code) const {
  if (code < 0 || code >= CodeLimit) {
    const auto it = beyond.find(code);
    return it == beyond.end() ? nullptr : &it->second;
  }
  if (page_of.empty()) return nullptr;
  const std::uint32_t page = page_of[static_cast<std::size_t>(code) >> PageBits];
  if (page == 0) return nullptr;
  const std::uint32_t slot = pages[page - 1][static_cast<std::size_t>(code) & ((1u << PageBits) - 1)];
  return slot == 0 ? nullptr : &names[slot - 1];
}

}  // namespace slotwright
