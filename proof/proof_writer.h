#pragma once
// The proof document: a plain TeX file for pdfTeX that loads the re-encoded
// font through a font-map line and typesets a table of every slot.

#include <string>
#include <string_view>

#include "common/run_state.h"

namespace slotwright {

/// ProofLines 0 to 10: page set-up, fonts and the cell macros.
void write_proof_preamble(RunState& state);
/// The font-map line, font line, title and table of the current encoding.
void write_proof_table(RunState& state);
/// The closing "\bye".
void write_proof_end(RunState& state);
/// A document of one table: preamble, table and end.
void write_proof_document(RunState& state);

/// `text` written so that TeX prints it and cannot act on it: "_" as "\_"
/// and each of \ # $ % & ^ ~ { } as \char"XX; every other byte unchanged.
std::string tex_printable(std::string_view text);

}  // namespace slotwright
