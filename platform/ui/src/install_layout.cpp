#include "platform/ui/install_layout.h"

// SUITE_ENGINE_DIR_FROM_BIN and SUITE_HELP_DIR_FROM_BIN come from the build's
// install layout (cmake/install_layout.cmake), relative to the bin folder.
#ifndef SUITE_ENGINE_DIR_FROM_BIN
#error "SUITE_ENGINE_DIR_FROM_BIN is not defined by the build"
#endif
#ifndef SUITE_HELP_DIR_FROM_BIN
#error "SUITE_HELP_DIR_FROM_BIN is not defined by the build"
#endif

namespace platform::ui {

namespace {

std::filesystem::path Below(const std::filesystem::path& programFolder, const char* relative) {
  if (programFolder.empty()) return {};
  return (programFolder / relative).lexically_normal();
}

}  // namespace

std::filesystem::path InstalledEngineDir(const std::filesystem::path& programFolder) {
  return Below(programFolder, SUITE_ENGINE_DIR_FROM_BIN);
}

std::filesystem::path InstalledHelpDir(const std::filesystem::path& programFolder) {
  return Below(programFolder, SUITE_HELP_DIR_FROM_BIN);
}

}  // namespace platform::ui
