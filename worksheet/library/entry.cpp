// The library's entry: the loader runs the load when the host loads
// libquorbit.so and the unload when it unloads it; a host installs its user
// interface and identity through QuorbitInstallHost.
#include "quorbit/host_interface.h"
#include "quorbit/library_state.h"
#include "quorbit/mantel_form.h"
#include "quorbit/matrix_plot.h"

namespace {

__attribute__((constructor)) void LibraryLoaded() { quorbit::QuorbitLoad(); }
__attribute__((destructor)) void LibraryUnloaded() { quorbit::QuorbitUnload(); }

}  // namespace

QUORBIT_EXPORT void QuorbitInstallHost(const quorbit::HostInterface& host) noexcept {
  try {
    quorbit::Services() = host.services;
    quorbit::SetMantelWindowView(host.mantelWindow);
    quorbit::MatrixPlotWindow() = host.matrixPlotWindow;
    if (host.versionText.empty() && host.resultCellLimit == 0)
      quorbit::SetHostIdentity(std::nullopt);
    else
      quorbit::SetHostIdentity(quorbit::HostIdentity{host.versionText, host.resultCellLimit});
  } catch (...) {
    // Copying the installation failed for want of memory: what was not yet
    // replaced stays as it was.
  }
}
