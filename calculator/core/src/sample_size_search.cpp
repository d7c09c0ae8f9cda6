#include "calc/sample_size_search.h"

#include <cmath>

#include "calc/errors.h"
#include "calc/number_text.h"

namespace calc {

std::string IterationLine(int iteration, int sampleSize, int cutpoint, double typeI) {
  return IntText(iteration, 3) + IntText(sampleSize, 7) + IntText(cutpoint, 7) + FixedText(typeI, 12, 6);
}

SearchInput ReadSampleSizeFields(const SampleSizeFields& f, const Options& options) {
  const Rates rates = ReadRateFields(f.sensitivityText, f.specificityText, f.prevalenceText);
  const int n = f.populationSize, d = f.diseasedCount;
  if (n < 1) throw InvalidInput(Field::Population);
  if (d < 0 || d > n) throw InvalidInput(Field::Diseased);
  const Targets targets = ReadTargets(options);
  SearchInput in;
  in.model.populationSize = n;
  in.model.diseasedCount = d;
  in.model.prevalence = rates.prevalence;
  in.model.sensitivity = rates.sensitivity;
  in.model.specificity = rates.specificity;
  in.model.formula = options.formula;
  in.model.infinitePopulationThreshold = options.infinitePopulationThreshold;
  in.alphaStar = targets.alphaStar;
  in.betaStar = targets.betaStar;
  in.maxSampleSize = options.maxSampleSize;
  return in;
}

bool LongCalculationNeedsConfirmation(const SearchInput& in) {
  const ProbabilityModel& m = in.model;
  return m.populationSize > 30 && m.specificity < 0.9 && m.prevalence < 0.05 &&
         m.formula == Formula::HypergeometricExact && m.populationSize < m.infinitePopulationThreshold;
}

namespace {

// How many terms of the disease-free distribution go by between two looks at the progress.
constexpr int kTermsBetweenLooks = 256;

// One search: the local state of the bisection and of both descents.
class Search {
 public:
  Search(const SearchInput& in, bool tableMode, SearchSink& sink, platform::Progress* progress)
      : in_(in),
        m_(in.model),
        tableMode_(tableMode),
        sink_(sink),
        upper_(static_cast<extended>(in.alphaStar) + 1E-4L),
        lower_(static_cast<extended>(in.alphaStar) - 1E-4L),
        freeTarget_(1.0L - in.betaStar),
        free_(0.0, in.model.sensitivity, in.model.specificity),
        progress_(progress) {}

  SearchOutcome Run();

 private:
  // P(c or fewer reactors) at size `size` if diseased at the design prevalence:
  // one evaluation, announced to the progress (interactive mode) and stopped
  // when it is cancelled.
  double Alpha(int size, int cut) {
    platform::ThrowIfCancelled(progress_);
    if (progress_ && !tableMode_) progress_->Report(evaluations_, 0, "Sample size " + IntText(size));
    ++evaluations_;
    return lastAlpha_ = DiseasedSumUpTo(m_, cut, size, progress_);
  }
  // Disease-free probability of k reactors at size `size`.
  extended FreeTerm(int k, int size) const { return free_.Term(k, size); }
  // The smallest c whose disease-free cumulative probability reaches 1 - beta*
  // (n when none does below n); sets c_ and F_.
  void FindCutpoint();
  void AddIterationLine() {
    if (!tableMode_) sink_.IterationLine(IterationLine(iteration_++, n_, c_, lastAlpha_));
  }
  void RecordResult(double alpha) {
    resultSize_ = n_;
    resultCut_ = c_;
    resultAlpha_ = alpha;
    resultF_ = f_;
    failAlpha_ = alpha;
    failF_ = f_;
  }
  void MainLoop();
  void FirstDescent();
  void SecondDescent();
  SearchOutcome Report(bool success);

  const SearchInput& in_;
  const ProbabilityModel& m_;
  const bool tableMode_;
  SearchSink& sink_;
  const extended upper_, lower_, freeTarget_;
  const MisclassifiedBinomial free_;  // the disease-free distribution (prevalence 0)
  platform::Progress* progress_;
  int evaluations_ = 0;

  int n_ = 0, lo_ = 0, hi_ = 0, c_ = 0;
  double f_ = 0.0;
  double lastAlpha_ = 0.0;
  int iteration_ = 1;
  bool atLimit_ = false, atMaxLimit_ = false, descended_ = false;
  bool hiEvaluated_ = true;
  int resultSize_ = -1, resultCut_ = 0;
  double resultAlpha_ = 0.0, resultF_ = 0.0;
  int failSize_ = 0, failCut_ = 0;
  double failAlpha_ = 0.0, failF_ = 0.0;
};

void Search::FindCutpoint() {
  int c = 0;
  double sum = 0.0;
  do {
    if (c % kTermsBetweenLooks == 0) platform::ThrowIfCancelled(progress_);
    sum = AddToSum(sum, FreeTerm(c, n_));
    ++c;
  } while (sum < freeTarget_ && c <= n_);
  c_ = c - 1;
  f_ = sum;
}

void Search::MainLoop() {
  const int n = m_.populationSize;
  bool done = false;
  while (!done) {
    FindCutpoint();
    const double alpha = Alpha(n_, c_);
    if (n_ == hi_) hiEvaluated_ = true;
    AddIterationLine();
    if (lower_ < alpha && alpha < upper_) {
      RecordResult(alpha);
      done = true;
    } else if (alpha > in_.alphaStar) {
      lo_ = n_;
      if (hi_ == n_ && n_ == n) {
        RecordResult(alpha);
        failSize_ = n_;
        failCut_ = c_;
        atLimit_ = true;
        done = true;
      } else if (hi_ == n_) {
        if (in_.maxSampleSize > n_) {
          n_ = n_ > n / 2 ? n : 2 * n_;
          hi_ = n_;
        } else {
          // The maximum sample size is reached: the failure is reported at
          // once, with N as the sample size.
          RecordResult(alpha);
          n_ = n;
          failSize_ = n;
          failCut_ = c_;
          atLimit_ = atMaxLimit_ = true;
          done = true;
        }
      } else if (hi_ - lo_ >= 2) {
        n_ = static_cast<int>(std::nearbyint(lo_ + (hi_ - lo_) / 2.0));
      } else if (!hiEvaluated_) {
        // The upper bound came from the start rule and was never evaluated:
        // go on from it as from any upper bound just reached.
        n_ = hi_;
      } else {
        done = true;
      }
    } else {
      hi_ = n_;
      hiEvaluated_ = true;
      RecordResult(alpha);
      if (hi_ - lo_ >= 2) {
        n_ = static_cast<int>(std::nearbyint(lo_ + (hi_ - lo_) / 2.0));
      } else {
        done = true;
      }
    }
  }
}

void Search::FirstDescent() {
  bool done = false;
  while (!done && n_ > 1) {
    // Walk down to the first size whose disease-free cut-point falls below c.
    int t = n_ - 1, i = 0;
    double ft = 0.0;
    for (;; --t) {
      platform::ThrowIfCancelled(progress_);
      // Not FindCutpoint: this walk stops at cut-point t - 1 and tests the sum the other way round.
      i = 0;
      ft = AddToSum(0.0, FreeTerm(0, t));
      while (!(ft >= freeTarget_ || i + 1 >= t)) {
        if (i % kTermsBetweenLooks == 0) platform::ThrowIfCancelled(progress_);
        ++i;
        ft = AddToSum(ft, FreeTerm(i, t));
      }
      if (i < c_ || i == 0 || t <= 1) break;
    }
    const double alpha = Alpha(t, i);
    if (alpha < upper_) {
      // Not RecordResult: a descent keeps the failure values of the main loop.
      descended_ = true;
      n_ = t;
      c_ = i;
      f_ = ft;
      resultSize_ = t;
      resultCut_ = i;
      resultAlpha_ = alpha;
      resultF_ = ft;
      AddIterationLine();
    } else {
      done = true;
      if (atLimit_ && !descended_) {
        resultAlpha_ = alpha;
        failCut_ = c_;
        failSize_ = n_;
        c_ = i;
        n_ = t;
        AddIterationLine();
      }
    }
  }
}

void Search::SecondDescent() {
  const int start = n_;
  for (int size = n_ - 1; size >= 1; --size) {
    const double alpha = Alpha(size, c_);
    if (!(alpha < upper_)) break;
    n_ = size;
    resultSize_ = size;
    resultAlpha_ = alpha;
    AddIterationLine();
  }
  if (n_ != start) {
    // Type II error and herd specificity of the final (n, c).
    double f = 0.0;
    for (int k = 0; k <= c_; ++k) f = AddToSum(f, FreeTerm(k, n_));
    resultF_ = f;
  }
}

SearchOutcome Search::Run() {
  const int n = m_.populationSize;
  const double p = m_.prevalence;
  // Start value and bounds.
  n_ = static_cast<int>(std::nearbyint((1.0L - p) * n));
  if (n_ == 0) n_ = 10;
  if (n_ > 50) n_ = 50;
  hi_ = n > 50 ? 50 : n_;
  if (n - n_ <= 2) {
    n_ = n;
    hi_ = n;
  }
  lo_ = 0;
  hiEvaluated_ = hi_ == n_;

  MainLoop();
  if (lastAlpha_ > upper_ && n_ < n) ++n_;
  const bool descend = m_.specificity < 1.0 && !atMaxLimit_;
  if (descend && !atLimit_) FindCutpoint();
  if (descend) FirstDescent();
  const bool success = !atMaxLimit_ && resultSize_ == n_ && resultAlpha_ <= upper_;
  if (success && descended_) SecondDescent();
  return Report(success);
}

SearchOutcome Search::Report(bool success) {
  const int n = m_.populationSize, d = m_.diseasedCount;
  SearchOutcome out;
  out.stoppedAtMaximum = atMaxLimit_;
  out.success = success;
  if (success) {
    out.sampleSize = n_;
    out.cutpoint = resultCut_;
    out.typeI = resultAlpha_;
    out.freeProb = resultF_;
    if (tableMode_) {
      sink_.TableLine(IntText(n, 10) + IntText(d, 10) + IntText(n_, 13) + IntText(resultCut_, 10) +
                      FixedText(resultAlpha_, 8, 4) + FixedText(static_cast<double>(1.0L - resultF_), 9, 4));
    } else {
      SampleSizeResult r;
      r.sampleSize = n_;
      r.cutpoint = resultCut_;
      r.populationSize = n;
      r.typeI = resultAlpha_;
      r.freeProb = resultF_;
      r.prevalence = m_.prevalence;
      sink_.Result(r);
    }
  } else {
    if (!atLimit_) {
      // Not at a limit, yet no size met the target: report the last one evaluated.
      failSize_ = n_;
      failCut_ = c_;
      failAlpha_ = lastAlpha_;
      failF_ = f_;
    }
    out.sampleSize = failSize_;
    out.cutpoint = failCut_;
    out.typeI = failAlpha_;
    out.freeProb = failF_;
    if (tableMode_) {
      sink_.TableLine("*" + IntText(n, 9) + IntText(d, 10) + IntText(failSize_, 13) + IntText(failCut_, 10) +
                      FixedText(failAlpha_, 8, 4) + FixedText(static_cast<double>(1.0L - failF_), 9, 4) +
                      "  Unable to achieve required accuracy");
    } else {
      sink_.Failure();
    }
  }
  return out;
}

}  // namespace

std::string MaximumSampleSizeMessage(int maxSampleSize) {
  return "Unable to achieve required accuracy within the maximum sample size of " + IntText(maxSampleSize) +
         " (Options tab)";
}

SearchOutcome SearchSampleSize(const SearchInput& input, bool tableMode, SearchSink& sink,
                               platform::Progress* progress) {
  if (input.model.populationSize < 1) throw InvalidInput(Field::Population);
  return Search(input, tableMode, sink, progress).Run();
}

}  // namespace calc
