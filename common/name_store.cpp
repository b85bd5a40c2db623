/*
 * Keeps name bytes at fixed addresses, either packed into shared blocks or as whole strings taken
 * over.
 */
#include "common/name_store.h"

#include <algorithm>
#include <cstring>

namespace slotwright {

std::string_view NameStore::add(std::string_view name) {
  if (name.empty()) return {};
  // Both counts start at zero, so the first name makes a block.
  if (capacity - used < name.size()) {
    const std::size_t size = std::max(BlockSize, name.size());
    blocks.push_back(std::make_unique_for_overwrite<char[]>(size));
    used = 0;
    capacity = size;
  }
  char* copy = blocks.back().get() + used;
  std::memcpy(copy, name.data(), name.size());
  used += name.size();
  return {copy, name.size()};
}

std::string_view NameStore::keep(std::string bytes) {
  // The string sits behind a pointer because a short one may hold its bytes inside itself, and
  // growing the list would move them.
  kept.push_back(std::make_unique<const std::string>(std::move(bytes)));
  return *kept.back();
}

}  // namespace slotwright
