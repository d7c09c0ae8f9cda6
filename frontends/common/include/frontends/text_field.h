// One text box of a front-end form as the GUI-free form state holds it: its
// text, how the window shows it and the description it is validated and
// labelled by.
#pragma once

#include <string>

namespace frontends {

struct FieldSpec;

// Background a form gives a text box it switches on or off.
enum class Shade { Window, Menu, HighlightText };

struct TextField {
  std::string text = {};
  bool enabled = true;
  bool visible = true;
  bool readOnly = false;
  Shade shade = Shade::Window;
  const FieldSpec* spec = nullptr;  // field_rules.h; null for a result
};

// An empty field the user cannot type into (a result).
inline TextField ReadOnlyField() {
  TextField field;
  field.readOnly = true;
  return field;
}

}  // namespace frontends
