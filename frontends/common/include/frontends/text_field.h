// One text box of a front-end form as the GUI-free form state holds it: the
// platform's text field (its text and how the window shows it,
// platform/ui/form_fields.h) and the description it is validated and labelled
// by.
#pragma once

#include <string>
#include <utility>

#include "platform/ui/form_fields.h"

namespace frontends {

struct FieldSpec;

using platform::ui::Shade;

// A front-end's text box keeps a text box's base colour also when disabled
// (Shade::Window) unless its form shades it otherwise.
struct TextField : platform::ui::TextField {
  TextField() { shade = Shade::Window; }
  explicit TextField(const FieldSpec& description, std::string typed = {}) : TextField() {
    spec = &description;
    text = std::move(typed);
  }

  const FieldSpec* spec = nullptr;  // field_rules.h; null for a result
};

// An empty field the user cannot type into (a result, or a described field
// that a choice opens for typing).
inline TextField ReadOnlyField() {
  TextField field;
  field.readOnly = true;
  return field;
}
inline TextField ReadOnlyField(const FieldSpec& description) {
  TextField field(description);
  field.readOnly = true;
  return field;
}

}  // namespace frontends
