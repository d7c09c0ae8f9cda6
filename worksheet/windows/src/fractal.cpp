/*
 * Builds a random fractal surface: a 64 x 64 spectrum with power-law amplitudes and random normal
 * parts, inverted by an in-place two-dimensional radix-2 FFT, with the real part rescaled to [0,
 * 1] and returned as a host array. All working data lives in the single static Work. kq2DFractal
 * must call FillTables before InverseFft64x64, because the transform reads the bit-reversal and
 * cosine and sine tables from it. Before each surface the run-time generator is advanced by a
 * random number of draws.
 */
#include "quorbit/fractal.h"

#include <cmath>
#include <numbers>
#include <stdexcept>

#include "numlib/multiply_with_carry.h"

namespace quorbit {

namespace {

using extended = long double;
// 64 = 2^6: the 6-bit reversal and the radix-2 stages both depend on this size.
constexpr int kSize = 64;

// The library's work areas of the surface, kept between calls like the rest
// of its state. Index 0 of the spectrum is unused; Z's row 0 and column 0
// hold the wrapped border.
struct FractalWork {
  double re[kSize + 1][kSize + 1];
  double im[kSize + 1][kSize + 1];
  int bitReversed[kSize + 1];
  double cos[kSize + 1];
  double sin[kSize + 1];
  double z[kSize + 1][kSize + 1];
  double deviate;
};

FractalWork Work{};

// The sum of 12 uniform draws less 6, every partial sum stored as a double.
double NormalDeviate() {
  Work.deviate = 0;
  // Each partial sum is rounded to double. Twelve uniform draws, each less 0.5, give mean 0 and
  // variance 12 × 1/12 = 1.
  for (int i = 0; i < 12; ++i) Work.deviate = static_cast<double>(numlib::RuntimeRandomReal() + Work.deviate - 0.5L);
  return Work.deviate;
}

void FillTables() {
  for (int i = 1; i <= kSize; ++i) {
    // Maps the 1-based index to 0-based v and reverses its 6 bits; for example i = 2 gives v = 1,
    // r = 32, entry 33, and i = 33 maps back to 2.
    int v = i - 1, r = 0;
    for (int b = 0; b < 6; ++b, v >>= 1) r = (r << 1) | (v & 1);
    Work.bitReversed[i] = 1 + r;
  }
  for (int k = 0; k <= kSize; ++k) {
    // k runs to 64, so cos[64] = 1. The positive angle gives the +i sign of the inverse transform.
    const extended angle = 2 * std::numbers::pi_v<extended> * k / kSize;
    Work.cos[k] = static_cast<double>(std::cos(angle));
    Work.sin[k] = static_cast<double>(std::sin(angle));
  }
}

// One butterfly: own := own + w partner, partner := own - w partner.
inline void Butterfly(double& ownRe, double& ownIm, double& partnerRe, double& partnerIm, double wr, double wi) {
  // Both products and their sum are formed in long double and rounded once to double.
  const double tr = static_cast<double>(static_cast<extended>(wr) * partnerRe - static_cast<extended>(wi) * partnerIm);
  const double ti = static_cast<double>(static_cast<extended>(wr) * partnerIm + static_cast<extended>(wi) * partnerRe);
  // The partner is updated first, while ownRe and ownIm still hold their old values.
  partnerRe = ownRe - tr;
  partnerIm = ownIm - ti;
  ownRe = ownRe + tr;
  ownIm = ownIm + ti;
}

// z[m][n] = sum over k, l of X[k][l] exp(+2 pi i (k m + l n) / 64), in place,
// unscaled: bit-reversed order, then radix-2 stages along the rows' index and
// then along the columns'.
void InverseFft64x64() {
  // The permutation goes through a scratch copy, because assigning in place would overwrite
  // entries that are still to be read.
  static double re[kSize + 1][kSize + 1], im[kSize + 1][kSize + 1];
  for (int i = 1; i <= kSize; ++i)
    for (int j = 1; j <= kSize; ++j) {
      re[i][j] = Work.re[Work.bitReversed[i]][Work.bitReversed[j]];
      im[i][j] = Work.im[Work.bitReversed[i]][Work.bitReversed[j]];
    }
  for (int i = 1; i <= kSize; ++i)
    for (int j = 1; j <= kSize; ++j) {
      Work.re[i][j] = re[i][j];
      Work.im[i][j] = im[i][j];
    }
  for (int direction = 0; direction < 2; ++direction) {
    for (int span = 2; span <= kSize; span *= 2) {
      const int half = span / 2;
      for (int group = 0; group < kSize; group += span) {
        for (int j = 0; j < half; ++j) {
          // The twiddle for span s is exp(2 pi i j / s), which is table entry j * 64 / s; for
          // example span 8 and j = 3 give t = 24.
          const int t = j * kSize / span;
          const double wr = Work.cos[t], wi = Work.sin[t];
          // 1-based indices: own runs over group + 1 .. group + half, and its partner is half
          // further on.
          const int own = 1 + group + j, partner = own + half;
          // Direction 0 transforms the first index of every column, and direction 1 the second
          // index of every row.
          for (int other = 1; other <= kSize; ++other) {
            if (direction == 0)
              Butterfly(Work.re[own][other], Work.im[own][other], Work.re[partner][other], Work.im[partner][other], wr,
                        wi);
            else
              Butterfly(Work.re[other][own], Work.im[other][own], Work.re[other][partner], Work.im[other][partner], wr,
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
    // The amplitude exponent, so frequency (k, l) gets (k l)^-(H + 1/2).
    const double e = h + 0.5;

    const std::int32_t warmUp = numlib::RuntimeRandomBelow(999);
    for (std::int32_t i = 0; i < warmUp; ++i) (void)numlib::RuntimeRandomReal();

    FillTables();
    for (int r = 0; r <= kSize; ++r)
      for (int c = 0; c <= kSize; ++c) Work.re[r][c] = Work.im[r][c] = 0;
    // Row r and column c hold frequencies k = r - 1 and l = c - 1 in 1..n. Row 1 and column 1
    // (frequency 0) stay zero. With n = 63 the last index used is 64.
    for (int r = 2; r <= n + 1; ++r) {
      for (int c = 2; c <= n + 1; ++c) {
        // exp(-e log(k l)) is (k l)^-e; for example r = 3, c = 2 gives 2^-e.
        const extended amplitude =
            std::exp(-static_cast<extended>(e) * std::log(static_cast<extended>((r - 1) * (c - 1))));
        const double g1 = NormalDeviate();
        Work.re[r][c] = static_cast<double>(g1 * amplitude);
        const double g2 = NormalDeviate();
        Work.im[r][c] = static_cast<double>(g2 * amplitude);
      }
    }
    InverseFft64x64();

    double largest = 0;
    for (int i = 1; i <= kSize; ++i)
      for (int j = 1; j <= kSize; ++j)
        if (std::fabs(Work.re[i][j]) > largest) largest = std::fabs(Work.re[i][j]);
    for (int i = 1; i <= kSize; ++i)
      for (int j = 1; j <= kSize; ++j) Work.z[i][j] = static_cast<double>(20.0L * Work.re[i][j] / largest);
    // Row 0 copies row 64, then column 0 copies column 64, so z[0][0] ends up equal to z[64][64].
    for (int j = 0; j <= kSize; ++j) Work.z[0][j] = Work.z[kSize][j];
    for (int i = 0; i <= kSize; ++i) Work.z[i][0] = Work.z[i][kSize];

    // Both start values lie outside the scaled range [-20, 20], so the first cell replaces them.
    double zmin = 10000, zmax = -10000;
    for (int i = 0; i <= kSize; ++i)
      for (int j = 0; j <= kSize; ++j) {
        if (Work.z[i][j] < zmin) zmin = Work.z[i][j];
        if (Work.z[i][j] > zmax) zmax = Work.z[i][j];
      }
    HostArray surface = HostArray::Doubles(kSize, kSize);
    for (int i = 0; i <= kSize; ++i)
      for (int j = 0; j <= kSize; ++j) {
        // The border cells copy interior cells, so including them leaves zmin and zmax unchanged.
        Work.z[i][j] =
            static_cast<double>((static_cast<extended>(Work.z[i][j]) - zmin) / (static_cast<extended>(zmax) - zmin));
        // Only rows and columns 1..64 go into the result; the normalized border is left in Work.
        if (i >= 1 && j >= 1) surface.SetDouble(i, j, Work.z[i][j]);
      }
    result = HostValue::Array(std::move(surface));
  });
}

}  // namespace quorbit
