#pragma once
// Owns the bytes of the font's glyph names, so that every container of the
// run can hold cheap views of them. Names are copied once, into large blocks
// that never move.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace slotwright {

class NameStore {
 public:
  /// A stable copy of `name`, valid as long as the store lives.
  std::string_view add(std::string_view name);
  /// Takes `bytes` over, unchanged and in place, and returns them.
  std::string_view keep(std::string bytes);

 private:
  static constexpr std::size_t BlockSize = 64 * 1024;
  std::vector<std::unique_ptr<char[]>> blocks;
  std::vector<std::unique_ptr<const std::string>> kept;
  std::size_t used = 0;
  std::size_t capacity = 0;
};

}  // namespace slotwright
