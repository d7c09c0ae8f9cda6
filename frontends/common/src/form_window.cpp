/*
 * Provides Qt helpers for building front-end forms, and FormWindow's link between line edits and
 * TextFields. Bind registers an edit with binding_, sizes it to the longest text its spec allows,
 * and routes typing and Return to the window. Pull and Push move values between widgets and fields
 * through binding_, then through PullOthers or PushOthers for the window's other values.
 */
#include "frontends/form_window.h"

#include "platform/ui/qt_text.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>

namespace frontends {

// These are sample texts used only to size a field's width, not limits on what may be typed.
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
  auto* label = new QLabel(platform::ui::QStringOf(text), row);
  // As the label's buddy, the field receives focus from the label's mnemonic.
  label->setBuddy(field);
  layout->addWidget(label);
  layout->addWidget(field);
  return row;
}

// The same action appears in a File menu bar and in the picture's context menu. The window must
// already have a layout, whose menu bar is replaced.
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
  binding_.Bind(edit, field);
  if (field.spec) platform::ui::FitWidth(edit, LongestText(*field.spec));
  // textEdited is emitted only for the user's own edits, not for setText, so Push does not trigger
  // it.
  connect(edit, &QLineEdit::textEdited, this, [this] { Handle([] {}); });
  connect(edit, &QLineEdit::returnPressed, this, [this] { ReturnPressed(); });
  return edit;
}

// The cast is valid only for edits registered through Bind; a null from binding_ stays null.
const TextField* FormWindow::FieldOf(const QLineEdit* edit) const {
  // Every field bound here is a front-end's TextField (Bind).
  return static_cast<const TextField*>(static_cast<const platform::ui::TextField*>(binding_.FieldOf(edit)));
}

void FormWindow::FocusField(const TextField* field) {
  // A null field, or one bound to no widget, changes no focus.
  if (!field) return;
  if (QWidget* edit = binding_.WidgetOf(static_cast<const platform::ui::TextField*>(field)))
    platform::ui::FocusAndSelect(edit);
}

void FormWindow::Pull() {
  binding_.Pull();
  PullOthers();
}

void FormWindow::Push() {
  binding_.Push();
  PushOthers();
}

}  // namespace frontends
