// Stand-in engine scripts for the front-end tests, and the shared test support.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/testing/scratch_folder.h"

namespace frontends::testing {

// Scratch folders, the working-directory guard and whole-file reads and
// writes are the shared ones of platform/testing.
using platform::testing::ReadFile;
using platform::testing::ScratchFolder;
using platform::testing::WorkingDirectory;
using platform::testing::WriteFile;

// A stand-in engine: a shell script with `body`, executable unless told not.
inline void WriteEngine(const std::filesystem::path& folder, const std::string& name, std::string_view body,
                        bool executable = true) {
  const auto p = folder / name;
  WriteFile(p, "#!/bin/sh\n" + std::string(body) + "\n");
  std::filesystem::permissions(p, executable ? std::filesystem::perms(0755) : std::filesystem::perms(0644));
}

}  // namespace frontends::testing
