// Converters from host values to the numerical library. They never throw; they
// return false.
#pragma once

#include <cstdint>
#include <string>

#include "quorbit/export.h"
#include "quorbit/host_object.h"
#include "quorbit/host_value.h"
#include "quorbit/worksheet_types.h"

namespace quorbit {

// The converters that read numbers (RangeToMatrix, RangeToMatrix0,
// RangeToVector, RangeToVector0) take every cell by CellNumber: an empty cell
// is 0, a text (one that reads as a number too), an error value, NaN or an
// infinity is no number and fails the conversion. A range of cells that are
// all empty fails too: it holds no data. A range given as whole
// columns (whole rows, member::kWholeReference) whose first row (column)
// holds texts and nothing else, above further rows (columns), is read
// without that heading. The converters of texts and cells read every cell as
// it is, a heading included.

// A numeric scalar, a range, or an array of one dimension (a column) or two,
// into m[1..rows][1..cols]. A cell that is not a number stays 0 and makes the
// result false; reading goes on. A range of one cell fails.
bool RangeToMatrix(const HostValue& value, Matrix& m, std::int32_t& rows, std::int32_t& cols) noexcept;
// The same into m[0..rows-1][0..cols-1]; arrays must have two dimensions; a
// numeric scalar fills m[0][0] and leaves rows and cols as the caller set them.
bool RangeToMatrix0(const HostValue& value, Matrix& m, std::int32_t& rows, std::int32_t& cols) noexcept;
// A numeric scalar is copied (counts untouched); a range gives its Value (a
// single cell wrapped into [1..1, 1..1]); an array is copied cell by cell
// into a new array [1..rows, 1..cols] of host values.
bool RangeToHostValueArray(const HostValue& value, HostValue& out, std::int32_t& rows, std::int32_t& cols) noexcept;
// A scalar (a number, or a text, which fails), a range or an array into
// v[1..n]: the first row when rows <= cols, else the first column; a
// one-dimensional array whole. Cells are read by CellNumber.
bool RangeToVector(const HostValue& value, Vector& v, std::int32_t& rows, std::int32_t& cols) noexcept;
// The same into v[0..n-1].
bool RangeToVector0(const HostValue& value, Vector& v, std::int32_t& rows, std::int32_t& cols) noexcept;
// The texts of a range's first column into s[1..rows]; any other value gives
// its own text as s[1].
bool RangeToStrings(const HostValue& value, StringVector& s, std::int32_t& rows, std::int32_t& cols) noexcept;
// A list of texts with the shapes and counts of RangeToVector into s[1..n]
// (cells converted by HostValueToText).
bool RangeToTexts(const HostValue& value, StringVector& s, std::int32_t& rows, std::int32_t& cols) noexcept;

// The Value of a range object, read only after its Rows and Columns counts
// show a block of at most HostArray::kMaxCells cells (HostError otherwise),
// so a range that declares more cells than memory holds is refused before
// the host builds its value.
HostValue BlockValue(const HostValue& range);

// How many conversions of the calling thread have failed so far: every
// converter above that returns false counts one.
std::uint64_t FailedConversions() noexcept;
// What a worksheet function whose body left its result empty answers: 999996
// (DLL_MEM_ERROR, an argument that could not be converted) when a conversion
// failed since the count was `failedBefore`, in the form of `failure` (a
// 1 x 1 array when that is an array, else the 32-bit integer); else
// `failure`, the export's failure value.
HostValue EmptyResultAnswer(std::uint64_t failedBefore, const HostValue& failure);

}  // namespace quorbit
