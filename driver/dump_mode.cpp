/*
 * Splits a font's glyphs into numbered encoding files and, with -p, gathers one proof page for
 * each of them. The file names are put together by small helpers that both the check and the dump
 * itself use, so the names compared in check_dump_names are the ones run_dump later opens. The run
 * number is appended to one prefix that stays the same for the whole dump. Names are stored in the
 * run before a file is opened, because the failure messages are built from them.
 */
#include <algorithm>
#include <filesystem>
#include <optional>
#include <vector>

#include "driver/driver.h"
#include "driver/messages.h"
#include "driver/output.h"
#include "encoding/encoding_builder.h"
#include "encoding/encoding_writer.h"
#include "proof/proof_writer.h"

namespace slotwright {

// Halves the name again and again, replacing each pair of bytes by one letter, until three bytes
// are left. "abcd": 97 + 98 = 195, remainder 13, gives "n"; 99 + 100 = 199, remainder 17, gives
// "r"; the "c" behind them stays, so the result is "nrc". A name shorter than four bytes comes
// back unchanged.
std::string default_dump_prefix(std::string_view afm_name) {
  std::string p(afm_name);
  while (p.size() >= 4) {
    // Padding makes the length even, so that p[j + 1] below exists for the last pair.
    if (p.size() % 2 == 1) p.push_back('o');
    for (std::size_t j = 0; j < p.size(); j += 2) {
      // Bytes count as signed; the remainder keeps the sign of the sum.
      const int sum = static_cast<signed char>(p[j]) + static_cast<signed char>(p[j + 1]);
      p[j / 2] = static_cast<char>(static_cast<unsigned>(sum % 26 + 'a') & 0xFF);
    }
    // Four bytes would halve to two; the lower bound of 3 keeps one unfolded byte instead and
    // still ends the loop.
    p.resize(std::max<std::size_t>(p.size() / 2, 3));
  }
  return p;
}

namespace {

// The prefix is folded from the AFM name without its directory part, so that
// it does not change with how the path is spelled.
std::string dump_prefix(const Options& options) {
  return options.dump_prefix.empty() ? default_dump_prefix(file_name_part(options.afm_name)) : options.dump_prefix;
}

std::string dump_file_name(const Options& options, const std::string& prefix, std::size_t run) {
  return output_base(options) + "-" + prefix + std::to_string(run) + ".enc";
}

std::string dump_proof_name(const Options& options, const std::string& prefix) {
  return output_base(options) + "-" + prefix + "-dump.tex";
}

// Compares spellings after normalising, so "out/./a.enc" equals "out/a.enc". Nothing is looked up
// on disk, since neither file need exist yet.
bool same_file_name(const std::string& a, const std::string& b) {
  return std::filesystem::path(a).lexically_normal() == std::filesystem::path(b).lexically_normal();
}

}  // namespace

std::string first_dump_file_name(const Options& options) {
  return dump_file_name(options, dump_prefix(options), 0);
}

void check_dump_names(RunContext& run, const Font& font) {
  const Options& options = run.options;
  if (options.encoding_name.empty()) return;
  const std::string encoding_file = derived_output_name(options);
  const std::string prefix = dump_prefix(options);
  std::vector<std::string> named = {encoding_file};
  if (options.proof) named.push_back(tex_font_path(encoding_file) + ".tex");
  auto clash = [&](const std::string& dump_name) {
    for (const std::string& name : named)
      if (same_file_name(name, dump_name)) {
        // The message for this status is built from run.output_name, so it is set before the
        // report, which does not return.
        run.output_name = name;
        report_and_exit(run, Status::DumpWouldReplaceNamedRun,
                        "The dump's files would replace the named run's: give -d another prefix.");
      }
  };
  for (std::size_t r = 0; r < dump_run_count(font); ++r) clash(dump_file_name(options, prefix, r));
  if (options.proof) clash(dump_proof_name(options, prefix));
}

void run_dump(RunContext& run, const Font& font) {
  const Options& options = run.options;
  const std::string prefix = dump_prefix(options);
  const std::string_view font_name = file_name_part(options.afm_name);
  std::string font_file;
  std::optional<Output> proof;
  if (options.proof) {
    font_file = proof_font_file(run);
    // Set before the proof is opened: the DumpProofNotOpened message is this name plus
    // "-dump.tex", which matches dump_proof_name.
    run.map_name = output_base(options) + "-" + prefix;
    proof.emplace(run, dump_proof_name(options, prefix), Status::DumpProofNotOpened);
    proof->write(proof_preamble());
  }
  const std::size_t runs = dump_run_count(font);
  for (std::size_t r = 0; r < runs; ++r) {
    const std::string run_name = prefix + std::to_string(r);
    run.output_name = dump_file_name(options, prefix, r);
    const EncodingVector vector = build_dump_vector(font, r);
    write_output(run, run.output_name, encoding_file_text(vector, std::string(font_name) + run_name),
                 Status::EncodingFileNotOpened);
    if (proof) {
      // Prefix and number are joined as in the encoding file's name, so each table's font
      // corresponds to its own ".enc".
      const std::string tex_font = tex_font_name(file_name_part(run.map_name + std::to_string(r)));
      const ProofTable table{.vector = vector,
                             .tex_font_name = tex_font,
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
