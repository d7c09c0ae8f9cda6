#include "frontends/form_window.h"

#include <QApplication>
#include <QLineEdit>
#include <QPalette>
#include <QTabWidget>

namespace frontends {

namespace {

QPalette::ColorRole RoleOf(Shade shade) {
  switch (shade) {
    case Shade::Menu: return QPalette::Window;
    case Shade::HighlightText: return QPalette::HighlightedText;
    case Shade::Window: break;
  }
  return QPalette::Base;
}

}  // namespace

void ShowField(QLineEdit* edit, const TextField& field) {
  const QString text = QString::fromStdString(field.text);
  // Setting the same text again would move the cursor to the end.
  if (edit->text() != text) edit->setText(text);
  edit->setEnabled(field.enabled);
  edit->setVisible(field.visible);
  edit->setReadOnly(field.read_only);
  QPalette palette = edit->palette();
  palette.setColor(QPalette::Base, QApplication::palette().color(RoleOf(field.shade)));
  edit->setPalette(palette);
}

QLineEdit* FormWindow::Bind(QLineEdit* edit, TextField& field) {
  bindings_.emplace_back(edit, &field);
  return edit;
}

void FormWindow::FocusField(const TextField* field) {
  if (!field) return;
  for (const auto& [edit, bound] : bindings_) {
    if (bound != field) continue;
    // A tab's page sits in the tab widget's stack of pages.
    for (QWidget* page = edit; page && page->parentWidget(); page = page->parentWidget()) {
      auto* tabs = qobject_cast<QTabWidget*>(page->parentWidget()->parentWidget());
      if (tabs && tabs->indexOf(page) >= 0) tabs->setCurrentWidget(page);
    }
    edit->setFocus(Qt::OtherFocusReason);
    edit->selectAll();
    return;
  }
}

void FormWindow::Pull() {
  for (const auto& [edit, field] : bindings_) field->text = edit->text().toStdString();
  PullOthers();
}

void FormWindow::Push() {
  for (const auto& [edit, field] : bindings_) ShowField(edit, *field);
  PushOthers();
}

}  // namespace frontends
