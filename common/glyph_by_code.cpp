#include "common/glyph_by_code.h"

#include <algorithm>

namespace slotwright {

void GlyphByCode::set(CodePoint code, GlyphName name) {
  if (!entries.empty() && entries.back().first >= code) sorted = false;
  entries.emplace_back(code, name);
}

void GlyphByCode::finish() {
  if (sorted) return;
  auto by_code = [](const auto& a, const auto& b) { return a.first < b.first; };
  std::stable_sort(entries.begin(), entries.end(), by_code);
  // Of the records of one code point keep the last, the one of the latest line.
  std::vector<std::pair<CodePoint, GlyphName>> kept;
  kept.reserve(entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i)
    if (i + 1 == entries.size() || entries[i + 1].first != entries[i].first) kept.push_back(entries[i]);
  entries.swap(kept);
  sorted = true;
}

const GlyphName* GlyphByCode::find(CodePoint code) const {
  auto it = std::lower_bound(entries.begin(), entries.end(), code,
                             [](const auto& entry, CodePoint c) { return entry.first < c; });
  if (it == entries.end() || it->first != code) return nullptr;
  return &it->second;
}

}  // namespace slotwright
