#pragma once
// What every engine program promises its caller:
// - exit status 0 only after its output file is completely written;
// - any failure (a missing or bad input file, a value out of range, a result
//   that cannot be computed) prints one line "<program>: <message>" on
//   standard error, where the message names the file and the problem, and
//   exits with status 1;
// - an output file is replaced only when the new one is complete: it is
//   written to a temporary file in the same directory and renamed into place,
//   so a failed run leaves an existing output file untouched;
// - an output name that holds something other than a regular file (a named
//   pipe, a device, a directory; a symbolic link counts as what it points to)
//   is refused and left as it is;
// - the temporary files that earlier runs left when they were ended in the
//   middle of their write (killed: Cancel in the window programs) are removed
//   by the next run that writes the same output.
#include <filesystem>
#include <functional>
#include <string_view>

namespace engines {

// Runs an engine's body and turns any exception into the message and exit
// status above. Returns the exit status for main().
int RunEngine(std::string_view program, const std::function<void()>& body) noexcept;

// Replaces `path` with `text` as one step (temporary file + rename), after
// RemoveAbandonedTemporaries(path). Errors are EngineErrors naming the file.
void WriteOutputFile(const std::filesystem::path& path, std::string_view text);

// Removes the temporary files of `path` (".<name>.<pid>.<n>.tmp" beside it)
// that were left by processes that have ended: only regular files of this
// user, named so, whose process id no longer runs. A temporary file of a
// running writer, of another user, or of another name is left alone.
void RemoveAbandonedTemporaries(const std::filesystem::path& path);

}  // namespace engines
