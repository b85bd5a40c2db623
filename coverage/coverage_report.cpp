/*
 * Turns encoding vectors into report text, either padded columns or tab-separated lines. The
 * counts come from one pass over a vector's slots, and both public reports print them through the
 * same heading and summary line, so the two stay in step. The detailed report then adds a list of
 * single slots, made by a separate routine for each format. Everything is returned as a string,
 * and nothing here writes to a stream.
 */
#include "coverage/coverage_report.h"

#include <cstdio>

#include "catalogue/usual_glyph_names.h"

namespace slotwright {
namespace {

std::string code_text(CodePoint code) {
  // The four digits are a minimum: 0x41 gives U+0041, while 0x1F600 gives U+1F600. Even eight
  // digits fit the buffer.
  char text[16];
  std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(code));
  return text;
}

std::string slot_text(std::size_t slot) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", static_cast<unsigned>(slot));
  return text;
}

// Columns of the human table, padded to fixed widths: the encoding name
// left-aligned, the counts right-aligned.
std::string table_row(std::string_view encoding, std::string_view slots, std::string_view own,
                      std::string_view lookalike, std::string_view empty) {
  // The precision passed with each view limits how much is read, since a string_view need not end
  // in a zero byte. The width only pads, so a text longer than its column pushes the later ones to
  // the right.
  char line[128];
  std::snprintf(line, sizeof line, "%-8.*s %5.*s %5.*s %10.*s %5.*s\n", static_cast<int>(encoding.size()),
                encoding.data(), static_cast<int>(slots.size()), slots.data(), static_cast<int>(own.size()),
                own.data(), static_cast<int>(lookalike.size()), lookalike.data(), static_cast<int>(empty.size()),
                empty.data());
  return line;
}

std::string summary_heading(CoverageFormat format) {
  if (format == CoverageFormat::Tsv) return "encoding\tslots\tfont\tlookalike\tempty\n";
  return table_row("encoding", "slots", "font", "look-alike", "empty");
}

std::string summary_line(const NamedVector& named, CoverageFormat format) {
  const Coverage c = coverage_of(named.vector);
  const std::string slots = std::to_string(c.slots), own = std::to_string(c.own),
                    lookalike = std::to_string(c.lookalike), empty = std::to_string(c.empty);
  if (format == CoverageFormat::Tsv)
    return std::string(named.encoding) + '\t' + slots + '\t' + own + '\t' + lookalike + '\t' + empty + '\n';
  return table_row(named.encoding, slots, own, lookalike, empty);
}

// A slot the report lists: one the font cannot fill, or a look-alike's.
bool is_listed(const Slot& slot) { return slot.source == SlotSource::Missing || slot.source == SlotSource::Lookalike; }

// Every row keeps its six fields: a missing slot leaves the last two empty but still writes their
// tabs. The heading is there even when no slot is listed, so a script can rely on it.
std::string tsv_slot_lines(const EncodingVector& vector) {
  std::string out = "slot\tcode\tname\tsource\tglyph\tglyph_code\n";
  for (std::size_t i = 0; i < vector.slots.size(); ++i) {
    const Slot& slot = vector.slots[i];
    if (!is_listed(slot)) continue;
    const bool lookalike = slot.source == SlotSource::Lookalike;
    out += slot_text(i) + '\t' + code_text(slot.asked) + '\t' + usual_glyph_name(slot.asked) + '\t' +
           (lookalike ? "lookalike" : "missing") + '\t' + (lookalike ? std::string(slot.glyph) : "") + '\t' +
           (lookalike ? code_text(slot.code) : "") + '\n';
  }
  return out;
}

// One pass sorts the slots into two lists, each in slot order, and a list that stays empty loses
// its heading too. A vector with neither kind of slot gives an empty string.
std::string table_slot_lines(const EncodingVector& vector) {
  std::string missing, lookalikes;
  char line[512];
  for (std::size_t i = 0; i < vector.slots.size(); ++i) {
    const Slot& slot = vector.slots[i];
    const std::string name = usual_glyph_name(slot.asked);
    if (slot.source == SlotSource::Missing) {
      std::snprintf(line, sizeof line, "  %s  %-8s %s\n", slot_text(i).c_str(), code_text(slot.asked).c_str(),
                    name.c_str());
      missing += line;
    } else if (slot.source == SlotSource::Lookalike) {
      std::snprintf(line, sizeof line, "  %s  %-8s %-20s by %s (%s)\n", slot_text(i).c_str(),
                    code_text(slot.asked).c_str(), name.c_str(), std::string(slot.glyph).c_str(),
                    code_text(slot.code).c_str());
      lookalikes += line;
    }
  }
  std::string out;
  if (!missing.empty()) out += "\nSlots the font cannot fill (slot, code point, glyph name):\n" + missing;
  if (!lookalikes.empty())
    out += "\nSlots filled by a look-alike (slot, code point asked for, its name, the glyph used):\n" + lookalikes;
  return out;
}

}  // namespace

// The three sources are counted separately from the total, so a slot with some other source would
// still add to slots alone.
Coverage coverage_of(const EncodingVector& vector) {
  Coverage c;
  for (const Slot& slot : vector.slots) {
    // A slot that asks for no character is left out of every count, the total included: a table
    // with 200 nonzero codes reports 200 slots, not 256.
    if (slot.asked == 0) continue;
    ++c.slots;
    if (slot.source == SlotSource::OwnGlyph) ++c.own;
    if (slot.source == SlotSource::Lookalike) ++c.lookalike;
    if (slot.source == SlotSource::Missing) ++c.empty;
  }
  return c;
}

std::string coverage_summary(std::span<const NamedVector> vectors, CoverageFormat format) {
  std::string out = summary_heading(format);
  for (const NamedVector& named : vectors) out += summary_line(named, format);
  return out;
}

// In the tab-separated form two tables follow each other, five columns and then six, each under
// its own heading.
std::string coverage_details(const NamedVector& vector, CoverageFormat format) {
  std::string out = summary_heading(format) + summary_line(vector, format);
  out += format == CoverageFormat::Tsv ? tsv_slot_lines(vector.vector) : table_slot_lines(vector.vector);
  return out;
}

}  // namespace slotwright
