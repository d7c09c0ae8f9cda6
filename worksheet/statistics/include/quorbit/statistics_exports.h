// The statistics family of the library's exports: descriptive statistics of
// a range, covariance and correlation matrices, sums of powers, the
// autocorrelations of a series, absolute differences, linear and cubic-spline
// interpolation (numlib/interpolation.h); two-by-two tables (Fisher's exact test, relative risk, odds
// ratio), the beta quantile for integer arguments, fast and direct
// Fourier transforms, the gamma law and the Shapiro-Wilk test. Also the small
// routines that write vectors and matrices into host arrays at a given place,
// and the cubic spline that the integration exports evaluate.
//
// Error convention: each export follows its own preset and handler (see the
// source); the routines below throw (HostError for a cell outside the array,
// std::out_of_range for a slice outside a vector) and leave the decision to
// the calling export.
#pragma once

#include <cstdint>

#include "quorbit/host_conversions.h"

namespace quorbit {

// ---- writing into host arrays (positions are the array's own indices) ----------

// Cell (firstRow + i - 1, firstCol + j - 1) := m[i][j], i = 1..rows, j = 1..cols,
// when the array reaches the block's last row and column; otherwise nothing.
void WriteMatrixBlock(const Matrix& m, HostValue& array, std::int32_t rows, std::int32_t cols, std::int32_t firstRow,
                      std::int32_t firstCol);
// cols >= rows: v[1..cols] along row firstRow from column firstCol; otherwise
// v[1..rows] down column firstCol from row firstRow.
void WriteVectorBlock(const Vector& v, HostValue& array, std::int32_t rows, std::int32_t cols, std::int32_t firstRow,
                      std::int32_t firstCol);
// cols < rows: v[0..rows-1] into cells (0..rows-1, col); otherwise
// v[0..cols-1] into cells (row, 0..cols-1).
void WriteVectorBlock0(const Vector& v, HostValue& array, std::int32_t rows, std::int32_t cols, std::int32_t row,
                       std::int32_t col);

// ---- Fourier series ----------------------------------------------------------------------

// 2 below 3 points, else the smallest power of two >= points.
std::int64_t NextPowerOfTwo(std::int64_t points);
// A series m[0..rows-1][0..cols-1] that is a column of at least 3 rows with 1
// or 2 columns, or a row of at least 3 columns with 1 or 2 rows: its first
// column (row) as the real parts, its second as the imaginary parts (0 when
// absent), into re[0..n] and im[0..n], zero beyond the points; n is the
// number of points or, with pad, NextPowerOfTwo of it. False for any other shape.
bool PrepareSeries(const Matrix& m, std::int32_t rows, std::int32_t cols, bool pad, Vector& re, Vector& im,
                   std::int32_t& n);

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
