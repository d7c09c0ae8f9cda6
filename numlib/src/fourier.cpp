/*
 * Computes discrete Fourier transforms: an iterative radix-2 FFT for power-of-two lengths, and a
 * single DFT term for any length. PrepareSeries turns a matrix with one or two rows or columns
 * into real and imaginary vectors, optionally sized up to a power of two. FourierCore checks the
 * length, copies the input in bit-reversed order, then runs butterflies over doubling block sizes.
 * ForwardFFT and InverseFFT differ only in the sign of the angle and the final division by n. The
 * global MaxFftPower limits the lengths IsPowerOfTwo accepts, so it must be set before larger
 * transforms run.
 */
#include "numlib/fourier.h"

#include <cmath>
#include <limits>
#include <string>

namespace numlib {

// UsablePower clamps this to 0..62. With 20, IsPowerOfTwo accepts 2 up to 2^19, so a length of
// 2^20 is rejected.
std::int32_t MaxFftPower = 20;

namespace {

constexpr extended kTwoPi = 6.283185307179586477L;

// Shifts beyond bit 62 would leave the 64-bit range.
std::int32_t UsablePower() { return MaxFftPower < 0 ? 0 : (MaxFftPower > 62 ? 62 : MaxFftPower); }

std::string LengthText(std::int64_t numSamples) {
  return "Error in procedure Fourier:  NumSamples=" + std::to_string(numSamples) +
         " is not a positive integer power of 2.";
}

}  // namespace

FourierLengthError::FourierLengthError(std::int64_t numSamples) : std::invalid_argument(LengthText(numSamples)) {}

std::int64_t NextPowerOfTwo(std::int64_t points) {
  // Starting at 2 makes 0, 1 and 2 all give 2; 5 gives 8.
  std::int64_t n = 2;
  while (n < points) n *= 2;
  return n;
}

bool PrepareSeries(const Matrix& m, std::int32_t rows, std::int32_t cols, bool pad, Vector& re, Vector& im,
                   std::int32_t& n) {
  // A 2x2 matrix fits neither layout, since each needs at least 3 points along its length; a
  // second column or row holds the imaginary parts.
  const bool column = rows >= 3 && (cols == 1 || cols == 2);
  const bool row = cols >= 3 && (rows == 1 || rows == 2);
  if (!column && !row) return false;
  const std::int32_t points = column ? rows : cols;
  const std::int64_t size = pad ? NextPowerOfTwo(points) : points;
  // n is 32-bit, so a padded size beyond that range is refused rather than truncated.
  if (size > std::numeric_limits<std::int32_t>::max()) return false;
  n = static_cast<std::int32_t>(size);
  AllocVector(re, n);
  AllocVector(im, n);
  const bool imaginary = column ? cols == 2 : rows == 2;
  // Only the first `points` entries are written; padding entries, and im when there is no
  // imaginary part, keep whatever AllocVector left.
  for (std::int32_t i = 0; i < points; ++i) {
    re[i] = column ? m[i][0] : m[0][i];
    if (imaginary) im[i] = column ? m[i][1] : m[1][i];
  }
  return true;
}

bool IsPowerOfTwo(std::int64_t x) {
  if (x < 2) return false;
  const std::int32_t top = UsablePower();
  for (std::int32_t i = 1; i < top; ++i)
    if (x == (std::int64_t{1} << i)) return true;
  return false;
}

std::int32_t NumberOfBitsNeeded(std::int64_t x) {
  const std::int32_t top = UsablePower();
  // Returns the index of the lowest set bit, which for a power of two is its exponent: 8 gives 3;
  // no set bit up to the limit gives 0.
  for (std::int32_t i = 0; i <= top; ++i)
    if ((x & (std::int64_t{1} << i)) != 0) return i;
  return 0;
}

std::uint32_t ReverseBits(std::uint32_t index, std::int32_t numBits) {
  // Reverses the low numBits bits and drops the rest: 6 (110) with 3 bits gives 3 (011).
  std::uint32_t rev = 0;
  for (std::int32_t i = 0; i < numBits; ++i) {
    rev = (rev << 1) | (index & 1U);
    index >>= 1;
  }
  return rev;
}

namespace {

// out[ReverseBits(i)] := in[i]; when out is in, the pairs are exchanged once.
void BitReversedCopy(const Vector& in, Vector& out, std::int32_t n, std::int32_t bits) {
  const bool same = &in == &out;
  for (std::int32_t i = 0; i < n; ++i) {
    const auto j = static_cast<std::int32_t>(ReverseBits(static_cast<std::uint32_t>(i), bits));
    if (!same) {
      out[j] = in[i];
    } else if (j > i) {
      SwapReals(out[i], out[j]);
    }
  }
}

}  // namespace

void FourierCore(std::int32_t n, const Vector& inRe, const Vector& inIm, extended angle, Vector& outRe, Vector& outIm) {
  if (!IsPowerOfTwo(n)) throw FourierLengthError(n);
  RequireSlice("FourierCore", inRe, 0, n - 1);
  RequireSlice("FourierCore", inIm, 0, n - 1);
  RequireSlice("FourierCore", outRe, 0, n - 1);
  RequireSlice("FourierCore", outIm, 0, n - 1);

  const std::int32_t bits = NumberOfBitsNeeded(n);
  // Bit-reversed order lets the butterflies below work in place; with n = 8, input 1 lands at 4.
  BitReversedCopy(inRe, outRe, n, bits);
  BitReversedCopy(inIm, outIm, n, bits);

  extended* re = outRe.data();
  extended* im = outIm.data();
  std::int32_t blockEnd = 1;
  for (std::int32_t blockSize = 2; blockSize <= n; blockSize <<= 1) {
    // alpha = 1 - cos(delta) and beta = sin(delta), so each recurrence step rotates w by delta
    // without calling sin or cos per butterfly.
    const extended delta = angle / blockSize;
    const extended sm = std::sin(delta / 2);
    const extended alpha = 2 * sm * sm;
    const extended beta = std::sin(delta);
    for (std::int32_t i = 0; i < n; i += blockSize) {
      extended wr = 1.0L;
      extended wi = 0.0L;
      // blockEnd is half the block, so each butterfly pairs j with the entry blockEnd above it.
      for (std::int32_t m = 0; m < blockEnd; ++m) {
        const std::int32_t j = i + m;
        const std::int32_t k = j + blockEnd;
        const extended tr = re[k] * wr - im[k] * wi;
        const extended ti = re[k] * wi + im[k] * wr;
        re[k] = re[j] - tr;
        im[k] = im[j] - ti;
        re[j] += tr;
        im[j] += ti;
        // Twiddle recurrence, both parts from the old values.
        const extended wiOld = wi;
        wi -= wi * alpha - wr * beta;
        wr -= wiOld * beta + wr * alpha;
      }
    }
    blockEnd = blockSize;
  }
}

void ForwardFFT(std::int32_t n, const Vector& inRe, const Vector& inIm, Vector& outRe, Vector& outIm) {
  FourierCore(n, inRe, inIm, kTwoPi, outRe, outIm);
}

void InverseFFT(std::int32_t n, const Vector& inRe, const Vector& inIm, Vector& outRe, Vector& outIm) {
  FourierCore(n, inRe, inIm, -kTwoPi, outRe, outIm);
  // Dividing by n after the negative-angle pass makes ForwardFFT followed by InverseFFT return the
  // input.
  const extended denom = n;
  for (std::int32_t i = 0; i < n; ++i) {
    outRe[i] /= denom;
    outIm[i] /= denom;
  }
}

void DFTTerm(std::int32_t n, std::int32_t k, const Vector& inRe, const Vector& inIm, extended& outRe, extended& outIm) {
  outRe = 0.0L;
  outIm = 0.0L;
  // Zero or negative n leaves both results at zero without checking the vectors.
  if (n <= 0) return;
  RequireSlice("DFTTerm", inRe, 0, n - 1);
  RequireSlice("DFTTerm", inIm, 0, n - 1);
  const extended theta = kTwoPi * k / n;
  const extended twoCos = 2 * std::cos(theta);
  // Values at -2 theta and -theta start the three-term recurrence.
  extended c2 = std::cos(2 * theta);
  extended s2 = -std::sin(2 * theta);
  extended c1 = twoCos / 2;
  extended s1 = -std::sin(theta);
  extended re = 0.0L;
  extended im = 0.0L;
  // The first pass gives c0 = 1 and s0 = 0, so input i is rotated by i theta; with n = 4 and k =
  // 1, input 1 turns by pi/2.
  for (std::int32_t i = 0; i < n; ++i) {
    const extended c0 = twoCos * c1 - c2;
    const extended s0 = twoCos * s1 - s2;
    c2 = c1;
    c1 = c0;
    s2 = s1;
    s1 = s0;
    re += inRe[i] * c0 - inIm[i] * s0;
    im += inIm[i] * c0 + inRe[i] * s0;
  }
  outRe = re;
  outIm = im;
}

}  // namespace numlib
