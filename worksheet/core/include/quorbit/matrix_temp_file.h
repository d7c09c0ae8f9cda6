// The temporary matrix file.
#pragma once

#include <string_view>
#include <cstdint>
#include <string>

#include "quorbit/export.h"
#include "quorbit/host_object.h"
#include "quorbit/host_value.h"
#include "quorbit/worksheet_types.h"

namespace quorbit {

// Writes the array row by row, every cell's text followed by TAB and every
// row by CR LF, into `name` in the temporary folder, or, when the name is
// empty, into a new file with a unique name "Rav*.tmp" there; `path` gets the
// file's path. A name holding a path separator or ".." is refused. Throws on
// any failure.
void WriteMatrixTempFile(const HostValue& array, std::string_view name, std::string& path);

}  // namespace quorbit
