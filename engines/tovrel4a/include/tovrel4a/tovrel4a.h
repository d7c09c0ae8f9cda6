#pragma once
// tovrel4a: the approximate variant of tovrel4. For each sample size it takes
// one candidate cut-point, the p2-quantile of the predicted reactor count, and
// checks that count alone with the exact posterior; the first size whose
// candidate passes ends the run with a single record.
//
// Reads "hinputa.txt" (tovrel4's layout; a fourth value on line 1 is
// a flag without effect), writes "houtputa.txt": one sample-size record
// (n, c, P), or (first size beyond the range, -1, 0) when no size passes.
#include "engines/random_source.h"
#include "engines/sample_size_record.h"
#include "tovrel4/tovrel4.h"

namespace engines::tovrel4a {

inline constexpr const char* kInputFile = "hinputa.txt";
inline constexpr const char* kOutputFile = "houtputa.txt";

SampleSizeRow FindSampleSize(const tovrel4::Input& input, RandomSource& random);

// The program: reads "hinputa.txt" in the current directory, writes "houtputa.txt".
void RunInCurrentDirectory(RandomSource& random);

}  // namespace engines::tovrel4a
