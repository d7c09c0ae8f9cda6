// Shared conversions and routines of the worksheet layer: host values to the
// numerical library's matrices, vectors and string lists and back, the result
// builders, the size limit of array results, small text and number helpers,
// the grid conversions, the temporary matrix file, and the three exports that
// only convert (RavError, dHideErrors, dStripSheetNames).
//
// Error convention: the converters (RangeTo...) never throw; they return
// false. MatrixToHostValue and VectorToHostValueColumn give the number 0 when
// building fails; HostValueToGrid and GridToHostValue return 999997. Everything
// else throws (HostError for a value that cannot be read or converted) and
// leaves the decision to the calling export's handler.
//
// A NaN or an infinity, in a cell or as a value, is not a number for the
// converters, HostValueToExtended and IsNumericValue: a converter given one
// reports false, so that the export gives its error value.
//
// Arrays from the host are read from index 1 up to their upper bounds (their
// lower bounds are taken to be 1); CellCount, FillHostValueArray, HostValueMinMax
// and WriteMatrixTempFile walk both bounds.
#pragma once

#include "quorbit/array_routines.h"
#include "quorbit/clipboard_copy.h"
#include "quorbit/conversion_exports.h"
#include "quorbit/grid_conversions.h"
#include "quorbit/host_scalars.h"
#include "quorbit/matrix_temp_file.h"
#include "quorbit/range_readers.h"
#include "quorbit/result_builders.h"
#include "quorbit/text_routines.h"
#include "quorbit/work_limits.h"
#include "quorbit/worksheet_types.h"
