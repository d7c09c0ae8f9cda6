// The Mantel test on two distance matrices over the same objects: the
// matrix correlation and the sum of products (Z) of their cells below the
// diagonal, the lower triangle as a column, the symmetric permutation of a
// labelled matrix, and the permutation test.
//
// Distance matrices are arrays of host values; only cells below the
// diagonal that hold numbers (type codes 2-7) take part, over the order n =
// the smallest upper bound of the two arrays in both dimensions.
#pragma once

#include <cstdint>
#include <vector>

#include "quorbit/host_conversions.h"

namespace quorbit {

// The cells below the diagonal of a matrix of order n, row by row ((2, 1),
// (3, 1), (3, 2), ...), with a mark for the cells that hold numbers.
struct LowerTriangleCells {
  std::int32_t order = 0;
  std::vector<double> values;
  std::vector<char> isNumber;
};
// The first `order` rows and columns of a two-dimensional array of host values.
LowerTriangleCells ReadLowerTriangle(const HostValue& array, std::int32_t order);

// Every numeric cell := (x - mean) / sd over the numeric cells (sd with
// divisor Count), each rounded to a double. Returns 0, or 999996 when that
// fails (no numeric cell, a constant triangle); count := the numeric cells.
std::int32_t StandardiseLowerTriangle(LowerTriangleCells& t, std::int32_t& count);
// The matrix correlation: the mean product of the standardised cells where
// both are numbers, divided by the second triangle's count; 0 when either
// standardisation fails.
double MatrixCorrelation(LowerTriangleCells a, LowerTriangleCells b);
// The sum of products of the raw cells where both are numbers.
double MatrixSumProducts(const LowerTriangleCells& a, const LowerTriangleCells& b);

// The rows and columns of A [1..rows, 1..cols] permuted together by one
// shuffle of the objects (the selected generator); only A's lower triangle
// is read, and cells on and above the diagonal become the empty text. With
// labels the first row and column hold the objects' names and move with
// them. An error makes the result the number 0.
void SymmetricPermute(HostValue& result, const HostArray& a, std::int32_t rows, std::int32_t cols, bool hasLabels);

// A permuted statistic at least the observed one; one that equals it up to
// the rounding of another order of the same products (a relative 1.5e-8)
// counts too.
bool ReachesObserved(double permuted, double observed);

QUORBIT_EXPORT double dMCorrel(const HostValue& matrix1, const HostValue& matrix2, std::int16_t fromRanges);
QUORBIT_EXPORT double dMSumProducts(const HostValue& matrix1, const HostValue& matrix2, std::int16_t fromRanges);
QUORBIT_EXPORT void dLowerTriangle(HostValue& result, const HostValue& matrix);
QUORBIT_EXPORT void dShuffleDistance(HostValue& result, const HostValue& matrix);
// The P value of the permutation test of matrix2's objects: (permutations
// whose statistic, Z with useZ = 1, the matrix correlation otherwise,
// reaches the observed one + 1) / (iterations + 1), never 0; with returnAll
// nonzero a column of `iterations` statistics: the observed one, then the
// first iterations - 1 permuted ones in ascending order. Past the work
// budget 999998.
QUORBIT_EXPORT void dMantel(HostValue& result, const HostValue& matrix1, const HostValue& matrix2,
                            const std::int32_t& iterations, const std::int32_t& useZ, const std::int32_t& returnAll);

}  // namespace quorbit
