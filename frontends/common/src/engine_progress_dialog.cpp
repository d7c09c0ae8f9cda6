#include "frontends/engine_progress_dialog.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>
#include <memory>

namespace frontends {

namespace {

QString Q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// "0:07", "12:40", "1:02:03".
QString ElapsedText(qint64 milliseconds) {
  const qint64 seconds = milliseconds / 1000;
  const qint64 hours = seconds / 3600;
  const QString minutesAndSeconds =
      QString("%1:%2").arg((seconds / 60) % 60, hours ? 2 : 1, 10, QChar('0')).arg(seconds % 60, 2, 10, QChar('0'));
  return hours ? QString("%1:%2").arg(hours).arg(minutesAndSeconds) : minutesAndSeconds;
}

constexpr int kPollMs = 100;

}  // namespace

EngineProgressDialog::EngineProgressDialog(EngineProcess& process, std::string_view engine, std::string_view program,
                                           qint64 elapsedMs, QWidget* parent)
    : QDialog(parent), process_(process), startedMs_(QDateTime::currentMSecsSinceEpoch() - elapsedMs) {
  setObjectName("engineProgress");
  setWindowTitle(Q(program));
  setModal(true);
  auto* name = new QLabel(QString("Running the engine %1 ...").arg(Q(engine)), this);
  name->setObjectName("engineName");
  elapsed_ = new QLabel(this);
  elapsed_->setObjectName("elapsedTime");
  bar_ = new QProgressBar(this);
  bar_->setObjectName("engineProgressBar");
  bar_->setRange(0, 0);  // busy until the engine says how far it is
  bar_->setMinimumWidth(320);
  auto* cancel = new QPushButton("Cancel", this);
  cancel->setObjectName("cancelButton");
  connect(cancel, &QPushButton::clicked, this, &EngineProgressDialog::reject);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(name);
  layout->addWidget(elapsed_);
  layout->addWidget(bar_);
  layout->addLayout(buttons);

  timer_ = new QTimer(this);
  connect(timer_, &QTimer::timeout, this, &EngineProgressDialog::Update);
  timer_->start(kPollMs);
  Update();
}

void EngineProgressDialog::Update() {
  if (process_.Poll()) {
    timer_->stop();
    accept();
    return;
  }
  elapsed_->setText("Elapsed time: " + ElapsedText(QDateTime::currentMSecsSinceEpoch() - startedMs_));
  if (const std::optional<EngineProgress>& progress = process_.Progress()) {
    // The bar counts in int: a larger total is scaled down.
    const long long scale = progress->total / std::numeric_limits<int>::max() + 1;
    bar_->setRange(0, static_cast<int>(progress->total / scale));
    bar_->setValue(static_cast<int>(progress->done / scale));
    bar_->setFormat(QString("%1 of %2 sample sizes").arg(progress->done).arg(progress->total));
  }
}

void EngineProgressDialog::reject() {
  timer_->stop();
  process_.Cancel();  // nothing when the engine has just ended: its outcome stands
  QDialog::reject();
}

EngineOutcome RunEngineWithProgress(std::string_view engine, std::string_view program, QWidget* parent,
                                    const std::filesystem::path& programFolder) {
  const std::unique_ptr<EngineProcess> process = EngineProcess::Start(engine, programFolder);
  if (!process) return EngineOutcome{};
  // Most runs end at once: no dialog flashes up for them. The windows paint
  // meanwhile; what the user types or clicks waits for the end of the run.
  QElapsedTimer clock;
  clock.start();
  while (!process->Poll() && clock.elapsed() < kProgressDialogDelayMs) {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    QThread::msleep(10);
  }
  if (!process->Ended()) {
    EngineProgressDialog dialog(*process, engine, program, clock.elapsed(), parent);
    dialog.exec();
  }
  return process->Outcome();
}

EngineRunner ProgressDialogRunner(std::string_view program, std::filesystem::path programFolder) {
  return [program = std::string(program), folder = std::move(programFolder)](std::string_view engine) {
    return RunEngineWithProgress(engine, program, QApplication::activeWindow(), folder);
  };
}

}  // namespace frontends
