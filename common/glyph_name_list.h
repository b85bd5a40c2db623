#pragma once
// A list of glyph names in one block of bytes: a font of 65,535 glyphs costs
// its names' bytes and four more per name, not a string object for each.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace slotwright {

class GlyphNameList {
 public:
  void push_back(std::string_view name) {
    bytes.append(name);
    ends.push_back(static_cast<std::uint32_t>(bytes.size()));
  }
  void reserve(std::size_t names, std::size_t name_bytes) {
    ends.reserve(names);
    bytes.reserve(name_bytes);
  }
  std::size_t size() const { return ends.size(); }
  bool empty() const { return ends.empty(); }
  std::string_view operator[](std::size_t i) const {
    const std::uint32_t begin = i == 0 ? 0 : ends[i - 1];
    return std::string_view(bytes).substr(begin, ends[i] - begin);
  }
  /// The names as strings, for comparing and printing.
  std::vector<std::string> strings() const {
    std::vector<std::string> names;
    names.reserve(size());
    for (std::size_t i = 0; i < size(); ++i) names.emplace_back((*this)[i]);
    return names;
  }
  /// All names' bytes, one after the other, taken out of the list: from
  /// then on only end_of() may be asked.
  std::string take_bytes() { return std::move(bytes); }
  /// Where name `i` ends in those bytes.
  std::uint32_t end_of(std::size_t i) const { return ends[i]; }

 private:
  std::string bytes;
  std::vector<std::uint32_t> ends;
};

}  // namespace slotwright
