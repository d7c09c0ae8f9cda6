#pragma once
// Long work that leaves the windows responsive (Qt Widgets): the work runs on a
// worker thread while the event loop goes on, and a modal dialog shows what it
// reports (a busy bar, or a determinate one once it gives a total), the
// elapsed time and a Cancel button. Cancel, Escape or closing the dialog ask
// the work to stop; the dialog stays until it has. Quintara's calculations
// and the front-ends' engine runs (frontends/engine_progress_dialog.h) show
// this one dialog.

#include <QDialog>

#include <functional>
#include <string_view>

#include "platform/progress.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

namespace platform::ui {

// How long work has run, as its dialog shows it: "0:07", "12:40", "1:02:03".
QString ElapsedText(qint64 milliseconds);

// How long work goes on before its dialog shows: shorter work shows none.
inline constexpr int kProgressDialogDelayMs = 300;

class WorkProgress;

// The dialog of one piece of work (object name "progressDialog"): the work's
// note ("progressNote"), the elapsed time ("elapsedTime"), the bar
// ("progressBar", "3 of 12" or with what it counts, "3 of 12 sample sizes")
// and "Cancel" ("cancelButton"). It polls the work's progress; it is accepted
// when the work has ended.
class ProgressDialog : public QDialog {
 public:
  // `counted`: what the bar counts, after its numbers; may be empty.
  ProgressDialog(WorkProgress& progress, std::string_view caption, const std::function<void()>& update,
                 std::string_view counted = {}, QWidget* parent = nullptr);

  // Asks the work to stop (the dialog closes once it has).
  void reject() override;

 private:
  void Update();

  WorkProgress& progress_;
  const std::function<void()>& update_;
  QLabel* note_;
  QLabel* elapsed_;
  QProgressBar* bar_;
  QString counted_;
  QPushButton* cancel_;
  QTimer* timer_;
};

// Runs `work` on a worker thread and waits for it without blocking the event
// loop (user input waits meanwhile); the dialog over `parent` shows once the
// work has lasted kProgressDialogDelayMs. `update` runs on this thread now and
// then while the work runs, and once at the end; `counted` says what the bar
// counts (empty: nothing). Passes on what the work threw (platform::Cancelled
// when it stopped for Cancel).
void RunWithProgressDialog(QWidget* parent, std::string_view caption,
                           const std::function<void(platform::Progress&)>& work, const std::function<void()>& update,
                           std::string_view counted = {});

}  // namespace platform::ui
