// Engine runs under the platform's progress dialog, offscreen: the window keeps
// painting while a slow engine runs, the dialog follows the engine's progress
// lines, and Cancel or Escape ends the engine.

#include "frontends/engine_progress_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <filesystem>
#include <functional>
#include <string>

#include <signal.h>

#include "platform/ui/qt_test_support.h"
#include "progress_run_support.h"
#include "test_support.h"

namespace frontends {
namespace {

using testing::ReadFile;
using testing::ScratchFolder;
using testing::WorkingDirectory;
using testing::WriteEngine;

// Identifies the progress dialog by its object name alone, and returns false for a null object, so
// callers can pass the result of a cast or a lookup without checking it first.
bool IsProgressDialog(const QObject* object) { return object && object->objectName() == "progressDialog"; }

// Counts the progress dialogs shown.
class DialogWatch : public QObject {
 public:
  // Counts Show events that reach an object named as the progress dialog, so zero means no
  // progress dialog appeared while the filter was installed.
  int shown = 0;

 protected:
  // Installed on the application, this sees every object's events. Returning false lets each event
  // go on to its target, so the dialog behaves as it would without the filter.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show && IsProgressDialog(watched)) ++shown;
    return false;
  }
};

using platform::ui::testing::When;

// Returns null unless the active modal widget is a QDialog that is also the progress dialog.
// qobject_cast gives null for other widgets, and IsProgressDialog rejects null, so another modal
// window is never taken for the dialog.
QDialog* ShownDialog() {
  auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
  return IsProgressDialog(dialog) ? dialog : nullptr;
}

// Cancels a run the test did not end, so that a failing test cannot hang.
void CancelLater() {
  // The timer belongs to qApp, so it still fires after the test's own objects are gone. If no
  // progress dialog is modal by then, it does nothing.
  QTimer::singleShot(20000, qApp, [] {
    if (QDialog* dialog = ShownDialog()) dialog->reject();
  });
}

// cd_ is built from work_.Path(). This works because members are initialised in declaration order
// and work_ comes before cd_. The tests then read files such as pid.txt by a path relative to
// work_.
class ProgressDialogTest : public ::testing::Test {
 protected:
  ScratchFolder program_;
  ScratchFolder work_;
  WorkingDirectory cd_{work_.Path()};
};

TEST_F(ProgressDialogTest, SlowEngineKeepsTheWindowPaintingAndCancelEndsIt) {
  // 400 steps of 0.1 s take about 40 s, well past the 20 s guard. So done.txt can exist only if
  // the cancel failed to end the engine.
  WriteEngine(program_.Path(), "tovrel4",
              "echo $$ > pid.txt; i=0; while [ $i -lt 400 ]; do i=$((i+1)); echo \"progress $i 400\" >&2; "
              "sleep 0.1; done; echo finished > done.txt");
  QWidget window;
  const testing::PaintCount painted(&window);
  window.resize(200, 100);
  window.show();
  // Lets the window's first paints happen before counting starts, so a later rise in the paint
  // count comes from the run itself.
  QApplication::processEvents();

  // These values are filled in by the callbacks and checked only after RunEngineWithProgress
  // returns. The -1 values mark a callback that never ran.
  QDialog* dialog = nullptr;
  int paintsBefore = 0, paintsDuring = 0;
  QString title, name, elapsed, bar;
  int barMaximum = -1, barValue = -1;
  CancelLater();
  When(
      [&] {
        dialog = ShownDialog();
        // Requiring a bar value above 0 means at least one progress line has been applied, so the
        // maximum read next is the engine's total, not a busy bar's 0.
        return dialog && dialog->findChild<QProgressBar*>("progressBar")->value() > 0;
      },
      [&] {
        title = dialog->windowTitle();
        name = dialog->findChild<QLabel*>("progressNote")->text();
        elapsed = dialog->findChild<QLabel*>("elapsedTime")->text();
        const auto* progress = dialog->findChild<QProgressBar*>("progressBar");
        barMaximum = progress->maximum();
        barValue = progress->value();
        bar = progress->text();
        // The nested check passes only if the paint requested by update() is served while the
        // dialog is up, which shows that the event loop keeps running during the engine's run.
        paintsBefore = painted.paints;
        window.update();  // a paint request the event loop must serve while the engine runs
        When([&] { return painted.paints > paintsBefore; },
             [&] {
               paintsDuring = painted.paints;
               const QString folder = FRONTENDS_ARTIFACT_DIR;
               // mkpath creates the folder and any missing parents, so the screenshot is saved
               // even on the first run.
               QDir().mkpath(folder);
               dialog->grab().save(folder + "/progress-dialog.png");
               // Cancel comes last because the dialog closes once it is clicked, and everything
               // above reads from the open dialog.
               dialog->findChild<QPushButton*>("cancelButton")->click();
             });
      });

  const EngineOutcome outcome = RunEngineWithProgress("tovrel4", "Korvex", &window, program_.Path());

  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(title, "Korvex");
  EXPECT_GT(paintsDuring, paintsBefore);
  EXPECT_EQ(name, "Running the engine tovrel4 ...");
  // The label is read in the run's first seconds, so the clock still begins with 0:0.
  EXPECT_TRUE(elapsed.startsWith("Elapsed time: 0:0")) << elapsed.toStdString();
  EXPECT_EQ(barMaximum, 400);
  EXPECT_GT(barValue, 0);
  EXPECT_TRUE(bar.endsWith("of 400 sample sizes")) << bar.toStdString();
  EXPECT_EQ(outcome.end, EngineOutcome::End::Cancelled);
  const pid_t pid = std::stoi(ReadFile("pid.txt"));
  // kill with signal 0 sends nothing and only checks that the process exists. A result of -1 means
  // the engine has ended and been reaped.
  EXPECT_EQ(::kill(pid, 0), -1);  // the engine is gone
  EXPECT_FALSE(std::filesystem::exists("done.txt"));
}

// The engine writes no progress lines, so the dialog has no total to show. It then fails with a
// reason on its standard error.
TEST_F(ProgressDialogTest, EngineWithoutProgressLinesShowsABusyBar) {
  // The engine goes on once the test has seen its dialog.
  WriteEngine(program_.Path(), "kiv2",
              "i=0; while [ ! -f go ] && [ $i -lt 1000 ]; do i=$((i+1)); sleep 0.02; done; "
              "echo 'kiv2: bhinput.txt: too few items' >&2; exit 1");
  int barMaximum = -1;
  CancelLater();
  When([] { return ShownDialog() != nullptr; },
       [&] {
         barMaximum = ShownDialog()->findChild<QProgressBar*>("progressBar")->maximum();
         // Creating "go" releases the engine's wait loop. Without it, the engine would sit for up
         // to 1000 × 0.02 s = 20 s before failing.
         testing::WriteFile("go", "");
       });
  const EngineOutcome outcome = RunEngineWithProgress("kiv2", "Korvex", nullptr, program_.Path());
  // With a maximum of 0, QProgressBar shows a busy indicator instead of a fraction.
  EXPECT_EQ(barMaximum, 0);  // busy
  EXPECT_EQ(outcome.end, EngineOutcome::End::Exited);
  EXPECT_EQ(outcome.code, 1);
  EXPECT_EQ(outcome.reason, "kiv2: bhinput.txt: too few items");
}

TEST_F(ProgressDialogTest, EscapeEndsTheEngine) {
  // The pid is written to pid.tmp and then renamed, so pid.txt only ever appears complete. The
  // wait for pid.txt below therefore never reads a partial number.
  WriteEngine(program_.Path(), "mastik1", "echo $$ > pid.tmp; mv pid.tmp pid.txt; while true; do sleep 0.05; done");
  CancelLater();
  When([] { return ShownDialog() && std::filesystem::exists("pid.txt"); },
       [] { QTest::keyClick(ShownDialog(), Qt::Key_Escape); });
  const EngineOutcome outcome = RunEngineWithProgress("mastik1", "Korvex", nullptr, program_.Path());
  EXPECT_EQ(outcome.end, EngineOutcome::End::Cancelled);
  EXPECT_EQ(::kill(std::stoi(ReadFile("pid.txt")), 0), -1);
  EXPECT_EQ(ShownDialog(), nullptr);
}

TEST_F(ProgressDialogTest, ShortRunsShowNoDialogAndMissingEnginesNone) {
  WriteEngine(program_.Path(), "ZWG2", "exit 0");
  DialogWatch watch;
  // Installed on the application so that Show events of any dialog are seen. It is removed before
  // `watch`, a local, goes out of scope.
  qApp->installEventFilter(&watch);
  const EngineOutcome quick = RunEngineWithProgress("ZWG2", "Korvex", nullptr, program_.Path());
  // No engine named QKV2 is ever written, so this run cannot start.
  const EngineOutcome missing = RunEngineWithProgress("QKV2", "Glimmora", nullptr, program_.Path());
  qApp->removeEventFilter(&watch);
  EXPECT_EQ(quick.end, EngineOutcome::End::Exited);
  EXPECT_EQ(quick.code, 0);
  EXPECT_EQ(missing.end, EngineOutcome::End::NotStarted);
  EXPECT_EQ(watch.shown, 0);
}

TEST_F(ProgressDialogTest, RunnerRunsOverTheActiveWindow) {
  WriteEngine(program_.Path(), "wendo1", "exit 4");
  // The runner holds the caption and program folder. Calling it with an engine name gives that
  // engine's outcome, here the script's exit code 4.
  const EngineRunner run = ProgressDialogRunner("Korvex", program_.Path());
  EXPECT_EQ(run("wendo1").code, 4);
}

}  // namespace
}  // namespace frontends
