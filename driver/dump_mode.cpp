#include "common/glyph_names.h"
#include "driver/driver.h"
#include "driver/messages.h"
#include "encoding/encoding_builder.h"
#include "proof/proof_writer.h"

namespace slotwright {
namespace {

constexpr std::size_t SlotsPerRun = 256;

// Slot lines of run r: the glyph names of the font from position 256 r on,
// "/.notdef" beyond the end of the font and for names that cannot stand in
// an encoding file as one PostScript name.
void fill_dump_slot_lines(RunState& state, std::size_t run) {
  for (std::size_t slot = 0; slot < SlotsPerRun; ++slot) {
    const std::size_t position = SlotsPerRun * run + slot;
    std::string& line = state.enc_lines[slot + 1];
    if (position < state.font_glyphs.size() && is_safe_glyph_name(state.font_glyphs[position])) {
      set_slot_line(line, state.font_glyphs[position]);
    } else {
      line.assign("/.notdef");
    }
  }
}

void write_dump_encoding_file(RunState& state) {
  state.encoding_output = state.files.open_for_writing(state.output_name);
  if (!state.encoding_output) report_and_exit(state, 1);
  write_encoding_file(state);
  if (!close_output(state.encoding_output)) report_write_failure_and_exit(state, 1, state.output_name);
}

void check_dump_proof_written(RunState& state) {
  if (state.proof_stream->fail()) report_write_failure_and_exit(state, 14, state.map_name + "-dump.tex");
}

}  // namespace

std::string default_dump_prefix(std::string_view afm_name) {
  std::string p(afm_name);
  while (p.size() >= 4) {
    if (p.size() % 2 == 1) p.push_back('o');
    for (std::size_t j = 0; j < p.size(); j += 2) {
      // Bytes count as signed; the remainder keeps the sign of the sum.
      const int sum = static_cast<signed char>(p[j]) + static_cast<signed char>(p[j + 1]);
      p[j / 2] = static_cast<char>(static_cast<unsigned>(sum % 26 + 'a') & 0xFF);
    }
    p.resize(std::max<std::size_t>(p.size() / 2, 3));
  }
  return p;
}

void run_dump(RunState& state) {
  if (state.dump_prefix.empty()) state.dump_prefix = default_dump_prefix(state.afm_name);
  if (state.proof_requested) {
    state.map_name = state.afm_name + "-" + state.dump_prefix;
    state.proof_stream = state.files.open_for_writing(state.map_name + "-dump.tex");
    if (!state.proof_stream) report_and_exit(state, 14);
    write_proof_preamble(state);
  }
  const std::size_t runs = (state.font_glyphs.size() + SlotsPerRun - 1) / SlotsPerRun;
  for (std::size_t run = 0; run < runs; ++run) {
    const std::string remembered_map_name = state.map_name;
    const std::string run_suffix = std::to_string(run);
    state.encoding_name = state.dump_prefix + run_suffix;
    state.output_name = state.afm_name + "-" + state.encoding_name + ".enc";
    state.map_name += run_suffix;
    fill_dump_slot_lines(state, run);
    write_dump_encoding_file(state);
    if (state.proof_requested) {
      write_proof_table(state);
      *state.proof_stream << R"(\vfill\eject)" << '\n';
    }
    state.map_name = remembered_map_name;
    if (state.proof_requested) check_dump_proof_written(state);
  }
  if (state.proof_requested) {
    write_proof_end(state);
    if (!close_output(state.proof_stream)) report_write_failure_and_exit(state, 14, state.map_name + "-dump.tex");
  }
}

}  // namespace slotwright
