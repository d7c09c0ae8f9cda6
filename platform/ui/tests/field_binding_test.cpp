#include "platform/ui/field_binding.h"

#include <QApplication>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <utility>

#include <gtest/gtest.h>

using namespace platform::ui;

namespace {

enum class Kind { First, Second };

struct Form {
  TextField name{"start"};
  CountField size{5, 1, 10};
  Kind kind = Kind::Second;
};

}  // namespace

TEST(FieldBinding, PullsAndPushesTextsCountsAndChoices) {
  QTabWidget tabs;
  auto* first = new QWidget;
  auto* second = new QWidget;
  tabs.addTab(first, "First");
  tabs.addTab(second, "Second");
  auto* edit = new QLineEdit(first);
  auto* spin = new QSpinBox(second);
  auto* one = new QRadioButton("one", second);
  auto* two = new QRadioButton("two", second);
  Form form;
  FieldBinding binding;
  binding.Bind(edit, form.name);
  binding.Bind(spin, form.size);
  binding.Bind({{one, Kind::First}, {two, Kind::Second}}, form.kind);

  binding.Push();
  EXPECT_EQ(edit->text(), "start");
  EXPECT_EQ(spin->minimum(), 1);
  EXPECT_EQ(spin->maximum(), 10);
  EXPECT_EQ(spin->value(), 5);
  EXPECT_TRUE(two->isChecked());

  // What the user does reaches the fields.
  edit->setText("typed");
  spin->setValue(7);
  one->setChecked(true);
  binding.Pull();
  EXPECT_EQ(form.name.text, "typed");
  EXPECT_EQ(form.size.value, 7);
  EXPECT_EQ(form.kind, Kind::First);

  // What a handler does reaches the widgets, without their signals; the same
  // text is not set again, so the cursor stays where the user put it.
  QSignalSpy edited(edit, &QLineEdit::textChanged);
  QSignalSpy changed(spin, &QSpinBox::valueChanged);
  edit->setCursorPosition(2);
  form.size.SetMaximum(6);
  form.size.enabled = false;
  form.name.visible = false;
  form.kind = Kind::Second;
  binding.Push();
  EXPECT_EQ(edit->cursorPosition(), 2);
  EXPECT_EQ(spin->value(), 6);
  EXPECT_EQ(spin->maximum(), 6);
  EXPECT_FALSE(spin->isEnabled());
  EXPECT_TRUE(edit->isHidden());
  EXPECT_TRUE(two->isChecked());
  EXPECT_FALSE(one->isChecked());
  EXPECT_EQ(edited.count(), 0);
  EXPECT_EQ(changed.count(), 0);

  // The widget of a field, focused on its tab with its text selected.
  EXPECT_EQ(binding.WidgetOf(&form.size), spin);
  EXPECT_EQ(binding.WidgetOf(&form.kind), one);
  EXPECT_EQ(binding.WidgetOf(&tabs), nullptr);
  tabs.show();
  form.size.enabled = true;
  binding.Push();
  FocusAndSelect(spin);
  EXPECT_EQ(tabs.currentWidget(), second);
}

// A text box's shade holds in every state of the box (a disabled one too);
// the style's own leaves its palette alone, also after another shade.
TEST(FieldBinding, TextBoxesAreReadOnlyAndShadedAsTheirFieldsSay) {
  QWidget window;
  auto* edit = new QLineEdit(&window);
  auto* other = new QLineEdit(&window);
  TextField field{"result"};
  FieldBinding binding;
  binding.Bind(edit, field);
  EXPECT_EQ(binding.FieldOf(edit), &field);
  EXPECT_EQ(binding.FieldOf(other), nullptr);

  binding.Push();
  EXPECT_FALSE(edit->isReadOnly());
  EXPECT_FALSE(edit->testAttribute(Qt::WA_SetPalette));

  const QPalette application = QApplication::palette();
  field.readOnly = true;
  field.enabled = false;
  for (const auto& [shade, role] : {std::pair{Shade::Menu, QPalette::Window},
                                    {Shade::Window, QPalette::Base},
                                    {Shade::HighlightText, QPalette::HighlightedText}}) {
    field.shade = shade;
    binding.Push();
    EXPECT_TRUE(edit->isReadOnly());
    EXPECT_EQ(edit->palette().color(QPalette::Disabled, QPalette::Base), application.color(role)) << int(shade);
  }

  field.shade = Shade::Style;
  field.readOnly = false;
  binding.Push();
  EXPECT_FALSE(edit->isReadOnly());
  EXPECT_FALSE(edit->testAttribute(Qt::WA_SetPalette));
  EXPECT_EQ(edit->palette().color(QPalette::Disabled, QPalette::Base),
            application.color(QPalette::Disabled, QPalette::Base));
}

TEST(FitWidth, AnEditShowsItsLongestTextWhole) {
  QLineEdit edit;
  FitWidth(&edit, "99999999.999999");
  EXPECT_GT(edit.minimumWidth(), edit.fontMetrics().horizontalAdvance("99999999.999999"));
}
