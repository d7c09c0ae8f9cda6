#pragma once
// wendo1: the sample-size question of the binomial engines answered by a
// normal approximation on the arcsine-square-root scale, theta =
// asin(sqrt(AP)) of the apparent prevalence AP = p Se + (1 - p)(1 - Sp). The
// observation of n units is taken as normal with variance 1/(4n); the mean
// and precision of theta come from Monte Carlo samples. For n = 1..to it
// writes one sample-size record, up to the first n whose probability is
// strictly above p2.
#include <vector>

#include "engines/free_format_reader.h"
#include "engines/random_source.h"
#include "engines/sample_size_input.h"
#include "engines/sample_size_record.h"

namespace engines::wendo1 {

inline constexpr const char* kProgram = "wendo1";
inline constexpr const char* kInputFile = "ninput.txt";
inline constexpr const char* kOutputFile = "noutput.txt";

struct Input {
  int crit = 0;  // 0: declare free up to the cut-point; other: infected from it
  int mc = 0;    // size of the parameter samples
  SampleSizeLines lines;
};

// Reads and checks "ninput.txt": line 1 crit (0 or 1), MC (at least 2);
// lines 2-6 as the other sample-size engines (CheckSampleSizeLines; p2 in
// [0, 1]); p1 strictly inside (0, 1); only `to` of line 7 is used, in
// [1, kLargestSampleSize] (from and step have no effect).
Input ReadInput(FreeFormatReader& reader);

// The cut-point number of reactors among n that the rule on the transformed
// scale implies: for crit 0 the largest x in 0..n with asin(sqrt(x/n)) <= y
// (-1 when none), for another crit the smallest x above it; kept in [-1, n].
int CutPoint(double y, int n, int crit);

// The rows n = 1..T: T is the first n whose probability exceeds p2, or `to`.
std::vector<SampleSizeRow> Rows(const Input& input, RandomSource& random);

// The program: reads the input file in the current directory, writes the
// output file; returns the exit status.
int Main();

}  // namespace engines::wendo1
