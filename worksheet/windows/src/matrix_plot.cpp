/*
 * Maps numbers to rainbow colours through wavelengths from 380 to 780 nm and builds a MatrixPlot
 * (a pixel grid and 17 legend rows) from a two-dimensional worksheet array. It also keeps the
 * presenter slot and the two exported entry points. PlotMatrix does all of the computing, and
 * pMatrixPlot hands the result to the presenter only when one is installed.
 */
#include "quorbit/matrix_plot.h"

#include <cmath>
#include <cstdio>

#include "numlib/wavelength_colour.h"
#include "platform/ui/ui_services.h"
#include "quorbit/host_conversions.h"
#include "quorbit/services.h"

namespace quorbit {

namespace {

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
};

Rgb RainbowRgb(double x, double lo, double hi) {
  // t is 0 at lo and 1 at hi, so the wavelength 380 + 400 t runs from 380 to 780 nm.
  const double t = static_cast<double>(SafeDivide(static_cast<extended>(x) - lo, static_cast<extended>(hi) - lo));
  Rgb c;
  numlib::WavelengthColour(380 + 400 * t, c.r, c.g, c.b);
  return c;
}

}  // namespace

std::uint32_t RainbowColour(double x, double lo, double hi) {
  const Rgb c = RainbowRgb(x, lo, hi);
  // Red is the lowest byte here, while RainbowPixel puts blue lowest.
  return c.r + 256u * c.g + 65536u * c.b;
}

std::uint32_t RainbowPixel(double x, double lo, double hi) {
  const Rgb c = RainbowRgb(x, lo, hi);
  return c.b + 256u * c.g + 65536u * c.r;
}

std::string LegendText(double value, double range) {
  const double size = std::fabs(range);
  // The format depends on the range, not on the value; for example a range of 50 prints 12.5 as "
  // 12.500".
  const char* format = (size >= 0.001 && size <= 10000) ? "%8.3f" : "%8.3g";
  char text[400];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

std::vector<LegendEntry> LegendEntries(double hi, double lo, double maximum, double minimum) {
  std::vector<LegendEntry> legend;
  legend.reserve(17);
  for (int k = 0; k <= 16; ++k) {
    LegendEntry e;
    // For example, minimum 0 and maximum 8 give 1.0 at k = 2.
    e.value = static_cast<double>((static_cast<extended>(maximum) - minimum) * k / 16 + minimum);
    e.colour = RainbowColour(e.value, lo, hi);
    e.text = LegendText(e.value, maximum - minimum);
    legend.push_back(std::move(e));
  }
  return legend;
}

MatrixPlot PlotMatrix(const HostValue& value) {
  MatrixPlot plot;
  if (!value.IsArray() || value.AsArray().Dimensions() != 2) return plot;
  const HostArray& a = value.AsArray();
  plot.drawn = true;
  double minimum = 1e100;
  double maximum = -1e100;
  HostValueMinMax(value, minimum, maximum);
  plot.minimum = minimum;
  plot.maximum = maximum;
  // Sets lo a tenth of the range below the minimum, so the smallest value is not at the 380 nm
  // end; for example minimum 0 and maximum 10 give lo = -1, and 0 maps to t = 1/11.
  plot.lo =
      static_cast<double>(static_cast<extended>(minimum) - std::fabs(static_cast<extended>(maximum) - minimum) / 10);
  plot.hi = maximum;

  const ArrayBound rows = a.Bound(1);
  const ArrayBound cols = a.Bound(2);
  plot.height = static_cast<std::int32_t>(rows.Count());
  plot.width = static_cast<std::int32_t>(cols.Count());
  // One pixel per cell, row by row, matching MatrixPlotForm's index y * width + x.
  plot.pixels.reserve(static_cast<std::size_t>(a.CellCount()));
  for (std::int32_t i = rows.lower; i <= rows.upper; ++i) {
    for (std::int32_t j = cols.lower; j <= cols.upper; ++j) {
      const HostValue cell = a.Get(i, j);
      plot.pixels.push_back(IsNumericValue(cell) ? RainbowPixel(NumericValue(cell), plot.lo, plot.hi) : kWhitePixel);
    }
  }
  plot.legend = LegendEntries(plot.hi, plot.lo, maximum, minimum);
  return plot;
}

MatrixPlotPresenter& MatrixPlotWindow() {
  // A function-local static that stays empty until something assigns a presenter.
  static MatrixPlotPresenter presenter;
  return presenter;
}

QUORBIT_EXPORT std::int32_t dRainbow(const double& x, const double& lo, const double& hi) {
  // On failure, kDllNumError is returned in place of a colour.
  return ScalarHandler<std::int32_t>(kDllNumError, [&] { return static_cast<std::int32_t>(RainbowColour(x, lo, hi)); });
}

QUORBIT_EXPORT void pMatrixPlot(const HostValue& range) {
  RunHandled(
      [&] {
        const MatrixPlot plot = PlotMatrix(BlockValue(range));
        // With an empty presenter, the plot is computed and nothing is shown.
        if (MatrixPlotWindow()) MatrixPlotWindow()(plot);
      },
      [](const std::string& message) {
        Ui().MessageBox("Error in Quorbit.DLL: " + message, "Quorbit", platform::ui::Icon::Error,
                        platform::ui::Buttons::Ok);
      });
}

}  // namespace quorbit
