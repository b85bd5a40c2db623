/*
 * Builds the coverage report for one named encoding in detail, or for the whole directory as a
 * summary, and prints it. Look-alikes follow the user's option, while ligatures are switched off
 * in both cases. The text is completed before any of it reaches standard output.
 */
#include <vector>

#include "catalogue/encoding_directory.h"
#include "coverage/coverage_report.h"
#include "driver/driver.h"
#include "driver/messages.h"
#include "encoding/encoding_builder.h"

namespace slotwright {

void run_coverage(RunContext& run, const Font& font) {
  const Options& options = run.options;
  const CoverageFormat format = options.coverage == CoverageRequest::Tsv ? CoverageFormat::Tsv : CoverageFormat::Table;
  const BuildOptions build{.lookalikes = options.lookalikes, .ligatures = false};
  std::string report;
  if (!options.encoding_name.empty()) {
    const EncodingDirectoryRow* row = find_encoding(upper_cased(options.encoding_name));
    if (!row) report_unknown_encoding(run);
    const EncodingVector vector = build_encoding_vector(font, *row->table, build);
    report = coverage_details({row->name, vector}, format);
  } else {
    const auto directory = encoding_directory();
    std::vector<EncodingVector> vectors;
    // Each NamedVector refers to an element of this list, so the room must be reserved first:
    // growing the list later would move the elements and leave those references dangling.
    vectors.reserve(directory.size());
    std::vector<NamedVector> named;
    for (const auto& row : directory) {
      vectors.push_back(build_encoding_vector(font, *row.table, build));
      named.push_back({row.name, vectors.back()});
    }
    report = coverage_summary(named, format);
  }
  run.standard_output << report;
  run.standard_output.flush();
}

}  // namespace slotwright
