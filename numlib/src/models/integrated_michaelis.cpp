#include "numlib/models/integrated_michaelis.h"

#include <cmath>

namespace numlib::models::integrated_michaelis {

namespace {

// ln of the smallest positive extended value: below it exp(Z) is 0.
const extended LnSmallest = std::log(SmallestReal);

struct Terms {
  extended r, s, p;
};

Terms TermsAt(const Settings& settings, extended X) {
  const auto& [c1, c2, c3, c4] = settings.Constants;
  switch (settings.XIs) {
    case Abscissa::Substrate: return {c3, X, c2};
    case Abscissa::Enzyme: return {c3, c1, X};
    default: return {X, c1, c2};
  }
}

// W((s / B1) exp(Z)), 0 when exp(Z) underflows.
extended LambertTerm(const Terms& t, const TVector& B) {
  const extended z = t.s / B[1] - B[2] * t.p * t.r;
  if (z < LnSmallest) return 0;
  return LambertW(t.s / B[1] * CheckedExp(z), true, false);
}

// The factor B[0]: the constant C4 whenever B[0] is not fitted, whatever the
// caller's vector holds there.
extended Factor(const Settings& settings, const TVector& B) {
  return settings.FreeFactor ? B[0] : settings.Constants[3];
}

}  // namespace

void ReadSettings(const TVector& S, Settings& settings) {
  for (int k = 0; k < 4; ++k) settings.Constants[k] = S[k];
  settings.FreeFactor = S[4] == 1;
  settings.XIs = settings.Constants[0] == 0 ? Abscissa::Substrate
                                            : (settings.Constants[1] == 0 ? Abscissa::Enzyme : Abscissa::Time);
}

int FirstParam(const Settings& settings) { return settings.FreeFactor ? 0 : 1; }
int LastParam() { return 2; }

extended Value(const Settings& settings, extended X, const TVector& B) {
  const Terms t = TermsAt(settings, X);
  return Factor(settings, B) * (t.s - B[1] * LambertTerm(t, B));
}

void Derivatives(const Settings& settings, extended X, extended /*Y*/, const TVector& B, TVector& D) {
  const Terms t = TermsAt(settings, X);
  const extended w = LambertTerm(t, B);
  const extended b0 = Factor(settings, B);
  D[0] = t.s - B[1] * w;
  D[1] = b0 * w * (t.s - B[1] * w) / (B[1] * (1 + w));
  D[2] = b0 * B[1] * w * t.p * t.r / (1 + w);
}

std::int32_t Start(const Settings& settings, const TVector& X, const TVector& Y, int N, TVector& B) {
  RequireSlice("integrated_michaelis::Start", X, 1, N);
  RequireSlice("integrated_michaelis::Start", Y, 1, N);
  const auto& [c1, c2, c3, c4] = settings.Constants;
  TVector u(N), v(N), ab(1);
  TMatrix cov(1, 1);
  for (int i = 1; i <= N; ++i) {
    const extended z = Y[i] / c4, x = X[i];
    switch (settings.XIs) {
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
  const std::int32_t code = StraightLineFit(u, v, N, ab, cov);
  const extended a = ab[0];
  B[0] = c4;
  B[1] = ab[1];
  switch (settings.XIs) {
    case Abscissa::Substrate: B[2] = a / (B[1] * c2 * c3); break;
    case Abscissa::Enzyme: B[2] = a / (B[1] * c3); break;
    default: B[2] = a / (B[1] * c2);
  }
  return code;
}

}  // namespace numlib::models::integrated_michaelis
