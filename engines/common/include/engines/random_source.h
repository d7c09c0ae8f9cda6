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
