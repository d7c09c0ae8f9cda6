/*
 * Checks the power-of-two Fourier transform and its helpers against hand-worked sums, numpy output
 * and the direct single-term sum DFTTerm. Vectors here are indexed from 0, and Vector(m) holds m +
 * 1 elements, so Vector(n - 1) holds n samples. ForwardFFT uses the positive exponent
 * e^{+2πijk/n}, and InverseFFT undoes it, so a forward pass followed by an inverse pass returns
 * the input. Both accept powers of two from 2 to 524288, but not 1 or 1048576.
 */
#include "numlib/fourier.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <stdexcept>
#include <string>

#include "numlib_testing.h"

namespace numlib {
namespace {

using testing::AbsNear;
using testing::Vec0;

TEST(Fourier, FourPointsWithPositiveExponent) {
  const Vector re = Vec0({1, 2, 3, 4});
  // Vector(3) holds four zeros, the imaginary parts of the four samples.
  const Vector im(3);
  Vector outRe(3), outIm(3);
  ForwardFFT(4, re, im, outRe, outIm);
  // With the positive exponent, term 1 is 1 + 2i - 3 - 4i = -2 - 2i; a negative exponent would
  // flip the signs of the imaginary parts.
  const extended wantRe[] = {10, -2, -2, -2};
  const extended wantIm[] = {0, -2, 0, 2};
  for (int k = 0; k < 4; ++k) {
    EXPECT_TRUE(AbsNear(outRe[k], wantRe[k], 1e-18L)) << k;
    EXPECT_TRUE(AbsNear(outIm[k], wantIm[k], 1e-18L)) << k;
  }
  EXPECT_EQ(re, Vec0({1, 2, 3, 4}));  // input untouched
}

TEST(Fourier, AgreesWithNumpyOnEightComplexPoints) {
  // /usr/bin/python3 -c "import numpy as np; x=np.array([0.5,-1.25,2,3.75,-0.5,1,0,-2])
  //   +1j*np.array([1,0,-0.5,2.25,-3,0.75,1.5,-1]); print(np.fft.ifft(x)*8)"
  // (numpy's inverse transform times N has the forward sign convention used here).
  const Vector re = Vec0({0.5, -1.25, 2, 3.75, -0.5, 1, 0, -2});
  const Vector im = Vec0({1, 0, -0.5, 2.25, -3, 0.75, 1.5, -1});
  const extended want[8][2] = {
      {3.5, 1},  {-4.4246212024587486, 5.6464466094067252}, {-1.5, -5}, {2.8890872965260113, 7.3033008588991066},
      {0.5, -3}, {10.424621202458749, 6.3535533905932748},  {-2.5, -1}, {-4.8890872965260108, -3.3033008588991066}};
  Vector outRe(7), outIm(7);
  ForwardFFT(8, re, im, outRe, outIm);
  for (int k = 0; k < 8; ++k) {
    EXPECT_TRUE(AbsNear(outRe[k], want[k][0], 1e-14L)) << k;
    EXPECT_TRUE(AbsNear(outIm[k], want[k][1], 1e-14L)) << k;
    extended dr = 0, di = 0;
    // The direct sum for one term must match the transform's term to within 1e-17, tying the
    // butterfly result to the definition.
    DFTTerm(8, k, re, im, dr, di);
    EXPECT_TRUE(AbsNear(dr, outRe[k], 1e-17L)) << k;
    EXPECT_TRUE(AbsNear(di, outIm[k], 1e-17L)) << k;
  }
}

TEST(Fourier, TwoPointsAndImpulse) {
  Vector outRe(1), outIm(1);
  ForwardFFT(2, Vec0({3, 5}), Vec0({1, -1}), outRe, outIm);
  EXPECT_EQ(outRe, Vec0({8, -2}));
  EXPECT_EQ(outIm, Vec0({0, 2}));

  const int n = 64;
  Vector re(n - 1), im(n - 1), fr(n - 1), fi(n - 1);
  // A unit impulse at sample 1 transforms to e^{+2πik/n}, so each term's cosine and sine confirm
  // the sign of the exponent.
  re[1] = 1;
  ForwardFFT(n, re, im, fr, fi);
  for (int k = 0; k < n; ++k) {
    EXPECT_TRUE(AbsNear(fr[k], std::cos(2 * 3.141592653589793238L * k / n), 1e-17L)) << k;
    EXPECT_TRUE(AbsNear(fi[k], std::sin(2 * 3.141592653589793238L * k / n), 1e-17L)) << k;
  }
}

TEST(Fourier, RoundTripsAndRunsInPlace) {
  std::mt19937 gen(7);
  std::uniform_real_distribution<double> u(-1, 1);
  for (int n : {2, 16, 1024}) {
    Vector re(n - 1), im(n - 1);
    for (int i = 0; i < n; ++i) {
      re[i] = u(gen);
      im[i] = u(gen);
    }
    Vector fr(n - 1), fi(n - 1), br(n - 1), bi(n - 1);
    ForwardFFT(n, re, im, fr, fi);
    // The inverse applies the 1/n scaling itself, since its output is compared with the input
    // directly.
    InverseFFT(n, fr, fi, br, bi);
    for (int i = 0; i < n; ++i) {
      ASSERT_TRUE(AbsNear(br[i], re[i], 1e-17L)) << n << " " << i;
      ASSERT_TRUE(AbsNear(bi[i], im[i], 1e-17L)) << n << " " << i;
    }
    // The same transform with the output vectors as inputs.
    Vector pr = re, pi = im;
    // Here the input and output vectors are the same objects; the result must equal the transform
    // with separate outputs bit for bit.
    ForwardFFT(n, pr, pi, pr, pi);
    EXPECT_EQ(pr, fr);
    EXPECT_EQ(pi, fi);
  }
}

TEST(Fourier, RefusesLengthsThatAreNotAcceptedPowersOfTwo) {
  EXPECT_FALSE(IsPowerOfTwo(1));
  EXPECT_FALSE(IsPowerOfTwo(0));
  EXPECT_FALSE(IsPowerOfTwo(-4));
  EXPECT_FALSE(IsPowerOfTwo(12));
  EXPECT_TRUE(IsPowerOfTwo(2));
  EXPECT_TRUE(IsPowerOfTwo(524288));
  // 2^20 is refused although it is a power of two, because the accepted range ends at 524288.
  EXPECT_FALSE(IsPowerOfTwo(1048576));
  EXPECT_EQ(NumberOfBitsNeeded(1024), 10);
  EXPECT_EQ(NumberOfBitsNeeded(0), 0);
  EXPECT_EQ(ReverseBits(0b0011, 4), 0b1100U);
  // Reversing the lowest 3 bits of 110 gives 011, that is 3.
  EXPECT_EQ(ReverseBits(6, 3), 3U);

  Vector v(11), out(11);
  for (int n : {1, 0, 12, 1048576}) {
    try {
      ForwardFFT(n, v, v, out, out);
      ADD_FAILURE() << n << " accepted";
    } catch (const FourierLengthError& e) {
      EXPECT_EQ(std::string(e.what()), "Error in procedure Fourier:  NumSamples=" + std::to_string(n) +
                                           " is not a positive integer power of 2.");
    }
  }
  // The refused lengths throw before any output element is written, so out keeps its zeros.
  EXPECT_EQ(out, Vector(11));  // nothing written
  EXPECT_THROW(InverseFFT(3, v, v, out, out), FourierLengthError);
  // Vectors shorter than the length are the caller's mistake.
  EXPECT_THROW(ForwardFFT(16, v, v, out, out), std::out_of_range);
}

TEST(Fourier, LargestAcceptedLengthTransforms) {
  const int n = 524288;
  Vector re(n - 1), im(n - 1), fr(n - 1), fi(n - 1);
  re[0] = 1;
  ForwardFFT(n, re, im, fr, fi);
  // An impulse at sample 0 transforms to 1 in every term, checked here at the last index.
  EXPECT_EQ(fr[n - 1], 1);
  EXPECT_EQ(fi[12345], 0);
}

TEST(Fourier, DirectTermOfAnyLength) {
  // /usr/bin/python3 -c "import numpy as np; x=np.array([1,2,3,4,5])+1j*np.array([0,1,0,-1,0]);
  //   print(np.fft.ifft(x)[2]*5)"  -> (-2.1367287359973197-1.930333229332161j)
  extended r = 0, i = 0;
  DFTTerm(5, 2, Vec0({1, 2, 3, 4, 5}), Vec0({0, 1, 0, -1, 0}), r, i);
  EXPECT_TRUE(AbsNear(r, -2.1367287359973197L, 1e-15L));
  EXPECT_TRUE(AbsNear(i, -1.930333229332161L, 1e-15L));
  // Length 0 has no terms to add, so both parts of the sum stay 0.
  DFTTerm(0, 0, Vector(), Vector(), r, i);
  EXPECT_EQ(r, 0);
  EXPECT_EQ(i, 0);
}

}  // namespace
}  // namespace numlib
