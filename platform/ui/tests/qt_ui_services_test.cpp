/*
 * Tests the Qt implementation of the UI services against real widgets. It covers the conversion of
 * "description|patterns" filters to Qt's name-filter form, the wait-cursor guard, message boxes
 * with their default and escape buttons, the single help window and the monospace list font. A
 * modal box blocks the call that shows it. Each box test therefore first queues a zero-delay
 * timer, which fires inside the box's own event loop, inspects the active modal widget, and
 * presses a button or key to close it.
 */
#include "platform/ui/qt_ui_services.h"
#include "platform/ui/list_font.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <QTextBrowser>

#include <gtest/gtest.h>

#include "platform/testing/scratch_folder.h"

using namespace platform::ui;

TEST(QtUiServices, FiltersInQtForm) {
  // Each pair becomes "description (patterns)" and pairs are joined by ";;". "*.*" becomes "*",
  // and semicolon-separated patterns are joined by spaces.
  EXPECT_EQ(QtNameFilters("Text File|*.txt|All Files|*.*").toStdString(), "Text File (*.txt);;All Files (*)");
  EXPECT_EQ(QtNameFilters("Data|*.txt;*.dat").toStdString(), "Data (*.txt *.dat)");
  EXPECT_TRUE(QtNameFilters("").isEmpty());
}

TEST(QtUiServices, WaitCursorSetsAndRestoresTheOverrideCursor) {
  QtUiServices ui;
  {
    // The guard sets the wait cursor for its scope and removes the override when the scope ends.
    WaitCursor busy(ui);
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
  }
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(QtUiServices, MessageBoxReportsTheButtonPressed) {
  QtUiServices ui;
  QString shownText;
  QString shownCaption;
  // A zero-delay timer fires only once an event loop runs, which here is the message box's own.
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    shownText = box->text();
    shownCaption = box->windowTitle();
    box->button(QMessageBox::No)->click();
  });
  EXPECT_EQ(ui.MessageBox("Continue?", "Quintara", Icon::Question, Buttons::YesNo), Answer::No);
  EXPECT_EQ(shownText.toStdString(), "Continue?");
  EXPECT_EQ(shownCaption.toStdString(), "Quintara");

  // A question whose Yes would change the user's value: Return presses No.
  QTimer::singleShot(0, [] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    // With No as the default, Return presses No, so AskYesNo returns false.
    EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::No));
    QTest::keyClick(box, Qt::Key_Return);
  });
  EXPECT_FALSE(ui.AskYesNo("Did you mean 95 %?", "Korvex", Answer::No));
}

TEST(QtUiServices, QuestionWithDefaultNoHasNoAsItsDefaultAndEscapeButton) {
  QtUiServices ui;
  bool defaultNo = false, escapeNo = false;
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    // Both flags are read before Yes is clicked; the true result shows that a click still
    // overrides the default.
    defaultNo = box->defaultButton() == box->button(QMessageBox::No);
    escapeNo = box->escapeButton() == box->button(QMessageBox::No);
    box->button(QMessageBox::Yes)->click();
  });
  EXPECT_TRUE(ui.AskYesNo("Change to 90 %?", "Quintara", Answer::No));
  EXPECT_TRUE(defaultNo);
  EXPECT_TRUE(escapeNo);
}

TEST(QtUiServices, HelpPagesShowInOneHelpWindowAtTheirAnchor) {
  platform::testing::ScratchFolder folder;
  // Thousands of newlines and a long paragraph come before the anchored heading, so "late" sits
  // far from the top of the page.
  folder.Write("Program.html", "<html><head><title>Program Help</title></head><body><h1>Start</h1>" +
                                   std::string(4000, '\n') + "<p>" + std::string(200, 'x') +
                                   "</p><h2><a name=\"late\"></a>Late topic</h2><p>text</p></body></html>");
  QtUiServices ui;
  EXPECT_EQ(ui.HelpWindow(), nullptr);
  // A missing page returns false and creates no window.
  EXPECT_FALSE(ui.ShowHelpPage(folder / "Missing.html", "late"));
  EXPECT_EQ(ui.HelpWindow(), nullptr);

  ASSERT_TRUE(ui.ShowHelpPage(folder / "Program.html", {}));
  auto* help = qobject_cast<QTextBrowser*>(ui.HelpWindow());
  ASSERT_NE(help, nullptr);
  EXPECT_TRUE(help->isVisible());
  EXPECT_EQ(help->windowTitle().toStdString(), "Program Help");
  EXPECT_TRUE(help->source().fragment().isEmpty());
  ASSERT_TRUE(ui.ShowHelpPage(folder / "Program.html", "late"));
  // A second request reuses the window and only moves it to the fragment.
  EXPECT_EQ(ui.HelpWindow(), help);  // the same window
  EXPECT_EQ(help->source().fragment().toStdString(), "late");
}

TEST(QtUiServices, HelpWindowClosesWithItsCloseButtonAndEscape) {
  platform::testing::ScratchFolder folder;
  folder.Write("Program.html", "<html><head><title>Program Help</title></head><body><p>text</p></body></html>");
  QtUiServices ui;
  ASSERT_TRUE(ui.ShowHelpPage(folder / "Program.html", {}));
  QWidget* window = ui.HelpWindow()->window();
  // The browser lives inside a separate top-level window, which also holds the close button.
  ASSERT_NE(window, ui.HelpWindow());
  EXPECT_EQ(window->windowTitle().toStdString(), "Program Help");
  auto* close = window->findChild<QPushButton*>("helpCloseButton");
  ASSERT_NE(close, nullptr);
  EXPECT_EQ(close->text().toStdString(), "Close");
  close->click();
  EXPECT_FALSE(window->isVisible());

  ASSERT_TRUE(ui.ShowHelpPage(folder / "Program.html", {}));
  EXPECT_TRUE(window->isVisible());
  // The window is made active, and the test waits for that, before Escape is sent to the browser.
  QApplication::setActiveWindow(window);
  ASSERT_TRUE(QTest::qWaitForWindowActive(window));
  QTest::keyClick(ui.HelpWindow(), Qt::Key_Escape);
  EXPECT_FALSE(window->isVisible());
}

// Whatever monospaced fonts the desktop has (with or without the fixed-pitch
// flag), the list font gives every list character one advance width.
TEST(ListFont, EveryListCharacterHasOneAdvanceWidth) {
  // The monospace font must pass on its own sample text. A sans-serif font is given the sample "il
  // MW" to show that the check can tell different widths apart.
  const QFont font = platform::ui::MonospaceListFont();
  EXPECT_TRUE(platform::ui::HasOneAdvanceWidth(font)) << font.family().toStdString();
  QFont proportional = font;
  proportional.setFamilies(QStringList{"DejaVu Sans"});
  proportional.setFixedPitch(false);
  proportional.setStyleHint(QFont::SansSerif);
  EXPECT_FALSE(platform::ui::HasOneAdvanceWidth(proportional, "il MW"));
}
