#include "driver/driver.h"
#include "driver/messages.h"
#include "encoding/encoding_builder.h"
#include "proof/proof_writer.h"

namespace slotwright {
namespace {

// The encoding file's name: derived from the AFM name and the encoding name
// as typed, or the -o value with ".enc" made sure.
void derive_output_name(RunState& state) {
  std::string& name = state.output_name;
  if (name.empty()) {
    name = state.afm_name + "-" + state.encoding_name + ".enc";
  } else if (!(name.size() > 4 && name.ends_with(".enc"))) {
    name += ".enc";
  }
}

void write_named_encoding_file(RunState& state) {
  state.encoding_output = state.files.open_for_writing(state.output_name);
  if (!state.encoding_output) report_and_exit(state, 1);
  write_encoding_file(state);
  if (!close_output(state.encoding_output)) report_write_failure_and_exit(state, 1, state.output_name);
}

void write_named_proof(RunState& state) {
  state.map_name = state.output_name.substr(0, state.output_name.size() - 4);
  state.proof_stream = state.files.open_for_writing(state.map_name + ".tex");
  if (!state.proof_stream) report_and_exit(state, 4);
  write_proof_document(state);
  if (!close_output(state.proof_stream)) report_write_failure_and_exit(state, 4, state.map_name + ".tex");
}

}  // namespace

void run_named_encoding(RunState& state) {
  derive_output_name(state);
  state.encoding_name = upper_cased(state.encoding_name);
  if (!state.selected_table()) report_and_exit(state, 2);
  mark_encoding_codes(state);
  substitute_lookalikes(state);
  fill_slot_lines(state);
  write_named_encoding_file(state);
  if (state.proof_requested) write_named_proof(state);
}

}  // namespace slotwright
