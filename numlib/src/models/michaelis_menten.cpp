#include "numlib/models/michaelis_menten.h"

#include "model_helpers.h"

namespace numlib::models::michaelis_menten {

int FirstParam() { return 0; }
int LastParam() { return 1; }

extended Value(extended X, const TVector& B) { return B[0] * X / (B[1] + X); }

void Derivatives(extended X, extended Y, const TVector& B, TVector& D) {
  D[0] = Y / B[0];
  D[1] = -Y / (B[1] + X);
}

std::int32_t Start(int Mode, const TVector& X, const TVector& Y, const TVector& W, int N, TVector& B) {
  RequireSlice("michaelis_menten::Start", X, 1, N);
  RequireSlice("michaelis_menten::Start", Y, 1, N);
  extended a = 0, b = 0;
  const std::int32_t code = model_helpers::TransformedLineFit(
      N, Mode, W,
      [&](int i, extended& u, extended& v, extended& w) {
        if (!(X[i] > 0 && Y[i] > 0)) return false;
        u = 1 / X[i];
        v = 1 / Y[i];
        const extended y2 = Y[i] * Y[i];
        w = y2 * y2;
        return true;
      },
      a, b);
  B[0] = 1 / a;
  B[1] = b / a;
  return code;
}

}  // namespace numlib::models::michaelis_menten
