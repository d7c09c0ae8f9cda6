#include "numlib/wavelength_colour.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace numlib {
namespace {

// Expected colours: the listed edge cases, and further ones from an
// independent Python transcription of the bands (round() halves to even).
TEST(WavelengthColour, Bands) {
  struct Case {
    double wavelength;
    int r, g, b;
  };
  const Case cases[] = {
      {380, 97, 0, 97},      {440, 0, 0, 255},
      {500, 0, 255, 146},    {600, 255, 190, 0},
      {645, 255, 0, 0},      {780, 97, 0, 0},
      {780.5, 96, 0, 0},     {379.9, 0, 0, 0},
      {700.5, 255, 0, 0},    {410, 126, 0, 219},
      {419.99, 106, 0, 255}, {470, 0, 169, 255},
      {555.5, 181, 255, 0},  {701, 253, 0, 0},
      {750, 161, 0, 0},      {489.5, 0, 253, 255},
      {509.9, 0, 255, 4},    {-0.5, 0, 0, 0},
      {781, 0, 0, 0},        {1e300, 0, 0, 0},
      {-1e300, 0, 0, 0},     {std::numeric_limits<double>::quiet_NaN(), 0, 0, 0},
  };
  for (const auto& c : cases) {
    std::uint8_t r = 1, g = 1, b = 1;
    WavelengthColour(c.wavelength, r, g, b);
    EXPECT_EQ(r, c.r) << c.wavelength;
    EXPECT_EQ(g, c.g) << c.wavelength;
    EXPECT_EQ(b, c.b) << c.wavelength;
  }
}

TEST(WavelengthColour, ChannelRounding) {
  EXPECT_EQ(ColourChannel(0, 1), 0);
  EXPECT_EQ(ColourChannel(1, 1), 255);
  EXPECT_EQ(ColourChannel(1, 0.3), 97);  // 255 * 0.3^0.8 = 97.28
  // 255 x^0.8 = 0.5 exactly rounds to even (0); x = (0.5/255)^1.25.
  EXPECT_EQ(ColourChannel(std::pow(0.5L / 255, 1.25L), 1), 0);
  EXPECT_EQ(ColourChannel(std::numeric_limits<double>::quiet_NaN(), 1), 0);
  EXPECT_EQ(ColourChannel(1, std::numeric_limits<double>::quiet_NaN()), 0);
}

}  // namespace
}  // namespace numlib
