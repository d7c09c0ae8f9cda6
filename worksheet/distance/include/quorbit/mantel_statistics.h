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

// The distances of a matrix of order n, one for each pair j < i, row by row
// ((2, 1), (3, 1), (3, 2), ...). They are read from the cells below the
// diagonal; from those above it (cell (j, i) for the pair) when every cell
// below is empty, the empty text or 0 and a cell above holds a number other
// than 0, as in a matrix exported with its upper triangle filled. Where both
// triangles hold distances, those below the diagonal are read. A cell of the
// triangle read that does not hold a number (a text such as NA, an empty
// cell, a Boolean) leaves the distances incomplete: a missing distance is not
// a distance of 0.
struct DistanceTriangle {
  std::int32_t order = 0;
  std::vector<double> values;
  bool complete = true;
};
// The first `order` rows and columns of a two-dimensional array of host values.
DistanceTriangle ReadDistances(const HostValue& array, std::int32_t order);

// Every distance := (x - mean) / sd (sd with divisor Count), each rounded to
// a double. Returns 0, or 999996 when that fails (no distance, all equal);
// count := the number of distances.
std::int32_t StandardiseLowerTriangle(DistanceTriangle& t, std::int32_t& count);
// The matrix correlation: the mean product of the standardised distances.
// 999996 when a matrix's distances are incomplete or all equal (a constant
// has no correlation).
double MatrixCorrelation(DistanceTriangle a, DistanceTriangle b);
// The sum of products of the distances; 999996 when either is incomplete.
double MatrixSumProducts(const DistanceTriangle& a, const DistanceTriangle& b);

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
// nonzero a column of iterations + 1 statistics: the observed one, then
// every permuted one in ascending order. A test result is not a random
// number: the permutations come from the test's own generators, seeded from
// `seed` (0, the default, is a seed like any other), never from the
// library's stream, so the same matrices, iterations and seed give the same
// answer in every call and on any number of threads. A cell that is not a
// number in a triangle read gives 999996, and so does the correlation of a
// matrix whose distances are all equal; past the work budget 999998.
QUORBIT_EXPORT void dMantel(HostValue& result, const HostValue& matrix1, const HostValue& matrix2,
                            const std::int32_t& iterations, const std::int32_t& useZ, const std::int32_t& returnAll,
                            std::int32_t seed = 0);

}  // namespace quorbit
