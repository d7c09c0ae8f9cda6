#pragma once
// The Beta density plot of `Pic1`: a light cyan background, a white plot area,
// ten ticks on the x axis labelled 0.0 to 1.0, a density scale on the y axis
// with ticks at round densities, the bold title "Beta Density", the legend
// (the statement or typed a and b, then a and b) in the top strip of the plot
// area, and the density curve in blue, scaled so that the highest density
// reaches nine tenths of the plot height.

#include <string>
#include <vector>

#include <QLocale>

#include "frontends/plot_scene.h"
#include "glimmora/qkv_files.h"

namespace glimmora {

// Inner size of the picture box, in twips.
inline constexpr double kDensityPlotWidth = 7200;
inline constexpr double kDensityPlotHeight = 5400;
// Margins of the plot area: the left one holds the density scale's labels.
inline constexpr double kDensityLeftMargin = 600;
inline constexpr double kDensityMargin = 300;

inline constexpr frontends::Rgb kDensityBackground{192, 255, 255};

// The picture for `table` with its largest density `maxDensity`; a maximum
// that is not positive draws the curve along the x axis and no density
// scale. `legend`: its lines, top down. Tick labels in `locale`'s number
// format.
frontends::PlotScene BuildDensityPlot(const DensityTable& table, double maxDensity,
                                      const std::vector<std::string>& legend = {}, double width = kDensityPlotWidth,
                                      double height = kDensityPlotHeight, const QLocale& locale = QLocale());

}  // namespace glimmora
