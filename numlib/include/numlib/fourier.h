#pragma once
// Fourier transforms of complex series held as two vectors (real and
// imaginary parts) indexed 0..N-1: the radix-2 fast transform in both
// directions and one term of the direct transform for any length.
//
// Sign convention: X[k] = sum over n of x[n] e^(+2 pi i k n / N) forward; the
// inverse uses the opposite sign and divides by N.
//
// Error convention: a length the fast transform cannot take is refused with
// FourierLengthError (its text names the length) before anything is written;
// output vectors shorter than N elements throw std::out_of_range. The inputs
// are never changed; an output may be the same vector as its input.
#include <cstdint>
#include <stdexcept>

#include "numlib/matrices.h"

namespace numlib {

// The fast transform takes the lengths 2^1 .. 2^(MaxFftPower - 1); 20 at start.
extern std::int32_t MaxFftPower;

// "Error in procedure Fourier:  NumSamples=<N> is not a positive integer power of 2."
class FourierLengthError : public std::invalid_argument {
 public:
  explicit FourierLengthError(std::int64_t numSamples);
};

// True for x = 2, 4, ..., 2^(MaxFftPower - 1); false otherwise, 1 included.
[[nodiscard]] bool IsPowerOfTwo(std::int64_t x);
// The index of the lowest set bit of x among bits 0..MaxFftPower; 0 when none.
[[nodiscard]] std::int32_t NumberOfBitsNeeded(std::int64_t x);
// index with its lowest numBits bits in reverse order.
[[nodiscard]] std::uint32_t ReverseBits(std::uint32_t index, std::int32_t numBits);

// The length of a series padded for the fast transform: 2 below 3 points,
// else the smallest power of two >= points.
[[nodiscard]] std::int64_t NextPowerOfTwo(std::int64_t points);
// A series m[0..rows-1][0..cols-1] that is a column of at least 3 rows with 1
// or 2 columns, or a row of at least 3 columns with 1 or 2 rows: its first
// column (row) as the real parts, its second as the imaginary parts (0 when
// absent), into re[0..n] and im[0..n], zero beyond the points; n is the
// number of points or, with pad, NextPowerOfTwo of it. False for any other
// shape (and for a padded length beyond 32 bits).
[[nodiscard]] bool PrepareSeries(const Matrix& m, std::int32_t rows, std::int32_t cols, bool pad, Vector& re,
                                 Vector& im, std::int32_t& n);

// The radix-2 transform with twiddle angle angle (2 pi forward, -2 pi inverse).
void FourierCore(std::int32_t n, const Vector& inRe, const Vector& inIm, extended angle, Vector& outRe, Vector& outIm);
// out := the forward transform of inRe + i inIm.
void ForwardFFT(std::int32_t n, const Vector& inRe, const Vector& inIm, Vector& outRe, Vector& outIm);
// out := the inverse transform, each element divided by n.
void InverseFFT(std::int32_t n, const Vector& inRe, const Vector& inIm, Vector& outRe, Vector& outIm);
// The single term k of the forward direct transform, by a cosine/sine
// recurrence (four trigonometric evaluations in all). Checks nothing but the
// input lengths; n <= 0 gives 0.
void DFTTerm(std::int32_t n, std::int32_t k, const Vector& inRe, const Vector& inIm, extended& outRe, extended& outIm);

}  // namespace numlib
