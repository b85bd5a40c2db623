#pragma once
// The steps of the command-line driver.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/font.h"
#include "driver/run_context.h"

namespace slotwright {

/// A copy of `text` with "a" to "z" upper-cased; every other byte unchanged.
std::string upper_cased(std::string_view text);

/// The last component of a path: the part after its last "/".
std::string_view file_name_part(std::string_view path);

/// The start of every output name: the AFM name, or with --output-directory
/// the AFM name without its directory part, inside that directory.
std::string output_base(const Options& options);

/// `name` inside `directory`.
std::string in_directory(std::string_view directory, std::string_view name);

/// Why the last open failed, as one line: the system's reason, and for a
/// directory that does not exist, that it is missing.
std::string open_failure_reason(const std::string& name, int error);

/// Scans the command line into the run's options and checks them. False
/// when the usage text or the version line was written and the run ends
/// there with status 0; every fault ends the run through report_and_exit.
bool read_command_line(const std::vector<std::string>& args, RunContext& run);

/// The glyphs of a font file (OpenType, TrueType, Type 1, WOFF) when the
/// font's name is one and the file opens; every derived name then uses the
/// font's name without its suffix. Nothing for any other name, which is
/// read as an AFM name; a file that is no font ends the run (status 16).
std::optional<Font> read_font_file(RunContext& run);

/// The encoding file of the named run.
std::string derived_output_name(const Options& options);

/// The name of the named run's TeX font and proof: its encoding file's name
/// without ".enc" (the proof adds ".tex").
std::string tex_font_path(std::string_view encoding_file);

/// The named-encoding run: the encoding file and, with -p, its proof.
void run_named_encoding(RunContext& run, const Font& font);

/// Ends the run before anything is written when a file of the dump would
/// replace the named run's encoding file or proof.
void check_dump_names(RunContext& run, const Font& font);

/// With -p, ends the run before anything is written when a file name that
/// the proof's font-map line and \font must hold as it is (the font file,
/// each encoding file and with it its TeX font) is not of letters, digits
/// and . _ + - (status 22). Directory parts are not checked: the proof
/// names its files without them.
void check_proof_names(RunContext& run);

/// The encoding file of the dump's first run; the others differ from it
/// only in the run's number.
std::string first_dump_file_name(const Options& options);

/// The dump run: every glyph of the font, 256 to an encoding file.
void run_dump(RunContext& run, const Font& font);

/// The coverage report on standard output: every encoding, or with -n that
/// one slot by slot.
void run_coverage(RunContext& run, const Font& font);

/// The glyph metrics report of the font file read, on standard output; an
/// AFM file ends the run (status 24).
void run_glyph_metrics(RunContext& run, const Font& font);

/// The font file the proof's map line names: AFM name and -p extension; by
/// default a .ttf, or the .pfb or .pfa that stands beside the AFM instead,
/// and for a font file read directly that file (a CFF font's .pfb).
std::string proof_font_file(RunContext& run);

/// A short prefix folded from `afm_name`, for dump file names.
std::string default_dump_prefix(std::string_view afm_name);

}  // namespace slotwright
