#include "quorbit/fractal.h"

#include <cmath>
#include <numbers>
#include <stdexcept>

#include "numlib/multiply_with_carry.h"

namespace quorbit {

namespace {

using extended = long double;
constexpr int kSize = 64;

// The library's work areas of the surface, kept between calls like the rest
// of its state. Index 0 of the spectrum is unused; Z's row 0 and column 0
// hold the wrapped border.
struct FractalWork {
  double Re[kSize + 1][kSize + 1];
  double Im[kSize + 1][kSize + 1];
  int BitReversed[kSize + 1];
  double Cos[kSize + 1];
  double Sin[kSize + 1];
  double Z[kSize + 1][kSize + 1];
  double Deviate;
};

FractalWork work{};

// The sum of 12 uniform draws less 6, every partial sum stored as a double.
double NormalDeviate() {
  work.Deviate = 0;
  for (int i = 0; i < 12; ++i) work.Deviate = static_cast<double>(numlib::RuntimeRandomReal() + work.Deviate - 0.5L);
  return work.Deviate;
}

void FillTables() {
  for (int i = 1; i <= kSize; ++i) {
    int v = i - 1, r = 0;
    for (int b = 0; b < 6; ++b, v >>= 1) r = (r << 1) | (v & 1);
    work.BitReversed[i] = 1 + r;
  }
  for (int k = 0; k <= kSize; ++k) {
    const extended angle = 2 * std::numbers::pi_v<extended> * k / kSize;
    work.Cos[k] = static_cast<double>(std::cos(angle));
    work.Sin[k] = static_cast<double>(std::sin(angle));
  }
}

// One butterfly: own := own + w partner, partner := own - w partner.
inline void Butterfly(double& ownRe, double& ownIm, double& partnerRe, double& partnerIm, double wr, double wi) {
  const double tr = static_cast<double>(static_cast<extended>(wr) * partnerRe - static_cast<extended>(wi) * partnerIm);
  const double ti = static_cast<double>(static_cast<extended>(wr) * partnerIm + static_cast<extended>(wi) * partnerRe);
  partnerRe = ownRe - tr;
  partnerIm = ownIm - ti;
  ownRe = ownRe + tr;
  ownIm = ownIm + ti;
}

// z[m][n] = sum over k, l of X[k][l] exp(+2 pi i (k m + l n) / 64), in place,
// unscaled: bit-reversed order, then radix-2 stages along the rows' index and
// then along the columns'.
void InverseFft64x64() {
  static double re[kSize + 1][kSize + 1], im[kSize + 1][kSize + 1];
  for (int i = 1; i <= kSize; ++i)
    for (int j = 1; j <= kSize; ++j) {
      re[i][j] = work.Re[work.BitReversed[i]][work.BitReversed[j]];
      im[i][j] = work.Im[work.BitReversed[i]][work.BitReversed[j]];
    }
  for (int i = 1; i <= kSize; ++i)
    for (int j = 1; j <= kSize; ++j) {
      work.Re[i][j] = re[i][j];
      work.Im[i][j] = im[i][j];
    }
  for (int direction = 0; direction < 2; ++direction) {
    for (int span = 2; span <= kSize; span *= 2) {
      const int half = span / 2;
      for (int group = 0; group < kSize; group += span) {
        for (int j = 0; j < half; ++j) {
          const int t = j * kSize / span;
          const double wr = work.Cos[t], wi = work.Sin[t];
          const int own = 1 + group + j, partner = own + half;
          for (int other = 1; other <= kSize; ++other) {
            if (direction == 0)
              Butterfly(work.Re[own][other], work.Im[own][other], work.Re[partner][other], work.Im[partner][other], wr,
                        wi);
            else
              Butterfly(work.Re[other][own], work.Im[other][own], work.Re[other][partner], work.Im[other][partner], wr,
                        wi);
          }
        }
      }
    }
  }
}

}  // namespace

QUORBIT_EXPORT void kq2DFractal(HostValue& result, double h, std::int32_t n) {
  Unhandled([&] {
    if (n < 1) throw std::invalid_argument("kq2DFractal: N must be at least 1");
    if (n > kFractalMaxFrequency) n = kFractalMaxFrequency;
    const double e = h + 0.5;

    const std::int32_t warmUp = numlib::RuntimeRandomBelow(999);
    for (std::int32_t i = 0; i < warmUp; ++i) (void)numlib::RuntimeRandomReal();

    FillTables();
    for (int r = 0; r <= kSize; ++r)
      for (int c = 0; c <= kSize; ++c) work.Re[r][c] = work.Im[r][c] = 0;
    for (int r = 2; r <= n + 1; ++r) {
      for (int c = 2; c <= n + 1; ++c) {
        const extended amplitude =
            std::exp(-static_cast<extended>(e) * std::log(static_cast<extended>((r - 1) * (c - 1))));
        const double g1 = NormalDeviate();
        work.Re[r][c] = static_cast<double>(g1 * amplitude);
        const double g2 = NormalDeviate();
        work.Im[r][c] = static_cast<double>(g2 * amplitude);
      }
    }
    InverseFft64x64();

    double largest = 0;
    for (int i = 1; i <= kSize; ++i)
      for (int j = 1; j <= kSize; ++j)
        if (std::fabs(work.Re[i][j]) > largest) largest = std::fabs(work.Re[i][j]);
    for (int i = 1; i <= kSize; ++i)
      for (int j = 1; j <= kSize; ++j) work.Z[i][j] = static_cast<double>(20.0L * work.Re[i][j] / largest);
    for (int j = 0; j <= kSize; ++j) work.Z[0][j] = work.Z[kSize][j];
    for (int i = 0; i <= kSize; ++i) work.Z[i][0] = work.Z[i][kSize];

    double zmin = 10000, zmax = -10000;
    for (int i = 0; i <= kSize; ++i)
      for (int j = 0; j <= kSize; ++j) {
        if (work.Z[i][j] < zmin) zmin = work.Z[i][j];
        if (work.Z[i][j] > zmax) zmax = work.Z[i][j];
      }
    HostArray surface = HostArray::Doubles(kSize, kSize);
    for (int i = 0; i <= kSize; ++i)
      for (int j = 0; j <= kSize; ++j) {
        work.Z[i][j] =
            static_cast<double>((static_cast<extended>(work.Z[i][j]) - zmin) / (static_cast<extended>(zmax) - zmin));
        if (i >= 1 && j >= 1) surface.SetDouble(i, j, work.Z[i][j]);
      }
    result = HostValue::Array(std::move(surface));
  });
}

}  // namespace quorbit
