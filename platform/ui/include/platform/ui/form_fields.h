#pragma once
// The fields of a window as its GUI-free state holds them: what a text box or
// a whole-number box shows, and whether it is enabled and shown (a text box:
// also read-only and shaded). A window binds each field to its widget
// (field_binding.h); handlers and their tests work on the fields alone. Each
// program keeps its fields' descriptions (labels, ranges, messages) with its
// own form state.

#include <algorithm>
#include <string>

namespace platform::ui {

// The background of a text box: the style's own (the box's palette left
// alone, so a disabled box is greyed), or a colour of the application's
// palette that the box keeps in every state: a text box's base colour
// (Window), the window's colour (Menu) or the colour of highlighted text
// (HighlightText).
enum class Shade { Style, Window, Menu, HighlightText };

// A text box.
struct TextField {
  std::string text;
  bool enabled = true;
  bool visible = true;
  bool readOnly = false;
  Shade shade = Shade::Style;
};

// A whole-number box (a spin box) with its limits.
struct CountField {
  int value = 0;
  int minimum = 0;
  int maximum = 0;
  bool enabled = true;
  bool visible = true;

  // Clamps `v` into the limits and keeps it, as the box does; true when the value changed.
  bool Set(int v) {
    const int old = value;
    value = std::clamp(v, minimum, maximum);
    return value != old;
  }
  // A new upper limit (the lower one follows it down); true when the value changed.
  bool SetMaximum(int newMaximum) {
    maximum = newMaximum;
    minimum = std::min(minimum, maximum);
    return Set(value);
  }
};

}  // namespace platform::ui
