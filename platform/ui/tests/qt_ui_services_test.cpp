#include "platform/ui/qt_ui_services.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

using namespace platform::ui;

TEST(QtUiServices, FiltersInQtForm) {
  EXPECT_EQ(qt_name_filters("Text File|*.txt|All Files|*.*").toStdString(), "Text File (*.txt);;All Files (*)");
  EXPECT_EQ(qt_name_filters("Data|*.txt;*.dat").toStdString(), "Data (*.txt *.dat)");
  EXPECT_TRUE(qt_name_filters("").isEmpty());
}

TEST(QtUiServices, WaitCursorSetsAndRestoresTheOverrideCursor) {
  QtUiServices ui;
  {
    WaitCursor busy(ui);
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
  }
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(QtUiServices, MessageBoxReportsTheButtonPressed) {
  QtUiServices ui;
  QString shown_text;
  QString shown_caption;
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    shown_text = box->text();
    shown_caption = box->windowTitle();
    box->button(QMessageBox::No)->click();
  });
  EXPECT_EQ(ui.message_box("Continue?", "Quintara", Icon::Question, Buttons::YesNo), Answer::No);
  EXPECT_EQ(shown_text.toStdString(), "Continue?");
  EXPECT_EQ(shown_caption.toStdString(), "Quintara");
}
