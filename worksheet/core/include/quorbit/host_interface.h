// The library's interface for its host: what a host program that loads
// libquorbit.so installs so that the library speaks through it instead of
// running headless. One call, QuorbitInstallHost, replaces everything the
// library (or its window build, at load) installed before:
//
// - the user interface of the exports: message boxes, questions and file
//   dialogs, the progress window, message processing during long loops and
//   the clipboard (LibraryServices, services.h);
// - the views of the Mantel-test window and of the matrix plot;
// - the host's identity: the version text that dExcelVersion reports and the
//   largest array result the host takes in its cells;
// - the user's formats: decimal separator, dates and times, sort order of
//   texts (platform/user_formats.h).
//
// Empty members give the headless behaviour (services.h): message boxes
// answer Cancel, dialogs are cancelled, windows are not shown, copies go to a
// clipboard held in the process, and the library's own formats are used (Qt's
// in the desktop build, the environment's locale in the extension's). The host keeps what the raw pointers point
// to alive as long as the library is loaded.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/user_formats.h"
#include "quorbit/export.h"
#include "quorbit/services.h"

namespace quorbit {

class MantelTestForm;
struct MatrixPlot;

// What the user does in the Mantel-test window. A view outside the library
// shows the form's state and hands each action to the library's handler of
// it (MantelCommands), then shows the state again; it closes when the form
// says Closed. Before Test the view puts the typed iterations into the form.
enum class MantelCommand {
  Statistic,       // 1. Correlation / Sum products
  Test,            // 2. Compute test
  CopyResults,     // 3a. Copy results
  SaveResults,     // 3b. Save to file
  BrowseMatrix1,   // ... for matrix 1
  BrowseMatrix2,   // ... for matrix 2
  SumProductsOn,   // the sum-of-products box checked
  SumProductsOff,  // and cleared
  Help,
  Close,
};
using MantelCommands = std::function<void(MantelCommand)>;

struct HostInterface {
  LibraryServices services;
  // Shows the Mantel-test window modally over the form; returns when it is
  // closed.
  std::function<void(MantelTestForm&, const MantelCommands&)> mantelWindow;
  // Shows a matrix plot in a window that stays open after the call.
  std::function<void(const MatrixPlot&)> matrixPlotWindow;
  // The host's version as it names it (e.g. "7.4.7.2"); empty: the version
  // comes from the host's registration (library_state.h).
  std::string versionText;
  // Array results with more cells take the large-result road (clipboard or
  // file); 0: the limit follows the registered major version.
  std::int32_t resultCellLimit = 0;
  // The user's formats.
  const platform::UserFormats* formats = nullptr;
};

}  // namespace quorbit

// The host's entry into the library (a dynamic export, not a worksheet
// function). Never throws; a host calls it again to change what it installed.
QUORBIT_EXPORT void QuorbitInstallHost(const quorbit::HostInterface& host) noexcept;
