#pragma once
// The directory of the 29 encodings and the run's index `encodings_by_name`.

#include <array>
#include <span>
#include <string_view>

#include "common/types.h"

namespace slotwright {

/// One directory row: an encoding name and its compiled-in slot table.
struct EncodingDirectoryRow {
  std::string_view name;
  const SlotTable* table;
};

/// The 29 rows in directory order (the order of the usage text).
std::span<const EncodingDirectoryRow> encoding_directory();

/// True for the five encodings that define slots 0x00 to 0x7F only.
bool is_seven_bit_encoding(std::string_view name);

/// Encoding name to the run's working copy of its slot table. The copies
/// start as the compiled-in tables and may be changed by the look-alike
/// substitution; LO1 and OT1 lead to one and the same copy.
class EncodingsByName {
 public:
  /// Enters every directory row, in directory order.
  void fill();
  /// The working table of `name` (exact, case-sensitive), or nullptr.
  SlotTable* find(std::string_view name);
  const SlotTable* find(std::string_view name) const;
  bool empty() const { return count == 0; }

 private:
  struct Entry {
    std::string_view name;
    SlotTable* table;
  };
  static constexpr std::size_t RowCount = 29;
  std::array<Entry, RowCount> entries{};
  std::array<SlotTable, RowCount> copies;  // written by fill before any use
  std::size_t count = 0;
};

}  // namespace slotwright
