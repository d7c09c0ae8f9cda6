// The library's process-wide state, its load and unload, and the host's
// version.
//
// The host's version comes from the host's registration: the text of its
// programmatic identifier, e.g. "Excel.Application.11". A host sets it in
// the environment variable QUORBIT_HOST_PROGID before it loads the library
// (unset: the host is not registered); SetHostProgId overrides it in-process.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

#include "numlib/mersenne_twister.h"
#include "quorbit/export.h"
#include "quorbit/host_value.h"

namespace quorbit {

// The normal deviate kept by the polar method for the next call.
struct PolarSpareState {
  long double value = 0;
  bool valid = false;
};

// The current run of a worksheet optimiser: the parameter range with its
// shape and its cell values (the trial point, row by row), and the objective
// cell and whether it holds a formula (whose error values then read as
// 999999999999).
struct WorksheetFitState {
  HostValue paramRange;
  std::int32_t rows = 0;
  std::int32_t columns = 0;
  HostValue values;
  HostValue objectiveCell;
  bool objectiveIsFormula = false;
};

// Everything the exports share, from load to unload. The generators' state
// (the selection, the Mersenne Twister, the multiply-with-carry generator and
// the polar method's spare deviate) is guarded by GeneratorMutex, so a host
// may draw and reseed from several threads: they share one stream.
struct LibraryState {
  bool fixedMode = false;           // deviate exports return central values
  std::int32_t generatorIndex = 0;  // 0 Mersenne Twister, 1 multiply-with-carry
  numlib::MtState* libraryMtState = nullptr;
  std::int32_t lastSeed = 0;
  bool showProgress = true;
  std::int16_t autoFitFlag = 0;
  std::int32_t hostMajorVersion = 7;  // read from the host's registration at load
  PolarSpareState polarSpare;
  WorksheetFitState wsFit;
};

// The one state of the process. No static destructor frees it: it holds the
// host's objects, which a process that exits must not release after the host
// has torn itself down (Calc's ranges need the office's window system). The
// library's unload frees it when the process goes on (FreeLibraryState).
LibraryState& LibraryStateOfProcess();
extern LibraryState& Library;  // LibraryStateOfProcess(), bound before any export runs

// Held by every draw, seeding and generator switch (recursive: a normal
// deviate draws its uniforms under it).
std::recursive_mutex& GeneratorMutex();

// Load: the numerical units' start values (run-time generator seed 0,
// multiply-with-carry defaults), then the library's state: fixed mode off,
// the Mersenne Twister selected, progress on; the multiply-with-carry
// generator seeded with the second and first run-time draws below 2^31 - 1,
// the Mersenne Twister created with the third; the host's major version
// read; finally the run-time generator seeded from the clock. Never fails.
void QuorbitLoad() noexcept;
// Unload: the Mersenne Twister state wiped and freed, every other piece of
// state back to its start value (host objects released), the user's
// allowances to write files forgotten, and the library's temporary folder
// removed with its files (matrix_temp_file.h).
void QuorbitUnload() noexcept;
// The unload when the process exits (the loader runs it after the process's
// static objects are gone, and the host may have torn itself down): only the
// temporary folder is removed; nothing else is touched.
void QuorbitUnloadAtExit() noexcept;
// After the unload of a library that goes while the process goes on: frees
// the state (and the installed services) that no static destructor frees.
// Nothing of the library may run afterwards.
void FreeLibraryState() noexcept;

// The host's registration setting (see above).
void SetHostProgId(std::optional<std::string> progId);
// A host that installs itself (host_interface.h) names its own version text
// and its limit of array result cells; they take the place of the
// registration's (nothing: back to the registration).
struct HostIdentity {
  std::string versionText;
  std::int32_t resultCellLimit = 0;  // 0: by the registered major version
};
void SetHostIdentity(std::optional<HostIdentity> identity);
[[nodiscard]] const std::optional<HostIdentity>& InstalledHostIdentity();
[[nodiscard]] std::optional<std::string> HostProgId();

// The host's version text: an installed host's own text; else the part of
// the registered identifier after "Excel.Application." followed by ".0"; "0"
// when the host is not registered.
std::string ReadExcelProgId();
// ReadExcelProgId as a number in the user's format, truncated; 0 when it is
// not one (or out of the 32-bit range).
std::int32_t ExcelMajorVersion();

// [1..1, 1..1] of host values holding ReadExcelProgId's text, read anew.
QUORBIT_EXPORT void dExcelVersion(HostValue& result);

}  // namespace quorbit
