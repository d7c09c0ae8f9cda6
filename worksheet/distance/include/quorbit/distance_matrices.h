// Distance matrices between the rows of a data table (rows are sampling
// units, columns attributes) and their output: the lower triangle of an
// n x n array of doubles (lower bounds 1; cells above the diagonal 0), handed
// back whole, also copied to the clipboard when it is larger than the host
// accepts, or filed in a temporary text file on request.
//
// Error convention: the exports run under the usual handler (the number
// 999997 for any raised error or floating-point fault: a zero denominator,
// the logarithm of zero); a table that does not convert leaves the result as
// passed. The internal routines throw.
#pragma once

#include <cstdint>
#include <string>

#include "quorbit/host_conversions.h"

namespace quorbit {

// ---- output of large results -------------------------------------------------------

// With toFile nonzero the array is filed (FileDistanceMatrix); otherwise an
// array of more than MaxResultCells cells is copied to the clipboard and
// still returned whole. Then v moves into the result.
void EmitMatrixResult(HostValue& v, std::int32_t toFile, HostValue& result);
// Writes v to a temporary file (WriteMatrixTempFile; an empty name gives a
// new unique one) and replaces v by the 2 x 1 array of host values
// "Distance matrix filed as <path>", <path>.
void FileDistanceMatrix(HostValue& v, std::string_view name);

// ---- shared pieces ----------------------------------------------------------------------

// Presence/absence counts of two rows over elements 1..n: a both positive,
// b x zero and y positive, c x positive and y zero, d both zero; a negative
// value counts in none. n < 1 leaves all four 0.
void CountBinaryMatches(const extended* x, const extended* y, std::int32_t& a, std::int32_t& b, std::int32_t& c,
                        std::int32_t& d, std::int32_t n);

// False when v is not a two-dimensional array; for method 1 or 4, false when
// a cell that holds no number (IsNumericValue: a text, one that reads as a
// number too, an empty cell, NaN) stands above one that holds one, so that
// each column must hold its numbers in one block from the top; true
// otherwise.
bool CheckRaggedColumns(const HostValue& v, std::int32_t method);

// ---- exports (the caller's result first) ---------------------------------------------------

QUORBIT_EXPORT void dEuclidean(HostValue& result, const HostValue& data, std::int32_t toFile);
QUORBIT_EXPORT void dMeanCensoredEuclidean(HostValue& result, const HostValue& data, std::int32_t toFile);
QUORBIT_EXPORT void dBrayCurtis(HostValue& result, const HostValue& data, std::int32_t toFile);
// Both divide each pair's sum by the number of attributes (columns): the
// mean term of the pair, whatever other rows the table holds.
QUORBIT_EXPORT void dCanberra(HostValue& result, const HostValue& data, std::int32_t toFile);
QUORBIT_EXPORT void dCYD(HostValue& result, const HostValue& data, std::int32_t toFile);
QUORBIT_EXPORT void dJaccard(HostValue& result, const HostValue& data, std::int32_t toFile);
QUORBIT_EXPORT void dSorenson(HostValue& result, const HostValue& data, std::int32_t toFile);
QUORBIT_EXPORT void dSimpleMatching(HostValue& result, const HostValue& data, std::int32_t toFile);
QUORBIT_EXPORT void dBUB(HostValue& result, const HostValue& data, std::int32_t toFile);
// The value of a formula in a, b, c and d (the pair's presence/absence
// counts) for each pair; "Error in expression" when the formula does not
// compile with those names.
QUORBIT_EXPORT void dBinaryDistance(HostValue& result, const HostValue& data, const char* formula, std::int32_t toFile);
// The same, its table read as a range of numbers (an empty cell 0; a text or
// NaN leaves the result empty: 999996). A result larger than the host
// accepts is filed in a temporary file ("Distance matrix filed as <path>",
// <path>). The third argument is not read.
QUORBIT_EXPORT void dDistanceMetric(HostValue& result, const HostValue& data, const char* formula, std::int32_t);
// Climate-match scores: a 1 x q row of 32-bit integers, one for each column
// of targets, against the reference columns (attributes in rows). Tables
// whose targets, reference items and attributes multiply past the work
// budget give 999998.
QUORBIT_EXPORT void dPheloung(HostValue& result, const HostValue& reference, const HostValue& targets);

}  // namespace quorbit
