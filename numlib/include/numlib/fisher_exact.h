#pragma once
// Fisher's exact test on a 2x2 table (first row a, b; second row c, d) and
// the double-precision log factorials it uses.
//
// Error convention: counts that are negative, not finite or not below 2^53
// throw std::invalid_argument (the walks over the tables could not end); any
// other counts give the four sums and ratios, meaningful for whole numbers.
namespace numlib {

struct FisherResult {
  double point = 0;    // probability of the observed table
  double oneTail = 0;  // the observed table and those more extreme on its side
  double twoTail = 0;  // both tails: every table no more probable than the observed one
  double midP = 0;     // oneTail - point / 2
};

void FisherExact2x2(double a, double b, double c, double d, double& point, double& oneTail, double& twoTail,
                    double& midP);
[[nodiscard]] FisherResult FisherExact2x2(double a, double b, double c, double d);

// ln x!, evaluated in extended precision and rounded to double, by the
// Stirling-type form that the exact tests' probabilities are defined with
// (kept apart from LogGamma of gamma_function.h, whose last digits differ).
[[nodiscard]] double LnFactorialD(double x);
// ln C(n, k) = LnFactorialD(n) - LnFactorialD(k) - LnFactorialD(n - k).
[[nodiscard]] double LnCombinationD(double n, double k);

}  // namespace numlib
