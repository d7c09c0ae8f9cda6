#include "numlib/mersenne_twister.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <random>
#include <vector>

// The test program's global allocation functions, so that the bytes of a
// record can be inspected at the moment MtFree hands it back.
namespace {
std::atomic<void*> WatchedState{nullptr};
unsigned char SeenState[sizeof(numlib::MtState)];
std::atomic<bool> SeenStateValid{false};

void Inspect(void* p) {
  if (p != nullptr && p == WatchedState.load()) {
    std::memcpy(SeenState, p, sizeof SeenState);
    SeenStateValid = true;
    WatchedState = nullptr;
  }
}
}  // namespace

void* operator new(std::size_t n) {
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
  Inspect(p);
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  Inspect(p);
  std::free(p);
}

namespace numlib {
namespace {

// Reference words: MT19937 with the 1998 seeding (State[k] = 69069 State[k-1]),
// from an independent Python transcription of the published generator
// (/usr/bin/python3, 1000 draws from seed 4357).
TEST(MersenneTwister, Seed4357MatchesThe1998Reference) {
  MtState* s = nullptr;
  MtCreate(s, 4357);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->index, kMtStateSize);
  EXPECT_EQ(s->aux, nullptr);
  EXPECT_EQ(s->flag, -1);
  const std::uint32_t first[] = {3510405877u, 4290933890u, 2191955339u, 564929546u, 152112058u};
  for (std::uint32_t w : first) EXPECT_EQ(MtNext32(s), w);
  std::uint32_t w = 0;
  for (int i = 6; i <= 1000; ++i) w = MtNext32(s);
  EXPECT_EQ(w, 1309179303u);
  MtFree(s);
}

TEST(MersenneTwister, ZeroSeedGivesZeroForever) {
  MtState* s = nullptr;
  MtCreate(s, 0);
  for (int i = 0; i < 2000; ++i) ASSERT_EQ(MtNext32(s), 0u);
  MtFree(s);
}

// The library's load seed (the third run-time draw from seed 0, 1849087502)
// reproduces the same stream on every creation; same Python reference.
TEST(MersenneTwister, LoadSeedStream) {
  MtState* a = nullptr;
  MtCreate(a, 1849087502u);
  EXPECT_EQ(MtNext32(a), 788560198u);
  EXPECT_EQ(MtNext32(a), 1270063066u);
  EXPECT_EQ(MtNext32(a), 1913984778u);
  MtFree(a);
}

TEST(MersenneTwister, UniformIsWordOver2To32) {
  MtState* a = nullptr;
  MtState* b = nullptr;
  MtCreate(a, 99);
  MtCreate(b, 99);
  for (int i = 0; i < 1000; ++i) {
    const long double u = MtUniform(a);
    EXPECT_EQ(u, static_cast<long double>(MtNext32(b)) / 4294967296.0L);
    EXPECT_GE(u, 0.0L);
    EXPECT_LT(u, 1.0L);
  }
  MtFree(a);
  MtFree(b);
}

// An integer below n is Trunc(U n) with U the word over 2^32, for every
// span from 1 to 2^32, without the floating round-trip.
TEST(MersenneTwister, BelowIsTheTruncatedUniformTimesN) {
  MtState* a = nullptr;
  MtState* b = nullptr;
  MtCreate(a, 7);
  MtCreate(b, 7);
  for (const std::uint64_t n : {1ull, 2ull, 3ull, 10ull, 999ull, 1ull << 31, (1ull << 32) - 1, 1ull << 32}) {
    for (int i = 0; i < 200; ++i) {
      const std::uint32_t k = MtBelow(a, n);
      EXPECT_EQ(k, static_cast<std::uint64_t>(std::trunc(MtUniform(b) * static_cast<long double>(n)))) << n;
      EXPECT_LT(k, n);
    }
  }
  MtFree(a);
  MtFree(b);
}

// A block's generator depends on the stream seed and the block's number
// only: the same pair repeats its words, a neighbour's words differ.
// SplitMix64's first output from state 0 is the published 0xE220A8397B1DCDAF.
TEST(MersenneTwister, BlockGeneratorsAreTheirSeedsAndNumbers) {
  EXPECT_EQ(SplitMix64(0), 0xE220A8397B1DCDAFull);
  for (const std::uint64_t seed : {0ull, 1ull, 0xFFFFFFFFFFFFFFFFull}) {
    BlockGenerator a(seed, 5), again(seed, 5), next(seed, 6), other(seed + 1, 5);
    int differNext = 0, differOther = 0;
    for (int i = 0; i < 1300; ++i) {  // past the first regeneration
      const std::uint32_t w = a.Next32();
      EXPECT_EQ(w, again.Next32());
      differNext += w != next.Next32();
      differOther += w != other.Next32();
    }
    EXPECT_GT(differNext, 1290);
    EXPECT_GT(differOther, 1290);
  }
}

TEST(MersenneTwister, FreeWipesEveryByteBeforeRelease) {
  MtState* s = nullptr;
  MtCreate(s, 4357);
  MtNext32(s);
  SeenStateValid = false;
  WatchedState = s;
  MtFree(s);
  ASSERT_TRUE(SeenStateValid.load());
  for (unsigned char b : SeenState) ASSERT_EQ(b, 0);
  MtFree(nullptr);  // nothing to free
}

}  // namespace
}  // namespace numlib
