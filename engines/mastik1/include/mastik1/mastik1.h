#pragma once
// mastik1 and mastik1a: the sample-size search for a large (binomial)
// population. Reactors occur with the apparent prevalence p Se + (1 - p)(1 - Sp)
// of Monte Carlo samples; the decision for a reactor count k among n comes
// from the herd Gibbs sampler (P0: share of kept rounds with p <= prev0 for
// crit 0, above it otherwise; decision when P0 >= p1).
//
// mastik1 decides every reactor count of each sample size and writes one
// record per size, up to the first whose probability reaches p2; mastik1a
// checks one candidate cut-point per size and writes one record.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engines/free_format_reader.h"
#include "engines/random_source.h"
#include "engines/sample_size_input.h"
#include "engines/sample_size_record.h"

namespace engines::mastik1 {

struct Files {
  const char* program;
  const char* input;
  const char* output;
  const char* fixedOutput;  // when p2's integer part is 2 (mastik1 only)
};
inline constexpr Files kMastik1Files{"mastik1", "binput.txt", "boutput.txt", "boutputf.txt"};
inline constexpr Files kMastik1aFiles{"mastik1a", "binputa.txt", "boutputa.txt", "boutputa.txt"};

struct Input {
  int crit = 0;    // 0: declare free up to the cut-point; other: infected from it
  int mcx = 0;     // size of the parameter samples
  int mc = 0;      // kept Gibbs rounds
  int burnIn = 0;  // discarded Gibbs rounds
  SampleSizeLines lines;
};

// Reads and checks "binput.txt" (`search`) or "binputa.txt": line 1 (crit 0
// or 1, MCx >= 2, MC >= 1, burn-in >= 0; in "binputa.txt" a fifth value, a
// flag without effect, may follow), lines 2-6 (CheckSampleSizeLines; p2 may
// ask for one fixed sample size in "binput.txt" only) and line 7
// (1 <= from <= to <= kLargestSampleSize, 1 <= step).
Input ReadInput(FreeFormatReader& reader, bool search);

// The steps of a run (see work_budget.h), never fewer than the run takes: the
// parameter samples as if each were drawn kMaxParameterSampleDraws times (in
// mastik1a as MatchedParameterSampleWork counts them), then per sample size n, mastik1 (`search`) simulates MCx herds,
// forms n + 1 exact posterior terms for each of its at most c = min(n + 1, MCx) distinct counts and may run a chain of
// MC + burn-in rounds for every one of them, counted twice (the exact sums it forms only when they cost no more than
// the chains); mastik1a simulates MCx herds kMostPasses times (n + 1 terms for a disease-free herd) and runs one chain.
double EstimatedWork(const Input& input, bool search);
// Refuses a run above the work budget, naming MCx, MC, the burn-in or the range.
void CheckWork(const Input& input, std::string_view fileName, bool search);

// The Gibbs decision for k reactors among n.
bool Decide(const Input& input, int n, int k, RandomSource& random);

// Which counts of a sample size run a Gibbs chain in mastik1.
enum class CountDecisions {
  UncertainCounts,  // only the counts whose decision the exact posterior does not settle
  EveryCount,       // every distinct count (the search without a shortcut)
};

// mastik1's rows. The sizes are decided in order, as a plain search decides
// them, but the next sizes (up to `width`, until their chains would fill
// `width` threads; 0: WorkerThreads()) are drawn, and the Gibbs chains their
// decisions will likely ask for run, ahead on the engines' pool. Each chain
// has its own generator seeded from `random` in a fixed order, so a seed gives
// the same rows for any width and on any number of threads; `random` has
// drawn for the sizes looked ahead when the search returns.
// UncertainCounts gives the rows of EveryCount, except with the probability
// of a chain straying many standard errors from its limit (see mastik1.cpp).
// `effort`, when given, receives the number of distinct counts decided, of
// chains the decisions asked for, and of chains run ahead for sizes beyond
// the one that ended the search.
struct SearchEffort {
  long long counts = 0, chains = 0, unused = 0;
};
std::vector<SampleSizeRow> SearchRows(const Input& input, RandomSource& random, unsigned width = 0,
                                      CountDecisions which = CountDecisions::UncertainCounts,
                                      SearchEffort* effort = nullptr);

// mastik1a's one row: the first size whose candidate cut-point passes its
// Gibbs decision, or, when none does, the size after the range with the
// cut-point -1 and the probability 0 (no decision is reached). Each size's
// chain has its own generator, seeded from `random` after the size's
// candidate; the chains of up to `width` sizes (0: WorkerThreads()) run
// together on the engines' pool ahead of the decision, with the same row for
// any width.
SampleSizeRow ApproximateRow(const Input& input, RandomSource& random, unsigned width = 0);

// The programs: read the input file in the current directory, write the
// output file; return the exit status.
int Mastik1Main();
int Mastik1aMain();

}  // namespace engines::mastik1
