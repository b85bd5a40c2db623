#include "encoding/encoding_builder.h"

#include <cstring>

namespace slotwright {

std::string_view file_name_part(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

void write_encoding_file(RunState& state) {
  // The header is one PostScript name: a directory part of the AFM name
  // stays in the file names but would split the name in two.
  std::string& header = state.enc_lines[0];
  header.clear();
  header.push_back('/');
  header.append(file_name_part(state.afm_name));
  header.append(state.encoding_name);
  header.append(" [");
  std::ostream& out = *state.encoding_output;
  if (!state.dump_requested)
    for (const LigatureRule& rule : ligature_rules()) write_ligkern_line(state, rule.result, rule.first, rule.second);
  // The 258 lines go out in one write.
  std::size_t size = 0;
  for (const std::string& line : state.enc_lines) size += line.size() + 1;
  std::string text(size, '\n');
  char* next = text.data();
  for (const std::string& line : state.enc_lines) {
    std::memcpy(next, line.data(), line.size());
    next += line.size() + 1;  // past the line feed already there
  }
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

}  // namespace slotwright
