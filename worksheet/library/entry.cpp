// The library's entry: the loader runs the load when the host loads
// libquorbit.so and the unload when it unloads it; a host installs its user
// interface and identity through QuorbitInstallHost.
#include <atomic>
#include <cstdlib>

#include "platform/user_formats.h"
#include "quorbit/host_interface.h"
#include "quorbit/library_state.h"
#include "quorbit/mantel_form.h"
#include "quorbit/matrix_plot.h"

namespace {

// The library's handler of each action in the Mantel-test window.
void RunMantelCommand(quorbit::MantelTestForm& form, quorbit::MantelCommand command) {
  using quorbit::MantelCommand;
  switch (command) {
    case MantelCommand::Statistic: return form.ComputeStatistic();
    case MantelCommand::Test: return form.RunTest();
    case MantelCommand::CopyResults: return form.CopyResults();
    case MantelCommand::SaveResults: return form.SaveResults();
    case MantelCommand::BrowseMatrix1: return form.BrowseMatrix1();
    case MantelCommand::BrowseMatrix2: return form.BrowseMatrix2();
    case MantelCommand::SumProductsOn: return form.SumProductsToggled(true);
    case MantelCommand::SumProductsOff: return form.SumProductsToggled(false);
    case MantelCommand::Help: return form.ShowHelp();
    case MantelCommand::Close: return form.CloseWindow();
  }
}

// Whether the process is exiting. The loader runs the unload at exit after
// the process's static objects (the library's among them) are gone; at an
// unload while the process goes on, before they go. Set by a handler that
// exit runs before the loader's unloads, and at an unload only after them.
std::atomic<bool> ProcessExiting{false};
void MarkProcessExiting() { ProcessExiting = true; }

__attribute__((constructor)) void LibraryLoaded() {
  std::atexit(MarkProcessExiting);
  quorbit::QuorbitLoad();
}

__attribute__((destructor)) void LibraryUnloaded() {
  if (ProcessExiting) return quorbit::QuorbitUnloadAtExit();
  quorbit::QuorbitUnload();
  quorbit::FreeLibraryState();
}

}  // namespace

QUORBIT_EXPORT void QuorbitInstallHost(const quorbit::HostInterface& host) noexcept {
  try {
    quorbit::Services() = host.services;
    if (host.mantelWindow)
      quorbit::SetMantelWindowView([view = host.mantelWindow](quorbit::MantelTestForm& form) {
        view(form, [&form](quorbit::MantelCommand command) { RunMantelCommand(form, command); });
      });
    else
      quorbit::SetMantelWindowView({});
    quorbit::MatrixPlotWindow() = host.matrixPlotWindow;
    platform::InstallUserFormats(host.formats);
    if (host.versionText.empty() && host.resultCellLimit == 0)
      quorbit::SetHostIdentity(std::nullopt);
    else
      quorbit::SetHostIdentity(quorbit::HostIdentity{host.versionText, host.resultCellLimit});
  } catch (...) {
    // Copying the installation failed for want of memory: what was not yet
    // replaced stays as it was.
  }
}
