#pragma once
// Where an installed suite keeps what its window programs look for, relative
// to the folder of the programs (bin): the engines and libquorbit.so in a
// private program folder (../lib/surveillance-suite), the help pages in
// ../share/surveillance-suite/help. A prefix install (/usr, /usr/local, a
// folder of the user's) keeps the same layout, so the paths follow the
// programs wherever they were installed.

#include <filesystem>

namespace platform::ui {

// The installed engines' folder for programs in `programFolder`; empty when
// `programFolder` is empty.
std::filesystem::path InstalledEngineDir(const std::filesystem::path& programFolder);

// The installed help pages' folder for programs in `programFolder`; empty
// when `programFolder` is empty.
std::filesystem::path InstalledHelpDir(const std::filesystem::path& programFolder);

}  // namespace platform::ui
