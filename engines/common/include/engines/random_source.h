#pragma once
// The engines' random generator: one xoshiro256++ stream per run serving
// every deviate. Engines seed it from the clock (nanoseconds) at every run, so
// two runs on the same input differ; the environment variable ENGINE_SEED (a
// non-negative whole number) fixes the seed, for tests.
//
// The deviates of the engines' inner loops (normal, gamma, beta, binomial of
// small mean) are drawn here directly from the stream; the others are GSL's,
// drawing from the same stream through a GSL generator type.
#include <cstdint>
#include <memory>
#include <vector>

namespace engines {

inline constexpr const char* kSeedVariable = "ENGINE_SEED";

// ENGINE_SEED when it is set, else the clock in nanoseconds. A set but
// malformed ENGINE_SEED is an EngineError.
std::uint64_t SeedFromEnvironmentOrClock();

// The constants of the gamma method for one shape >= 1, prepared once for
// repeated draws of that shape.
struct GammaShape {
  double d = 0, c = 0;
  GammaShape() = default;  // not prepared (d = 0)
  explicit GammaShape(double shape);
  bool Prepared() const { return d > 0; }
};

// ln x! (in extended precision) and 1 / x for x = 0..largest, for binomial
// deviates of prepared probabilities.
class CountTables {
 public:
  explicit CountTables(int largest);
  int Largest() const { return static_cast<int>(logFactorial_.size()) - 1; }
  long double LogFactorial(int x) const { return logFactorial_[static_cast<std::size_t>(x)]; }
  double Reciprocal(int x) const { return reciprocal_[static_cast<std::size_t>(x)]; }  // x >= 1

 private:
  std::vector<long double> logFactorial_;
  std::vector<double> reciprocal_;
};

// A success probability prepared for binomial deviates of many numbers of
// trials (the reactor simulation draws each herd's positives with its own
// fixed sensitivity and specificity at every sample size).
class PreparedBinomial {
 public:
  PreparedBinomial() = default;
  explicit PreparedBinomial(double p);  // p in [0, 1]
  double Probability() const { return p_; }

 private:
  friend class RandomSource;
  double p_ = 0;
  double small_ = 0;                   // min(p, 1 - p)
  double logSmall_ = 0, logRest_ = 0;  // ln small, ln(1 - small)
  double odds_ = 0, inverseOdds_ = 0;  // small / (1 - small) and its inverse
};

class RandomSource {
 public:
  explicit RandomSource(std::uint64_t seed);
  ~RandomSource();
  RandomSource(RandomSource&&) noexcept;
  RandomSource& operator=(RandomSource&&) noexcept;
  RandomSource(const RandomSource&) = delete;
  RandomSource& operator=(const RandomSource&) = delete;

  // Uniform deviate on [0, 1).
  double Uniform();
  // 64 random bits, as a seed for another generator (one per Gibbs chain).
  std::uint64_t NextSeed();
  // Standard normal deviate.
  double Normal();
  // Gamma(shape, 1) deviate; shape > 0.
  double Gamma(double shape);
  // Gamma deviate of a prepared shape.
  double Gamma(const GammaShape& shape);
  // Beta(a, b) deviate; a, b > 0.
  double Beta(double a, double b);
  // Binomial deviate: successes in `trials` trials of probability p in [0, 1].
  int Binomial(int trials, double p);
  // The same law for a prepared probability, trials <= tables.Largest():
  // inversion from 0 for a mean below 3, else a search of the distribution
  // function outwards from the mode (inversion in another order, about 1.6
  // standard deviations of steps) up to a variance of 400, and GSL's method
  // beyond; no logarithm and no division per draw.
  int Binomial(int trials, const PreparedBinomial& p, const CountTables& tables);
  // Hypergeometric deviate: special items in a sample of `sample` drawn
  // without replacement from `population` items of which `special` are special.
  int Hypergeometric(int sample, int special, int population);

 private:
  std::uint64_t Next();
  double OpenUniform();  // on (0, 1)

  struct State;  // the stream and its GSL generator
  std::unique_ptr<State> state_;
};

}  // namespace engines
