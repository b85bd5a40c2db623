#include "catalogue/encoding_directory.h"
#include "driver/driver.h"
#include "driver/messages.h"
#include "driver/output.h"
#include "encoding/encoding_builder.h"
#include "encoding/encoding_writer.h"
#include "proof/proof_writer.h"

namespace slotwright {

// The encoding file's name: derived from the AFM name and the encoding name
// as typed, or the -o value with ".enc" made sure. With --output-directory,
// a relative -o name is taken inside it.
std::string derived_output_name(const Options& options) {
  std::string name = options.output_name;
  if (name.empty()) return output_base(options) + "-" + options.encoding_name + ".enc";
  if (!(name.size() > 4 && name.ends_with(".enc"))) name += ".enc";
  if (!options.output_directory.empty() && !name.starts_with('/')) name = in_directory(options.output_directory, name);
  return name;
}

namespace {

void write_named_proof(RunContext& run, const EncodingVector& vector, const EncodingDirectoryRow& row) {
  run.map_name = tex_font_path(run.output_name);
  // pdfTeX looks for the encoding file, the TFM and the font file beside the
  // proof, so the map line names them without directory parts.
  const std::string font_file = proof_font_file(run);
  const std::string tex_font = tex_font_name(file_name_part(run.map_name));
  const ProofTable table{.vector = vector,
                         .tex_font_name = tex_font,
                         .encoding_file = file_name_part(run.output_name),
                         .font_file = font_file,
                         .font_name = file_name_part(run.options.afm_name),
                         .encoding_name = row.name,
                         .dump_table = false,
                         .seven_bit = row.seven_bit};
  write_output(run, run.map_name + ".tex", proof_preamble() + proof_table(table) + proof_end(), Status::ProofNotOpened);
}

}  // namespace

std::string tex_font_path(std::string_view encoding_file) {
  return std::string(encoding_file.substr(0, encoding_file.size() - 4));
}

std::string proof_font_file(RunContext& run) {
  const Options& options = run.options;
  std::string extension = options.font_extension.empty() ? run.font_file_extension : options.font_extension;
  if (extension.empty()) {
    // The proof should find the font it was made for: a Type 1 font beside
    // the AFM rather than a TrueType font that is not there.
    extension = "ttf";
    if (!run.files.is_file(options.afm_name + ".ttf")) {
      for (const char* type1 : {"pfb", "pfa"})
        if (run.files.is_file(options.afm_name + "." + type1)) {
          extension = type1;
          break;
        }
    }
  }
  return std::string(file_name_part(options.afm_name)) + "." + extension;
}

void run_named_encoding(RunContext& run, const Font& font) {
  const Options& options = run.options;
  run.output_name = derived_output_name(options);
  const EncodingDirectoryRow* row = find_encoding(upper_cased(options.encoding_name));
  if (!row) report_unknown_encoding(run);
  EncodingVector vector =
      build_encoding_vector(font, *row->table, {.lookalikes = options.lookalikes, .ligature_set = row->ligatures});
  // A dump on the same command line leaves the ligatures out.
  if (options.dump) {
    vector.ligatures.clear();
    vector.boundary_slot = -1;
  }
  // The header is one PostScript name: a directory part of the AFM name
  // stays in the file names but would split the name in two.
  const std::string vector_name = std::string(file_name_part(options.afm_name)) + std::string(row->name);
  write_output(run, run.output_name, encoding_file_text(vector, vector_name), Status::EncodingFileNotOpened);
  if (options.proof) write_named_proof(run, vector, *row);
}

}  // namespace slotwright
