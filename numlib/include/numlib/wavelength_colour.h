#pragma once
// Colour of visible light: a wavelength in nanometres mapped to RGB.
#include <cstdint>

namespace numlib {

// The colour of the wavelength, black outside 380..780 nm (the band is
// chosen by the wavelength truncated to whole nanometres; intensity falls
// off at both ends; gamma 0.8).
void WavelengthColour(double wavelength, std::uint8_t& r, std::uint8_t& g, std::uint8_t& b);
// 0 when colour = 0, else Round(255 (colour factor)^0.8), halves to even.
[[nodiscard]] std::uint8_t ColourChannel(double colour, double factor);

}  // namespace numlib
