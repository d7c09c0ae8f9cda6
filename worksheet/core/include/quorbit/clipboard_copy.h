// The clipboard copy of result arrays.
#pragma once

#include <cstdint>
#include <string>

#include "quorbit/export.h"
#include "quorbit/host_object.h"
#include "quorbit/host_value.h"
#include "quorbit/worksheet_types.h"

namespace quorbit {

// Replaces the clipboard's content (LibraryClipboard, services.h) with the
// two-dimensional array as text: its rows 1 to the upper bound of dimension
// 1, columns 1 to the upper bound of dimension 2, as HostValueToGrid would fill
// a grid with them (numbers in the general format with the user's decimal
// separator, texts as they are, empty cells as nothing), written in one pass;
// each cell followed by a TAB, each row ended by CR LF. Every failure (not an
// array, a cell without a text below the first row, a clipboard that cannot
// be opened) throws and is left to the calling export's handler.
void CopyMatrixToClipboard(const HostValue& array);

}  // namespace quorbit
