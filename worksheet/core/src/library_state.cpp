/*
 * Holds the process-wide library state and the host's identity, and runs the library's load and
 * unload. The host version text comes from an installed HostIdentity if it has one; otherwise it
 * comes from a program id set through SetHostProgId or read from QUORBIT_HOST_PROGID.
 * ExcelMajorVersion truncates that text to a whole number, which is cached in
 * Library.hostMajorVersion. QuorbitLoad reseeds the numerical generators and rebuilds the state.
 * QuorbitUnload removes the temporary folder and resets the state under GeneratorMutex, and
 * FreeLibraryState deletes the state and then the services.
 */
#include "quorbit/library_state.h"

#include <cmath>
#include <cstdlib>

#include "numlib/multiply_with_carry.h"
#include "quorbit/file_write_permission.h"
#include "quorbit/host_conversions.h"
#include "quorbit/services.h"

namespace quorbit {

namespace {

// `overridden` tells "set to nothing" apart from "never set": once SetHostProgId has run, even
// with nullopt, the environment variable is no longer read.
struct ProgIdSetting {
  bool overridden = false;
  std::optional<std::string> value;
};
ProgIdSetting CurrentProgId;
std::optional<HostIdentity> CurrentHostIdentity;

constexpr std::string_view kHostPrefix = "Excel.Application.";

}  // namespace

void SetHostProgId(std::optional<std::string> progId) {
  CurrentProgId.overridden = true;
  CurrentProgId.value = std::move(progId);
}

std::optional<std::string> HostProgId() {
  if (CurrentProgId.overridden) return CurrentProgId.value;
  if (const char* env = std::getenv("QUORBIT_HOST_PROGID")) return std::string(env);
  return std::nullopt;
}

void SetHostIdentity(std::optional<HostIdentity> identity) {
  CurrentHostIdentity = std::move(identity);
  // Recomputed at once so that MaxResultCells sees the new host without a reload.
  Library.hostMajorVersion = ExcelMajorVersion();
}

const std::optional<HostIdentity>& InstalledHostIdentity() { return CurrentHostIdentity; }

std::string ReadExcelProgId() {
  try {
    // An installed version text wins. Otherwise the text after the prefix gets ".0" appended, so
    // an id ending in the prefix and then 16 reads "16.0". Any exception gives "0".
    if (CurrentHostIdentity && !CurrentHostIdentity->versionText.empty()) return CurrentHostIdentity->versionText;
    const std::optional<std::string> progId = HostProgId();
    if (!progId) return "0";
    return TextAfter(kHostPrefix, *progId) + ".0";
  } catch (...) {
    return "0";
  }
}

std::int32_t ExcelMajorVersion() {
  const long double v = std::trunc(TextToExtended(ReadExcelProgId(), 0));
  // The negated range test also rejects NaN, since every comparison with NaN is false; anything
  // outside int32 gives 0.
  if (!(v >= -2147483648.0L && v <= 2147483647.0L)) return 0;
  return static_cast<std::int32_t>(v);
}

namespace {

LibraryState* StateOfProcess() {
  // Made with new and never destroyed by a static destructor; only FreeLibraryState deletes it.
  static auto* const kState = new LibraryState;
  return kState;
}

}  // namespace

LibraryState& LibraryStateOfProcess() { return *StateOfProcess(); }

LibraryState& Library = LibraryStateOfProcess();

void QuorbitLoad() noexcept {
  // Through the function: the header's reference may not be bound yet.
  LibraryState& state = LibraryStateOfProcess();
  ResetFloatingPoint();
  // The numerical units' start values.
  numlib::RuntimeRandomSeed = 0;
  numlib::SeedMwc(1802, 9373);
  numlib::GaussSpare = numlib::GaussSpareState{0.0L, false};

  // The library's own state.
  if (state.libraryMtState) numlib::MtFree(state.libraryMtState);
  // The old generator is freed first, because this assignment replaces its handle.
  state = LibraryState{};
  state.fixedMode = false;
  state.generatorIndex = 0;
  state.showProgress = true;
  // Drawn after RuntimeRandomSeed is set to 0 and before RuntimeRandomize at the end, so these
  // seeds come out the same on each load.
  const std::int32_t d1 = numlib::RuntimeRandomBelow(2147483647);
  const std::int32_t d2 = numlib::RuntimeRandomBelow(2147483647);
  numlib::SeedMwc(d2, d1);
  const std::int32_t d3 = numlib::RuntimeRandomBelow(2147483647);
  numlib::MtCreate(state.libraryMtState, static_cast<std::uint32_t>(d3));
  state.hostMajorVersion = ExcelMajorVersion();

  // The library body, after every unit has started.
  numlib::RuntimeRandomize();
}

// Recursive, so a thread that holds it may lock it again.
std::recursive_mutex& GeneratorMutex() {
  static std::recursive_mutex mutex;
  return mutex;
}

void QuorbitUnload() noexcept {
  LibraryState& state = LibraryStateOfProcess();
  RemoveLibraryTempFolder();
  ForgetFileWriteAllowances();
  // Taken only after the folder and file allowances are gone, so only the generator's release and
  // the reset wait for the mutex.
  const std::lock_guard lock(GeneratorMutex());
  if (state.libraryMtState) numlib::MtFree(state.libraryMtState);
  state = LibraryState{};
}

// Only the folder goes; the state and services are left as they are.
void QuorbitUnloadAtExit() noexcept { RemoveLibraryTempFolder(); }

void FreeLibraryState() noexcept {
  delete StateOfProcess();
  FreeServices();
}

// The version text as a one-cell array, or "0" when none is known.
QUORBIT_EXPORT void dExcelVersion(HostValue& result) { result = SingleCell(HostValue::Text(ReadExcelProgId())); }

}  // namespace quorbit
