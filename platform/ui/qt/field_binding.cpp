/*
 * Keeps a list of widget and field pairs, each with a pull closure that copies the widget's value
 * into the field and a push closure that writes the field back to the widget: text or value,
 * range, enabled, visible, read-only state and shade. Pull and Push run every pair in the order
 * they were bound. WidgetOf and FieldOf find one side of a pair from the other by address.
 * FocusAndSelect brings a widget forward through any tab pages above it, and FitWidth widens a
 * line edit so it can hold a given text.
 */
#include "platform/ui/field_binding.h"

#include "platform/ui/qt_text.h"

#include <QApplication>
#include <QLineEdit>
#include <QPalette>
#include <QSpinBox>
#include <QStyle>
#include <QTabWidget>

#include <algorithm>

namespace platform::ui {

namespace {

// Enabled and shown as the field says; a widget is shown or hidden only when that changes.
void ShowState(QWidget* widget, bool enabled, bool visible) {
  widget->setEnabled(enabled);
  // isHidden() equals `visible` exactly when the widget is in the wrong state; for example, a
  // hidden widget that should show gives true == true, so setVisible(true) runs.
  if (widget->isHidden() == visible) widget->setVisible(visible);
}

// Shade::Style drops a palette set earlier, and only when one was set, so the edit goes back to
// its inherited palette. Every other shade recolours Base, the edit's background, with the
// application palette's colour for the chosen role; Window keeps Base's own colour.
void ShowShade(QLineEdit* edit, Shade shade) {
  QPalette::ColorRole role = QPalette::Base;
  switch (shade) {
    case Shade::Style:
      if (edit->testAttribute(Qt::WA_SetPalette)) edit->setPalette(QPalette());
      return;
    case Shade::Menu: role = QPalette::Window; break;
    case Shade::HighlightText: role = QPalette::HighlightedText; break;
    case Shade::Window: break;
  }
  QPalette palette = edit->palette();
  palette.setColor(QPalette::Base, QApplication::palette().color(role));
  edit->setPalette(palette);
}

}  // namespace

// Only the field's address is kept, as the key for WidgetOf and FieldOf. The closures hold the
// widget pointer and a reference to the field, so both must outlive every later Pull and Push.
void FieldBinding::Add(QWidget* widget, const void* field, std::function<void()> pull, std::function<void()> push) {
  entries_.push_back({widget, field, std::move(pull), std::move(push)});
}

void FieldBinding::Bind(QLineEdit* edit, TextField& field) {
  Add(
      edit, &field, [edit, &field] { field.text = edit->text().toStdString(); },
      [edit, &field] {
        // Change signals stay blocked until the closure ends, so handlers tied to the edit do not
        // fire for the program's own writes.
        const QSignalBlocker block(edit);
        const QString text = QString::fromStdString(field.text);
        if (edit->text() != text) edit->setText(text);  // the same text again would move the cursor
        ShowState(edit, field.enabled, field.visible);
        edit->setReadOnly(field.readOnly);
        ShowShade(edit, field.shade);
      });
}

void FieldBinding::Bind(QSpinBox* spin, CountField& field) {
  Add(
      spin, &field, [spin, &field] { field.value = spin->value(); },
      [spin, &field] {
        const QSignalBlocker block(spin);
        // The range is set before the value because setValue clamps to the current range; with an
        // old range of 0..10 and a new one of 0..100, a value of 50 set first would become 10.
        if (spin->minimum() != field.minimum || spin->maximum() != field.maximum)
          spin->setRange(field.minimum, field.maximum);
        if (spin->value() != field.value) spin->setValue(field.value);
        ShowState(spin, field.enabled, field.visible);
      });
}

// Only the text or value is read back; enabled, visible and the other states flow one way, from
// field to widget.
void FieldBinding::Pull() const {
  for (const Entry& entry : entries_) entry.pull();
}

void FieldBinding::Push() const {
  for (const Entry& entry : entries_) entry.push();
}

// A linear search where the first matching entry wins; nullptr when the field was never bound.
QWidget* FieldBinding::WidgetOf(const void* field) const {
  for (const Entry& entry : entries_)
    if (entry.field == field) return entry.widget;
  return nullptr;
}

const void* FieldBinding::FieldOf(const QWidget* widget) const {
  for (const Entry& entry : entries_)
    if (entry.widget == widget) return entry.field;
  return nullptr;
}

// Every ancestor that is a page of a QTabWidget is made its current page, so nested tabs all open
// down to the widget. The text is then selected, so typing replaces it.
void FocusAndSelect(QWidget* widget) {
  // A tab's page sits in the tab widget's stack of pages.
  for (QWidget* page = widget; page && page->parentWidget(); page = page->parentWidget()) {
    // The grandparent is checked because the parent is the tab widget's page stack; indexOf rules
    // out other widgets that happen to sit there.
    auto* tabs = qobject_cast<QTabWidget*>(page->parentWidget()->parentWidget());
    if (tabs && tabs->indexOf(page) >= 0) tabs->setCurrentWidget(page);
  }
  widget->setFocus(Qt::OtherFocusReason);
  if (auto* edit = qobject_cast<QLineEdit*>(widget)) edit->selectAll();
  if (auto* spin = qobject_cast<QAbstractSpinBox*>(widget)) spin->selectAll();
}

void FitWidth(QLineEdit* edit, std::string_view longest) {
  const int text = edit->fontMetrics().horizontalAdvance(QStringOf(longest));
  // The frame, the text margins and a blank's worth of room on each side.
  const int room = 2 * edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) + edit->textMargins().left() +
                   edit->textMargins().right() + 2 * edit->fontMetrics().horizontalAdvance(' ') + 4;
  // max keeps any larger minimum width, so this never narrows the edit.
  edit->setMinimumWidth(std::max(edit->minimumWidth(), text + room));
}

}  // namespace platform::ui
