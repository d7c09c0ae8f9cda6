#include "numlib/wavelength_colour.h"

#include <cmath>

#include "numlib/elementary_functions.h"

namespace numlib {

std::uint8_t ColourChannel(double colour, double factor) {
  if (colour == 0) return 0;
  const extended c = Round(255.0L * std::pow(static_cast<extended>(colour) * factor, 0.8L));
  if (!(c > 0)) return 0;  // also NaN
  return static_cast<std::uint8_t>(c > 255 ? 255 : c);
}

void WavelengthColour(double wavelength, std::uint8_t& r, std::uint8_t& g, std::uint8_t& b) {
  const double l = wavelength;
  // The band of Trunc(l): for the positive bands, Trunc(l) in a..b is
  // a <= l < b + 1 (and NaN or a huge value falls in none of them).
  auto in = [l](int lo, int hi) { return l >= lo && l < hi + 1; };
  double red = 0, green = 0, blue = 0;
  if (in(380, 439)) {
    red = (440 - l) / 60;
    blue = 1;
  } else if (in(440, 489)) {
    green = (l - 440) / 50;
    blue = 1;
  } else if (in(490, 509)) {
    green = 1;
    blue = (510 - l) / 20;
  } else if (in(510, 579)) {
    red = (l - 510) / 70;
    green = 1;
  } else if (in(580, 644)) {
    red = 1;
    green = (645 - l) / 65;
  } else if (in(645, 780)) {
    red = 1;
  }
  double factor = 0;
  if (in(380, 419)) {
    factor = 0.3 + 0.7 * (l - 380) / 40;
  } else if (in(420, 700)) {
    factor = 1;
  } else if (in(701, 780)) {
    factor = 0.3 + 0.7 * (780 - l) / 80;
  }
  r = ColourChannel(red, factor);
  g = ColourChannel(green, factor);
  b = ColourChannel(blue, factor);
}

}  // namespace numlib
