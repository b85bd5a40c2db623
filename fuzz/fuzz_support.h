#pragma once
// What both fuzz targets need: a failed run check that stops the fuzzer
// with its reason, and input bytes read in place as a stream.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <streambuf>
#include <string>

namespace slotwright::fuzzing {

[[noreturn]] inline void fail(const std::string& what) {
  std::fprintf(stderr, "run check failed: %s\n", what.c_str());
  std::abort();
}

inline void check(bool condition, const std::string& what) {
  if (!condition) fail(what);
}

/// The fuzzer's bytes as the contents of the font file, read in place.
class MemoryInput : public std::streambuf {
 public:
  MemoryInput(const std::uint8_t* data, std::size_t size) {
    char* begin = const_cast<char*>(reinterpret_cast<const char*>(data));
    setg(begin, begin, begin + size);
  }
};

}  // namespace slotwright::fuzzing
