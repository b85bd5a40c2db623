#include <algorithm>
#include <optional>

#include "driver/driver.h"
#include "driver/output.h"
#include "encoding/encoding_builder.h"
#include "encoding/encoding_writer.h"
#include "proof/proof_writer.h"

namespace slotwright {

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

void run_dump(RunContext& run, const Font& font) {
  const Options& options = run.options;
  const std::string prefix = options.dump_prefix.empty() ? default_dump_prefix(options.afm_name) : options.dump_prefix;
  const std::string_view font_name = file_name_part(options.afm_name);
  std::string font_file;
  std::optional<Output> proof;
  if (options.proof) {
    font_file = proof_font_file(run);
    run.map_name = output_base(options) + "-" + prefix;
    proof.emplace(run, run.map_name + "-dump.tex", Status::DumpProofNotOpened);
    proof->write(proof_preamble());
  }
  const std::size_t runs = dump_run_count(font);
  for (std::size_t r = 0; r < runs; ++r) {
    const std::string run_name = prefix + std::to_string(r);
    run.output_name = output_base(options) + "-" + run_name + ".enc";
    const EncodingVector vector = build_dump_vector(font, r);
    write_output(run, run.output_name, encoding_file_text(vector, std::string(font_name) + run_name),
                 Status::EncodingFileNotOpened);
    if (proof) {
      const std::string tex_font_name = run.map_name + std::to_string(r);
      const ProofTable table{.vector = vector,
                             .tex_font_name = file_name_part(tex_font_name),
                             .encoding_file = file_name_part(run.output_name),
                             .font_file = font_file,
                             .font_name = font_name,
                             .encoding_name = run_name,
                             .dump_table = true,
                             .seven_bit = false};
      proof->write(proof_table(table) + "\\vfill\\eject\n");
    }
  }
  if (proof) {
    proof->write(proof_end());
    proof->finish();
  }
}

}  // namespace slotwright
