// The statistics family of the library's exports: descriptive statistics of
// a range, covariance and correlation matrices, sums of powers, the
// autocorrelations of a series, absolute differences, linear and cubic-spline
// interpolation (numlib/interpolation.h); two-by-two tables (Fisher's exact
// test, relative risk, odds ratio), the beta quantile for integer arguments,
// fast and direct Fourier transforms (numlib/fourier.h: at most 524,288
// points after padding to a power of two), the gamma law and the
// Shapiro-Wilk test.
//
// Error convention: each export follows its own preset and handler (see the
// source).
#pragma once

#include <cstdint>

#include "quorbit/host_conversions.h"

namespace quorbit {

// ---- exports: descriptive statistics, series, interpolation ---------------------------

QUORBIT_EXPORT double dMean(const HostValue& data);
QUORBIT_EXPORT double dVariance(const HostValue& data);
QUORBIT_EXPORT double dVarianceP(const HostValue& data);
QUORBIT_EXPORT void dVC(HostValue& result, const HostValue& data);
QUORBIT_EXPORT void dCM(HostValue& result, const HostValue& data);
QUORBIT_EXPORT std::int32_t dSumSeq(std::int32_t n, std::int32_t p);
QUORBIT_EXPORT void dACF(HostValue& result, const HostValue& series, std::int32_t partial);
QUORBIT_EXPORT void Difference(HostValue& result, const HostValue& series);
QUORBIT_EXPORT void Interpolate(HostValue& result, const HostValue& xNew, const HostValue& x, const HostValue& y);
QUORBIT_EXPORT void Spline(HostValue& result, const HostValue& xNew, const HostValue& x, const HostValue& y);

// ---- exports: two-by-two tables, Fourier, gamma, normality ---------------------------

QUORBIT_EXPORT void dExact(HostValue& result, const HostValue& table);
QUORBIT_EXPORT void dRR(HostValue& result, const HostValue& table, double alpha);
QUORBIT_EXPORT void dOR(HostValue& result, const HostValue& table, double alpha);
QUORBIT_EXPORT double dBetaInv(std::int32_t a, std::int32_t b, double p);
QUORBIT_EXPORT void dFFT(HostValue& result, const HostValue& series, std::int32_t inverse);
QUORBIT_EXPORT void DFT(HostValue& result, const HostValue& series, std::int32_t k);
QUORBIT_EXPORT double DGammaTP(double a, double b, double x);
QUORBIT_EXPORT double FGammaTP(double a, double b, double x);
QUORBIT_EXPORT void shapiro(HostValue& result, const HostValue& data);

}  // namespace quorbit
