#include "numlib/models/straight_line.h"

namespace numlib::models::straight_line {

int FirstParam() { return 0; }
int LastParam() { return 1; }
extended Value(extended X, const TVector& B) { return B[0] + B[1] * X; }

std::int32_t Start(int Mode, const TVector& X, const TVector& Y, const TVector& W, int N, TVector& B, TMatrix& V) {
  return Mode == 1 ? WeightedStraightLineFit(X, Y, W, N, B, V) : StraightLineFit(X, Y, N, B, V);
}

}  // namespace numlib::models::straight_line
