/*
 * Fits B0 + B1(1 − e^(−B2·X)), where B0 is used only when Settings sets the module-wide ConstTerm.
 * Start guesses B0 and B1 from the range of Y, then gets B2 from a log-linearized line.
 */
#include "numlib/models/fitiexpo.h"

#include "ModelData.h"

namespace numlib::fitiexpo {

void Settings(const TVector& S) { ConstTerm = S[0] == 1; }

int FirstParam() { return ConstTerm ? 0 : 1; }
int LastParam() { return 2; }

extended Value(extended X, const TVector& B) { return (ConstTerm ? B[0] : 0.0L) + B[1] * (1 - CheckedExp(-B[2] * X)); }

void Derivatives(extended X, extended /*Y*/, const TVector& B, TVector& D) {
  const extended e = CheckedExp(-B[2] * X);
  D[0] = 1;
  D[1] = 1 - e;
  D[2] = B[1] * X * e;
}

std::int32_t Start(int Mode, const TVector& X, const TVector& Y, const TVector& W, int N, TVector& B) {
  RequireSlice("fitiexpo::Start", X, 1, N);
  RequireSlice("fitiexpo::Start", Y, 1, N);
  if (ConstTerm) B[0] = 0.9L * VectorMinimum(Y, 1, N);
  // For positive data, 1.1 × max keeps 1 − z/B1 above 0. For example, a maximum of 10 gives B1 =
  // 11.
  B[1] = 1.1L * VectorMaximum(Y, 1, N);
  extended a = 0, b = 0;
  const std::int32_t code = models_detail::TransformedLineFit(
      N, Mode, W,
      [&](int i, extended& u, extended& v, extended& w) {
        const extended z = ConstTerm ? Y[i] - B[0] : Y[i];
        u = X[i];
        v = CheckedLn(1 - z / B[1]);
        // The log scales z's variance by 1/(B1 − z)², and this weight undoes that scaling.
        w = (z - B[1]) * (z - B[1]);
        return true;
      },
      a, b);
  // ln(1 − z/B1) = −B2·X, so the slope is −B2.
  B[2] = -b;
  return code;
}

}  // namespace numlib::fitiexpo
