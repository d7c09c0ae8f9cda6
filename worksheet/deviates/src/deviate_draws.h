// The draw bodies the scalar deviates and their column forms share, and the
// small helpers of the family's laws (shapes of a mean and standard deviation,
// argument checks, the frame of the Latin hypercube forms).
#pragma once

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "quorbit/deviates_exports.h"
#include "quorbit/distribution_values.h"
#include "quorbit/library_state.h"
#include "quorbit/services.h"

namespace quorbit::deviate_draws {

constexpr double kHandler = kDllNumError;  // 999997.0

// The caption of the progress of long columns and arrays of draws.
inline constexpr const char* kDrawing = "Ravellon: Drawing random numbers";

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

// Finite Lo <= Mode <= Hi (Lo = Hi is the point Mode); the comparisons are
// quiet, so that a NaN is merely invalid.
bool TriangleArgumentsValid(double lo, double mode, double hi);

// A parameter outside its law, where the export's body has no value of its
// own for it: the handler's value (a frame of messages shows the library's
// numeric error text).
class OutsideTheLaw : public std::domain_error {
 public:
  OutsideTheLaw() : std::domain_error("a value outside the law") {}
};
inline void RequireLaw(bool inside) {
  if (!inside) throw OutsideTheLaw();
}

// A finite probability on [0, 1]; a finite number above 0 (a shape, a
// scale, a standard deviation that must be positive).
inline bool IsProbability(double p) { return std::isfinite(p) && p >= 0 && p <= 1; }
inline bool IsPositiveNumber(double x) { return std::isfinite(x) && x > 0; }

// Whether a law exists: a finite mean and a standard deviation that is not
// negative (normal; 0 is the point law), a positive mean (lognormal), a mean
// that is not negative (exponential, geometric, Poisson; 0 is the point 0), a
// count that is not negative and a probability on [0, 1] (binomial), a
// correlation on [-1, 1] about a finite value, finite bounds (uniform), a
// positive shape (Weibull, beta), a shape that is not negative (gamma; 0 is
// the point 0), a concentration that is not negative (von Mises), a mean in
// (0, 1) with a standard deviation whose beta shapes are positive. Every
// parameter is finite; a NaN or an infinite argument makes no law. A law that
// does not exist gives 999997 in fixed mode too: it has no central value
// either. The checks are quiet: a NaN raises no floating-point fault.
bool NormalExists(double mean, double sd);
bool LogNormalExists(double mean, double sd);
bool NonNegativeMeanExists(double mean);
bool BinomialExists(double n, double p);
bool CorrelationExists(double x, double r, double mean, double sd);
bool UniformExists(double lo, double hi);
bool GammaShapeExists(double shape);
bool VonMisesExists(double kappa);
bool BetaExists(double a, double b);
bool BetaMeanSDExists(double mean, double sd);

// A uniform deviate between lo and hi (dRandReal outside fixed mode).
double UniformBetween(double lo, double hi);

// E^(1/Shape) with E an exponential deviate of mean 1.
double WeibullDraw(double shape);

// Bounds in reverse order, or a mode outside them, describe no triangle:
// 999997, as for the family's other invalid arguments.
double TriangleDraw(double lo, double mode, double hi);

double CorrelatedDraw(double x, double r, double mean, double sd);

// A negative shape has no law: 999997; a shape of 0 is the point 0.
double GammaDraw(double shape);

double PoissonDraw(double mean);

// True when every Poisson draw of the mean fails (an infinite or undefined
// mean, or one whose counts pass 2^62, outside fixed mode).
bool PoissonDrawsFail(double mean);

// True when `draws` negative binomial draws of that mean and k stay within
// the work limit.
bool NegBinomialWithinLimit(double mean, double k, std::int32_t draws);

// A mean that is not positive, a negative k or one that is not finite has no
// law: 999997; a draw whose steps pass the work limit (a mean far above k)
// gives 999996.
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
