// Ordination of a table of abundances (rows by columns of non-negative counts
// or weights, e.g. taxa by sites): reciprocal averaging of two axes (dRA) and
// correspondence analysis (dCA).
//
// Both exports first set their result to the 32-bit integer 999996 and keep
// it when the data cannot be read or, for dCA, when the Jacobi method does
// not converge; dCA gives 999998 for a table whose eigensystem would pass
// the work budget. Neither catches exceptions.
//
// A row or column whose sum is 0 has no weight: its scores are 0, and it
// takes no part in the others'. An axis without spread (all its column
// scores equal) has scores of 0. Eigenvalues that rounding leaves slightly
// below 0 count as 0 where their square root is taken.
#pragma once

#include <cstdint>

#include "quorbit/host_conversions.h"

namespace quorbit {

// Iterates one axis of reciprocal averaging from the column scores x[1..c]
// until the change of a round (the sum of absolute differences) is below
// max(tol, 1E-11) or more than maxRounds rounds have run. y[1..r] gets the
// row scores of the last round. For axis 2 the axis-1 column scores `first`
// are taken out of every round.
void ReciprocalAveragingAxis(std::int32_t axis, const Vector& first, Vector& x, Vector& y, const Vector& rowSum,
                             const Vector& colSum, const Matrix& d, std::int32_t r, std::int32_t c,
                             std::int32_t maxRounds, extended total, extended tol);

// q[i][j] := d[i][j] / sqrt(r_i c_j) (0 for a row or column whose sum is 0).
void ChiSquareScale(const Matrix& d, Matrix& q, std::int32_t r, std::int32_t c);

// The two modes of dCA. Scores: [1..2R+1, 1..R+1] with "EigVal", the
// eigenvalues in decreasing order, "EigVect" and the eigenvectors one per
// line, then "Scores" and the row scores of every axis. Full: [1..3R+1,
// 1..max(R,C)+1] with the eigenvalues and eigenvectors, then "SiteScores"
// with the labels "Site j" and the standardised column scores of axes 2..R,
// then "TaxonScores" with "Taxon i" and the row scores of axes 2..R. Large
// tables go to the clipboard (TableOrClipboard).
void CorrespondenceScores(HostValue& result, const HostValue& data);
void CorrespondenceFull(HostValue& result, const HostValue& data);

// [1..4, 1..max(R,C)] of doubles: the row scores of axes 1 and 2, then the
// column scores of axes 1 and 2; other cells 0.
QUORBIT_EXPORT void dRA(HostValue& result, const HostValue& data, double tol);
// Full nonzero: CorrespondenceFull; zero: CorrespondenceScores.
QUORBIT_EXPORT void dCA(HostValue& result, const HostValue& data, std::int32_t full);

}  // namespace quorbit
