#pragma once
// The sample-size and cut-point search: the smallest sample size n and cut-point
// c (reactors) such that a disease-free population shows c or fewer reactors with
// probability at least 1 - beta*, and a population diseased at the design
// prevalence does so with probability at most alpha* (within 1E-4).
//
// The search writes through a SearchSink: in interactive mode one list line per
// evaluated sample size and the result (or the failure); in table mode one line
// of the sample-size table.
#include <string>

#include "calc/calculation_state.h"
#include "calc/result_texts.h"
#include "platform/progress.h"

namespace calc {

// Header of the iteration list (fixed-pitch font).
inline constexpr const char* kIterationHeader = "Iteration       n     Cutpoint      Probability";
// Warning box of an interactive search that cannot meet the targets even with the whole population.
inline constexpr const char* kUnreachableMessage = "Unable to achieve required accuracy by sampling every unit";
// Warning box of an interactive search stopped by the maximum sample size of the options.
std::string MaximumSampleSizeMessage(int maxSampleSize);
// The type I error a search accepts above its target.
inline constexpr double kTypeITolerance = 1E-4;
// Yes/No warning box before a slow exact search.
inline constexpr const char* kLongCalculationQuestion = "This calculation could take a very long time.  Continue?";

class SearchSink {
 public:
  virtual ~SearchSink() = default;
  // Interactive: one line of the iteration list ("%3d%7d%7d%12.6f").
  virtual void IterationLine(const std::string& line) { (void)line; }
  // Table mode: one line of the sample-size table, without its line end.
  virtual void TableLine(const std::string& line) { (void)line; }
  // Interactive success: the fields of the sample-size result window.
  virtual void Result(const SampleSizeResult& result) { (void)result; }
  // Interactive failure: show kUnreachableMessage.
  virtual void Failure() {}
};

// One search, already validated.
struct SearchInput {
  ProbabilityModel model;  // N, D, p, Se, Sp, formula, threshold
  double alphaStar = 0.05;
  double betaStar = 0.05;
  int maxSampleSize = 3200;
};

// What a search ended with (also delivered through the sink).
struct SearchOutcome {
  bool success = false;
  int sampleSize = 0;  // the sample size found, or on failure the one reported (N at a limit)
  int cutpoint = 0;
  double typeI = 0.0;     // achieved type I error
  double freeProb = 0.0;  // P(cut-point or fewer reactors | free); type II = 1 - freeProb
  // The failure came from the maximum sample size of the options, not from the population.
  bool stoppedAtMaximum = false;
};

// Runs the search. Throws InvalidInput when a formula fails (underflow,
// logarithm, division); lines already delivered stay delivered. `progress`
// (may be null) hears of each evaluation in interactive mode ("Sample size
// 400", the evaluations done so far, no total); once it is cancelled the search
// throws platform::Cancelled within one evaluation.
SearchOutcome SearchSampleSize(const SearchInput& input, bool tableMode, SearchSink& sink,
                               platform::Progress* progress = nullptr);

// The fields of the "Sample Size" tab as they stand at the click.
struct SampleSizeFields {
  std::string sensitivityText;  // percent, as typed
  std::string specificityText;  // percent, as typed
  std::string prevalenceText;   // percent, as typed
  int populationSize = 100;
  // From the fields at the click: the prevalence-left rule, or the diseased spin edit.
  int diseasedCount = 0;
};

// Validation of the "Calculate" button of the "Sample Size" tab: throws
// InvalidInput for a text that is not a number, a prevalence, sensitivity or
// specificity outside (0, 100], a population below 1, a diseased count outside
// 0..N, or type I and II targets of the options outside (0, 1).
SearchInput ReadSampleSizeFields(const SampleSizeFields& fields, const Options& options);

// True when the search must first ask kLongCalculationQuestion (and run only on
// Yes): the exact formula below the infinite-population threshold, N > 30,
// Sp < 0.9 and p < 0.05.
bool LongCalculationNeedsConfirmation(const SearchInput& input);

// One line of the iteration list.
std::string IterationLine(int iteration, int sampleSize, int cutpoint, double typeI);

}  // namespace calc
