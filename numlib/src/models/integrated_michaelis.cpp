/*
 * Fits y = b0·(s − b1·W((s/b1)·e^(s/b1 − b2·p·r))), with W the Lambert W function. The abscissa
 * takes the place of one of s, p or r, chosen by ReadSettings, and Start fixes b0 at C4 and gets
 * b1 and b2 from one straight line.
 */
#include "numlib/models/integrated_michaelis.h"

#include <cmath>

namespace numlib::models::integrated_michaelis {

namespace {

// ln of the smallest positive extended value: below it exp(Z) is 0.
const extended kLnSmallest = std::log(kSmallestReal);

// The curve's three inputs; TermsAt fills exactly one of them with x.
struct Terms {
  extended r, s, p;
};

// Substrate puts x in s, Enzyme puts it in p, and Time (the default) puts it in r. The other two
// inputs take C1, C2 or C3.
Terms TermsAt(const Settings& settings, extended x) {
  const auto& [c1, c2, c3, c4] = settings.constants;
  switch (settings.xIs) {
    case Abscissa::Substrate: return {c3, x, c2};
    case Abscissa::Enzyme: return {c3, c1, x};
    default: return {x, c1, c2};
  }
}

// W((s / B1) exp(Z)), 0 when exp(Z) underflows.
extended LambertTerm(const Terms& t, const Vector& b) {
  const extended z = t.s / b[1] - b[2] * t.p * t.r;
  if (z < kLnSmallest) return 0;
  return LambertW(t.s / b[1] * CheckedExp(z), true, false);
}

// The factor B[0]: the constant C4 whenever B[0] is not fitted, whatever the
// caller's vector holds there.
extended Factor(const Settings& settings, const Vector& b) {
  return settings.freeFactor ? b[0] : settings.constants[3];
}

}  // namespace

void ReadSettings(const Vector& s, Settings& settings) {
  for (int k = 0; k < 4; ++k) settings.constants[k] = s[k];
  settings.freeFactor = s[4] == 1;
  // The constant that is 0 is the one x replaces: C1 = 0 gives Substrate even if C2 is also 0, C2
  // = 0 gives Enzyme, and C3 is replaced otherwise.
  settings.xIs = settings.constants[0] == 0 ? Abscissa::Substrate
                                            : (settings.constants[1] == 0 ? Abscissa::Enzyme : Abscissa::Time);
}

int FirstParam(const Settings& settings) { return settings.freeFactor ? 0 : 1; }
int LastParam() { return 2; }

extended Value(const Settings& settings, extended x, const Vector& b) {
  const Terms t = TermsAt(settings, x);
  return Factor(settings, b) * (t.s - b[1] * LambertTerm(t, b));
}

// Uses dW/dZ = W/(Z(1 + W)). b2 enters only through e^(−b2·p·r), which gives d[2]; b1 enters both
// the prefactor and W's argument, which gives d[1].
void Derivatives(const Settings& settings, extended x, extended /*Y*/, const Vector& b, Vector& d) {
  const Terms t = TermsAt(settings, x);
  const extended w = LambertTerm(t, b);
  const extended b0 = Factor(settings, b);
  d[0] = t.s - b[1] * w;
  d[1] = b0 * w * (t.s - b[1] * w) / (b[1] * (1 + w));
  d[2] = b0 * b[1] * w * t.p * t.r / (1 + w);
}

FitStatus Start(const Settings& settings, const Vector& abscissae, const Vector& y, int n, Vector& b) {
  RequireSlice("integrated_michaelis::Start", abscissae, 1, n);
  RequireSlice("integrated_michaelis::Start", y, 1, n);
  const auto& [c1, c2, c3, c4] = settings.constants;
  Vector u(n), v(n), ab(1);
  Matrix cov(1, 1);
  for (int i = 1; i <= n; ++i) {
    // With P = y/C4, the curve gives P = b1·ln(1 − P/s) + b1·b2·p·r, so v = P against u = ln(1 −
    // P/s) has slope b1. The Enzyme and Time cases divide both sides by x, which leaves a constant
    // intercept.
    const extended z = y[i] / c4, x = abscissae[i];
    switch (settings.xIs) {
      case Abscissa::Substrate:
        v[i] = z;
        u[i] = CheckedLn(1 - z / x);
        break;
      case Abscissa::Enzyme:  // C2 is 0 here: the product's scale is x itself
        v[i] = z / x;
        u[i] = CheckedLn(1 - z / c1) / x;
        break;
      default: v[i] = z / x; u[i] = CheckedLn(1 - z / c1) / x;
    }
  }
  const FitStatus code = StraightLineFit(u, v, n, ab, cov);
  const extended a = ab[0];
  b[0] = c4;
  b[1] = ab[1];
  // The intercept equals b1·b2 times the constants remaining in p·r after any division by x, so
  // dividing by these gives b2.
  switch (settings.xIs) {
    case Abscissa::Substrate: b[2] = a / (b[1] * c2 * c3); break;
    case Abscissa::Enzyme: b[2] = a / (b[1] * c3); break;
    default: b[2] = a / (b[1] * c2);
  }
  return code;
}

}  // namespace numlib::models::integrated_michaelis
