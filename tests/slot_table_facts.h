#pragma once
// Helpers for the tests over the compiled-in slot tables: they compute facts
// of a table (twin slots, filled slots, differences from another table, case
// pairs) that the tests compare with what the encodings are known to hold.
// The Unicode case of a character comes from the C library's C.UTF-8
// locale and single-byte character sets from iconv(3), so that neither is
// taken from the tables under test.

#include <gtest/gtest.h>
#include <iconv.h>
#include <locale.h>
#include <wctype.h>

#include <array>
#include <cstddef>
#include <cstdio>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "common/types.h"

namespace slot_facts {

using slotwright::CodePoint;
using slotwright::SlotTable;

/// A slot and the code point it holds (0 for empty).
struct SlotValue {
  int slot;
  CodePoint code;
  bool operator==(const SlotValue&) const = default;
};

/// A code point and every slot that holds it.
struct Twin {
  CodePoint code;
  std::vector<int> slots;
  bool operator==(const Twin&) const = default;
};

inline void PrintTo(const SlotValue& v, std::ostream* os) {
  char text[32];
  std::snprintf(text, sizeof text, "0x%02X: U+%04X", v.slot, static_cast<unsigned>(v.code));
  *os << text;
}

inline void PrintTo(const Twin& t, std::ostream* os) {
  char text[16];
  std::snprintf(text, sizeof text, "U+%04X in", static_cast<unsigned>(t.code));
  *os << text;
  for (int slot : t.slots) {
    std::snprintf(text, sizeof text, " 0x%02X", slot);
    *os << text;
  }
}

/// Every code point that stands in two or more slots, in ascending order of
/// code point, each with its slots in ascending order.
inline std::vector<Twin> twin_slots(const SlotTable& table) {
  std::map<CodePoint, std::vector<int>> slots_by_code;
  for (int slot = 0; slot < 256; ++slot)
    if (table[slot] != 0) slots_by_code[table[slot]].push_back(slot);
  std::vector<Twin> twins;
  for (const auto& [code, slots] : slots_by_code)
    if (slots.size() >= 2) twins.push_back({code, slots});
  return twins;
}

/// The number of non-empty slots from `first` to `last`.
inline int filled_slots(const SlotTable& table, int first = 0x00, int last = 0xFF) {
  int count = 0;
  for (int slot = first; slot <= last; ++slot) count += table[slot] != 0;
  return count;
}

/// The slots from `first` to `last` where `table` differs from `base`, with
/// the value of `table` there.
inline std::vector<SlotValue> differences(const SlotTable& table, const SlotTable& base, int first, int last) {
  std::vector<SlotValue> found;
  for (int slot = first; slot <= last; ++slot)
    if (table[slot] != base[slot]) found.push_back({slot, table[slot]});
  return found;
}

/// The slots that hold a private-use code point (U+E000 to U+F8FF).
inline std::vector<SlotValue> private_use_slots(const SlotTable& table) {
  std::vector<SlotValue> found;
  for (int slot = 0; slot < 256; ++slot)
    if (table[slot] >= 0xE000 && table[slot] <= 0xF8FF) found.push_back({slot, table[slot]});
  return found;
}

/// The slots whose value is not a Unicode scalar value of the Basic
/// Multilingual Plane (negative, a surrogate or above U+FFFF).
inline std::vector<SlotValue> values_outside_bmp(const SlotTable& table) {
  std::vector<SlotValue> found;
  for (int slot = 0; slot < 256; ++slot) {
    const CodePoint v = table[slot];
    if (v < 0 || v > 0xFFFF || (v >= 0xD800 && v <= 0xDFFF)) found.push_back({slot, v});
  }
  return found;
}

/// The slot's value under the T1 middle rule: the visible space at 0x20,
/// the curly single quotes at 0x27 and 0x60, the hyphen again at 0x7F and
/// ASCII elsewhere from 0x21 to 0x7E.
inline CodePoint t1_middle_value(int slot) {
  switch (slot) {
    case 0x20: return 0x2423;
    case 0x27: return 0x2019;
    case 0x60: return 0x2018;
    case 0x7F: return 0x002D;
    default: return slot;
  }
}

/// The slots from `first` to `last` that do not follow the T1 middle rule.
inline std::vector<SlotValue> departures_from_t1_middle(const SlotTable& table, int first, int last) {
  std::vector<SlotValue> found;
  for (int slot = first; slot <= last; ++slot)
    if (table[slot] != t1_middle_value(slot)) found.push_back({slot, table[slot]});
  return found;
}

/// Unicode letter case through the C library's C.UTF-8 locale.
class UnicodeCase {
 public:
  UnicodeCase() : locale_(newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr))) {}
  ~UnicodeCase() {
    if (locale_) freelocale(locale_);
  }
  UnicodeCase(const UnicodeCase&) = delete;
  UnicodeCase& operator=(const UnicodeCase&) = delete;

  bool available() const { return locale_ != nullptr; }
  bool is_capital(CodePoint c) const { return c != 0 && iswupper_l(static_cast<wint_t>(c), locale_) != 0; }
  CodePoint small_of(CodePoint c) const { return static_cast<CodePoint>(towlower_l(static_cast<wint_t>(c), locale_)); }

 private:
  locale_t locale_;
};

/// How the capital letters in slots `first` to `last` pair with small letters
/// `offset` slots further on.
struct CasePairing {
  int capitals = 0;                 // slots in the range that hold a capital letter
  std::vector<int> without_small;   // of these, the slots whose partner slot holds something else
};

inline CasePairing case_pairing(const SlotTable& table, int first, int last, int offset, const UnicodeCase& letters) {
  CasePairing result;
  for (int slot = first; slot <= last; ++slot) {
    if (!letters.is_capital(table[slot])) continue;
    ++result.capitals;
    const int partner = slot + offset;
    if (partner > 0xFF || table[partner] != letters.small_of(table[slot])) result.without_small.push_back(slot);
  }
  return result;
}

/// A slot number as "0x4A".
inline std::string hex(int value) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "0x%02X", value);
  return buffer;
}

/// One slot and the value a published chart gives it.
struct ChartSlot {
  const char* name;
  const SlotTable* table;
  int slot;
  CodePoint code;
};

inline void PrintTo(const ChartSlot& c, std::ostream* os) { *os << c.name << " slot " << hex(c.slot); }

// Decodes single bytes through the C library's character set converters, an
// implementation of the published mappings that is independent of our tables.
class ByteDecoder {
 public:
  explicit ByteDecoder(const std::vector<std::string>& names) {
    for (const std::string& name : names) {
      handle_ = iconv_open("UTF-32BE", name.c_str());
      if (handle_ != reinterpret_cast<iconv_t>(-1)) {
        name_ = name;
        return;
      }
    }
  }
  ~ByteDecoder() {
    if (ok()) iconv_close(handle_);
  }
  ByteDecoder(const ByteDecoder&) = delete;
  ByteDecoder& operator=(const ByteDecoder&) = delete;

  bool ok() const { return handle_ != reinterpret_cast<iconv_t>(-1); }
  const std::string& name() const { return name_; }

  // The code point of one byte, or nothing when the character set leaves the
  // byte unassigned.
  std::optional<CodePoint> decode(unsigned char byte) {
    iconv(handle_, nullptr, nullptr, nullptr, nullptr);
    char in[1] = {static_cast<char>(byte)};
    unsigned char out[8] = {};
    char* in_ptr = in;
    char* out_ptr = reinterpret_cast<char*>(out);
    std::size_t in_left = 1;
    std::size_t out_left = sizeof out;
    if (iconv(handle_, &in_ptr, &in_left, &out_ptr, &out_left) == static_cast<std::size_t>(-1)) return std::nullopt;
    if (in_left != 0 || sizeof out - out_left != 4) return std::nullopt;
    return static_cast<CodePoint>((out[0] << 24) | (out[1] << 16) | (out[2] << 8) | out[3]);
  }

 private:
  iconv_t handle_ = reinterpret_cast<iconv_t>(-1);
  std::string name_;
};

}  // namespace slot_facts
