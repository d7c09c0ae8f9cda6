// Engine runs that leave the window responsive (Qt Widgets): the engine runs
// while the event loop goes on, so the windows keep painting, and a modal
// dialog shows the engine's name, the elapsed time, how far the engine is (a
// determinate bar once it reports "progress <done> <total>", a busy bar
// before) and a Cancel button that ends the engine.
#pragma once

#include <QDialog>

#include <filesystem>
#include <string_view>

#include "frontends/engine_job.h"
#include "platform/ui/ui_services.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

namespace frontends {

// How long a run goes on before its dialog shows: a shorter run shows none.
inline constexpr int kProgressDialogDelayMs = 300;

// The dialog of one running engine. It polls the engine; it is accepted when
// the engine has ended and rejected (the engine cancelled) by Cancel, Escape
// or closing it.
class EngineProgressDialog : public QDialog {
  Q_OBJECT
 public:
  // `elapsedMs`: how long the engine has run already.
  EngineProgressDialog(EngineProcess& process, std::string_view engine, std::string_view program, qint64 elapsedMs,
                       QWidget* parent = nullptr);

  void reject() override;

 private:
  void Update();

  EngineProcess& process_;
  QLabel* elapsed_;
  QProgressBar* bar_;
  QTimer* timer_;
  qint64 startedMs_;
};

// Starts `engine` (found as FindEngine finds it in `programFolder`) and waits
// for it without blocking the event loop; user input waits meanwhile, and the
// dialog over `parent` shows once the run has lasted kProgressDialogDelayMs.
EngineOutcome RunEngineWithProgress(std::string_view engine, std::string_view program, QWidget* parent,
                                    const std::filesystem::path& programFolder = platform::ui::ExecutableDir());

// An EngineRunner that runs each engine so, over the application's active
// window; `program` is the dialog's caption.
EngineRunner ProgressDialogRunner(std::string_view program,
                                  std::filesystem::path programFolder = platform::ui::ExecutableDir());

}  // namespace frontends
