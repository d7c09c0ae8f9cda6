// Independent pieces of one call's work (blocks of bootstrap replicates, of
// permutations, of jackknife passes) spread over every processor the process
// may use, on the process's one worker pool (platform::ParallelFor).
//
// Random work draws each block from its own numlib::BlockGenerator, seeded
// from the call's StreamSeed (generators.h) and the block's number, so the
// same seed gives the same results on one processor and on many.
#pragma once

#include <functional>

#include "quorbit/services.h"

namespace quorbit {

// Runs body(block) for block = 0..blocks-1: in rounds of blocks shared by
// the pool (the calling thread alone when a round's work, `stepsPerBlock`
// inner steps a block, is too small to pay for threads). Between rounds the
// calling thread reports the blocks done to `progress` (when given), so
// progress never comes from a worker. A floating-point fault (invalid
// operation, division by zero, overflow) raised inside a block is thrown
// as a MathError, as it would be on the calling thread; so is the first
// exception of a block, after the round has ended.
void ForEachBlock(int blocks, double stepsPerBlock, ProgressReport* progress, const std::function<void(int)>& body);

}  // namespace quorbit
