#include "numlib/distribution_functions.h"

#include <cmath>

#include "numlib/gamma_function.h"
#include "numlib/incomplete_beta.h"
#include "numlib/incomplete_gamma.h"
#include "special_functions_detail.h"

namespace numlib {

using namespace special_detail;

extended CumulativeBinomial(std::int32_t n, std::int32_t k, extended p, MathStatus* status) {
  ClearStatus(status);
  if (p < 0.0L || p > 1.0L || n < 1 || k < 0 || k > n) return Fail(status, MathStatus::DomainError, 0.0L);
  // (1 - p)^n in logarithms: the power of the rounded 1 - p would multiply
  // its rounding error by n.
  if (k == 0) return std::exp(n * std::log1p(-p));
  if (k == n) return 1.0L;
  // 1 - I_p(k + 1, n - k), taken as the complementary I_(1-p)(n - k, k + 1)
  // so that a small lower tail keeps its digits; p itself stands for 1 - (1 - p).
  return RegularisedIncompleteBeta(static_cast<extended>(n - k), static_cast<extended>(k) + 1.0L, {1.0L - p, p},
                                   status);
}

extended PoissonProbability(std::int32_t k, extended mu, MathStatus* status) {
  ClearStatus(status);
  if (mu <= 0.0L || k < 0) return Fail(status, MathStatus::DomainError, 0.0L);
  if (k == 0) return CheckedExp(-mu, status);
  if (mu <= 1000.0L && k <= 1000) {
    // Moderate sizes: the product Mu^k / k! stays in range.
    extended t = mu;
    for (std::int32_t i = 2; i <= k; ++i) t = t * mu / i;
    return t * CheckedExp(-mu, status);
  }
  // Large means or counts: the saddle-point form
  // exp(-StirlingError(k) - DevianceTerm(k, Mu)) / sqrt(2 pi k), in logarithms.
  const extended kk = static_cast<extended>(k);
  const extended e = CheckedExp(-StirlingError(kk) - DevianceTerm(kk, mu), status);
  return e / std::sqrt(2.0L * kPi * kk);
}

extended CumulativePoisson(std::int32_t k, extended mu, MathStatus* status) {
  ClearStatus(status);
  if (mu <= 0.0L || k < 0) return Fail(status, MathStatus::DomainError, 0.0L);
  if (k == 0) return CheckedExp(-mu, status);
  return UpperIncompleteGamma(static_cast<extended>(k) + 1.0L, mu, status);
}

extended StudentTwoTail(std::int32_t degreesOfFreedom, extended t, MathStatus* status) {
  ClearStatus(status);
  if (degreesOfFreedom < 1) return Fail(status, MathStatus::DomainError, 0.0L);
  const extended nu = static_cast<extended>(degreesOfFreedom);
  // x = nu / (nu + t^2) and 1 - x = t^2 / (nu + t^2), each formed directly:
  // for small t, x rounds to 1 while 1 - x still holds the answer.
  const extended tt = t * t;
  const extended x = nu / (nu + tt);
  if (x == 0.0L) return 0.0L;
  return RegularisedIncompleteBeta(nu / 2.0L, 0.5L, {x, tt / (nu + tt)}, status);
}

extended FDistUpperTail(std::int32_t numeratorDf, std::int32_t denominatorDf, extended f, MathStatus* status) {
  ClearStatus(status);
  if (numeratorDf < 1 || denominatorDf < 1 || f < 0.0L) return Fail(status, MathStatus::DomainError, 0.0L);
  const extended n1 = static_cast<extended>(numeratorDf), n2 = static_cast<extended>(denominatorDf);
  // x = n2 / (n2 + n1 F) and 1 - x = n1 F / (n2 + n1 F), each formed directly.
  const extended n1F = n1 * f;
  const extended x = n2 / (n2 + n1F);
  if (x == 0.0L) return 0.0L;
  return RegularisedIncompleteBeta(n2 / 2.0L, n1 / 2.0L, {x, n1F / (n2 + n1F)}, status);
}

extended BetaDensity(extended a, extended b, extended x, MathStatus* status) {
  ClearStatus(status);
  if (a <= 0.0L || b <= 0.0L || x < 0.0L || x > 1.0L) return Fail(status, MathStatus::DomainError, 0.0L);
  if (x == 0.0L || x == 1.0L) {
    const extended deciding = x == 0.0L ? a : b;
    const extended other = x == 0.0L ? b : a;
    if (deciding < 1.0L) return Fail(status, MathStatus::Singularity, kLargestReal);
    return deciding == 1.0L ? other : 0.0L;
  }
  if (a > kLargeShape || b > kLargeShape) {
    // x^a (1 - x)^b / B(a, b) over x (1 - x), without log-gamma values of size a ln a.
    const UnitArgument u{x, 1.0L - x};
    return CheckedExp(LogBetaPowersLargeShape(a, b, u) - u.LogX() - u.LogXc(), status);
  }
  const extended l =
      (a - 1.0L) * std::log(x) + (b - 1.0L) * std::log1p(-x) + LogGamma(a + b) - LogGamma(a) - LogGamma(b);
  return CheckedExp(l, status);
}

extended BetaCdf(extended a, extended b, extended x, MathStatus* status) { return IncompleteBeta(a, b, x, status); }

extended GammaDensity(extended a, extended b, extended x, MathStatus* status) {
  ClearStatus(status);
  if (a <= 0.0L || b <= 0.0L || x < 0.0L) return Fail(status, MathStatus::DomainError, 0.0L);
  if (x == 0.0L) {
    if (a < 1.0L) return Fail(status, MathStatus::Singularity, kLargestReal);
    return a == 1.0L ? b : 0.0L;
  }
  const extended y = b * x;
  if (a > kLargeShape && y > 0.0L && y <= kLargestReal) {
    // (b x)^a e^(-b x) / Gamma(a) over x in the saddle-point form of the
    // incomplete gamma prefactor: no log-gamma value of size a ln a.
    return CheckedExp(IncompleteGammaLogFactor(a, y) - std::log(x), status);
  }
  return CheckedExp((a - 1.0L) * std::log(x) + a * std::log(b) - LogGamma(a) - b * x, status);
}

extended GammaCdf(extended a, extended b, extended x, MathStatus* status) {
  return LowerIncompleteGamma(a, b * x, status);
}

}  // namespace numlib
