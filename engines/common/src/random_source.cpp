#include "engines/random_source.h"

#include <gsl/gsl_randist.h>
#include <gsl/gsl_rng.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engines/engine_error.h"
#include "engines/numerics.h"
#include "platform/log_factorial.h"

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

namespace {

// xoshiro256++ (Blackman and Vigna), its four words filled from the seed by
// splitmix64 so that every seed, 0 included, gives a full-period state.
struct Xoshiro {
  std::uint64_t s[4];
};

inline std::uint64_t Rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

inline std::uint64_t XoshiroNext(Xoshiro& x) {
  std::uint64_t* s = x.s;
  const std::uint64_t result = Rotl(s[0] + s[3], 23) + s[0];
  const std::uint64_t t = s[1] << 17;
  s[2] ^= s[0];
  s[3] ^= s[1];
  s[1] ^= s[2];
  s[0] ^= s[3];
  s[2] ^= t;
  s[3] = Rotl(s[3], 45);
  return result;
}

void XoshiroSeed(void* state, unsigned long seed) {
  std::uint64_t z = seed;
  for (std::uint64_t& word : static_cast<Xoshiro*>(state)->s) {
    z += 0x9e3779b97f4a7c15ULL;
    std::uint64_t m = z;
    m = (m ^ (m >> 30)) * 0xbf58476d1ce4e5b9ULL;
    m = (m ^ (m >> 27)) * 0x94d049bb133111ebULL;
    word = m ^ (m >> 31);
  }
}

constexpr double kTwoToMinus53 = 1.0 / 9007199254740992.0;

// The stream as a GSL generator: 32-bit words (the high half) and doubles on [0, 1).
unsigned long XoshiroGet(void* state) { return XoshiroNext(*static_cast<Xoshiro*>(state)) >> 32; }
double XoshiroGetDouble(void* state) {
  return static_cast<double>(XoshiroNext(*static_cast<Xoshiro*>(state)) >> 11) * kTwoToMinus53;
}

const gsl_rng_type kXoshiroType = {"xoshiro256++", 0xffffffffUL,     0, sizeof(Xoshiro), &XoshiroSeed,
                                   &XoshiroGet,    &XoshiroGetDouble};

// Marsaglia and Tsang's ziggurat for the standard normal, 128 layers of equal
// area V over the half density f(x) = exp(-x^2 / 2). Layer 0 is the base
// strip (width V / f(R)) whose part beyond R is the tail.
constexpr int kLayers = 128;
constexpr double kZigR = 3.442619855899;
constexpr double kZigV = 9.91256303526217e-3;

struct Ziggurat {
  std::array<double, kLayers + 1> x{};  // right edges, x[1] = R down to x[128] = 0
  std::array<double, kLayers> ratio{};  // x[i + 1] / x[i]: the share of layer i wholly under the curve
  Ziggurat() {
    double f = std::exp(-0.5 * kZigR * kZigR);
    x[0] = kZigV / f;
    x[1] = kZigR;
    for (int i = 2; i < kLayers; ++i) {
      x[i] = std::sqrt(-2 * std::log(kZigV / x[i - 1] + f));
      f = std::exp(-0.5 * x[i] * x[i]);
    }
    x[kLayers] = 0;
    for (int i = 0; i < kLayers; ++i) ratio[i] = x[i + 1] / x[i];
  }
};

const Ziggurat& ZigguratTables() {
  static const Ziggurat kTables;
  return kTables;
}

// Binomials of at most this many trials are counted trial by trial.
constexpr int kBernoulliTrials = 24;
// Binomials whose smaller mean n * min(p, 1 - p) is below this are drawn by
// inversion; larger ones by GSL.
constexpr double kInversionMean = 14;
// Inversion stops at this count and starts again: reached only by rounding.
constexpr int kInversionLimit = 120;
// Prepared binomials of a mean from kModeSearchMean on are drawn by a search
// from the mode, up to a variance of kModeSearchVariance (the search takes
// about 1.6 standard deviations of steps), and by GSL beyond.
constexpr double kModeSearchMean = 3;
constexpr double kModeSearchVariance = 400;
// The search from the mode gives up (and draws again) when the probabilities
// on both sides have fallen below this: only rounding leaves a deviate there.
constexpr double kNegligibleProbability = 1e-300;

// Inversion of a binomial of the smaller probability: walk the probabilities
// P(k) = P(k - 1) ratio(k) up from P(0) = first, with ratio(k) =
// (n - k + 1) / k * p / q, until the uniform deviate is used up.
template <typename Ratio, typename Uniform>
int InvertFromZero(int trials, double first, Ratio&& ratio, Uniform&& uniform) {
  const int limit = std::min(trials, kInversionLimit);
  for (;;) {
    double u = uniform();
    double f = first;
    int k = 0;
    while (u >= f && k <= limit) {
      u -= f;
      ++k;
      f *= ratio(k);
    }
    if (k <= limit) return k;
  }
}

}  // namespace

struct RandomSource::State {
  gsl_rng* rng = nullptr;
  Xoshiro* stream = nullptr;  // rng's own state
  ~State() { gsl_rng_free(rng); }
};

RandomSource::RandomSource(std::uint64_t seed) : state_(std::make_unique<State>()) {
  QuietGsl();
  state_->rng = gsl_rng_alloc(&kXoshiroType);
  if (state_->rng == nullptr) throw EngineError("the random generator cannot be created");
  static_assert(sizeof(unsigned long) == sizeof(std::uint64_t), "the whole seed goes through gsl_rng_set");
  gsl_rng_set(state_->rng, static_cast<unsigned long>(seed));
  state_->stream = static_cast<Xoshiro*>(state_->rng->state);
}

RandomSource::~RandomSource() = default;
RandomSource::RandomSource(RandomSource&&) noexcept = default;
RandomSource& RandomSource::operator=(RandomSource&&) noexcept = default;

inline std::uint64_t RandomSource::Next() { return XoshiroNext(*state_->stream); }

double RandomSource::Uniform() { return static_cast<double>(Next() >> 11) * kTwoToMinus53; }

inline double RandomSource::OpenUniform() { return (static_cast<double>(Next() >> 11) + 0.5) * kTwoToMinus53; }

std::uint64_t RandomSource::NextSeed() { return Next(); }

double RandomSource::Normal() {
  const Ziggurat& z = ZigguratTables();
  for (;;) {
    const std::uint64_t bits = Next();
    const int i = static_cast<int>(bits & (kLayers - 1));
    const double u = 2 * (static_cast<double>(bits >> 11) * kTwoToMinus53) - 1;  // on [-1, 1)
    if (std::fabs(u) < z.ratio[i]) return u * z.x[i];
    if (i == 0) {
      // The tail beyond R (Marsaglia 1964).
      double t, y;
      do {
        t = -std::log(OpenUniform()) / kZigR;
        y = -std::log(OpenUniform());
      } while (y + y < t * t);
      return u < 0 ? -(kZigR + t) : kZigR + t;
    }
    // The wedge of layer i: accept when a uniform height under the layer lies under the curve.
    const double x = u * z.x[i];
    const double fLow = std::exp(-0.5 * (z.x[i] * z.x[i] - x * x));           // f(x[i]) / f(x)
    const double fHigh = std::exp(-0.5 * (z.x[i + 1] * z.x[i + 1] - x * x));  // f(x[i + 1]) / f(x)
    if (fLow + Uniform() * (fHigh - fLow) < 1.0) return x;
  }
}

double RandomSource::Gamma(double shape) {
  if (!(shape > 0 && std::isfinite(shape))) throw EngineError("a gamma deviate needs a positive shape");
  if (shape < 1) {
    // Gamma(a) = Gamma(a + 1) U^(1/a).
    return Gamma(shape + 1) * std::pow(OpenUniform(), 1 / shape);
  }
  return Gamma(GammaShape(shape));
}

GammaShape::GammaShape(double shape) : d(shape - 1.0 / 3), c(1 / std::sqrt(9 * d)) {
  if (!(shape >= 1 && std::isfinite(shape))) throw EngineError("a prepared gamma shape must be at least 1");
}

double RandomSource::Gamma(const GammaShape& shape) {
  // Marsaglia and Tsang (2000).
  const double d = shape.d, c = shape.c;
  for (;;) {
    double x, v;
    do {
      x = Normal();
      v = 1 + c * x;
    } while (v <= 0);
    v = v * v * v;
    const double u = OpenUniform(), x2 = x * x;
    if (u < 1 - 0.0331 * x2 * x2) return d * v;
    if (std::log(u) < 0.5 * x2 + d * (1 - v + std::log(v))) return d * v;
  }
}

double RandomSource::Beta(double a, double b) {
  if (!(a > 0 && b > 0 && std::isfinite(a) && std::isfinite(b))) {
    throw EngineError("a Beta deviate needs positive shapes");
  }
  // Below shape 1 the gamma ratio may underflow to 0 / 0: GSL's method then.
  if (a < 1 || b < 1) return gsl_ran_beta(state_->rng, a, b);
  const double x = Gamma(a), y = Gamma(b);
  return x / (x + y);
}

int RandomSource::Binomial(int trials, double p) {
  if (trials < 0 || !(p >= 0 && p <= 1)) {
    throw EngineError("a binomial deviate needs trials >= 0 and a probability in [0, 1]");
  }
  if (trials == 0 || p == 0) return 0;
  if (p == 1) return trials;
  if (trials <= kBernoulliTrials) {
    // One comparison of 64 random bits per trial against p 2^64.
    const auto threshold = static_cast<std::uint64_t>(p * 18446744073709551616.0);  // p < 1
    int successes = 0;
    for (int t = 0; t < trials; ++t) successes += Next() < threshold;
    return successes;
  }
  const bool flipped = p > 0.5;
  const double small = flipped ? 1 - p : p;
  if (trials * small >= kInversionMean) {
    return static_cast<int>(gsl_ran_binomial(state_->rng, p, static_cast<unsigned>(trials)));
  }
  const double odds = small / (1 - small);
  const int k = InvertFromZero(
      trials, std::exp(trials * std::log1p(-small)), [&](int k) { return odds * (trials - k + 1) / k; },
      [&] { return Uniform(); });
  return flipped ? trials - k : k;
}

CountTables::CountTables(int largest)
    : logFactorial_(static_cast<std::size_t>(std::max(largest, 0)) + 1), reciprocal_(logFactorial_.size()) {
  platform::FillLogFactorials(logFactorial_);
  for (std::size_t x = 1; x < reciprocal_.size(); ++x) reciprocal_[x] = 1.0 / static_cast<double>(x);
}

PreparedBinomial::PreparedBinomial(double p) : p_(p) {
  if (!(p >= 0 && p <= 1)) throw EngineError("a binomial deviate needs a probability in [0, 1]");
  small_ = p > 0.5 ? 1 - p : p;
  logSmall_ = std::log(small_);
  logRest_ = std::log1p(-small_);
  odds_ = small_ / (1 - small_);
  inverseOdds_ = small_ > 0 ? 1 / odds_ : 0;
}

int RandomSource::Binomial(int trials, const PreparedBinomial& p, const CountTables& tables) {
  if (trials < 0 || trials > tables.Largest()) {
    throw EngineError("a binomial deviate needs 0 <= trials <= the largest prepared count");
  }
  const double small = p.small_;
  if (trials <= kBernoulliTrials || p.p_ == 0 || p.p_ == 1 || trials * small * (1 - small) > kModeSearchVariance) {
    return Binomial(trials, p.p_);
  }
  const bool flipped = p.p_ > 0.5;
  const double odds = p.odds_, inverseOdds = p.inverseOdds_;
  if (trials * small < kModeSearchMean) {
    const int k = InvertFromZero(
        trials, std::exp(trials * p.logRest_), [&](int k) { return odds * (trials - k + 1) * tables.Reciprocal(k); },
        [&] { return Uniform(); });
    return flipped ? trials - k : k;
  }
  // Inversion searching outwards from the mode: the mode's probability, then
  // one more count above and one below in turn, until the uniform deviate is
  // used up; a deviate that outlasts the rounded probabilities is drawn again.
  const int mode = static_cast<int>((trials + 1.0) * small);
  const double logChoose =
      static_cast<double>(tables.LogFactorial(trials) - tables.LogFactorial(mode) - tables.LogFactorial(trials - mode));
  const double atMode = std::exp(logChoose + mode * p.logSmall_ + (trials - mode) * p.logRest_);
  for (;;) {
    double u = Uniform() - atMode;
    if (u < 0) return flipped ? trials - mode : mode;
    int up = mode, down = mode;
    double fUp = atMode, fDown = atMode;
    while (up < trials || down > 0) {
      if (up < trials) {
        fUp *= odds * (trials - up) * tables.Reciprocal(up + 1);
        ++up;
        u -= fUp;
        if (u < 0) return flipped ? trials - up : up;
      }
      if (down > 0) {
        fDown *= inverseOdds * down * tables.Reciprocal(trials - down + 1);
        --down;
        u -= fDown;
        if (u < 0) return flipped ? trials - down : down;
      }
      if (fUp < kNegligibleProbability && fDown < kNegligibleProbability) break;
    }
  }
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
