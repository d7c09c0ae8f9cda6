#include "frontends/plot_scene.h"

#include <cmath>

namespace frontends {

double TickStep(double span, int steps) {
  if (!(span > 0) || !std::isfinite(span) || steps < 1) return 1;
  const double raw = span / steps;
  const double power = std::pow(10.0, std::floor(std::log10(raw)));
  for (const double factor : {1.0, 2.0, 5.0, 10.0}) {
    // A little slack: 80 / 8 is a step of 10, not 20.
    if (factor * power >= raw * (1 - 1e-9)) return factor * power;
  }
  return 10 * power;
}

}  // namespace frontends
