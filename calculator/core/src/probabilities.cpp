#include "calc/probabilities.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "calc/errors.h"
#include "platform/log_factorial.h"

namespace calc {
namespace {

using Table = std::array<extended, kLogFactorialSize + 1>;

const Table& LogFactorialTable() {
  static const Table kTable = [] {
    Table t{};
    platform::FillLogFactorials(t);
    return t;
  }();
  return kTable;
}

[[noreturn]] void ThrowArgument(const char* what) { throw InvalidInput(InvalidInput::Kind::BadField, what); }

[[noreturn]] void ThrowDivision() { throw InvalidInput(InvalidInput::Kind::DivisionByZero, "Division by zero"); }

}  // namespace

void BuildLogFactorialTable() { (void)LogFactorialTable(); }

extended LogFactorial(int k) {
  if (k < 0 || k > kLogFactorialSize) ThrowArgument("log-factorial index out of range");
  return LogFactorialTable()[static_cast<size_t>(k)];
}

extended SafeExp(extended x) {
  const extended r = std::exp(x);
  if (r == 0.0L) throw InvalidInput(InvalidInput::Kind::Underflow, kUnderflowMessage);
  if (std::isnan(r)) throw InvalidInput(InvalidInput::Kind::Logarithm, "Invalid floating point operation");
  return r;
}

extended CheckedLog(extended x) {
  if (!(x > 0.0L)) throw InvalidInput(InvalidInput::Kind::Logarithm, "Invalid floating point operation");
  return std::log(x);
}

extended LnChoose(int a, int b) {
  if (b >= a || b == 0) return 0.0L;
  if (b < 0) ThrowArgument("negative binomial coefficient argument");
  const Table& lf = LogFactorialTable();
  if (a <= kLogFactorialSize) {
    return lf[static_cast<size_t>(a)] - lf[static_cast<size_t>(b)] - lf[static_cast<size_t>(a - b)];
  }
  extended top = 0.0L;
  for (int t = a; t >= a - b + 1; --t) top += std::log(static_cast<extended>(t));
  // ln 1 + ... + ln b accumulates in the same order as the table.
  extended bottom;
  if (b <= kLogFactorialSize) {
    bottom = lf[static_cast<size_t>(b)];
  } else {
    bottom = 0.0L;
    for (int t = 1; t <= b; ++t) bottom += std::log(static_cast<extended>(t));
  }
  return top - bottom;
}

MisclassifiedBinomial::MisclassifiedBinomial(double p, double se, double sp) {
  if (sp == 1.0 && p == 0.0) {
    certain_ = Certain::NoReactor;
  } else if (p == 1.0 && se == 1.0) {
    certain_ = Certain::AllReact;
  } else {
    ap_ = (1.0L - sp) * (1.0L - p) + static_cast<extended>(p) * se;
    logsValid_ = ap_ > 0.0L && 1.0L - ap_ > 0.0L;
    if (logsValid_) {
      lnAp_ = std::log(ap_);
      lnNotAp_ = std::log(1.0L - ap_);
    }
  }
}

extended MisclassifiedBinomial::Term(int k, int n) const {
  if (certain_ == Certain::NoReactor) return k == 0 ? 1.0L : 0.0L;
  if (certain_ == Certain::AllReact) return k == n ? 1.0L : 0.0L;
  if (k < 0 || k > n) return 0.0L;
  if (!logsValid_) {
    // Both logarithms are taken even when their factor is 0: one of them fails.
    CheckedLog(ap_);
    CheckedLog(1.0L - ap_);
  }
  return SafeExp(k * lnAp_ + (n - k) * lnNotAp_ + LnChoose(n, k));
}

extended MisclassifiedBinomialTerm(int k, int n, double p, double se, double sp) {
  return MisclassifiedBinomial(p, se, sp).Term(k, n);
}

extended ProbNoDiseasedDrawn(int populationSize, int d, int /*k*/, int n) {
  if (n > populationSize - d) return 0.0L;
  extended sum = 0.0L;
  for (int i = 1; i <= n; ++i) {
    sum +=
        CheckedLog(static_cast<extended>(populationSize - d - i + 1) / static_cast<extended>(populationSize - i + 1));
  }
  return SafeExp(sum);
}

extended HypergeometricTerm(int populationSize, int d, int k, int n) {
  if (k < 0 || k > n) return 0.0L;
  if (populationSize - d < n - k || d < k) return 0.0L;
  return SafeExp(LnChoose(d, k) + LnChoose(populationSize - d, n - k) - LnChoose(populationSize, n));
}

extended ModifiedHypergeometricExact(int populationSize, int d, int k, int n, double se, double sp) {
  if (k < 0 || k > n) return 0.0L;
  extended lnSe = 0.0L, lnNotSe = 0.0L, lnSp = 0.0L, lnNotSp = 0.0L;
  const bool perfectSe = se == 1.0;
  const bool perfectSp = !perfectSe && sp == 1.0;
  if (perfectSe) {
    lnNotSp = CheckedLog(1.0L - sp);
    lnSp = CheckedLog(static_cast<extended>(sp));
  } else if (perfectSp) {
    lnSe = CheckedLog(static_cast<extended>(se));
    lnNotSe = CheckedLog(1.0L - se);
  } else {
    lnSe = CheckedLog(static_cast<extended>(se));
    lnNotSe = CheckedLog(1.0L - se);
    lnNotSp = CheckedLog(1.0L - sp);
    lnSp = CheckedLog(static_cast<extended>(sp));
  }
  const extended lnChooseNn = LnChoose(populationSize, n);
  extended s = 0.0L;
  for (int i = 0; i <= n; ++i) {
    if (i < n - populationSize + d || i > d) continue;
    int jFirst, jLast;
    if (perfectSe) {
      jFirst = jLast = i;
    } else if (perfectSp) {
      jFirst = jLast = k;
      if (k > i) continue;  // no reactor can be a true positive beyond the i diseased
    } else {
      jFirst = 0;
      jLast = i;
    }
    for (int j = jFirst; j <= jLast; ++j) {
      if (j > k || j < i - n + k) continue;
      extended t = LnChoose(d, i) + LnChoose(populationSize - d, n - i) + LnChoose(k, j) + LnChoose(n - k, i - j);
      if (!perfectSe) t += j * lnSe + (i - j) * lnNotSe;
      if (!perfectSp) t += (k - j) * lnNotSp + (n - k - i + j) * lnSp;
      t -= LnChoose(n, i);
      t -= lnChooseNn;
      s += SafeExp(t);
    }
  }
  if (s > 0.0L) return SafeExp(LnChoose(n, k) + std::log(s));
  return 0.0L;
}

namespace {

// Below this log-value a term comes near the end of the extended range (its
// exponential underflows to 0 at about -11399): the shared evaluation is used
// only when every term of the formula stays above it.
constexpr extended kSafeLogTerm = -11000.0L;

}  // namespace

void ModifiedHypergeometricExactRange(int populationSize, int d, int n, int kMax, double sensitivity,
                                      double specificity, extended* out) {
  // More reactors than sampled units: probability 0.
  for (int k = std::max(n + 1, 0); k <= kMax; ++k) out[k] = 0.0L;
  if (kMax > n) kMax = n;
  if (kMax < 0) return;
  // The logarithms the single-count formula takes, with the same failures.
  const bool perfectSe = sensitivity == 1.0;
  const bool perfectSp = !perfectSe && specificity == 1.0;
  extended lnSe = 0.0L, lnNotSe = 0.0L, lnSp = 0.0L, lnNotSp = 0.0L;
  if (!perfectSe) {
    lnSe = CheckedLog(static_cast<extended>(sensitivity));
    lnNotSe = CheckedLog(1.0L - sensitivity);
  }
  if (!perfectSp) {
    lnNotSp = CheckedLog(1.0L - specificity);
    lnSp = CheckedLog(static_cast<extended>(specificity));
  }
  const int iFirst = std::max(0, n - (populationSize - d));
  const int iLast = std::min(n, d);

  // Each term of the formula equals, with the identity
  //   C(n,k) C(k,j) C(n-k,i-j) = C(n,i) C(i,j) C(n-i,k-j),
  // H(i) b1(j; i) b2(k - j; n - i) / C(n, k), where H is the hypergeometric
  // probability of i diseased units in the sample, b1 the binomial of the true
  // positives among them and b2 that of the false positives among the n - i
  // healthy ones. So P(k) = sum_i H(i) sum_j b1(j) b2(k - j), a truncated
  // convolution that serves every k at once. First make sure no term of the
  // single-count formula underflows (both binomials are log-concave, so their
  // smallest values lie at the ends of the index ranges); otherwise evaluate
  // one count at a time, which raises the underflow just as specified.
  const extended lnChooseNn = LnChoose(populationSize, n);
  extended maxLnChooseNk = LnChoose(n, std::min(kMax, n / 2));
  auto lnB1 = [&](int i, int j) { return perfectSe ? 0.0L : LnChoose(i, j) + j * lnSe + (i - j) * lnNotSe; };
  auto lnB2 = [&](int rest, int m) { return perfectSp ? 0.0L : LnChoose(rest, m) + m * lnNotSp + (rest - m) * lnSp; };
  bool safe = true;
  for (int i = iFirst; i <= iLast && safe; ++i) {
    const extended lnH = LnChoose(d, i) + LnChoose(populationSize - d, n - i) - lnChooseNn;
    const int jTop = std::min(i, kMax), mTop = std::min(kMax, n - i);
    const extended b1 = std::min(lnB1(i, 0), lnB1(i, jTop));
    const extended b2 = std::min(lnB2(n - i, 0), lnB2(n - i, mTop));
    if (lnH + b1 + b2 - maxLnChooseNk < kSafeLogTerm) safe = false;
  }
  if (!safe) {
    for (int k = 0; k <= kMax; ++k)
      out[k] = ModifiedHypergeometricExact(populationSize, d, k, n, sensitivity, specificity);
    return;
  }

  // In generating functions, with u(z) = 1 - sensitivity + sensitivity z (a diseased unit reacts)
  // and v(z) = specificity + (1 - specificity) z (a healthy one does), P(z) = sum_i H(i) u^i v^(n-i).
  // Horner's rule over i,
  //   R(a) = H(a),  R(i) = R(i - 1) v + H(i) u^(i - a),  P = R(b) u^a v^(n - b)
  // (a = iFirst, b = iLast), needs per diseased count two products with a
  // first-degree polynomial, and every operation adds or scales non-negative
  // numbers: the rounding errors stay at the level of one evaluation. (Stepping
  // u^i v^(n-i) to the next i by dividing by v instead cancels, and its errors
  // grow with the number of steps until the far counts are pure noise.) Only
  // the coefficients of degree 0..kMax are kept, which the higher ones never feed.
  if (iFirst > iLast) {  // no possible number of diseased units in the sample
    for (int k = 0; k <= kMax; ++k) out[k] = 0.0L;
    return;
  }
  const size_t width = static_cast<size_t>(kMax) + 1;
  const extended se = static_cast<extended>(sensitivity), missed = 1.0L - se;
  const extended sp = static_cast<extended>(specificity), falsePositive = 1.0L - sp;
  std::vector<extended> r(width, 0.0L), uPower(width, 0.0L);
  extended h = std::exp(LnChoose(d, iFirst) + LnChoose(populationSize - d, n - iFirst) - lnChooseNn);
  r[0] = h;
  uPower[0] = 1.0L;
  for (int i = iFirst + 1; i <= iLast; ++i) {
    h = h * (d - i + 1) * (n - i + 1) / (static_cast<extended>(i) * (populationSize - d - n + i));
    for (size_t k = width - 1; k > 0; --k) {
      r[k] = sp * r[k] + falsePositive * r[k - 1];
      uPower[k] = missed * uPower[k] + se * uPower[k - 1];
    }
    r[0] *= sp;
    uPower[0] *= missed;
    for (size_t k = 0; k < width; ++k) r[k] += h * uPower[k];
  }

  // The coefficients of degree 0..kMax of u^m (first) or v^m, from the first
  // non-zero one by their ratios.
  auto powerOf = [&](bool ofU, int m, std::vector<extended>& c) {
    std::fill(c.begin(), c.end(), 0.0L);
    const bool perfect = ofU ? perfectSe : specificity == 1.0;
    if (perfect) {  // u = z, or v = 1
      const int degree = ofU ? m : 0;
      if (degree <= kMax) c[static_cast<size_t>(degree)] = 1.0L;
      return;
    }
    const extended odds = ofU ? se / missed : falsePositive / sp;
    c[0] = std::exp(m * (ofU ? lnNotSe : lnSp));
    const int top = std::min(m, kMax);
    for (int k = 0; k < top; ++k) c[static_cast<size_t>(k) + 1] = c[static_cast<size_t>(k)] * (m - k) / (k + 1) * odds;
  };
  // Product of two truncated polynomials into `into` (degree 0..kMax).
  auto multiply = [&](const std::vector<extended>& x, const std::vector<extended>& y, std::vector<extended>& into) {
    for (size_t k = 0; k < width; ++k) {
      extended acc = 0.0L;
      for (size_t j = 0; j <= k; ++j) acc += x[j] * y[k - j];
      into[k] = acc;
    }
  };
  std::vector<extended> power(width), product(width);
  if (iFirst > 0) {
    powerOf(true, iFirst, power);
    multiply(r, power, product);
    r.swap(product);
  }
  if (n - iLast > 0) {
    powerOf(false, n - iLast, power);
    multiply(r, power, product);
    r.swap(product);
  }
  for (int k = 0; k <= kMax; ++k) out[k] = r[static_cast<size_t>(k)];
}

extended ModifiedBinomialApprox(int populationSize, int diseasedCount, int k, int n, double sensitivity,
                                double specificity) {
  if (k > n) return 0.0L;
  if (n <= 0) ThrowDivision();  // the block pattern divides by the block length, 0 here
  if (k < 0) return 0.0L;
  if (n > populationSize) ThrowDivision();  // no unit left to draw
  const int healthy = populationSize - diseasedCount;
  extended expectedDiseased = 0.0L, expectedHealthy = 0.0L, logProbability = 0.0L;
  int i = 1;
  int positivesLeft = k, negativesLeft = n - k;
  bool impossible = false;

  auto draw = [&](bool positive) {
    const extended r = static_cast<extended>(populationSize - i + 1);
    extended a, b;
    if (positive) {
      a = (diseasedCount - expectedDiseased) * static_cast<extended>(sensitivity) / r;
      b = (healthy - expectedHealthy) * (1.0L - specificity) / r;
      --positivesLeft;
    } else {
      a = (diseasedCount - expectedDiseased) * (1.0L - sensitivity) / r;
      b = (healthy - expectedHealthy) * static_cast<extended>(specificity) / r;
      --negativesLeft;
    }
    const extended ab = a + b;
    if (ab != 0.0L) {
      const extended eh = expectedHealthy + b / ab;
      if (eh > healthy) {
        expectedHealthy = healthy;
        expectedDiseased = expectedDiseased + (eh - healthy);
      } else {
        expectedHealthy = eh;
      }
      const extended ed = expectedDiseased + a / ab;
      if (ed > diseasedCount) {
        expectedDiseased = diseasedCount;
        expectedHealthy = expectedHealthy + (ed - diseasedCount);
      } else {
        expectedDiseased = ed;
      }
      logProbability += CheckedLog(ab);
    } else {
      impossible = true;  // this order of results cannot occur
    }
    ++i;
  };
  auto drawMany = [&](bool positive, int count) {
    for (int t = 0; t < count && (positive ? positivesLeft : negativesLeft) > 0; ++t) draw(positive);
  };

  int posBlock, negBlock;
  if (k == 0) {
    posBlock = 0;
    negBlock = n;
  } else if (k == n) {
    posBlock = n;
    negBlock = 0;
  } else if (negativesLeft < positivesLeft) {
    negBlock = 1;
    posBlock = positivesLeft / negativesLeft < 1 ? 1 : positivesLeft / negativesLeft;
  } else {
    posBlock = 1;
    negBlock = negativesLeft / positivesLeft < 1 ? 1 : negativesLeft / positivesLeft;
  }
  const int leadIn = static_cast<int>(std::nearbyint((n % (posBlock + negBlock)) / 2.0));
  drawMany(negativesLeft < positivesLeft, leadIn);
  do {
    drawMany(true, posBlock);
    drawMany(false, negBlock);
  } while (positivesLeft != 0 && negativesLeft != 0);
  if (positivesLeft == 0) {
    drawMany(false, negativesLeft);
  } else {
    drawMany(true, positivesLeft);
  }
  if (impossible) return 0.0L;
  return SafeExp(logProbability + LnChoose(n, k));
}

}  // namespace calc
