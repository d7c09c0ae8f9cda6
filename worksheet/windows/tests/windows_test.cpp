// The progress position, the rainbow scale, the matrix plot's picture and
// legend, and the fractal surface.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "numlib/multiply_with_carry.h"
#include "platform/ui/recording_ui.h"
#include "quorbit/fractal.h"
#include "quorbit/host_value_builders.h"
#include "quorbit/matrix_plot.h"
#include "quorbit/progress_window.h"
#include "quorbit/services.h"
#include "quorbit/workbook.h"

namespace quorbit {
namespace {

TEST(ProgressPosition, WrapsAtTheMaximumAndSurvivesAZeroMaximum) {
  EXPECT_EQ(ProgressPosition(37, 100), 37);
  EXPECT_EQ(ProgressPosition(100, 100), 0);
  EXPECT_EQ(ProgressPosition(250, 100), 50);
  EXPECT_EQ(ProgressPosition(5, 0), 0);
  EXPECT_EQ(ProgressPosition(std::numeric_limits<std::int32_t>::min(), -1), 0);
}

// Colours of the wavelengths 380, 580, 600 and 780 nm: (97, 0, 97),
// (255, 255, 0), (255, 190, 0) and (97, 0, 0) (the wavelength table's own
// examples; 580 nm: red 1, green (645 - 580)/65 = 1, factor 1).
TEST(Rainbow, MapsTheScaleOntoTheVisibleSpectrum) {
  struct Case {
    double x, lo, hi;
    std::int32_t rgb;
  } cases[] = {
      {2, 2, 12, 97 + 65536 * 97},    // x = Lo: 380 nm
      {12, 2, 12, 97},                // x = Hi: 780 nm
      {5, 3, 3, 97 + 65536 * 97},     // Hi = Lo: 380 nm
      {0.5, 0, 1, 255 + 256 * 255},   // 580 nm
      {0.55, 0, 1, 255 + 256 * 190},  // 600 nm
      {-1, 0, 1, 0},                  // below the scale: black
  };
  for (const Case& c : cases) {
    EXPECT_EQ(dRainbow(c.x, c.lo, c.hi), c.rgb) << c.x << " on " << c.lo << ".." << c.hi;
    const auto rgb = static_cast<std::uint32_t>(c.rgb);
    const std::uint32_t bgr = ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | (rgb >> 16);
    EXPECT_EQ(RainbowPixel(c.x, c.lo, c.hi), bgr);
  }
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(dRainbow(0, -inf, inf), 999997);  // infinity over infinity
}

TEST(Legend, FormatDependsOnTheRange) {
  EXPECT_EQ(LegendText(1.5, 5), "   1.500");
  EXPECT_EQ(LegendText(1.5, 0.001), "   1.500");
  EXPECT_EQ(LegendText(1.5, 10000), "   1.500");
  EXPECT_EQ(LegendText(0.000123, 0.0005), "0.000123");
  EXPECT_EQ(LegendText(12345, 20000), "1.23e+04");
  EXPECT_EQ(LegendText(12345, -20000), "1.23e+04");
}

TEST(PlotMatrix, ColoursNumbersAndWhitensTheRest) {
  const HostValue v = testing_support::Grid(2, 3,
                                            {HostValue::Double(2), HostValue::Text("n/a"), HostValue::Double(10),
                                             HostValue::Integer(6), HostValue::Empty(), HostValue::Double(4)});
  const MatrixPlot plot = PlotMatrix(v);
  ASSERT_TRUE(plot.drawn);
  EXPECT_EQ(plot.width, 3);
  EXPECT_EQ(plot.height, 2);
  EXPECT_EQ(plot.minimum, 2);
  EXPECT_EQ(plot.maximum, 10);
  EXPECT_DOUBLE_EQ(plot.lo, 1.2);  // a tenth of the range below the minimum
  EXPECT_EQ(plot.hi, 10);
  ASSERT_EQ(plot.pixels.size(), 6u);
  const double cells[6] = {2, NAN, 10, 6, NAN, 4};
  for (int k = 0; k < 6; ++k)
    EXPECT_EQ(plot.pixels[k], std::isnan(cells[k]) ? kWhitePixel : RainbowPixel(cells[k], 1.2, 10)) << k;
  EXPECT_EQ(plot.pixels[2], RainbowPixel(780, 380, 780));  // the maximum is the scale's red end

  ASSERT_EQ(plot.legend.size(), 17u);
  for (int k = 0; k <= 16; ++k) {
    const double value = 2 + 8.0 * k / 16;
    EXPECT_DOUBLE_EQ(plot.legend[k].value, value);
    EXPECT_EQ(plot.legend[k].colour, RainbowColour(value, 1.2, 10));
    EXPECT_EQ(plot.legend[k].text, LegendText(value, 8));
  }
  EXPECT_NE(plot.legend[0].colour, RainbowColour(1.2, 1.2, 10));  // the minimum is not the scale's start
}

TEST(PlotMatrix, DrawsNothingForAScalarOrARow) {
  EXPECT_FALSE(PlotMatrix(HostValue::Double(3)).drawn);
  HostArray row(kVarVariant, {ArrayBound{1, 3}});
  EXPECT_FALSE(PlotMatrix(HostValue::Array(std::move(row))).drawn);
}

class MatrixPlotExport : public ::testing::Test {
 protected:
  void SetUp() override {
    Services().ui = &ui_;
    MatrixPlotWindow() = [this](const MatrixPlot& plot) { shown_.push_back(plot); };
  }
  void TearDown() override {
    Services().ui = nullptr;
    MatrixPlotWindow() = nullptr;
  }
  platform::ui::testing::RecordingUi ui_;
  std::vector<MatrixPlot> shown_;
};

TEST_F(MatrixPlotExport, ShowsTheRangesValues) {
  auto sheet = Worksheet::Create();
  sheet->Fill(1, 1, {{HostValue::Double(1), HostValue::Double(2)}, {HostValue::Double(3), HostValue::Double(4)}});
  pMatrixPlot(sheet->Range(1, 1, 2, 2));
  ASSERT_EQ(shown_.size(), 1u);
  EXPECT_TRUE(shown_[0].drawn);
  EXPECT_EQ(shown_[0].maximum, 4);
  EXPECT_TRUE(ui_.messages.empty());
}

TEST_F(MatrixPlotExport, ReportsAFailureInAMessageBox) {
  pMatrixPlot(HostValue::Double(1));  // not a range
  EXPECT_TRUE(shown_.empty());
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_EQ(ui_.messages[0].text.rfind("Error in Quorbit.DLL: ", 0), 0u) << ui_.messages[0].text;
  EXPECT_EQ(ui_.messages[0].buttons, platform::ui::Buttons::Ok);
}

// Reference: /usr/bin/python3 tests/fractal_reference.py, an independent run
// and numpy: the same run-time generator (seed x 134775813 + 1), the warm-up,
// the deviates, the spectrum X[k, l] = (g1 + i g2) (k l)^-(H + 1/2) for
// k, l = 1..N, z = numpy.fft.ifft2(X) * 4096, 20 Re z / max |Re z|, then
// scaled to [0, 1]. Cells (i, j) are 1-based.
TEST(Fractal, MatchesAnIndependentSpectralSynthesis) {
  struct Cell {
    int i, j;
    double value;
  };
  struct Case {
    std::uint32_t seed;
    double h;
    std::int32_t n;
    std::uint32_t endSeed;
    double sum;
    Cell minimum, maximum;
    std::vector<Cell> cells;
  } cases[] = {
      {12345,
       0.8,
       8,
       3464821150u,
       2207.3769294941467,
       {18, 30, 0},
       {14, 10, 1},
       {{1, 1, 0.529808311400874},
        {1, 64, 0.5143110115473462},
        {17, 33, 0.06075970767531154},
        {64, 1, 0.5278692634517739},
        {40, 7, 0.4804491775540433}}},
      {987654321,
       0.3,
       63,
       1125754849u,
       1916.9424643871193,
       {42, 5, 0},
       {35, 63, 1},
       {{1, 1, 0.4113797779847806},
        {1, 64, 0.2499051984438266},
        {17, 33, 0.35589384031758237},
        {64, 1, 0.5101521778167858},
        {40, 7, 0.11242425643624378}}},
      // N past the spectrum's size gives the full-grain surface of N = 63.
      {987654321, 0.3, 500, 1125754849u, 1916.9424643871193, {42, 5, 0}, {35, 63, 1}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    numlib::RuntimeRandomSeed = c.seed;
    HostValue result;
    kq2DFractal(result, c.h, c.n);
    EXPECT_EQ(numlib::RuntimeRandomSeed, c.endSeed);
    ASSERT_TRUE(result.IsArray());
    const HostArray& a = result.AsArray();
    ASSERT_EQ(a.ElementType(), kVarDouble);
    EXPECT_EQ(a.Bound(1), (ArrayBound{1, 64}));
    EXPECT_EQ(a.Bound(2), (ArrayBound{1, 64}));
    double sum = 0, lo = 2, hi = -1;
    for (int i = 1; i <= 64; ++i)
      for (int j = 1; j <= 64; ++j) {
        const double z = a.Get(i, j).AsDouble();
        sum += z;
        lo = std::min(lo, z);
        hi = std::max(hi, z);
      }
    EXPECT_NEAR(sum, c.sum, 1e-9);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 1);
    EXPECT_EQ(a.Get(c.minimum.i, c.minimum.j).AsDouble(), 0);
    EXPECT_EQ(a.Get(c.maximum.i, c.maximum.j).AsDouble(), 1);
    for (const Cell& cell : c.cells) EXPECT_NEAR(a.Get(cell.i, cell.j).AsDouble(), cell.value, 1e-12);
  }
}

TEST(Fractal, SeedsDecideTheSurfaceAndNoSpectrumIsAnError) {
  HostValue a, b, c;
  numlib::RuntimeRandomSeed = 42;
  kq2DFractal(a, 0.5, 16);
  kq2DFractal(b, 0.5, 16);  // the generator moved on
  numlib::RuntimeRandomSeed = 42;
  kq2DFractal(c, 0.5, 16);
  EXPECT_FALSE(a == b);
  EXPECT_EQ(a, c);
  HostValue result = HostValue::Integer(7);
  kq2DFractal(result, 0.5, 0);
  EXPECT_EQ(result, HostValue::Integer(999997));
}

}  // namespace
}  // namespace quorbit
