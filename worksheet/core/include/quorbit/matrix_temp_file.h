// The temporary matrix file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "quorbit/export.h"
#include "quorbit/host_object.h"
#include "quorbit/host_value.h"
#include "quorbit/worksheet_types.h"

namespace quorbit {

// Writes the array row by row, every cell's text followed by TAB and every
// row by CR LF, into `name` in the temporary folder, or, when the name is
// empty, into a new file with a unique name "Rav*.tmp" there; `path` gets the
// file's path. A name holding a path separator or ".." is refused. The file
// is written whole or not at all (a named file's old content stays when the
// write fails). Throws on any failure.
//
// Files of unique names are the library's own: it keeps the newest
// kMaxMatrixTempFiles of them, removes the oldest as a newer one is written,
// and removes the rest at unload (RemoveMatrixTempFiles). A named file is the
// caller's and stays. Safe to call from several threads.
inline constexpr std::size_t kMaxMatrixTempFiles = 8;
void WriteMatrixTempFile(const HostValue& array, std::string_view name, std::string& path);
// Removes every file of a unique name this process wrote and still keeps.
void RemoveMatrixTempFiles() noexcept;

}  // namespace quorbit
