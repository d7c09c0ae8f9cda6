#pragma once
// The Beta density plot of `Pic1`: a light cyan background, a white plot area
// with a 300-twip margin, ten ticks on each axis labelled 0.0 to 1.0 along x,
// the bold title "Beta Density" and the density curve in blue, scaled so that
// the highest density reaches nine tenths of the plot height.

#include <QLocale>

#include "frontends/plot_scene.h"
#include "glimmora/qkv_files.h"

namespace glimmora {

// Inner size of the picture box, in twips.
inline constexpr double kDensityPlotWidth = 7200;
inline constexpr double kDensityPlotHeight = 5400;

inline constexpr frontends::Rgb kDensityBackground{192, 255, 255};

// The picture for `table` with its largest density `max_density`; a maximum
// that is not positive draws the curve along the x axis. Tick labels in
// `locale`'s number format.
frontends::PlotScene BuildDensityPlot(const DensityTable& table, double maxDensity, double width = kDensityPlotWidth,
                                      double height = kDensityPlotHeight, const QLocale& locale = QLocale());

}  // namespace glimmora
