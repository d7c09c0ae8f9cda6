#include "calc/probabilities.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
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

namespace {

// A value below e^kNegligibleLog lies far below the smallest double (about
// e^-745), so it changes no probability the calculator shows, and far above the
// end of the extended range (about e^-11355), where a value starts to lose its
// digits: no chain of ratios starts below it, and only a term below it needs
// the exact test for the underflow of the single-count formula.
constexpr extended kNegligibleLog = -11000.0L;

// The logarithms of the rates that the exact formula's branch takes, in the
// order it takes them (so the same one fails first): with a perfect
// sensitivity those of the specificity, with a perfect specificity those of
// the sensitivity, otherwise all four.
struct RateLogs {
  bool perfectSe = false, perfectSp = false;
  extended lnSe = 0.0L, lnNotSe = 0.0L, lnSp = 0.0L, lnNotSp = 0.0L;

  RateLogs(double se, double sp) : perfectSe(se == 1.0), perfectSp(se != 1.0 && sp == 1.0) {
    if (!perfectSe) {
      lnSe = CheckedLog(static_cast<extended>(se));
      lnNotSe = CheckedLog(1.0L - se);
    }
    if (!perfectSp) {
      lnNotSp = CheckedLog(1.0L - sp);
      lnSp = CheckedLog(static_cast<extended>(sp));
    }
  }
  // ln of the binomial probability of j true positives among i diseased units.
  extended TruePositives(extended lnChooseIJ, int i, int j) const {
    return perfectSe ? 0.0L : lnChooseIJ + j * lnSe + (i - j) * lnNotSe;
  }
  // ln of the binomial probability of m false positives among r healthy units.
  extended FalsePositives(extended lnChooseRM, int r, int m) const {
    return perfectSp ? 0.0L : lnChooseRM + m * lnNotSp + (r - m) * lnSp;
  }
};

// ln C(a, b) for one b while a grows or shrinks by one: one logarithm a step.
class LnChooseOverA {
 public:
  LnChooseOverA(int a, int b) : a_(a), b_(b), value_(LnChoose(a, b)) {}
  extended Value() const { return value_; }
  void Grow() {  // C(a + 1, b) = C(a, b) (a + 1) / (a + 1 - b)
    ++a_;
    value_ += std::log(static_cast<extended>(a_) / (a_ - b_));
  }
  void Shrink() {  // C(a - 1, b) = C(a, b) (a - b) / a
    value_ += std::log(static_cast<extended>(a_ - b_) / a_);
    --a_;
  }

 private:
  int a_, b_;
  extended value_;
};

// ln C(a, b) for b = 0..top into `out`, one logarithm a step.
void LnChooseOverB(int a, int top, std::vector<extended>& out) {
  out.resize(static_cast<size_t>(top) + 1);
  out[0] = 0.0L;
  for (int b = 0; b < top; ++b)
    out[static_cast<size_t>(b) + 1] = out[static_cast<size_t>(b)] + std::log(static_cast<extended>(a - b) / (b + 1));
}

// The exact formula for the counts k = 0..kLast at once, into out[0..kLast].
//
// Each term of the single-count formula equals, with the identity
//   C(n,k) C(k,j) C(n-k,i-j) = C(n,i) C(i,j) C(n-i,k-j),
// H(i) b1(j; i) b2(k - j; n - i) / C(n, k), where H is the hypergeometric
// probability of i diseased units in the sample, b1 the binomial of the true
// positives among them and b2 that of the false positives among the n - i
// healthy ones. So P(k) = sum_i H(i) sum_j b1(j) b2(k - j), a truncated
// convolution that serves every k at once.
class ExactDistribution {
 public:
  ExactDistribution(int populationSize, int d, int n, double se, double sp, const platform::Progress* progress)
      : populationSize_(populationSize), d_(d), n_(n), se_(se), sp_(sp), progress_(progress), logs_(se, sp) {}

  // Raises the underflow error when a term of a count in kFirst..kLast is 0 in
  // extended precision, as the single-count formula does term by term; then
  // writes every count 0..kLast (kLast <= n).
  void Evaluate(int kFirst, int kLast, extended* out);

 private:
  // ln H(i + 1) - ln H(i).
  extended LnHRatio(int i) const {
    return std::log(static_cast<extended>(d_ - i) * (n_ - i) /
                    (static_cast<extended>(i + 1) * (populationSize_ - d_ - n_ + i + 1)));
  }
  // The single-count formula's terms of the counts kFirst..kLast with i
  // diseased units in the sample, ln H(i) given: raises the underflow error
  // when one of them is 0. Over j, b1(j) b2(k - j) is log-concave, so the
  // smallest term of a count lies at an end of the range of j.
  void CheckRow(int i, extended lnH, int kFirst, int kLast);
  // The coefficients of degree 0..kLast of (1 - Se + Se z)^m (`ofSensitivity`)
  // or of (Sp + (1 - Sp) z)^m, from the first that is not negligible by their ratios.
  void PowerCoefficients(bool ofSensitivity, int m, int kLast, std::vector<extended>& c) const;

  int populationSize_, d_, n_;
  double se_, sp_;
  const platform::Progress* progress_;
  RateLogs logs_;
  std::vector<extended> lnChooseNk_, lnB1_, lnB2_;  // work space of CheckRow
};

// How many diseased counts (rows) go by between two looks at the progress.
constexpr int kRowsBetweenLooks = 256;

void ExactDistribution::CheckRow(int i, extended lnH, int kFirst, int kLast) {
  const int r = n_ - i;
  const int jTop = std::min(i, kLast), mTop = std::min(r, kLast);
  LnChooseOverB(i, jTop, lnB1_);
  LnChooseOverB(r, mTop, lnB2_);
  for (int j = 0; j <= jTop; ++j)
    lnB1_[static_cast<size_t>(j)] = logs_.TruePositives(lnB1_[static_cast<size_t>(j)], i, j);
  for (int m = 0; m <= mTop; ++m)
    lnB2_[static_cast<size_t>(m)] = logs_.FalsePositives(lnB2_[static_cast<size_t>(m)], r, m);
  auto check = [&](int k, int j) {
    const extended t =
        lnH + lnB1_[static_cast<size_t>(j)] + lnB2_[static_cast<size_t>(k - j)] - lnChooseNk_[static_cast<size_t>(k)];
    if (t < kNegligibleLog) SafeExp(t);
  };
  for (int k = kFirst; k <= kLast; ++k) {
    if (logs_.perfectSe) {  // j = i only: every diseased unit reacts
      if (i <= k) check(k, i);
    } else if (logs_.perfectSp) {  // j = k only: no healthy unit reacts
      if (k <= i) check(k, k);
    } else {
      check(k, std::max(0, k - r));
      check(k, std::min(i, k));
    }
  }
}

void ExactDistribution::PowerCoefficients(bool ofSensitivity, int m, int kLast, std::vector<extended>& c) const {
  std::fill(c.begin(), c.end(), 0.0L);
  if (ofSensitivity ? logs_.perfectSe : sp_ == 1.0) {  // z^m, or 1
    const int degree = ofSensitivity ? m : 0;
    if (degree <= kLast) c[static_cast<size_t>(degree)] = 1.0L;
    return;
  }
  const extended se = static_cast<extended>(se_), sp = static_cast<extended>(sp_);
  const extended odds = ofSensitivity ? se / (1.0L - se) : (1.0L - sp) / sp;
  const int top = std::min(m, kLast);
  // The first coefficient that is not negligible, found on the logarithms.
  int first = 0;
  extended lnFirst = m * (ofSensitivity ? logs_.lnNotSe : logs_.lnSp);
  while (lnFirst < kNegligibleLog && first < top) {
    lnFirst += std::log(static_cast<extended>(m - first) / (first + 1) * odds);
    ++first;
  }
  if (lnFirst < kNegligibleLog) return;
  c[static_cast<size_t>(first)] = std::exp(lnFirst);
  for (int k = first; k < top; ++k)
    c[static_cast<size_t>(k) + 1] = c[static_cast<size_t>(k)] * (m - k) / (k + 1) * odds;
}

void ExactDistribution::Evaluate(int kFirst, int kLast, extended* out) {
  for (int k = 0; k <= kLast; ++k) out[k] = 0.0L;
  const int iFirst = std::max(0, n_ - (populationSize_ - d_));
  const int iLast = std::min(n_, d_);
  if (iFirst > iLast) return;  // no possible number of diseased units in the sample

  // Pass 1: the underflow test and the first diseased count whose H is not
  // negligible. ln H(i) and the bounds go by recurrences, one logarithm a
  // step. A cheap lower bound of a row's terms (the binomials are log-concave,
  // so their smallest values over the counts asked for lie at the ends of their
  // index ranges; 1 / C(n, k) is at least 1 / max C(n, k)) clears most rows;
  // the others get the exact test.
  const extended lnChooseNn = LnChoose(populationSize_, n_);
  const extended maxLnChooseNk = LnChoose(n_, std::clamp(n_ / 2, kFirst, kLast));
  LnChooseOverB(n_, kLast, lnChooseNk_);
  // Within the log-factorial table every log-binomial is a look-up; beyond it
  // ln H(i), ln C(i, kLast) and ln C(n - i, kLast) go by their ratios.
  const bool lookUp = populationSize_ <= kLogFactorialSize;
  extended lnH = LnChoose(d_, iFirst) + LnChoose(populationSize_ - d_, n_ - iFirst) - lnChooseNn;
  std::optional<LnChooseOverA> chooseIJ;  // ln C(i, kLast) once i > kLast
  std::optional<LnChooseOverA> chooseRM;  // ln C(n - i, kLast) while n - i > kLast
  if (!lookUp && n_ - iFirst > kLast) chooseRM.emplace(n_ - iFirst, kLast);
  int start = -1;  // the first i with ln H(i) >= kNegligibleLog
  extended lnHStart = 0.0L;
  for (int i = iFirst; i <= iLast; ++i) {
    if ((i - iFirst) % kRowsBetweenLooks == 0) platform::ThrowIfCancelled(progress_);
    const int r = n_ - i, jTop = std::min(i, kLast), mTop = std::min(r, kLast);
    extended lnChooseIJ = 0.0L, lnChooseRM = 0.0L;
    if (lookUp) {
      if (i > iFirst) lnH = LnChoose(d_, i) + LnChoose(populationSize_ - d_, r) - lnChooseNn;
      lnChooseIJ = LnChoose(i, jTop);
      lnChooseRM = LnChoose(r, mTop);
    } else {
      if (i > iFirst) {
        lnH += LnHRatio(i - 1);
        if (chooseIJ) chooseIJ->Grow();
        if (chooseRM && r >= kLast) chooseRM->Shrink();
        if (chooseRM && r <= kLast) chooseRM.reset();
      }
      if (i > kLast && !chooseIJ) chooseIJ.emplace(i, kLast);
      if (chooseIJ) lnChooseIJ = chooseIJ->Value();
      if (chooseRM) lnChooseRM = chooseRM->Value();
    }
    if (start < 0 && lnH >= kNegligibleLog) {
      start = i;
      lnHStart = lnH;
    }
    const extended b1 = std::min(logs_.TruePositives(0.0L, i, 0), logs_.TruePositives(lnChooseIJ, i, jTop));
    const extended b2 = std::min(logs_.FalsePositives(0.0L, r, 0), logs_.FalsePositives(lnChooseRM, r, mTop));
    if (lnH + b1 + b2 - maxLnChooseNk < kNegligibleLog) CheckRow(i, lnH, kFirst, kLast);
  }
  if (start < 0) return;  // every H(i) is negligible

  // Pass 2. In generating functions, with u(z) = 1 - Se + Se z (a diseased
  // unit reacts) and v(z) = Sp + (1 - Sp) z (a healthy one does),
  // P(z) = sum_i H(i) u^i v^(n-i). Horner's rule over i,
  //   R(a) = H(a),  R(i) = R(i - 1) v + H(i) u^(i - a),  P = R(b) u^a v^(n - b)
  // (a = the first i whose H is not negligible, b = iLast), needs per diseased
  // count two products with a first-degree polynomial and one multiplication
  // for H, and every operation adds or scales non-negative numbers: the
  // rounding errors stay at the level of one evaluation. (Stepping
  // u^i v^(n-i) to the next i by dividing by v instead cancels, and its errors
  // grow with the number of steps until the far counts are pure noise.) Only
  // the coefficients of degree 0..kLast are kept, which the higher ones never feed.
  const size_t width = static_cast<size_t>(kLast) + 1;
  const extended se = static_cast<extended>(se_), missed = 1.0L - se;
  const extended sp = static_cast<extended>(sp_), falsePositive = 1.0L - sp;
  std::vector<extended> r(width, 0.0L), uPower(width, 0.0L);
  extended h = std::exp(lnHStart);
  r[0] = h;
  uPower[0] = 1.0L;
  for (int i = start + 1; i <= iLast; ++i) {
    if ((i - start) % kRowsBetweenLooks == 0) platform::ThrowIfCancelled(progress_);
    h = h * (d_ - i + 1) * (n_ - i + 1) / (static_cast<extended>(i) * (populationSize_ - d_ - n_ + i));
    for (size_t k = width - 1; k > 0; --k) {
      r[k] = sp * r[k] + falsePositive * r[k - 1];
      uPower[k] = missed * uPower[k] + se * uPower[k - 1];
    }
    r[0] *= sp;
    uPower[0] *= missed;
    for (size_t k = 0; k < width; ++k) r[k] += h * uPower[k];
  }

  // Product of two truncated polynomials into `into` (degree 0..kLast).
  auto multiply = [&](const std::vector<extended>& x, const std::vector<extended>& y, std::vector<extended>& into) {
    for (size_t k = 0; k < width; ++k) {
      extended acc = 0.0L;
      for (size_t j = 0; j <= k; ++j) acc += x[j] * y[k - j];
      into[k] = acc;
    }
  };
  std::vector<extended> power(width), product(width);
  if (start > 0) {
    PowerCoefficients(true, start, kLast, power);
    multiply(r, power, product);
    r.swap(product);
  }
  if (n_ - iLast > 0) {
    PowerCoefficients(false, n_ - iLast, kLast, power);
    multiply(r, power, product);
    r.swap(product);
  }
  for (int k = 0; k <= kLast; ++k) out[k] = r[static_cast<size_t>(k)];
}

// The exact formula for the counts kFirst..kLast (out[0..kLast]; the counts
// below kFirst are computed too but raise no underflow of their own).
void ExactCounts(int populationSize, int d, int n, int kFirst, int kLast, double se, double sp,
                 const platform::Progress* progress, extended* out) {
  // More reactors than sampled units: probability 0, without a logarithm.
  for (int k = std::max(n + 1, 0); k <= kLast; ++k) out[k] = 0.0L;
  kLast = std::min(kLast, n);
  kFirst = std::max(kFirst, 0);
  if (kFirst > kLast) return;
  ExactDistribution(populationSize, d, n, se, sp, progress).Evaluate(kFirst, kLast, out);
}

}  // namespace

extended ModifiedHypergeometricExact(int populationSize, int d, int k, int n, double se, double sp) {
  if (k < 0 || k > n) return 0.0L;
  std::vector<extended> out(static_cast<size_t>(k) + 1);
  ExactCounts(populationSize, d, n, k, k, se, sp, nullptr, out.data());
  return out[static_cast<size_t>(k)];
}

void ModifiedHypergeometricExactRange(int populationSize, int d, int n, int kMax, double se, double sp, extended* out,
                                      const platform::Progress* progress) {
  if (kMax < 0) return;
  ExactCounts(populationSize, d, n, 0, kMax, se, sp, progress, out);
}

void HypergeometricTerms(int populationSize, int d, int n, int kMax, extended* out) {
  // ln H(k) by its ratios from the first possible count; the same zeros and
  // the same underflow of each count as HypergeometricTerm.
  const int kFirst = std::max(0, n - (populationSize - d));
  extended lnH = 0.0L;
  for (int k = 0; k <= kMax; ++k) {
    if (k < kFirst || k > n || k > d) {
      out[k] = 0.0L;
      continue;
    }
    lnH = k == kFirst ? LnChoose(d, k) + LnChoose(populationSize - d, n - k) - LnChoose(populationSize, n)
                      : lnH + std::log(static_cast<extended>(d - k + 1) * (n - k + 1) /
                                       (static_cast<extended>(k) * (populationSize - d - n + k)));
    out[k] = SafeExp(lnH);
  }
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
