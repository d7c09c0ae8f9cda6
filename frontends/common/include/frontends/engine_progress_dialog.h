// Engine runs that leave the window responsive (Qt Widgets): the engine runs
// under the platform's progress dialog (platform/ui/progress_dialog.h), which
// shows the program's name as caption, "Running the engine <name> ...", the
// elapsed time, how far the engine is (a determinate bar counting sample sizes
// once it reports "progress <done> <total>", a busy bar before) and a Cancel
// button that ends the engine.
#pragma once

#include <QWidget>

#include <filesystem>
#include <string_view>

#include "frontends/engine_job.h"
#include "platform/ui/ui_services.h"

namespace frontends {

// Starts `engine` (found as FindEngine finds it in `programFolder`) and waits
// for it without blocking the event loop; user input waits meanwhile, and the
// dialog over `parent` shows once the run has lasted
// platform::ui::kProgressDialogDelayMs.
EngineOutcome RunEngineWithProgress(std::string_view engine, std::string_view program, QWidget* parent,
                                    const std::filesystem::path& programFolder = platform::ui::ExecutableDir());

// An EngineRunner that runs each engine so, over the application's active
// window; `program` is the dialog's caption.
EngineRunner ProgressDialogRunner(std::string_view program,
                                  std::filesystem::path programFolder = platform::ui::ExecutableDir());

}  // namespace frontends
