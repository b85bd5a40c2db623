#pragma once
// The directory of the 29 encodings: their names and slot tables.

#include <span>
#include <string_view>

#include "common/types.h"

namespace slotwright {

/// The ligatures an encoding's fonts form: the common ones (dashes, quotes,
/// f-ligatures), or those and the Greek ones that TeX's LGR fonts have
/// (breathings and accents joined with their vowels, the iota subscript,
/// the final sigma at the end of a word).
enum class LigatureSet { Common, Greek };

/// One directory row: an encoding name and its compiled-in slot table.
struct EncodingDirectoryRow {
  std::string_view name;
  const SlotTable* table;
  bool seven_bit;  ///< the table defines slots 0x00 to 0x7F only
  LigatureSet ligatures = LigatureSet::Common;
};

/// The 29 rows in directory order (the order of the usage text).
std::span<const EncodingDirectoryRow> encoding_directory();

/// The row named `name` (exact, case-sensitive), or nullptr.
const EncodingDirectoryRow* find_encoding(std::string_view name);

/// True for the encodings that define slots 0x00 to 0x7F only.
bool is_seven_bit_encoding(std::string_view name);

}  // namespace slotwright
