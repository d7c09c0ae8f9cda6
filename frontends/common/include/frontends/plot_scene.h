// A picture as a list of drawing steps in picture-box units (twips, origin top
// left, y growing downwards), built without a GUI and painted by plot_image.h.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace frontends {

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};
inline constexpr Rgb kBlack{0, 0, 0};
inline constexpr Rgb kWindowBackground{255, 255, 255};  // the window background colour
inline constexpr Rgb kCurveBlue{0, 0, 255};

struct PlotLine {
  double x1, y1, x2, y2;
  Rgb colour;
};

// A rectangle between two corners, outlined or filled.
struct PlotBox {
  double x1, y1, x2, y2;
  Rgb colour;
  bool filled;
};

// A text whose top left corner lies at the print position (x, y).
struct PlotText {
  double x, y;
  std::string text;
  bool bold = false;
};

using PlotStep = std::variant<PlotLine, PlotBox, PlotText>;

struct PlotScene {
  double width = 0, height = 0;  // inner size of the picture box
  Rgb background = kWindowBackground;
  std::vector<PlotStep> steps;  // in drawing order

  template <class T>
  std::vector<T> All() const {
    std::vector<T> out;
    for (const auto& s : steps)
      if (const T* t = std::get_if<T>(&s)) out.push_back(*t);
    return out;
  }
};

// The step between an axis's labelled ticks: 1, 2 or 5 times a power of ten,
// the smallest that divides `span` into at most `steps` steps (a positive,
// finite span; 1 otherwise).
double TickStep(double span, int steps);

}  // namespace frontends
