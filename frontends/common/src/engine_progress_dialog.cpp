/*
 * Runs an engine behind a progress dialog, blocking until the engine ends, and wraps this as an
 * EngineRunner for RunEngineJob. The runner keeps its own copies of the program name and folder,
 * so it stays valid after its arguments are gone. The dialog's parent is whichever window is
 * active when the runner is called.
 */
#include "frontends/engine_progress_dialog.h"

#include <QApplication>

#include <string>

#include "platform/ui/progress_dialog.h"

namespace frontends {

EngineOutcome RunEngineWithProgress(std::string_view engine, std::string_view program, QWidget* parent,
                                    const std::filesystem::path& programFolder) {
  EngineOutcome outcome;
  // The lambda fills outcome by reference, and outcome is read only after RunWithProgressDialog
  // returns.
  platform::ui::RunWithProgressDialog(
      parent, program, [&](platform::Progress& progress) { outcome = RunEngine(engine, programFolder, progress); }, {},
      "sample sizes");
  return outcome;
}

EngineRunner ProgressDialogRunner(std::string_view program, std::filesystem::path programFolder) {
  return [program = std::string(program), folder = std::move(programFolder)](std::string_view engine) {
    return RunEngineWithProgress(engine, program, QApplication::activeWindow(), folder);
  };
}

}  // namespace frontends
