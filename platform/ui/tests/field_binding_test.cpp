#include "platform/ui/field_binding.h"

#include <QApplication>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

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

TEST(FitWidth, AnEditShowsItsLongestTextWhole) {
  QLineEdit edit;
  FitWidth(&edit, "99999999.999999");
  EXPECT_GT(edit.minimumWidth(), edit.fontMetrics().horizontalAdvance("99999999.999999"));
}
