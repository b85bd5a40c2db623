// The floor: the least any converter of this kind must do. It reads the
// whole AFM file line by line, takes the glyph name of every character
// metrics line, and writes encoding files of 258 lines (a header, 256 slot
// lines, a closing line): one file of the first 256 glyphs, or with -d one
// file for every run of 256 glyphs. No glyph list, no encoding table, no
// checks beyond those of the I/O.
//
//   floor AFMFILE OUTFILE
//   floor -d AFMFILE PREFIX      writes PREFIX0.enc, PREFIX1.enc, ...

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

bool write_file(const std::string& name, int run, const std::vector<std::string_view>& names) {
  std::string text = "/Floor" + std::to_string(run) + " [\n";
  for (std::size_t slot = 0; slot < 256; ++slot) {
    const std::size_t k = 256 * static_cast<std::size_t>(run) + slot;
    text += '/';
    text += k < names.size() ? names[k] : std::string_view(".notdef");
    text += '\n';
  }
  text += "] def\n";
  std::FILE* file = std::fopen(name.c_str(), "wb");
  if (!file) return false;
  const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  return std::fclose(file) == 0 && written;
}

}  // namespace

int main(int argc, char** argv) {
  const bool dump = argc == 4 && std::string_view(argv[1]) == "-d";
  if (argc != 3 && !dump) return 2;
  std::FILE* in = std::fopen(argv[dump ? 2 : 1], "rb");
  if (!in) return 3;
  // One read of the whole file into a buffer of its size.
  std::fseek(in, 0, SEEK_END);
  const long size = std::ftell(in);
  std::fseek(in, 0, SEEK_SET);
  const std::size_t capacity = size > 0 ? static_cast<std::size_t>(size) : 0;
  const std::unique_ptr<char[]> text(new char[capacity + 1]);
  const std::size_t length = std::fread(text.get(), 1, capacity, in);
  std::fclose(in);

  std::vector<std::string_view> names;
  const std::string_view all(text.get(), length);
  for (std::size_t start = 0; start < all.size();) {
    std::size_t end = all.find('\n', start);
    if (end == std::string_view::npos) end = all.size();
    const std::string_view line = all.substr(start, end - start);
    start = end + 1;
    if (!line.starts_with("C ")) continue;
    const std::size_t key = line.find("N ");
    if (key == std::string_view::npos) continue;
    const std::size_t first = line.find_first_not_of(' ', key + 2);
    if (first == std::string_view::npos) continue;
    const std::size_t last = line.find_first_of(" ;\r", first);
    names.push_back(line.substr(first, last == std::string_view::npos ? std::string_view::npos : last - first));
  }

  if (!dump) return write_file(argv[2], 0, names) ? 0 : 1;
  for (std::size_t run = 0; run * 256 < names.size(); ++run)
    if (!write_file(argv[3] + std::to_string(run) + ".enc", static_cast<int>(run), names)) return 1;
  return 0;
}
