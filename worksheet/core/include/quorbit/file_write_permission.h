// Files that a workbook's cells write.
//
// A workbook names in its cells the files its functions write (dJson's file
// name), so a workbook received from someone else could replace any file the
// user may write, the moment it is opened. A function called from a cell
// therefore writes a file outside the library's temporary folder only with
// the user's allowance, given through the host's own interface while the
// library stays loaded (in Calc: while the office runs), never because the
// workbook says so:
//
// - a question that names the workbook, the function and the full path (a
//   link resolved to its file): Yes allows that file to that workbook, also
//   to be replaced at later calculations; No is remembered, so the question
//   does not come back at every calculation;
// - AllowFileWrites (a menu command) for the workbook in front: its cells
//   then write new files without a question, and it forgets the workbook's
//   refusals. An existing file is still replaced only after the question for
//   that file (or when this workbook's cells wrote it).
//
// A workbook that is being opened writes nothing and asks nothing. Without a
// host to ask (headless) nothing is written. Calls that the user starts from
// a macro or a menu command write as they always did.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>

#include "quorbit/export.h"

namespace quorbit {

// A write the rule refused; what() says why, in one line for the cell.
class FileWriteRefused : public LibraryError {
 public:
  using LibraryError::LibraryError;
};

// The file `function` may write at `path` now, or FileWriteRefused. For a
// call from a cell it is the absolute path with links resolved (the file the
// question named); for a call of the user's, `path` itself.
// `worksheetFunction`: the export is a worksheet function, so its call counts
// as a cell's unless the host says otherwise (a procedure's as the user's).
std::filesystem::path PermittedFileWrite(std::string_view function, const std::filesystem::path& path,
                                         bool worksheetFunction);

// Forgets every allowance and refusal (the unload).
void ForgetFileWriteAllowances() noexcept;

// Asks the user whether the workbook in front (the calling workbook) may
// write the files its cells name until the library is unloaded; Yes allows it
// and forgets its refusals. 1 when allowed, 0 otherwise (no workbook known,
// No, or headless).
QUORBIT_EXPORT std::int32_t AllowFileWrites();

}  // namespace quorbit
