// The temporary matrix file, in the library's temporary folder.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "quorbit/export.h"
#include "quorbit/host_object.h"
#include "quorbit/host_value.h"
#include "quorbit/worksheet_types.h"

namespace quorbit {

// The library's temporary folder: a folder of this process's own, made on
// first use inside the system's temporary folder (TMPDIR, else /tmp) by
// mkdtemp, so it is new and only its user may enter it (mode 0700), named
// "quorbit-XXXXXX". The process holds a lock on it (flock) until the unload
// or its end, however it ends; before making it, the library removes the
// folders of that name that no process holds any more (those of a host that
// crashed). Throws HostError when it cannot be made.
std::filesystem::path LibraryTempFolder();
// Removes the library's temporary folder with every file in it (the unload
// does; a process forked from the one that made it leaves it alone). The next
// LibraryTempFolder makes a new one. Touches only state that is never
// destroyed, so it is safe while the process exits.
void RemoveLibraryTempFolder() noexcept;
// Removes, in `parent`, every folder named "quorbit-" and six characters that
// belongs to this user (not a link), was made at least `minimumAge` ago and
// that no process holds locked: the folders of processes that ended without
// unloading the library.
void RemoveAbandonedTempFolders(const std::filesystem::path& parent, std::chrono::seconds minimumAge) noexcept;

// Writes the array row by row, every cell's text followed by TAB and every
// row by CR LF, into `name` in the library's temporary folder, or, when the
// name is empty, into a new file with a unique name "Rav*.tmp" there; `path`
// gets the file's path. A name holding a path separator or ".." is refused.
// The file is written whole or not at all (a named file's old content stays
// when the write fails). Throws on any failure.
//
// Every file there goes with the folder when the library is unloaded (when
// the host ends). Of the files of unique names the library keeps the newest
// kMaxMatrixTempFiles and removes the oldest as a newer one is written. Safe
// to call from several threads.
inline constexpr std::size_t kMaxMatrixTempFiles = 8;
void WriteMatrixTempFile(const HostValue& array, std::string_view name, std::string& path);

}  // namespace quorbit
