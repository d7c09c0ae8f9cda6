// A window over a GUI-free form state (Qt Widgets). Every handler runs the
// same way: the window copies its controls into the form (Pull), the form's
// handler runs, and the window shows the form again (Push). Text boxes are
// bound once to their fields by platform/ui's FieldBinding; a window pulls and
// pushes whatever else its form holds (options, lists, labels) in PullOthers
// and PushOthers. Typing in a bound text box runs an empty handler, so
// AfterHandler sees every change of the inputs as it happens; Return in one
// runs ReturnPressed.
#pragma once

#include <QWidget>

#include <functional>
#include <string_view>
#include <utility>

#include "frontends/field_rules.h"
#include "frontends/text_field.h"
#include "platform/ui/field_binding.h"

class QAction;
class QLineEdit;

namespace frontends {

// The longest text a field of `spec`'s kind shows in use ("100000.0000" for a
// number, "0.000001" for a proportion, "99.9999" for a percentage).
std::string_view LongestText(const FieldSpec& spec);

// A label with `text` for `field` (its buddy), beside it in a row.
QWidget* LabelledRow(QWidget* parent, std::string_view text, QWidget* field);

// Adds "Save picture..." to a window: a File menu above its layout and the
// context menu of the picture. `save` runs when the user chooses it.
QAction* AddSavePicture(QWidget* window, QWidget* picture, std::function<void()> save);

class FormWindow : public QWidget {
 public:
  using QWidget::QWidget;

  // The field bound to `edit`, or null.
  const TextField* FieldOf(const QLineEdit* edit) const;

 protected:
  // Binds `edit` to `field`, which must live as long as the window, and makes
  // it wide enough for the field's values (platform::ui::FitWidth); returns
  // `edit`.
  QLineEdit* Bind(QLineEdit* edit, TextField& field);

  template <class Handler>
  void Handle(Handler&& handler) {
    Pull();
    std::forward<Handler>(handler)();
    AfterHandler();
    Push();
  }

  void Pull();
  void Push();
  virtual void PullOthers() {}
  virtual void PushOthers() {}
  // Return in a bound text box (the window's default action).
  virtual void ReturnPressed() {}
  // Runs after every handler, before the form is shown again (a form drops
  // results whose inputs changed here).
  virtual void AfterHandler() {}

  // Puts the focus on the text box bound to `field` (nothing when null), its
  // text selected, showing the tab it is on first.
  void FocusField(const TextField* field);

 private:
  platform::ui::FieldBinding binding_;
};

}  // namespace frontends
