#include "platform/ui/progress_dialog.h"

#include "platform/ui/qt_text.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include <atomic>
#include <exception>
#include <limits>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace platform::ui {

// What the work reports, kept for the dialog, and whether it was asked to stop
// or has ended; shared by the worker thread and the window's thread.
class WorkProgress : public platform::Progress {
 public:
  // The last report.
  struct Snapshot {
    long long done = 0;
    long long total = 0;
    std::string note;
  };

  void Report(long long done, long long total, std::string_view note) override {
    const std::lock_guard<std::mutex> lock(mutex_);
    last_ = {done, total, std::string(note)};
  }
  bool CancelRequested() const override { return cancel_; }

  Snapshot Last() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return last_;
  }
  void Cancel() { cancel_ = true; }
  bool Cancelling() const { return cancel_; }
  void End() { ended_ = true; }
  bool Ended() const { return ended_; }
  qint64 ElapsedMs() const { return clock_.elapsed(); }
  void Start() { clock_.start(); }

 private:
  mutable std::mutex mutex_;
  Snapshot last_;
  std::atomic<bool> cancel_{false};
  std::atomic<bool> ended_{false};
  QElapsedTimer clock_;
};

QString ElapsedText(qint64 milliseconds) {
  const qint64 seconds = milliseconds / 1000;
  const qint64 hours = seconds / 3600;
  const QString minutesAndSeconds =
      QString("%1:%2").arg((seconds / 60) % 60, hours ? 2 : 1, 10, QChar('0')).arg(seconds % 60, 2, 10, QChar('0'));
  return hours ? QString("%1:%2").arg(hours).arg(minutesAndSeconds) : minutesAndSeconds;
}

namespace {

constexpr int kPollMs = 100;

}  // namespace

ProgressDialog::ProgressDialog(WorkProgress& progress, std::string_view caption, const std::function<void()>& update,
                               std::string_view counted, QWidget* parent)
    : QDialog(parent), progress_(progress), update_(update), counted_(QStringOf(counted)) {
  setObjectName("progressDialog");
  setWindowTitle(QStringOf(caption));
  setModal(true);
  note_ = new QLabel(this);
  note_->setObjectName("progressNote");
  elapsed_ = new QLabel(this);
  elapsed_->setObjectName("elapsedTime");
  bar_ = new QProgressBar(this);
  bar_->setObjectName("progressBar");
  bar_->setRange(0, 0);  // busy until the work gives a total
  bar_->setMinimumWidth(fontMetrics().horizontalAdvance(QString(40, 'x')));
  cancel_ = new QPushButton("Cancel", this);
  cancel_->setObjectName("cancelButton");
  connect(cancel_, &QPushButton::clicked, this, &ProgressDialog::reject);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(cancel_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(note_);
  layout->addWidget(elapsed_);
  layout->addWidget(bar_);
  layout->addLayout(buttons);

  timer_ = new QTimer(this);
  connect(timer_, &QTimer::timeout, this, &ProgressDialog::Update);
  timer_->start(kPollMs);
  Update();
}

void ProgressDialog::Update() {
  if (update_) update_();
  if (progress_.Ended()) {
    timer_->stop();
    accept();
    return;
  }
  elapsed_->setText("Elapsed time: " + ElapsedText(progress_.ElapsedMs()));
  if (progress_.Cancelling()) {
    note_->setText("Stopping...");
    return;
  }
  const WorkProgress::Snapshot report = progress_.Last();
  note_->setText(QStringOf(report.note));
  if (report.total > 0) {
    // The bar counts in int: a larger total is scaled down.
    const long long scale = report.total / std::numeric_limits<int>::max() + 1;
    bar_->setRange(0, static_cast<int>(report.total / scale));
    bar_->setValue(static_cast<int>(report.done / scale));
    QString format = QString("%1 of %2").arg(report.done).arg(report.total);
    if (!counted_.isEmpty()) format += ' ' + counted_;
    bar_->setFormat(format);
  }
}

void ProgressDialog::reject() {
  // The work stops at its next look at the progress; the dialog waits for it.
  progress_.Cancel();
  cancel_->setEnabled(false);
  Update();
}

void RunWithProgressDialog(QWidget* parent, std::string_view caption,
                           const std::function<void(platform::Progress&)>& work, const std::function<void()>& update,
                           std::string_view counted) {
  WorkProgress progress;
  progress.Start();
  std::exception_ptr failure;
  std::thread worker([&] {
    try {
      work(progress);
    } catch (...) {
      failure = std::current_exception();
    }
    progress.End();
  });
  // Whatever happens here, the worker is stopped and joined before its state goes.
  struct Join {
    std::thread& worker;
    WorkProgress& progress;
    ~Join() {
      if (worker.joinable()) {
        progress.Cancel();
        worker.join();
      }
    }
  } join{worker, progress};

  // The busy cursor (an arrow with an hourglass: Cancel can still be clicked) while the work runs.
  struct BusyCursor {
    BusyCursor() { QApplication::setOverrideCursor(Qt::BusyCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
  };
  std::optional<BusyCursor> busy(std::in_place);
  // Most work ends at once: no dialog flashes up for it. The windows paint
  // meanwhile; what the user types or clicks waits for the end of the work.
  while (!progress.Ended() && progress.ElapsedMs() < kProgressDialogDelayMs) {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    if (update) update();
    QThread::msleep(10);
  }
  if (!progress.Ended()) {
    ProgressDialog dialog(progress, caption, update, counted, parent);
    dialog.exec();
  }
  busy.reset();
  worker.join();
  if (update) update();
  if (failure) std::rethrow_exception(failure);
}

}  // namespace platform::ui
