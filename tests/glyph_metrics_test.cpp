// Glyph metrics of font files: the reader against fontTools' advances and
// BoundsPen boxes of the curve fixtures of tests/data/fonts (made by
// make_fonts.py there, whose curves stay well inside their control points),
// the tab-separated report, and --glyph-metrics on the command line.

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "common/glyph_metrics.h"
#include "coverage/glyph_metrics_report.h"
#include "fontfile/font_file_reader.h"
#include "test_support.h"

namespace slotwright {
namespace {

using Bytes = std::vector<unsigned char>;

// Holds the whole font file in memory as unsigned bytes, the form the in-memory overload of
// read_font_file_metrics takes.
Bytes fixture_font(const std::string& name) {
  const std::string text = testing::read_file(std::string(SLOTWRIGHT_TEST_DATA) + "/fonts/" + name);
  return Bytes(text.begin(), text.end());
}

std::string fixture_path(const std::string& name) { return std::string(SLOTWRIGHT_TEST_DATA) + "/fonts/" + name; }

// In font units, as fontTools gives them (hmtx and BoundsPen).
GlyphMetrics drawn(std::int64_t advance, std::int64_t x_min, std::int64_t y_min, std::int64_t x_max,
                   std::int64_t y_max) {
  // The expected values are whole font units, while GlyphMetrics counts in steps of a 64th, so
  // each number is scaled here: a y_max of 225 becomes 225 * 64 = 14400.
  return {.loaded = true, .advance = advance * MetricSteps, .has_outline = true, .x_min = x_min * MetricSteps,
          .y_min = y_min * MetricSteps, .x_max = x_max * MetricSteps, .y_max = y_max * MetricSteps};
}

// A glyph that loads but draws nothing: has_outline and the box keep their defaults. This differs
// from GlyphMetrics{}, which is not loaded and so has no advance to report either.
GlyphMetrics blank(std::int64_t advance) { return {.loaded = true, .advance = advance * MetricSteps}; }

struct MetricsCase {
  const char* file;
  // The position in the vector is the glyph index, and comparing whole vectors also checks the
  // number of glyphs.
  std::vector<GlyphMetrics> expected;  // .notdef, bump, dip, space
};

// The parameterised tests run under the suite name Curves/FontFileMetrics, which keeps them apart
// from the plain tests of FontFileMetrics below; a test filter has to name that prefix to select
// them.
class FontFileMetrics : public ::testing::TestWithParam<MetricsCase> {};

TEST_P(FontFileMetrics, EqualFontToolsBoundsOfTheCurvesNotOfTheirControlPoints) {
  const MetricsCase& c = GetParam();
  const auto reading = read_font_file_metrics(fixture_font(c.file), 0);
  // Stops the test on a FontFileFailure, since std::get on the wrong alternative would throw.
  ASSERT_TRUE(std::holds_alternative<std::vector<GlyphMetrics>>(reading)) << c.file;
  EXPECT_EQ(std::get<std::vector<GlyphMetrics>>(reading), c.expected) << c.file;
}

// A cubic with both ends at 0 and both control points at 300 peaks halfway along, at 3/4 of 300 =
// 225; a quadratic with one control point at 300 peaks at half, 150. A reader that took the box of
// the control points would give 300 for both. The TrueType boxes also start at x = 0, so that case
// needs its own numbers.
INSTANTIATE_TEST_SUITE_P(
    Curves, FontFileMetrics,
    ::testing::Values(
        // The cubic bump's control points reach 300, its curve 225; the dip's
        // reach -100, its curve -75.
        MetricsCase{"TinyCurves.otf", {drawn(500, 50, 0, 100, 100), drawn(450, 0, 0, 400, 225),
                                       drawn(600, 100, -75, 500, 700), blank(250)}},
        // The same glyphs converted to Type 1.
        MetricsCase{"TinyCurves.pfb", {drawn(500, 50, 0, 100, 100), drawn(450, 0, 0, 400, 225),
                                       drawn(600, 100, -75, 500, 700), blank(250)}},
        // Quadratic: the bump's control point at 300, its curve at 150.
        MetricsCase{"TinyCurves.ttf", {drawn(500, 0, 0, 50, 100), drawn(450, 0, 0, 400, 150),
                                       drawn(600, 0, -75, 400, 700), blank(250)}}),
    [](const ::testing::TestParamInfo<MetricsCase>& info) { return testing::case_name(info.param.file); });

TEST(FontFileMetrics, FromAStreamAsFromMemory) {
  for (const char* file : {"TinyCurves.otf", "TinyCurves.pfb", "TinyCurves.ttf", "TinyNamed.woff"}) {
    const std::string bytes = testing::read_file(fixture_path(file));
    std::stringbuf stream(bytes, std::ios::in);
    // A stream does not tell its length, so the size is passed beside it.
    const auto streamed = read_font_file_metrics(stream, bytes.size(), 0);
    const auto in_memory = read_font_file_metrics(fixture_font(file), 0);
    ASSERT_TRUE(std::holds_alternative<std::vector<GlyphMetrics>>(streamed)) << file;
    EXPECT_EQ(std::get<std::vector<GlyphMetrics>>(streamed), std::get<std::vector<GlyphMetrics>>(in_memory)) << file;
  }
}

TEST(FontFileMetrics, FailuresAsForTheGlyphNames) {
  const Bytes not_a_font = {'h', 'e', 'l', 'l', 'o', ' ', 'f', 'o', 'n', 't', '\n'};
  const auto none = read_font_file_metrics(not_a_font, 0);
  ASSERT_TRUE(std::holds_alternative<FontFileFailure>(none));
  EXPECT_EQ(std::get<FontFileFailure>(none).kind, FontFileFailure::Kind::NotAFont);
  // Faces count from 0 and this file holds one, so 1 is the first index past the end.
  const auto past = read_font_file_metrics(fixture_font("TinyCurves.ttf"), 1);
  ASSERT_TRUE(std::holds_alternative<FontFileFailure>(past));
  EXPECT_EQ(std::get<FontFileFailure>(past).kind, FontFileFailure::Kind::NoSuchFace);
  // A font cut short: FreeType opens no face, or fails on glyphs.
  Bytes cut = fixture_font("TinyCurves.otf");
  cut.resize(cut.size() / 2);
  const auto cut_reading = read_font_file_metrics(cut, 0);
  // Either outcome is accepted: a failure ends the check here, while a list of glyphs must hold no
  // negative advance on a glyph marked as loaded.
  if (const auto* glyphs = std::get_if<std::vector<GlyphMetrics>>(&cut_reading)) {
    for (const GlyphMetrics& m : *glyphs) EXPECT_TRUE(!m.loaded || m.advance >= 0);
  }
}

TEST(GlyphMetricsReport, NumbersInExactDecimalsAndTheMarksOfWhatIsMissing) {
  const std::vector<GlyphName> names = {".notdef", "bump", "space", "bad name", "broken"};
  // Entries pair with names by index. In the second, 450 * 64 + 1 steps is 450 + 1/64 =
  // 450.015625; six decimals always suffice, because 1/64 is exactly 0.015625.
  const std::vector<GlyphMetrics> metrics = {
      drawn(500, 50, 0, 100, 100),
      // 64ths: -0.5 is -32, 3.015625 is 193, 700.984375 is 44863
      {.loaded = true, .advance = 450 * 64 + 1, .has_outline = true, .x_min = -32, .y_min = -1, .x_max = 193, .y_max = 44863},
      blank(250),
      blank(300),
      GlyphMetrics{}};
  // Missing values leave empty cells but keep their tabs, so every row has seven columns.
  EXPECT_EQ(glyph_metrics_tsv(names, metrics),
            "glyph\tname\tadvance\tx_min\ty_min\tx_max\ty_max\n"
            "0\t.notdef\t500\t50\t0\t100\t100\n"
            "1\tbump\t450.015625\t-0.5\t-0.015625\t3.015625\t700.984375\n"
            "2\tspace\t250\t\t\t\t\n"
            // a name no encoding file can hold is left empty
            "3\t\t300\t\t\t\t\n"
            // a glyph whose data cannot be read has no advance either
            "4\tbroken\t\t\t\t\t\n");
}

TEST(GlyphMetricsCommandLine, AFontFileAloneReportsOtherRunsAreRefused) {
  const std::string font = fixture_path("TinyCurves.otf");
  const auto ok = testing::run_slotwright({font, "--glyph-metrics"});
  EXPECT_EQ(ok.status, 0) << ok.standard_error;
  EXPECT_EQ(ok.standard_output,
            "glyph\tname\tadvance\tx_min\ty_min\tx_max\ty_max\n"
            "0\t.notdef\t500\t50\t0\t100\t100\n"
            "1\tbump\t450\t0\t0\t400\t225\n"
            "2\tdip\t600\t100\t-75\t500\t700\n"
            "3\tspace\t250\t\t\t\t\n");
  struct Refused {
    const char* what;
    std::vector<std::string> args;
    int status;
    const char* first_line;
  };
  // Each row adds one conflicting option to a command line that succeeds without it, so the
  // refusal can only come from the combination.
  const Refused refused[] = {
      {"with -n", {font, "--glyph-metrics", "-n", "t1"}, 5, "Incorrect parameters\n"},
      {"with -d", {font, "--glyph-metrics", "-d"}, 5, "Incorrect parameters\n"},
      {"with --coverage", {font, "--glyph-metrics", "--coverage=tsv"}, 5, "Incorrect parameters\n"},
      {"with -p", {font, "--glyph-metrics", "-p"}, 5, "Incorrect parameters\n"},
  };
  for (const Refused& r : refused) {
    const auto run = testing::run_slotwright(r.args);
    EXPECT_EQ(run.status, r.status) << r.what;
    // Only the start of the error text is compared, so more lines may follow it.
    EXPECT_TRUE(run.standard_error.starts_with(r.first_line)) << r.what << ": " << run.standard_error;
    EXPECT_EQ(run.standard_output, "") << r.what;
  }
  // Declared before the file is written and kept to the end of the test, because Font.afm is a
  // relative name used by both the write and the run.
  testing::ScratchDirectory scratch;
  testing::write_file("Font.afm", testing::afm_with_glyphs({"A", "B"}));
  const auto afm = testing::run_slotwright({"Font.afm", "--glyph-metrics"});
  // An AFM file has metrics but is not a font file, so the run ends with a status and message of
  // its own instead of the 5 for conflicting options.
  EXPECT_EQ(afm.status, 24);
  EXPECT_TRUE(afm.standard_error.starts_with("--glyph-metrics needs a font file\n")) << afm.standard_error;
  EXPECT_EQ(afm.standard_output, "");
}

}  // namespace
}  // namespace slotwright
