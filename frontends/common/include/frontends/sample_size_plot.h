// The sample-size curve: the probability of each search record against its
// sample size, the target p2 as a horizontal line, a title naming the method
// and a legend with the priors, the targets and the result.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QLocale>

#include "frontends/plot_scene.h"

namespace frontends {

// Inner size of the sample-size picture box, in twips.
inline constexpr double kCurveScaleWidth = 7665;
inline constexpr double kCurveScaleHeight = 4275;

enum class SampleSizeMethod { Hypergeometric, Binomial, NormalApproximation };

struct BetaParameters {
  double a = 0, b = 0;
};

struct SampleSizePlotData {
  // Probability of records 1..count; record k is the search at sample size k
  // (the searches run from 1 in steps of 1). count = probabilities.size().
  std::vector<double> probabilities;
  double p1 = 0, p2 = 0, prev0 = 0;
  SampleSizeMethod method = SampleSizeMethod::NormalApproximation;
  BetaParameters se, sp, prev;       // rows 0, 1 and 3 of the priors
  bool trueSingleton = false;        // true prevalence a single value (trueA)
  double trueA = 0, trueB = 0;       // the true prevalence's fields
  std::optional<double> sampleSize;  // n_c, nothing after "Not Satisfied!"
  std::string cutPointText;          // x_c as the field shows it
};

// The last legend line after a search that met no target, and the note
// beside it: no sample size up to `count`, the range's end, satisfied the
// criterion.
inline constexpr std::string_view kNotSatisfiedLegend = "Not Satisfied!";
std::string NotSatisfiedNote(int count);

// The picture's note after a search by the normal approximation, whose x_c
// is not a count.
inline constexpr std::string_view kTransformedCutPointNote =
    "x_c is on the transformed scale, not a number of reactors.";

// Sample size at the right end of the x axis: R = 5 count / 4 rounded (halves
// to even), then the multiple of 10 above R.
int SampleSizeAxisEnd(int count);

// The whole picture on a picture box of the given inner size: the x axis up
// to SampleSizeAxisEnd(count) with ticks at round sample sizes (TickStep)
// labelled as plain numbers, y ticks every 0.1; tick labels in `locale`'s
// number format, legend numbers with a period.
PlotScene BuildSampleSizePlot(const SampleSizePlotData& data, double scaleWidth = kCurveScaleWidth,
                              double scaleHeight = kCurveScaleHeight, const QLocale& locale = QLocale());

}  // namespace frontends
