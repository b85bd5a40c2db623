// What a font file may cost to read: a WOFF or WOFF2 file that declares more
// unpacked bytes than 256 MiB or 100 times its own size is refused before
// anything is unpacked, and a file that comes back shorter than its size
// while FreeType reads it is a damaged font, never a crash. (The memory a
// run takes on such files is tested under a limit in limits.font-bombs.)

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <streambuf>
#include <string>
#include <vector>

#include "fontfile/font_file_reader.h"
#include "test_support.h"

namespace slotwright {
namespace {

using Bytes = std::vector<unsigned char>;
using testing::read_file;
using testing::run_slotwright;
using testing::ScratchDirectory;

Bytes fixture_font(const std::string& name) {
  const std::string text = read_file(std::string(SLOTWRIGHT_TEST_DATA) + "/fonts/" + name);
  return Bytes(text.begin(), text.end());
}

// The web font with `declared` as its unpacked size, padded at the end to
// `file_size` bytes.
Bytes declaring(Bytes font, std::uint32_t declared, std::size_t file_size) {
  font.resize(std::max(file_size, font.size()), 0);
  for (int i = 0; i < 4; ++i) font[16 + i] = static_cast<unsigned char>(declared >> (24 - 8 * i));
  return font;
}

constexpr std::uint64_t MiB = 1 << 20;

TEST(UnpackedSizeLimit, TheSmallerOf256MiBAndAHundredTimesTheFile) {
  EXPECT_EQ(largest_unpacked_size(0), 0u);
  EXPECT_EQ(largest_unpacked_size(1000), 100000u);
  EXPECT_EQ(largest_unpacked_size(2 * MiB), 200 * MiB);
  EXPECT_EQ(largest_unpacked_size(3 * MiB), 256 * MiB);
  EXPECT_EQ(largest_unpacked_size(std::uint64_t{1} << 40), 256 * MiB);
}

struct DeclaredCase {
  const char* what;
  const char* fixture;
  std::uint64_t declared;
  std::size_t file_size;
  bool refused;
};

TEST(UnpackedSizeLimit, RefusedBeforeUnpacking) {
  const std::size_t woff = fixture_font("TinyNamed.woff").size();
  const std::size_t woff2 = fixture_font("TinyNamed.woff2").size();
  const DeclaredCase cases[] = {
      {"WOFF, 100 times its size", "TinyNamed.woff", 100 * woff, woff, false},
      {"WOFF, one byte more", "TinyNamed.woff", 100 * woff + 1, woff, true},
      {"WOFF2, one byte more than 100 times", "TinyNamed.woff2", 100 * woff2 + 1, woff2, true},
      {"WOFF, 256 MiB from 3 MiB", "TinyNamed.woff", 256 * MiB, 3 * MiB, false},
      {"WOFF, 256 MiB and a byte from 3 MiB", "TinyNamed.woff", 256 * MiB + 1, 3 * MiB, true},
      {"WOFF2, 4 GiB less a byte", "TinyNamed.woff2", 0xFFFFFFFF, 3 * MiB, true},
  };
  for (const DeclaredCase& c : cases) {
    const Bytes bytes = declaring(fixture_font(c.fixture), static_cast<std::uint32_t>(c.declared), c.file_size);
    const auto reading = read_font_file_glyphs(bytes, 0);
    const auto* failure = std::get_if<FontFileFailure>(&reading);
    if (c.refused) {
      ASSERT_NE(failure, nullptr) << c.what;
      EXPECT_EQ(failure->kind, FontFileFailure::Kind::UnpacksTooLarge) << c.what;
      EXPECT_EQ(failure->declared_size, c.declared) << c.what;
    } else {
      // FreeType may still find the false size wrong; it is not refused for it.
      EXPECT_TRUE(!failure || failure->kind != FontFileFailure::Kind::UnpacksTooLarge) << c.what;
    }
  }
  // The fonts as they are read.
  for (const char* fixture : {"TinyNamed.woff", "TinyNamed.woff2"}) {
    const auto reading = read_font_file_glyphs(fixture_font(fixture), 0);
    EXPECT_NE(std::get_if<FontFileGlyphs>(&reading), nullptr) << fixture;
  }
}

TEST(UnpackedSizeLimit, TheRunEndsWithStatus23AndOneLine) {
  ScratchDirectory dir;
  const Bytes bomb = declaring(fixture_font("TinyNamed.woff2"), 0x40000000, fixture_font("TinyNamed.woff2").size());
  testing::write_file("Bomb.woff2", std::string(bomb.begin(), bomb.end()));
  for (const std::vector<std::string>& args : {std::vector<std::string>{"Bomb.woff2", "-n", "t1", "-p"},
                                              {"Bomb.woff2", "-d"}, {"Bomb.woff2", "--coverage"}}) {
    const auto result = run_slotwright(args);
    EXPECT_EQ(result.status, 23) << args[1];
    EXPECT_EQ(result.standard_error,
              "Bomb.woff2 would unpack to 1073741824 bytes, more than 256 MiB or 100 times its size: it is not read\n");
    EXPECT_EQ(result.standard_output, "");
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(".")) files.push_back(entry.path().filename());
    EXPECT_EQ(files, std::vector<std::string>{"Bomb.woff2"}) << args[1];
  }
}

// A file that claims its full size but gives only its first bytes, as a
// file cut while it is read does.
class CutFile : public std::streambuf {
 public:
  CutFile(const Bytes& bytes, std::size_t kept) : bytes(bytes), kept(kept) { setg(nullptr, nullptr, nullptr); }

 protected:
  pos_type seekoff(off_type offset, std::ios::seekdir way, std::ios::openmode) override {
    const off_type base = way == std::ios::beg ? 0 : way == std::ios::end ? static_cast<off_type>(bytes.size()) : position;
    return seekpos(base + offset, std::ios::in);
  }
  pos_type seekpos(pos_type at, std::ios::openmode) override {
    if (at < 0 || static_cast<std::size_t>(at) > bytes.size()) return pos_type(off_type(-1));
    position = at;
    return at;
  }
  std::streamsize xsgetn(char* into, std::streamsize count) override {
    const auto from = static_cast<std::size_t>(position);
    const std::size_t got = from >= kept ? 0 : std::min<std::size_t>(static_cast<std::size_t>(count), kept - from);
    std::memcpy(into, bytes.data() + from, got);
    position += static_cast<off_type>(got);
    return static_cast<std::streamsize>(got);
  }

 private:
  const Bytes& bytes;
  std::size_t kept;
  off_type position = 0;
};

TEST(FontStream, ReadsWhatMemoryReads) {
  for (const char* fixture : {"TinyNamed.ttf", "TinyCmap.otf", "TinyNamed.woff2", "TinyCff.pfb", "TinyCollection.ttc"}) {
    const Bytes bytes = fixture_font(fixture);
    CutFile whole(bytes, bytes.size());
    const auto streamed = read_font_file_glyphs(whole, bytes.size(), 0);
    const auto in_memory = read_font_file_glyphs(bytes, 0);
    const auto* a = std::get_if<FontFileGlyphs>(&streamed);
    const auto* b = std::get_if<FontFileGlyphs>(&in_memory);
    ASSERT_TRUE(a && b) << fixture;
    EXPECT_EQ(a->names.strings(), b->names.strings()) << fixture;
    EXPECT_EQ(a->cmap, b->cmap) << fixture;
    EXPECT_EQ(a->cff_outlines, b->cff_outlines) << fixture;
  }
}

TEST(FontStream, AFileCutWhileReadIsADamagedFont) {
  for (const char* fixture : {"TinyNamed.ttf", "TinyCmap.otf", "TinyNamed.woff", "TinyCff.pfb"}) {
    const Bytes bytes = fixture_font(fixture);
    for (std::size_t kept = 0; kept < bytes.size(); kept += 7) {
      CutFile cut(bytes, kept);
      const auto reading = read_font_file_glyphs(cut, bytes.size(), 0);
      // FreeType may read a font whose missing tail it never needs.
      if (const auto* glyphs = std::get_if<FontFileGlyphs>(&reading)) {
        for (const std::string& name : glyphs->names.strings()) ASSERT_FALSE(name.empty()) << fixture << " cut at " << kept;
      } else {
        EXPECT_EQ(std::get<FontFileFailure>(reading).kind, FontFileFailure::Kind::NotAFont) << fixture << " cut at " << kept;
      }
    }
  }
}

}  // namespace
}  // namespace slotwright
