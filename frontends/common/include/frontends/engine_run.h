// Starting an engine program and waiting for it to end.
//
// The front-ends compute nothing themselves: each run writes an engine's input
// file in the current directory, starts the engine by its bare name and blocks
// until the engine process has ended, then reads the engine's output file.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace frontends {

// Where an engine named `name` (bare file name: no folder, no extension) is
// found: first in `programFolder`, then in the current directory, then along
// PATH. Only executable regular files count. Returns nothing when the name is
// not a bare file name or no executable of that name exists.
std::optional<std::filesystem::path> FindEngine(std::string_view name, const std::filesystem::path& programFolder);

// Starts the engine found by FindEngine(name, platform::ui::executable_dir()),
// the folder of the running program, without a shell,
// with the front-end's environment and current directory and no argument but
// its name, and waits for it without a time limit.
// Returns the engine's exit code, 128 + the signal number when a signal ended
// it, and -1 at once when it cannot be found or started.
int RunEngineAndWait(std::string_view name);

// The same with an explicit program folder (tests, and callers that keep
// their engines elsewhere).
int RunEngineAndWait(std::string_view name, const std::filesystem::path& programFolder);

}  // namespace frontends
