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

}  // namespace numlib
