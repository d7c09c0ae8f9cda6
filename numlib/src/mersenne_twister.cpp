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

void Seed1998(TMtState& s, std::uint32_t seed) {
  s.State[0] = seed;
  for (int k = 1; k < MtStateSize; ++k) s.State[k] = 69069u * s.State[k - 1];
}

}  // namespace

void MtRegenerate(TMtState& s) noexcept {
  std::uint32_t* mt = s.State;
  int k = 0;
  for (; k < MtStateSize - kShift; ++k) mt[k] = Twist(mt[k], mt[k + 1], mt[k + kShift]);
  for (; k < MtStateSize - 1; ++k) mt[k] = Twist(mt[k], mt[k + 1], mt[k + kShift - MtStateSize]);
  // Word 623 last, joined with the already regenerated word 0.
  mt[MtStateSize - 1] = Twist(mt[MtStateSize - 1], mt[0], mt[kShift - 1]);
  s.Index = 0;
}

void MtCreate(TMtState*& State, std::uint32_t Seed) {
  auto* s = new TMtState;
  Seed1998(*s, Seed);
  s->Index = MtStateSize;
  s->Aux = nullptr;
  s->Flag = -1;
  State = s;
}

void MtFree(TMtState* State) {
  if (State == nullptr) return;
  ::operator delete(State->Aux);  // always empty; released if ever set
  // Volatile writes so that the wipe is not removed as a dead store.
  volatile unsigned char* p = reinterpret_cast<volatile unsigned char*>(State);
  for (std::size_t i = 0; i < sizeof(TMtState); ++i) p[i] = 0;
  delete State;
}

}  // namespace numlib
