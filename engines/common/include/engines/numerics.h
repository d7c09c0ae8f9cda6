#pragma once
// The special and distribution functions the engines need, over GSL (with its
// abort-on-error handler switched off and its error-returning forms) and
// Boost.Math where GSL is weak (incomplete beta and its inverse at large
// shapes). Arguments outside a function's domain and results that cannot be
// represented are EngineErrors; no function here returns NaN or infinity.
#include <span>
#include <vector>

namespace engines {

// Beta distribution function F(x; a, b) = P(X <= x) for X ~ Beta(a, b), the
// regularised incomplete beta ratio (x first; numlib's BetaCdf takes the
// shapes first).
double BetaProbabilityAtMost(double x, double a, double b);
// Upper tail P(X > x) = 1 - F(x; a, b), without cancellation.
double BetaProbabilityAbove(double x, double a, double b);
// Inverse of the Beta distribution function; robust at large shapes.
double BetaQuantile(double p, double a, double b);
// The same with arguments and result in single precision.
float BetaQuantileSingle(float p, float a, float b);

// Complete Beta function B(a, b) and its natural logarithm.
double BetaFunction(double a, double b);
double LogBetaFunction(double a, double b);

// Binomial coefficient C(n, m) as a double (0 when m < 0 or m > n) and its
// natural logarithm (m in 0..n).
double BinomialCoefficient(int n, int m);
double LogBinomialCoefficient(int n, int m);

// ln |Gamma(x)| in extended precision (the C library's lgammal; no domain
// check: callers pass positive arguments) and ln n! through it. The engines
// keep these apart from numlib's LogGamma, whose last bits differ, so that
// their output files stay as they are.
long double LogGamma(long double x);
long double LogFactorial(int n);

// Standard normal distribution function and its inverse (p in (0, 1)). These
// and the Beta functions above are GSL's and Boost's double-precision forms;
// numlib's NormalCdf, InverseNormal and IncompleteBeta compute the same laws in
// extended precision for the worksheet, and the engines keep these so that
// their output files stay as they are.
double NormalCdf(double x);
double NormalQuantile(double p);

// Empirical quantiles of a sample at the given proportions in [0, 1]
// (linear interpolation between order statistics).
std::vector<double> EmpiricalQuantiles(std::vector<double> sample, std::span<const double> levels);

// Switches GSL's abort-on-error handler off (idempotent, thread-safe). Every
// routine here calls it; code that calls GSL directly calls it first.
void QuietGsl();

}  // namespace engines
