#pragma once
// The fields of a window as its GUI-free state holds them: what a text box or
// a whole-number box shows, and whether it is enabled and shown. A window binds
// each field to its widget (field_binding.h); handlers and their tests work on
// the fields alone.

#include <algorithm>
#include <string>

namespace platform::ui {

struct TextField {
  std::string text;
  bool enabled = true;
  bool visible = true;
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
