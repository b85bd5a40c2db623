#pragma once
// What both fuzz targets need: a failed run check that stops the fuzzer
// with its reason, and input bytes read in place as a stream.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <streambuf>
#include <string>
#include <string_view>

namespace slotwright::fuzzing {

[[noreturn]] inline void fail(const std::string& what) {
  std::fprintf(stderr, "run check failed: %s\n", what.c_str());
  std::abort();
}

inline void check(bool condition, const std::string& what) {
  if (!condition) fail(what);
}

/// A glyph name that can stand in an output as one PostScript name token,
/// judged here on its own: PostScript ends a name at the bytes listed,
/// Ghostscript reads 0x80 to 0x9F as binary tokens, and a name over 127
/// bytes passes the implementation limit.
inline bool is_name_token(std::string_view name) {
  if (name.size() > 127) return false;
  for (unsigned char byte : name)
    if (byte <= 0x20 || byte == 0x7F || (byte >= 0x80 && byte <= 0x9F) ||
        std::string_view("()<>[]{}/%").find(static_cast<char>(byte)) != std::string_view::npos)
      return false;
  return true;
}

/// A proof that TeX reads as written: no "%" (which would comment the rest
/// of a line out), no control byte but the line feed, and every \char"XX
/// of a name field followed by a byte TeX does not read as more of the
/// number (a blank, a brace, a backslash, a letter other than A to F).
inline void check_proof_reads_as_written(const std::string& text, const std::string& file) {
  check(text.find('%') == std::string::npos, file + ": a % in the proof");
  for (unsigned char byte : text)
    check(byte == '\n' || (byte >= 0x20 && byte != 0x7F), file + ": control byte in the proof");
  auto hex = [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); };
  constexpr std::string_view Char = "\\char\"";
  for (std::size_t at = text.find(Char); at != std::string::npos; at = text.find(Char, at + 1)) {
    const std::size_t digits = at + Char.size();
    check(digits + 2 < text.size() && hex(text[digits]) && hex(text[digits + 1]) && !hex(text[digits + 2]),
          file + ": a \\char number that TeX reads on: " + text.substr(at, 12));
  }
}

/// The fuzzer's bytes as the contents of the font file, read in place; it
/// can seek, as a file can, so that FreeType reads it as a stream.
class MemoryInput : public std::streambuf {
 public:
  MemoryInput(const std::uint8_t* data, std::size_t size) {
    char* begin = const_cast<char*>(reinterpret_cast<const char*>(data));
    setg(begin, begin, begin + size);
  }

 protected:
  pos_type seekoff(off_type offset, std::ios_base::seekdir way, std::ios_base::openmode) override {
    const off_type base = way == std::ios_base::beg ? 0 : way == std::ios_base::end ? egptr() - eback() : gptr() - eback();
    return seekpos(pos_type(base + offset), std::ios_base::in);
  }
  pos_type seekpos(pos_type at, std::ios_base::openmode) override {
    if (at < 0 || at > egptr() - eback()) return pos_type(off_type(-1));
    setg(eback(), eback() + static_cast<off_type>(at), egptr());
    return at;
  }
};

}  // namespace slotwright::fuzzing
