#include "platform/ui/qt_ui_services.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <QTextBrowser>

#include <gtest/gtest.h>

#include "platform/testing/scratch_folder.h"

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

TEST(QtUiServices, HelpPagesShowInOneHelpWindowAtTheirAnchor) {
  platform::testing::ScratchFolder folder;
  folder.Write("Program.html", "<html><head><title>Program Help</title></head><body><h1>Start</h1>" +
                                   std::string(4000, '\n') + "<p>" + std::string(200, 'x') +
                                   "</p><h2><a name=\"late\"></a>Late topic</h2><p>text</p></body></html>");
  QtUiServices ui;
  EXPECT_EQ(ui.help_window(), nullptr);
  EXPECT_FALSE(ui.show_help_page(folder / "Missing.html", "late"));
  EXPECT_EQ(ui.help_window(), nullptr);

  ASSERT_TRUE(ui.show_help_page(folder / "Program.html", {}));
  auto* help = qobject_cast<QTextBrowser*>(ui.help_window());
  ASSERT_NE(help, nullptr);
  EXPECT_TRUE(help->isVisible());
  EXPECT_EQ(help->windowTitle().toStdString(), "Program Help");
  EXPECT_TRUE(help->source().fragment().isEmpty());
  ASSERT_TRUE(ui.show_help_page(folder / "Program.html", "late"));
  EXPECT_EQ(ui.help_window(), help);  // the same window
  EXPECT_EQ(help->source().fragment().toStdString(), "late");
}
