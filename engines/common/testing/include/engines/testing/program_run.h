#pragma once
// Test support for end-to-end engine tests: a run of a built engine program
// inside a scratch folder (platform/testing), as the front-ends run it (bare
// program, no arguments, the folder as its current directory).
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/testing/scratch_folder.h"

namespace engines::testing {

struct ProgramResult {
  int exitStatus = -1;  // -1 when the program did not exit normally
  std::string standardError;
  long peakMemoryKb = 0;  // the program's largest resident set
  bool timedOut = false;  // killed at the time limit
};

struct ProgramOptions {
  // The ENGINE_SEED environment variable (std::nullopt leaves it unset).
  std::optional<std::string> seed = std::string("20261214");
  // Further NAME=value entries of the environment.
  std::vector<std::string> environment;
  // When positive, the program is killed after this many seconds: a program
  // that waits for ever ends the test as a failure instead of hanging it.
  int timeLimitSeconds = 0;
  // Resource limits (RLIMIT_FSIZE, RLIMIT_AS, ...) of the program's process
  // alone: each lowers its soft limit to the value.
  std::vector<std::pair<int, unsigned long long>> limits;
};

// Runs `program` with `directory` as its current directory, in the test's
// environment without its ENGINE_ variables, plus the options' ones.
ProgramResult RunProgram(const std::filesystem::path& program, const std::filesystem::path& directory,
                         const ProgramOptions& options);
ProgramResult RunProgram(const std::filesystem::path& program, const std::filesystem::path& directory,
                         std::optional<std::string> seed = std::string("20261214"));

}  // namespace engines::testing
