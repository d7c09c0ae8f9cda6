#include "frontends/form_window.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPalette>
#include <QStyle>
#include <QTabWidget>

#include <algorithm>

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
  edit->setReadOnly(field.readOnly);
  QPalette palette = edit->palette();
  palette.setColor(QPalette::Base, QApplication::palette().color(RoleOf(field.shade)));
  edit->setPalette(palette);
}

void FitWidth(QLineEdit* edit, std::string_view longest) {
  const int text = edit->fontMetrics().horizontalAdvance(QString::fromUtf8(longest.data(), longest.size()));
  // The frame, the text margins and a blank's worth of room on each side.
  const int room = 2 * edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) + edit->textMargins().left() +
                   edit->textMargins().right() + 2 * edit->fontMetrics().horizontalAdvance(' ') + 4;
  edit->setMinimumWidth(std::max(edit->minimumWidth(), text + room));
}

std::string_view LongestText(const FieldSpec& spec) {
  switch (spec.range.unit) {
    case Unit::Percent: return "99.9999";
    case Unit::Proportion: return "0.000001";
    case Unit::Number: break;
  }
  return spec.whole ? "2000000" : "100000.0000";
}

QWidget* LabelledRow(QWidget* parent, std::string_view text, QWidget* field) {
  auto* row = new QWidget(parent);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* label = new QLabel(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())), row);
  label->setBuddy(field);
  layout->addWidget(label);
  layout->addWidget(field);
  return row;
}

QAction* AddSavePicture(QWidget* window, QWidget* picture, std::function<void()> save) {
  auto* action = new QAction("Save picture...", window);
  action->setObjectName("savePicture");
  QObject::connect(action, &QAction::triggered, window, [save = std::move(save)] { save(); });
  auto* menus = new QMenuBar(window);
  menus->setObjectName("menuBar");
  menus->addMenu("&File")->addAction(action);
  window->layout()->setMenuBar(menus);
  picture->addAction(action);
  picture->setContextMenuPolicy(Qt::ActionsContextMenu);
  return action;
}

QLineEdit* FormWindow::Bind(QLineEdit* edit, TextField& field) {
  bindings_.emplace_back(edit, &field);
  if (field.spec) FitWidth(edit, LongestText(*field.spec));
  connect(edit, &QLineEdit::textEdited, this, [this] { Handle([] {}); });
  connect(edit, &QLineEdit::returnPressed, this, [this] { ReturnPressed(); });
  return edit;
}

const TextField* FormWindow::FieldOf(const QLineEdit* edit) const {
  for (const auto& [bound, field] : bindings_)
    if (bound == edit) return field;
  return nullptr;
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
