#pragma once
// Binds a window's widgets to the fields of its GUI-free state (Qt Widgets), so
// that every handler runs the same way: Pull (the widgets into the fields), the
// state's handler, Push (the fields back into the widgets). Each widget is
// named once, where it is bound, rather than once in a pull and again in a push.

#include <QAbstractButton>
#include <QSignalBlocker>

#include <functional>
#include <initializer_list>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/ui/form_fields.h"

class QLineEdit;
class QSpinBox;
class QWidget;

namespace platform::ui {

class FieldBinding {
 public:
  // The fields must outlive the binding.
  void Bind(QLineEdit* edit, TextField& field);
  void Bind(QSpinBox* spin, CountField& field);
  // A group of options (radio buttons) and the value of the one chosen.
  template <class Value>
  void Bind(std::initializer_list<std::pair<QAbstractButton*, Value>> options, Value& chosen) {
    std::vector<std::pair<QAbstractButton*, Value>> group(options);
    Add(
        group.front().first, &chosen,
        [group, &chosen] {
          for (const auto& [button, value] : group)
            if (button->isChecked()) chosen = value;
        },
        [group, &chosen] {
          std::vector<std::unique_ptr<QSignalBlocker>> blocks;
          for (const auto& [button, value] : group) blocks.push_back(std::make_unique<QSignalBlocker>(button));
          for (const auto& [button, value] : group)
            if (value == chosen && !button->isChecked()) button->setChecked(true);
        });
  }

  // The widgets' texts, values and chosen options into the fields.
  void Pull() const;
  // The fields into the widgets (limits, enabled and shown too; a text box's
  // read-only state and shade), without signals; a text box's own text is not
  // set again (its cursor stays).
  void Push() const;
  // The widget bound to `field` (the first option of a group), or null.
  QWidget* WidgetOf(const void* field) const;
  // The field bound to `widget`, or null.
  const void* FieldOf(const QWidget* widget) const;

 private:
  void Add(QWidget* widget, const void* field, std::function<void()> pull, std::function<void()> push);

  struct Entry {
    QWidget* widget;
    const void* field;
    std::function<void()> pull;
    std::function<void()> push;
  };
  std::vector<Entry> entries_;
};

// Puts the focus on `widget`, its text selected, showing the tab page it is on first.
void FocusAndSelect(QWidget* widget);

// Makes `edit` at least wide enough to show `longest` whole in its font.
void FitWidth(QLineEdit* edit, std::string_view longest);

}  // namespace platform::ui
