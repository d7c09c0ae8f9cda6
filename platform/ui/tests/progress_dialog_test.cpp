/*
 * Tests the Qt progress dialog. ElapsedText formats milliseconds. Short work shows no dialog, yet
 * its failure and final update still reach the caller. Longer work shows its caption, note and
 * "done of total" bar, and Cancel or Escape ends in Cancelled. RunWithProgressDialog does not
 * return until the work ends, so each test registers its inspection beforehand with When, pairing
 * a condition with the action to take once it holds.
 */
#include "platform/ui/progress_dialog.h"
#include "platform/ui/qt_test_support.h"
#include "platform/ui/qt_ui_services.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

#include <gtest/gtest.h>

using namespace platform::ui;

namespace {

// Only the progress dialog counts, found by its object name; any other modal window, such as a
// message box, gives nullptr.
QDialog* ShownDialog() {
  auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
  return dialog && dialog->objectName() == "progressDialog" ? dialog : nullptr;
}

}  // namespace

TEST(ProgressDialog, ElapsedTimeInMinutesAndHours) {
  // Seconds are truncated: 7400 ms is 7 s, giving "0:07". 760000 ms is 12 min 40 s, giving
  // "12:40". From one hour on, hours lead: 3723000 ms is 1 h 2 min 3 s, giving "1:02:03".
  EXPECT_EQ(ElapsedText(7400).toStdString(), "0:07");
  EXPECT_EQ(ElapsedText(760000).toStdString(), "12:40");
  EXPECT_EQ(ElapsedText(3723000).toStdString(), "1:02:03");
}

// Work that ends at once shows no dialog; what it throws reaches the caller,
// after the last update.
TEST(ProgressDialog, ShortWorkShowsNoDialogAndPassesItsFailureOn) {
  QtUiServices ui;
  int updates = 0;
  bool sawDialog = false;
  ui.RunWithProgress(
      "Quick", [&](platform::Progress& progress) { progress.Report(1, 2, "half"); },
      [&] {
        ++updates;
        // The flag latches, so a dialog seen during any single update is enough to fail the check.
        sawDialog = sawDialog || ShownDialog();
      });
  EXPECT_GE(updates, 1);
  EXPECT_FALSE(sawDialog);
  // The run must leave no override cursor behind.
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);

  int updatesAfterFailure = 0;
  EXPECT_THROW(
      ui.RunWithProgress(
          "Failing", [](platform::Progress&) { throw std::runtime_error("failed"); }, [&] { ++updatesAfterFailure; }),
      std::runtime_error);
  // The work threw at once, yet the update still ran at least once.
  EXPECT_GE(updatesAfterFailure, 1);
}

// Longer work shows the dialog with its caption, its last report and a bar
// counting its steps; Cancel asks it to stop, and the caller gets Cancelled
// once it has. The windows' thread runs `update` meanwhile.
TEST(ProgressDialog, ShowsTheReportsAndCancelStopsTheWork) {
  std::atomic<bool> reachedCancel{false};
  QString caption, note, bar;
  bool busyCursor = false;
  int updates = 0;
  // The outer condition waits for the dialog. The inner one waits until the note label has text,
  // meaning the first report has arrived, before the texts are read and Cancel is clicked.
  platform::ui::testing::When(
      [] { return ShownDialog() != nullptr; },
      [&] {
        QDialog* dialog = ShownDialog();
        platform::ui::testing::When(
            [dialog] { return !dialog->findChild<QLabel*>("progressNote")->text().isEmpty(); },
            [&, dialog] {
              caption = dialog->windowTitle();
              note = dialog->findChild<QLabel*>("progressNote")->text();
              bar = dialog->findChild<QProgressBar*>("progressBar")->text();
              // The cursor is read while the dialog is up; it must be the busy shape.
              busyCursor = QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::BusyCursor;
              QTest::mouseClick(dialog->findChild<QPushButton*>("cancelButton"), Qt::LeftButton);
            });
      });
  EXPECT_THROW(RunWithProgressDialog(
                   nullptr, "Create Table",
                   [&](platform::Progress& progress) {
                     progress.Report(3, 12, "Population 400");
                     while (!progress.CancelRequested()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
                     reachedCancel = true;
                     // The request becomes a Cancelled exception, which reaches the caller of
                     // RunWithProgressDialog.
                     platform::ThrowIfCancelled(&progress);
                   },
                   [&] { ++updates; }),
               platform::Cancelled);
  EXPECT_TRUE(reachedCancel);
  EXPECT_EQ(caption.toStdString(), "Create Table");
  EXPECT_EQ(note.toStdString(), "Population 400");
  // The report 3 of 12 appears on the bar as "3 of 12".
  EXPECT_EQ(bar.toStdString(), "3 of 12");
  EXPECT_TRUE(busyCursor);
  // More than two updates show that update keeps running while the work waits, not just once per
  // report and once at the end.
  EXPECT_GT(updates, 2);
  EXPECT_EQ(ShownDialog(), nullptr);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// Escape asks the work to stop too; the dialog stays until the work has ended.
TEST(ProgressDialog, EscapeCancelsAndTheDialogWaitsForTheWork) {
  bool stillShownAfterEscape = false;
  platform::ui::testing::When([] { return ShownDialog() != nullptr; },
                              [&] {
                                QDialog* dialog = ShownDialog();
                                QTest::keyClick(dialog, Qt::Key_Escape);
                                // Visibility is read straight after Escape, while the work is
                                // still finishing its step.
                                stillShownAfterEscape = dialog->isVisible();
                              });
  EXPECT_THROW(RunWithProgressDialog(nullptr, "Search",
                                     [](platform::Progress& progress) {
                                       while (!progress.CancelRequested())
                                         std::this_thread::sleep_for(std::chrono::milliseconds(5));
                                       // This delay keeps the work alive after it has seen the
                                       // request, so the dialog is still up when the test reads
                                       // its visibility.
                                       std::this_thread::sleep_for(std::chrono::milliseconds(150));  // finishing a step
                                       throw platform::Cancelled();
                                     },
                                     {}),
               platform::Cancelled);
  EXPECT_TRUE(stillShownAfterEscape);
}
