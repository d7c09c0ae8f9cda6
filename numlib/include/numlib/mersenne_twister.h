#pragma once
// Mersenne Twister MT19937 with the seeding of its first published version
// (1998): State[0] := Seed, State[k] := 69069 State[k-1] mod 2^32.
//
// The generator lives in a heap record that its owner creates with
// MtCreate, draws from with MtNext32 and releases with MtFree, which wipes
// the record before it gives the memory back.
#include <cstdint>

namespace numlib {

inline constexpr int kMtStateSize = 624;

struct MtState {
  std::uint32_t state[kMtStateSize];
  // Next word of State to return; MtStateSize means "regenerate first".
  std::int32_t index;
  // Auxiliary block; always empty, kept for the record's layout.
  void* aux;
  // Set to -1 at creation and never read.
  std::int32_t flag;
};

// Allocates a record, seeds it with Seed and stores its address in State.
void MtCreate(MtState*& state, std::uint32_t seed);

// Releases the auxiliary block (if any), overwrites every byte of the record
// with zero, then frees it. The caller's pointer is left as it was.
void MtFree(MtState* state);

// Regenerates all 624 words in place (MT19937 recurrence) and resets Index.
void MtRegenerate(MtState& state) noexcept;

// The next tempered 32-bit word. Inline: it is the inner loop of every
// uniform draw of the library.
inline std::uint32_t MtNext32(MtState* state) noexcept {
  if (state->index >= kMtStateSize) MtRegenerate(*state);
  std::uint32_t y = state->state[state->index++];
  y ^= y >> 11;
  y ^= (y << 7) & 0x9D2C5680u;
  y ^= (y << 15) & 0xEFC60000u;
  y ^= y >> 18;
  return y;
}

// The next word as a uniform deviate in [0, 1): word / 2^32.
inline long double MtUniform(MtState* state) noexcept { return static_cast<long double>(MtNext32(state)) * 0x1p-32L; }

// The next word's integer in 0..n-1 (n up to 2^32): the high word of the
// 64-bit product word x n, which is Trunc(MtUniform x n) without a floating
// round-trip.
inline std::uint32_t MtBelow(MtState* state, std::uint64_t n) noexcept {
  return static_cast<std::uint32_t>((static_cast<std::uint64_t>(MtNext32(state)) * n) >> 32);
}

// A Mersenne Twister of its own for one block of independent random work (a
// block of bootstrap replicates or of permutations), held by value: every
// one of its 624 words comes from SplitMix64 over the call's stream seed and
// the block's number, so the blocks' streams differ and do not depend on
// which thread draws them.
class BlockGenerator {
 public:
  BlockGenerator(std::uint64_t streamSeed, std::uint64_t block) noexcept;
  std::uint32_t Next32() noexcept { return MtNext32(&state_); }
  // An integer in 0..n-1, as MtBelow.
  std::uint32_t Below(std::uint64_t n) noexcept { return MtBelow(&state_, n); }

 private:
  MtState state_;
};

// SplitMix64's output for the state x (Steele, Lea and Flood, 2014): a
// 64-bit word of x well mixed.
std::uint64_t SplitMix64(std::uint64_t x) noexcept;

}  // namespace numlib
