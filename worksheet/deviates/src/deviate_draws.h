// The draw bodies the scalar deviates and their column forms share, and the
// small helpers of the family's laws (shapes of a mean and standard deviation,
// argument checks, the frame of the Latin hypercube forms).
#pragma once

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <string>

#include "quorbit/deviates_exports.h"
#include "quorbit/distribution_values.h"
#include "quorbit/library_state.h"

namespace quorbit::deviate_draws {

constexpr double kHandler = kDllNumError;  // 999997.0

// The library's uniform generator as the deviate routines' source.
long double Uniform();

bool Fixed();

// The lognormal law's mu and sigma of a mean and standard deviation.
struct LogNormalParameters {
  extended mu;
  extended sigma;
};
LogNormalParameters LogNormalOf(double mean, double sd);

// a and b of the beta law with the given mean and standard deviation.
void BetaShapesOf(double mean, double sd, extended& a, extended& b);

// The PERT law's beta shapes; false when one is not positive.
bool PertShapes(double min, double mode, double max, double shape, extended& alpha, extended& beta);

bool PertArgumentsValid(double min, double mode, double max, double shape);

// Lo <= Mode <= Hi (Lo = Hi is the point Mode); the comparisons are quiet,
// so that a NaN is merely invalid.
bool TriangleArgumentsValid(double lo, double mode, double hi);

// Whether a law exists: a finite mean and a standard deviation that is not
// negative (normal; 0 is the point law), a positive mean (lognormal), a mean
// that is not negative (exponential, geometric, Poisson; 0 is the point 0), a
// count that is not negative and a probability on [0, 1] (binomial), a
// correlation on [-1, 1]. A NaN argument makes no law. A law that does not
// exist gives 999997 in fixed mode too: it has no central value either.
bool NormalExists(double mean, double sd);
bool LogNormalExists(double mean, double sd);
bool NonNegativeMeanExists(double mean);
bool BinomialExists(double n, double p);
bool CorrelationExists(double r, double mean, double sd);

// A uniform deviate between lo and hi (dRandReal outside fixed mode).
double UniformBetween(double lo, double hi);

// E^(1/Shape) with E an exponential deviate of mean 1.
double WeibullDraw(double shape);

// Bounds in reverse order, or a mode outside them, describe no triangle:
// 999997, as for the family's other invalid arguments.
double TriangleDraw(double lo, double mode, double hi);

double CorrelatedDraw(double x, double r, double mean, double sd);

double GammaDraw(double shape);

// True when every gamma draw of the shape fails (an infinite or undefined
// shape outside fixed mode).
bool GammaDrawsFail(double shape);

double PoissonDraw(double mean);

// True when every Poisson draw of the mean fails (an infinite or undefined
// mean, or one whose counts pass 2^62, outside fixed mode).
bool PoissonDrawsFail(double mean);

// True when `draws` negative binomial draws of that mean and k stay within
// the work limit.
bool NegBinomialWithinLimit(double mean, double k, std::int32_t draws);

// A mean that is not positive or a negative k has no law: 999997; a draw
// whose steps pass the work limit (a mean far above k) gives 999996.
double NegBinomialDraw(double mean, double k);

// One draw for each of the n items sampled: a sample past the work limit
// gives 999996.
double HyperDraw(std::int32_t n, std::int32_t k, std::int32_t total);

double BinomialDraw(double n, double p);

// The binomial law's log-gamma, numlib::LanczosLogGamma, with 999997 for a
// value that is not finite.
extended BinomialLogGamma(extended x);

// The Latin hypercube frame: a 1 x 1 array of host values in the result,
// which `body` fills or replaces; a failure puts its message there.
template <class Body>
void LatinHypercube(HostValue& result, Body&& body) {
  RunHandled(
      [&] {
        result = SingleCell(HostValue());
        body();
      },
      [&](const std::string& message) { result = SingleCell(HostValue::Text(message)); });
}

inline void SetOnly(HostValue& result, const HostValue& v) { result = SingleCell(v); }
inline void TooLarge(HostValue& result) { result = TooLargeResult(); }

inline const char* const kPOutside = "Second parameter (p) must be on [0, 1]";

}  // namespace quorbit::deviate_draws
