#include "quorbit/block_work.h"

#include <algorithm>
#include <cfenv>

#include "platform/parallel.h"
#include "quorbit/export.h"

namespace quorbit {

namespace {

constexpr int kFaults = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;

// Enough blocks in a round to keep every processor busy, few enough for the
// progress to move several times a second in a long call.
constexpr int kBlocksPerRound = 64;

// The block on its thread's floating-point flags: those of the thread before
// it are kept aside and put back, and a fault of its own is thrown.
void RunChecked(const std::function<void(int)>& body, int block) {
  std::fexcept_t saved;
  std::fegetexceptflag(&saved, kFaults);
  std::feclearexcept(kFaults);
  body(block);
  const bool faulted = std::fetestexcept(kFaults) != 0;
  std::fesetexceptflag(&saved, kFaults);
  if (faulted) throw MathError("Floating-point fault");
}

}  // namespace

void ForEachBlock(int blocks, double stepsPerBlock, ProgressReport* progress, const std::function<void(int)>& body) {
  for (int first = 0; first < blocks; first += kBlocksPerRound) {
    const int count = std::min(kBlocksPerRound, blocks - first);
    platform::ParallelFor(count, stepsPerBlock * count, [&](int k) { RunChecked(body, first + k); });
    if (progress != nullptr) progress->Step(first + count);
  }
}

}  // namespace quorbit
