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

// A numeric scalar, a range, or an array of one dimension (a column) or two,
// into m[1..rows][1..cols]. A cell that is not a number (codes 2-5) stays 0
// and makes the result false; reading goes on. A range of one cell fails.
bool RangeToMatrix(const HostValue& value, Matrix& m, std::int32_t& rows, std::int32_t& cols) noexcept;
// The same into m[0..rows-1][0..cols-1]; arrays must have two dimensions; a
// numeric scalar fills m[0][0] and leaves rows and cols as the caller set them.
bool RangeToMatrix0(const HostValue& value, Matrix& m, std::int32_t& rows, std::int32_t& cols) noexcept;
// A numeric scalar is copied (counts untouched); a range gives its Value (a
// single cell wrapped into [1..1, 1..1]); an array is copied cell by cell
// into a new array [1..rows, 1..cols] of host values.
bool RangeToHostValueArray(const HostValue& value, HostValue& out, std::int32_t& rows, std::int32_t& cols) noexcept;
// A scalar (codes 2-8), a range or an array into v[1..n]: the first row when
// rows <= cols, else the first column; a one-dimensional array whole. Cells
// are converted by HostValueToExtended; one that cannot be makes it false.
bool RangeToVector(const HostValue& value, Vector& v, std::int32_t& rows, std::int32_t& cols) noexcept;
// The same into v[0..n-1]; only codes 2-5 count as a scalar.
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

}  // namespace quorbit
