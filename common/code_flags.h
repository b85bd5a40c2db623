#pragma once
// `encoding_codes`: an ordered map from code point to flag, kept as one
// sorted array. An encoding has at most 256 code points, so an array beats
// a tree of 256 separately allocated nodes at filling, lookup and teardown.

#include <algorithm>
#include <cstddef>
#include <map>
#include <stdexcept>
#include <utility>
#include <vector>

#include "common/types.h"

namespace slotwright {

class CodeFlags {
 public:
  using value_type = std::pair<CodePoint, bool>;
  using iterator = std::vector<value_type>::iterator;
  using const_iterator = std::vector<value_type>::const_iterator;

  /// The flag of `code`, entered (not set) when the code point has none.
  bool& operator[](CodePoint code) {
    auto it = lower_bound(code);
    if (it == entries.end() || it->first != code) it = entries.insert(it, {code, false});
    return it->second;
  }
  /// Sets the flag of every code point of `codes`, entering those without
  /// one; into an empty map in one pass.
  template <typename Codes>
  void set_all(const Codes& codes) {
    if (!entries.empty()) {
      for (CodePoint code : codes) (*this)[code] = true;
      return;
    }
    entries.reserve(std::size(codes));
    for (CodePoint code : codes) entries.emplace_back(code, true);
    std::sort(entries.begin(), entries.end());
    entries.erase(std::unique(entries.begin(), entries.end()), entries.end());
  }
  std::size_t erase(CodePoint code) {
    auto it = find(code);
    if (it == entries.end()) return 0;
    entries.erase(it);
    return 1;
  }
  iterator find(CodePoint code) {
    auto it = lower_bound(code);
    return it != entries.end() && it->first == code ? it : entries.end();
  }
  const_iterator find(CodePoint code) const { return const_cast<CodeFlags*>(this)->find(code); }
  std::size_t count(CodePoint code) const { return find(code) != end() ? 1 : 0; }
  bool contains(CodePoint code) const { return count(code) != 0; }
  /// The flag of a code point that must have an entry.
  bool at(CodePoint code) const {
    auto it = find(code);
    if (it == end()) throw std::out_of_range("CodeFlags::at");
    return it->second;
  }
  std::size_t size() const { return entries.size(); }
  bool empty() const { return entries.empty(); }
  iterator begin() { return entries.begin(); }
  iterator end() { return entries.end(); }
  const_iterator begin() const { return entries.begin(); }
  const_iterator end() const { return entries.end(); }

  friend bool operator==(const CodeFlags& a, const CodeFlags& b) { return a.entries == b.entries; }
  /// Equal to a std::map with the same entries.
  friend bool operator==(const CodeFlags& a, const std::map<CodePoint, bool>& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](const auto& x, const auto& y) {
             return x.first == y.first && x.second == y.second;
           });
  }

 private:
  iterator lower_bound(CodePoint code) {
    return std::lower_bound(entries.begin(), entries.end(), code,
                            [](const value_type& entry, CodePoint c) { return entry.first < c; });
  }

  std::vector<value_type> entries;
};

}  // namespace slotwright
