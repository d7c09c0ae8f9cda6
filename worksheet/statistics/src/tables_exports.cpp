// Two-by-two tables, the beta quantile for integer arguments,
// Fourier transforms, the gamma law and the Shapiro-Wilk test. None of these
// exports has a handler: a failure passes to the host's call.
#include <cmath>
#include <limits>
#include <string>

#include "host_blocks.h"
#include "numlib/fisher_exact.h"
#include "numlib/fourier.h"
#include "numlib/shapiro_wilk.h"
#include "numlib/special_functions.h"
#include "quorbit/statistics_exports.h"

namespace quorbit {

namespace {

// The series read from index 0; nothing when it does not convert. A series of
// the wrong shape gives the number 999997.
bool ReadFourierSeries(HostValue& result, const HostValue& series, bool pad, Vector& re, Vector& im, std::int32_t& n) {
  Matrix m;
  std::int32_t rows = 0;
  std::int32_t cols = 0;
  if (!RangeToMatrix0(series, m, rows, cols)) return false;
  if (!numlib::PrepareSeries(m, rows, cols, pad, re, im, n)) {
    result = HostValue::Integer(kDllNumError);
    return false;
  }
  return true;
}

// Rows 0..rows-1 and columns 0..1 of doubles.
HostValue FourierArray(std::int32_t rows) { return HostValue::Array(HostArray(kVarDouble, {{0, rows - 1}, {0, 1}})); }

// The labelled result of a relative risk or an odds ratio.
HostValue RatioTable(const char* const labels[4], const double values[4]) {
  HostArray a = HostArray::HostValues(4, 2);
  for (std::int32_t i = 0; i < 4; ++i) {
    a.Set(i + 1, 1, HostValue::Text(labels[i]));
    a.Set(i + 1, 2, HostValue::Double(values[i]));
  }
  return HostValue::Array(std::move(a));
}

// The four counts of a 2 x 2 table (first row a, b; second row c, d).
enum class TableRead { NotConverted, WrongShape, Ok };
TableRead ReadTable(const HostValue& table, double& a, double& b, double& c, double& d) {
  Matrix m;
  std::int32_t rows = 0;
  std::int32_t cols = 0;
  if (!RangeToMatrix(table, m, rows, cols)) return TableRead::NotConverted;
  if (rows != 2 || cols != 2) return TableRead::WrongShape;
  a = static_cast<double>(m[1][1]);
  b = static_cast<double>(m[1][2]);
  c = static_cast<double>(m[2][1]);
  d = static_cast<double>(m[2][2]);
  return TableRead::Ok;
}

HostValue DimensionError(std::int32_t rows, std::int32_t cols) {
  HostArray a = HostArray::HostValues(rows, cols);
  a.Set(1, 1, HostValue::Text("Dimension error"));
  return HostValue::Array(std::move(a));
}

// A ratio with its standard error on the log scale and its limits at Alpha.
void RatioResult(HostValue& result, const HostValue& table, double alpha, bool oddsRatio) {
  double a = 0, b = 0, c = 0, d = 0;
  switch (ReadTable(table, a, b, c, d)) {
    case TableRead::NotConverted: return;
    case TableRead::WrongShape: result = DimensionError(4, 2); return;
    case TableRead::Ok: break;
  }
  // Alpha is the share outside the limits: a level outside (0, 1) has none.
  // A negative count is no count: its ratio could still come out plausible
  // (an odds ratio of the counts -1, -1, 1, 1 is 1, limits 1 and 1).
  if (!(std::isfinite(alpha) && alpha > 0 && alpha < 1) || a < 0 || b < 0 || c < 0 || d < 0) {
    result = HostValue::Integer(kDllNumError);
    return;
  }
  double ratio = 0;
  double se = 0;
  if (oddsRatio) {
    ratio = (a / b) / (c / d);
    se = std::sqrt(1 / a + 1 / b + 1 / c + 1 / d);
  } else {
    ratio = (a / (a + b)) / (c / (c + d));
    se = std::sqrt(b / a / (a + b) + d / c / (c + d));
  }
  const double z = std::fabs(static_cast<double>(numlib::InverseNormal(alpha / 2)));
  const double values[4] = {ratio, se, std::exp(std::log(ratio) - z * se), std::exp(std::log(ratio) + z * se)};
  static const char* const kRrLabels[4] = {"RR", "SE log RR", "LCL(rr)", "UCL(rr)"};
  static const char* const kOrLabels[4] = {"OR", "SE log OR", "LCL(or)", "UCL(or)"};
  result = RatioTable(oddsRatio ? kOrLabels : kRrLabels, values);
}

}  // namespace

// ---- exports -------------------------------------------------------------------------

QUORBIT_EXPORT void dExact(HostValue& result, const HostValue& table) {
  Unhandled([&] {
    double a = 0, b = 0, c = 0, d = 0;
    switch (ReadTable(table, a, b, c, d)) {
      case TableRead::NotConverted: return;
      case TableRead::WrongShape: result = DimensionError(4, 3); return;
      case TableRead::Ok: break;
    }
    // The test counts tables: a count that is not whole is none.
    for (const double count : {a, b, c, d}) {
      if (count != std::trunc(count)) {
        result = HostValue::Integer(kDllNumError);
        return;
      }
    }
    const numlib::FisherResult f = numlib::FisherExact2x2(a, b, c, d);
    struct Row {
      double value;
      const char* name;
      const char* caption;
    };
    const Row rows[4] = {{f.twoTail, "p2", "Fisher 2- tailed probability"},
                         {f.oneTail, "p1", "Fisher 1- tailed probability"},
                         {f.point, "p0", "Fisher point probability"},
                         {f.midP, "p4", "Fisher mid-point 1-tail ( 2-tail = 2*p4 )"}};
    HostArray out = HostArray::HostValues(4, 3);
    for (std::int32_t i = 0; i < 4; ++i) {
      out.Set(i + 1, 1, HostValue::Double(rows[i].value));
      out.Set(i + 1, 2, HostValue::Text(rows[i].name));
      out.Set(i + 1, 3, HostValue::Text(rows[i].caption));
    }
    result = HostValue::Array(std::move(out));
  });
}

QUORBIT_EXPORT void dRR(HostValue& result, const HostValue& table, double alpha) {
  Unhandled([&] { RatioResult(result, table, alpha, false); });
}

QUORBIT_EXPORT void dOR(HostValue& result, const HostValue& table, double alpha) {
  Unhandled([&] { RatioResult(result, table, alpha, true); });
}

// A probability outside [0, 1], or a shape below 1, has no quantile: NaN.
QUORBIT_EXPORT double dBetaInv(std::int32_t a, std::int32_t b, double p) {
  return Unhandled([&] {
    // b < a is the mirror image 1 - x(b, a, 1 - p): InverseIncompleteBeta
    // takes each half of the law from its own tail.
    numlib::MathStatus status = numlib::MathStatus::Ok;
    const extended x = numlib::InverseIncompleteBeta(a, b, p, &status);
    return status == numlib::MathStatus::Ok ? static_cast<double>(x) : std::numeric_limits<double>::quiet_NaN();
  });
}

QUORBIT_EXPORT void dFFT(HostValue& result, const HostValue& series, std::int32_t inverse) {
  Unhandled([&] {
    Vector re, im;
    std::int32_t n = 0;
    if (!ReadFourierSeries(result, series, true, re, im, n)) return;
    Vector outRe(n - 1), outIm(n - 1);
    if (inverse != 0) {
      numlib::InverseFFT(n, re, im, outRe, outIm);
    } else {
      numlib::ForwardFFT(n, re, im, outRe, outIm);
    }
    HostValue out = FourierArray(n);
    WriteVectorBlock0(outRe, out, n, 1, 0, 0);
    WriteVectorBlock0(outIm, out, n, 1, 0, 1);
    result = std::move(out);
  });
}

QUORBIT_EXPORT void DFT(HostValue& result, const HostValue& series, std::int32_t k) {
  Unhandled([&] {
    Vector re, im;
    std::int32_t n = 0;
    if (!ReadFourierSeries(result, series, false, re, im, n)) return;
    HostValue out = FourierArray(k == 0 ? n : 1);
    HostArray& a = out.AsArray();
    const auto term = [&](std::int32_t row, std::int32_t frequency) {
      extended tr = 0, ti = 0;
      numlib::DFTTerm(n, frequency, re, im, tr, ti);
      a.SetDouble(row, 0, static_cast<double>(tr));
      a.SetDouble(row, 1, static_cast<double>(ti));
    };
    if (k == 0) {
      for (std::int32_t i = 0; i < n; ++i) term(i, i);
    } else if (k < n) {
      term(0, k);
    }
    result = std::move(out);
  });
}

namespace {

// A gamma law needs a positive shape and rate; below its support (x < 0) the
// density and the distribution function are 0.
bool IsGammaLaw(double a, double b, double x) { return a > 0 && b > 0 && !std::isnan(x); }

}  // namespace

QUORBIT_EXPORT double DGammaTP(double a, double b, double x) {
  return Unhandled([&] {
    if (!IsGammaLaw(a, b, x)) return std::numeric_limits<double>::quiet_NaN();
    return static_cast<double>(numlib::GammaDensity(a, b, x));
  });
}

QUORBIT_EXPORT double FGammaTP(double a, double b, double x) {
  return Unhandled([&] {
    if (!IsGammaLaw(a, b, x)) return std::numeric_limits<double>::quiet_NaN();
    return static_cast<double>(numlib::GammaCdf(a, b, x));
  });
}

// Data that do not convert (a cell that is no number: a text, NaN, an
// infinity) leave the result as passed, which the frame answers with 999996;
// a single row gives the 3 x 2 array without values.
QUORBIT_EXPORT void shapiro(HostValue& result, const HostValue& data) {
  Unhandled([&] {
    HostArray out = HostArray::HostValues(3, 2);
    Vector x;
    std::int32_t rows = 0;
    std::int32_t cols = 0;
    if (!RangeToVector(data, x, rows, cols)) return;
    if (rows >= 2) {
      double w = 0;
      double pw = 1;
      const numlib::ShapiroWilkStatus status = numlib::ShapiroWilk(x, w, pw);
      std::string message;
      numlib::ShapiroWilkMessage(status, message);
      out.Set(1, 1, HostValue::Double(w));
      out.Set(1, 2, HostValue::Text("W"));
      out.Set(2, 1, HostValue::Double(pw));
      out.Set(2, 2, HostValue::Text("PW"));
      out.Set(3, 1, HostValue::Text(std::move(message)));
      out.Set(3, 2, HostValue::Text("Error flag"));
    }
    result = HostValue::Array(std::move(out));
  });
}

}  // namespace quorbit
