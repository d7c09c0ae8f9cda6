/*
 * Implements kiv2 end to end. ReadInput parses the input file and checks it, and every error it
 * throws is prefixed with the file name. Compute runs the exact herd posterior or the Gibbs
 * sample, then applies the flag. FormatResult builds the four-number record. Main wraps these
 * steps in RunEngine and writes the output only after the computation succeeds.
 */
#include "kiv2/kiv2.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "engines/engine_error.h"
#include "engines/engine_main.h"
#include "engines/fixed_format_writer.h"
#include "engines/herd_posterior.h"
#include "engines/numerics.h"
#include "engines/sample_size_input.h"

namespace engines::kiv2 {
namespace {

bool IsProbability(double v) { return v >= 0 && v <= 1; }

// For ci = 0.95 the levels are 0.025, 0.5 and 0.975; for ci = 1 they are 0, 0.5 and 1.
std::array<double, 3> Levels(double ci) { return {(1 - ci) / 2, 0.5, 1 - (1 - ci) / 2}; }

}  // namespace

Input ReadInput(FreeFormatReader& reader) {
  Input in;
  reader.Read(in.flag, in.method);
  const std::string_view file = reader.FileName();
  if (in.flag != 0 && in.flag != 1) {
    throw FileError(file, "line 1: the flag must be 0 (P of at most prev0) or 1 (P of more than prev0), not " +
                              std::to_string(in.flag));
  }
  if (in.method != 0 && in.method != 1) {
    throw FileError(file,
                    "line 1: the method must be 0 (hypergeometric) or 1 (binomial), not " + std::to_string(in.method));
  }
  reader.Read(in.priors.prevalence.a, in.priors.prevalence.b);
  reader.Read(in.priors.sensitivity.a, in.priors.sensitivity.b);
  reader.Read(in.priors.specificity.a, in.priors.specificity.b);
  // The sixth value on the exact-method line is read and then discarded.
  if (in.Exact()) {
    double unused = 0;
    reader.Read(in.herd, in.tested, in.reactors, in.prev0, in.ci, unused);
  } else {
    reader.Read(in.tested, in.reactors, in.kept, in.burnIn, in.prev0, in.ci);
  }
  CheckBetaShapes(file, 2, "prevalence", in.priors.prevalence);
  CheckBetaShapes(file, 3, "sensitivity", in.priors.sensitivity);
  CheckBetaShapes(file, 4, "specificity", in.priors.specificity);
  if (in.Exact()) {
    if (in.herd < 1 || in.herd > kLargestHerd) {
      throw FileError(file, "line 5: the herd size must lie in [1, " + std::to_string(kLargestHerd) + "]");
    }
    if (in.tested > in.herd) throw FileError(file, "line 5: the sample is larger than the herd");
  } else {
    // Requiring at least one kept round keeps the division by input.kept below nonzero.
    CheckMonteCarloSize(file, 5, "number of kept Gibbs rounds", in.kept, 1);
    CheckMonteCarloSize(file, 5, "number of burn-in rounds", in.burnIn, 0);
  }
  if (in.tested < 0 || in.reactors < 0 || in.reactors > in.tested) {
    throw FileError(file, "line 5: the reactors must lie between 0 and the sample size");
  }
  if (!IsProbability(in.prev0)) throw FileError(file, "line 5: prev0 must lie in [0, 1]");
  if (!IsProbability(in.ci)) throw FileError(file, "line 5: the credible level must lie in [0, 1]");
  return in;
}

Result GibbsResult(const Input& input, RandomSource& random) {
  std::vector<double> sample =
      KeptPrevalences(input.priors, input.tested, input.reactors, input.kept, input.burnIn, random);
  std::size_t atMost = 0;
  // The count is taken before the sample is moved into EmpiricalQuantiles.
  for (double p : sample) atMost += p <= input.prev0 ? 1 : 0;
  const std::array<double, 3> levels = Levels(input.ci);
  const std::vector<double> q = EmpiricalQuantiles(std::move(sample), levels);
  return {static_cast<double>(atMost) / input.kept, q[0], q[1], q[2]};
}

Result SummarisePosterior(const std::vector<double>& posterior, double prev0, double ci) {
  // The posterior holds d = 0..N, so N is its size minus 1, and c gets N + 2 entries.
  const int herd = static_cast<int>(posterior.size()) - 1;
  // c(d) = sum of posterior(0..d-1), in extended precision.
  std::vector<long double> c(posterior.size() + 1, 0.0L);
  for (std::size_t d = 0; d < posterior.size(); ++d) c[d + 1] = c[d] + posterior[d];
  Result r;
  // A negative limit leaves P at 0. For example, with N = 100 and prev0 = 0.29 the limit is 29, so
  // P = c[30].
  const int limit = DesignCountLimit(herd, prev0);
  if (limit >= 0) r.p = static_cast<double>(c[limit + 1]);
  const std::array<double, 3> levels = Levels(ci);
  double* out[3] = {&r.lower, &r.median, &r.upper};
  for (int l = 0; l < 3; ++l) {
    // A level above the summed mass (1 less a rounding error) is the top of
    // the posterior's support.
    const long double q = std::min<long double>(levels[l], c[herd + 1]);
    for (int d = 0; d <= herd; ++d) {
      // This picks the first d whose interval (c[d], c[d+1]] holds q. That interval being
      // non-empty means posterior[d] > 0, so the division below is safe. A q of 0 matches no d and
      // leaves the level at 0. For example, with masses .1 .2 .3 .4 0 and q = 0.5, d = 2 gives 2/4
      // + 0.2/(0.3 * 4), about 0.667.
      if (c[d] < q && q <= c[d + 1]) {
        // The mass of d < N spreads over its unit of prevalence
        // [d/N, (d + 1)/N]; d = N, every unit diseased, is the prevalence 1.
        if (d == herd) {
          *out[l] = 1.0;
        } else {
          *out[l] = static_cast<double>(d / static_cast<long double>(herd) +
                                        (q - c[d]) / (posterior[d] * static_cast<long double>(herd)));
        }
        break;
      }
    }
  }
  return r;
}

Result ExactResult(const Input& input) {
  const HerdPosterior posterior(input.herd, input.priors.prevalence, input.priors.sensitivity,
                                input.priors.specificity);
  return SummarisePosterior(posterior.Posterior(input.tested, input.reactors), input.prev0, input.ci);
}

Result Compute(const Input& input, RandomSource& random) {
  Result r = input.Exact() ? ExactResult(input) : GibbsResult(input, random);
  // The flag takes the complement before the clamp below.
  if (input.flag == 1) r.p = 1 - r.p;
  r.p = std::clamp(r.p, 0.0, 1.0);  // no "-0.00000" from rounding
  return r;
}

std::string FormatResult(const Result& result) {
  FixedFormatWriter w;
  // Each value takes 1 blank plus F8.5, so the record is 4 * 9 = 36 characters before CR LF.
  for (double v : {result.p, result.lower, result.median, result.upper}) w.Blanks(1).Fixed(v, 8, 5);
  return w.EndRecord().Text();
}

int Main() {
  return RunEngine(kProgram, [] {
    FreeFormatReader reader = FreeFormatReader::Open(kInputFile);
    const Input input = ReadInput(reader);
    // The exact method ignores the generator; only the Gibbs method draws from it.
    RandomSource random(SeedFromEnvironmentOrClock());
    // Any throw above skips this write, so an existing output file stays as it was.
    WriteOutputFile(kOutputFile, FormatResult(Compute(input, random)));
  });
}

}  // namespace engines::kiv2
