#pragma once
// The coverage report: how well a font fills each encoding, for people as
// an aligned table, for scripts as tab-separated lines.

#include <span>
#include <string>
#include <string_view>

#include "common/encoding_vector.h"

namespace slotwright {

/// How one encoding's table is filled by a font.
struct Coverage {
  int slots = 0;      ///< the slots the table fills
  int own = 0;        ///< filled with the font's own glyph
  int lookalike = 0;  ///< filled with a look-alike
  int empty = 0;      ///< left /.notdef: the font lacks the character
};

Coverage coverage_of(const EncodingVector& vector);

/// One encoding's vector under its name.
struct NamedVector {
  std::string_view encoding;
  const EncodingVector& vector;
};

enum class CoverageFormat { Table, Tsv };

/// One summary line per vector, in the order given, under a heading.
std::string coverage_summary(std::span<const NamedVector> vectors, CoverageFormat format);

/// The summary line of one vector, then every slot the font cannot fill and
/// every slot a look-alike fills.
std::string coverage_details(const NamedVector& vector, CoverageFormat format);

}  // namespace slotwright
