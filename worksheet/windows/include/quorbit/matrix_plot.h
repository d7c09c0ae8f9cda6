// The rainbow colour scale and the matrix plot: a worksheet block drawn as a
// picture with one pixel per cell, coloured along the visible spectrum, with
// a legend of 17 values. Everything a picture needs is computed here without
// a window; the window build shows it (MatrixPlotForm) through the
// presenter installed below. Headless, pMatrixPlot computes the plot and
// shows nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "quorbit/export.h"
#include "quorbit/host_value.h"

namespace quorbit {

// The colour of x on the scale from lo (380 nm) to hi (780 nm); lo when
// hi = lo. As R + 256 G + 65536 B.
std::uint32_t RainbowColour(double x, double lo, double hi);
// The same bytes as a 32-bit pixel: B + 256 G + 65536 R.
std::uint32_t RainbowPixel(double x, double lo, double hi);

inline constexpr std::uint32_t kWhitePixel = 0xFFFFFFu;

// One row of the legend: its value, the colour of its box (R + 256 G +
// 65536 B) and its text.
struct LegendEntry {
  double value = 0;
  std::uint32_t colour = 0;
  std::string text;
};

// The legend text of a value: "%8.3f" when 0.001 <= |range| <= 10000, else
// "%8.3g".
std::string LegendText(double value, double range);
// The 17 rows: values from minimum to maximum in 16 equal steps, coloured on
// the scale from lo to hi.
std::vector<LegendEntry> LegendEntries(double hi, double lo, double maximum, double minimum);

// A plotted block.
struct MatrixPlot {
  bool drawn = false;                 // false: the value was no two-dimensional array
  std::int32_t width = 0;             // columns
  std::int32_t height = 0;            // rows
  std::vector<std::uint32_t> pixels;  // row by row, RainbowPixel or white
  double minimum = 0, maximum = 0;    // of the numeric cells
  double lo = 0, hi = 0;              // the colour scale: a tenth of the range below the minimum, to the maximum
  std::vector<LegendEntry> legend;
};

// The plot of a host value (PlotMatrix): numeric cells coloured, any other
// cell white; not a two-dimensional array: nothing drawn.
MatrixPlot PlotMatrix(const HostValue& value);

// Shows a plot in a new window that stays open after the call (the window
// build installs it; empty: nothing is shown).
using MatrixPlotPresenter = std::function<void(const MatrixPlot&)>;
MatrixPlotPresenter& MatrixPlotWindow();

// The rainbow colour of x between Lo and Hi; 999997 when that fails.
QUORBIT_EXPORT std::int32_t dRainbow(const double& x, const double& lo, const double& hi);
// Shows the range's values as a rainbow plot; failures in a message box
// "Error in Quorbit.DLL: " + the message.
QUORBIT_EXPORT void pMatrixPlot(const HostValue& range);

}  // namespace quorbit
