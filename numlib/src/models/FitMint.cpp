#include "numlib/models/FitMint.h"

#include <cmath>

namespace numlib::FitMint {

namespace {

// ln of the smallest positive extended value: below it exp(Z) is 0.
const extended LnSmallest = std::log(SmallestReal);

struct Terms {
  extended r, s, p;
};

Terms TermsAt(extended X) {
  const extended c1 = Constants[0], c2 = Constants[1], c3 = Constants[2];
  switch (Mode) {
    case 1: return {c3, X, c2};
    case 2: return {c3, c1, X};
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
extended Factor(const TVector& B) { return FreeB0 ? B[0] : Constants[3]; }

}  // namespace

void Settings(const TVector& S) {
  for (int k = 0; k < 4; ++k) Constants[k] = S[k];
  FreeB0 = S[4] == 1;
  Mode = Constants[0] == 0 ? 1 : (Constants[1] == 0 ? 2 : 0);
}

int FirstParam() { return FreeB0 ? 0 : 1; }
int LastParam() { return 2; }

extended Value(extended X, const TVector& B) {
  const Terms t = TermsAt(X);
  return Factor(B) * (t.s - B[1] * LambertTerm(t, B));
}

void Derivatives(extended X, extended /*Y*/, const TVector& B, TVector& D) {
  const Terms t = TermsAt(X);
  const extended w = LambertTerm(t, B);
  const extended b0 = Factor(B);
  D[0] = t.s - B[1] * w;
  D[1] = b0 * w * (t.s - B[1] * w) / (B[1] * (1 + w));
  D[2] = b0 * B[1] * w * t.p * t.r / (1 + w);
}

std::int32_t Start(const TVector& X, const TVector& Y, int N, TVector& B) {
  RequireSlice("FitMint::Start", X, 1, N);
  RequireSlice("FitMint::Start", Y, 1, N);
  const extended c1 = Constants[0], c2 = Constants[1], c3 = Constants[2], c4 = Constants[3];
  TVector u(N), v(N), ab(1);
  TMatrix cov(1, 1);
  for (int i = 1; i <= N; ++i) {
    const extended z = Y[i] / c4, x = X[i];
    switch (Mode) {
      case 1:
        v[i] = z;
        u[i] = CheckedLn(1 - z / x);
        break;
      case 2:  // C2 is 0 here: the product's scale is x itself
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
  B[2] = Mode == 1 ? a / (B[1] * c2 * c3) : (Mode == 2 ? a / (B[1] * c3) : a / (B[1] * c2));
  return code;
}

}  // namespace numlib::FitMint
