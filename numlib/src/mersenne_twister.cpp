#include "numlib/mersenne_twister.h"

#include <new>

namespace numlib {

namespace {

constexpr int kShift = 397;  // M of MT19937
constexpr std::uint32_t kUpperMask = 0x80000000u;
constexpr std::uint32_t kLowerMask = 0x7FFFFFFFu;
constexpr std::uint32_t kTwist = 0x9908B0DFu;

inline std::uint32_t Twist(std::uint32_t upper, std::uint32_t lower, std::uint32_t far) {
  const std::uint32_t y = (upper & kUpperMask) | (lower & kLowerMask);
  return far ^ (y >> 1) ^ ((y & 1u) ? kTwist : 0u);
}

void Seed1998(MtState& s, std::uint32_t seed) {
  s.state[0] = seed;
  for (int k = 1; k < kMtStateSize; ++k) s.state[k] = 69069u * s.state[k - 1];
}

}  // namespace

void MtRegenerate(MtState& s) noexcept {
  std::uint32_t* mt = s.state;
  int k = 0;
  for (; k < kMtStateSize - kShift; ++k) mt[k] = Twist(mt[k], mt[k + 1], mt[k + kShift]);
  for (; k < kMtStateSize - 1; ++k) mt[k] = Twist(mt[k], mt[k + 1], mt[k + kShift - kMtStateSize]);
  // Word 623 last, joined with the already regenerated word 0.
  mt[kMtStateSize - 1] = Twist(mt[kMtStateSize - 1], mt[0], mt[kShift - 1]);
  s.index = 0;
}

void MtCreate(MtState*& state, std::uint32_t seed) {
  auto* s = new MtState;
  Seed1998(*s, seed);
  s->index = kMtStateSize;
  s->aux = nullptr;
  s->flag = -1;
  state = s;
}

void MtFree(MtState* state) {
  if (state == nullptr) return;
  ::operator delete(state->aux);  // always empty; released if ever set
  // Volatile writes so that the wipe is not removed as a dead store.
  volatile unsigned char* p = reinterpret_cast<volatile unsigned char*>(state);
  for (std::size_t i = 0; i < sizeof(MtState); ++i) p[i] = 0;
  delete state;
}

std::uint64_t SplitMix64(std::uint64_t x) noexcept {
  x += 0x9E3779B97F4A7C15u;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9u;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBu;
  return x ^ (x >> 31);
}

BlockGenerator::BlockGenerator(std::uint64_t streamSeed, std::uint64_t block) noexcept {
  // The block's own SplitMix64 sequence starts at a state that mixes both
  // numbers; consecutive states of the sequence step by its constant.
  std::uint64_t x = SplitMix64(streamSeed ^ SplitMix64(block));
  for (int k = 0; k < kMtStateSize; k += 2) {
    const std::uint64_t word = SplitMix64(x);
    x += 0x9E3779B97F4A7C15u;
    state_.state[k] = static_cast<std::uint32_t>(word);
    state_.state[k + 1] = static_cast<std::uint32_t>(word >> 32);
  }
  state_.index = kMtStateSize;
  state_.aux = nullptr;
  state_.flag = -1;
}

}  // namespace numlib
