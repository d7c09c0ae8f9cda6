#pragma once
// The engines' random generator: one Mersenne Twister (GSL's mt19937) per run
// serving every deviate. Engines seed it from the clock (nanoseconds) at every
// run, so two runs on the same input differ; the environment variable
// ENGINE_SEED (a non-negative whole number) fixes the seed, for tests.
#include <cstdint>
#include <memory>

namespace engines {

inline constexpr const char* kSeedVariable = "ENGINE_SEED";

// ENGINE_SEED when it is set, else the clock in nanoseconds. A set but
// malformed ENGINE_SEED is an EngineError.
std::uint64_t SeedFromEnvironmentOrClock();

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
  // Beta(a, b) deviate; a, b > 0.
  double Beta(double a, double b);
  // Binomial deviate: successes in `trials` trials of probability p in [0, 1].
  int Binomial(int trials, double p);
  // Hypergeometric deviate: special items in a sample of `sample` drawn
  // without replacement from `population` items of which `special` are special.
  int Hypergeometric(int sample, int special, int population);

 private:
  struct State;  // the GSL generator
  std::unique_ptr<State> state_;
};

}  // namespace engines
