#include "engines/random_source.h"

#include <gsl/gsl_randist.h>
#include <gsl/gsl_rng.h>

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engines/engine_error.h"
#include "engines/numerics.h"

namespace engines {

std::uint64_t SeedFromEnvironmentOrClock() {
  if (const char* text = std::getenv(kSeedVariable)) {
    std::uint64_t seed = 0;
    const char* end = text + std::strlen(text);
    const auto [stop, ec] = std::from_chars(text, end, seed);
    if (ec != std::errc() || stop != end || stop == text) {
      throw EngineError(std::string("the environment variable ") + kSeedVariable +
                        " must be a non-negative whole number");
    }
    return seed;
  }
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count());
}

struct RandomSource::State {
  gsl_rng* rng = nullptr;
  ~State() { gsl_rng_free(rng); }
};

RandomSource::RandomSource(std::uint64_t seed) : state_(std::make_unique<State>()) {
  QuietGsl();
  state_->rng = gsl_rng_alloc(gsl_rng_mt19937);
  if (state_->rng == nullptr) throw EngineError("the random generator cannot be created");
  // mt19937 takes 32 bits of seed: fold the nanoseconds so that every bit counts.
  gsl_rng_set(state_->rng, static_cast<unsigned long>((seed ^ (seed >> 32)) & 0xffffffffULL));
}

RandomSource::~RandomSource() = default;
RandomSource::RandomSource(RandomSource&&) noexcept = default;
RandomSource& RandomSource::operator=(RandomSource&&) noexcept = default;

double RandomSource::Uniform() { return gsl_rng_uniform(state_->rng); }

double RandomSource::Beta(double a, double b) {
  if (!(a > 0 && b > 0 && std::isfinite(a) && std::isfinite(b))) {
    throw EngineError("a Beta deviate needs positive shapes");
  }
  return gsl_ran_beta(state_->rng, a, b);
}

int RandomSource::Binomial(int trials, double p) {
  if (trials < 0 || !(p >= 0 && p <= 1)) {
    throw EngineError("a binomial deviate needs trials >= 0 and a probability in [0, 1]");
  }
  return static_cast<int>(gsl_ran_binomial(state_->rng, p, static_cast<unsigned>(trials)));
}

int RandomSource::Hypergeometric(int sample, int special, int population) {
  if (population < 0 || special < 0 || special > population || sample < 0 || sample > population) {
    throw EngineError("a hypergeometric deviate needs 0 <= special, sample <= population");
  }
  return static_cast<int>(gsl_ran_hypergeometric(state_->rng, static_cast<unsigned>(special),
                                                 static_cast<unsigned>(population - special),
                                                 static_cast<unsigned>(sample)));
}

}  // namespace engines
